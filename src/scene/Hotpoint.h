#pragma once
// The visible part of a hotpoint: a picture or an animation in a location that the player
// points at and clicks. Its clips belong to the game logic and are found through its id.
//
// It shows one animation at a time: its idle animation (looping; a single frame makes it
// static), or one extra animation started by a clip, which plays once and then returns to
// idle or holds its last frame. An extra animation can carry a voice (a talk sound it starts
// itself) and a speech text shown as a narrator popup while the voice plays.
//
// Stored as the "Hotpoint" element of the location file: "id", "name", "x", "y", "z",
// "Visible" and either "idle_animation" (an animation of the data root's "animations") or
// "bitmap" ("<base>_01.png", a static picture in the location's "hotpoints/<base>").
//
// Displacement: each switch of animation adds the end offset of the animation left and
// subtracts the start offset of the one entered, so each starts where the previous ended.

#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "scene/Animation.h"
#include "scene/SceneObject.h"

struct SPendingPlay {
  std::string animation;
  std::string text;
  int clipContext = -1;
  int popupKind = 0;
  std::string voice;
  std::string spare;
  int notify = 0;
};

class CHotpoint : public CSceneObject, public CXmlSerializable {
public:
  CHotpoint();
  ~CHotpoint() override;
  CHotpoint(const CHotpoint&) = delete;
  CHotpoint& operator=(const CHotpoint&) = delete;

  std::string GetId() const { return m_id; }
  void SetId(const std::string& id) { m_id = id; }
  void SetBitmapName(const std::string& name) { m_name = name; }
  const std::string& GetBitmapName() const { return m_name; }
  void SetSpeechText(const std::string& text) { m_speechText = text; }
  const std::string& GetSpeechText() const { return m_speechText; }
  // The folder of the location the hotpoint belongs to (static pictures are in its
  // "hotpoints" sub-folder).
  void SetLocationFolder(const std::string& folder) { m_locationFolder = folder; }

  // Editor: creates the hotpoint from the folder "<parentFolder>/<name>" (frames and, with
  // more than one frame, "<name>.anf").
  HRESULT Load(const std::string& parentFolder, const char* name, CRenderDevice* device, int depth,
               int type, int x, int y);
  void DeSerialize(CXmlDocument* doc) override;
  void Serialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Hotpoint"; }

  // Loads the idle animation's frames from "<folder>/<its base name>" and the extra
  // animations' from "<folder>/<their base names>".
  HRESULT LoadTextures(CRenderDevice* device, bool keepFileBytes, const std::string& folder);
  int ReleaseTextures();
  HRESULT SetIdleAnimation(const std::string& name);
  void PlayAnimation(const std::string& animation, const std::string& text, int clipContext,
                     int popupKind, const std::string& voice, const std::string& spare, int notify,
                     bool muteVoice, bool afterIdle);
  HRESULT LoadExtraAnimations(const std::vector<std::string>& names, CRenderDevice* device);
  void Update(float dt, bool idleVoice);
  // The location's step: when an extra animation has stopped playing and does not hold,
  // removes its popup, returns to idle (returnToIdle) or holds, and reports to the game
  // logic. True when it did (the hotpoint is then not updated in that step).
  bool FinishIfEnded(bool returnToIdle);
  void ReturnToIdle();
  // The extra animation (a deferred one started first) jumps to its end and stops playing.
  void FinishAnimation();
  void StopSound();

  int GetStartOffsetX();
  int GetStartOffsetY();
  CDeviceTexture* GetCurrentTexture();
  bool IsInBox(int x, int y);
  bool IsOnScreen();

  HRESULT Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX, int scrollY,
               ArgbColor colour) override;
  void Move(int dx, int dy) override;
  int GetX() override { return m_x; }
  int GetY() override { return m_y; }
  int GetWidth() override;
  int GetHeight() override;
  bool HitTest(int px, int py) override;
  // Where the editor writes the idle animation of an animated hotpoint: its ".anf" in the data
  // root's "animations/<name>" folder, when that folder is on disk; empty otherwise.
  std::string IdleAnimationFile() const;
  // "hotpoint \"<id>\", animation file \"<the .anf of the animation shown>\"".
  std::string DescribeForLog() const override;

  // State the game logic saves and restores.
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  int GetOffsetX() const { return m_offsetX; }
  int GetOffsetY() const { return m_offsetY; }
  void SetOffset(int x, int y) {
    m_offsetX = x;
    m_offsetY = y;
  }
  const std::string& GetIdleName() const { return m_idleName; }

  CAnimation& GetIdleAnimation() { return m_idle; }
  CAnimation* GetCurrentAnimation();
  int GetCurrentExtra() const { return m_currentExtra; }
  bool IsPlaying() const { return m_playing; }
  bool IsLooping() const { return m_looping; }
  // Editor: the idle animation plays (in a loop) or stands still.
  void SetPlaying(bool playing, bool looping) {
    m_playing = playing;
    m_looping = looping;
  }
  bool IsHolding() const { return m_holding != 0; }
  bool IsPending() const { return m_pending != 0; }
  int GetPopupId() const { return m_popupId; }
  int GetClipContext() const { return m_clipContext; }
  // A static hotpoint: its idle animation plays exactly one frame in all.
  bool IsStatic() const { return m_idle.GetPlayLength() == 1; }

private:
  // Starts the play deferred until the idle loop's end.
  void StartPendingPlay();
  void AddEndOffsets();
  void MakeStatic();
  void StartIdleLoop();
  void RemovePopup();
  CRenderDevice* Device() const;

  CAnimation m_idle;
  int m_clipContext = -1;
  unsigned m_clipRun = 0;
  int m_notify = 1;
  bool m_playing = true;
  bool m_looping = true;
  bool m_voiceMuted = false;
  int m_hasVoice = 0;
  bool m_visible = true;
  int m_offsetX = 0;
  int m_offsetY = 0;
  int m_x = 0;
  int m_y = 0;
  int m_holding = 0;
  int m_pending = 0;
  int m_currentExtra = -1;
  std::vector<CAnimation> m_extras;
  std::string m_idleName;
  std::string m_name;
  std::string m_id;
  SPendingPlay m_pendingPlay;
  int m_popupId = 0;
  int m_popupX = 0;
  int m_popupY = 0;
  std::string m_speechText;
  int m_popupKind = 0;
  bool m_tailFlag = false;
  bool m_popupShown = false;
  std::string m_locationFolder;
  CRenderDevice* m_device = nullptr; // not owned
};
