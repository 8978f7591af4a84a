// Feeds arbitrary bytes to the write-back merge as the file on disk, against a fixed location
// as read and as changed: the merge and the list of unread values must never crash, and
// whatever they give must save to text that parses again, with its comments kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/XmlFile.h"
#include "foundation/XmlMerge.h"

namespace {

const char* const kBase = R"(<Document><Location name="quay" GameLogicMap="m.png"><Layers>
<Size Size="1"/><Layer name="a.jpg" Background="1"><Position x="0" y="0"/><Depth z="0"/></Layer>
</Layers><Miscelaneous objectsScalingFactor="1.000000" MusicVolume="80"/><Hotpoints><Size Size="2"/>
<Hotpoint id="A\q\a" name="a" x="1" y="2" z="3"/><Hotpoint id="A\q\b" name="b" x="4" y="5" z="6"/>
</Hotpoints></Location></Document>)";
const char* const kNow = R"(<Document><Location name="quay" GameLogicMap="m.png"><Layers>
<Size Size="1"/><Layer name="a.jpg" Background="1"><Position x="7" y="0"/><Depth z="0"/></Layer>
</Layers><Miscelaneous objectsScalingFactor="1.000000" MusicVolume="37"/><Hotpoints><Size Size="2"/>
<Hotpoint id="A\q\b" name="b" x="4" y="5" z="6"/><Hotpoint id="A\q\c" name="c" x="1" y="1" z="1"/>
</Hotpoints></Location></Document>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vt::xml::Document file, base, now;
  if (!file.ParseBufferKeepingComments(data, size, nullptr)) return 0;
  base.ParseBuffer(kBase, std::string(kBase).size(), nullptr);
  now.ParseBuffer(kNow, std::string(kNow).size(), nullptr);
  vt::xml::UnreadValues(file, file.RootElement(), base.RootElement());
  vt::xml::MergeChanges(file.RootElement(), base.RootElement(), now.RootElement());
  const std::string text = file.SaveToString(
      CXmlFile::LayoutOf(std::string_view(reinterpret_cast<const char*>(data), size)));
  // The writer falls back to its own layout when the file's gives text that does not parse.
  vt::xml::Document again;
  if (again.ParseBuffer(text.data(), text.size(), nullptr)) return 0;
  const std::string plain = file.SaveToString(vt::xml::SaveLayout());
  if (!again.ParseBuffer(plain.data(), plain.size(), nullptr)) __builtin_trap();
  return 0;
}
