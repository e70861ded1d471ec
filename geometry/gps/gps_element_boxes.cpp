#include "geometry/gps/gps_element_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "core/vma.h"
#include "geometry/gps/gps_contour.h"

namespace kv {

namespace {

TGpsBox Union(const TGpsBox& a, const TGpsBox& b) {
  return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

// The union of the boxes of elements first .. last - 1 (at least one) of the records r: the
// points the lines pass through, the circles of the arcs (their ends lie on them), widened
// once.
template <typename R>
TGpsBox RunBox(const R& r, size_t first, size_t last) {
  double x0 = r[first].X, y0 = r[first].Y, x1 = x0, y1 = y0;
  for (size_t i = first; i < last; ++i) {
    const double x = r[i + 1].X, y = r[i + 1].Y;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (r[i].Kind == 3 || r[i].Kind == -3) {
      const double cx = r[i].P1, cy = r[i].P2, radius = std::fabs(r[i].P3);
      x0 = std::min(x0, cx - radius), y0 = std::min(y0, cy - radius);
      x1 = std::max(x1, cx + radius), y1 = std::max(y1, cy + radius);
    }
  }
  return {x0 - kGpsBoxMargin, y0 - kGpsBoxMargin, x1 + kGpsBoxMargin, y1 + kGpsBoxMargin};
}

// The boxes of the elements of run `run` (of level 1, R elements) into `out`; how many.
template <size_t R>
size_t RunBoxes(const TGpsRecords& records, size_t elements, size_t run, TGpsBox* out) {
  const size_t first = run * R, last = std::min(first + R, elements);
  if (const TGpsElement* r = records.Whole()) {
    for (size_t i = first; i < last; ++i) out[i - first] = GpsElementBox(r[i], r[i + 1]);
  } else {
    for (size_t i = first; i < last; ++i) out[i - first] = GpsElementBox(records[i], records[i + 1]);
  }
  return last - first;
}

// Records first .. of a stretch by their numbers in the contour.
struct TStretch {
  const TGpsElement* At;
  size_t First;
  const TGpsElement& operator[](size_t i) const { return At[i - First]; }
};

}  // namespace

const TGpsElement& TGpsRecords::Fetch(size_t i) const { return blocks_->At(i); }

void TGpsRecordBlocks::Reset(const TGpsContourRef& k) {
  for (std::unique_ptr<TGpsElement[]>& b : blocks_)
    if (b) spare_.push_back(std::move(b));
  k_ = k;
  count_ = GpsRecordCount(k);
  // Blocks on the store's grid of record numbers (a whole number of pages), so a block not
  // in memory is read straight from the file in one go.
  constexpr int64_t kB = static_cast<int64_t>(kBlock);
  offset_ = static_cast<size_t>((int64_t{k.First} % kB + kB) % kB);
  blocks_.clear();
  blocks_.resize((count_ + offset_ + kBlock - 1) / kBlock);
}

const TGpsElement& TGpsRecordBlocks::At(size_t i) {
  const size_t at = i + offset_, b = at / kBlock;
  std::unique_ptr<TGpsElement[]>& block = blocks_[b];
  if (!block) {
    if (spare_.empty()) {
      block = std::make_unique<TGpsElement[]>(kBlock);
    } else {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
    TVMA* store = GpsStore();
    const int32_t cursor = store ? store->Cursor : 0, readPos = GpsReadPos;
    // The block's records of the contour: from its start (or the contour's) to its end (or
    // the contour's).
    const size_t from = std::max(b * kBlock, offset_), to = std::min((b + 1) * kBlock, count_ + offset_);
    GpsReadElements(block.get() + (from - b * kBlock),
                    static_cast<int32_t>(int64_t{k_.First} + static_cast<int64_t>(from - offset_)),
                    static_cast<int32_t>(to - from));
    if (store) store->Cursor = cursor;
    GpsReadPos = readPos;
  }
  return block[at % kBlock];
}

void TGpsElementBoxes::Begin(const TGpsRecords& records, size_t run) {
  records_ = records;
  run_ = run == kPairRun ? kPairRun : kSelfRun;
  elements_ = records.size() < 2 ? 0 : records.size() - 1;
  boxed_ = 0;
  const size_t n = elements_;
  size_t depth = 0;
  if (n > 0) {
    depth = 2;  // at least one level above the elements
    for (size_t m = (n + run_ - 1) / run_; m > 1; m = (m + kFan - 1) / kFan) ++depth;
  }
  levels_.resize(depth);
  if (n > 0) levels_[1].resize((n + run_ - 1) / run_);
}

void TGpsElementBoxes::Add(const TGpsElement* stretch, size_t first, size_t ready) {
  if (elements_ == 0) return;
  // Run u takes records run u .. min(run u + run, elements), the last one ending its
  // last element.
  const size_t runs = ready > elements_ ? levels_[1].size() : ready < 1 ? 0 : (ready - 1) / run_;
  const TStretch r{stretch, first};
  for (size_t u = boxed_; u < runs; ++u) levels_[1][u] = RunBox(r, u * run_, std::min(u * run_ + run_, elements_));
  boxed_ = std::max(boxed_, runs);
}

void TGpsElementBoxes::Finish() {
  if (records_.Whole()) Add(records_.Whole(), 0, records_.size());
  if (elements_ > 0) {
    for (size_t u = boxed_; u < levels_[1].size(); ++u)
      levels_[1][u] = RunBox(records_, u * run_, std::min(u * run_ + run_, elements_));
    boxed_ = levels_[1].size();
  }
  Close();
}

void TGpsElementBoxes::Close() {
  const size_t depth = levels_.size();
  for (size_t l = 2; l < depth; ++l) {
    const std::vector<TGpsBox>& below = levels_[l - 1];
    std::vector<TGpsBox>& up = levels_[l];
    up.resize((below.size() + kFan - 1) / kFan);
    for (size_t u = 0; u < up.size(); ++u) {
      const size_t first = u * kFan, last = std::min(first + kFan, below.size());
      TGpsBox box = below[first];
      for (size_t i = first + 1; i < last; ++i) box = Union(box, below[i]);
      up[u] = box;
    }
  }
}

// The elements' boxes of the runs met last, so that a run the walk meets again beside its
// neighbours is not boxed again from its records.
struct TGpsElementBoxes::TLeaves {
  static constexpr size_t kSlots = 64;
  size_t Run[kSlots];
  size_t Count[kSlots];
  TGpsBox Boxes[kSlots][kMaxRun];
  TLeaves& Reset() {
    std::fill(std::begin(Run), std::end(Run), SIZE_MAX);
    return *this;
  }
  template <size_t R>
  const TGpsBox* Of(const TGpsElementBoxes& t, size_t run, size_t& count) {
    const size_t slot = run % kSlots;
    if (Run[slot] != run) {
      Count[slot] = RunBoxes<R>(t.records_, t.elements_, run, Boxes[slot]);
      Run[slot] = run;
    }
    count = Count[slot];
    return Boxes[slot];
  }
  // The caches of a join, kept for the next (the boxes are 16 KB).
  static TLeaves& Cache(int which) {
    static thread_local TLeaves caches[2];
    return caches[which].Reset();
  }
};

// A's runs of level 1 hold RA elements, B's RB.
template <size_t RA, size_t RB>
struct TGpsElementBoxes::TJoin {
  const TGpsElementBoxes& A;
  const TGpsElementBoxes& B;
  size_t MinGap;  // self join only: B's elements at least this far after A's
  bool Self;
  std::vector<std::pair<size_t, size_t>>& Out;

  size_t Span[24] = {1};  // elements under a run of each level

  TLeaves& LeavesA;
  TLeaves& LeavesB;

  void Spans() {
    Span[1] = RA;
    for (size_t l = 2; l < std::size(Span); ++l) Span[l] = Span[l - 1] * kFan;
  }

  // Runs a (at level la of A) and b (at level lb of B); level 0 holds the elements, and
  // every tree has a level above them, so the walk ends at two runs of level 1.
  void Both(size_t la, size_t a, size_t lb, size_t b) {
    if (Self && (b + 1) * Span[lb] - 1 < a * Span[la] + MinGap) return;  // all too close
    if (!A.levels_[la][a].Meets(B.levels_[lb][b])) return;
    if (la == 1 && lb == 1) {  // two runs of elements: every pair of the two
      size_t na = 0, nb = 0;
      const TGpsBox* ea = LeavesA.template Of<RA>(A, a, na);
      const TGpsBox* eb = LeavesB.template Of<RB>(B, b, nb);  // apart from a's: the two may share a slot
      for (size_t i = 0; i < na; ++i)
        for (size_t j = 0; j < nb; ++j) {
          const size_t ia = a * RA + i, jb = b * RB + j;
          if ((!Self || jb >= ia + MinGap) && ea[i].Meets(eb[j])) Out.push_back({ia, jb});
        }
      return;
    }
    if (la >= lb) {
      const size_t last = std::min(a * kFan + kFan, A.levels_[la - 1].size());
      for (size_t c = a * kFan; c < last; ++c) Both(la - 1, c, lb, b);
    } else {
      const size_t last = std::min(b * kFan + kFan, B.levels_[lb - 1].size());
      for (size_t c = b * kFan; c < last; ++c) Both(la, a, lb - 1, c);
    }
  }

  // The pairs within run a at level l of A (A and B the same tree).
  void Within(size_t l, size_t a) {
    if (l == 1) {  // elements
      size_t n = 0;
      const TGpsBox* e = LeavesA.template Of<RA>(A, a, n);
      for (size_t c = 0; c < n; ++c)
        for (size_t d = c + MinGap; d < n; ++d)
          if (e[c].Meets(e[d])) Out.push_back({a * RA + c, a * RA + d});
      return;
    }
    const size_t first = a * kFan, last = std::min(first + kFan, A.levels_[l - 1].size());
    for (size_t c = first; c < last; ++c) {
      Within(l - 1, c);
      for (size_t d = c + 1; d < last; ++d) Both(l - 1, c, l - 1, d);
    }
  }
};

template <size_t RA, size_t RB>
void TGpsElementBoxes::JoinPairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const {
  TJoin<RA, RB> join{*this, other, 0, false, out, {1}, TLeaves::Cache(0), TLeaves::Cache(1)};
  join.Both(levels_.size() - 1, 0, other.levels_.size() - 1, 0);
}

void TGpsElementBoxes::Pairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const {
  out.clear();
  if (levels_.empty() || other.levels_.empty()) return;
  if (run_ == kPairRun) {
    if (other.run_ == kPairRun) JoinPairs<kPairRun, kPairRun>(other, out);
    else JoinPairs<kPairRun, kSelfRun>(other, out);
  } else {
    if (other.run_ == kPairRun) JoinPairs<kSelfRun, kPairRun>(other, out);
    else JoinPairs<kSelfRun, kSelfRun>(other, out);
  }
  std::sort(out.begin(), out.end());
}

void TGpsElementBoxes::SelfPairs(size_t minGap, std::vector<std::pair<size_t, size_t>>& out) const {
  out.clear();
  if (levels_.empty()) return;
  const auto within = [&](auto join) {
    join.Spans();
    join.Within(levels_.size() - 1, 0);
  };
  if (run_ == kPairRun)
    within(TJoin<kPairRun, kPairRun>{*this, *this, minGap, true, out, {1}, TLeaves::Cache(0), TLeaves::Cache(1)});
  else
    within(TJoin<kSelfRun, kSelfRun>{*this, *this, minGap, true, out, {1}, TLeaves::Cache(0), TLeaves::Cache(1)});
  std::sort(out.begin(), out.end());
}

bool TGpsGridSelfJoin::SelfPairs(const std::vector<TGpsElement>& records, size_t minGap,
                                 std::vector<std::pair<size_t, size_t>>& out) {
  out.clear();
  const size_t n = records.size() < 2 ? 0 : records.size() - 1;
  if (n >= kGridElements && n < UINT32_MAX) {
    boxes_.resize(n);
    runs_.resize((n + kRun - 1) / kRun);
    const TGpsElement* r = records.data();
    for (size_t u = 0; u < runs_.size(); ++u) {
      const size_t first = u * kRun, last = std::min(first + kRun, n);
      TGpsBox box = boxes_[first] = GpsElementBox(r[first], r[first + 1]);
      for (size_t i = first + 1; i < last; ++i) box = Union(box, boxes_[i] = GpsElementBox(r[i], r[i + 1]));
      runs_[u] = box;
    }
    if (Grid(minGap, out)) {
      std::sort(out.begin(), out.end());
      return true;
    }
    out.clear();
  }
  tree_.Build(records);
  tree_.SelfPairs(minGap, out);
  return false;
}

bool TGpsGridSelfJoin::Grid(size_t minGap, std::vector<std::pair<size_t, size_t>>& out) {
  const size_t runs = runs_.size();
  TGpsBox all = runs_[0];
  for (const TGpsBox& b : runs_) all = Union(all, b);
  // Square cells, about four for each run; the boxes are widened, so neither side is 0.
  const double width = all.X1 - all.X0, height = all.Y1 - all.Y0;
  const double target = 4.0 * static_cast<double>(runs);
  const double side = std::max(std::sqrt(width * height / target), std::max(width, height) / target);
  if (!(side > 0) || !std::isfinite(side)) return false;
  x0_ = all.X0, y0_ = all.Y0, inverse_ = 1 / side;
  columns_ = static_cast<uint32_t>(std::min(target, std::floor(width * inverse_) + 1));
  rows_ = static_cast<uint32_t>(std::min(target, std::floor(height * inverse_) + 1));
  // A cell by a corner's coordinate: a box's cells run from those of its low corner to
  // those of its high one, and the corner of an overlap lies in the cells of both boxes.
  const auto column = [&](double x) { return std::min(columns_ - 1, static_cast<uint32_t>((x - x0_) * inverse_)); };
  const auto row = [&](double y) { return std::min(rows_ - 1, static_cast<uint32_t>((y - y0_) * inverse_)); };
  start_.assign(size_t{columns_} * rows_ + 1, 0);
  cells_.resize(runs);
  size_t entries = 0;
  for (size_t u = 0; u < runs; ++u) {
    const TGpsBox& b = runs_[u];
    if (!(b.X0 >= x0_ && b.Y0 >= y0_ && b.X1 <= all.X1 && b.Y1 <= all.Y1)) return false;  // not a number
    const TCells c{column(b.X0), row(b.Y0), column(b.X1), row(b.Y1)};
    cells_[u] = c;
    entries += size_t{c.X1 - c.X0 + 1} * (c.Y1 - c.Y0 + 1);
    if (entries > 8 * runs) return false;  // runs spanning many cells
    for (uint32_t y = c.Y0; y <= c.Y1; ++y)
      for (uint32_t x = c.X0; x <= c.X1; ++x) ++start_[size_t{y} * columns_ + x + 1];
  }
  size_t tries = 0;
  for (size_t c = 1; c < start_.size(); ++c) {
    tries += size_t{start_[c]} * start_[c];
    start_[c] += start_[c - 1];
  }
  if (tries > 64 * runs) return false;  // runs crowded into few cells
  // Each cell's runs in order.
  members_.resize(entries);
  for (size_t u = 0; u < runs; ++u) {
    const TCells c = cells_[u];
    for (uint32_t y = c.Y0; y <= c.Y1; ++y)
      for (uint32_t x = c.X0; x <= c.X1; ++x) members_[start_[size_t{y} * columns_ + x]++] = static_cast<uint32_t>(u);
  }
  // start_[c] is now the end of cell c's runs, the start of cell c + 1's.
  for (size_t u = 0; u < runs; ++u) {
    const size_t first = u * kRun, last = std::min(first + kRun, boxes_.size());
    for (size_t c = first; c < last; ++c)
      for (size_t d = c + minGap; d < last; ++d)
        if (boxes_[c].Meets(boxes_[d])) out.push_back({c, d});
  }
  for (uint32_t y = 0; y < rows_; ++y)
    for (uint32_t x = 0; x < columns_; ++x) {
      const size_t cell = size_t{y} * columns_ + x;
      const uint32_t* m = members_.data() + (cell == 0 ? 0 : start_[cell - 1]);
      const size_t count = start_[cell] - (cell == 0 ? 0 : start_[cell - 1]);
      for (size_t a = 0; a < count; ++a) {
        const TGpsBox& ba = runs_[m[a]];
        for (size_t b = a + 1; b < count; ++b) {
          const TGpsBox& bb = runs_[m[b]];
          if (!ba.Meets(bb)) continue;
          if (column(std::max(ba.X0, bb.X0)) != x || row(std::max(ba.Y0, bb.Y0)) != y) continue;  // tried in its own cell
          JoinRuns(m[a], m[b], minGap, out);
        }
      }
    }
  return true;
}

// The pairs of run u's elements with the later run v's.
void TGpsGridSelfJoin::JoinRuns(size_t u, size_t v, size_t minGap, std::vector<std::pair<size_t, size_t>>& out) {
  const size_t n = boxes_.size();
  const size_t uFirst = u * kRun, uLast = std::min(uFirst + kRun, n);
  const size_t vFirst = v * kRun, vLast = std::min(vFirst + kRun, n);
  if (vLast - 1 < uFirst + minGap) return;  // all too close
  // Only an element that meets the other run can meet one of its elements.
  size_t near[kRun], nearCount = 0;
  for (size_t j = vFirst; j < vLast; ++j)
    if (boxes_[j].Meets(runs_[u])) near[nearCount++] = j;
  if (nearCount == 0) return;
  for (size_t i = uFirst; i < uLast; ++i) {
    const TGpsBox& bi = boxes_[i];
    if (!bi.Meets(runs_[v])) continue;
    for (size_t k = 0; k < nearCount; ++k) {
      const size_t j = near[k];
      if (j >= i + minGap && bi.Meets(boxes_[j])) out.push_back({i, j});
    }
  }
}

}  // namespace kv
