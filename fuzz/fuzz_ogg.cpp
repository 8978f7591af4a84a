// Fuzz target: an Ogg Vorbis image decoded completely, in uneven reads, and rewound once, then
// decoded whole within a bound.
// A decoding error must end the stream: reads after it fail instead of going on.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/log/Loging.h"
#include "sound/OggSoundFile.h"
#include "sound/WholeSoundFile.h"

// libvorbisfile 1.3.7 loses memory when opening a corrupt chained stream fails part-way
// through its links (a serial-number list, and the half-read headers of the failing link:
// vorbis_info_init and codebooks inside libvorbis). The same inputs leak with a plain C
// program that only calls ov_open, ov_read and ov_clear, so the leak is in the system
// libraries, not in our code; this target tells LeakSanitizer to ignore those two libraries
// only (an allocation of ours never passes through them).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libvorbisfile.so\nleak:libvorbis.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool silenced = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)silenced;

  COggSoundFile file;
  if (file.OpenFromMemory(std::vector<uint8_t>(data, data + size), nullptr, kSoundFileRead) !=
      vt::audio::S_OK)
    return 0;
  (void)CSoundFile::BytesToMilliseconds(file.GetSize(), *file.GetFormat());

  std::vector<uint8_t> buffer(4097); // not whole frames: exercises the partial-frame path
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t read = 0;
    vt::audio::HRESULT result = vt::audio::S_OK;
    do {
      result = file.Read(buffer.data(), uint32_t(buffer.size()), &read);
    } while (result == vt::audio::S_OK && read == buffer.size());
    if (result != vt::audio::S_OK) {
      // The stream is over for good.
      if (file.Read(buffer.data(), 16, &read) == vt::audio::S_OK || read != 0) __builtin_trap();
      if (file.ResetFile() == vt::audio::S_OK) __builtin_trap();
      return 0;
    }
    if (file.ResetFile() != vt::audio::S_OK) return 0;
  }
  // Decoded whole within a small bound, as a sound played whole is: never past it.
  std::vector<uint8_t> whole;
  constexpr uint64_t kBound = 1 << 20;
  if (DecodeWholeSound(file, kBound, whole) == EWholeDecode::Decoded && whole.size() > kBound)
    __builtin_trap();
  return 0;
}
