// SLICE: the section of a surface grid by a plane parallel to a coordinate plane, one chain of
// it as a contour of line elements, collinear steps merged, returned as the statement's value.
#include <cmath>
#include <optional>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_slice.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

namespace e = err::gm3;

// Line elements from the first point on, each step continuing the element while it stays on
// its line.
class TSliceContour {
 public:
  int32_t First = 0;

  void Add(TGm3P2 p) {
    if (Count++ == 0) {
      Start = Previous = p;
      return;
    }
    const double a0 = A, b0 = B;
    if (Count == 2) First = GpsWritePos;
    Through(Start, p);
    const bool continues = std::fabs(std::fabs(A) - std::fabs(a0)) <= 1e-5 && std::fabs(std::fabs(B) - std::fabs(b0)) <= 1e-5 &&
                           std::fabs(b0 * A - a0 * B) <= 1e-7;
    if (!continues && Count > 2) {
      Through(Start, Previous);
      Write();
      Start = Previous;
      Through(Start, p);
    }
    Previous = p;
  }
  // The open element and the closing record at the last point; the closing record's index.
  int32_t Close() {
    Write();
    GpsWriteElement({1, 0, Previous.x, Previous.y, 0, 0, 0}, GpsWritePos);
    return GpsWritePos - 1;
  }

 private:
  TGm3P2 Start, Previous;
  double A = 10, B = 10, C = 0;
  int Count = 0;

  void Through(TGm3P2 s, TGm3P2 p) {
    const double dx = p.x - s.x, dy = p.y - s.y, l = std::hypot(dx, dy);
    if (l == 0) return;
    A = Through48(-dy / l), B = Through48(dx / l), C = Through48(-(A * s.x + B * s.y));
  }
  void Write() { GpsWriteElement({2, 0, Start.x, Start.y, A, B, C}, GpsWritePos); }
};

int SliceValue() {
  const TStatementArgs& a = Gm3.Args;
  std::optional<int32_t> surface, planeNumber;
  std::optional<double> contour;
  int32_t chain = 1;
  TGm3Plane plane{};
  for (int at = a.Word + 1; at <= a.Count; ++at) {
    const double v = a.NumberAt(at);
    switch (a.TagAt(at)) {
      case gm3word::SS: {
        int32_t n = 0;
        TGm3IndexEntry entry{};
        if (!(v > 0) || !Gm3ObjectNumber(v, 250, n)) return e::SurfaceUndefined;
        Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry);
        if (entry.State < 2) return e::SurfaceUndefined;
        surface = n;
        break;
      }
      case gm3word::PL: {
        int32_t n = 0;
        if (!(v > 0) || !Gm3ObjectNumber(v, 250, n) || !Gm3ReadPlane(n, plane)) return e::PlaneUndefined;
        if (std::fabs(plane.A) < 1e-7 && std::fabs(plane.B) < 1e-7 && std::fabs(plane.C) < 1e-7) return e::PlaneUndefined;
        int axes[2];
        if (!Gm3SliceAxes(plane, axes)) return e::PlaneNotAxial;
        planeNumber = n;
        break;
      }
      case gm3word::K:
        contour = v;
        at += 3;  // the contour's own cells
        break;
      case gm3word::N: {
        // N 0 and no N both name the first chain.
        const double n = std::nearbyint(v);
        chain = n >= 1 && n <= 1e6 ? static_cast<int32_t>(n) : 1;
        break;
      }
      default: return e::UnexpectedOperand;
    }
  }
  if (!surface) return e::OperandMissing;
  if (!planeNumber) return e::NoPlane;
  if (!contour) return e::NoContour;
  TGm3SurfaceHeader header{};
  Gm3GetSurface(static_cast<uint8_t>(*surface), header);
  const TGm3SliceResult section = Gm3SliceCut(header, plane, chain);
  if (section.Error) return section.Error;
  TSliceContour out;
  for (const TGm3P2& p : section.Points) out.Add(p);
  const int32_t last = out.Close();
  Gm3ReturnElement(gm3word::K, out.First, last, 0, *contour);
  return 0;
}

}  // namespace

void Gm3Slice() {
  ErrorByte = 0;
  if (const int error = SliceValue()) ErrorByte = static_cast<uint8_t>(error);
}

}  // namespace kv
