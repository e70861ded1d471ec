#pragma once
// TCircleInterpolator: a polyline-like curve (vertex i at parameter i) as straight segments and
// circular arcs within a tolerance, written through a curve former (normally a technology
// former, whose curve then records each arc exactly). Straight runs are taken first, then the
// run is grown as long as one circle fits its vertices and the midpoints of its chords; an arc
// that closes on itself is written as two half arcs. 3-D polylines are cut into runs lying in a
// coordinate plane, each interpolated in its plane, or simplified by chord deviation.
#include <cstdint>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

class TKTCurve;
class TKTCurveFormer;

class TCircleInterpolator : public TObjMapper {
 public:
  // The former is held (a reference taken) for the interpolator's life; the tolerance is its
  // own, 0.01 without one.
  explicit TCircleInterpolator(TKTCurveFormer* former);
  ~TCircleInterpolator() override;

  // Lines and arcs in the plan for the source between t0 and t1; null for an empty source or
  // t0 >= t1. The former's own curve is set aside meanwhile and given back.
  virtual TKTCurve* Interpolate(TKTCurve* curve, double t0, double t1);
  // 0 when every technology row of `result` has the entries of `source`'s row in [t0, t1]
  // with equal values at points within tol1 + tol2 of each other, else 1.
  virtual int32_t VerifyTechProps(TKTCurve* result, TKTCurve* source, double t0, double t1, double tol1,
                                  double tol2);
  // Each run of at least three spans in one coordinate plane interpolated in that plane; the
  // rest copied.
  virtual TKTCurve* Interpolate3D(TKTCurve* curve, double t0, double t1);
  // Vertices within the tolerance of the chord dropped, recursively at the farthest vertex.
  virtual TKTCurve* Simplify3D(TKTCurve* curve, double t0, double t1);
  // Called after every piece written, from t0 to t.
  virtual void PieceDone(double t, double t0);

  TKTCurveFormer* Former = nullptr;
  double MaxRadius = 1000.0;
  double Tolerance = 0.01;
  double MinArcLength = 0.01;
  TKTCurve* Source = nullptr;
  int32_t ArcCount = 0;
  int32_t LineCount = 0;
  double RunStart = 0, RunEnd = 0;
  uint8_t UseArcs = 1;

 private:
  struct FitSums {
    double x = 0, y = 0, xx = 0, yy = 0, xxx = 0, yyy = 0, xy = 0, xxy = 0, xyy = 0;
    double n = 0;
    double area = 0;
    TKTPointD2 last{0, 0};
    void Add(const TKTPointD2& p);
  };
  TKTPointD2 At(double t) const;
  TKTPointD2 AtS(double t) const;  // through singles
  bool IsStraight(double a, double b);
  // The circle through [a, b]: centre, signed radius (positive counter-clockwise) and whether
  // the centre lies left of the chord.
  bool FitArc(double a, double b, TKTPointD2& centre, double& r, bool& side);
  void AddFitPoint(const TKTPointD2& p);
  bool VerifyArc(const TKTPointD2& c, double r, double a, double b);
  void SplitRun(double s, double e);
  double PlaneRunEnd(double t, double t1, int32_t& code);

  FitSums sums_;
  double fitStart_ = -1, fitEnd_ = -1;
  bool prevValid_ = false;
  TKTPointS2 prevCentre_{0, 0};
  double prevRadius_ = 0;
  int32_t prevOrient_ = 0;
  double rangeStart_ = 0, rangeEnd_ = 0;
};

}  // namespace kv
