#pragma once
// A plain text dump of the loaded game model, one record per line, indented by nesting. Tests
// compare it with an approved dump; tools print it. Stable: the same model gives the same
// text.

#include <string>

class CAct;
class CClip;
class CClipElement;
class CGame;
class CHotpointClip;
class CLogicHotpoint;

std::string DumpClipElement(const CClipElement* element);
std::string DumpClip(const CClip& clip, int indent = 0);
std::string DumpHotpointClip(const CHotpointClip& rule, int indent = 0);
std::string DumpLogicHotpoint(const CLogicHotpoint& hotpoint, int indent = 0);
std::string DumpAct(const CAct& act, int indent = 0);
// The whole model of the game: path and act id, the clip groups, the characters' own
// hotpoints, the table sizes and the act.
std::string DumpGame(const CGame& game);
