// Opens the input as a pack held in memory, lists every folder and reads every entry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/log/Loging.h"
#include "platform/pack/FileLibrary.h"

namespace {

// Walks a pack held in memory depth first, reading each entry whole. ListAndRead copies a folder's
// names and frees the listing before it goes deeper, since nested calls list through the same
// library. A name ending in '/' is a folder: "b/" inside "a" gives "a/b/", and the call goes on
// with "a/b".
void ListAndRead(CFileLibrary& library, const std::string& folder, int depth) {
  const SItemList* items = library.ListItems(folder);
  std::vector<std::string> names;
  for (int i = 0; items && i < items->count; ++i) names.emplace_back(items->names[i]);
  library.FreeListing();
  for (const std::string& name : names) {
    std::string path = folder.empty() ? name : folder + "/" + name;
    if (!name.empty() && name.back() == '/') {
      // Depth starts at 0, so folders are listed down to depth 32; this bounds the recursion
      // whatever names the pack gives.
      if (depth < 32) ListAndRead(library, path.substr(0, path.size() - 1), depth + 1);
      continue;
    }
    auto file = library.OpenFile(path);
    if (!file) continue;
    std::vector<char> buffer(size_t(file->GetSize()));
    file->Read(buffer.data(), file->GetSize());
    library.CloseFile(std::move(file));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  CFileLibrary library;
  if (!library.LoadFromMemory(data, size, "fuzz.pac")) return 0;
  ListAndRead(library, "", 0);
  // Look-ups of awkward names must not misbehave either.
  for (const char* name : {"", "/", "..", "../x", "a\\..\\b", "C:/x", "./", "//"})
    library.OpenFile(name);
  return 0;
}
