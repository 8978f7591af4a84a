#pragma once
// The one seam through which the game logic draws random numbers: the C library's rand by
// default (seeded once at start-up), or a source that tests and replays install to fix the
// draws.

#include <functional>

class CRandom {
public:
  // A source returns a non-negative number, as rand does.
  using Source = std::function<int()>;

  // The next number of the current source.
  static int Next();
  // rand() modulo 100, plus 1: a whole number from 1 to 100 (the clip choice's draw).
  static int Percent() { return Next() % 100 + 1; }
  // Installs a source; an empty one goes back to rand.
  static void SetSource(Source source);
  // Seeds rand (start-up does it once from the clock).
  static void Seed(unsigned seed);
};
