#include "platform/fs/FileSystem.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace vt::fs {

namespace stdfs = std::filesystem;

std::string NormalizePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out.push_back(c);
  }
  // Drop "./" segments: at the start and after every '/'.
  std::string result;
  result.reserve(out.size());
  size_t i = 0;
  while (i < out.size()) {
    bool segmentStart = result.empty() || result.back() == '/';
    if (segmentStart && out.compare(i, 2, "./") == 0) {
      i += 2;
      continue;
    }
    result.push_back(out[i++]);
  }
  return result;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsSafeRelative(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
  if (path.size() >= 2 && path[1] == ':') return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<stdfs::path> FindNoCase(const stdfs::path& path) {
  std::error_code error;
  if (path.empty()) return std::nullopt;
  if (stdfs::exists(path, error)) return path;
  stdfs::path found = path.is_absolute() ? path.root_path() : stdfs::path();
  for (const auto& part : path.relative_path()) {
    std::string name = part.string();
    if (name.empty() || name == ".") continue;
    stdfs::path exact = found / part;
    if (name == ".." || stdfs::exists(exact, error)) {
      found = exact;
      continue;
    }
    stdfs::path folder = found.empty() ? stdfs::path(".") : found;
    std::optional<stdfs::path> match;
    for (stdfs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (EqualsNoCase(it->path().filename().string(), name)) {
        match = found / it->path().filename();
        break;
      }
    }
    if (!match) return std::nullopt;
    found = *match;
  }
  return found;
}

bool ReadWholeFile(const stdfs::path& path, std::vector<char>& bytes) {
  auto found = FindNoCase(path);
  std::error_code error;
  if (!found || !stdfs::is_regular_file(*found, error)) return false;
  std::ifstream in(*found, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(size_t(size));
  if (size > 0 && !in.read(bytes.data(), size)) {
    bytes.clear();
    return false;
  }
  return true;
}

bool WriteFileAtomically(const stdfs::path& path, const void* data, size_t size) {
  stdfs::path temporary = path;
  temporary += ".tmp" + std::to_string(getpid());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = (size == 0 || std::fwrite(data, 1, size, file) == size) && std::fflush(file) == 0 &&
            fsync(fileno(file)) == 0;
  ok = (std::fclose(file) == 0) && ok;
  std::error_code error;
  if (ok) stdfs::rename(temporary, path, error);
  if (!ok || error) {
    stdfs::remove(temporary, error);
    return false;
  }
  return true;
}

stdfs::path ExecutableFolder() {
  std::error_code error;
  stdfs::path self = stdfs::read_symlink("/proc/self/exe", error);
  return error ? stdfs::path() : self.parent_path();
}

} // namespace vt::fs
