#pragma once
// The drawable object of a location: picture layers, graphic hotpoints, background
// animations and characters. The location draws, moves, measures and hit-tests them through
// this base without knowing their class.
//
// Coordinates are location pixels: (0, 0) is the top-left corner of the background picture,
// x grows to the right and y downwards. The view is the part of the location on screen and
// (scrollX, scrollY) its top-left corner; the colour modulates every picture (it carries the
// screen fader's grey).

#include <string>
#include <utility>

#include "foundation/FrameworkUtil.h"
#include "platform/gfx/GfxTypes.h"

class CRenderDevice;
class CSprite;
class CDeviceTexture;

// Kinds of scene object, as GetType reports them.
enum ESceneObjectType : int {
  SCENE_BACKGROUND = 0, // the scrolling background layer: drawn as the view's window, never hit
  SCENE_LAYER = 1,      // a layer drawn at its own position
  SCENE_HOTPOINT = 2,
  SCENE_BACKGROUND_ANIM = 3,
  SCENE_CHARACTER = 4,
};

class CSceneObject {
public:
  using HRESULT = vt::framework::HRESULT;

  // The location owns its objects through this base (characters included), so it may
  // destroy them through it.
  virtual ~CSceneObject() = default;

  virtual HRESULT Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX,
                       int scrollY, ArgbColor colour);
  virtual void Move(int dx, int dy) = 0;
  virtual int GetX() = 0;
  virtual int GetY() = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Whether the object shows an opaque pixel at the location point (x, y).
  virtual bool HitTest(int x, int y);
  int GetType() const { return m_type; }

  int GetDepth() const { return m_depth; }
  void SetDepth(int depth) { m_depth = depth; }
  void SetType(int type) { m_type = type; }
  // Who the object is, for a log line about it (a hotpoint names itself and its file).
  virtual std::string DescribeForLog() const { return {}; }
  // True the first time a draw of this object failed: the location logs a failing object
  // once, not every frame.
  bool FirstDrawFailure() { return !std::exchange(m_drawFailureLogged, true); }

protected:
  CSceneObject() = default;
  CSceneObject(const CSceneObject&) = default;
  CSceneObject& operator=(const CSceneObject&) = default;

  // Draws the whole texture with its top-left corner at the location point (x, y) seen
  // through the scroll, then puts the sprite's transform back. Wide arithmetic: positions
  // read from files may lie at the ends of the int range.
  static HRESULT DrawTextureAt(CSprite* sprite, CDeviceTexture* texture, long long x, long long y,
                               int scrollX, int scrollY, ArgbColor colour);

  int m_depth = 0; // a higher depth is drawn later, in front
  int m_type = SCENE_BACKGROUND;

private:
  bool m_drawFailureLogged = false;
};
