#pragma once
// What the path finder's simplification files share: the candidate line being tested and a
// wall (a run of blocked cells) in pixels.

#include <cstdint>
#include <vector>

#include "scene/PathFinder.h"

struct CPathFinder::SLine {
  const std::vector<uint8_t>* grid = nullptr;
  int rows = 0;
  int columns = 0;
  int size = 0;
  long cells = 0;
  int px = 0, py = 0;   // the kept point's centre, where the samples start
  int qx = 0, qy = 0;   // the candidate's centre
  float dx = 0, dy = 0; // the step the samples add
  int steps = 0;
  bool provable = false; // the sums' rounding stays inside the proof's margin
  double rounding = 0;   // at most this much per addition of a sum
};

struct CPathFinder::SWall {
  double x0, y0, x1, y1; // shrunk, in pixels
};
