#pragma once
// Links in a game's data folder that lead out of it. The game refuses to read through them
// (vt::fs::StaysInDataFolder); the packer refuses to pack a folder that holds one, and the
// authors' checker reports each.

#include <filesystem>
#include <string>
#include <vector>

namespace vt::packer {

struct SLeavingLink {
  std::filesystem::path link;   // the link, under the folder
  std::filesystem::path target; // where it leads, links resolved ("" when nowhere)
  bool folder = false;          // a link to a folder (everything under it is outside)
};

// Every link under the folder (folder links are not followed) whose real path lies outside
// it, in name order.
std::vector<SLeavingLink> LinksLeadingOut(const std::filesystem::path& folder);

// The same, each logged as a warning naming the link; returns how many there are.
int LogLinksLeadingOut(const std::filesystem::path& folder);

} // namespace vt::packer
