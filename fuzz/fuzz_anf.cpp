// An animation file from bytes through the animation reader, over a folder of real frames,
// then its playback with and without loop and talk sound, its frame selection and writing
// it back. Must never crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/Animation.h"

namespace {

namespace stdfs = std::filesystem;

struct SFrames {
  SFrames() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    folder = stdfs::temp_directory_path() / ("vt_fuzz_anf_" + std::to_string(::getpid()));
    stdfs::create_directories(folder);
    SImageRGBA frame;
    frame.Resize(4, 4);
    for (int k = 1; k <= 5; ++k)
      PngEncoder::WritePngFile(folder / ("a_0" + std::to_string(k) + ".png"), frame);
    CResourcePacks::GetInstance()->SetPath(folder.string());
  }
  ~SFrames() {
    std::error_code error;
    stdfs::remove_all(folder, error);
  }
  stdfs::path folder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SFrames frames;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CAnimation animation;
  animation.LoadFramesFrom(frames.folder.string(), "a", "png", 0, nullptr, EFrameMode::Lazy);
  animation.ReadFromText(text.c_str(), "fuzz.anf");
  animation.SetName("voice");
  for (int loop = 0; loop < 2; ++loop) {
    bool playing = true;
    for (int i = 0; i < 40; ++i)
      animation.Advance(0.07f * float(i % 5), playing, loop != 0, 1, i % 7 == 0, false);
  }
  animation.SkipStart();
  animation.NextFrame(true);
  animation.PrevFrame(false);
  animation.ToLastFrame();
  (void)animation.GetCurrentPoint();
  (void)animation.GetLastPoint();
  (void)animation.GetFirstFrame();
  (void)animation.GetLastFrame();
  CXmlFile out;
  out.Open(1, "");
  animation.Serialize(&out);
  (void)out.ToXmlText();
  return 0;
}
