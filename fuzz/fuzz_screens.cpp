// Feeds arbitrary bytes to every reader of the in-game screens' files: the inventory
// ("Inventoryconfig.xml"), the map ("mapconfig.xml"), the act intro ("act_intro.xml"), the
// cursor ("cursors.xml"), and the widgets they are made of (button, check button, slider,
// volume slider, moving image). Whatever is read is written back, and the slider's value is
// computed from what was read, so no count, position or value can crash or hang them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GameCursor.h"
#include "gui/GuiButton.h"
#include "gui/GuiSlider.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/MovingImage.h"
#include "gui/SliderEx.h"
#include "platform/log/Loging.h"

namespace {

// Reads the object from the text as the screen's loader does, then writes it back.
template <typename T> void ReadAndWrite(const std::string& text, T& object) {
  CXmlFile file;
  if (file.LoadFromBuffer(text.c_str(), object.GetNodeName()) != XML_SUCCESS) return;
  object.DeSerialize(&file);
  CXmlDocument out;
  out.Open(1, object.GetNodeName());
  object.Serialize(&out);
}

template <typename T> void Fresh(const std::string& text) {
  T object;
  ReadAndWrite(text, object);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    // A data root that does not exist: the cursor's reader looks for animation files there.
    CGlobalPaths::GetInstance()->Init(nullptr, "/nonexistent/vantrelle-fuzz");
    CResourcePacks::GetInstance()->SetPath("/nonexistent/vantrelle-fuzz");
    return true;
  }();
  (void)once;
  const std::string text(reinterpret_cast<const char*>(data), size);

  ReadAndWrite(text, *CInventoryScreen::GetInstance());
  CInventoryScreen::Release();
  ReadAndWrite(text, *CMapScreen::GetInstance());
  CMapScreen::Release();
  ReadAndWrite(text, *CActBeginVisualization::GetInstance());
  CActBeginVisualization::Release();
  Fresh<CGameCursor>(text);
  Fresh<CGuiButton>(text);
  Fresh<CCheckButton>(text);
  Fresh<CMovingImage>(text);
  CGuiSlider slider;
  ReadAndWrite(text, slider);
  slider.Update(1, 2, 1, 0.1f);
  (void)slider.GetValue();
  CSliderEx volume;
  ReadAndWrite(text, volume);
  volume.SetValue(volume.GetStoredValue());
  volume.Update(3, 4, 1);
  return 0;
}
