#pragma once
// The 6-byte real: storage format of coordinates, lengths and angles in drawing records and
// older routine interfaces. Computation always happens on the decoded double.
//
//   byte 0      byte 1..4             byte 5
//   +--------+  +------------------+  +-+-------+
//   | exp e  |  | fraction 0..31   |  |s| 32..38|     value = (-1)^s * 2^(e-129) * (1 + f/2^39)
//   +--------+  +------------------+  +-+-------+     e = 0 means 0 whatever the other bytes hold
//
// No negative zero, infinity, not-a-number or denormal. Range 2^-128 .. 2^126 * (2 - 2^-39).
#include <bit>
#include <cstdint>

namespace kv {

struct Real48 {
  uint8_t bytes[6];

  friend bool operator==(const Real48&, const Real48&) = default;
};
static_assert(sizeof(Real48) == 6 && alignof(Real48) == 1);

// Exact: every 6-byte real is a double.
double Real48Decode(const Real48& r);

// Rounds to 40 significant bits, halves away from zero. Magnitudes below 2^-128 after
// rounding become 0 (sign dropped). Throws EOverflow for 2^127 or more, infinities and NaNs.
Real48 Real48Encode(double x);

// Same conversion without the exception: false (and `out` untouched) where Real48Encode throws.
bool Real48TryEncode(double x, Real48& out);

// The same from an extended-precision intermediate, rounded once from its full significand
// (no detour through double).
Real48 Real48EncodeExt(long double x);
bool Real48TryEncodeExt(long double x, Real48& out);

// The value as it reads back after being stored as a 6-byte real (Real48Decode of
// Real48TryEncode, in a few bit operations: routines that hold their intermediate values as
// 6-byte reals call it at every step). A value beyond the 6-byte range (or not finite) is
// returned unchanged; one below it becomes 0.
inline double Through48(double v) {
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  // Half of the last kept fraction bit added: halves away from zero, and a carry out of the
  // fraction raises the exponent as it should. Within the range the carry never reaches the
  // sign, so one biased-exponent test on the rounded bits decides (it runs millions of times
  // in the surface evaluations).
  const uint64_t rounded = (bits + (uint64_t{1} << 12)) & ~((uint64_t{1} << 13) - 1);
  const uint64_t biased = (rounded >> 52) & 0x7FF;
  if (biased - (1023 - 128) <= 126 + 128) [[likely]] return std::bit_cast<double>(rounded);
  const uint64_t magnitude = ((bits & ~(uint64_t{1} << 63)) + (uint64_t{1} << 12)) >> 52;
  return static_cast<int>(magnitude) - 1023 > 126 ? v : 0.0;  // also infinities and NaNs
}

// The largest 6-byte real, 2^126 * (2 - 2^-39).
inline constexpr double kReal48Max = (2.0 - 0x1p-39) * 0x1p126;

}  // namespace kv
