#pragma once
// The place of a record in its file as warnings and the editor name it
// ("Game/Acts/Act[@id=\"A\"]/Location[@name=\"hall\"]/Clips/Clip[@id=\"C\"]"): its parent's
// path, its element, then the key the record appends once it has read it. Each is written into
// one buffer made with room for the key, not put together from temporary texts: an act has
// thousands of clips.

#include <string>
#include <string_view>

namespace vt::logic {

// The parent's path followed by `tail` ("/Clips/Clip"), with room for the key.
inline std::string ChildPath(const std::string& parent, std::string_view tail) {
  constexpr size_t kRoomForKey = 48;
  std::string path;
  path.reserve(parent.size() + tail.size() + kRoomForKey);
  path.append(parent).append(tail);
  return path;
}

// Appends the record's key: [@<attribute>="<value>"].
inline void AppendKey(std::string& path, std::string_view attribute, std::string_view value) {
  path.append("[@").append(attribute).append("=\"").append(value).append("\"]");
}

} // namespace vt::logic
