#include "ScreenChecks.h"

#include "SceneChecks.h"
#include "app/GameScreens.h"
#include "foundation/GlobalPaths.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GameCursor.h"
#include "gui/Narrator.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

namespace vtcheck {

namespace {

// The act intro's frames and, for each act (by its title), the act's title picture, loaded as
// the intro shows them.
void ShowActIntros(CRenderDevice& device, const std::vector<std::string>& actTitles) {
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  intro->Load();
  for (const std::string& title : actTitles) {
    intro->Begin(&device, title);
    for (int frame = -1; frame != intro->GetCurrentFrame();) {
      frame = intro->GetCurrentFrame();
      intro->NextFrame(&device);
    }
    intro->End();
  }
  intro->DeleteDeviceObjects();
  CActBeginVisualization::Release();
}

} // namespace

int MakeScreensAsTheStartDoes(const std::filesystem::path& data,
                              const std::vector<std::string>& actTitles) {
  CRenderDevice device;
  if (!CreateHeadlessDevice(device, "the screens' pictures")) return 0;
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, data.string().c_str());
  int run = 0;
  for (const SGameScreen& screen : GameScreens()) {
    if (screen.load == nullptr || screen.makeDeviceObjects == nullptr) continue;
    screen.load(data);
    screen.makeDeviceObjects(&device);
    screen.deleteDeviceObjects();
    ++run;
  }
  {
    CGameCursor cursor;
    cursor.LoadCursors(&device);
    ++run;
  }
  CNarrator* narrator = CNarrator::GetInstance();
  narrator->Load(data.string(), "popups", "popups.xml");
  narrator->InitDeviceObjects(&device);
  CNarrator::Release();
  ++run;
  ShowActIntros(device, actTitles);
  ++run;
  CGlobalPaths::GetInstance()->Init(nullptr, nullptr);
  return run;
}

} // namespace vtcheck
