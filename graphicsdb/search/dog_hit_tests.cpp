#include "graphicsdb/search/dog_hit_tests.h"

#include <cmath>
#include <cstring>

#include "core/intersections.h"
#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

Real48 FindOutlineX[9], FindOutlineY[9];

namespace {

using Ext = long double;

Real48 Q(double v) { return Real48Encode(v); }
double Round48(Ext v) { return Real48Decode(Real48EncodeExt(v)); }

bool StrictlyInside(double x, double y) {
  const TDogFindState& f = DogFind;
  return f.BoxXMin() < x && x < f.BoxXMax() && f.BoxYMin() < y && y < f.BoxYMax();
}

bool FullCircle(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= 1e-5 && std::fabs(y1 - y2) <= 1e-5;
}

// The nearest point of the arc to the pick position; a full circle's is along the direction.
void NearestOnArc(double xc, double yc, double x1, double y1, double x2, double y2, double r, double& x,
                  double& y, double& dist) {
  if (FullCircle(x1, y1, x2, y2)) {
    const Ext dx = static_cast<Ext>(DogFind.FindX) - xc, dy = static_cast<Ext>(DogFind.FindY) - yc;
    const Ext d = std::hypot(dx, dy), radius = std::fabs(static_cast<Ext>(r));
    if (d == 0) {
      x = xc + static_cast<double>(radius);
      y = yc;
    } else {
      x = static_cast<double>(xc + dx * radius / d);
      y = static_cast<double>(yc + dy * radius / d);
    }
    dist = static_cast<double>(std::fabs(d - radius));
    return;
  }
  ArcNearestPoint(Q(xc), Q(yc), Q(x1), Q(y1), Q(x2), Q(y2), Q(r), Q(DogFind.FindX), Q(DogFind.FindY), x, y, dist);
}

// A contour span by span: fn(previous element, current element) for n - 1 spans, reading with
// the store's steps; false from fn stops. Returns false for an empty contour.
template <typename Fn>
bool EachKontSpan(Fn fn) {
  const uint16_t n = LoadUnaligned<uint16_t>(DogRecordPtr() + offsetof(TDogKont, Count));
  if (n == 0) return false;
  uint8_t code = DogStep();
  if (code < 1 || code > 3) return true;
  TDogContourElement prev;
  std::memcpy(&prev, DogRecordPtr(), sizeof prev);
  for (uint16_t i = 1; i < n; ++i) {
    code = DogStep();
    if (code < 1 || code > 3) break;
    TDogContourElement cur;
    std::memcpy(&cur, DogRecordPtr(), sizeof cur);
    if (!fn(prev, cur)) return true;
    prev = cur;
  }
  fn(prev, prev);  // the last element on its own (a span of nothing)
  return true;
}

double V(const Real48& r) { return Real48Decode(r); }

}  // namespace

bool PointInFindBox(double x, double y) {
  const TDogFindState& f = DogFind;
  return f.BoxXMin() <= x && x <= f.BoxXMax() && f.BoxYMin() <= y && y <= f.BoxYMax();
}

bool SegmentInFindBox(double x1, double y1, double x2, double y2) {
  const TDogFindState& f = DogFind;
  const double xMin = f.BoxXMin(), yMin = f.BoxYMin(), xMax = f.BoxXMax(), yMax = f.BoxYMax();
  if ((x1 < xMin && x2 < xMin) || (x1 > xMax && x2 > xMax) || (y1 < yMin && y2 < yMin) || (y1 > yMax && y2 > yMax))
    return false;
  if (StrictlyInside(x1, y1) || StrictlyInside(x2, y2)) return true;
  const Ext a = Round48(static_cast<Ext>(y1) - y2), b = Round48(static_cast<Ext>(x2) - x1);
  const double corners[4][2] = {{xMin, yMin}, {xMin, yMax}, {xMax, yMin}, {xMax, yMax}};
  bool firstNegative = false;
  for (int k = 0; k < 4; ++k) {
    const Ext fk = Round48(a * (corners[k][0] - static_cast<Ext>(x1)) + b * (corners[k][1] - static_cast<Ext>(y1)));
    if (std::fabs(fk) < 0.001L) return true;
    if (k == 0) firstNegative = fk < 0;
    else if ((fk < 0) != firstNegative) return true;
  }
  return false;
}

