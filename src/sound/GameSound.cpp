#include "sound/GameSound.h"

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/fs/FileProbes.h"
#include "platform/DataLimits.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "sound/SoundSingletons.h"
#include "sound/WaveDataLength.h"

const char* const g_SoundCategoryFolders[SOUND_CATEGORY_COUNT] = {
    "Sounds\\Music\\", "Sounds\\BackgroundFx\\", "Sounds\\Fx\\", "Sounds\\Talks\\",
    "Sounds\\UIFx\\"};

CGameSound* g_pGameSound = nullptr;

namespace {

constexpr const char* kDefaultSound = "default";

// The resource folder without one trailing separator.
std::string ResourceFolder() {
  std::string folder = CResourcePacks::GetInstance()->GetPath();
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The WAVE files refused for being too long to play whole, each said once.
std::mutex g_refusedMutex;
std::set<std::string> g_refusedWaves;

// Whether a sound to be played whole is a WAVE file whose samples would pass what a sound
// played whole may decode to: then it is not read at all (its header and size tell), with one
// warning naming it and the budget the first time.
bool RefusedUnread(CPackReader& reader, const std::string& path) {
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".wav")) return false;
  const std::lock_guard<std::mutex> lock(g_refusedMutex);
  if (g_refusedWaves.count(path) != 0) return true;
  const std::optional<uint64_t> size = reader.FileSize(path.c_str());
  if (!size || *size <= vt::limits::kMaxWholeSoundBytes) return false;
  constexpr size_t kHeaderBytes = 4096;
  const std::optional<uint64_t> length =
      WaveDataLength(reader.ReadFileStart(path.c_str(), kHeaderBytes), *size);
  if (!length || *length <= vt::limits::kMaxWholeSoundBytes) return false;
  g_refusedWaves.insert(path);
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CGameSound::FindSound",
         "Sound \"%s\" is not played: its samples take %llu bytes, more than the %llu bytes a "
         "sound played whole may decode to",
         path.c_str(), static_cast<unsigned long long>(*length),
         static_cast<unsigned long long>(vt::limits::kMaxWholeSoundBytes));
  return true;
}

// Opens one candidate through the sound pack's reader, to be read as it plays; false when it is
// found nowhere, when it is refused (said on the terminal), or when it is to be played whole
// and is refused unread for its length.
bool OpenCandidate(CPackReader& reader, const std::string& path,
                   std::unique_ptr<vt::fs::IReadStream>* file, std::string* read, bool whole) {
  if (whole && RefusedUnread(reader, path)) return false;
  std::string refusal;
  std::unique_ptr<vt::fs::IReadStream> opened = reader.OpenStream(path.c_str(), &refusal);
  if (!refusal.empty()) vt::log::TellUnreadableFile(vt::fs::NormalizePath(path), refusal);
  if (!opened) return false;
  // An empty file was found: the caller says so, naming it.
  if (read != nullptr) *read = path;
  if (opened->Size() == 0) return false;
  *file = std::move(opened);
  return true;
}

// The files a sound's name stands for: the name itself when it has its extension, else the
// wave and the Ogg file of that name (an empty one is not looked for).
std::pair<std::string, std::string> SoundCandidates(const std::string& path) {
  if (path.find(".wav") != std::string::npos) return {path, ""};
  if (path.find(".ogg") != std::string::npos) return {"", path};
  return {path + ".wav", path + ".ogg"};
}

// Why a sound of a category was found nowhere, in plain words for the terminal; empty when one
// of its files is there and its read failed (the pack reader has said why). file receives the
// file at fault when one stands where the sound should be.
std::string WhyNoSound(const std::string& name, int category, std::string& file) {
  const std::optional<std::string> inside = vt::fs::ResolveInside(name);
  if (!inside || inside->empty()) return "its name leads out of the sounds' folder";
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::SoundsPack);
  const auto [wave, ogg] = SoundCandidates(g_SoundCategoryFolders[category] + *inside);
  for (const std::string& candidate : {wave, ogg}) {
    if (candidate.empty()) continue;
    if (reader && reader->HasFile(candidate.c_str())) return {};
    const auto onDisk =
        vt::fs::FindNoCase(vt::fs::NormalizePath(ResourceFolder() + "/" + candidate));
    if (onDisk) file = onDisk->string();
    if (onDisk && vt::fs::IsFolder(*onDisk)) return "it is a folder, not a sound file";
    // The file layer's own words: a link leading out of the data folder, a FIFO...
    if (onDisk) {
      const std::string why = vt::fs::WhyUnreadable(*onDisk);
      return why.empty() ? "it is not a regular file" : why;
    }
  }
  // A game of folders alone has no pack to look in.
  if (reader && reader->IsLoaded())
    return "there is no such sound in \"sounds.pac\" or the folders";
  return "it is missing";
}

// What the player hears instead of a sound that cannot be played: its category's default,
// when the category has one.
std::string InsteadWords(bool defaultFound) {
  return defaultFound ? "\"" + std::string(kDefaultSound) + "\" plays instead" : "nothing plays";
}

} // namespace

