#pragma once
// TKTCurveRast: a curve as a run of points for drawing or for building polylines. A polyline
// hands out its vertices (and the point where a run ends between two); a NURBS curve is
// halved span by span until every chord stands for the curve within Tolerance. Each point goes
// to the first handler assigned of OnPoint (point), OnPointParam (point, parameter) and
// OnPointTangent (point, unit tangent); Stop, set from a handler, ends the run quietly.
//
// Chord acceptance from the last point (tangent T0) to P (tangent T1), v = P - last, L = |v|:
// when v x T0 and v x T1 point the same way, L <= Tolerance or both cross products within it;
// otherwise parallel tangents or 50 L <= Tolerance pass, tangents turning by more than
// acos 0.98 fail, and else the sagitta of the arc turning between the tangents over the chord
// must stay within Tolerance with the chord inside the angle of both tangents. Those tests go
// by the tangents alone and pass a few chords of curves whose bending changes along them by
// up to a sixth beyond Tolerance; a chord is therefore also held to the control points of its
// piece of the span (TKTNCurveEvaluator::PieceNearChord), so that every chord stays within
// Tolerance of the curve.
//
// Texts (Windows-1251): "TKTCurveRast: Неизвестный тип кривой" for a curve that is neither a
// polyline nor a NURBS curve, "TKTCurveRast.RastTo" with no curve, "Не назначена процедура
// добавления точки" with no handler, all as std::runtime_error. The polyline path uses the
// handlers in the same order as the NURBS path (the tangent of the span the point lies on).
#include <cstdint>
#include <stdexcept>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

class TKTCurve;
class TKTCurveEvaluator;
class TKTICrvEvaluator;
class TKTNCurveEvaluator;

namespace rast_text {
// "TKTCurveRast: Неизвестный тип кривой"
inline constexpr char kUnknownCurve[] =
    "TKTCurveRast: \xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF2\xE8\xEF \xEA\xF0\xE8\xE2\xEE\xE9";
inline constexpr char kRastTo[] = "TKTCurveRast.RastTo";
// "Не назначена процедура добавления точки"
inline constexpr char kNoHandler[] =
    "\xCD\xE5 \xED\xE0\xE7\xED\xE0\xF7\xE5\xED\xE0 \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 "
    "\xE4\xEE\xE1\xE0\xE2\xEB\xE5\xED\xE8\xFF \xF2\xEE\xF7\xEA\xE8";
}  // namespace rast_text

class TKTCurveRast : public TObjMapper {
 public:
  struct TPointHandler {
    void (*Proc)(void* data, const TKTPointD3& p) = nullptr;
    void* Data = nullptr;
  };
  struct TPointParamHandler {
    void (*Proc)(void* data, const TKTPointD3& p, double t) = nullptr;
    void* Data = nullptr;
  };
  struct TPointTangentHandler {
    void (*Proc)(void* data, const TKTPointD3& p, const TKTPointD3& tangent) = nullptr;
    void* Data = nullptr;
  };

  TKTCurveRast();
  ~TKTCurveRast() override;

  // Null: no curve. A polyline (TKTIntCurve and its descendants) or a NURBS curve; anything
  // else throws rast_text::kUnknownCurve.
  void SetCurve(TKTCurve* curve);
  void SetTolerance(double value) { FTolerance = value; }
  double Tolerance() const { return FTolerance; }
  // The run starts at t: its parameter, point and tangent.
  void MoveTo(double t);
  // The points from the position reached up to t.
  void RastTo(double t);
  void GetLastPoint(TKTPointD3& p) const { p = LastPoint; }
  int32_t Kind() const { return FKind; }

  double LastParam = 0;
  TKTPointD3 LastPoint{0, 0, 0};
  TKTPointD3 LastTangent{0, 0, 0};
  bool Stop = false;
  TPointHandler OnPoint;
  TPointParamHandler OnPointParam;
  TPointTangentHandler OnPointTangent;

  // Whether the chord from `last` (tangent t0) to p (tangent t1) stands for the curve.
  static bool ChordAcceptable(const TKTPointD3& last, const TKTPointD3& t0, const TKTPointD3& p, const TKTPointD3& t1,
                              double tol);

 private:
  TKTCurveEvaluator& Current();
  void Emit(const TKTPointD3& p, double t, const TKTPointD3& tangent);
  void Subdivide(double s, int32_t depth);
  void Tangent(TKTPointD3& t);

  TKTICrvEvaluator* FPolyEvaluator;
  TKTNCurveEvaluator* FNurbsEvaluator;
  int32_t FKind = -1;
  double FTolerance = 0.1;
};

}  // namespace kv
