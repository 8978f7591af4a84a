#pragma once
// Plugs the drawing device's read-back into the global paths' screen capture, so the save
// screen's thumbnails are made from the finished 800 x 600 game picture of the current frame
// (read before it is presented, whatever the window's size).

class CRenderDevice;

// Installs a frame source that reads the game picture of the application framework's
// current device (none, or a lost one, gives no frame). Called after each device creation,
// so a fresh global-paths instance gets it too.
void InstallFrameCapture();

// Reads the game picture of the given device into the global paths' capture (for tools and
// tests that run a device without the framework). Null removes the source.
void InstallFrameCaptureFor(CRenderDevice* device);
