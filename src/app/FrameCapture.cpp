#include "app/FrameCapture.h"

#include "app/D3DApplication.h"
#include "foundation/GlobalPaths.h"
#include "platform/gfx/RenderDevice.h"

void InstallFrameCapture() {
  // The framework is looked up at capture time, so the source never outlives it.
  CGlobalPaths::GetInstance()->SetFrameSource([](SImageRGBA& frame) {
    CRenderDevice* device = g_pD3DApp ? g_pD3DApp->GetDevice() : nullptr;
    return device && device->ReadGamePicture(frame);
  });
}

void InstallFrameCaptureFor(CRenderDevice* device) {
  if (!device) {
    CGlobalPaths::GetInstance()->SetFrameSource(nullptr);
    return;
  }
  CGlobalPaths::GetInstance()->SetFrameSource(
      [device](SImageRGBA& frame) { return device->ReadGamePicture(frame); });
}
