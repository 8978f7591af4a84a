// A location file from bytes through the location reader, over a small data root with real
// pictures, then everything a frame does with it: the draw list, drawing on the software
// renderer, picking, the animations' step, writing it back. Must never crash, hang or leak.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/Location.h"

namespace {

namespace stdfs = std::filesystem;

// Puts each input through drawing, picking, stepping and writing as a new location, over one data
// root shared by the whole run. SWorld makes that root, the software device and the sprite on the
// first input, with pictures filled by Solid, and removes the folder at normal exit. The location
// gets device, sprite and folder before it reads the file, and only borrows the two pointers.
SImageRGBA Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  SImageRGBA image;
  image.Resize(w, h);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = a;
  }
  return image;
}

struct SWorld {
  SWorld() {
    // The last argument 0 keeps a driver already set in the environment. This runs before
    // device.Create, so the choice is in place when the device is made.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SetMessageBoxInteractive(0);
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    root = stdfs::temp_directory_path() / ("vt_fuzz_location_" + std::to_string(::getpid()));
    folder = root / "locations" / "A" / "loc";
    stdfs::create_directories(folder / "hotpoints" / "key");
    stdfs::create_directories(folder / "backgroundanims" / "smoke");
    stdfs::create_directories(root / "animations" / "door");
    PngEncoder::WritePngFile(folder / "bg.png", Solid(820, 600, 40, 60, 80, 255));
    PngEncoder::WritePngFile(folder / "map.png", Solid(820, 600, 255, 200, 3, 255));
    PngEncoder::WritePngFile(folder / "wall.png", Solid(30, 40, 0, 200, 0, 128));
    PngEncoder::WritePngFile(folder / "hotpoints" / "key" / "key_01.png",
                             Solid(10, 10, 200, 0, 0, 255));
    PngEncoder::WritePngFile(folder / "backgroundanims" / "smoke" / "smoke_01.png",
                             Solid(8, 8, 9, 9, 9, 255));
    PngEncoder::WritePngFile(folder / "backgroundanims" / "smoke" / "smoke_02.png",
                             Solid(8, 8, 9, 9, 9, 255));
    PngEncoder::WritePngFile(root / "animations" / "door" / "door_01.png",
                             Solid(12, 20, 1, 2, 3, 255));
    std::FILE* anf = std::fopen((root / "animations" / "door" / "door.anf").c_str(), "w");
    if (anf) {
      std::fputs(
          "<D><Animation name=\"door\"><Size Size=\"2\"/><Cycle frames=\"0\"/><Cycle frames=\"0\"/></Animation></D>",
          anf);
      std::fclose(anf);
    }
    CResourcePacks::GetInstance()->SetPath(root.string());
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    device.Create(params);
    sprite = std::make_unique<CSprite>(&device);
    CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
  }
  ~SWorld() {
    // Given an error_code, remove_all reports a failure instead of throwing; an exception leaving
    // a destructor would end the process.
    std::error_code error;
    stdfs::remove_all(root, error);
  }
  stdfs::path root, folder;
  // Declared before sprite, so destroyed after it: the sprite was built with this device's
  // address.
  CRenderDevice device;
  std::unique_ptr<CSprite> sprite;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SWorld world;
  CXmlFile file;
  if (file.LoadFromBuffer(std::string_view(reinterpret_cast<const char*>(data), size), "") != 1)
    return 0;
  CLocation location;
  location.SetDevice(&world.device, world.sprite.get());
  location.SetFolder(world.folder.string());
  location.DeSerialize(&file);
  location.RebuildDrawList();
  // The last value scrolls far past the 820 pixel wide background.
  for (int scroll : {0, 15, 100000}) {
    location.SetScrollX(scroll);
    if (world.device.BeginScene()) {
      location.Draw(true);
      world.device.EndScene();
    }
    // Rows run from -5 to 610 and columns from -5 to 809, 16 by 23 points, so some lie left of,
    // above or below the 820 by 600 background. Picking goes on even when BeginScene fails.
    for (int y = -5; y < 620; y += 41)
      for (int x = -5; x < 840; x += 37) location.ObjectAt(x, y);
  }
  location.UpdateSceneObjects(0.3f);
  location.UpdateSceneObjects(0.0f);
  CXmlFile out;
  out.Open(1, "");
  location.Serialize(&out);
  (void)out.ToXmlText();
  return 0;
}
