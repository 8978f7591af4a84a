#pragma once
// What the tests of walking characters share: the logic map's two colours, the two sample
// characters' frames, and the clip reports recorded with the characters' shared tables
// emptied around each test.

#include <string>
#include <vector>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

namespace vt::test::scene {

inline const Rgba kFloor{255, 255, 0, 255};
inline const Rgba kWall{0, 0, 0, 255};

// "Tevo" and "Bramsel": eight walking directions of two 20 x 40 frames each and a turn of 16.
inline void WriteWalkingCharacters(CSceneEnv& env) {
  for (const char* name : {"Tevo", "Bramsel"})
    for (int k = 0; k <= 8; ++k) {
      const std::string base =
          k < 8 ? std::string(name) + "_chodzi_" + char('A' + k) : std::string(name) + "_obrot";
      env.WriteFrames(env.root / "animations" / base, base, k < 8 ? 2 : 16, 20, 40);
    }
}

// Every clip report goes to the end of `reports` (answered 1).
inline void RecordClipReports(std::vector<int>& reports) {
  SetClipReportHook([&reports](int ctx) {
    reports.push_back(ctx);
    return 1;
  });
}

// The characters' shared tables start empty, whatever ran before, and reports are recorded.
inline void BeginCharacterScene(std::vector<int>& reports) {
  g_Characters.clear();
  g_OccupiedCells.clear();
  RecordClipReports(reports);
}

inline void EndCharacterScene() {
  SetClipReportHook({});
  CScreenFader::Release();
  g_Characters.clear();
  g_OccupiedCells.clear();
}

} // namespace vt::test::scene
