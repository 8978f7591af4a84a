#pragma once
// The frames-choice working list: the frames available in an animation's folder and the
// phase being built from them. The dialog edits a working copy; only Confirm writes the
// cycle, so "Cancel" leaves it untouched.
//
// The available list is kept in frame order (entry k is frame k) also past 99 frames, where a
// list sorted by text would no longer match the frame numbers.

#include <filesystem>
#include <string>
#include <vector>

class CCycle;

class CFramesChoice {
public:
  // Counts "<base>_0<n>.<ext>" (n below 10) or "<base>_<n>.<ext>" in the folder for
  // n = 1, 2, ..., stopping at the first missing file; keeps and returns the count.
  int CountFrames(const std::filesystem::path& folder, const std::string& base,
                  const std::string& extension);
  void SetFrameCount(int count) { m_frameCount = count < 0 ? 0 : count; }
  int GetFrameCount() const { return m_frameCount; }

  // Starts editing the cycle (not owned): the phase list becomes a copy of its frames.
  void Begin(CCycle* cycle);
  CCycle* GetCycle() const { return m_cycle; }

  // The text of frame number f (0-based): "0%d" below 10, else "%d", of f + 1.
  static std::string FrameText(int frame);
  const std::vector<int>& Phase() const { return m_phase; }

  // Appends the available entries (positions, top to bottom); out-of-range ones are skipped.
  void Append(const std::vector<int>& availableSelection);
  // Removes the phase entries at the given positions, bottom up.
  void Remove(std::vector<int> phaseSelection);
  void Empty() { m_phase.clear(); }
  // Moves the entry under the caret one place; returns its new position (the caret and the
  // only selection), or the caret unchanged when it cannot move.
  int MoveUp(int caret);
  int MoveDown(int caret);
  // Writes the phase into the cycle.
  void Confirm();

private:
  CCycle* m_cycle = nullptr;
  int m_frameCount = 0;
  std::vector<int> m_phase;
};
