// CC n = SS s, K: the plane contour K projected along z onto the faceted surface s. The surface
// is the net of straight edges between consecutive points of a row and from each point of a
// row to the nearest point of the row before; every place where the plan of an edge crosses
// the contour becomes a point of the curve, and the contour's end points take the z of the
// surface triangle that holds them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/error_byte.h"
#include "core/vma.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_surface.h"
#include "geometry/gm3/gm3_contour_hits.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

constexpr int kNothingHit = err::gm3::BadStretch;  // 71
constexpr double kSamePoint = 1e-9;
constexpr double kWritten = 5e-6;

static_assert(sizeof(TGm3Xyz) == 24);

// One row of surface points, numbered from 1, in a paged scratch array of its own name.
class TRowBuffer {
 public:
  explicit TRowBuffer(const char* name) : rows_(TVMA::Create(sizeof(TGm3Xyz), 3600, 10, Gm3ScratchPath(name))) {}
  void Put(int32_t number, const TGm3Xyz& p) {
    TVMAPageEntry* page = nullptr;
    std::memcpy(rows_->ItemPtr(number - 1, &page), &p, sizeof p);
    page->State = TVMA::kPageModified;
  }
  TGm3Xyz Get(int32_t number) {
    TGm3Xyz p;
    std::memcpy(&p, rows_->ItemPtr(number - 1), sizeof p);
    return p;
  }
  void CopyFrom(TRowBuffer& other, int32_t count) {
    for (int32_t i = 1; i <= count; ++i) Put(i, other.Get(i));
  }

 private:
  std::unique_ptr<TVMA> rows_;
};

class TSurfaceWalk {
 public:
  TSurfaceWalk(const TGm3SurfaceHeader& surface, TGm3ContourHits& hits, const TGm3PlanBox* box)
      : surface_(surface), hits_(hits), box_(box) {}
  void Run();

 private:
  TGm3Xyz Read(bool& rowEnd) {
    TGm3StreamPoint p{};
    Gm3StreamRead(next_++, p);
    rowEnd = (p.Flag & kGm3EndOfRun) != 0;
    return {p.X, p.Y, p.Z};
  }
  bool PointsLeft() const { return next_ <= surface_.LastRecord; }
  // Edges are intersected only where they can reach the contour.
  void Edge(const TGm3Xyz& a, const TGm3Xyz& b) {
    if (!box_ || Gm3SegmentTouchesPlanBox(*box_, a.x, a.y, b.x, b.y)) hits_.IntersectEdge(a, b);
  }
  double NearestInPreviousRow(const TGm3Xyz& c);

  const TGm3SurfaceHeader& surface_;
  TGm3ContourHits& hits_;
  const TGm3PlanBox* box_;
  TRowBuffer current_{"gm3.UA1"}, previous_{"gm3.UA2"};
  int32_t next_ = 0, m_ = 0, n_ = 0;
  int32_t j_ = 1, earlier_ = 0;
};

// The point of the previous row nearest to c, looked for in a window around the last match
// that wraps from the row's end to its start; j_ becomes its number.
double TSurfaceWalk::NearestInPreviousRow(const TGm3Xyz& c) {
  const int32_t w = n_ < 21 ? n_ / 2 + 1 : n_ / 5 + 1;
  int32_t at = j_ - w;
  if (at < 1) at += n_;
  if (at < 1) at = 1;
  const int32_t looks = std::min(2 * w, n_);
  double best = 3.8e35;
  for (int32_t k = 0; k < looks; ++k) {
    const TGm3Xyz q = previous_.Get(at);
    const double d = (q.x - c.x) * (q.x - c.x) + (q.y - c.y) * (q.y - c.y) + (q.z - c.z) * (q.z - c.z);
    if (d < best) best = d, j_ = at;
    if (++at > n_) at = 1;
  }
  return best;
}