bool ArcInFindBox(double xc, double yc, double x1, double y1, double x2, double y2, double r) {
  const TDogFindState& f = DogFind;
  const double xMin = f.BoxXMin(), yMin = f.BoxYMin(), xMax = f.BoxXMax(), yMax = f.BoxYMax();
  const double ar = std::fabs(r);
  if (xc + ar < xMin || xc - ar > xMax || yc + ar < yMin || yc - ar > yMax) return false;
  if (StrictlyInside(x1, y1) || StrictlyInside(x2, y2)) return true;
  const double edges[4][4] = {
      {xMin, yMax, xMax, yMax}, {xMin, yMin, xMax, yMin}, {xMin, yMin, xMin, yMax}, {xMax, yMin, xMax, yMax}};
  for (const auto& e : edges) {
    double px1, py1, px2, py2;
    bool ok1 = false, ok2 = false;
    SegmentArcCrossing(Q(e[0]), Q(e[1]), Q(e[2]), Q(e[3]), Q(xc), Q(yc), Q(x1), Q(y1), Q(x2), Q(y2), Q(r), px1, py1,
                       px2, py2, ok1, ok2);
    if (GeoState == 0 && (ok1 || ok2)) return true;
  }
  return false;
}

bool KontInFindBox(bool restore) {
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  bool hit = false;
  EachKontSpan([&](const TDogContourElement& p, const TDogContourElement& c) {
    if (&p == &c) return true;
    const uint8_t kind = p.Code;
    if (kind == 2) hit = SegmentInFindBox(V(p.X), V(p.Y), V(c.X), V(c.Y));
    else if (kind == 3)
      hit = ArcInFindBox(V(p.A), V(p.B), V(p.X), V(p.Y), V(c.X), V(c.Y), V(p.C)) || PointInFindBox(V(p.A), V(p.B));
    return !hit;
  });
  if (restore) DogSetPointer(page, offset);
  return hit;
}

namespace {

// The rectangle (0, 0)..(w, h) turned by a about (x0, y0) into the outline arrays.
void Outline(double x0, double y0, double a, double w, double h) {
  const double lx[5] = {0, w, w, 0, 0}, ly[5] = {0, 0, h, h, 0};
  const Ext c = std::cos(static_cast<Ext>(a)), s = std::sin(static_cast<Ext>(a));
  for (int i = 0; i < 5; ++i) {
    FindOutlineX[i] = Real48EncodeExt(x0 + lx[i] * c - ly[i] * s);
    FindOutlineY[i] = Real48EncodeExt(y0 + lx[i] * s + ly[i] * c);
  }
}

}  // namespace

void BoxOutline() {
  const uint8_t* r = DogRecordPtr();
  Outline(TDogBoxView(r).X(), TDogBoxView(r).Y(), TDogBoxView(r).Angle(),
          TDogBoxView(r).Width(), TDogBoxView(r).Height());
}

// The picture hangs below its position.
void BitmapOutline() {
  TDogBitmap b;
  std::memcpy(&b, DogRecordPtr(), sizeof b);
  double w = 0, h = 0;
  if (!DogBitmapExtent(b, w, h)) w = h = 0;
  Outline(V(b.X), V(b.Y), V(b.Angle), w, -h);
}

bool BoxInFindBox() {
  BoxOutline();
  for (int i = 0; i < 4; ++i)
    if (SegmentInFindBox(V(FindOutlineX[i]), V(FindOutlineY[i]), V(FindOutlineX[i + 1]), V(FindOutlineY[i + 1])))
      return true;
  return false;
}

