/*
 * Edits a copy of a cycle's frame list. Begin takes the copy, the editing calls change only that
 * copy, and Confirm writes it back through the pointer kept by Begin, so the cycle must still
 * exist then. Append checks against the frame count, which has to be set first.
 */
#include "editor/FramesChoice.h"

#include <algorithm>
#include <system_error>

#include "scene/Animation.h"
#include "platform/fs/FileProbes.h"

// Frames 0 to 2 present and 3 missing gives 3, even when a frame 4 exists.
int CFramesChoice::CountFrames(const std::filesystem::path& folder, const std::string& base,
                               const std::string& extension) {
  int n = 0;
  // A folder of absurd size still ends: the count is bounded by the files that exist.
  while (vt::fs::IsFile(folder / CAnimation::FrameFileName(base, n, extension.c_str()))) ++n;
  m_frameCount = n;
  return n;
}

void CFramesChoice::Begin(CCycle* cycle) {
  m_cycle = cycle;
  m_phase = cycle ? cycle->frames : std::vector<int>{};
}

std::string CFramesChoice::FrameText(int frame) {
  const int n = frame + 1;
  // Frame 8 reads "09" and frame 9 reads "10".
  return (n < 10 ? "0" : "") + std::to_string(n);
}

void CFramesChoice::Append(const std::vector<int>& availableSelection) {
  for (int position : availableSelection)
    if (position >= 0 && position < m_frameCount) m_phase.push_back(position);
}

void CFramesChoice::Remove(std::vector<int> phaseSelection) {
  std::sort(phaseSelection.begin(), phaseSelection.end());
  // A repeated position would erase twice: {1, 1} on the phase 5, 6, 7 would remove both 6 and 7.
  phaseSelection.erase(std::unique(phaseSelection.begin(), phaseSelection.end()),
                       phaseSelection.end());
  // Going from the highest position down keeps the remaining positions valid after each erase.
  for (auto it = phaseSelection.rbegin(); it != phaseSelection.rend(); ++it)
    if (*it >= 0 && *it < int(m_phase.size())) m_phase.erase(m_phase.begin() + *it);
}

int CFramesChoice::MoveUp(int caret) {
  if (caret <= 0 || caret >= int(m_phase.size())) return caret;
  std::swap(m_phase[size_t(caret)], m_phase[size_t(caret - 1)]);
  return caret - 1;
}

int CFramesChoice::MoveDown(int caret) {
  if (caret < 0 || caret + 1 >= int(m_phase.size())) return caret;
  std::swap(m_phase[size_t(caret)], m_phase[size_t(caret + 1)]);
  return caret + 1;
}

void CFramesChoice::Confirm() {
  if (m_cycle) m_cycle->frames = m_phase;
}
