#include "graphicsdb/search/dog_pick_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/short_string.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/store/dog_box_tree.h"

namespace kv {

bool DogPickIndexOn = true;

namespace {

constexpr double kHuge = std::numeric_limits<double>::infinity();

// Answers a kind's InBox by growing a box round every shape it is asked about and saying
// "not in the box", so that InBox asks about all of them. Anything else it is asked makes the
// record one whose box cannot be told.
class TExtentProbe final : public TDogFindProbe {
 public:
  double Box[4] = {kHuge, kHuge, -kHuge, -kHuge};
  bool Unknown = false;

  void Grow(double x0, double y0, double x1, double y1) {
    if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) Unknown = true;
    Box[0] = std::min(Box[0], x0), Box[1] = std::min(Box[1], y0);
    Box[2] = std::max(Box[2], x1), Box[3] = std::max(Box[3], y1);
  }
  bool PointInBox(double x, double y) override {
    Grow(x, y, x, y);
    return false;
  }
  bool SegmentInBox(double x1, double y1, double x2, double y2) override {
    Grow(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return false;
  }
  bool ArcInBox(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    const double a = std::fabs(r);
    Grow(xc - a, yc - a, xc + a, yc + a);
    PointInBox(x1, y1);
    PointInBox(x2, y2);
    return false;
  }
  bool ContourInBox() override {
    KontFindExtent(Box);
    return false;
  }
  bool TryPoint(double, double) override { return Unknown = true, false; }
  void TrySegment(double, double, double, double) override { Unknown = true; }
  void TryArc(double, double, double, double, double, double, double) override { Unknown = true; }
  void Take(double, double, double) override { Unknown = true; }
  double PickX() override { return Unknown = true, 0; }
  double PickY() override { return Unknown = true, 0; }
  long double Distance(double, double) override { return Unknown = true, 0; }
  double Best() override { return Unknown = true, kDogFar; }
  double Zone() override { return Unknown = true, 0; }
  void TryContour(bool) override { Unknown = true; }
  bool PickInTableCell() override { return Unknown = true, false; }
};

// Grows the box round the rotated text box a pick of the record tries.
void GrowTextBox(const uint8_t* record, TExtentProbe& probe) {
  double x, y, h, angle, w;
  if (!FindTextPickBox(record, x, y, h, angle, w)) return;
  const double c = std::cos(angle), s = std::sin(angle);
  const double pad = 1e-9 * (std::fabs(x) + std::fabs(y) + std::fabs(w) + std::fabs(h) + 1);
  const double xs[4] = {x, x + w * c, x - h * s, x + w * c - h * s};
  const double ys[4] = {y, y + w * s, y + h * c, y + w * s + h * c};
  for (int k = 0; k < 4; ++k) probe.Grow(xs[k] - pad, ys[k] - pad, xs[k] + pad, ys[k] + pad);
}

// The index of one segment.
struct TPickIndex {
  bool Made = false;
  int Base = 0;
  int32_t Segment = -1;
  uint64_t Changes = 0;
  TDogFontTable Fonts{};
  std::vector<TDogPickRecord> Records;    // every record a pick may concern, in walk order
  std::vector<TDogAddress> Walk;          // every record the walk meets, in walk order
  TDogAddress SegmentEnd{-1, 0};
  std::vector<uint32_t> Always;  // indexes into Records of those without a box
  TDogBoxTree Boxes;             // the others, by their boxes
  std::vector<uint32_t> Hits;
  TDogPickList List;   // Records of the last pick, the rest of the segment's
  TDogPickList UpTo;   // Records and End of the last search up to an address
};

TPickIndex gIndex;
TPickIndex gHeld;  // for the searches up to an address while held
bool gHolding = false;

bool Before(const TDogAddress& a, const TDogAddress& b) {
  return a.Page < b.Page || (a.Page == b.Page && a.Offset < b.Offset);
}

// One walk of the current segment from its header.
void Make(TPickIndex& ix) {
  ix.Records.clear();
  ix.Walk.clear();
  ix.Always.clear();
  ix.Boxes.Clear();
  TDogPickList& list = ix.List;
  list.Hatches.clear();
  list.Models.clear();
  int32_t model = -1;
  for (uint32_t seq = 0;; ++seq) {
    const uint8_t code = DogStep();
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (code == kDogEnd) {
      ix.SegmentEnd = at;
      list.End = at;
      list.EndModel = model;
      break;
    }
    ix.Walk.push_back(at);
    const uint8_t* r = DogRecordPtr();
    if (code == kDogModel) {
      list.Models.push_back({TDogModelView(r).Id(), TDogModelView(r).Name().Str()});
      model = static_cast<int32_t>(list.Models.size()) - 1;
    } else if (code == kDogModelEnd) {
      model = -1;
    } else if (code == kDogHatch) {
      list.Hatches.push_back({seq, at, model});
    }
    const TDogKind* kind = DogKind(code);
    TExtentProbe probe;
    // Told "not in the box" of every shape, a kind that still says "in the box" decides
    // by something else.
    if (kind && kind->InBox && kind->InBox(r, probe)) probe.Unknown = true;
    if (Dog.CurrentPage != at.Page || Dog.Offset != at.Offset) DogSetPointer(at.Page, at.Offset);
    GrowTextBox(DogRecordPtr(), probe);
    const bool boxed = probe.Box[0] <= probe.Box[2] && probe.Box[1] <= probe.Box[3];
    // A record asked about no shape is never in the box.
    if (!probe.Unknown && !boxed) continue;
    const uint32_t index = static_cast<uint32_t>(ix.Records.size());
    ix.Records.push_back({seq, at, model});
    if (probe.Unknown) ix.Always.push_back(index);
    else ix.Boxes.Add(TDogExtent::Outward(probe.Box[0], probe.Box[1], probe.Box[2], probe.Box[3]), index);
  }
  ix.Boxes.Pack();
}

// The index of the segment the search walks, made again when it no longer tells the store.
void Fresh(TPickIndex& ix, bool held) {
  const bool same = ix.Made && ix.Base == Dog.CurrentBase && ix.Segment == Dog.Segment;
  if (same && (held || (ix.Changes == Dog.Changes && std::memcmp(&ix.Fonts, &Dog.FontTable, sizeof ix.Fonts) == 0)))
    return;
  const TDogAddress header{Dog.CurrentPage, Dog.Offset};
  Make(ix);
  // Stepping over damage ends the segment there and writes that page: the index is of what
  // the walk meets from now on.
  ix.Made = true;
  ix.Base = Dog.CurrentBase;
  ix.Segment = Dog.Segment;
  ix.Changes = Dog.Changes;
  std::memcpy(&ix.Fonts, &Dog.FontTable, sizeof ix.Fonts);
  DogSetPointer(header.Page, header.Offset);
}

// The records in the search box, those without a box among them, in walk order; with `last`,
// only those up to it.
void Candidates(TPickIndex& ix, const TDogAddress* last, std::vector<TDogPickRecord>& out) {
  const TDogFindState& f = DogFind;
  ix.Hits.clear();
  ix.Boxes.Search(f.BoxXMin(), f.BoxYMin(), f.BoxXMax(), f.BoxYMax(), ix.Hits);
  // A segment's pages only go forward: the walk's addresses grow, and the records up to `last`
  // are the ones before the first past it.
  uint32_t end = static_cast<uint32_t>(ix.Records.size());
  if (last) {
    end = static_cast<uint32_t>(
        std::upper_bound(ix.Records.begin(), ix.Records.end(), *last,
                         [](const TDogAddress& a, const TDogPickRecord& r) { return Before(a, r.At); }) -
        ix.Records.begin());
    std::erase_if(ix.Hits, [end](uint32_t i) { return i >= end; });
  }
  std::sort(ix.Hits.begin(), ix.Hits.end());
  out.clear();
  size_t a = 0, h = 0;
  while ((a < ix.Always.size() && ix.Always[a] < end) || h < ix.Hits.size()) {
    const bool takeAlways =
        h == ix.Hits.size() || (a < ix.Always.size() && ix.Always[a] < end && ix.Always[a] < ix.Hits[h]);
    out.push_back(ix.Records[takeAlways ? ix.Always[a++] : ix.Hits[h++]]);
  }
}

}  // namespace

const TDogPickList* DogPickCandidates() {
  TPickIndex& ix = gIndex;
  if (!DogPickIndexOn || Dog.Dirty || Dog.CurrentPage != Dog.Segment) return nullptr;
  Fresh(ix, false);
  Candidates(ix, nullptr, ix.List.Records);
  return &ix.List;
}

const TDogPickList* DogPickCandidatesUpTo(const TDogAddress& last) {
  if (!DogPickIndexOn || Dog.CurrentPage != Dog.Segment) return nullptr;
  // Held, the work page may hold the run's own changes unwritten.
  if (!gHolding && Dog.Dirty) return nullptr;
  TPickIndex& ix = gHolding ? gHeld : gIndex;
  Fresh(ix, gHolding);
  Candidates(ix, &last, ix.UpTo.Records);
  const auto stop = std::upper_bound(ix.Walk.begin(), ix.Walk.end(), last, Before);
  ix.UpTo.End = stop == ix.Walk.end() ? ix.SegmentEnd : *stop;
  return &ix.UpTo;
}

void DogPickIndexHold(bool on) {
  gHolding = on;
  gHeld = TPickIndex{};
}

void DogPickIndexHeldStale() { gHeld.Made = false; }

}  // namespace kv
