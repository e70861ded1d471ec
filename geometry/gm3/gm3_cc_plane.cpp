// CC n = [axis pair,] K contour [, defining points] [, CONTR points] [, MATR m] [, RGT]: a
// 2-D contour of the element file placed in space as a plane curve.
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "runtime/sets/set_heap.h"

namespace kv {

namespace {

// Reads a statement's operand cells from left to right into a curve header and stores that header
// under the target number. Gm3CcPlaneCurve checks the number and clears the header, ReadItems
// fills it through the form, which only refers to it, and the axis pair with the optional matrix
// then becomes the header's placement. Node records are stored while reading is still going on, so
// a failed read goes through PlaneFail, which takes them back. The curve itself is stored last.
bool PlaneIsAxis(int16_t code) { return code == gm3word::X || code == gm3word::Y || code == gm3word::Z; }

struct TPlaneCurveForm {
  TGm3CurveHeader& Header;
  bool HaveContour = false;
  int16_t Axes[2] = {gm3word::X, gm3word::Y};
  bool HaveMatrix = false;
  TMat4 Matrix{};
  TGpsElement Ends[2] = {};  // the contour's first and last record
  int32_t NodesFrom = 0;     // the first node record this statement wrote; 0: none yet

  // A defining point unless it is one of the contour's ends.
  void AddPoint(double x, double y) {
    // Needs Ends filled, which the contour item does. Both coordinates must be within 0.001: with
    // an end at (10, 0), the point (10.0005, 0) is dropped.
    for (const TGpsElement& e : Ends)
      if (std::fabs(e.X - x) <= 0.001 && std::fabs(e.Y - y) <= 0.001) return;
    // The nodes of a curve lie one after another, so the start is fixed once: with 7 nodes stored
    // the first goes to 8 and the next to 8 + 1. The header then needs just FirstNode and the
    // count.
    if (NodesFrom == 0) {
      NodesFrom = Gm3ObjectCount(gm3kind::CurveNode) + 1;
      Header.FirstNode = NodesFrom;
    }
    TGm3CurveNode node{x, y, 0, 0, 0};
    const int32_t at = Header.FirstNode + Header.SpanCount;
    Gm3PutObject(gm3kind::CurveNode, static_cast<uint16_t>(at), &node);
    Header.SpanCount = static_cast<int16_t>(Header.SpanCount + 1);
  }

