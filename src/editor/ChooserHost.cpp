/*
 * Holds at most one chooser, of either the file or the folder kind, together with the callback
 * waiting for its answer. Each request drops the other kind and replaces its own, and an
 * unanswered earlier callback is discarded without being called. Draw and Answer both end in
 * Finish, which takes the answer, empties the host and then reports.
 */
#include "editor/ChooserHost.h"

#include <algorithm>

namespace stdfs = std::filesystem;

namespace {
// ".png" or several, separated by blanks (".png .jpg"): one filter of them all.
std::vector<std::string> Extensions(const std::string& extension) {
  std::vector<std::string> extensions;
  for (size_t start = 0; start < extension.size();) {
    // Without a further blank, find gives npos and the end of the text is used. For ".png .jpg"
    // the pieces are 0 to 4 and 5 to 9, then start becomes 10 and the loop ends.
    const size_t end = std::min(extension.find(' ', start), extension.size());
    // Two blanks in a row give an empty piece, which is skipped.
    if (end > start) extensions.push_back(extension.substr(start, end - start));
    start = end + 1;
  }
  return extensions;
}
} // namespace

void CChooserHost::ChooseFile(const std::string& title, const std::string& folder,
                              const std::string& extension, Done done) {
  m_folder.reset();
  m_file = std::make_unique<CFileChooser>(CFileChooser::EMode::Open, folder, title,
                                          Extensions(extension));
  m_done = std::move(done);
}

void CChooserHost::ChooseFile(const std::string& title, const std::string& folder,
                              std::vector<SFileFilter> filters, Done done) {
  m_folder.reset();
  m_file =
      std::make_unique<CFileChooser>(CFileChooser::EMode::Open, folder, title, std::move(filters));
  m_done = std::move(done);
}

void CChooserHost::ChooseSaveFile(const std::string& title, const std::string& folder,
                                  const std::string& extension, Done done) {
  m_folder.reset();
  m_file = std::make_unique<CFileChooser>(CFileChooser::EMode::Save, folder, title,
                                          Extensions(extension));
  m_done = std::move(done);
}

void CChooserHost::ChooseFolder(const std::string& prompt, const std::string& folder, Done done) {
  m_file.reset();
  m_folder = std::make_unique<CFolderView>(folder, prompt);
  m_done = std::move(done);
}

void CChooserHost::Draw() {
  EChooserResult result = EChooserResult::Open;
  if (m_file)
    result = DrawFileChooser(*m_file);
  else if (m_folder)
    result = DrawFolderChooser(*m_folder);
  if (result != EChooserResult::Open) Finish(result == EChooserResult::Ok);
}

void CChooserHost::Answer(bool ok) {
  if (!Open()) return;
  // An OK the chooser refuses leaves it open with its callback still waiting.
  if (ok && m_file && !m_file->Ok()) return;
  if (ok && m_folder && !m_folder->Ok()) return;
  Finish(ok);
}

// The chooser goes before the callback runs, so the callback may open the next one.
void CChooserHost::Finish(bool ok) {
  std::string path;
  stdfs::path working;
  if (ok && m_file) {
    path = m_file->Chosen().string();
    working = m_file->Folder();
  } else if (ok && m_folder) {
    path = m_folder->ChosenPath().string();
    working = m_folder->Folder();
  }
  auto file = std::move(m_file);
  auto folder = std::move(m_folder);
  Done done = std::move(m_done);
  // A moved-from function is not guaranteed to be empty, so it is cleared explicitly.
  m_done = nullptr;
  // The working folder is reported before the callback runs; on cancel it is empty and nothing is
  // reported.
  if (!working.empty() && workingFolderChanged) workingFolderChanged(working);
  if (done) done(path);
}
