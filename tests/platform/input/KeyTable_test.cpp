/*
 * Checks the table that pairs SDL scancodes with the numbers behind the DIK_ names. One test walks
 * the whole table and asks both lookup functions about each row, which shows that the table and
 * the lookups agree with each other. The other two compare KeyFromScancode with numbers written
 * out here, so a row that is consistent but holds the wrong number fails as well. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <set>

#include "platform/input/KeyCodes.h"
#include "platform/input/KeyTable.h"

using namespace vt::input;

TEST(KeyTable, EveryRowMapsBothWaysAndNoNumberRepeats) {
  // Inserting into a set reports false when the value is already there, so a repeated number fails
  // at the second row that uses it.
  std::set<int> scancodes;
  std::set<int> keys;
  for (const SKeyMapping& row : KeyTable()) {
    EXPECT_TRUE(scancodes.insert(row.scancode).second) << "scancode " << row.scancode;
    EXPECT_TRUE(keys.insert(row.keyCode).second) << "key " << int(row.keyCode);
    // 0 is the answer for "no such key", so a row holding it could not be told from a miss.
    EXPECT_NE(row.keyCode, 0);
    EXPECT_EQ(KeyFromScancode(row.scancode), row.keyCode);
    EXPECT_EQ(ScancodeFromKey(row.keyCode), row.scancode);
  }
  // The loop above passes on an empty table, so the size is checked on its own.
  EXPECT_GT(KeyTable().size(), 120u);
  // Unmapped numbers answer 0 both ways.
  EXPECT_EQ(KeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(KeyFromScancode(-5), 0);
  // SDL_NUM_SCANCODES is one past the last valid scancode; with -5 it probes both ends of the
  // range.
  EXPECT_EQ(KeyFromScancode(SDL_NUM_SCANCODES), 0);
  EXPECT_EQ(ScancodeFromKey(0), 0);
  EXPECT_EQ(ScancodeFromKey(0x54), 0);
}

// The keys the game and the editor test, with their classic numbers.
TEST(KeyTable, GameKeysHaveTheirClassicNumbers) {
  const std::pair<SDL_Scancode, int> cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_I, 0x17},         {SDL_SCANCODE_RETURN, 0x1C},
      {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_M, 0x32},         {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_R, 0x13},         {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_DOWN, 208},    {SDL_SCANCODE_LEFT, 203},       {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_BACKSPACE, 0x0E},
  };
  for (const auto& [scancode, key] : cases)
    EXPECT_EQ(KeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);
}

// Every key the save-name typing reads: digits, letters, its punctuation, Backspace, Enter,
// Esc, both Shifts and right Alt (AltGr, for the Polish capitals).
TEST(KeyTable, EveryKeyTypedIntoASaveNameIsThere) {
  const std::pair<SDL_Scancode, uint8_t> digits[] = {
      {SDL_SCANCODE_1, DIK_1}, {SDL_SCANCODE_2, DIK_2}, {SDL_SCANCODE_3, DIK_3},
      {SDL_SCANCODE_4, DIK_4}, {SDL_SCANCODE_5, DIK_5}, {SDL_SCANCODE_6, DIK_6},
      {SDL_SCANCODE_7, DIK_7}, {SDL_SCANCODE_8, DIK_8}, {SDL_SCANCODE_9, DIK_9},
      {SDL_SCANCODE_0, DIK_0}};
  for (const auto& [scancode, key] : digits) EXPECT_EQ(KeyFromScancode(scancode), key);
  EXPECT_EQ(DIK_1, 0x02);
  EXPECT_EQ(DIK_0, 0x0B);

  // Letters by their classic rows: Q..P from 0x10, A..L from 0x1E, Z..M from 0x2C.
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const int starts[] = {0x10, 0x1E, 0x2C};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != 0; ++i) {
      // SDL numbers its letter scancodes alphabetically, so 'W' - 'A' = 22 steps from
      // SDL_SCANCODE_A reach W. Its expected key is 0x10 + 1 = 0x11, the second of its row.
      const SDL_Scancode scancode = SDL_Scancode(SDL_SCANCODE_A + (rows[r][i] - 'A'));
      EXPECT_EQ(KeyFromScancode(scancode), starts[r] + i) << rows[r][i];
    }

  const std::pair<SDL_Scancode, uint8_t> others[] = {
      {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_LEFTBRACKET, 0x1A},
      {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_MINUS, 0x0C},
      {SDL_SCANCODE_EQUALS, 0x0D},       {SDL_SCANCODE_SEMICOLON, 0x27},
      {SDL_SCANCODE_APOSTROPHE, 0x28},   {SDL_SCANCODE_COMMA, 0x33},
      {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},
      {SDL_SCANCODE_BACKSLASH, 0x2B},    {SDL_SCANCODE_BACKSPACE, 0x0E},
      {SDL_SCANCODE_RETURN, 0x1C},       {SDL_SCANCODE_ESCAPE, 0x01},
      {SDL_SCANCODE_LSHIFT, 0x2A},       {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_RALT, 0xB8},
  };
  for (const auto& [scancode, key] : others)
    EXPECT_EQ(KeyFromScancode(scancode), key) << SDL_GetScancodeName(scancode);
}
