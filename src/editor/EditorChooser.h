#pragma once
// How the location editor's pages ask the author for a file or a folder. The window layer
// answers on a later frame through `done`: the chosen path (absolute), or an empty text when
// the author cancelled. `done` may ask again (the background picture, then the map).

#include <functional>
#include <string>

// Every picture type the game reads (PNG, JPEG, BMP), for a chooser's extension.
inline constexpr const char* kPictureTypes = ".png .jpg .jpeg .bmp";

class IEditorChooser {
public:
  using Done = std::function<void(const std::string& path)>;
  virtual ~IEditorChooser() = default;
  // A file with the given extension (".png", ".xml", ".wav"; several separated by blanks,
  // kPictureTypes), starting in `folder`.
  virtual void ChooseFile(const std::string& title, const std::string& folder,
                          const std::string& extension, Done done) = 0;
  virtual void ChooseFolder(const std::string& prompt, const std::string& folder, Done done) = 0;
};
