#pragma once
// The action words and direction letters of the game XML and the saved game.
//
// Action codes are the cursor index minus 1: 0 exit "OUTLOC", 1 walk "NOGI", 2 hand "REKA",
// 3 mouth "USTA", 4 eye "OKO", 5 move "MOVE", 6 the use of a held inventory item (no word:
// any other word is an item id). Directions 1 to 8 are written "A" to "H".

#include <string>
#include <string_view>

enum EPlayerAction {
  ACTION_EXIT = 0,
  ACTION_WALK = 1,
  ACTION_HAND = 2,
  ACTION_MOUTH = 3,
  ACTION_EYE = 4,
  ACTION_MOVE = 5,
  ACTION_ITEM = 6,
};

// The code of a word, compared ignoring case; any other word, the empty one included, is 6.
int ActionFromWord(std::string_view word);
// The word of codes 0 to 5; empty for 6 and any other value.
std::string WordFromAction(int action);
// "A" to "H" for 1 to 8; empty otherwise.
std::string DirectionLetter(int direction);
// 1 to 8 for the capital letters "A" to "H"; 0 for anything else (small letters too).
int LetterToDirection(char letter);
