#pragma once
// Interpolating cubic splines in chord-length parameterisation whose numbers live in the
// spline word store: d coordinate blocks of n points (the caller's), d blocks of n knot
// derivatives with respect to chord length, and one block of the n - 1 chord lengths.
// Fewer than 4 points take the given end tangents (clamped; for 3 the middle derivative keeps
// the second derivative continuous). From 4 points on, a curve whose ends coincide is periodic
// and any other has natural ends (second derivative 0).
//
// Evaluation works per span j (1 .. n - 1) at t in [0, 1]: p(t) = ((a3 t + a2) t + a1) t + a0,
// the Hermite form of the span with h = its chord length, its coefficients cached.
#include <cstdint>

namespace kv {

struct TGm3Spline {
  static constexpr int32_t kWindow = 64;
  uint16_t Count = 0;      // n
  uint8_t Coords = 0;      // d, 1 to 3
  int32_t Points[3] = {};  // handles of the point blocks (the caller's)
  int32_t Derivs[3] = {};
  int32_t Params = 0;
  double Position[3] = {};
  double Derivative[3] = {};  // with respect to the span parameter t
  int16_t CachedSpan = 0;
  double A0[3] = {}, A1[3] = {}, A2[3] = {}, A3[3] = {};
  double StepBound = 0;
  double Curvature = 0;
  // The words of the spans WindowFirst .. WindowFirst + WindowCount - 1, read from the store
  // block by block: evaluating span after span then pages in each block once a window, not
  // every block on every span.
  int32_t WindowFirst = 0, WindowCount = 0;
  double WindowP[3][kWindow + 1] = {}, WindowC[3][kWindow + 1] = {}, WindowH[kWindow] = {};
};

void Gm3SplineChordParams(TGm3Spline& s);
void Gm3SplineBuild(TGm3Spline& s, const double startTangent[3], const double endTangent[3]);
// Nothing when span > n or t > 1.001; span n at t >= 0 is the last knot.
void Gm3SplineEval(int32_t& span, double& t, TGm3Spline& s);
void Gm3SplineStepBound(double tolerance, TGm3Spline& s);
void Gm3SplineStep(double t, double& step, TGm3Spline& s, double tolerance);
void Gm3SplineCurvature(double second[3], TGm3Spline& s, double& speed, double& curvature, double& largestA2,
                        double t);
void Gm3SplineFree(TGm3Spline& s);
void Gm3Cross3(const double a[3], const double b[3], double c[3]);
// The end tangents of three points: P1 and P3 are replaced by them.
void Gm3ThreePointEndTangents(double p1[3], const double p2[3], double p3[3]);

inline void Gm3SplineStepLimit(double tolerance, TGm3Spline& s) { Gm3SplineStepBound(tolerance, s); }
inline void Gm3SplineNextStep(double t, double& step, TGm3Spline& s, double tolerance) {
  Gm3SplineStep(t, step, s, tolerance);
}

}  // namespace kv
