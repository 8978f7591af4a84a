/*
 * Builds a tree of nodes by value and finds nodes in it by sibling indexes. Clips sit at depth
 * three under a hotpoint and an action, but at depth two under the start heading, and ContextText
 * tells them apart by that depth. Build replaces all nodes, so pointers from At last only until
 * the next Build.
 */
#include "editor/ClipTree.h"

#include "logic/Clip.h"
#include "logic/HotpointClip.h"
#include "logic/LogicHotpoint.h"
#include "logic/LogicLocation.h"

void CClipTree::Build(const CLogicLocation* location, const std::vector<std::string>& startClipIds,
                      const std::function<std::string(int, const std::string&)>& word,
                      const std::function<CClip*(const std::string&)>& locClip) {
  m_roots.clear();
  if (location)
    for (const auto& hotpoint : location->GetHotpoints()) {
      if (!hotpoint) continue;
      SClipTreeNode root{hotpoint->GetId(), nullptr, {}};
      for (const auto& rule : hotpoint->GetHotpointClips()) {
        if (!rule) continue;
        SClipTreeNode action{word(rule->m_nAffector, rule->GetItemId()), nullptr, {}};
        // Empty entries are skipped, so path indexes count the nodes kept, not positions in the
        // location's own lists.
        for (const auto& clip : rule->GetClips())
          if (clip) action.children.push_back({clip->GetId(), clip.get(), {}});
        root.children.push_back(std::move(action));
      }
      m_roots.push_back(std::move(root));
    }
  if (startClipIds.empty()) return;
  SClipTreeNode start{kStartLocation, nullptr, {}};
  for (const std::string& id : startClipIds) start.children.push_back({id, locClip(id), {}});
  m_roots.push_back(std::move(start));
}

const SClipTreeNode* CClipTree::At(const Path& path) const {
  if (path.empty()) return nullptr;
  const std::vector<SClipTreeNode>* level = &m_roots;
  const SClipTreeNode* node = nullptr;
  for (int index : path) {
    if (!level || index < 0 || index >= int(level->size())) return nullptr;
    node = &(*level)[size_t(index)];
    level = &node->children;
  }
  return node;
}

std::string CClipTree::ContextText(const Path& path) const {
  // For {1,0,2} the path is cut to {1}, the hotpoint; a start clip such as {3,0} is too short and
  // gives "".
  if (path.size() < 3) return "";
  Path hotpoint = path;
  hotpoint.resize(path.size() - 2); // the hotpoint's node, two levels above the clip
  const SClipTreeNode* node = At(hotpoint);
  return node ? node->text : "";
}