using GameSoundInstance =
    vt::CSingleInstance<CGameSound, vt::singletons::kGameSound, &g_pGameSound>;

CGameSound* CGameSound::GetInstance() {
  return GameSoundInstance::Get([] { return new CGameSound(); });
}

void CGameSound::Release() {
  if (CGameSound* sound = GameSoundInstance::Existing()) sound->m_engine.Shutdown();
  GameSoundInstance::Release();
}

CGameSound::~CGameSound() { m_engine.Shutdown(); }

bool CGameSound::Init(void* window, const SSoundEngineSetup& setup) {
  for (int category = 0; category < SOUND_CATEGORY_COUNT; ++category) {
    m_volume[category] = 100;
    m_attenuation[category] = 0;
  }
  constexpr uint32_t kPriorityLevel = 2;
  m_engine.Init(window, kPriorityLevel, setup);
  return true;
}

bool CGameSound::IsCategory(int category, const char* function) {
  if (category >= 0 && category < SOUND_CATEGORY_COUNT) return true;
  VT_LOG(nullptr, INFO_LOG_LEVEL, function, "No sound category %d", category);
  return false;
}

void CGameSound::SetCategoryVolume(int percent, int category) {
  if (!IsCategory(category, "CGameSound::SetCategoryVolume")) return;
  const float decibels = CGlobalPaths::VolumeToDecibels(float(percent));
  m_attenuation[category] = std::isfinite(decibels) ? int(decibels) : CSoundEngine::kSilentVolume;
  m_volume[category] = percent;
}

int CGameSound::GetCategoryVolume(int category) const {
  return category >= 0 && category < SOUND_CATEGORY_COUNT ? m_volume[category] : 0;
}

int CGameSound::GetCategoryAttenuation(int category) const {
  return category >= 0 && category < SOUND_CATEGORY_COUNT ? m_attenuation[category]
                                                          : CSoundEngine::kSilentVolume;
}

bool CGameSound::FindSound(const char* name, int category, std::vector<uint8_t>* data,
                           std::string* readPath, bool whole) {
  data->clear();
  std::unique_ptr<vt::fs::IReadStream> file;
  const bool isOgg = OpenSound(name, category, &file, readPath, whole);
  if (!file) return isOgg;
  std::vector<uint8_t> bytes(size_t(file->Size()));
  if (file->ReadAt(0, bytes.data(), bytes.size()) == int64_t(bytes.size()))
    *data = std::move(bytes);
  return isOgg;
}

bool CGameSound::OpenSound(const char* name, int category,
                           std::unique_ptr<vt::fs::IReadStream>* file, std::string* readPath,
                           bool whole) {
  vt::fs::CReaderScope scope("the sound player");
  file->reset();
  if (!name || category < 0 || category >= SOUND_CATEGORY_COUNT) return false;
  // A name from the data that climbs out of its folder ("..\..\x") or is absolute is
  // nobody's sound: it is not found, and the category's default plays.
  const std::optional<std::string> inside = vt::fs::ResolveInside(name);
  if (!inside || inside->empty()) return true;
  CPackReader* reader = CResourcePacks::GetInstance()->GetPack(CResourcePacks::SoundsPack);
  if (!reader) return false;
  const std::string path = g_SoundCategoryFolders[category] + vt::fs::ToLowerAscii(*inside);
  const auto [wave, ogg] = SoundCandidates(path);
  reader->SetCurrentDir(ResourceFolder().c_str());
  // A name without its extension is looked up quietly first: only the one that exists is
  // opened; when neither does, the caller warns once.
  if (!wave.empty() && !ogg.empty()) {
    if (reader->HasFile(wave.c_str()) && OpenCandidate(*reader, wave, file, readPath, whole))
      return false;
    if (reader->HasFile(ogg.c_str())) OpenCandidate(*reader, ogg, file, readPath, whole);
    return true;
  }
  if (!wave.empty() && OpenCandidate(*reader, wave, file, readPath, whole)) return false;
  if (!ogg.empty()) OpenCandidate(*reader, ogg, file, readPath, whole);
  return true;
}

bool CGameSound::FindWithFallback(const char* name, int category, const char* function,
                                  std::unique_ptr<vt::fs::IReadStream>* data, std::string* found,
                                  bool whole) {
  // The sound is named by the file it was read from, so its decoder's warnings name that.
  *found = name ? name : "";
  std::string read;
  bool isOgg = OpenSound(name, category, data, &read, whole);
  if (!read.empty()) *found = read;
  if (!*data) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, function, "Could not find sound: \"%s\" !!!", name ? name : "");
    isOgg = OpenSound(kDefaultSound, category, data);
    // A file found but empty is said so; one found nowhere is said why; a read refused was
    // reported by the pack reader.
    std::string file = read;
    const std::string why = !read.empty()   ? std::string("it is empty")
                            : name && *name ? WhyNoSound(name, category, file)
                                            : std::string();
    if (file.empty() && name) file = g_SoundCategoryFolders[category] + std::string(name);
    if (!why.empty())
      vt::log::TellUnreadableFile(vt::fs::NormalizePath(file),
                                  why + "; " + InsteadWords(*data != nullptr));
    *found = kDefaultSound;
  }
  return isOgg;
}

