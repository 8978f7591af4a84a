// Names of files from arbitrary text, as data, saves and settings give them. A name the check
// keeps, and every name once confined, is relative and has no ".." segment, so joined to a
// folder it names something inside that folder; a kept name is confined to itself, and the
// check of a kept name keeps it unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace {

bool StaysInside(const std::string& name) {
  if (!name.empty() && name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view segment = std::string_view(name).substr(start, end - start);
    if (segment == ".." || segment == ".") return false;
    start = end + 1;
  }
  return name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string confined = vt::fs::ConfineInside(name);
  if (!StaysInside(confined)) std::abort();
  const std::optional<std::string> kept = vt::fs::ResolveInside(name);
  if (kept) {
    if (!StaysInside(*kept) || vt::fs::ConfineInside(name) != *kept) std::abort();
    if (vt::fs::ResolveInside(*kept) != kept) std::abort();
  }
  return 0;
}
