#include "gui/SaveNameEntry.h"

#include <iterator>

#include "platform/input/KeyCodes.h"

using namespace vt::input;

namespace {

struct SKeyChar {
  uint8_t key;
  char32_t character;
};

bool Held(const uint8_t keys[256], uint8_t key) { return (keys[key] & kDownBit) != 0; }

// The first held key of the table gives its character; 0 when none is held.
template <size_t N> char32_t FirstHeld(const uint8_t keys[256], const SKeyChar (&table)[N]) {
  for (const SKeyChar& row : table)
    if (Held(keys, row.key)) return row.character;
  return 0;
}

// Right Alt in a Polish game: the Polish capitals.
const SKeyChar kPolishCapitals[] = {
    {DIK_A, U'Ą'}, {DIK_C, U'Ć'}, {DIK_E, U'Ę'}, {DIK_L, U'Ł'}, {DIK_N, U'Ń'},
    {DIK_O, U'Ó'}, {DIK_S, U'Ś'}, {DIK_X, U'Ź'}, {DIK_Z, U'Ż'},
};

// Right Alt in a Russian game: the capital the standard Russian layout puts on the key.
const SKeyChar kCyrillicCapitals[] = {
    {DIK_Q, U'Й'},     {DIK_W, U'Ц'},         {DIK_E, U'У'},          {DIK_R, U'К'},
    {DIK_T, U'Е'},     {DIK_Y, U'Н'},         {DIK_U, U'Г'},          {DIK_I, U'Ш'},
    {DIK_O, U'Щ'},     {DIK_P, U'З'},         {DIK_LBRACKET, U'Х'},   {DIK_RBRACKET, U'Ъ'},
    {DIK_A, U'Ф'},     {DIK_S, U'Ы'},         {DIK_D, U'В'},          {DIK_F, U'А'},
    {DIK_G, U'П'},     {DIK_H, U'Р'},         {DIK_J, U'О'},          {DIK_K, U'Л'},
    {DIK_L, U'Д'},     {DIK_SEMICOLON, U'Ж'}, {DIK_APOSTROPHE, U'Э'}, {DIK_Z, U'Я'},
    {DIK_X, U'Ч'},     {DIK_C, U'С'},         {DIK_V, U'М'},          {DIK_B, U'И'},
    {DIK_N, U'Т'},     {DIK_M, U'Ь'},         {DIK_COMMA, U'Б'},      {DIK_PERIOD, U'Ю'},
    {DIK_GRAVE, U'Ё'},
};

// Without right Alt: digits, then the letters in alphabetical order, then the punctuation.
const SKeyChar kPlainKeys[] = {
    {DIK_1, U'1'},      {DIK_2, U'2'},         {DIK_3, U'3'},           {DIK_4, U'4'},
    {DIK_5, U'5'},      {DIK_6, U'6'},         {DIK_7, U'7'},           {DIK_8, U'8'},
    {DIK_9, U'9'},      {DIK_0, U'0'},         {DIK_A, U'A'},           {DIK_B, U'B'},
    {DIK_C, U'C'},      {DIK_D, U'D'},         {DIK_E, U'E'},           {DIK_F, U'F'},
    {DIK_G, U'G'},      {DIK_H, U'H'},         {DIK_I, U'I'},           {DIK_J, U'J'},
    {DIK_K, U'K'},      {DIK_L, U'L'},         {DIK_M, U'M'},           {DIK_N, U'N'},
    {DIK_O, U'O'},      {DIK_P, U'P'},         {DIK_Q, U'Q'},           {DIK_R, U'R'},
    {DIK_S, U'S'},      {DIK_T, U'T'},         {DIK_U, U'U'},           {DIK_V, U'V'},
    {DIK_W, U'W'},      {DIK_X, U'X'},         {DIK_Y, U'Y'},           {DIK_Z, U'Z'},
    {DIK_SPACE, U' '},  {DIK_LBRACKET, U'['},  {DIK_RBRACKET, U']'},    {DIK_MINUS, U'-'},
    {DIK_EQUALS, U'='}, {DIK_SEMICOLON, U';'}, {DIK_APOSTROPHE, U'\''}, {DIK_COMMA, U','},
    {DIK_PERIOD, U'.'},
};

// With either Shift: these keys' shifted forms replace the character.
const SKeyChar kShiftedKeys[] = {
    {DIK_1, U'!'},         {DIK_2, U'@'},      {DIK_3, U'#'},      {DIK_4, U'$'},
    {DIK_5, U'%'},         {DIK_6, U'^'},      {DIK_7, U'&'},      {DIK_8, U'*'},
    {DIK_9, U'('},         {DIK_0, U')'},      {DIK_SLASH, U'?'},  {DIK_LBRACKET, U'{'},
    {DIK_RBRACKET, U'}'},  {DIK_EQUALS, U'+'}, {DIK_MINUS, U'_'},  {DIK_SEMICOLON, U':'},
    {DIK_BACKSLASH, U'|'}, {DIK_COMMA, U'<'},  {DIK_PERIOD, U'>'},
};

constexpr float kCaretBlinkSeconds = 0.5f;
constexpr float kBackspaceRepeatSeconds = 0.1f;
constexpr float kKeyGapSeconds = 0.03f;
constexpr float kSameKeyRepeatSeconds = 0.25f;

} // namespace

