#pragma once
// A picture that drifts sideways across the 800-pixel-wide screen and wraps around: it is
// drawn at its place and again 800 pixels to the side where it has left the screen, so a
// strip as wide as the screen looks endless. Its owner moves it (the user menu); the credits
// screen also uses it for its slide-show pictures.
//
// XML: <Image ID x y texture speed moveleft/>; x and y are read as floats and written as
// integers. "moveleft" 0 drifts right. An image never read does not move.

#include <filesystem>
#include <string>

#include "gui/Texture.h"

class CMovingImage : public CXmlSerializable {
public:
  using HRESULT = vt::framework::HRESULT;

  // Loads the picture from its file in `folder`; on failure the picture stays released.
  HRESULT InitDeviceObjects(CRenderDevice* device, const std::filesystem::path& folder);
  HRESULT InitDeviceObjectsFromPack(CRenderDevice* device, CPackReader* reader);
  int DeleteDeviceObjects();
  // At (x, y), again at x + 800 when x < 0, and again at x - 800 when x > 800 - width; the
  // first failing result is returned.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite, ArgbColor color = kOpaqueWhite);

  const std::string& GetID() const { return m_strID; }
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  void SetPosition(float x, float y) {
    m_fX = x;
    m_fY = y;
  }
  float GetSpeed() const { return m_fSpeed; }
  bool IsMovingLeft() const { return m_nMoveLeft != 0; }
  bool IsMovingRight() const { return m_nMoveRight != 0; }
  CTexture& GetPicture() { return m_Picture; }
  int GetWidth() const { return m_Picture.GetWidth(); }
  int GetHeight() const { return m_Picture.GetHeight(); }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Image"; }

private:
  std::string m_strID;
  CTexture m_Picture;
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fSpeed = 0.0f;
  int m_nMoveLeft = 0;
  int m_nMoveRight = 0;
};
