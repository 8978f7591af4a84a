#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace vt::test {

std::filesystem::path DataPath(const std::string& relative) {
  return std::filesystem::path(VT_TEST_DATA_DIR) / relative;
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  for (char& c : name)
    if (c == '/') c = '_';
  m_path = std::filesystem::path(VT_TEST_OUTPUT_DIR) /
           (name + "." + std::to_string(getpid()) + "." + std::to_string(counter++));
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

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
  m_observer = log->AddObserver([this](const SLogRecord& record) { m_records.push_back(record); });
}

LogCapture::~LogCapture() {
  CLoging* log = CLoging::GetInstance();
  log->RemoveObserver(m_observer);
  log->SetRootFile("");
  log->SetLoggerPriority(nullptr, m_previousThreshold);
}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

int LogCapture::Count(const std::string& text) const {
  int count = 0;
  for (const auto& record : m_records)
    if (record.message.find(text) != std::string::npos) ++count;
  return count;
}

} // namespace vt::test
