/*
 * Takes the screens, the cursor, the popups and the act intros in turn through loading and release
 * on one headless device. The local scene owns that device, so each step ends before the function
 * returns. The result counts readers run, not readers that succeeded.
 */
#include "ScreenChecks.h"

#include "SceneChecks.h"
#include "app/GameScreens.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GameCursor.h"
#include "gui/Narrator.h"
#include "platform/gfx/RenderDevice.h"

namespace vtcheck {

namespace {

// The act intro's frames and, for each act (by its title), the act's title picture, loaded as
// the intro shows them.
void ShowActIntros(CRenderDevice& device, const std::vector<std::string>& actTitles) {
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  intro->Load();
  for (const std::string& title : actTitles) {
    intro->Begin(&device, title);
    // Ends once NextFrame leaves the frame number unchanged: if the intro stops at 2, frame takes
    // 0, 1, 2 and the next test finds 2 again.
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
  SHeadlessScene scene(data, "the screens' pictures");
  if (!scene.sprite) return 0;
  CRenderDevice& device = scene.device;
  int run = 0;
  for (const SGameScreen& screen : GameScreens()) {
    // A screen without both functions is not counted; five complete ones return 5 + 3 = 8.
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
  return run;
}

} // namespace vtcheck
