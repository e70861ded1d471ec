#include "core/real48.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "core/float_error.h"

namespace kv {
namespace {

Real48 Real48Bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
  return Real48{{b0, b1, b2, b3, b4, b5}};
}

struct ByteCase {
  double value;
  Real48 bytes;
};

TEST(Real48, KnownByteVectorsEncodeAndDecode) {
  const ByteCase cases[] = {
      {1.0, Real48Bytes(0x81, 0, 0, 0, 0, 0)},
      {-2.5, Real48Bytes(0x82, 0, 0, 0, 0, 0xA0)},
      {100.0, Real48Bytes(0x87, 0, 0, 0, 0, 0x48)},
      {0.5, Real48Bytes(0x80, 0, 0, 0, 0, 0)},
      {-1.0, Real48Bytes(0x81, 0, 0, 0, 0, 0x80)},
      {0x1p-128, Real48Bytes(0x01, 0, 0, 0, 0, 0)},
      {kReal48Max, Real48Bytes(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F)},
      {1.0 + 0x1p-39, Real48Bytes(0x81, 0x01, 0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Real48Encode(c.value), c.bytes);
    EXPECT_EQ(Real48Decode(c.bytes), c.value);
  }
}

TEST(Real48, HalfPiBytes) {
  EXPECT_EQ(Real48Encode(std::numbers::pi / 2), Real48Bytes(0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49));
}

TEST(Real48, ZeroExponentIsZeroWhateverTheRest) {
  EXPECT_EQ(Real48Decode(Real48Bytes(0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF)), 0.0);
  EXPECT_FALSE(std::signbit(Real48Decode(Real48Bytes(0, 0, 0, 0, 0, 0x80))));
}

TEST(Real48, RoundsToFortyBitsHalvesAwayFromZero) {
  struct Case {
    double in, out;
  } cases[] = {
      {1.0 + 0x1p-40, 1.0 + 0x1p-39},                  // exact half goes up
      {-(1.0 + 0x1p-40), -(1.0 + 0x1p-39)},            // and away from zero when negative
      {1.0 + 0x1p-40 - 0x1p-52, 1.0},                  // just below half goes down
      {1.0 + 0x1p-39 + 0x1p-40, 1.0 + 0x1p-38},        // half above an odd last bit
      {2.0 - 0x1p-41, 2.0},                            // carry into the exponent
      {0.1, 0.10000000000002274},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Real48Decode(Real48Encode(c.in)), c.out);
  }
  EXPECT_EQ(Real48Encode(2.0 - 0x1p-41), Real48Bytes(0x82, 0, 0, 0, 0, 0));
}

TEST(Real48, TinyValuesFlushToZeroWithoutSign) {
  for (double v : {1e-39, -1e-39, 0x1p-129, 5e-324, -0.0}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Real48Encode(v), Real48{});
  }
  // Rounding can lift a value just below the smallest magnitude back into range.
  EXPECT_EQ(Real48Decode(Real48Encode(0x1p-128 - 0x1p-170)), 0x1p-128);
}

TEST(Real48, OverflowIsAnExplicitError) {
  EXPECT_NO_THROW(Real48Encode(1.7e38));
  EXPECT_NO_THROW(Real48Encode(-kReal48Max));
  const double tooLarge[] = {1.8e38,   -1.8e38,   0x1p127,      0x1p127 - 0x1p86,
                             HUGE_VAL, -HUGE_VAL, std::nan("")};
  for (double v : tooLarge) {
    SCOPED_TRACE(v);
    EXPECT_THROW(Real48Encode(v), EOverflow);
    Real48 untouched = Real48Bytes(1, 2, 3, 4, 5, 6);
    EXPECT_FALSE(Real48TryEncode(v, untouched));
    EXPECT_EQ(untouched, Real48Bytes(1, 2, 3, 4, 5, 6));
  }
}

TEST(Real48, ExtendedValuesRoundOnceFromTheirFullSignificand) {
  // Through a double this would first become 1 + 2^-40, a half, and then go up.
  EXPECT_EQ(Real48EncodeExt(1.0L + 0x1p-40L - 0x1p-62L), Real48Encode(1.0));
  EXPECT_EQ(Real48EncodeExt(-(1.0L + 0x1p-40L)), Real48Encode(-(1.0 + 0x1p-39)));
  EXPECT_EQ(Real48EncodeExt(2.0L - 0x1p-41L), Real48Encode(2.0));
  EXPECT_EQ(Real48EncodeExt(1e-39L), Real48{});
  EXPECT_THROW(Real48EncodeExt(0x1p127L), EOverflow);
  EXPECT_THROW(Real48EncodeExt(1e4000L), EOverflow);  // beyond double, still an error
  for (double v : {0.1, -2.5, 3.141592653589793, 1.7e38, 1e-38, -123456.789}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Real48EncodeExt(v), Real48Encode(v));
  }
}

TEST(Real48, EveryStoredValueRoundTripsBitExactly) {
  // Walk fractions and exponents; a decoded value must encode to the same six bytes.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    Real48 r;
    r.bytes[0] = static_cast<uint8_t>(1 + seed % 255);
    for (int k = 1; k < 6; ++k) r.bytes[k] = static_cast<uint8_t>(seed >> (8 * k));
    ASSERT_EQ(Real48Encode(Real48Decode(r)), r);
    ASSERT_EQ(Real48EncodeExt(Real48Decode(r)), r);
  }
}

TEST(Real48, Through48IsTheStoredValue) {
  // Random bit patterns across the whole double range, and the edges of the 6-byte range.
  std::vector<double> values = {0.0, -0.0, 1e-5, -1e-5, 0x1p-128, 0x1p-129, -0x1p-129, kReal48Max,
                                0x1p127, -0x1p127, (2.0 - 0x1p-41) * 0x1p126, 1.0 + 0x1p-40,
                                1.0 + 0x1p-40 + 0x1p-52, 5e-324, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  uint64_t seed = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 20000; ++i) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    // Exponents mostly near the 6-byte range, so that both sides of its ends are met.
    const uint64_t exponent = 1023 - 140 + seed % 280;
    values.push_back(std::bit_cast<double>((seed & 0x800FFFFFFFFFFFFFull) | (exponent << 52)));
  }
  for (double v : values) {
    Real48 r;
    const double want = Real48TryEncode(v, r) ? Real48Decode(r) : v;
    const double got = Through48(v);
    ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << v;
  }
}

}  // namespace
}  // namespace kv
