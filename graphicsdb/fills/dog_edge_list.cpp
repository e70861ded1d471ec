/*
 * Turns the boundary elements named by a reference list into line and arc edges on an integer
 * grid, and cuts these edges with horizontal grid lines to get the spans inside. The build walks
 * the store from entry to entry and lets the kind of each element send its outline to a sink that
 * collects edges. The caller's mapping may rotate the drawing, so that slanted hatch lines become
 * horizontal rows. Building moves the store's current position; scanning works on the finished
 * list alone.
 */
#include "graphicsdb/fills/dog_edge_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

// A grid coordinate; false when it does not fit 32 bits.
bool Grid(double v, int32_t& out) {
  const double r = std::nearbyint(v);
  // Written as a negated test so that NaN fails too and never reaches the cast.
  if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())) return false;
  out = static_cast<int32_t>(r);
  return true;
}

struct TBuilder {
  const TDogGridMap& Map;
  std::vector<TDogEdge>& Edges;
  bool Ok = true;

  bool Point(double x, double y, int32_t& gx, int32_t& gy) {
    double mx, my;
    Map(x, y, mx, my);
    return Grid(mx, gx) && Grid(my, gy);
  }
  TDogEdge Line(double x1, double y1, double x2, double y2, uint8_t type, uint8_t colour) {
    TDogEdge e;
    e.Kind = 1;
    e.LineType = type;
    e.Colour = colour;
    // The old Ok is part of the result, so one point off the grid keeps it false for the whole
    // build, whatever follows.
    Ok = Point(x1, y1, e.X1, e.Y1) && Point(x2, y2, e.X2, e.Y2) && Ok;
    return e;
  }
  TDogEdge Arc(double cx, double cy, double xs, double ys, double xe, double ye, double r, uint8_t type,
               uint8_t colour) {
    TDogEdge e;
    e.Kind = 2;
    e.LineType = type;
    e.Colour = colour;
    Ok = Point(xs, ys, e.X1, e.Y1) && Point(xe, ye, e.X2, e.Y2) && Point(cx, cy, e.CX, e.CY) &&
         Grid(std::fabs(r) * kDogGridUnits, e.R) && Ok;
    // Squared from the rounded grid radius: 2.5 drawing units give R 1250 and R2 1562500.
    e.R2 = static_cast<double>(e.R) * e.R;
    e.Direction = r > 0 ? -1 : 1;
    e.SignedRadius = r;
    return e;
  }
  // All edges of one element, or none when the list has no room for them.
  void Add(const std::vector<TDogEdge>& edges) {
    if (Edges.size() + edges.size() <= kDogMaxEdges) Edges.insert(Edges.end(), edges.begin(), edges.end());
  }
};

// Whether the grid point lies on the arc: the side of its chord, times the direction.
bool OnArc(const TDogEdge& e, double px, double py) {
  // A quarter arc of positive radius about the origin from (500,0) to (0,500) has direction -1.
  // For (354,354) the cross product is -104000, so the product is positive and the point is on the
  // arc; for (0,-500) it is 500000 and the point is off.
  const double cross = static_cast<double>(e.X2 - e.X1) * (py - e.Y1) - static_cast<double>(e.Y2 - e.Y1) * (px - e.X1);
  return cross * e.Direction >= 0;
}

// A record's outline as edges: a circle from its centre's right at its signed radius; its centre
// lines take no part.
class TEdges final : public TDogOutlineSink {
 public:
  TEdges(TBuilder& b, std::vector<TDogEdge>& edges, uint8_t type, uint8_t colour)
      : b_(b), edges_(edges), type_(type), colour_(colour) {}
  void Line(double x1, double y1, double x2, double y2) override {
    edges_.push_back(b_.Line(x1, y1, x2, y2, type_, colour_));
  }
  void Arc(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    edges_.push_back(b_.Arc(xc, yc, x1, y1, x2, y2, r, type_, colour_));
  }
  void Circle(double xc, double yc, double r) override {
    // Start and end coincide, so the chord has no length, the cross product is 0 and OnArc accepts
    // every point of the circle.
    edges_.push_back(b_.Arc(xc, yc, xc + r, yc, xc + r, yc, r, type_, colour_));
  }
  void CentreLine(double, double, double, double) override {}

 private:
  TBuilder& b_;
  std::vector<TDogEdge>& edges_;
  uint8_t type_, colour_;
};

}  // namespace

