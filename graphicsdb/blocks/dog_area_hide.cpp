/*
 * Cuts the records of the current segment against the outline of one group and replaces them by
 * the pieces that remain. DogAreaHide walks the segment twice, first to gather the outline, then
 * to collect the records whose box reaches it, and only after all splitting is done does it delete
 * and write. PiecesOf reduces a record to straight and arc pieces, Split cuts and classifies them,
 * and WriteBack turns them into records again. The store's current position is shared by these
 * steps, so records are remembered by page and offset and looked up again when needed.
 */
#include "graphicsdb/blocks/dog_area_hide.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/unaligned.h"
#include "graphicsdb/blocks/dog_area_contour.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

constexpr double kTol = 0.001;
constexpr double kHideTwoPi = 2 * M_PI;
constexpr size_t kMaxPieces = 65535;

double HideReal(const Real48& r) { return Real48Decode(r); }

struct TPt {
  double X, Y;
};

// Everything not set here stays zero, the inside mark and the replacement type included; page and
// offset are filled in later by PiecesOf.
TDogContourPiece Straight(double x1, double y1, double x2, double y2, uint8_t colour, uint8_t type) {
  TDogContourPiece p{};
  p.Kind = 2;
  p.Colour = colour;
  p.LineType = type;
  p.A1 = Real48Encode(x1);
  p.A2 = Real48Encode(y1);
  p.B1 = Real48Encode(x2);
  p.B2 = Real48Encode(y2);
  return p;
}

// An arc piece runs counter-clockwise from its start to its end with a positive radius.
TDogContourPiece ArcPiece(double cx, double cy, TPt s, TPt e, double r, uint8_t colour, uint8_t type) {
  // A negative radius means the ends are given in the opposite direction; swapping them and
  // storing the magnitude lets Extent and Along assume one direction.
  if (r < 0) std::swap(s, e);
  TDogContourPiece p{};
  p.Kind = 3;
  p.Colour = colour;
  p.LineType = type;
  p.A1 = Real48Encode(cx);
  p.A2 = Real48Encode(cy);
  p.B1 = Real48Encode(s.X);
  p.B2 = Real48Encode(s.Y);
  p.C1 = Real48Encode(e.X);
  p.C2 = Real48Encode(e.Y);
  p.R = Real48Encode(std::fabs(r));
  return p;
}

TPt Start(const TDogContourPiece& p) { return p.Kind == 3 ? TPt{HideReal(p.B1), HideReal(p.B2)} : TPt{HideReal(p.A1), HideReal(p.A2)}; }
TPt End(const TDogContourPiece& p) { return p.Kind == 3 ? TPt{HideReal(p.C1), HideReal(p.C2)} : TPt{HideReal(p.B1), HideReal(p.B2)}; }
bool SameHidePoint(TPt a, TPt b) { return DogNearlyEqual(a.X, b.X) && DogNearlyEqual(a.Y, b.Y); }
bool FullCircle(const TDogContourPiece& p) { return p.Kind == 3 && SameHidePoint(Start(p), End(p)); }

double Angle(const TDogContourPiece& p, TPt q) { return std::atan2(q.Y - HideReal(p.A2), q.X - HideReal(p.A1)); }
double From(const TDogContourPiece& p) { return Angle(p, Start(p)); }
// The result lies in (0, 2pi]. A start at 90 degrees and an end at 0 gives -90, then 270. The full
// circle is taken first because its two end angles are equal or nearly so.
double Extent(const TDogContourPiece& p) {
  if (FullCircle(p)) return kHideTwoPi;
  double e = Angle(p, End(p)) - From(p);
  while (e <= 0) e += kHideTwoPi;
  return e;
}
// The angle of q counted counter-clockwise from the arc's start, in [0, 2pi).
double Along(const TDogContourPiece& p, TPt q) {
  double d = Angle(p, q) - From(p);
  while (d < 0) d += kHideTwoPi;
  while (d >= kHideTwoPi) d -= kHideTwoPi;
  return d;
}

