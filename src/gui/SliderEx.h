#pragma once
// The options screen's volume slider: a horizontal CGuiSlider that is only dragged (its end
// buttons are drawn but never updated), draws its track as two tiled pictures split at the
// knob ("FenceUp" before it, "FenceDown" after it), and keeps its value in its XML file.
//
// XML: <SliderEx X Y value> with the children FenceUp, FenceDown (each "texture"), then the
// three Buttons as a slider's. The value written is the knob's at that moment.
//
// The knob is placed from the value rounded to the nearest pixel, so a value written and
// read back puts the knob where it was (truncation would creep down a pixel per round trip).

#include <filesystem>

#include "gui/GuiSlider.h"

class CSliderEx : public CGuiSlider {
public:
  // Loads every picture from files in `folder`; any failure releases all of them. On
  // success the slider becomes horizontal and the knob goes to the stored value.
  HRESULT InitDeviceObjects(CRenderDevice* device, const std::filesystem::path& folder);
  int DeleteDeviceObjects();
  // knob.x := lo + (hi - lo) * v, to the nearest pixel; v is held to 0..1.
  void SetValue(float value);
  // The knob's visual state; 2 while it is dragged.
  int GetState() const { return m_Knob.GetState(); }
  // Drags the knob, keeps it between the ends, updates the knob only, refreshes the value.
  int Update(int x, int y, int down, float ignored = 0.0f);
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);
  // The value read from the file or refreshed by the last update.
  float GetStoredValue() const { return m_fValue; }
  void SetStoredValue(float value) { m_fValue = value; }
  CTexture& GetFenceDown() { return m_FenceDown; }

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "SliderEx"; }

private:
  // Tiles the picture along the track from `from` while the tile starts before `to`.
  HRESULT DrawTrack(CSprite* sprite, const CTexture& picture, int from, int to);
  // The value to write: the knob's when its pictures are loaded, else the stored one.
  float CurrentValue() const;

  CTexture m_FenceDown;
  float m_fValue = 0.0f;
};
