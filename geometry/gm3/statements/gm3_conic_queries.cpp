// The values of conics as statement results: a point (PNT), the circle of curvature (CRV), the
// shape value of a piece (DISC, DISCR), a contour within a tolerance (KONT), the piece count (NUMBR), and NUMBR of a curve's element
// records or a surface's grid points.
#include <cmath>
#include <optional>

#include "core/error_byte.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_object_store.h"
#include "runtime/io/gps_file.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_conic_construction.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;
constexpr int16_t kConicPointWord = 1, kConicCircleWord = 3;

// The conic's index entry: its piece count and first record.
TGm3IndexEntry ConicIndexOf(uint16_t conic) {
  TGm3IndexEntry entry{};
  Gm3GetObjectDefined(gm3kind::ConicIndex, conic, &entry);
  return entry;
}

// Piece `piece` (1 the first) by following the chain.
std::optional<TGm3ConicSegment> ConicPiece(const TGm3IndexEntry& entry, int piece) {
  int32_t at = entry.Number;
  TGm3ConicSegment s{};
  for (int k = 1; at > 0 && k <= entry.State; ++k) {
    Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(at), &s);
    if (k == piece) return s;
    at = s.Next;
  }
  return std::nullopt;
}

// An optional "N piece" cell at `at`: none on a wrong cell or a piece beyond the count.
std::optional<int> ConicPieceAt(int at, const TGm3IndexEntry& entry) {
  const TStatementArgs& a = Gm3.Args;
  if (!a.HasAt(at)) return 1;
  if (!a.IsTagAt(at, gm3word::N)) return std::nullopt;
  int64_t n = 0;
  if (!RoundedIn(a.NumberAt(at), 1, entry.State, n)) return std::nullopt;
  return static_cast<int>(n);
}

// t in 0..1 after the conic, then the optional piece.
std::optional<TGm3ConicSegment> ConicParamPiece(const TGm3IndexEntry& entry, double& t) {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  if (!a.IsNumberAt(w + 2)) return std::nullopt;
  t = a.NumberAt(w + 2);
  const double held = Through48(t);
  if (!(held >= 0 && held <= 1)) return std::nullopt;
  const auto piece = ConicPieceAt(w + 3, entry);
  if (!piece) return std::nullopt;
  return ConicPiece(entry, *piece);
}

// The contour writer: line elements from the start, collinear runs merged, at the GPS write
// position.
struct TConicContour {
  TGm3P2 Start;
  double A = Through48(10.0), B = Through48(10.0);
  int16_t Kind = 2;

  void LineTo(TGm3P2 p) {
    const double dx = p.x - Start.x, dy = p.y - Start.y, l = std::hypot(dx, dy);
    if (l < 1e-9) return;  // coincident points make no line
    const double a = Through48(-dy / l), b = Through48(dx / l);
    if (std::fabs(a - A) > 1e-5 || std::fabs(b - B) > 1e-5) {
      GpsWriteElement({2, 0, Start.x, Start.y, a, b, -(a * Start.x + b * Start.y)}, GpsWritePos);
      Start = p;
      A = a, B = b, Kind = 2;
      return;
    }
    // On the line last written: it runs on to the foot of p.
    const double d = (p.x - Start.x) * A + (p.y - Start.y) * B;
    Start = {p.x - d * A, p.y - d * B};
  }
  void Piece(const TGm3Arc2& arc, double tolerance, int depth) {
    if ((arc.W0 == 0 && arc.W2 == 0) || depth >= 40 || Gm3ConicChordBound(arc) <= tolerance) {
      LineTo(arc.P2);
      return;
    }
    TGm3Arc2 left, right;
    Gm3ConicSplit(arc, left, right);
    Piece(left, tolerance, depth + 1);
    Piece(right, tolerance, depth + 1);
  }
};

