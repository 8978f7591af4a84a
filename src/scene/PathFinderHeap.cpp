// The open list's heap for very large grids: keys pack (distance, list position) into one
// integer, so the heap orders entries as a front-to-back scan for the smallest distance would
// find them; each list position knows its place in the heap, so the entry that moves into a
// taken position can be re-keyed.

#include <algorithm>

#include "scene/PathFinder.h"

namespace {

constexpr int kArity = 4;

inline uint64_t Key(int32_t distance, int32_t position) {
  return (uint64_t(uint32_t(distance)) << 32) | uint32_t(position);
}

inline int32_t PositionOf(uint64_t key) { return int32_t(key & 0xFFFFFFFFu); }

} // namespace

void CPathFinder::SiftUp(int i) {
  const uint64_t key = m_heap[i];
  while (i > 0) {
    const int parent = (i - 1) / kArity;
    if (m_heap[parent] <= key) break;
    m_heap[i] = m_heap[parent];
    m_heapIndex[PositionOf(m_heap[i])] = i;
    i = parent;
  }
  m_heap[i] = key;
  m_heapIndex[PositionOf(key)] = i;
}

void CPathFinder::SiftDown(int i, int count) {
  const uint64_t key = m_heap[i];
  while (true) {
    const int first = kArity * i + 1;
    if (first >= count) break;
    int best = first;
    const int end = std::min(first + kArity, count);
    for (int child = first + 1; child < end; ++child)
      if (m_heap[child] < m_heap[best]) best = child;
    if (m_heap[best] >= key) break;
    m_heap[i] = m_heap[best];
    m_heapIndex[PositionOf(m_heap[i])] = i;
    i = best;
  }
  m_heap[i] = key;
  m_heapIndex[PositionOf(key)] = i;
}

// Called after the entry was stored at `position` (the last one, m_openCount - 1).
void CPathFinder::HeapInsert(int distance, int position) {
  m_heap[position] = Key(distance, position);
  SiftUp(position);
}

// Removes the heap's first entry (the list holds one entry more than the heap will); returns
// its list position.
int CPathFinder::HeapTakeFirst() {
  const int taken = PositionOf(m_heap[0]);
  const int remaining = m_openCount - 1;
  if (remaining > 0) {
    m_heap[0] = m_heap[remaining];
    SiftDown(0, remaining);
  }
  return taken;
}

// The entry at list position `from` now sits at `to` (a smaller position): its key falls.
void CPathFinder::HeapMove(int from, int to) {
  const int i = m_heapIndex[from];
  m_heap[i] = Key(m_openDistance[to], to);
  SiftUp(i);
}
