#pragma once
// The question "Zachowac zmiany aktualnej lokacji?" as a modal box with Yes, No and Cancel
// (or another question, with Yes and No only). Asking keeps what to do with the answer; the
// box shows on the following frames until one of the buttons is pressed (or a script answers).

#include <functional>
#include <string>

#include "editor/LocationEditor.h"

class CSaveQuestion {
public:
  using Then = std::function<void(ESaveAnswer)>;
  static const char* Text() { return "Zachowac zmiany aktualnej lokacji?"; }

  // A second question while one waits replaces nothing: the first one is answered first.
  bool Ask(Then then);
  // Another question, answered Yes or No.
  bool AskYesNo(const std::string& text, Then then);
  bool Pending() const { return static_cast<bool>(m_then); }
  // The question the box asks now.
  const std::string& Asked() const { return m_text; }
  void Answer(ESaveAnswer answer);
  // Draws the box while a question waits (at the root of the interface's frame).
  void Draw();

private:
  Then m_then;
  std::string m_text = Text();
  bool m_cancel = true;
  bool m_opened = false;
};
