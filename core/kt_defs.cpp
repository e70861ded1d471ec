#include "core/kt_defs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/float_error.h"
#include "core/stream.h"

namespace kv {

bool ProcessStopRequested = false;

void PointD2ToS2(const TKTPointD2& src, TKTPointS2& dst) {
  dst.x = static_cast<float>(src.x);
  dst.y = static_cast<float>(src.y);
}

void PointD3ToS3(const TKTPointD3& src, TKTPointS3& dst) {
  dst.x = static_cast<float>(src.x);
  dst.y = static_cast<float>(src.y);
  dst.z = static_cast<float>(src.z);
}

void PointS2ToD2(const TKTPointS2& src, TKTPointD2& dst) {
  dst.x = src.x;
  dst.y = src.y;
}

void PointS3ToD3(const TKTPointS3& src, TKTPointD3& dst) {
  dst.x = src.x;
  dst.y = src.y;
  dst.z = src.z;
}

void PointS2ToS3(const TKTPointS2& src, TKTPointS3& dst) {
  dst.x = src.x;
  dst.y = src.y;
  dst.z = 0;
}

void PointD2ToD3(const TKTPointD2& src, TKTPointD3& dst) {
  dst.x = src.x;
  dst.y = src.y;
  dst.z = 0;
}

float SingleFlushTiny(float x) {
  const uint32_t exponent = (std::bit_cast<uint32_t>(x) >> 23) & 0xFF;
  return exponent < 95 ? 0.0f : x;
}

void PointD3ToSinglePrecision(const TKTPointD3& src, TKTPointD3& dst) {
  dst.x = SingleFlushTiny(static_cast<float>(src.x));
  dst.y = SingleFlushTiny(static_cast<float>(src.y));
  dst.z = SingleFlushTiny(static_cast<float>(src.z));
}

void PointS3FlushTiny(TKTPointS3& p) {
  p.x = SingleFlushTiny(p.x);
  p.y = SingleFlushTiny(p.y);
  p.z = SingleFlushTiny(p.z);
}

double PointD2MaxAbs(const TKTPointD2& p) { return std::max(std::fabs(p.x), std::fabs(p.y)); }

double PointS2MaxAbs(const TKTPointS2& p) {
  return std::max(std::fabs(static_cast<double>(p.x)), std::fabs(static_cast<double>(p.y)));
}

double PointD3MaxAbs(const TKTPointD3& p) {
  return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

bool InRangeD(double x, double lo, double hi) { return lo <= x && x <= hi; }

int32_t SignEps(double x) { return x < -KtSignEps ? -1 : (x > KtSignEps ? 1 : 0); }

int32_t SignTol(double x, double tol, int32_t zeroResult) {
  if (x < -tol) return -1;
  if (x > tol) return 1;
  return zeroResult;
}

bool IsZeroTol(double x, double tol) { return std::fabs(x) <= tol; }

bool SameValueTol(double a, double b, double tol) { return std::fabs(a - b) < tol; }

bool CrossesLevelTol(double level, double a, double b, double tol) {
  const int32_t sa = SignTol(a - level, tol, 0);
  const int32_t sb = SignTol(b - level, tol, 0);
  return sa == 0 || sa != sb;
}

double SafeArcCos(double x) {
  if (x < -KtCosLimit) return KtPi;
  if (x > KtCosLimit) return 0.0;
  return std::acos(x);
}

double SafeHypot(double a, double b) {
  if (std::fabs(a) < KtEps9) return std::fabs(b);
  if (std::fabs(b) < KtEps9) return std::fabs(a);
  return std::sqrt(a * a + b * b);
}

int32_t FloorTol(double x, double tol) {
  // The result must fit an int32 (NaN fails this test too).
  if (!(x > -2147483649.0 && x < 2147483648.0)) throw EInvalidOp();
  int64_t n = x >= 0 ? static_cast<int64_t>(std::trunc(x))
                     : -static_cast<int64_t>(std::trunc(-x)) - 1;
  if (SameValueTol(static_cast<double>(n), x, tol)) --n;
  if (n < INT32_MIN) throw EInvalidOp();
  return static_cast<int32_t>(n);
}

double RoundToStep(double x, double step) {
  if (step == 0) throw EZeroDivide();
  if (step > 0) {
    const double q = x / step;
    // The rounded quotient is a 64-bit integer.
    if (!(std::fabs(q) < 0x1p63)) throw EInvalidOp();
    // Halves to even independent of the current rounding mode.
    double r = std::round(q);
    if (std::fabs(q - std::trunc(q)) == 0.5 && std::fmod(r, 2.0) != 0) r -= std::copysign(1.0, q);
    return r * step;
  }
  const double s = std::fabs(step);
  return s * FloorTol(x / s, 0);
}

void StreamWritePoint3(TStream& stream, const TKTPointD3& p) {
  stream.WriteLE(p.x);
  stream.WriteLE(p.y);
  stream.WriteLE(p.z);
}

namespace {
void ReadCoordinate(TStream& stream, double& v) {
  double t;
  if (stream.Read(&t, sizeof t) == sizeof t) v = t;
}
}  // namespace

void StreamReadPoint3(TStream& stream, TKTPointD3& p) {
  ReadCoordinate(stream, p.x);
  ReadCoordinate(stream, p.y);
  ReadCoordinate(stream, p.z);
}

void GetCommonDefs(TKTCommonDefs& defs) {
  static constexpr TKTCommonDefs kDefaults{{0, 0, 0, 1, 7, 1}, {0, 0}, 1.0, 0.0};
  defs = kDefaults;
}

}  // namespace kv
