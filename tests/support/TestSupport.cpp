/*
 * Gives tests their own files and a captured log, and builds PNG bytes by hand. Scratch folders
 * and log files take their names from the gtest test that is running, with a fixed name outside
 * one. The PNG helpers build on each other: PngDeclaring joins chunks from PngChunk, which frames
 * its data with BigEndian and Crc32.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <zlib.h>

namespace vt::test {

std::filesystem::path DataPath(const std::string& relative) {
  return std::filesystem::path(VT_TEST_DATA_DIR) / relative;
}

ScratchDir::ScratchDir() {
  // The process id keeps test programs running at once apart, the counter the folders of one
  // process.
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  // Parameterized tests have slashes in their names, which would make nested folders:
  // "Sizes/Png.Reads/0" becomes "Sizes_Png.Reads_0".
  for (char& c : name)
    if (c == '/') c = '_';
  m_path = std::filesystem::path(VT_TEST_OUTPUT_DIR) /
           (name + "." + std::to_string(getpid()) + "." + std::to_string(counter++));
  // A process id can come round again, so a folder left by an earlier run is emptied first.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir() {
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A missing file reads as an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

LogCapture::LogCapture() {
  CLoging* log = CLoging::GetInstance();
  m_previousThreshold = log->GetLoggerPriority(nullptr);
  log->SetLoggerPriority(nullptr, TRACE_LOG_LEVEL);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "log";
  for (char& c : name)
    if (c == '/') c = '_';
  log->SetRootFile((std::filesystem::path(VT_TEST_OUTPUT_DIR) / (name + ".log")).string());
  // The observer holds this object's address, so it must be removed before the object goes.
  m_observer = log->AddObserver([this](const SLogRecord& record) { m_records.push_back(record); });
}

LogCapture::~LogCapture() {
  CLoging* log = CLoging::GetInstance();
  log->RemoveObserver(m_observer);
  log->SetRootFile("");
  log->SetLoggerPriority(nullptr, m_previousThreshold);
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts records, not occurrences: a message holding the text twice adds one.
int LogCapture::Count(const std::string& text) const {
  int count = 0;
  for (const auto& record : m_records)
    if (record.message.find(text) != std::string::npos) ++count;
  return count;
}

// zlib's: a loop over every byte here would run unoptimised, as all test code does.
uint32_t Crc32(const std::string& bytes) {
  return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                        uInt(bytes.size())));
}

// Shifting puts the highest byte first on any machine: 13, the length of the IHDR data below (4 +
// 4 + 5), becomes 00 00 00 0D.
std::string BigEndian(uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// The checksum covers type and data but not the length, so it stays valid when `declared` differs
// from the real size.
std::string PngChunk(const std::string& type, const std::string& data, uint32_t declared) {
  return BigEndian(declared) + type + data + BigEndian(Crc32(type + data));
}

std::string PngChunk(const std::string& type, const std::string& data) {
  return PngChunk(type, data, uint32_t(data.size()));
}

std::string PngDeclaring(uint32_t width, uint32_t height) {
  // 8 bits per channel, colour type 6 (RGBA), deflate, adaptive filters, no interlace.
  const std::string header =
      BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  // A zlib stream of one empty stored block: far too little for the pixels declared.
  const std::string data("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", data) +
         PngChunk("IEND", "");
}

} // namespace vt::test