  void DropNodes() {
    if (NodesFrom > 0 && Gm3Store()) Gm3Store()->Truncate(gm3kind::CurveNode, static_cast<uint16_t>(NodesFrom));
  }
};

bool PlaneFail(TPlaneCurveForm& form, int code) {
  form.DropNodes();
  // Set after the nodes are dropped, so the code given here is the one that remains.
  ErrorByte = static_cast<uint8_t>(code);
  return false;
}

// A point item: a cell of code 1, its x and y cells and one more.
bool PointItem(TPlaneCurveForm& form, int& at, double& x, double& y) {
  // Only x and y must be present; the item still takes four cells.
  if (at + 2 > Gm3.Args.Count) return PlaneFail(form, err::gm3::UnexpectedOperand);
  x = Gm3.Args.NumberAt(at + 1);
  y = Gm3.Args.NumberAt(at + 2);
  if (x == UndefinedValue || y == UndefinedValue) return PlaneFail(form, err::gm3::PointValueUndefined);
  at += 4;
  return true;
}

bool ReadItems(TPlaneCurveForm& form) {
  TGm3CurveHeader& h = form.Header;
  int at = Gm3.Args.Word + 3;
  while (at <= Gm3.Args.Count) {
    const int16_t code = Gm3.Args.TagAt(at);
    // These words are accepted with either sign, while the axes, the contour and points are
    // compared with their sign.
    const int16_t word = static_cast<int16_t>(std::abs(code));
    if (PlaneIsAxis(code)) {
      const int16_t second = at + 1 <= Gm3.Args.Count ? Gm3.Args.TagAt(at + 1) : 0;
      // A repeated axis would leave Gm3AxisPairMatrix without a proper third one: X X gives c = 3
      // - 0 - 0 = 3, which is no axis.
      if (!PlaneIsAxis(second) || second == code) return PlaneFail(form, err::gm3::BadAxisPair);
      form.Axes[0] = code, form.Axes[1] = second;
      at += 2;
    } else if (code == gm3word::K) {
      if (at + 2 > Gm3.Args.Count || Gm3.Args.NumberAt(at) >= UndefinedValue) return PlaneFail(form, err::gm3::ContourUndefined);
      h.First = static_cast<int32_t>(Gm3.Args.NumberAt(at + 1));
      h.Last = static_cast<int32_t>(Gm3.Args.NumberAt(at + 2));
      GpsReadElement(form.Ends[0], h.First);
      GpsReadElement(form.Ends[1], h.Last);
      // Points are accepted from here on; one given before the contour ends as an unexpected
      // operand.
      form.HaveContour = true;
      at += 4;
    } else if (code == 1 && form.HaveContour) {
      double x, y;
      if (!PointItem(form, at, x, y)) return false;
      form.AddPoint(x, y);
    } else if (word == gm3word::Contr) {
      ++at;
      while (at <= Gm3.Args.Count && Gm3.Args.TagAt(at) == 1) {
        double x, y;
        if (!PointItem(form, at, x, y)) return false;
        // The first point fills slot 0 and any later one slot 1, so a third replaces the second
        // and ContrCount stays at most 2.
        const int slot = h.ContrCount == 0 ? 0 : 1;
        h.Contr[2 * slot] = x, h.Contr[2 * slot + 1] = y;
        h.ContrCount = static_cast<uint8_t>(slot + 1);
      }
    } else if (word == gm3word::Matr) {
      if (!Gm3ReadAffineMatrix(Gm3RoundedAt(at), form.Matrix)) return PlaneFail(form, err::gm3::MatrixOperandInvalid);
      form.HaveMatrix = true;
      ++at;
    } else if (word == gm3word::Rgt) {
      h.Rgt = 1;
      ++at;
    } else {
      return PlaneFail(form, err::gm3::UnexpectedOperand);
    }
  }
  if (!form.HaveContour) return PlaneFail(form, err::gm3::NoContour);
  return true;
}

}  // namespace

// Row i says which space axis the local axis i becomes. The indices 0, 1, 2 add up to 3, which
// gives the third: for Y, Z a = 1, b = 2, c = 0, so local x runs along Y, y along Z and z along X.
// The two axes must differ.
void Gm3AxisPairMatrix(int16_t first, int16_t second, TMat4& m) {
  auto index = [](int16_t axis) { return axis == gm3word::X ? 0 : axis == gm3word::Y ? 1 : 2; };
  m = TMat4{};
  m[3][3] = 1;
  const int a = index(first), b = index(second), c = 3 - a - b;
  m[0][a] = 1, m[1][b] = 1, m[2][c] = 1;
}

void Gm3CcPrepareHeader(uint16_t number, TGm3CurveHeader& header) {
  TGm3IndexEntry e{};
  Gm3GetObjectDefined(gm3kind::CurveIndex, number, &e);
  header = TGm3CurveHeader{};
  // Cleared after the lookup, so an error raised by looking up the old entry does not count
  // against the new curve.
  ErrorByte = 0;
  header.ContrCount = 0;
  header.FirstNode = 0;
  header.Rgt = 0;
  header.M = 0.1;
  header.SpanCount = 0;
}

void Gm3CcPlaneCurve() {
  const int targetCell = Gm3.Args.Word + 1;
  if (targetCell > Gm3.Args.Count || !Gm3.Args.IsNumberAt(targetCell) || Gm3.Args.NumberAt(targetCell) <= 0) {
    ErrorByte = err::gm3::CurveNumberNotPositive;
    return;
  }
  const auto target = static_cast<uint16_t>(Gm3RoundedAt(targetCell));
  TGm3CurveHeader header;
  Gm3CcPrepareHeader(target, header);
  TPlaneCurveForm form{header};
  if (!ReadItems(form)) return;
  TMat4 m;
  Gm3AxisPairMatrix(form.Axes[0], form.Axes[1], m);
  // The axis pair is the left factor and the given matrix the right one; swapping them would give
  // a different placement.
  if (form.HaveMatrix) m = Gm3MatrixProduct(m, form.Matrix);
  // Stored row by row: m[1][2] goes to Matrix[6].
  for (int i = 0; i < 16; ++i) header.Matrix[i] = m[i / 4][i % 4];
  Gm3PutCurve(target, header, 1);
}

}  // namespace kv
