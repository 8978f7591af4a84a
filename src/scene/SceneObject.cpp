#include "scene/SceneObject.h"

HRESULT CSceneObject::Draw(CRenderDevice*, CSprite*, const SRectI*, int, int, ArgbColor) {
  return vt::framework::E_FAIL;
}

bool CSceneObject::HitTest(int, int) { return false; }
