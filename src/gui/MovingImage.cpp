/*
 * Keeps one picture with its position, speed and direction, and draws it so that it wraps around
 * the screen. It does no moving of its own: the owner reads the speed and direction and sets the
 * position. The picture must be loaded before Draw, whose second test depends on its width.
 */
#include "gui/MovingImage.h"

using vt::framework::HRESULT;
using vt::framework::S_OK;

namespace {

// A float position as the integer the file keeps, held to the int range.
int ToFileInt(float value) {
  // Written as a negated test so that NaN, which fails every comparison, lands here too and
  // becomes 0.
  if (!(value > -2.0e9f)) return value != value ? 0 : -2000000000;
  if (value > 2.0e9f) return 2000000000;
  return int(value);
}

} // namespace

HRESULT CMovingImage::InitDeviceObjects(CRenderDevice* device,
                                        const std::filesystem::path& folder) {
  const HRESULT result = m_Picture.LoadFromFile(device, folder);
  if (result < 0) m_Picture.Release();
  return result < 0 ? result : S_OK;
}

HRESULT CMovingImage::InitDeviceObjectsFromPack(CRenderDevice* device, CPackReader* reader) {
  const HRESULT result = m_Picture.LoadFromPack(device, reader);
  if (result < 0) m_Picture.Release();
  return result < 0 ? result : S_OK;
}

int CMovingImage::DeleteDeviceObjects() {
  m_Picture.Release();
  return 0;
}

HRESULT CMovingImage::Draw(CRenderDevice* /*device*/, CSprite* sprite, ArgbColor color) {
  // An 800-wide strip at x -200 is drawn there and at 600, which fills the gap on the right. A
  // 100-wide picture at 750 sticks out on the right, so its copy goes to -50.
  HRESULT result = m_Picture.Draw(sprite, m_fX, m_fY, color);
  if (m_fX < 0.0f) {
    const HRESULT copy = m_Picture.Draw(sprite, m_fX + kScreenWidth, m_fY, color);
    if (result >= 0) result = copy;
  }
  if (m_fX > float(kScreenWidth - m_Picture.GetWidth())) {
    const HRESULT copy = m_Picture.Draw(sprite, m_fX - kScreenWidth, m_fY, color);
    if (result >= 0) result = copy;
  }
  return result;
}

void CMovingImage::DeSerialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->NextElement();
  doc->GetStringAttribute("ID", &m_strID);
  doc->GetFloatAttribute("x", &m_fX);
  doc->GetFloatAttribute("y", &m_fY);
  m_Picture.DeSerialize(doc);
  doc->GetFloatAttribute("speed", &m_fSpeed);
  doc->GetIntAttribute("moveleft", &m_nMoveLeft);
  // The file holds only the left flag; the right one is derived here, so both are 0 until an
  // element has been read.
  m_nMoveRight = m_nMoveLeft == 0 ? 1 : 0;
  doc->EndElement();
}

void CMovingImage::Serialize(CXmlDocument* doc) {
  if (doc == nullptr) return;
  doc->AddChild(GetNodeName());
  doc->SetStringAttribute("ID", m_strID);
  doc->SetIntAttribute("x", ToFileInt(m_fX));
  doc->SetIntAttribute("y", ToFileInt(m_fY));
  m_Picture.Serialize(doc);
  doc->SetFloatAttribute("speed", m_fSpeed);
  doc->SetIntAttribute("moveleft", m_nMoveLeft);
  doc->GoToParent();
}
