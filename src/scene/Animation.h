#pragma once
// Frame animations: a numbered series of PNG frames played in phases ("cycles"), with its
// timing, the foot point of the figure in its first and last frame, the anchor of a speech
// balloon and an optional talk sound. Stored as the "Animation" element of an ".anf" file
// (root "Document" as written, any name on reading) or of a location file.
//
// Cycles: index 0 is the start phase, 1 the end phase, 2 and up the middle phases; the play
// order is 0, 2, 3, ..., n-1, 1, each cycle's frame list repeated "repeat" times. The play
// position indexes that unrolled sequence (-1: nothing selected).
//
// Frames: frame number k (0-based) is the file "<base>_0<k+1>.png" below 10, else
// "<base>_<k+1>.png", in a folder of the graphics pack reader. Three ways of holding them:
// create now (every texture made while loading), hold bytes (every file read into memory),
// lazy (only counted). Only the current frame's texture is held in the last two modes;
// decoded pictures are shared through CFrameCache, so a playing animation does not decode
// the same file at each frame change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "scene/SceneObject.h"
#include "scene/TalkSounds.h"

class CDeviceTexture;
class CPackReader;
class CRenderDevice;

// What the animation reader names its warning of a "Size" above the elements that follow
// (they are all read, so nothing is lost).
inline constexpr const char* kCountAboveItems = "CAnimation::CountAboveItems";

class CSerializablePoint : public CXmlSerializable {
public:
  CSerializablePoint() = default;
  CSerializablePoint(int x, int y) : X(x), Y(y) {}
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Point"; }
  bool operator==(const CSerializablePoint& other) const { return X == other.X && Y == other.Y; }
  bool operator!=(const CSerializablePoint& other) const { return !(*this == other); }

  int X = 0;
  int Y = 0;
};

class CCycle : public CXmlSerializable {
public:
  void Serialize(CXmlDocument* doc) override;
  // A "Cycle" without "repeat" plays once, as a new cycle does.
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Cycle"; }

  std::vector<int> frames;
  int repeat = 1;
  int line = 0; // where it was read, for warnings; 0 unknown
};

// How LoadFrames holds the frames it finds.
enum class EFrameMode {
  CreateNow, // every texture created while loading
  HoldBytes, // every frame file read into memory; textures made when shown
  Lazy,      // only counted; files read when shown
};

