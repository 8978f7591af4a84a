#pragma once
// File names read from data files (a layer's picture, a hotpoint's animation, a screen's
// texture, a cursor's shape) are relative to a folder of the data, and a reader reads nothing
// outside it. The check is vt::fs::ResolveInside; this is where a refused name is reported.

#include <string>

class CXmlDocument;

// True when the name (empty included) stays inside the folder it is relative to. Otherwise a
// warning naming where it was read ("\"file\" line N"), what the name names and the name
// itself is logged, and false comes back: the reader then reads nothing for it (or, for a
// name that is also an identity, such as a location's, keeps it as a name only).
bool AcceptDataName(const std::string& where, const char* what, const std::string& name);
// The same, where being the current element of doc (CXmlDocument::GetWhere).
bool AcceptDataName(const CXmlDocument* doc, const char* what, const std::string& name);