TDogEdgeList DogBuildEdgeList(const TDogGridMap& map) {
  TDogEdgeList out;
  if (DogStep() != kDogRefList) return out;
  const int32_t listPage = Dog.CurrentPage, listOffset = Dog.Offset;
  const int length = DogRecordLength(Dog.Offset);
  // A copy, because following the entries moves the store's position and DogRecordPtr follows it.
  std::vector<uint8_t> list(DogRecordPtr(), DogRecordPtr() + std::max(length, 0));
  const int16_t count = length >= 10 ? TDogRefListHeadView(list.data()).Count() : 0;
  TBuilder b{map, out.Edges};
  bool abandoned = false;
  constexpr int kHead = sizeof(TDogRefListHead), kEntry = sizeof(TDogRefEntry);
  // Bounded by the record length as well as by the count, so a count too large for the record
  // reads nothing past its end.
  for (int k = 0; k < count && kHead + kEntry * (k + 1) <= length; ++k) {
    TDogRefEntry entry;
    std::memcpy(&entry, list.data() + kHead + kEntry * k, sizeof entry);
    if (!DogSetPointer(entry.Page, entry.Offset) || DogCode() != entry.Code) {
      abandoned = true;
      break;
    }
    const uint8_t* r = DogRecordPtr();
    // Only the records that draw in a line type make a contour: a hatch's lines do not.
    const TDogKind* kind = DogKind(entry.Code);
    if (!kind || !kind->LineTyped() || !kind->Outline) {
      abandoned = true;
      break;
    }
    // Gathered per element, since Add takes an element's edges whole or not at all.
    std::vector<TDogEdge> edges;
    TEdges sink(b, edges, TDogElementHeadView(r).LineType(), TDogElementHeadView(r).Color());
    kind->Outline(r, sink);
    b.Add(edges);
  }
  // Back on the list before the result is judged, so an abandoned build leaves the same position
  // as a good one.
  DogSetPointer(listPage, listOffset);
  if (abandoned || !b.Ok || out.Edges.empty()) {
    out.Edges.clear();
    return out;
  }
  int64_t lo = std::numeric_limits<int64_t>::max(), hi = std::numeric_limits<int64_t>::min();
  auto widen = [&](int64_t y) {
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  };
  for (const TDogEdge& e : out.Edges) {
    widen(e.Y1);
    widen(e.Y2);
    if (e.Kind != 2) continue;
    // An arc can reach beyond its end points, so its four extremes count where the arc passes
    // them. The quarter arc from (500,0) to (0,500) spans rows 0 to 500, not -500 to 500.
    const double extremes[4][2] = {{e.CX - static_cast<double>(e.R), static_cast<double>(e.CY)},
                                   {e.CX + static_cast<double>(e.R), static_cast<double>(e.CY)},
                                   {static_cast<double>(e.CX), e.CY - static_cast<double>(e.R)},
                                   {static_cast<double>(e.CX), e.CY + static_cast<double>(e.R)}};
    for (const auto& p : extremes)
      if (OnArc(e, p[0], p[1])) widen(static_cast<int64_t>(p[1]));
  }
  out.YMin = lo;
  out.YMax = hi;
  out.Valid = true;
  return out;
}

std::vector<TDogSpan> DogScanLine(const TDogEdgeList& list, int64_t y) {
  struct TCrossing {
    int64_t X;
    bool AtEnd;
  };
  std::vector<TCrossing> c;
  bool overflow = false;
  auto add = [&](int64_t x, bool atEnd) {
    if (c.size() == kDogMaxCrossings) overflow = true;
    else c.push_back({x, atEnd});
  };
  for (const TDogEdge& e : list.Edges) {
    if (e.Kind == 1) {
      // A horizontal edge has no single crossing and would divide by zero below; the edges meeting
      // its ends supply the crossings.
      if (std::llabs(static_cast<int64_t>(e.Y2) - e.Y1) < 1) continue;
      // Both end rows belong to the edge, so two edges meeting at a vertex both report it; the
      // merge below depends on that.
      if (y < std::min(e.Y1, e.Y2) || y > std::max(e.Y1, e.Y2)) continue;
      const double x = static_cast<double>(e.X2 - static_cast<int64_t>(e.X1)) * static_cast<double>(y - e.Y1) /
                           static_cast<double>(static_cast<int64_t>(e.Y2) - e.Y1) +
                       e.X1;
      add(static_cast<int64_t>(std::nearbyint(x)), y == e.Y1 || y == e.Y2);
      continue;
    }
    const double dy = static_cast<double>(y - e.CY);
    // A row that only touches the arc's top or bottom gives no crossing.
    if (std::fabs(dy) > e.R || e.R2 - dy * dy < 0.001) continue;
    // With R 500 and a row 300 above the centre, d is 400: the candidates lie 400 left and right
    // of the centre.
    const int64_t d = static_cast<int64_t>(std::nearbyint(std::sqrt(e.R2 - dy * dy)));
    for (int64_t x : {static_cast<int64_t>(e.CX) - d, static_cast<int64_t>(e.CX) + d}) {
      if (!OnArc(e, static_cast<double>(x), static_cast<double>(y))) continue;
      // One unit of tolerance, because the computed x is rounded separately from the stored end
      // point.
      const bool atEnd = (y == e.Y1 && std::llabs(x - e.X1) <= 1) || (y == e.Y2 && std::llabs(x - e.X2) <= 1);
      add(x, atEnd);
    }
  }
  std::vector<TDogSpan> spans;
  if (overflow) return spans;
  if (c.size() > 2) std::stable_sort(c.begin(), c.end(), [](const TCrossing& a, const TCrossing& b) { return a.X < b.X; });
  else if (c.size() == 2 && c[1].X < c[0].X) std::swap(c[0], c[1]);
  std::vector<TCrossing> merged;
  for (const TCrossing& x : c) {
    // Without the merge, a row through a side vertex with crossings -200, -200 and 1000 would pair
    // the first two and lose the real span -200 to 1000.
    if (!merged.empty() && merged.back().AtEnd && x.AtEnd && x.X - merged.back().X <= 2) continue;
    merged.push_back(x);
  }
  for (size_t k = 0; k + 1 < merged.size(); k += 2) spans.push_back({merged[k].X, merged[k + 1].X});
  return spans;
}

}  // namespace kv
