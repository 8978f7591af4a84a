#pragma once
// Typing a save slot's name from the polled key bytes of the input snapshot: no key events,
// every frame looks at which keys are held. Names are UTF-8 and counted in characters (code
// points), never in bytes.
//
// The typed characters: digits, the capital letters A-Z (with or without Shift), a few
// punctuation keys, their Shift forms, and with right Alt (AltGr) the national capitals of
// the game's code page: the Polish ones (Windows-1250: A C E L N O S X Z give
// "Ą Ć Ę Ł Ń Ó Ś Ź Ż") or, for a Russian game (Windows-1251), the Cyrillic capital that the
// standard Russian layout puts on the key ("ЙЦУКЕН" on Q W E R T Y ...).
//
// Timing: Backspace repeats every 0.1 s while held; every press of a character key gives its
// character (a letter pressed twice in a row counts twice however fast), and a key held down
// gives it again every 0.25 s; two presses may follow 0.03 s apart; the caret "_"
// blinks every 0.5 s, as a character appended to the name while it shows. A press the name
// has no room for is dropped and reported (KeyRefused), so the screen can say so.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/font/CodePages.h"

// The longest name, in characters, the caret included while it shows.
inline constexpr int kMaxSaveNameCharacters = 50;

// The character the held keys give (a Unicode code point), or 0 for none.
char32_t KeyToChar(const uint8_t keys[256], vt::font::ECodePage page);

// The number of characters (code points) of a UTF-8 text; a malformed byte counts as one.
int CountCharacters(const std::string& utf8);
// Removes the last character (code point) of a UTF-8 text; nothing when it is empty.
void RemoveLastCharacter(std::string& utf8);
// A UTF-8 text cut to at most `characters` characters (whole code points).
std::string CutToCharacters(const std::string& utf8, int characters);

// The typing state of the save screen: which slot's name is typed, the caret, the name from
// before the typing, and the timers and latch that live on from one name to the next.
class CSaveNameEntry {
public:
  enum class EStep {
    Typing,      // the typing goes on
    Cancelled,   // Esc: the kept name is back and the typing has ended
    CommitAsked, // Enter is held: the owner commits (CommitName)
  };
  // Whether a name fits the slot's name rectangle (laid out as the screen draws it while
  // typing). Null accepts every name.
  using FitsFunction = std::function<bool(const std::string& name)>;

  void SetCodePage(vt::font::ECodePage page) { m_codePage = page; }

  // The start of every save-screen update: the timers grow by dt and the Esc latch clears
  // once Esc is up.
  void Advance(float dt, const uint8_t keys[256]);

  // Begins typing the name of slot (counted from 1). The name is kept for a cancel. A name
  // of blanks only (an emptied slot's " ") starts empty, so Enter never commits a blank.
  void Begin(int slot, std::string& name);
  // Puts the kept name back and ends the typing (caret hidden).
  void Cancel(std::string& name);
  // Ends the typing without touching the name (after a commit).
  void End();

  // One frame of typing on the edited slot's name: caret, Esc, Backspace, a character, Enter.
  EStep Step(const uint8_t keys[256], std::string& name, const FitsFunction& fits);

  // Takes the caret off the name when it shows. Returns the name to commit; empty means there
  // is nothing to commit and the typing goes on.
  std::string NameToCommit(std::string& name);

  // Appends the caret when hidden, removes the last character when shown; flips the flag.
  static void ToggleCaret(std::string& name, int& caretShown);

  bool IsTyping() const { return m_editedSlot != 0; }
  int GetEditedSlot() const { return m_editedSlot; } // from 1; 0 when not typing
  int GetCaretShown() const { return m_caretShown; }
  bool IsEscLatched() const { return m_escLatch; }
  // The last step dropped a newly pressed character: the name is full or would no longer fit.
  bool KeyRefused() const { return m_refused; }
  const std::string& GetKeptName() const { return m_keptName; }

private:
  void HideCaret(std::string& name);
  void Refuse(char32_t character);

  vt::font::ECodePage m_codePage = vt::font::ECodePage::Windows1250;
  int m_editedSlot = 0;
  int m_caretShown = 0;
  std::string m_keptName;
  float m_caretTimer = 0.0f;
  float m_keyTimer = 0.0f;
  float m_repeatTimer = 0.0f;
  char32_t m_heldCharacter = 0;    // the character of the key held at the last step, 0 none
  char32_t m_refusedCharacter = 0; // the held character last refused, 0 none
  bool m_refused = false;
  bool m_escLatch = false;
};