CRefPtr<CSoundBuffer> CGameSound::PlaySoundFromMemory(const char* name, int category, bool loop) {
  return PlayFound(name, category, loop, false, "CGameSound::PlaySoundFromMemory");
}

CRefPtr<CSoundBuffer> CGameSound::PlayStreamingSoundFromMemory(const char* name, int category,
                                                               bool loop) {
  return PlayFound(name, category, loop, true, "CGameSound::PlayStreamingSoundFromMemory");
}

CRefPtr<CSoundBuffer> CGameSound::PlayFound(const char* name, int category, bool loop,
                                            bool streamed, const char* function) {
  if (!IsCategory(category, function)) return {};
  std::unique_ptr<vt::fs::IReadStream> data;
  std::string found;
  bool isOgg = FindWithFallback(name, category, function, &data, &found, !streamed);
  if (!data) return {};
  auto play = [&](const std::string& logName) {
    const int32_t volume = m_attenuation[category];
    return streamed ? m_engine.PlayStreaming(std::move(data), isOgg, loop, volume, 0, 0, logName)
                    : m_engine.PlayStatic(std::move(data), isOgg, loop, volume, 0, 0, logName);
  };
  CRefPtr<CSoundBuffer> played = play(found);
  if (!played && !m_engine.GetRefusal().empty()) {
    // Refused for a bound the sound passes: said on the terminal with the bound.
    vt::log::TellUnreadableFile(vt::fs::NormalizePath(found), m_engine.GetRefusal());
    return played;
  }
  if (played || !FallsBackToDefault(found, category, function, &data, &isOgg)) return played;
  return play(kDefaultSound);
}

bool CGameSound::FallsBackToDefault(const std::string& found, int category, const char* function,
                                    std::unique_ptr<vt::fs::IReadStream>* data, bool* isOgg) {
  // A sound that is there but cannot be played (its decoder logged why) stands for nothing
  // the player hears: it is replaced by the category's default, as a missing one is. Without
  // a working sound engine nothing plays anyway.
  if (found == kDefaultSound || m_engine.IsDisabled() || !m_engine.IsRunning()) return false;
  *isOgg = OpenSound(kDefaultSound, category, data);
  vt::log::TellUnreadableFile(vt::fs::NormalizePath(found),
                              "it is not a sound the game can play; " +
                                  InsteadWords(*data != nullptr));
  if (!*data) return false;
  VT_LOG(nullptr, INFO_LOG_LEVEL, function,
         "Sound \"%s\" cannot be played; \"%s\" of its category plays instead", found.c_str(),
         kDefaultSound);
  return true;
}

CRefPtr<CSoundBuffer> CGameSound::PlaySound(const std::string& name, int category, bool loop) {
  return PlaySoundFromMemory(name.c_str(), category, loop);
}

CRefPtr<CSoundBuffer> CGameSound::PlayStreamingSound(const std::string& name, int category,
                                                     bool loop) {
  return PlayStreamingSoundFromMemory(name.c_str(), category, loop);
}

CRefPtr<CSoundBuffer> CGameSound::PlayFx(const std::string& name) {
  return PlaySound(name, SOUND_CATEGORY_FX, false);
}

CRefPtr<CSoundBuffer> CGameSound::PlayFxLooped(const std::string& name) {
  return PlaySound(name, SOUND_CATEGORY_FX, true);
}

CRefPtr<CSoundBuffer> CGameSound::PlayUiFx(const std::string& name, bool loop) {
  return PlaySound(name, SOUND_CATEGORY_UI_FX, loop);
}

CRefPtr<CSoundBuffer> CGameSound::PlayTalk(const std::string& name) {
  return PlayStreamingSound(name, SOUND_CATEGORY_TALKS, false);
}

CRefPtr<CSoundBuffer> CGameSound::PlayMusic(const std::string& name) {
  return PlayStreamingSound(name, SOUND_CATEGORY_MUSIC, true);
}

CRefPtr<CSoundBuffer> CGameSound::PlayBackgroundFx(const std::string& name) {
  return PlayStreamingSound(name, SOUND_CATEGORY_BACKGROUND_FX, true);
}

std::string CGameSound::FindSoundFileOnDisk(const char* name, int category) const {
  if (!name || !IsCategory(category, "CGameSound::FindSoundFileOnDisk")) return {};
  const std::optional<std::string> inside = vt::fs::ResolveInside(name);
  if (!inside || inside->empty()) return {};
  const std::string base =
      vt::fs::NormalizePath(ResourceFolder() + "/" + g_SoundCategoryFolders[category] + *inside);
  for (const std::string& candidate : {base, base + ".ogg", base + ".wav"}) {
    auto path = vt::fs::FindNoCase(candidate);
    if (!path) continue;
    if (vt::fs::IsReadableFile(*path)) return path->string();
  }
  return {};
}
