#pragma once
// The "Execute Clip" tree: the on-screen location's logic hotpoints, their action words and
// clip ids, then "Clips on start location" with the change-location clip ids; and the path of
// the last executed item, selected again when the same location is on screen.
//
// A remembered path that no longer fits the tree (another shape since) selects nothing,
// rather than walking past the end of a level.

#include <array>
#include <functional>
#include <string>
#include <vector>

class CClip;
class CLogicLocation;

struct SClipTreeNode {
  std::string text;
  CClip* clip = nullptr; // not owned; null for headings and missing change-location clips
  std::vector<SClipTreeNode> children;
};

class CClipTree {
public:
  static constexpr const char* kStartLocation = "Clips on start location";

  // word(action, itemId) gives the action word: "OKO" etc., or the item's name for code 6.
  // locClip(id) gives the change-location clip of that id, or null.
  void Build(const CLogicLocation* location, const std::vector<std::string>& startClipIds,
             const std::function<std::string(int, const std::string&)>& word,
             const std::function<CClip*(const std::string&)>& locClip);
  const std::vector<SClipTreeNode>& Roots() const { return m_roots; }

  using Path = std::vector<int>; // sibling indexes from the root down
  // The node at the path, or null when the path leaves the tree.
  const SClipTreeNode* At(const Path& path) const;
  // The text two levels above the node: the hotpoint id, or "" under the start location.
  std::string ContextText(const Path& path) const;

  // Remembers the path of the item executed (or tried) on a location.
  void RememberPath(const Path& path) { m_remembered = path; }
  const Path& Remembered() const { return m_remembered; }
  // The remembered path when it still leads to an item of this tree, else empty.
  Path RememberedSelection() const { return At(m_remembered) ? m_remembered : Path{}; }

private:
  std::vector<SClipTreeNode> m_roots;
  Path m_remembered;
};