bool GTablOutCell(double& x, double& y, double& w, double& h) {
  TDogTableCell cell;
  std::memcpy(&cell, DogRecordPtr(), sizeof cell);
  // Row or column 0 would read the word before the sizes; above 30 lies beyond the record.
  if (cell.Row < 1 || cell.Row > 30 || cell.Column < 1 || cell.Column > 30) return false;
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  TDogTable table;
  bool ok = DogSetPointer(cell.OwnerPage, cell.OwnerOffset) && DogCode() == kDogTable;
  if (ok) std::memcpy(&table, DogRecordPtr(), sizeof table);
  DogSetPointer(page, offset);
  if (!ok) return false;
  Ext sx = V(table.X), sy = V(table.Y);
  for (int j = 0; j + 1 < cell.Column; ++j) sx += table.Width[j];
  for (int k = 0; k < cell.Row; ++k) sy -= table.Height[k];
  x = static_cast<double>(sx);
  y = static_cast<double>(sy);
  w = table.Width[cell.Column - 1];
  h = table.Height[cell.Row - 1];
  return true;
}

bool ElementInFindBox() {
  const uint8_t* r = DogRecordPtr();
  auto point16 = [&](size_t ox, size_t oy) {
    return PointInFindBox(LoadUnaligned<int16_t>(r + ox), LoadUnaligned<int16_t>(r + oy));
  };
  switch (DogCode()) {
    case kDogSizeL: return point16(64, 66);
    case kDogSizeR: return point16(135, 137);
    case kDogSizeA: return point16(65, 67);
    case kDogFormat: return PointInFindBox(TDogFormatView(r).X(), TDogFormatView(r).Y());
    case kDogTable: return PointInFindBox(TDogTableView(r).X(), TDogTableView(r).Y());
    case kDogSher: return PointInFindBox(TDogSherView(r).X(), TDogSherView(r).Y());
    case kDogString: return PointInFindBox(TDogStringView(r).X(), TDogStringView(r).Y());
    case kDogBitmap: return PointInFindBox(TDogBitmapView(r).X(), TDogBitmapView(r).Y());
    case kDogTableCell: {
      double x, y, w, h;
      if (!GTablOutCell(x, y, w, h)) return false;
      const double px = DogFind.FindX, py = DogFind.FindY;
      return x <= px && px <= x + w && y <= py && py <= y + h;
    }
    case kDogPoz: {
      const TDogPozView poz(r);
      return PointInFindBox(poz.X1(), poz.Y1()) || PointInFindBox(poz.X2(), poz.Y2());
    }
    case kDogTrs: {
      uint8_t* count = DogRecordPtr() + offsetof(TDogTrs, Count);
      if (*count < 1 || *count > 20) {
        *count = 2;
        Dog.Dirty = 1;  // the mended count is kept
      }
      for (int i = 1; i <= *count; ++i)
        if (PointInFindBox(TDogTrsView(r).X(i - 1), TDogTrsView(r).Y(i - 1))) return true;
      return false;
    }
    case kDogCut: {
      const TDogCutView cut(r);
      return SegmentInFindBox(cut.X1(), cut.Y1(), cut.X2(), cut.Y2());
    }
    case kDogCrk: {
      const TDogCrkView crk(r);
      const double xc = crk.CX(), yc = crk.CY(), rad = crk.Radius();
      return ArcInFindBox(xc, yc, xc + rad, yc, xc + rad, yc, rad) || PointInFindBox(xc, yc);
    }
    case kDogArc: {
      const TDogArcView arc(r);
      const double a1 = arc.StartAngle(), a2 = arc.EndAngle(), xc = arc.CX(), yc = arc.CY(), rad = arc.Radius();
      const double ar = std::fabs(rad);
      return ArcInFindBox(xc, yc, xc + ar * std::cos(a1), yc + ar * std::sin(a1), xc + ar * std::cos(a2),
                          yc + ar * std::sin(a2), rad) ||
             PointInFindBox(xc, yc);
    }
    case kDogBox: return BoxInFindBox();
    case kDogKont: return KontInFindBox(true);
    case kDogHatchLine: {
      const TDogHatchLineView line(r);
      return SegmentInFindBox(line.X1(), line.Y1(), line.X2(), line.Y2());
    }
    default: return false;
  }
}

