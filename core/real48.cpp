#include "core/real48.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/float_error.h"

namespace kv {

double Real48Decode(const Real48& r) {
  const unsigned e = r.bytes[0];
  if (e == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | r.bytes[i];
  const uint64_t sign = (fraction >> 39) & 1;
  fraction &= (uint64_t{1} << 39) - 1;
  // 40 significant bits and a power of two in -128..126: the double holds it exactly.
  const uint64_t exponent = e - 129 + 1023;
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << 13));
}

namespace {

// significand: the magnitude's bits with the leading 1 at bit 63; exponent: its power of two.
bool EncodeSignificand(bool negative, int exponent, uint64_t significand, Real48& out) {
  // Keep the top 40 bits, halves away from zero.
  const bool roundUp = (significand >> 23) & 1;
  significand &= ~((uint64_t{1} << 24) - 1);
  if (roundUp) {
    significand += uint64_t{1} << 24;
    if (significand == 0) {  // carried out of bit 63
      significand = uint64_t{1} << 63;
      ++exponent;
    }
  }
  const int e = exponent + 129;
  if (e > 255) return false;
  if (e <= 0) {
    out = Real48{};
    return true;
  }
  const uint64_t fraction = (significand >> 24) & ((uint64_t{1} << 39) - 1);
  Real48 r;
  r.bytes[0] = static_cast<uint8_t>(e);
  for (int i = 1; i <= 5; ++i) r.bytes[i] = static_cast<uint8_t>(fraction >> (8 * (i - 1)));
  if (negative) r.bytes[5] |= 0x80;
  out = r;
  return true;
}

}  // namespace

bool Real48TryEncode(double x, Real48& out) {
  if (!std::isfinite(x)) return false;
  if (x == 0.0) {
    out = Real48{};
    return true;
  }
  const uint64_t bits = std::bit_cast<uint64_t>(x);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  uint64_t significand;
  if (exponent == 0) {
    // Denormal double: far below the 6-byte range, normalised to keep the rule uniform.
    const int shift = std::countl_zero(mantissa);
    significand = mantissa << shift;
    exponent = -1022 - (shift - 11);
  } else {
    significand = (mantissa | (uint64_t{1} << 52)) << 11;
    exponent -= 1023;
  }
  return EncodeSignificand(bits >> 63, exponent, significand, out);
}

bool Real48TryEncodeExt(long double x, Real48& out) {
  static_assert(std::numeric_limits<long double>::digits == 64 && sizeof(long double) >= 10,
                "x87 extended format expected");
  if (!std::isfinite(x)) return false;
  if (x == 0.0L) {
    out = Real48{};
    return true;
  }
  // x87 extended: 64-bit significand with an explicit leading bit, then sign and exponent.
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof x);
  uint64_t significand;
  uint16_t signExp;
  std::memcpy(&significand, raw, 8);
  std::memcpy(&signExp, raw + 8, 2);
  int exponent = (signExp & 0x7FFF) - 16383;
  if ((signExp & 0x7FFF) == 0) {  // denormal: normalise
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    exponent = -16382 - shift;
  }
  return EncodeSignificand(signExp >> 15, exponent, significand, out);
}

Real48 Real48EncodeExt(long double x) {
  Real48 r;
  if (!Real48TryEncodeExt(x, r)) throw EOverflow();
  return r;
}

Real48 Real48Encode(double x) {
  Real48 r;
  if (!Real48TryEncode(x, r)) throw EOverflow();
  return r;
}

}  // namespace kv
