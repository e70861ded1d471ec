#pragma once
// Boxes of contour elements and a tree over them, so that the pair loops of the contour
// operations try only elements whose boxes meet. A line's box spans its ends, an arc's its
// whole circle; all are widened by a margin far above the operations' tolerances, so a pair
// left out can never have given a point.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"

namespace kv {

struct TGpsBox {
  double X0, Y0, X1, Y1;
  bool Meets(const TGpsBox& b) const { return X0 <= b.X1 && b.X0 <= X1 && Y0 <= b.Y1 && b.Y0 <= Y1; }
};

inline constexpr double kGpsBoxMargin = 1e-3;

// The box of the element e that ends at f's point.
inline TGpsBox GpsElementBox(const TGpsElement& e, const TGpsElement& f) {
  constexpr double kMargin = kGpsBoxMargin;
  TGpsBox b;
  if (e.Kind == 3 || e.Kind == -3) {
    const double r = std::fabs(e.P3);
    b = {e.P1 - r, e.P2 - r, e.P1 + r, e.P2 + r};
  } else {
    const double x1 = e.X, y1 = e.Y, x2 = f.X, y2 = f.Y;  // packed fields, by value
    b = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  return {b.X0 - kMargin, b.Y0 - kMargin, b.X1 + kMargin, b.Y1 + kMargin};
}

// A contour's records by number from 0: held whole in memory, or read from the element file
// a block at a time as they are asked for (the blocks read stay for the next question).
class TGpsRecordBlocks;
class TGpsRecords {
 public:
  TGpsRecords() = default;
  TGpsRecords(const std::vector<TGpsElement>& whole) : whole_(whole.data()), size_(whole.size()) {}  // NOLINT
  TGpsRecords(TGpsRecordBlocks& blocks, size_t size) : blocks_(&blocks), size_(size) {}
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Valid while the records are: a block read stays where it is.
  const TGpsElement& operator[](size_t i) const { return whole_ ? whole_[i] : Fetch(i); }
  // The records held whole, or null.
  const TGpsElement* Whole() const { return whole_; }

 private:
  const TGpsElement& Fetch(size_t i) const;
  const TGpsElement* whole_ = nullptr;
  TGpsRecordBlocks* blocks_ = nullptr;
  size_t size_ = 0;
};

// The records of contour k read from the element file as they are asked for. A read leaves
// the store's cursor and GpsReadPos as they were, so asking changes nothing a program sees.
class TGpsRecordBlocks {
 public:
  static constexpr size_t kBlock = 64;  // records
  void Reset(const TGpsContourRef& k);
  const TGpsElement& At(size_t i);

 private:
  TGpsContourRef k_{};
  size_t count_ = 0;
  size_t offset_ = 0;  // of record 0 in its block
  std::vector<std::unique_ptr<TGpsElement[]>> blocks_;  // by block number; null: not read
  std::vector<std::unique_ptr<TGpsElement[]>> spare_;   // blocks' memory kept for the next contour
};

// The records stay the boxes' own elements: they must outlive every join asked of them.
class TGpsElementBoxes {
 public:
  TGpsElementBoxes() = default;
  // The elements 0 .. size - 2 of the contour's records.
  // Runs of elements boxed together: a self join meets every run beside its neighbours,
  // where short runs try fewer pairs of elements; a join of two contours meets few runs, and
  // longer ones make fewer boxes to write and to go through.
  static constexpr size_t kSelfRun = 4, kPairRun = 8;  // the only two
  explicit TGpsElementBoxes(const TGpsRecords& records, size_t run = kSelfRun) { Build(records, run); }
  // The same, keeping the memory of the boxes made before.
  void Build(const TGpsRecords& records, size_t run = kSelfRun) {
    Begin(records, run);
    Finish();
  }
  // The same while the records are read a stretch at a time: Begin with the records (which
  // need not be readable yet), Add each stretch, records first .. ready - 1 in `stretch`
  // (first at most FirstWanted()), Finish after the last.
  void Begin(const TGpsRecords& records, size_t run = kSelfRun);
  void Add(const TGpsElement* stretch, size_t first, size_t ready);
  // The first record the next stretch must hold.
  size_t FirstWanted() const { return boxed_ * run_; }
  void Finish();
  const TGpsRecords& Records() const { return records_; }
  // Every pair (i, j), i of these elements and j of `other`'s, whose boxes meet, sorted.
  void Pairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const;
  // Every pair i < j of these elements with j - i >= minGap whose boxes meet, sorted.
  void SelfPairs(size_t minGap, std::vector<std::pair<size_t, size_t>>& out) const;

 private:
  // Boxes over runs of consecutive elements, level by level: a contour's neighbours in order
  // are neighbours in the plane, so the runs are small boxes.
  static constexpr size_t kFan = 4;
  static constexpr size_t kMaxRun = 8;
  size_t run_ = kSelfRun;  // elements under a run of level 1
  // The two trees are walked together from their roots, so a pair of runs far apart is
  // dropped whole: for a curve the runs that meet are few at every level.
  void Close();
  struct TLeaves;
  template <size_t RA, size_t RB>
  struct TJoin;
  template <size_t RA, size_t RB>
  void JoinPairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const;
  // An element's own box is made from its records only when two runs meet: stored, the
  // boxes of a long contour would be as much memory to go through as its records.
  TGpsRecords records_;
  size_t elements_ = 0;
  size_t boxed_ = 0;  // runs of level 1 made
  std::vector<std::vector<TGpsBox>> levels_;  // [1]: runs of run_ elements; [l + 1][i]: [l][kFan i ..]
};

// The self join of a contour held whole, by a uniform grid over runs of its elements: the
// runs of a curve lie along it, a few to a cell, so each run is tried against the few runs
// that share its cells, and a pair of runs that meet tries only the elements of each that
// meet the other run. Each pair of runs is tried in the one cell that holds the lower left
// corner of their overlap. A contour shorter than kGridElements, or whose runs crowd into
// few cells or each span many, is joined by the tree of TGpsElementBoxes instead.
class TGpsGridSelfJoin {
 public:
  static constexpr size_t kRun = 8;             // elements under a run
  static constexpr size_t kGridElements = 256;  // the shortest contour joined by the grid
  // Every pair i < j of the elements 0 .. size - 2 of the records with j - i >= minGap whose
  // boxes meet, sorted (as TGpsElementBoxes::SelfPairs); true when the grid found them.
  bool SelfPairs(const std::vector<TGpsElement>& records, size_t minGap, std::vector<std::pair<size_t, size_t>>& out);

 private:
  struct TCells {
    uint32_t X0, Y0, X1, Y1;
  };
  bool Grid(size_t minGap, std::vector<std::pair<size_t, size_t>>& out);
  void JoinRuns(size_t u, size_t v, size_t minGap, std::vector<std::pair<size_t, size_t>>& out);
  // Kept between calls, as their memory.
  std::vector<TGpsBox> boxes_, runs_;
  std::vector<TCells> cells_;
  std::vector<uint32_t> start_, members_;
  TGpsElementBoxes tree_;
  double x0_ = 0, y0_ = 0, inverse_ = 0;
  uint32_t columns_ = 0, rows_ = 0;
};

// Contours up to this long are read whole for the pair queries as for the others.
inline constexpr int64_t kGpsWholeBoxedRecords = 16384;
// The records of contour k with the boxes of its elements, for the pair queries. A first
// query boxes the records as they are read, a stretch at a time, and keeps only the boxes:
// the records the join and the query then want are read again a block at a time. They are
// kept as GpsContourRecords keeps its records, and hold as its reference does. A contour up
// to kGpsWholeBoxedRecords long keeps its records whole.
const TGpsElementBoxes& GpsContourBoxes(const TGpsContourRef& k);

}  // namespace kv
