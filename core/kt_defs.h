#pragma once
// Common vocabulary of the geometric modules: point records, tolerant comparisons, shared
// constants, the dynamic arrays and the stop request of long computations.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kv {

class TStream;

#pragma pack(push, 1)
struct TKTPointD2 {
  double x, y;
};
struct TKTPointD3 {
  double x, y, z;
};
struct TKTPointS2 {
  float x, y;
};
struct TKTPointS3 {
  float x, y, z;
};
// Defaults copied out by GetCommonDefs. Byte 1 chooses the curve library's fitting tolerance
// (non-zero 0.01, zero 0.1); the other settings bytes are kept as they are.
struct TKTCommonDefs {
  uint8_t settings[6];
  uint8_t alignment[2];
  double one;
  double zero;
};
#pragma pack(pop)
static_assert(sizeof(TKTPointD2) == 16 && sizeof(TKTPointD3) == 24);
static_assert(sizeof(TKTPointS2) == 8 && sizeof(TKTPointS3) == 12);
static_assert(sizeof(TKTCommonDefs) == 24);

using TKTFloatArray = std::vector<double>;
using TKTIntArray = std::vector<int32_t>;

// Aborts a long computation of the curve library when ProcessStopRequested is set.
class EProcessStoped : public std::runtime_error {
 public:
  // "Процесс прерван пользователем" (Windows-1251).
  EProcessStoped()
      : std::runtime_error("\xCF\xF0\xEE\xF6\xE5\xF1\xF1 \xEF\xF0\xE5\xF0\xE2\xE0\xED "
                           "\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xE5\xEC") {}
};

// Tested by long loops of the curve library; nothing in the system sets it.
extern bool ProcessStopRequested;

inline constexpr double KtBig = 1e300;
inline constexpr double KtBigNeg = -1e300;
inline constexpr double KtEps6 = 1e-6;
inline constexpr double KtEps12 = 1e-12;
inline constexpr double KtEps6x2 = 2e-6;
inline constexpr double KtEps9 = 1e-9;
inline constexpr double KtCosLimit = 0.999999999;
inline constexpr double KtSignEps = 1e-12;
inline constexpr double KtPi = 3.141592653589793;
inline constexpr double KtTwoPi = 6.283185307179586;
inline constexpr double KtEps3 = 0.001;

void PointD2ToS2(const TKTPointD2& src, TKTPointS2& dst);
void PointD3ToS3(const TKTPointD3& src, TKTPointS3& dst);
void PointS2ToD2(const TKTPointS2& src, TKTPointD2& dst);
void PointS3ToD3(const TKTPointS3& src, TKTPointD3& dst);
void PointS2ToS3(const TKTPointS2& src, TKTPointS3& dst);
void PointD2ToD3(const TKTPointD2& src, TKTPointD3& dst);
// Each component through single precision and SingleFlushTiny, back to double.
void PointD3ToSinglePrecision(const TKTPointD3& src, TKTPointD3& dst);
void PointS3FlushTiny(TKTPointS3& p);
// 0 for magnitudes below 2^-32 (biased exponent below 95), otherwise unchanged.
float SingleFlushTiny(float x);
double PointD2MaxAbs(const TKTPointD2& p);
double PointS2MaxAbs(const TKTPointS2& p);
double PointD3MaxAbs(const TKTPointD3& p);

bool InRangeD(double x, double lo, double hi);
int32_t SignEps(double x);
int32_t SignTol(double x, double tol, int32_t zeroResult);
bool IsZeroTol(double x, double tol);
bool SameValueTol(double a, double b, double tol);  // strict: |a - b| < tol
// True when a or b lies on the level (within tol) or they lie on different sides.
bool CrossesLevelTol(double level, double a, double b, double tol);
double SafeArcCos(double x);
double SafeHypot(double a, double b);
// Floor that steps one further down when the result is within tol of x. Throws EInvalidOp
// when x lies beyond the int32 range.
int32_t FloorTol(double x, double tol);
// Step >= 0: nearest multiple (halves to even); Step < 0: |Step| * FloorTol(x / |Step|, 0).
// A zero Step throws EZeroDivide; a quotient beyond the int64 range throws EInvalidOp.
double RoundToStep(double x, double step);

// Three 8-byte writes (x, y, z); a failed write throws StreamError.
void StreamWritePoint3(TStream& stream, const TKTPointD3& p);
// Three 8-byte reads; a coordinate the stream cannot supply in full keeps its value.
void StreamReadPoint3(TStream& stream, TKTPointD3& p);

void GetCommonDefs(TKTCommonDefs& defs);

}  // namespace kv
