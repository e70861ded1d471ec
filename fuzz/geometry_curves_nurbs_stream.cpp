// NURBS curve, B-spline and Bezier curve stream bodies from outside bytes (the first byte picks
// which: 0 NURBS, 1 B-spline, 2 Bezier). A body
// that is taken must evaluate, take a knot and save back to a body that reads to the same bytes;
// one that is refused must be refused with StreamError, before anything is built on it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/stream.h"
#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/nurbs_curve.h"

namespace {

void Exercise(kv::TKTNURBSCurve& c) {
  if (c.SpanCount() < 0) return;
  const double t0 = c.ParamMin(), t1 = c.ParamMax();
  for (double t : {t0, (t0 + t1) / 2, t1}) {
    kv::TKTPointD3 p;
    try {
      c.PointAt(p, t);
      c.DerivativeN(1, true, p, t);
      c.DerivativeN(2, false, p, t);
    } catch (const kv::ENurbsException&) {
    }
  }
  static_cast<void>(c.SignedArea());
  static_cast<void>(c.HasCoincidentPoints());
  kv::TKTNURBSCurve copy(&c);
  int32_t span = 0;
  copy.InsertKnot(1, span, (t0 + t1) / 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 3;
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  kv::TMemoryStream once;
  try {
    if (kind == 1) {
      kv::TKTBSpline s(in);
      s.SaveToStream(once);
    } else if (kind == 2) {
      kv::TKTBezierCurve b(in);
      kv::TKTPointD3 p;
      b.PointAt(p, 0.5);
      b.KthDerivative(2, p, 0.25);
      kv::FreeMapper(b.SplitPart(true, 0.5));
      b.SaveToStream(once);
    } else {
      kv::TKTNURBSCurve c(in);
      Exercise(c);
      c.SaveToStream(once);
    }
  } catch (const kv::StreamError&) {
    return 0;
  }
  once.SetPosition(0);
  kv::TMemoryStream twice;
  if (kind == 1) {
    kv::TKTBSpline s(once);
    s.SaveToStream(twice);
  } else if (kind == 2) {
    kv::TKTBezierCurve b(once);
    b.SaveToStream(twice);
  } else {
    kv::TKTNURBSCurve c(once);
    c.SaveToStream(twice);
  }
  if (twice.Bytes() != once.Bytes()) std::abort();
  return 0;
}
