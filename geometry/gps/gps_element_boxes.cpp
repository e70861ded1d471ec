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

}  // namespace kv