int ConicKont(const TGm3IndexEntry& entry) {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  if (!a.IsTagAt(w + 2, gm3word::M)) return e::WrongOperands;
  const double tolerance = a.NumberAt(w + 2);
  if (!(tolerance > 0)) return e::WrongOperands;  // halving would never end
  const int32_t first = GpsWritePos;
  TConicContour contour;
  TGm3P2 end{};
  for (int k = 1; k <= entry.State; ++k) {
    const auto piece = ConicPiece(entry, k);
    if (!piece) break;
    const TGm3Arc2 arc = Gm3ArcOf(*piece);
    if (k == 1) contour.Start = arc.P0;
    contour.Piece(arc, tolerance, 0);
    end = arc.P2;
  }
  GpsWriteElement({1, 0, end.x, end.y, 0, 0, 0}, GpsWritePos);
  Gm3ReturnElement(12, first, GpsWritePos - 1, 0, 1);
  return 0;
}

int ConicNumbr(int16_t kind, int32_t n) {
  if (kind == gm3word::CC) {
    TGm3IndexEntry entry{};
    if (n == 0 || !Gm3GetObjectDefined(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry)) return e::PointOrLineUndefined;
    TGm3CurveHeader header{};
    Gm3GetCurve(static_cast<uint16_t>(n), header);
    Gm3ReturnNumber(header.Last - header.First + 1);
    return 0;
  }
  if (kind == gm3word::SS) {
    TGm3IndexEntry entry{};
    if (n == 0 || !Gm3GetObjectDefined(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry)) return e::SurfaceUndefined;
    TGm3SurfaceHeader header{};
    Gm3GetSurface(static_cast<uint8_t>(n), header);
    Gm3ReturnNumber(header.LastRecord - header.FirstRecord + 1);
    return 0;
  }
  Gm3ReturnNumber(ConicIndexOf(static_cast<uint16_t>(n)).State);
  return 0;
}

int ConicQueryOp(int16_t op) {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  const int16_t kind = a.TagAt(w + 1);
  if (kind != gm3word::CC && kind != gm3word::SS && kind != gm3word::Conic) return e::WrongOperands;
  int64_t v = 0;
  if (!RoundedIn(a.NumberAt(w + 1), 0, 250, v)) return e::NumberNotPositive;
  const int32_t n = static_cast<int32_t>(v);
  if (kind == gm3word::Conic) {
    const TGm3IndexEntry entry = ConicIndexOf(static_cast<uint16_t>(n));
    if (n == 0 || entry.State == 0 || entry.Number == 0) return e::PointOrLineUndefined;
  }
  if (op == gm3word::Numbr) return ConicNumbr(kind, n);
  if (kind != gm3word::Conic) return 0;
  const TGm3IndexEntry entry = ConicIndexOf(static_cast<uint16_t>(n));
  double t = 0;
  switch (op) {
    case gm3word::Pnt: {
      const auto piece = ConicParamPiece(entry, t);
      if (!piece) return e::WrongOperands;
      double p[3];
      Gm3ConicPointAt(*piece, t, p);
      Gm3ReturnElement(kConicPointWord, p[0], p[1], 0);
      return 0;
    }
    case gm3word::Crv: {
      const auto piece = ConicParamPiece(entry, t);
      if (!piece || !(piece->W0 > 0 && piece->W2 > 0)) return e::WrongOperands;
      const TGm3Circle2 c = Gm3ConicCurvatureCircle(Gm3ArcOf(*piece), t);
      Gm3ReturnElement(kConicCircleWord, c.Centre.x, c.Centre.y, c.R);
      return 0;
    }
    case gm3word::Op159: {
      const auto number = ConicPieceAt(w + 2, entry);
      if (!number) return e::WrongOperands;
      const auto piece = ConicPiece(entry, *number);
      if (!piece) return e::WrongOperands;
      const double k = piece->W0 * piece->W2;
      Gm3ReturnNumber(Through48(1 / (std::sqrt(k > 0 ? k : 0) + 1)));
      return 0;
    }
    case gm3word::Kont: return ConicKont(entry);
    default: return e::WrongOperands;
  }
}

}  // namespace

void Gm3ConicQuery(int16_t& op) {
  ErrorByte = 0;
  if (const int error = ConicQueryOp(op)) ErrorByte = static_cast<uint8_t>(error);
}

void Gm3ConicQueryStatement() {
  int16_t op = static_cast<int16_t>(std::abs(Gm3.Args.TagAt(Gm3.Args.Word)));
  if (op == gm3word::Pnt && Gm3.Args.TagAt(Gm3.Args.Word + 1) != gm3word::Conic) return;
  Gm3ConicQuery(op);
}

}  // namespace kv
