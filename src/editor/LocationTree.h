#pragma once
// The acts and locations the editor can open: the sub-folders of the "locations" folder (the
// acts) and their sub-folders (the locations), both listed in name order so the tree looks
// the same on every file system. The current item is the location that is open; a choice
// is accepted only for a location other than the current one, and can be reverted when the
// save question is cancelled.

#include <string>
#include <vector>

struct SLocationTreeAct {
  std::string name;
  std::vector<std::string> locations;
};

struct SLocationTreeItem {
  std::string act;
  std::string location;
  bool operator==(const SLocationTreeItem&) const = default;
  bool Empty() const { return location.empty(); }
};

class CLocationTree {
public:
  // Lists `locationsFolder`; an unreadable folder gives an empty tree. When `open` names an
  // act and a location of the tree (by exact name), it becomes the current item.
  void Fill(const std::string& locationsFolder, const SLocationTreeItem& open = {});
  void Clear();
  const std::vector<SLocationTreeAct>& Acts() const { return m_acts; }
  bool IsEmpty() const { return m_acts.empty(); }
  const std::string& Folder() const { return m_folder; }

  // A location of the tree other than the current one becomes current (the old one becomes
  // the previous item): true. An act, an unknown item or the current one: false.
  bool HasSelectionChanged(const SLocationTreeItem& chosen);
  // Goes back to the item that was current before the last accepted change.
  void RevertSelection();
  const SLocationTreeItem& Current() const { return m_current; }
  // The folder of a location of the tree.
  std::string LocationFolder(const SLocationTreeItem& item) const;

private:
  bool Contains(const SLocationTreeItem& item) const;

  std::string m_folder;
  std::vector<SLocationTreeAct> m_acts;
  SLocationTreeItem m_current;
  SLocationTreeItem m_previous;
};
