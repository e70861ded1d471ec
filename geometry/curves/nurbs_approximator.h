#pragma once
// TKTApproximator: NURBS curves to polylines and back within a tolerance Tol.
//
// ToPolyline flattens the source curve between two parameters, shifted sideways by an offset
// (positive to the right of the direction of travel), by halving each span until every chord
// passes FlatEnough. Where the tangent turns at a knot the offset of the next span starts
// away from the end of the last one; that start is added too (a bevel), so every vertex lies
// on the offset curve. FlatEnough goes by the tangents alone and passes chords across cusps
// (where the tangent turns back, both end tangents lie along the chord); a chord is also held
// to the control points of the curve's piece (TKTNCurveEvaluator::PieceNearChord), as the
// rasteriser's are, so without an offset every chord stays within Tol of the curve. With an
// offset the offset points at a quarter, a half and three quarters of the piece must lie
// within Tol of the chord as well. FitPiece fits a piece of a polyline with non-rational B-splines of a
// degree by repeated least squares (TKTNLST), growing the number of control points until
// CurveFits holds: every span's end projects onto the polyline within Tol and every vertex
// lies within Tol of its span's Bezier form (the line of a straight span, else the sign of
// the span's implicit equation changes within Tol of the vertex).
//
// After 31 attempts FitPiece still returns the last curve made; LastFitHeld tells whether it
// fitted and LastDeviation is the largest distance of the piece's data points from it.
//
// The approximator keeps three NURBS formers (TKTNCurveFormer), made with it and owned:
// SetTolerance passes the tolerance on to them.
#include <array>
#include <cstdint>
#include <vector>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

class TKTBezierCurve;
class TKTCurve;
class TKTCurveFormer;
class TKTICurveFormer;
class TKTIntCurve;
class TKTMatrix;
class TKTNCurveEvaluator;
class TKTNURBSCurve;

class TKTApproximator : public TObjMapper {
 public:
  TKTApproximator();
  ~TKTApproximator() override;

  // The curve ToPolyline follows (not owned); the state point and counters zeroed.
  void SetCurve(TKTNURBSCurve* curve);
  // Tol, the formers' tolerance, TwiceTol.
  void SetTolerance(double x);
  double Tolerance() const { return Tol; }

  // A new 2-D polyline the caller owns; null without a source or for a source without a span.
  TKTIntCurve* ToPolyline(double from, double to, double offset);
  // A new curve the caller owns, or null: no polyline, a range not longer than 1, or not more
  // data points than the degree.
  TKTNURBSCurve* FitPiece(TKTCurve* polyline, int32_t degree, double startParam, double endParam,
                          int32_t startControls);
  bool CurveFits(TKTNURBSCurve* curve, TKTCurve* polyline, double startParam, double endParam);
  // Every vertex of the polyline strictly between the parameters lies within Tol of the
  // segment (see above).
  bool SpanFits(TKTBezierCurve& segment, TKTCurve& polyline, double startParam, double endParam);
  // The chord from a (tangent r) to q (tangent s) stands for the curve within tol.
  static bool FlatEnough(const TKTPointD2& a, const TKTPointD2& r, const TKTPointD2& q, const TKTPointD2& s, double tol);

  // What the last FitPiece reached.
  bool LastFitHeld = false;
  double LastDeviation = 0;
  // The control-point highs it tried, in order.
  std::vector<int32_t> Attempts;

  int32_t Degree = 3;
  int32_t Mode = 1;
  double TwiceTol = 0;
  double Tol = 0;
  int32_t Counter1 = 0, Counter2 = 0;
  TKTNURBSCurve* Source = nullptr;
  std::array<TKTCurveFormer*, 3> Formers{};
  TKTPointD3 StatePoint{0, 0, 0};
  int32_t State1 = 0, State2 = 0;

 private:
  struct TFlatWalk;
  void AddFlat(TFlatWalk& walk, double x, int32_t depth);
  // The largest distance of the data points from the curve, each found by Newton's steps from
  // the parameter the fit gave it.
  double Deviation(TKTNURBSCurve& curve, const TKTMatrix& data, const std::vector<long double>& params);
};

}  // namespace kv