void TSurfaceWalk::Run() {
  next_ = surface_.FirstRecord;
  if (!PointsLeft()) return;
  bool rowEnd = false;
  TGm3Xyz c = Read(rowEnd);
  current_.Put(1, c);
  m_ = 1;
  bool firstRow = true;
  for (;;) {
    TGm3Xyz rowLast = c;
    // The rest of the row; its end point leaves c on its predecessor unless it is the first
    // point read here.
    for (bool firstRead = true; !rowEnd && PointsLeft(); firstRead = false) {
      const TGm3Xyz p = Read(rowEnd);
      const TGm3Xyz a = c;
      Edge(c, p);
      if (!rowEnd || firstRead) c = p;
      current_.Put(++m_, p);
      rowLast = p;
      if (firstRow) continue;
      if (NearestInPreviousRow(c) > kSamePoint) {
        const TGm3Xyz q = previous_.Get(j_);
        hits_.TestEnds(a, p, q);
        if (earlier_ != 0) hits_.TestEnds(a, previous_.Get(earlier_), q);
        Edge(c, q);
        earlier_ = j_;
      }
    }
    if (!firstRow) {
      const TGm3Xyz q = previous_.Get(j_);
      c = q;
      Edge(q, rowLast);
      if (earlier_ != 0) hits_.TestEnds(q, rowLast, previous_.Get(earlier_));
    }
    earlier_ = 0;
    previous_.CopyFrom(current_, m_);
    n_ = m_;
    firstRow = false;
    if (!PointsLeft() || ErrorByte != 0) return;
    rowEnd = false;
    if (surface_.GridKind == 'w') {
      // Rows drawn as separate lines: a row's first point is joined only to its successor.
      c = Read(rowEnd);
      current_.Put(1, c);
      m_ = 1;
    } else {
      // The row's first edge runs from the first point of the row before.
      c = previous_.Get(1);
      m_ = 0;
    }
  }
}

}  // namespace

void Gm3CcProjectContour(int32_t first, int32_t last, int32_t& firstWritten, const TGm3SurfaceHeader& surface,
                         int32_t& lastWritten) {
  const TGm3SurfaceHeader header = surface;
  firstWritten = lastWritten = GpsWritePos;
  TGm3ContourHits hits;
  if (!hits.Load(first, last)) {
    ErrorByte = kNothingHit;
    return;
  }
  TGm3PlanBox box{};
  const bool pruned = Gm3ContourPlanBox(first, last, box);
  if (pruned) {
    const double wx = (box.XMax - box.XMin) * 1e-4, wy = (box.YMax - box.YMin) * 1e-4;
    box.XMin -= wx, box.XMax += wx, box.YMin -= wy, box.YMax += wy;
  }
  {
    TSurfaceWalk walk(header, hits, pruned ? &box : nullptr);
    walk.Run();
  }
  if (ErrorByte != 0) return;
  if (hits.Empty()) {
    ErrorByte = kNothingHit;
    return;
  }
  // The points far enough apart; the last of them ends the run (a closed contour is ended by
  // its first point once more).
  const std::vector<TGm3Xyz> points = hits.Points();
  std::vector<TGm3Xyz> out{points.front()};
  for (size_t i = 1; i < points.size(); ++i) {
    const TGm3Xyz& p = points[i];
    const TGm3Xyz& w = out.back();
    if (std::fabs(p.x - w.x) + std::fabs(p.y - w.y) + std::fabs(p.z - w.z) > kWritten) out.push_back(p);
  }
  if (hits.Closed()) {
    const TGm3Xyz& f = out.front();
    const TGm3Xyz& w = out.back();
    // A closing point already on the first one is not written twice.
    if (out.size() > 1 && std::fabs(f.x - w.x) + std::fabs(f.y - w.y) + std::fabs(f.z - w.z) <= kWritten) out.pop_back();
    out.push_back(f);
  }
  const bool reversed = header.Reversed != 0;
  for (size_t i = 0; i < out.size(); ++i) {
    TGpsElement& e = Gm3.ElementBuffer;
    const int16_t kind = i + 1 == out.size() ? 5 : 4;
    e = TGpsElement{reversed ? static_cast<int16_t>(-kind) : kind, 0, out[i].x, out[i].y, out[i].z, 0, 0};
    Gm3DrawCurrentPoint();
    GpsWriteElement(e, GpsWritePos);
  }
  lastWritten = GpsWritePos - 1;
}

void Gm3CcSurfaceContour(uint16_t n, int16_t surface, int32_t first, TGm3CurveHeader& header, int32_t last) {
  Gm3.CurrentSurface = surface;
  Gm3BeginDraw();
  TGm3SurfaceHeader sh{};
  Gm3GetSurface(static_cast<uint8_t>(surface), sh);
  int32_t firstWritten = 0, lastWritten = 0;
  Gm3CcProjectContour(first, last, firstWritten, sh, lastWritten);
  Gm3EndDraw();
  if (ErrorByte != 0) return;
  header.First = firstWritten;
  header.Last = lastWritten;
  Gm3PutCurve(n, header, 2);
}

}  // namespace kv
