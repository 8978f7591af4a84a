// "walksounds.xml" read from arbitrary bytes into two characters' footstep tables, then
// played over every surface value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/log/Loging.h"
#include "scene/WalkingSounds.h"

namespace {

// Plays nothing, so the fuzzer needs no sound device.
class CSilentFootsteps : public IFootstepSounds {
public:
  FootstepSoundHandle PlayFxLooped(const std::string&) override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CSilentFootsteps silent;
  static const bool ready = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    SetFootstepSounds(&silent);
    return true;
  }();
  (void)ready;
  CWalkingSounds tevo, bramsel;
  CWalkingSounds::LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz",
                           {&tevo, &bramsel});
  for (int value = -1; value <= 256; ++value) {
    tevo.Play(value);
    bramsel.Play(value);
  }
  tevo.Stop();
  return 0;
}
