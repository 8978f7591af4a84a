#pragma once
// "Wybierz animacje do dodania": the animation folders not yet on the tool's list (sorted by
// name), of which the author picks several; OK with nothing picked keeps the dialog open.
// Plain state: the window only draws it and calls it.

#include <string>
#include <vector>

class CAnimationTool;

class CAnimationsListDialog {
public:
  static constexpr const char* kCaption = "Wybierz animacje do dodania";

  // Fills the list from the tool's editor folder "animations", leaving out listed names.
  void Open(const CAnimationTool& tool);
  const std::vector<std::string>& Entries() const { return m_entries; }
  bool Picked(int index) const;
  // A click toggles the entry (an extended selection without the keyboard).
  void Toggle(int index);
  // True when something is picked: Chosen() holds the picks in list order.
  bool Ok();
  const std::vector<std::string>& Chosen() const { return m_chosen; }

private:
  std::vector<std::string> m_entries;
  std::vector<bool> m_picked;
  std::vector<std::string> m_chosen;
};