void FindTakeCandidateAt(int32_t page, int32_t offset) {
  TDogFindState& f = DogFind;
  f.FindedPoint[0] = Q(f.CandX);
  f.FindedPoint[1] = Q(f.CandY);
  f.FindBestDist = f.CandDist;
  f.FindedModelId = f.FindModelId;
  f.FindedModelName = f.FindModelName;
  f.FindedAdr = {page, offset};
  f.FindedFlag = 1;
}

void FindTakeCandidate() {
  FindTakeCandidateAt(Dog.CurrentPage, Dog.Offset);
  DogFind.Caught.Code = DogCode();
  DogFind.Caught.Page = Dog.CurrentPage;
  DogFind.Caught.Offset = Dog.Offset;
}

bool FindTryPoint(double x, double y) {
  TDogFindState& f = DogFind;
  const Ext d = std::hypot(static_cast<Ext>(x) - f.FindX, static_cast<Ext>(y) - f.FindY);
  if (d > f.FindBestDist) return false;
  f.CandX = x;
  f.CandY = y;
  f.CandDist = static_cast<double>(d);
  FindTakeCandidate();
  return true;
}

void FindTrySegment(double x1, double y1, double x2, double y2) {
  TDogFindState& f = DogFind;
  double x, y, d;
  SegmentNearestPoint(Q(x1), Q(y1), Q(x2), Q(y2), Q(f.FindX), Q(f.FindY), x, y, d);
  if (d > f.FindBestDist) return;
  f.CandX = x;
  f.CandY = y;
  f.CandDist = d;
  FindTakeCandidate();
}

bool FindTryArc(bool testOnly, double xc, double yc, double x1, double y1, double x2, double y2, double r) {
  TDogFindState& f = DogFind;
  double x, y, d;
  NearestOnArc(xc, yc, x1, y1, x2, y2, r, x, y, d);
  if (d > f.FindBestDist) return false;
  if (!testOnly) {
    f.CandX = x;
    f.CandY = y;
    f.CandDist = d;
    FindTakeCandidate();
  }
  return true;
}

void FindTryKont(bool onCurve, bool special) {
  TDogFindState& f = DogFind;
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  f.FindedFlag = 0;
  EachKontSpan([&](const TDogContourElement& p, const TDogContourElement& c) {
    if (&p == &c) {
      if (!onCurve) FindTryPoint(V(p.X), V(p.Y));
      return true;
    }
    if (p.Code == 2) {
      if (onCurve && special) {
        const double mx = (V(p.X) + V(c.X)) / 2, my = (V(p.Y) + V(c.Y)) / 2;
        if (PointInFindBox(mx, my)) FindTryPoint(mx, my);
      } else if (onCurve) {
        FindTrySegment(V(p.X), V(p.Y), V(c.X), V(c.Y));
      } else {
        FindTryPoint(V(p.X), V(p.Y));
      }
    } else if (p.Code == 3) {
      if (onCurve) {
        FindTryArc(false, V(p.A), V(p.B), V(p.X), V(p.Y), V(c.X), V(c.Y), V(p.C));
        if (special && PointInFindBox(V(p.A), V(p.B))) FindTryPoint(V(p.A), V(p.B));
      } else {
        FindTryPoint(V(p.X), V(p.Y));
      }
    }
    return true;
  });
  if (f.FindedFlag) {
    f.FindedAdr = {page, offset};
    f.Caught = {f.Caught.Kind, kDogKont, page, offset};
  }
}

void FindTryBox(bool edges) {
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (edges) FindTrySegment(V(FindOutlineX[i]), V(FindOutlineY[i]), V(FindOutlineX[j]), V(FindOutlineY[j]));
    else FindTryPoint(V(FindOutlineX[i]), V(FindOutlineY[i]));
  }
}

