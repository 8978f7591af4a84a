#pragma once
// What the user menu and its screens ask of the program around them, which lives above the
// screens (the application) or beside them (the narrator). The screens own this interface;
// the application implements it, and tests plug in a recording fake. Without a host (the
// default) every call does nothing and there is no subtitle font.
//
// Also the few helpers every menu screen shares.

#include <filesystem>
#include <string>

class CBitmapFont;

class IMenuHost {
public:
  virtual ~IMenuHost() = default;
  // The exit button: ends the program (the window's close request).
  virtual void PostClose() = 0;
  // Leaving the menu back to the game: the location's paused music and sounds play again.
  virtual void ResumeLocationSounds() = 0;
  // The options' speech display: 0 balloons, 1 subtitles, 2 neither.
  virtual void ApplySpeechDisplay(int mode) = 0;
  // The narrator's subtitle font, which the message box and the save screen write with;
  // null when there is none (they then draw no text).
  virtual const CBitmapFont* GetSubtitleFont() = 0;
};

IMenuHost* GetMenuHost();
void SetMenuHost(IMenuHost* host);

// A menu screen's folder: the resource folder + "/usermenu_scr" (+ "/" + sub when given).
std::filesystem::path MenuFolder(const std::string& sub = std::string());

// Plays the interface sound "pushbutton" once.
void PlayPushButton();

// Back to the game from a menu screen: when a game is loaded and not at its end, hides the
// user menu and resumes the location's sounds. False (nothing done) otherwise.
bool LeaveMenuToGame();