// Expects q to lie on the piece's line or circle already, as the results of CarrierCrossings do;
// only the position along the piece is checked, not the distance from it.
bool OnPiece(const TDogContourPiece& p, TPt q) {
  if (p.Kind != 3) {
    const TPt a = Start(p), b = End(p);
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    if (len < 1e-12) return SameHidePoint(a, q);
    // Divided by the length once, so t is a distance from a in drawing units and the tolerance is
    // a length too. On a piece from (0,0) to (10,0), x = 10.0005 still counts and 10.002 does not.
    const double t = ((q.X - a.X) * (b.X - a.X) + (q.Y - a.Y) * (b.Y - a.Y)) / len;
    return t >= -kTol && t <= len + kTol;
  }
  if (FullCircle(p)) return true;
  // The length tolerance turned into an angle: 0.0001 for a radius of 10.
  const double r = HideReal(p.R), slack = r > 0 ? kTol / r : 0;
  const double d = Along(p, q);
  // A point just before the start has an angle close to a full turn, which the second test
  // accepts.
  return d <= Extent(p) + slack || d >= kHideTwoPi - slack;
}

// The points where the carriers of two pieces meet (line or circle).
std::vector<TPt> CarrierCrossings(const TDogContourPiece& a, const TDogContourPiece& b) {
  std::vector<TPt> out;
  if (a.Kind != 3 && b.Kind != 3) {
    const TPt p = Start(a), q = End(a), r = Start(b), s = End(b);
    const double dx1 = q.X - p.X, dy1 = q.Y - p.Y, dx2 = s.X - r.X, dy2 = s.Y - r.Y;
    const double det = dx1 * dy2 - dy1 * dx2;
    // Parallel lines, coinciding ones included, give no cut.
    if (std::fabs(det) < 1e-12) return out;
    // t is a fraction of the first piece. For (0,0)-(4,0) and (1,-1)-(1,1), det is 8 and t is 2/8,
    // which gives the point (1,0).
    const double t = ((r.X - p.X) * dy2 - (r.Y - p.Y) * dx2) / det;
    out.push_back({p.X + t * dx1, p.Y + t * dy1});
    return out;
  }
  // Swapped once so that below this line b is always the arc.
  if (a.Kind == 3 && b.Kind != 3) return CarrierCrossings(b, a);
  const double cx = HideReal(b.A1), cy = HideReal(b.A2), r = HideReal(b.R);
  if (a.Kind != 3) {
    const TPt p = Start(a), q = End(a);
    const double dx = q.X - p.X, dy = q.Y - p.Y, len2 = dx * dx + dy * dy;
    if (len2 < 1e-24) return out;
    const double t0 = ((cx - p.X) * dx + (cy - p.Y) * dy) / len2;
    const TPt foot{p.X + t0 * dx, p.Y + t0 * dy};
    const double h2 = r * r - ((foot.X - cx) * (foot.X - cx) + (foot.Y - cy) * (foot.Y - cy));
    // A line that misses the circle by no more than rounding is treated as touching it at the foot
    // of the perpendicular.
    if (h2 < -kTol * kTol) return out;
    // Half the chord, as a multiple of the direction vector. With radius 5, distance 3 and a line
    // piece of length 8, h is sqrt(16/64) = 0.5, which is 4 units either way.
    const double h = std::sqrt(std::max(0.0, h2) / len2);
    out.push_back({foot.X - h * dx, foot.Y - h * dy});
    if (h > 0) out.push_back({foot.X + h * dx, foot.Y + h * dy});
    return out;
  }
  const double ax = HideReal(a.A1), ay = HideReal(a.A2), ra = HideReal(a.R);
  const double dx = cx - ax, dy = cy - ay, d = std::hypot(dx, dy);
  // No cut for circles with a common centre, too far apart, or one within the other.
  if (d < 1e-12 || d > ra + r + kTol || d < std::fabs(ra - r) - kTol) return out;
  // l runs from the first centre towards the second up to the common chord, and h is half that
  // chord. Two circles of radius 5 with centres 6 apart give l = 3 and h = 4.
  const double l = (ra * ra - r * r + d * d) / (2 * d), h = std::sqrt(std::max(0.0, ra * ra - l * l));
  const TPt m{ax + l * dx / d, ay + l * dy / d};
  out.push_back({m.X - h * dy / d, m.Y + h * dx / d});
  if (h > 0) out.push_back({m.X + h * dy / d, m.Y - h * dx / d});
  return out;
}