class CAnimation : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  CAnimation();
  ~CAnimation() override;
  CAnimation(const CAnimation&) = default;
  CAnimation& operator=(const CAnimation&) = default;
  CAnimation(CAnimation&&) = default;
  CAnimation& operator=(CAnimation&&) = default;

  // ---- the animation file
  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Animation"; }
  // Reads the first "Animation" element of XML text (an ".anf" file); source names the file
  // in log lines. False, with the animation unchanged, when the text does not parse.
  bool ReadFromText(const char* text, const std::string& source);
  // Reads the animation file at the path through the pack reader (from a pack or the folders,
  // as the reader looks first), then its text as ReadFromText does, named by the path. False
  // when the file cannot be read (the caller says what goes without it); text that does not
  // parse is warned of by ReadFromText.
  bool ReadFile(CPackReader& reader, const std::string& path);
  // Names the file the animation is read from in log lines.
  void SetSource(const std::string& source) { m_source = source; }
  const std::string& GetSource() const { return m_source; }
  // Writes the animation as an ".anf" file (root "Document"), atomically. False on failure.
  bool WriteToFile(const std::string& path);

  // ---- setters and derived quantities
  void SetName(const std::string& soundName) { m_soundName = soundName; }
  const std::string& GetName() const { return m_soundName; }
  void SetBaseName(const char* text);
  const std::string& GetBaseName() const { return m_baseName; }
  float SetFps(float fps);
  float GetFps() const { return m_fps; }
  void SetPopupDirection(int direction);
  int SetCycleCount(int middleCycles);
  // Forgets the cycles, points, offsets, tops and balloon anchor (a picture starting over).
  void ResetModel();
  void AddCycleFrame(int cycle, int frame);
  void SetCycleRepeat(int cycle, int repeat);
  CCycle* GetCycle(int cycle);
  const CCycle* GetCycle(int cycle) const {
    return cycle < 0 || cycle >= int(m_cycles.size()) ? nullptr : &m_cycles[size_t(cycle)];
  }
  int GetCycleCount() const { return int(m_cycles.size()); }
  bool HasPoints() const { return !m_points.empty(); }
  std::vector<CSerializablePoint>& Points() { return m_points; }
  CSerializablePoint GetCurrentPoint() const;
  CSerializablePoint GetLastPoint() const;

  int GetPlayLength() const;
  int GetEndCycleStart() const;
  int GetMiddleCycleCount() const;
  int GetFirstFrame() const;
  // Warns of every cycle frame past the listed frames (that phase draws nothing), naming the
  // file and the cycle's line; nothing before the frames are listed.
  void CheckCycleFrames() const;
  int GetLastFrame() const;

  // ---- frames (the graphics pack reader's current folder, or an explicit folder)
  HRESULT LoadFrames(const char* baseName, const char* extension, int count, CRenderDevice* device,
                     EFrameMode mode);
  HRESULT LoadFramesFrom(const std::string& folder, const char* baseName, const char* extension,
                         int count, CRenderDevice* device, EFrameMode mode);
  // The stored base name again, "png", no count: see the frame-loading notes in the source.
  HRESULT ReloadFrames(CRenderDevice* device, bool createNow, bool holdBytes);
  HRESULT ReloadFramesFrom(const std::string& folder, CRenderDevice* device, bool createNow,
                           bool holdBytes);
  // The shared default animation ("animations/default" of the data root).
  HRESULT LoadDefault(CRenderDevice* device);

  CDeviceTexture* GetCurrentTexture();
  int GetWidth();
  int GetFrameHeight() const { return m_frameHeight; }
  int GetFrameWidthField() const { return m_frameWidth; }
  int ReleaseTextures();
  int GetFrameCount() const { return int(m_frames.size()); }
  bool HoldsFrameBytes() const { return !m_frameBytes.empty(); }
  // The bytes of the frame files every animation holds now (within
  // vt::limits::kMaxHeldFrameFileBytes).
  static uint64_t HeldFrameFileBytes();
  const std::string& GetFrameFolder() const { return m_frameFolder; }
  // The file name of frame k with the extension.
  static std::string FrameFileName(const std::string& base, int frame,
                                   const char* extension = "png");

  // ---- play position
  int Rewind();
  int ToLastFrame();
  int SkipStart();
  void SkipToEnd();
  int NextFrame(bool loop);
  int PrevFrame(bool loop);
  int SelectFrame();
  int GetPosition() const { return m_position; }
  void SetPosition(int position) { m_position = position; }
  int GetCurrentFrame() const { return m_currentFrame; }
  // dt seconds; playing is the owner's flag, cleared at the end of a run without loop.
  void Advance(float dt, bool& playing, bool loop, int playSound, int holdMiddle, bool mute);

  // ---- talk sound
  bool IsSoundPlaying() const;
  void StopSound();
  int GetSoundLength() const;

  // ---- editor measurements
  void CalcStartOffsets();
  void CalcEndOffsets();
  void CalcFramePoints();

  // The ".anf" attributes; owners read them directly.
  int StartOffsetX = 0, StartOffsetY = 0;
  int EndOffsetX = 0, EndOffsetY = 0;
  int StartTop = 0, EndTop = 0;
  int PopupX = -1, PopupY = -1;
  int PopupDirection = 2;

private:
  struct SOpaqueArea {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return left + (right - left) / 2; }
  };

  CDeviceTexture* GetFrameTexture();
  std::shared_ptr<CDeviceTexture> DecodeFrame(int frame, bool paced = false);
  void WarnUnreadableFrame(int frame, bool empty);
  // Warns of each frame of another size than the first, by the frames held (bytes or
  // textures): in its phase it is drawn at its own size, and a click is tested against that.
  void WarnOddFrameSizes() const;
  std::string FramePath(int frame) const;
  void ReleaseFrameTextures();
  bool OpaqueArea(int frame, SOpaqueArea& area);
  void ReadCyclesAndPoints(CXmlDocument* doc);
  void OffsetsFromPoints();
  void WarnBadValue(const char* what, const std::string& text) const;

  std::string m_soundName;
  TalkSoundHandle m_sound;
  bool m_soundPlaying = false;
  bool m_soundWasPlaying = false;
  std::string m_baseName;
  std::string m_frameFolder;
  std::string m_extension = "png";
  std::vector<std::shared_ptr<CDeviceTexture>> m_frames;
  std::vector<CSerializablePoint> m_points;
  std::vector<CCycle> m_cycles;
  std::vector<std::shared_ptr<const std::vector<uint8_t>>> m_frameBytes;
  // Frames whose file was found empty or unreadable (warned once each, until the next load).
  std::vector<uint8_t> m_frameWarned;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  int m_position = -1;
  int m_currentFrame = -1;
  float m_fps = 12.0f;
  float m_accumulator = 0.0f;
  CRenderDevice* m_device = nullptr; // not owned
  std::string m_source;              // the file read last, for log lines
  bool m_offsetsFromPoints = false;  // the offsets are the first and last frames' points
};