void FindTryArcRecord(bool onCurve) {
  const TDogArcView arc(DogRecordPtr());
  double a1 = arc.StartAngle(), a2 = arc.EndAngle();
  const double xc = arc.CX(), yc = arc.CY(), rad = arc.Radius();
  // Points on the curve at the radius's length, whatever its sign.
  const double ar = std::fabs(rad);
  const double sx = xc + ar * std::cos(a1), sy = yc + ar * std::sin(a1);
  const double ex = xc + ar * std::cos(a2), ey = yc + ar * std::sin(a2);
  if (onCurve) {
    FindTryArc(false, xc, yc, sx, sy, ex, ey, rad);
    return;
  }
  FindTryPoint(xc, yc);
  FindTryPoint(sx, sy);
  FindTryPoint(ex, ey);
  const double two = 2 * M_PI;
  while (a1 >= two) a1 -= two;
  while (a1 < 0) a1 += two;
  while (a2 >= two) a2 -= two;
  while (a2 < 0) a2 += two;
  auto inside = [&](double q) { return (a1 < q && q < a2) || (a1 > a2 && q < a2) || (a1 > a2 && q > a1); };
  if (inside(3 * M_PI / 2)) FindTryPoint(xc, yc - ar);
  if (inside(M_PI)) FindTryPoint(xc - ar, yc);
  if (inside(M_PI / 2)) FindTryPoint(xc, yc + ar);
  if (a1 > a2) FindTryPoint(xc + ar, yc);
}

bool FindTryReferencePoints(uint8_t code) {
  const uint8_t* r = DogRecordPtr();
  auto point16 = [&](size_t ox, size_t oy) {
    FindTryPoint(LoadUnaligned<int16_t>(r + ox), LoadUnaligned<int16_t>(r + oy));
  };
  switch (code) {
    case kDogSizeL: point16(64, 66); return true;
    case kDogSizeR: point16(135, 137); return true;
    case kDogSizeA: point16(65, 67); return true;
    case kDogFormat: FindTryPoint(TDogFormatView(r).X(), TDogFormatView(r).Y()); return true;
    case kDogTable: FindTryPoint(TDogTableView(r).X(), TDogTableView(r).Y()); return true;
    case kDogPoz:
      FindTryPoint(TDogPozView(r).X1(), TDogPozView(r).Y1());
      FindTryPoint(TDogPozView(r).X2(), TDogPozView(r).Y2());
      return true;
    case kDogTrs: {
      uint8_t& count = DogRecordPtr()[offsetof(TDogTrs, Count)];
      if (count < 1 || count > 20) {
        count = 2;
        Dog.Dirty = 1;
      }
      for (int i = 1; i <= count; ++i) FindTryPoint(TDogTrsView(r).X(i - 1), TDogTrsView(r).Y(i - 1));
      return true;
    }
    case kDogString: FindTryPoint(TDogStringView(r).X(), TDogStringView(r).Y()); return true;
    case kDogBitmap: FindTryPoint(TDogBitmapView(r).X(), TDogBitmapView(r).Y()); return true;
    default: return false;
  }
}

void FindTryTextBox(double x0, double y0, double h, double angle, double w) {
  TDogFindState& f = DogFind;
  const Ext c = std::cos(static_cast<Ext>(angle)), s = std::sin(static_cast<Ext>(angle));
  const Ext dx = static_cast<Ext>(f.FindX) - x0, dy = static_cast<Ext>(f.FindY) - y0;
  const Ext u = x0 + dx * c + dy * s, v = y0 - dx * s + dy * c;
  if (!(x0 < u && u < x0 + static_cast<Ext>(w) && y0 < v && v < y0 + static_cast<Ext>(h))) return;
  f.CandX = static_cast<double>(u);
  f.CandY = static_cast<double>(v);
  f.CandDist = 0;
  if (0 <= f.FindBestDist) FindTakeCandidate();
}

}  // namespace kv
