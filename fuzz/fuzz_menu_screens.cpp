// Feeds arbitrary bytes to the readers of the user menu's screen files ("usermenuconfig.xml",
// "saveconfig.xml", "optionsconfig.xml", "messagebox.xml", "authorsconfig.xml"). Each screen
// reads them by position; then the parts that act on what was read run without a device
// (the definition checks, the credits' timing, a few frames of input), which must neither
// crash nor hang whatever the file held.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/XmlFile.h"
#include "gui/AuthorsScreen.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "platform/log/Loging.h"

namespace {

template <typename Screen> void Read(std::string_view text, Screen* screen) {
  CXmlFile file;
  if (file.LoadFromBuffer(text, screen->GetNodeName()) == XML_SUCCESS) screen->DeSerialize(&file);
}

// A few frames of a mouse press and release over the middle of the screen.
template <typename Screen> void Click(Screen* screen) {
  for (int down : {0, 1, 1, 0}) {
    screen->Update(400, 300, down, 0.02f);
    screen->OnButton();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  Read(text, CUserMenu::GetInstance());
  CUserMenu::GetInstance()->InitDeviceObjects(nullptr);
  Click(CUserMenu::GetInstance());

  Read(text, CSaveScreen::GetInstance());
  CSaveScreen::GetInstance()->InitDeviceObjects(nullptr);
  for (int down : {0, 1, 0}) {
    CSaveScreen::GetInstance()->Update(400, 300, down, 0.02f, nullptr);
    CSaveScreen::GetInstance()->OnButton();
  }

  Read(text, COptionsScreen::GetInstance());
  COptionsScreen::GetInstance()->InitDeviceObjects(nullptr);
  Click(COptionsScreen::GetInstance());

  Read(text, CMessageBox::GetInstance());
  CMessageBox::GetInstance()->InitDeviceObjects(nullptr);
  Click(CMessageBox::GetInstance());

  Read(text, CAuthorsScreen::GetInstance());
  CAuthorsScreen::GetInstance()->InitDeviceObjects(nullptr);
  for (int frame = 0; frame < 50; ++frame)
    CAuthorsScreen::GetInstance()->Update(400, 300, frame % 2, 0.5f);

  CUserMenu::Release();
  CSaveScreen::Release();
  COptionsScreen::Release();
  CMessageBox::Release();
  CAuthorsScreen::Release();
  return 0;
}
