#pragma once
// A picture layer of a location: the scrolling background (type 0, drawn as the view's window
// of its picture at the screen's top-left corner, never hit) or a picture at its own position
// (type 1). Stored as the "Layer" element of the location file:
//   <Layer name="hall_bg.jpg" Background="1"><Position x="0" y="0"/><Depth z="0"/></Layer>
// "Background" present with any integer makes the background; its two children are read by
// position.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "platform/DataLimits.h"
#include "scene/PendingPicture.h"
#include "scene/SceneObject.h"

class CDeviceTexture;

class CLayer : public CSceneObject, public CXmlSerializable {
public:
  CLayer();
  ~CLayer() override;
  CLayer(const CLayer&) = delete;
  CLayer& operator=(const CLayer&) = delete;

  // Game path: the picture named by the file name, from folder through the graphics reader.
  // A name missing there is tried once more with its extension replaced by ".jpg"
  // ("sea.front.png" as "sea.front.jpg", JpegStandIn), and the layer keeps that name. A picture
  // that is there but refused (its file or its picture larger than limit allows, or damaged) is not
  // replaced by the ".jpg" one; the warning says why. The old texture stays on failure.
  // The picture is decoded on the decoding thread (CPendingPicture): one that does not arrive
  // within a frame of play's wait is taken when it does, at a later Draw; until then the layer
  // is not drawn (a background leaves the window black), and it has the size its picture's
  // header declares. S_OK while it is on its way.
  HRESULT LoadTexture(CRenderDevice* device, const std::string& folder,
                      const vt::limits::SPictureLimit& limit = vt::limits::LocationPicture());
  // The same from the graphics reader's current folder.
  HRESULT LoadTexture(CRenderDevice* device);
  // Editor path: a picture file (a path, read from disk first); sets every field. Failure
  // leaves the layer as it was. A file that cannot be opened is logged and, while a receiver
  // is set (the editor is on), told as "Nie można otworzyć pliku <file>" with the caption
  // "Błąd"; a picture that opens but does not decode is only logged.
  HRESULT LoadImage(CRenderDevice* device, const char* file, int depth, int type, int x, int y);
  using MessageReceiver = std::function<void(const std::string& caption, const std::string& text)>;
  static void SetMessageReceiver(MessageReceiver receiver);
  int ReleaseTexture();
  // The pixels all layers' pictures hold together: they share the location's budget
  // (vt::limits::kMaxLocationTotalPixels) with the animations' frames held or in use.
  static long long HeldPixels();
  bool HasTexture() const { return m_texture != nullptr; }
  // A picture on its way (see LoadTexture).
  bool IsPicturePending() const { return m_picture.IsPending(); }
  CDeviceTexture* GetTexture() const { return m_texture.get(); }

  HRESULT Draw(CRenderDevice* device, CSprite* sprite, const SRectI* view, int scrollX, int scrollY,
               ArgbColor colour) override;
  void Move(int dx, int dy) override;
  int GetX() override { return m_x; }
  int GetY() override { return m_y; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  bool HitTest(int x, int y) override;

  void Serialize(CXmlDocument* doc) override;
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Layer"; }

  const std::string& GetFileName() const { return m_fileName; }
  void SetFileName(const std::string& name) { m_fileName = name; }
  void SetPosition(int x, int y) {
    m_x = x;
    m_y = y;
  }

private:
  HRESULT TakePicture(std::shared_ptr<CDeviceTexture> texture);
  // Starts decoding the picture file's bytes, and takes it if it arrives within the wait.
  HRESULT StartPicture(CRenderDevice* device, std::vector<uint8_t> bytes, const std::string& path,
                       const vt::limits::SPictureLimit& limit, bool tellNotShown);
  // Takes the picture on its way if it has arrived: E_FAIL when it could not be shown.
  HRESULT TakeArrived(CRenderDevice* device);
  void ForgetPending();

  std::string m_fileName;
  int m_x = 0;
  int m_y = 0;
  int m_width = 0;
  int m_height = 0;
  std::shared_ptr<CDeviceTexture> m_texture;
  long long m_heldPixels = 0; // this layer's share of HeldPixels
  CPendingPicture m_picture;  // the picture on its way
  std::string m_pendingPath;
  long long m_pendingPixels = 0; // its declared pixels, counted in HeldPixels meanwhile
};
