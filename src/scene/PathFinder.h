#pragma once
// Routes over a location's walk grid: a greedy best-first search on the 8-connected grid,
// ordered by the squared distance to the target, that records each reached cell's step cost
// from the start; the route is read back from the target along falling costs and thinned out
// by line-of-sight tests, so a character walks straight wherever the ground allows.
//
// The walk grid is columns x rows bytes, index = column x rows + row, non-zero = walkable
// (cells a character stands on hold 0). Pixels map to square cells of `size` pixels.
//
// The route is visible behaviour, so its tie-breaks are exact: the open list is taken in the
// order a linear list would give (smallest distance, then nearest the front of the list, a
// removed entry being replaced by the last one), reproduced here by buckets of equal
// distance, each listing its entries' list positions. Buffers are kept between searches; a search
// allocates nothing once the buffers have grown to the largest grid seen.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SGridCell {
  int32_t column = 0;
  int32_t row = 0;
  bool Equals(int32_t c, int32_t r) const { return column == c && row == r; }
  bool operator==(const SGridCell&) const = default;
};

// The side of a walk-grid cell in pixels: the grid the game builds from a logic map, and
// the one characters walk on.
inline constexpr int kWalkGridCellSize = 10;

class CPathFinder {
public:
  // A bounding box of route cells (the simplification's stretches).
  struct SBox {
    int16_t minColumn, maxColumn, minRow, maxRow;
  };

  // Direction bins of the simplification's wall shadows.
  static constexpr int kShadowBins = 1024;

  // The one path finder (created on first use); Release deletes it.
  static CPathFinder* GetInstance();
  static void Release();

  // (trunc(x) / size, trunc(y) / size) in integer division; (0, 0) when size is 0.
  static void PixelToCell(SGridCell* out, float x, float y, int size);
  // The centre pixel of a cell: trunc((column + 0.5) x size), trunc((row + 0.5) x size).
  static void CellToPixel(int* x, int* y, int column, int row, int size);

  // Plans a route from the pixel (fromX, fromY) to the pixel (targetX, targetY). On success
  // `path` holds the simplified route from the target cell (index 0) back to the start cell
  // (last index) and the result is true. An unwalkable start moves to the first walkable cell
  // of its 3 x 3 window, column by column. False when the grid is empty, start or target lie
  // outside it or larger than 32767 x 65535 cells, no walkable start cell is found or the
  // target is not reached (an unwalkable or occupied target never is); `path` is then empty,
  // so no old route survives a failed plan.
  bool FindPath(int targetX, int targetY, float fromX, float fromY, std::vector<SGridCell>& path,
                const std::vector<uint8_t>& grid, int columns, int rows, int size);

  // Thins a route in place: from each kept point, the furthest later point whose straight
  // line, sampled once per route point between them, crosses no blocked cell is kept next.
  // The first and last points stay.
  void SimplifyPath(std::vector<SGridCell>& path, const std::vector<uint8_t>& grid, int rows,
                    int size);

private:
  CPathFinder() = default;
  CPathFinder(const CPathFinder&) = delete;
  CPathFinder& operator=(const CPathFinder&) = delete;

  struct SLine;
  struct SWall;

  // ---- the search (PathFinder.cpp)
  void Prepare(const std::vector<uint8_t>& grid, int columns, int rows);
  bool Search(int start, int target, int targetColumn, int targetRow);
  bool Reached(int padded) const { return m_reach[size_t(padded)] > m_reachFloor; }
  // ---- the open list (PathFinderOpenList.cpp)
  // A cell's column and row in one number (grids of at most 32767 x 65535 cells).
  static int PlaceOf(int column, int row) { return (column << 16) | row; }
  void Push(int padded, int distance, int place);
  int PopNearest(int* place);
  void ClearOpenList();
  void TakeFromBucket(int distance, int position);
  int TakeNearestFromBuckets();
  // ---- the heap that replaces the buckets on very large grids (PathFinderHeap.cpp)
  void HeapInsert(int distance, int position);
  int HeapTakeFirst();
  void HeapMove(int from, int to);
  void SiftUp(int heapIndex);
  void SiftDown(int heapIndex, int count);
  void ReadRoute(int start, int target, SGridCell targetCell, std::vector<SGridCell>& path) const;
  void StartFlood(int target);
  bool FloodStep();

