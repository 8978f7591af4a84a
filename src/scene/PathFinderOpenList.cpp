// The search's open list. The route's tie-breaks are those of a plain list scanned from the
// front for its smallest squared distance, whose taken entry is replaced by the last one. The
// list's positions are kept as such, and the entry a scan would take is found in one of two
// ways. Usually each distance has a linked list of the positions holding it and a bit in a bit
// set: the smallest distance is the first set bit, and the entry is the smallest position in
// its list (a few entries: few cells share a squared distance to one target). On grids so
// large that a table by distance would be too big, a heap keyed on (distance, position) does
// it (PathFinderHeap.cpp).

#include <bit>

#include "scene/PathFinder.h"

void CPathFinder::Push(int padded, int distance, int place) {
  const int position = m_openCount++;
  m_openCell[position] = padded;
  m_openPlace[position] = place;
  m_openDistance[position] = distance;
  if (!m_useBuckets) {
    HeapInsert(distance, position);
    return;
  }
  m_nextInBucket[position] = m_bucketHead[distance];
  m_bucketHead[distance] = position;
  const size_t word = size_t(distance) >> 6;
  m_bucketBits[word] |= uint64_t(1) << (distance & 63);
  if (word < m_lowestWord) m_lowestWord = word;
}

// Unlinks `position` from the list of `distance`.
void CPathFinder::TakeFromBucket(int distance, int position) {
  int32_t* link = &m_bucketHead[distance];
  while (*link != position) link = &m_nextInBucket[*link];
  *link = m_nextInBucket[position];
}

int CPathFinder::TakeNearestFromBuckets() {
  size_t word = m_lowestWord;
  while (m_bucketBits[word] == 0) ++word;
  m_lowestWord = word;
  const int distance = int(word * 64 + size_t(std::countr_zero(m_bucketBits[word])));
  int taken = m_bucketHead[distance];
  for (int at = m_nextInBucket[taken]; at >= 0; at = m_nextInBucket[at])
    if (at < taken) taken = at;
  TakeFromBucket(distance, taken);
  if (m_bucketHead[distance] < 0) m_bucketBits[word] &= ~(uint64_t(1) << (distance & 63));
  return taken;
}

int CPathFinder::PopNearest(int* place) {
  const int taken = m_useBuckets ? TakeNearestFromBuckets() : HeapTakeFirst();
  const int cell = m_openCell[taken];
  *place = m_openPlace[taken];
  const int last = --m_openCount;
  if (taken == last) return cell;
  // The last entry moves into the taken place: same distance, a new position.
  const int moved = m_openDistance[last];
  m_openCell[taken] = m_openCell[last];
  m_openPlace[taken] = m_openPlace[last];
  m_openDistance[taken] = moved;
  if (!m_useBuckets) {
    HeapMove(last, taken);
    return cell;
  }
  m_nextInBucket[taken] = m_nextInBucket[last];
  int32_t* link = &m_bucketHead[moved];
  while (*link != last) link = &m_nextInBucket[*link];
  *link = taken;
  return cell;
}

// Empties what the last search left in the list.
void CPathFinder::ClearOpenList() {
  if (m_useBuckets)
    for (int position = 0; position < m_openCount; ++position) {
      const int distance = m_openDistance[position];
      m_bucketHead[distance] = -1;
      m_bucketBits[size_t(distance) >> 6] = 0;
    }
  m_openCount = 0;
  m_lowestWord = m_bucketBits.size();
}
