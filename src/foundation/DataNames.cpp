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

bool AcceptDataName(const CXmlDocument* doc, const char* what, const std::string& name) {
  // A name of one segment (no separator, drive colon or NUL) other than ".." stays inside
  // whatever it is: most names of the data, told without resolving them.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos && name != "..")
    return true;
  // Where the name stands is put into words only for a name that is refused.
  if (vt::fs::ResolveInside(name)) return true;
  return AcceptDataName(doc ? doc->GetWhere() : std::string("data"), what, name);
}