// A piece cut at its crossings with the outline into spans, each marked inside or not.
std::vector<TDogContourPiece> Split(const TDogContourPiece& p, const TDogAreaContour& area) {
  std::vector<TPt> cuts;
  // The carriers are unbounded, so a crossing is kept only if it falls on both the piece and the
  // outline element.
  for (const TDogContourPiece& e : area.Elements)
    for (TPt q : CarrierCrossings(p, e))
      if (OnPiece(p, q) && OnPiece(e, q)) cuts.push_back(q);
  std::vector<TDogContourPiece> spans;
  // A span has no crossing between its ends, so its middle point decides for the whole of it.
  auto add = [&](TDogContourPiece s, TPt mid) {
    s.Inside = DogContourContains(area, mid.X, mid.Y);
    spans.push_back(s);
  };
  if (p.Kind != 3) {
    const TPt a = Start(p), b = End(p);
    cuts.insert(cuts.begin(), a);
    cuts.push_back(b);
    auto dist = [&](TPt q) { return std::hypot(q.X - a.X, q.Y - a.Y); };
    // The start is left out of the sort, so it stays first even if a cut falls on it and has the
    // same distance.
    std::stable_sort(cuts.begin() + 1, cuts.end(), [&](TPt x, TPt y) { return dist(x) < dist(y); });
    std::vector<TPt> points;
    // Drops repeated points, such as a cut at an outline corner, which both elements meeting there
    // report; otherwise spans of no length would appear.
    for (TPt q : cuts)
      if (points.empty() || !SameHidePoint(points.back(), q)) points.push_back(q);
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      // A copy of the piece, so the span keeps its colour, line type and record address.
      TDogContourPiece s = p;
      s.A1 = Real48Encode(points[k].X);
      s.A2 = Real48Encode(points[k].Y);
      s.B1 = Real48Encode(points[k + 1].X);
      s.B2 = Real48Encode(points[k + 1].Y);
      add(s, {(points[k].X + points[k + 1].X) / 2, (points[k].Y + points[k + 1].Y) / 2});
    }
    return spans;
  }
  // Arcs are ordered by their angle from the start, so spans follow the arc whatever its
  // sweep; a whole circle is cut from its first crossing round to it again.
  const bool full = FullCircle(p);
  if (full && cuts.empty()) return spans;
  TDogContourPiece base = p;
  if (full) {
    // Moves the seam to the first crossing; otherwise the circle's own start point would cut a
    // span in two where the outline does not.
    base.B1 = base.C1 = Real48Encode(cuts[0].X);
    base.B2 = base.C2 = Real48Encode(cuts[0].Y);
  }
  const double extent = full ? kHideTwoPi : Extent(base);
  std::vector<double> at;
  for (TPt q : cuts) {
    const double d = Along(base, q);
    // The two ends are added below as 0 and the extent, so cuts that fall on them are left out
    // here.
    if (d > 0 && d < extent) at.push_back(d);
  }
  at.insert(at.begin(), 0.0);
  at.push_back(extent);
  std::sort(at.begin() + 1, at.end() - 1);
  const double cx = HideReal(p.A1), cy = HideReal(p.A2), r = HideReal(p.R), from = From(base);
  auto point = [&](double d) { return TPt{cx + r * std::cos(from + d), cy + r * std::sin(from + d)}; };
  // Neighbouring cuts are compared as points, not as angles, so the tolerance is the same length
  // for every radius. The end of an open arc is kept if only the start came before it, so even a
  // tiny arc gives one span.
  std::vector<double> kept;
  for (double d : at)
    if (kept.empty() || !SameHidePoint(point(kept.back()), point(d)) || (d == extent && kept.size() == 1 && !full))
      kept.push_back(d);
  // Reached by a whole circle with a single cut: its end is the same point as its start and was
  // dropped above. Adding the extent gives one span all the way round, judged at the point
  // opposite the cut.
  if (kept.size() == 1) kept.push_back(extent);
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    TDogContourPiece s = p;
    const TPt a = point(kept[k]), b = point(kept[k + 1]);
    s.B1 = Real48Encode(a.X);
    s.B2 = Real48Encode(a.Y);
    s.C1 = Real48Encode(b.X);
    s.C2 = Real48Encode(b.Y);
    // The middle is taken by angle, since the midpoint of the chord would lie off the arc.
    add(s, point((kept[k] + kept[k + 1]) / 2));
  }
  return spans;
}

