#pragma once
// Small readers shared by the menu screens' files, which are read by position: each helper
// enters the next element, reads it and leaves it, so a missing attribute keeps the default.

#include <filesystem>
#include <string>

#include "foundation/XmlDocument.h"
#include "platform/gfx/GfxTypes.h"

// The next element's "X" and "Y".
void ReadPosition(CXmlDocument* doc, int& x, int& y);
// A "Font"-like element's "color" (hexadecimal ARGB) and "scale"; a scale that is not above
// 0 keeps the old one (logged with the source).
void ReadColourAndScale(CXmlDocument* doc, ArgbColor& colour, float& scale,
                        const std::string& source);
// A "TextArea"-like element's "x0" "y0" "x1" "y1", read as numbers with a fraction and cut
// to whole pixels.
void ReadArea(CXmlDocument* doc, SRectI& area);
void WriteArea(CXmlDocument* doc, const char* name, const SRectI& area);
// A text without its line ends (a line read from a text file keeps its "\r\n").
std::string WithoutLineEnds(std::string text);

// Reads a screen's definition file at `path` under the reader name given (a string literal):
// sets `folder` to the file's folder (where the screen's pictures are read from), opens the
// file with the screen's root element and hands it to the screen's DeSerialize. False when it
// does not open: the screen keeps what it had.
bool ReadScreenFile(CXmlSerializable& screen, const std::filesystem::path& path, const char* reader,
                    std::filesystem::path& folder);

// Logs that a screen's pictures could not be loaded (a picture missing, broken or not named),
// so the screen cannot be shown.
void LogPictureFailure(const char* screenFile, const std::filesystem::path& folder);
