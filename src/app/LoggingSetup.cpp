#include "app/LoggingSetup.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "foundation/AppConfig.h"
#include "foundation/XmlFile.h"
#include "platform/fs/FileProbes.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

constexpr const char* kLoggingSource = "LoggingSetup.cpp";

struct SSubLog {
  std::string name;
  std::string fileName;
  std::string level;
  std::string where; // "\"file\" line N", for warnings
};

// The file a sub-log writes to: its file name inside the resource folder. A name that would
// leave the folder (absolute, or climbing with "..") is refused with one warning, and the
// sub-log writes to its default file, its own name with ".log" in the resource folder (or,
// when its name cannot be a file name there, to the root log only). A name whose folder is a
// link leading out of the resource folder leaves it too.
std::string SubLogFile(const std::string& resourceFolder, const SSubLog& subLog) {
  const std::filesystem::path folder(resourceFolder);
  // Inside by its name and still inside once the links on its way are resolved.
  const auto staysInside = [&folder](const std::optional<std::string>& name) {
    return name && !name->empty() && vt::fs::LiesInside(folder / *name, folder);
  };
  if (const auto inside = vt::fs::ResolveInside(subLog.fileName); staysInside(inside))
    return (folder / *inside).string();
  const auto own = vt::fs::ResolveInside(subLog.name + ".log");
  const bool hasDefault = own && own->find('/') == std::string::npos && staysInside(own);
  const std::string fallback = hasDefault ? (folder / *own).string() : std::string();
  CLoging::GetInstance()->Log(
      nullptr, WARN_LOG_LEVEL, kLoggingSource, "SetupLogging",
      "%s: SubLog \"%s\": filename \"%s\" is not a file inside the resource "
      "folder; it logs to %s instead",
      subLog.where.c_str(), subLog.name.c_str(), subLog.fileName.c_str(),
      hasDefault ? ("\"" + fallback + "\"").c_str() : "the root log");
  return fallback;
}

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
      subLog.where = file.GetWhere();
      const bool complete = file.GetStringAttribute("name", &subLog.name) == 1 &&
                            file.GetStringAttribute("filename", &subLog.fileName) == 1 &&
                            file.GetStringAttribute("priority", &subLog.level) == 1;
      if (complete)
        subLogs.push_back(std::move(subLog));
      else
        CLoging::GetInstance()->Log(nullptr, 30000, kLoggingSource, "SetupLogging",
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
  if (!vt::fs::IsFolder(folder))
    log->Log(nullptr, 30000, kLoggingSource, "SetupLogging",
             "%s: Loging/@path \"%s\" is not a folder", settingsPath.c_str(), folder.c_str());

  values.clear();
  if (config->GetStrings("Loging/@priority", values) != 1 || values.empty()) return false;
  log->SetLoggerPriority(nullptr, LogLevelFromName(values.front()));

  const std::vector<SSubLog> subLogs = ReadSubLogs(settingsPath);
  if (subLogs.empty()) return false;
  for (const SSubLog& subLog : subLogs) {
    const std::string file = SubLogFile(resourceFolder, subLog);
    log->AddLogger(subLog.name.c_str(), LogLevelFromName(subLog.level), file.c_str());
  }
  return true;
}