// The pieces of one record, in its colour and line type (a hatch's lines, which carry none,
// in type 2; the centre lines in dash-dot, 4).
class TPieceList final : public TDogOutlineSink {
 public:
  TPieceList(std::vector<TDogContourPiece>& out, uint8_t colour, uint8_t type)
      : out_(out), colour_(colour), type_(type) {}
  void Line(double x1, double y1, double x2, double y2) override {
    out_.push_back(Straight(x1, y1, x2, y2, colour_, type_));
  }
  void Arc(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    out_.push_back(ArcPiece(xc, yc, {x1, y1}, {x2, y2}, r, colour_, type_));
  }
  void Circle(double xc, double yc, double r) override {
    const double rad = std::fabs(r);
    // Both ends are the same point, which is how FullCircle recognises a circle.
    out_.push_back(ArcPiece(xc, yc, {xc + rad, yc}, {xc + rad, yc}, rad, colour_, type_));
  }
  void CentreLine(double x1, double y1, double x2, double y2) override {
    out_.push_back(Straight(x1, y1, x2, y2, colour_, 4));
  }

 private:
  // Borrowed from the caller and only appended to, so it must outlive this sink.
  std::vector<TDogContourPiece>& out_;
  uint8_t colour_, type_;
};

// The outline pieces of the record at the position, as its kind tells (a contour's from its
// element records); the position stays.
std::vector<TDogContourPiece> PiecesOf(uint8_t code) {
  std::vector<TDogContourPiece> out;
  const uint8_t* r = DogRecordPtr();
  const TDogKind* kind = DogKind(code);
  if (kind && kind->Outline) {
    const uint8_t type = kind->LineTyped() ? TDogElementHeadView(r).LineType() : 2;
    TPieceList pieces(out, TDogShortHeadView(r).Color(), type);
    kind->Outline(r, pieces);
  }
  // All pieces of a record carry its address, by which DogAreaHide later tells outline records
  // from the rest.
  for (TDogContourPiece& p : out) {
    p.Page = Dog.CurrentPage;
    p.Offset = Dog.Offset;
  }
  return out;
}

// The records with an outline: lines, circles, arcs, boxes, contours and a hatch's lines.
bool Taken(uint8_t code) {
  const TDogKind* kind = DogKind(code);
  return kind && kind->Outline;
}

// The hatch of a generated line becomes plain lines: its definition a filler, each of its
// lines behind it a line record with a filler in its remaining bytes.
void ExplodeHatch() {
  const uint8_t* line = DogRecordPtr();
  const int32_t page = TDogHatchLineView(line).OwnerPage();
  const int32_t offset = TDogHatchLineView(line).OwnerOffset();
  // The position is saved before moving to the hatch definition and restored at the end, because
  // the caller goes on to delete the record it stood on.
  const TDogSavedPosition at = DogSavePositionState();
  if (DogSetPointer(page, offset) && DogCode() == kDogHatch) {
    uint8_t* h = DogRecordPtr();
    h[0] = kDogFiller;
    // The filler takes the whole length of the definition, so the records behind it keep their
    // offsets.
    TDogShortHeadEdit(h).SetLength(sizeof(TDogHatch));
    Dog.Dirty = 1;
    DogWritePage();
    bool first = true;
    TDogHatchLine style{};
    for (uint8_t c = DogStep(); c == kDogHatchLine; c = DogStep()) {
      uint8_t* r = DogRecordPtr();
      // Lines of another hatch may follow directly; a different owner ends the run.
      if (TDogHatchLineView(r).OwnerPage() != page ||
          TDogHatchLineView(r).OwnerOffset() != offset)
        break;
      TDogHatchLine old;
      std::memcpy(&old, r, sizeof old);
      // Block, layer and colour come from the first line for the whole hatch, while flags and
      // coordinates stay each line's own.
      if (first) {
        style = old;
        first = false;
      }
      TDogCut cut{};
      cut.Head.Code = kDogCut;
      cut.Head.Block = style.Block;
      cut.Head.Layer = style.Layer;
      cut.Head.Color = style.Color;
      cut.Head.Flags = old.Flags;
      cut.Head.LineType = 2;
      cut.X1 = old.X1;
      cut.Y1 = old.Y1;
      cut.X2 = old.X2;
      cut.Y2 = old.Y2;
      std::memcpy(r, &cut, sizeof cut);
      // The new record and this filler together fill exactly the bytes of the old hatch line, so
      // addresses collected earlier for other lines of this hatch still point at a record start.
      r[sizeof cut] = kDogFiller;
      TDogShortHeadEdit(r + sizeof cut).SetLength(sizeof(TDogHatchLine) - sizeof(TDogCut));
      Dog.Dirty = 1;
    }
    DogFlushPage();
    Dog.Modified = 1;
  }
  DogRestorePositionState(at);
}

