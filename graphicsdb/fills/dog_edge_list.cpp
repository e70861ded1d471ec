#include "graphicsdb/fills/dog_edge_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_contour_walk.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

// A grid coordinate; false when it does not fit 32 bits.
bool Grid(double v, int32_t& out) {
  const double r = std::nearbyint(v);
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
  const double cross = static_cast<double>(e.X2 - e.X1) * (py - e.Y1) - static_cast<double>(e.Y2 - e.Y1) * (px - e.X1);
  return cross * e.Direction >= 0;
}

}  // namespace

TDogEdgeList DogBuildEdgeList(const TDogGridMap& map) {
  TDogEdgeList out;
  if (DogStep() != kDogRefList) return out;
  const int32_t listPage = Dog.CurrentPage, listOffset = Dog.Offset;
  const int length = DogRecordLength(Dog.Offset);
  std::vector<uint8_t> list(DogRecordPtr(), DogRecordPtr() + std::max(length, 0));
  const int16_t count = length >= 10 ? LoadUnaligned<int16_t>(list.data() + offsetof(TDogRefListHead, Count)) : 0;
  TBuilder b{map, out.Edges};
  bool abandoned = false;
  for (int k = 0; k < count && 10 + 7 * (k + 1) <= length; ++k) {
    TDogRefEntry entry;
    std::memcpy(&entry, list.data() + 10 + 7 * k, sizeof entry);
    if (!DogSetPointer(entry.Page, entry.Offset) || DogCode() != entry.Code) {
      abandoned = true;
      break;
    }
    const uint8_t* r = DogRecordPtr();
    const uint8_t type = r[offsetof(TDogElementHeader, LineType)], colour = r[offsetof(TDogElementHeader, Color)];
    std::vector<TDogEdge> edges;
    switch (entry.Code) {
      case kDogCut:
        edges.push_back(b.Line(TDogCutView(r).X1(), TDogCutView(r).Y1(), TDogCutView(r).X2(),
                               TDogCutView(r).Y2(), type, colour));
        break;
      case kDogCrk: {
        const TDogCrkView crk(r);
        const double cx = crk.CX(), cy = crk.CY(), rad = crk.Radius();
        edges.push_back(b.Arc(cx, cy, cx + rad, cy, cx + rad, cy, rad, type, colour));
        break;
      }
      case kDogArc: {
        const TDogArcView arc(r);
        const double cx = arc.CX(), cy = arc.CY(), rad = arc.Radius();
        const double a1 = arc.StartAngle(), a2 = arc.EndAngle(), ar = std::fabs(rad);
        edges.push_back(b.Arc(cx, cy, cx + ar * std::cos(a1), cy + ar * std::sin(a1), cx + ar * std::cos(a2),
                              cy + ar * std::sin(a2), rad, type, colour));
        break;
      }
      case kDogBox: {
        const TDogBoxView box(r);
        const double w = box.Width(), h = box.Height();
        const double x0 = box.X(), y0 = box.Y(), t = box.Angle();
        const double c = std::cos(t), s = std::sin(t), u[5] = {0, w, w, 0, 0}, v[5] = {0, 0, h, h, 0};
        for (int i = 0; i < 4; ++i)
          edges.push_back(b.Line(x0 + u[i] * c - v[i] * s, y0 + u[i] * s + v[i] * c, x0 + u[i + 1] * c - v[i + 1] * s,
                                 y0 + u[i + 1] * s + v[i + 1] * c, type, colour));
        break;
      }
      case kDogKont: {
        DogWalkContourSpans(LoadUnaligned<uint16_t>(r + offsetof(TDogKont, Count)), [&](const TDogContourSpan& p) {
          if (p.Code == kDogContourLine) edges.push_back(b.Line(p.X1, p.Y1, p.X2, p.Y2, type, colour));
          else edges.push_back(b.Arc(p.A, p.B, p.X1, p.Y1, p.X2, p.Y2, p.C, type, colour));
        });
        break;
      }
      default:
        abandoned = true;
        break;
    }
    if (abandoned) break;
    b.Add(edges);
  }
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
      if (std::llabs(static_cast<int64_t>(e.Y2) - e.Y1) < 1) continue;
      if (y < std::min(e.Y1, e.Y2) || y > std::max(e.Y1, e.Y2)) continue;
      const double x = static_cast<double>(e.X2 - static_cast<int64_t>(e.X1)) * static_cast<double>(y - e.Y1) /
                           static_cast<double>(static_cast<int64_t>(e.Y2) - e.Y1) +
                       e.X1;
      add(static_cast<int64_t>(std::nearbyint(x)), y == e.Y1 || y == e.Y2);
      continue;
    }
    const double dy = static_cast<double>(y - e.CY);
    if (std::fabs(dy) > e.R || e.R2 - dy * dy < 0.001) continue;
    const int64_t d = static_cast<int64_t>(std::nearbyint(std::sqrt(e.R2 - dy * dy)));
    for (int64_t x : {static_cast<int64_t>(e.CX) - d, static_cast<int64_t>(e.CX) + d}) {
      if (!OnArc(e, static_cast<double>(x), static_cast<double>(y))) continue;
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
    if (!merged.empty() && merged.back().AtEnd && x.AtEnd && x.X - merged.back().X <= 2) continue;
    merged.push_back(x);
  }
  for (size_t k = 0; k + 1 < merged.size(); k += 2) spans.push_back({merged[k].X, merged[k + 1].X});
  return spans;
}

}  // namespace kv
