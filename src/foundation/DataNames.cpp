#include "foundation/DataNames.h"

#include <string_view>

#include "foundation/XmlDocument.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

bool AcceptDataName(const std::string& where, const char* what, const std::string& name) {
  if (vt::fs::ResolveInside(name)) return true;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "AcceptDataName",
         "%s: %s \"%s\" leaves its folder of the data (absolute or with \"..\"); nothing "
         "outside that folder is read",
         where.c_str(), what, name.c_str());
  return false;
}

namespace {

// No separator, drive colon or NUL: one byte loop (a search of a set of four bytes looks each
// byte of the name up in the set, and this runs on every sound name of every clip).
bool IsOneSegment(const std::string& name) {
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
  return true;
}

} // namespace

bool AcceptDataName(const CXmlDocument* doc, const char* what, const std::string& name) {
  // A name of one segment (no separator, drive colon or NUL) other than ".." stays inside
  // whatever it is: most names of the data, told without resolving them.
  if (IsOneSegment(name) && name != "..") return true;
  // Where the name stands is put into words only for a name that is refused.
  if (vt::fs::ResolveInside(name)) return true;
  return AcceptDataName(doc ? doc->GetWhere() : std::string("data"), what, name);
}