// The new record goes on the current layer, not on that of the record it replaces, and a
// replacement type wins over the piece's own. If DogNewRecord fails, the piece is not written.
void WriteBack(const TDogContourPiece& p) {
  const uint8_t type = p.ReplaceType ? p.ReplaceType : p.LineType;
  if (p.Kind != 3) {
    if (!DogNewRecord(kDogCut)) return;
    TDogCut c{};
    c.Head.Code = kDogCut;
    c.Head.Layer = DogBase.CurrentLayer;
    c.Head.Color = p.Colour;
    c.Head.LineType = type;
    c.X1 = p.A1;
    c.Y1 = p.A2;
    c.X2 = p.B1;
    c.Y2 = p.B2;
    std::memcpy(DogRecordPtr(), &c, sizeof c);
  } else if (SameHidePoint(Start(p), End(p))) {
    // Coinciding ends mean a full turn, which a start and an end angle could not tell from an
    // empty arc.
    if (!DogNewRecord(kDogCrk)) return;
    TDogCrk c{};
    c.Head.Code = kDogCrk;
    c.Head.Layer = DogBase.CurrentLayer;
    c.Head.Color = p.Colour;
    c.Head.LineType = type;
    c.CX = p.A1;
    c.CY = p.A2;
    c.Radius = p.R;
    std::memcpy(DogRecordPtr(), &c, sizeof c);
  } else {
    if (!DogNewRecord(kDogArc)) return;
    TDogArc a{};
    a.Head.Code = kDogArc;
    a.Head.Layer = DogBase.CurrentLayer;
    a.Head.Color = p.Colour;
    a.Head.LineType = type;
    // The angles are worked out again from the piece's ends, in radians within atan2's range of
    // -pi to pi.
    a.StartAngle = Real48Encode(Angle(p, Start(p)));
    a.EndAngle = Real48Encode(Angle(p, End(p)));
    a.CX = p.A1;
    a.CY = p.A2;
    a.Radius = p.R;
    std::memcpy(DogRecordPtr(), &a, sizeof a);
  }
  Dog.Dirty = 1;
  Dog.Modified = 1;
}

}  // namespace