  // ---- the simplification (PathFinderSimplify.cpp)
  bool LineIsClear(const SLine& line) const;
  int FirstBlockedSample(const SLine& line, int samples, float* x, float* y) const;
  int NearbyAlsoBlocked(const SLine& line, int sample, float x, float y);
  int ShadowRejects(const SLine& line, int p, int q);
  bool FindBlocker(const SLine& line);
  void MeasureRuns(const SLine& line, int column, int row);
  void AddWallShadow(const SLine& line, const SWall& wall);
  void MarkShadow(double low, double high, double far, int axis, double thickness);
  struct SShadow;
  // ---- whole stretches of the route behind one wall (PathFinderStretch.cpp)
  void MeasureStretches(const std::vector<SGridCell>& path);
  SBox StretchBox(int first, int last) const;
  int StretchRejects(int px, int py, int size, const SShadow& shadow, int axis, int p, int q,
                     int known);
  // (px, py): the kept point's centre.
  bool StretchBehind(int px, int py, int size, const SShadow& shadow, int axis, int p, int q,
                     int count) const;

  // The grid with a border of blocked cells one cell wide (padded index = (column + 1) x
  // (rows + 2) + row + 1), so neighbour look-ups need no range tests.
  int m_columns = 0;
  int m_rows = 0;
  int m_stride = 0;
  int m_offsets[8] = {};
  // Per cell: non-zero while it is walkable and not yet reached in this search (one look-up
  // decides whether a neighbour joins the open list); the grid's copy before the search.
  std::vector<uint8_t> m_free;
  // Per cell, its step cost from the start, kept as (generation x 2^32 - cost), so that a
  // value above m_reachFloor (the previous generation's top) means reached in this search,
  // older values need no clearing, and the lowest cost among neighbours is the largest value.
  std::vector<int64_t> m_reach;
  int64_t m_reachFloor = 0;
  uint32_t m_generation = 0; // of this search, below 2^31
  // The open list as a linear list would hold it (cell and distance by list position); for
  // every squared distance a linked list of the positions that hold it, and a bit per
  // distance telling that its list is not empty, below which no bit is set from
  // m_lowestWord on.
  std::vector<int32_t> m_openCell;
  std::vector<int32_t> m_openDistance;
  std::vector<int32_t> m_openPlace;
  std::vector<int32_t> m_bucketHead;
  std::vector<int32_t> m_nextInBucket;
  std::vector<uint64_t> m_bucketBits;
  size_t m_lowestWord = 0;
  // Buckets for grids whose squared diagonal stays below kBucketLimit, else the heap.
  static constexpr size_t kBucketLimit = size_t(1) << 22;
  bool m_useBuckets = true;
  std::vector<uint64_t> m_heap;
  std::vector<int32_t> m_heapIndex;
  int m_openCount = 0;
  // A plain flood from the target, run alongside the search, which tells early that the
  // target's region is closed off from the start (a boxed-in target).
  std::vector<uint32_t> m_floodStamp;
  std::vector<int32_t> m_floodQueue;
  int m_floodHead = 0;
  int m_floodTail = 0;

  // The simplification's kept points; for every blocked cell the first and last cell of its
  // run of blocked cells in its row and in its column; and the shadows that walls cast from
  // the current kept point: by crossing axis and direction bin, how far along that axis a
  // line in that direction has crossed the wall, and the wall's thickness.
  std::vector<SGridCell> m_kept;
  std::vector<int32_t> m_rowRunFirst, m_rowRunLast, m_columnRunFirst, m_columnRunLast;
  std::vector<uint32_t> m_rowRunStamp, m_columnRunStamp; // measured when equal to m_runGeneration
  uint32_t m_runGeneration = 0;
  struct SShadow {
    double far = 0;
    double thickness = 0;
    double lowX = 0, lowY = 0, highX = 0, highY = 0; // the wall's range of crossing directions
    uint32_t stamp = 0; // valid for the kept point when equal to m_shadowGeneration
  };
  std::vector<SShadow> m_shadows = std::vector<SShadow>(2 * kShadowBins); // x-axis bins, then y

  uint32_t m_shadowGeneration = 0;

  // Bounding boxes of stretches of the route, so that a wall's shadow can reject many
  // candidates at once: for every point the box from the start of its block of kBlock points
  // and the box to the block's end, and for every run of 2^level whole blocks its box.
  std::vector<SBox> m_fromBlockStart, m_toBlockEnd, m_blockRuns;
  int m_blockCount = 0;
  int m_stretchPoints = 0; // 0: not measured yet in this simplification; -1: grid too large
  const std::vector<SGridCell>* m_route = nullptr;
};
