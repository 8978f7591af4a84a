/*
 * Draws from one shared, replaceable source, or from rand while none is set.
 */
#include "logic/Random.h"

#include <cstdlib>

namespace {
CRandom::Source& CurrentSource() {
  static CRandom::Source source;
  return source;
}
} // namespace

int CRandom::Next() {
  const Source& source = CurrentSource();
  if (!source) return std::rand();
  int value = source();
  // Adding 1 before negating keeps INT_MIN from overflowing; -1 becomes 0.
  if (value < 0) value = -(value + 1); // a source must not make the modulo negative
  return value;
}

void CRandom::SetSource(Source source) { CurrentSource() = std::move(source); }

void CRandom::Seed(unsigned seed) { std::srand(seed); }
