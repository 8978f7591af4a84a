/*
 * Supplies the defaults for objects that do not draw or cannot be hit, and the shared drawing of
 * one texture.
 */
#include "scene/SceneObject.h"

#include "platform/gfx/Matrix.h"
#include "platform/gfx/Sprite.h"

using vt::framework::HRESULT;

HRESULT CSceneObject::Draw(CRenderDevice*, CSprite*, const SRectI*, int, int, ArgbColor) {
  return vt::framework::E_FAIL;
}

bool CSceneObject::HitTest(int, int) { return false; }

HRESULT CSceneObject::DrawTextureAt(CSprite* sprite, CDeviceTexture* texture, long long x,
                                    long long y, int scrollX, int scrollY, ArgbColor colour) {
  sprite->Flush();
  // The subtraction is done in long long: x 2147483647 with scrollX -10 gives 2147483657, which an
  // int could not hold.
  sprite->SetTransform(SMatrix4::Translation(float(x - scrollX), float(y - scrollY)));
  const bool drawn = sprite->Draw(texture, nullptr, nullptr, nullptr, colour);
  sprite->SetTransform(SMatrix4::Identity());
  return drawn ? vt::framework::S_OK : vt::framework::E_FAIL;
}
