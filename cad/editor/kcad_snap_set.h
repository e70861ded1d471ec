#pragma once
// The snap set: the snap kinds the view panel's snap buttons switch on (elements 1..7 of a set
// of 0..255 held as 32 bytes, bit n of byte n div 8). The view panel builds it, smart snapping
// and the run-time (kcadGetCatches) read it.
#include <array>
#include <cstdint>

namespace kv::cad {

using TSnapSet = std::array<uint8_t, 32>;

// Empty when the library is loaded.
extern TSnapSet Catches;

enum : int { kCatchObjectPoint = 1, kCatchObjectLine = 2, kCatchGeomPoint = 3, kCatchGrid = 4, kCatchMiddle = 5,
             kCatchCross = 6, kCatchDynamic = 7 };

inline bool SnapSetHas(const TSnapSet& set, int n) { return n >= 0 && n < 256 && (set[n / 8] >> (n % 8)) & 1; }
inline void SnapSetInclude(TSnapSet& set, int n, bool on) {
  if (n < 0 || n >= 256) return;
  if (on) set[n / 8] = static_cast<uint8_t>(set[n / 8] | (1u << (n % 8)));
  else set[n / 8] = static_cast<uint8_t>(set[n / 8] & ~(1u << (n % 8)));
}
// Dynamic (smart) snapping is on.
inline bool SmartSnapOn() { return SnapSetHas(Catches, kCatchDynamic); }

}  // namespace kv::cad
