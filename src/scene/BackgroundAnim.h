#pragma once
// A looping decoration of a location (water, smoke, a lamp): one frame animation at a fixed
// position, never clicked in the game, playing from the moment the location is loaded.
// Stored as the "BackgroundAnimation" element of the location file, with attributes "name",
// "x", "y", "z" (the depth) and the animation's own "Animation" element as its one child.
// Its frames are in the location's "backgroundanims/<name>" folder.

#include <string>

#include "foundation/XmlDocument.h"
#include "scene/Animation.h"
#include "scene/SceneObject.h"

class CBackgroundAnim : public CSceneObject, public CXmlSerializable {
public:
  CBackgroundAnim();
  ~CBackgroundAnim() override;
  CBackgroundAnim(const CBackgroundAnim&) = delete;
  CBackgroundAnim& operator=(const CBackgroundAnim&) = delete;

  // Editor: creates the animation from "<parentFolder>/<name>" (frames and "<name>.anf"),
  // read from disk first. Fewer than two frames: the default animation and E_FAIL; a
  // missing ".anf": E_FAIL. Paths come from the folder given, so loads in a row never
  // depend on each other.
  HRESULT Load(const std::string& parentFolder, const char* name, CRenderDevice* device, int depth,
               int type, int x, int y);
  // The frames again from "<backgroundAnimsFolder>/<name>" (keepBytes: hold the files).
  HRESULT LoadTextures(CRenderDevice* device, bool keepBytes,
                       const std::string& backgroundAnimsFolder);
  void ReleaseTextures();
  void Update(float dt);
  void StopSound();
  bool IsOnScreen();
  bool IsInBox(int px, int py);

  HRESULT Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX, int scrollY,
               ArgbColor colour) override;
  void Move(int dx, int dy) override;
  int GetX() override { return m_x; }
  int GetY() override { return m_y; }
  int GetWidth() override { return m_animation.GetWidth(); }
  int GetHeight() override { return m_animation.GetFrameHeight(); }
  bool HitTest(int px, int py) override;

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "BackgroundAnimation"; }

  CAnimation& GetAnimation() { return m_animation; }
  const std::string& GetName() const { return m_name; }
  bool IsPlaying() const { return m_playing; }
  bool IsLooping() const { return m_looping; }
  void SetPlaying(bool playing, bool looping) {
    m_playing = playing;
    m_looping = looping;
  }

private:
  CAnimation m_animation;
  bool m_playing = false;
  bool m_looping = false;
  bool m_sound = false; // never set: a background animation plays no talk sound
  int m_x = 0;
  int m_y = 0;
  std::string m_name;
};
