#pragma once
// TKTTechCurve: a polyline (int_curve.h) that carries technology data: a fixed number of
// property rows, each a parameter-ordered list of 16-byte entries, and a table of exact arcs
// (TTechArc, tech_props.h) for runs of spans that approximate a circle. Row 0 is the arc row:
// its value from a Param on is the index of the arc the following spans approximate, -1 for
// straight spans. The last row is the span kind the evaluator reads (1 straight, 2 curved).
//
// Row types: ranges (equal neighbouring values merge), labels (every setting stays) and
// coordinates (the bits of singles, interpolated linearly between entries; two entries at one
// Param are a jump, the first the value on the left).
//
// Stream body after the polyline's: int32 row count; per row int32 entry count (0 for a row that
// does not exist) and the entries; int32 type count and one byte per type; the arcs as a paged
// array (core/dima.h), read only from streams of a version above 228. A curve read without
// them has its arc row dropped to (0, -1).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/dima.h"
#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/tech_props.h"

namespace kv {

enum TTechPropType : uint8_t { ptDiap = 0, ptLabel = 1, ptCoord = 2 };

struct TPropEntry {
  double Param = 0;
  int32_t Value = 0;
  int32_t Reserved = 0;
};
static_assert(sizeof(TPropEntry) == 16);

// One property row: entries 0 .. High in a paged store of 512-byte pages.
class TPropsRow {
 public:
  TPropsRow();
  TPropsRow(const TPropsRow& source);
  TPropsRow& operator=(const TPropsRow&) = delete;

  int32_t Count() const { return High + 1; }
  // Raises High to i when i is above it.
  TPropEntry& EntryPtr(int32_t i);
  TPropEntry& At(int32_t i) const { return *static_cast<TPropEntry*>(entries_->ItemPtr(i)); }
  void InsertEntry(int32_t i, const TPropEntry& e);
  void DeleteEntry(int32_t i);
  void SetHighBelow(int32_t n) {
    if (High >= n) High = n - 1;
  }

  int32_t High = -1;

 private:
  std::unique_ptr<TDiMA> entries_;
};

class TKTTechCurve : public TKTIntCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTTechCurve";
  // With propHigh >= 0 the arc row starts as (0, -1).
  TKTTechCurve(int32_t dim, int32_t propHigh);
  // CreateFrom: a copy of a polyline, with rows, types and arcs of a technology curve.
  explicit TKTTechCurve(TKTCurve* curve);
  explicit TKTTechCurve(TStream& stream);
  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;
  TKTCurve* CreateFrom(TKTCurve& curve) const override { return new TKTTechCurve(&curve); }
  TKTCurveEvaluator* CreateEvaluator() override;
  TKTCurveFormerClass FormerClass() const override;  // TKTTechCurveFormer

  int32_t PropHigh() const { return static_cast<int32_t>(Props.size()) - 1; }
  TPropsRow* Row(int32_t i) const { return i >= 0 && i <= PropHigh() ? Props[i].get() : nullptr; }
  TTechPropType PropType(int32_t i) const { return PropTypes[i]; }
  void SetPropType(int32_t i, TTechPropType type) { PropTypes[i] = type; }
  // New types are ranges; rows beyond n are released.
  void SetPropHigh(int32_t n);
  // Arc record i; the table grows as needed, by zero records.
  TTechArc& ArcPtr(int32_t i) { return *static_cast<TTechArc*>(Arcs->ItemPtr(i)); }
  int32_t ArcHigh() const { return Arcs->Last; }
  void SetArcHigh(int32_t n);

  // The last entry whose Param <= x (-1 below the first) and whether its Param is x.
  static void Locate(const TPropsRow* row, double x, int32_t& index, bool& exact);
  // The value in force at x; 0 for no row or below its first entry.
  int32_t GetValue(int32_t i, double x) const;
  // v from x on, by the row's type.
  void SetValue(int32_t i, double x, int32_t v);
  void RemoveValueAt(int32_t i, double x);
  // v from the curve's end on.
  void SetValueAtEnd(int32_t i, int32_t v);
  double GetCoordValue(int32_t i, bool left, double x);
  void SetCoordValue(int32_t i, double x, double v);

  // Row 0 holds an arc run.
  bool HasExactArcs() const;
  // The rows reversed with the curve; every radius changes sign.
  void Reverse() override;
  void Transform(const TMat4& m) override;
  // A transformation that is no similarity gives the exact arcs up.
  void Transform2D(const TMat3& m) override;
  // Arcs not about z leave the arc row; the others come to height 0.
  void MakePlanar() override;
  // The rows cut with the curve (the part up to x kept).
  void CutAt(double x) override;
  // Points, tangents and nearest parameters on the true circle of an arc run.
  void PointAtEx(TKTPointD3& p, double x) override;
  void DerivativeEx(bool forward, TKTPointD3& v, double x) override;
  bool IsDefinedAt(bool forward, double x) override;
  double NearestParamEx(const TKTPointD2& p, double from, double to) override;
  // False when a vertex only continues the straight line of the two before it.
  bool HasNoRedundantVertex(double tol) override;
  // Rebuilt by a technology former without repeated vertices, rows and arcs carried along.
  void RemoveCoincidentPoints() override;

  std::vector<std::unique_ptr<TPropsRow>> Props;  // null: an empty row
  std::unique_ptr<TDiMA> Arcs;
  std::vector<TTechPropType> PropTypes;

 private:
  // The arc of row 0 at x, when there is one; x wrapped round a closed curve for the side.
  const TTechArc* ArcAt(double x) const;
  double WrappedParam(bool forward, double x);
};

// The evaluator of technology curves: the polyline's cursor, which also knows the entry of
// every row in force at its parameter.
class TKTTechCurveEvaluator : public TKTICrvEvaluator {
 public:
  // A technology curve; any other curve is not attached.
  void SetCurve(TKTCurve* curve) override;
  const TKTCurveClass& CurveClass() override;
  void SetParam(double t) override;
  void SetSpanParam(double t) override;
  void Next() override;
  // The entry of row i in force at the parameter (-1 below the first or for an empty row).
  int32_t CursorOf(int32_t i);
  int32_t ValueOf(int32_t i);
  // The last row's value: 1 straight, 2 curved; otherwise "Неопределено св-во для данного
  // участка".
  bool IsSpanStraight();

 private:
  TKTTechCurve* tech_ = nullptr;
  std::vector<int32_t> cursor_;
};

}  // namespace kv
