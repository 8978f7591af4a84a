#pragma once
// The older plain-text form of an animation file, read (never written) by the animation tool:
//   FPS: 12.5            optional; without it the frames per second are 12 and this line is
//   1, 2, 3 x2           cycle 0 (Start): frame numbers from 1, then the repeat count
//   4,5,                 cycle 1 (End)
//   6 ,7 x3              cycles 2..6, the middle cycles; later lines are ignored
// A line without " x<n>" keeps the cycle's repeat count of 1. Numbers below 1 and text that
// does not scan are skipped with a warning naming the file and line.

#include <string>

class CAnimation;

// Reads the text into the animation (given 0 middle cycles first) and returns the frames per
// second read, or 12.
float ReadAnimationTextForm(const std::string& text, CAnimation& animation,
                            const std::string& source);