char32_t KeyToChar(const uint8_t keys[256], vt::font::ECodePage page) {
  char32_t character = 0;
  if (Held(keys, DIK_RMENU)) {
    character = page == vt::font::ECodePage::Windows1251 ? FirstHeld(keys, kCyrillicCapitals)
                                                         : FirstHeld(keys, kPolishCapitals);
  } else {
    character = FirstHeld(keys, kPlainKeys);
  }
  if (Held(keys, DIK_LSHIFT) || Held(keys, DIK_RSHIFT))
    if (const char32_t shifted = FirstHeld(keys, kShiftedKeys)) character = shifted;
  return character;
}

int CountCharacters(const std::string& utf8) {
  int count = 0;
  for (size_t pos = 0; pos < utf8.size(); ++count) vt::font::NextUtf8(utf8, pos);
  return count;
}

void RemoveLastCharacter(std::string& utf8) {
  if (utf8.empty()) return;
  // The last code point starts at the last byte that is not a continuation byte; a stray
  // continuation byte (malformed text) goes alone.
  size_t start = utf8.size() - 1;
  const size_t lowest = utf8.size() >= 4 ? utf8.size() - 4 : 0;
  while (start > lowest && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
  size_t pos = start;
  vt::font::NextUtf8(utf8, pos);
  if (pos != utf8.size()) start = utf8.size() - 1;
  utf8.erase(start);
}

std::string CutToCharacters(const std::string& utf8, int characters) {
  size_t pos = 0;
  for (int count = 0; count < characters && pos < utf8.size(); ++count)
    vt::font::NextUtf8(utf8, pos);
  return utf8.substr(0, pos);
}

void CSaveNameEntry::Advance(float dt, const uint8_t keys[256]) {
  m_caretTimer += dt;
  m_keyTimer += dt;
  m_repeatTimer += dt;
  if (m_escLatch && !Held(keys, DIK_ESCAPE)) m_escLatch = false;
}

void CSaveNameEntry::Begin(int slot, std::string& name) {
  m_editedSlot = slot;
  m_keptName = name;
  if (name.find_first_not_of(' ') == std::string::npos) name.clear();
}

void CSaveNameEntry::Cancel(std::string& name) {
  name = m_keptName;
  End();
}

void CSaveNameEntry::End() {
  m_editedSlot = 0;
  m_caretShown = 0;
}

void CSaveNameEntry::ToggleCaret(std::string& name, int& caretShown) {
  if (caretShown == 0)
    name += '_';
  else
    RemoveLastCharacter(name);
  caretShown = caretShown == 0 ? 1 : 0;
}

void CSaveNameEntry::HideCaret(std::string& name) {
  if (m_caretShown != 0) ToggleCaret(name, m_caretShown);
}

// A character the name has no room for is dropped; the owner is told once a press (a key
// held on a full name is not told again at every repeat).
void CSaveNameEntry::Refuse(char32_t character) {
  m_refused = character != m_refusedCharacter;
  m_refusedCharacter = character;
}

CSaveNameEntry::EStep CSaveNameEntry::Step(const uint8_t keys[256], std::string& name,
                                           const FitsFunction& fits) {
  if (m_caretTimer >= kCaretBlinkSeconds) {
    m_caretTimer = 0.0f;
    ToggleCaret(name, m_caretShown);
  }
  if (Held(keys, DIK_ESCAPE)) {
    Cancel(name);
    m_escLatch = true;
    return EStep::Cancelled;
  }
  const char32_t character = KeyToChar(keys, m_codePage);
  m_refused = false;
  if (character == 0) m_heldCharacter = m_refusedCharacter = 0; // released: a new press next
  if (Held(keys, DIK_BACK) && m_keyTimer > kBackspaceRepeatSeconds) {
    HideCaret(name);
    RemoveLastCharacter(name);
    m_keyTimer = 0.0f;
  } else if (character != 0 && m_keyTimer > kKeyGapSeconds) {
    if (CountCharacters(name) < kMaxSaveNameCharacters) {
      // A new press always counts ("lamp room" keeps its double letters); a key held down
      // since the last character repeats it only every kSameKeyRepeatSeconds.
      const bool pressed = character != m_heldCharacter;
      const bool allowed = pressed || m_repeatTimer >= kSameKeyRepeatSeconds;
      m_heldCharacter = character;
      if (allowed) {
        // The fit is asked of the name as it will stand, without the caret.
        std::string candidate = name;
        if (m_caretShown != 0) RemoveLastCharacter(candidate);
        vt::font::AppendUtf8(candidate, character);
        if (!fits || fits(candidate)) {
          name = std::move(candidate);
          m_caretShown = 0;
          m_repeatTimer = 0.0f;
        } else {
          Refuse(character);
        }
      }
    } else {
      Refuse(character);
    }
    m_keyTimer = 0.0f;
  }
  return Held(keys, DIK_RETURN) ? EStep::CommitAsked : EStep::Typing;
}

std::string CSaveNameEntry::NameToCommit(std::string& name) {
  HideCaret(name);
  return name;
}
