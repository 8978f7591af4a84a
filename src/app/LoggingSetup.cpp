#include "app/LoggingSetup.h"

#include <filesystem>
#include <utility>

#include "foundation/AppConfig.h"
#include "foundation/XmlFile.h"
#include "platform/log/Loging.h"

namespace {

constexpr const char* kSource = "LoggingSetup.cpp";

struct SSubLog {
  std::string name;
  std::string fileName;
  std::string level;
};

// The sub-logs by element, so that one lacking an attribute never shifts the others' files
// or levels onto the wrong name.
std::vector<SSubLog> ReadSubLogs(const std::string& settingsPath) {
  std::vector<SSubLog> subLogs;
  CXmlFile file(settingsPath);
  if (file.Open(0, "") != 1 || file.SelectNode("/AppSettings/Loging") != 1) return subLogs;
  const int children = file.CountChildren();
  for (int i = 0; i < children; ++i) {
    file.NextElement();
    std::string tag;
    file.GetTagName(&tag);
    if (tag == "SubLog") {
      SSubLog subLog;
      const bool complete = file.GetStringAttribute("name", &subLog.name) == 1 &&
                            file.GetStringAttribute("filename", &subLog.fileName) == 1 &&
                            file.GetStringAttribute("priority", &subLog.level) == 1;
      if (complete)
        subLogs.push_back(std::move(subLog));
      else
        CLoging::GetInstance()->Log(nullptr, 30000, kSource, "SetupLogging",
                                    "%s: SubLog %d of Loging lacks name, filename or priority; "
                                    "it is skipped",
                                    settingsPath.c_str(), i + 1);
    }
    file.EndElement();
  }
  return subLogs;
}

} // namespace

bool SetupLogging(const std::string& resourceFolder, const std::string& settingsPath) {
  CAppConfig* config = CAppConfig::GetInstance();
  if (config->Load(settingsPath) != 1) return false;
  CLoging* log = CLoging::GetInstance();

  CStringList values;
  if (config->GetStrings("Loging/@path", values) != 1 || values.empty()) return false;
  const std::string folder = values.front().empty() ? resourceFolder : values.front();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    log->Log(nullptr, 30000, kSource, "SetupLogging",
             "%s: Loging/@path \"%s\" is not a folder", settingsPath.c_str(), folder.c_str());

  values.clear();
  if (config->GetStrings("Loging/@priority", values) != 1 || values.empty()) return false;
  log->SetLoggerPriority(nullptr, LogLevelFromName(values.front()));

  const std::vector<SSubLog> subLogs = ReadSubLogs(settingsPath);
  if (subLogs.empty()) return false;
  for (const SSubLog& subLog : subLogs) {
    const std::string file = (std::filesystem::path(resourceFolder) / subLog.fileName).string();
    log->AddLogger(subLog.name.c_str(), LogLevelFromName(subLog.level), file.c_str());
  }
  return true;
}
