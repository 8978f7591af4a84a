#pragma once
// Helpers shared by the tests: fixture paths, scratch folders and log capture.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Loging.h"

namespace vt::test {

// A file under tests/data.
std::filesystem::path DataPath(const std::string& relative);

// A fresh, empty folder under the build tree's test output, removed when the object dies.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::string& relative) const { return m_path / relative; }

private:
  std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The bytes of a PNG file whose header declares width x height RGBA pixels (chunks and their
// checksums valid) followed by one tiny data chunk: a picture no decoder should try to hold.
std::string PngDeclaring(uint32_t width, uint32_t height);
// PNG files assembled chunk by chunk: the CRC-32 of the chunks, a big-endian length, and a
// chunk whose length field says `declared` (its real data follows, however short).
uint32_t Crc32(const std::string& bytes);
std::string BigEndian(uint32_t value);
std::string PngChunk(const std::string& type, const std::string& data, uint32_t declared);
std::string PngChunk(const std::string& type, const std::string& data);
std::string ReadFile(const std::filesystem::path& path);

// Captures every log message while alive: the root threshold drops to 0, the root log goes to
// a file named after the running test under the test output folder, and both come back after.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<SLogRecord>& Records() const { return m_records; }
  // True when some message contains the text.
  bool Contains(const std::string& text) const;
  // Number of messages that contain the text.
  int Count(const std::string& text) const;
  void Clear() { m_records.clear(); }

private:
  std::vector<SLogRecord> m_records;
  int m_observer = 0;
  int m_previousThreshold = 0;
};

} // namespace vt::test
