#pragma once
// The displayed texts of "locale_text." in the folder "usermenu_scr" of the resource folder:
// the two characters' display names, the save screen's two questions and, on an optional
// fifth line, the menu's question before its exit button ends a running game.

#include <string>

struct SLocaleText {
  std::string firstCharacterName;
  std::string secondCharacterName;
  std::string deleteQuestion;
  std::string overwriteQuestion;
  std::string quitQuestion;
};

// Reads up to five lines of the file (from disk, never from a pack) into `text`, in the
// order above; a line the file lacks leaves its text as it was. Returns the number of lines
// read (0 when the file does not open). Lines are stored without their line end: the
// screens draw the text as it stands, and a line end would show as a glyph. The file is
// UTF-8; a line that is not is taken as Windows-1250 text and converted, with a warning. A
// file that cannot be read, or has fewer than four lines (empty or cut short), is a warning
// naming it.
int LoadLocaleText(const std::string& resourceFolder, SLocaleText& text);
