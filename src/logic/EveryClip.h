#pragma once
// Every clip a loaded act can play: the game file's clip groups, the characters' own rules,
// and each location's clips and its hotpoints' rules.

#include <functional>

class CClip;
class CGame;

void ForEveryClip(const CGame& game, const std::function<void(const CClip& clip)>& visit);