void DogAreaHide(int32_t group, uint8_t lineType) {
  const int32_t segment = Dog.Segment;
  if (!DogReadPage(segment) || DogCode() != kDogSegment) return;
  uint8_t visible[32];
  // Copied out, so the layer test does not depend on which page is loaded during the walks.
  std::memcpy(visible, TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), 32);
  // Reads the layer from the record at the current position, so it must be called with the code
  // just stepped to. The layer is looked at only for kinds that have an outline.
  auto eligible = [&](uint8_t code) {
    return Taken(code) && DogSetHas(visible, TDogElementHeadView(DogRecordPtr()).Layer());
  };
  auto groupOf = [] { return TDogElementHeadView(DogRecordPtr()).Block(); };

  std::vector<TDogContourPiece> outline;
  for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep())
    if (eligible(c) && static_cast<int32_t>(groupOf()) == group) {
      std::vector<TDogContourPiece> p = PiecesOf(c);
      // A record is taken whole or not at all; a later, smaller one may still fit.
      if (outline.size() + p.size() > kMaxPieces) continue;
      outline.insert(outline.end(), p.begin(), p.end());
    }
  if (outline.empty()) return;
  TDogAreaContour area;
  // If the pieces do not chain into a closed outline, the inside test answers false everywhere and
  // every span counts as outside.
  DogContourBuild(area, outline.data(), static_cast<int>(outline.size()));

  // The candidates: everything that reaches the area's box but the outline itself.
  struct TRecordPieces {
    TDogAddress At;
    std::vector<TDogContourPiece> Pieces;
  };
  std::vector<TRecordPieces> candidates;
  size_t listed = outline.size();
  auto outlineHas = [&](int32_t page, int32_t offset) {
    for (const TDogContourPiece& p : outline)
      if (p.Page == page && p.Offset == offset) return true;
    return false;
  };
  // Back to the segment's first page, since the first walk ended at its end.
  DogReadPage(segment);
  for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
    if (!eligible(c)) continue;
    if (outlineHas(Dog.CurrentPage, Dog.Offset)) continue;
    std::vector<TDogContourPiece> p = PiecesOf(c);
    if (p.empty()) continue;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const TDogContourPiece& q : p) DogElementBox(q, x0, y0, x1, y1);
    // Boxes that merely touch still count as reaching the area.
    if (x1 < area.XMin || x0 > area.XMax || y1 < area.YMin || y0 > area.YMax) continue;
    candidates.push_back({{Dog.CurrentPage, Dog.Offset}, std::move(p)});
  }

  // Each candidate's spans, as long as the list holds all of them; a record that does not
  // fit stays as it is.
  struct TRecordSpans {
    TDogAddress At;
    std::vector<TDogContourPiece> Spans;
  };
  std::vector<TRecordSpans> split;
  for (const TRecordPieces& c : candidates) {
    // A first check without the spans, which spares splitting a record that cannot fit anyway.
    if (listed + c.Pieces.size() > kMaxPieces) continue;
    TRecordSpans s{c.At, {}};
    for (const TDogContourPiece& p : c.Pieces) {
      std::vector<TDogContourPiece> spans = Split(p, area);
      s.Spans.insert(s.Spans.end(), spans.begin(), spans.end());
    }
    if (s.Spans.empty()) continue;  // a whole circle that crosses nothing
    if (listed + c.Pieces.size() + s.Spans.size() > kMaxPieces) continue;
    // Pieces and spans both count towards the limit: an outline of 4 and a record of 2 pieces cut
    // into 5 spans make 11.
    listed += c.Pieces.size() + s.Spans.size();
    split.push_back(std::move(s));
  }

  // The store is changed from here on; all pieces and spans above were worked out from the
  // untouched records.
  std::vector<TDogContourPiece> kept;
  for (TRecordSpans& s : split) {
    if (!DogSetPointer(s.At.Page, s.At.Offset)) continue;
    // Done before the deletion, so the hatch's other lines go on as independent lines. Those met
    // later in this loop already have the line code and do not come here again.
    if (DogCode() == kDogHatchLine) ExplodeHatch();
    // The record goes even if all its spans lie outside; it is then rebuilt from them.
    DogDeleteRecord(true);
    for (TDogContourPiece& p : s.Spans) {
      // With a line type, a hidden span is relabelled and its inside mark cleared, so the next
      // test keeps it; with 0 it fails that test and is dropped.
      if (p.Inside && lineType) {
        p.ReplaceType = lineType;
        p.Inside = 0;
      }
      if (!p.Inside) kept.push_back(p);
    }
  }
  // Pieces are written only after the last deletion, starting from the position DogSegmEnd leaves.
  DogReadPage(segment);
  DogSegmEnd();
  for (const TDogContourPiece& p : kept) WriteBack(p);
  DogFlushPage();
  DogContourFree(area);
  // The caller's earlier position is not restored; the position is left where DogSegmEnd puts it.
  DogReadPage(segment);
  DogSegmEnd();
}

}  // namespace kv
