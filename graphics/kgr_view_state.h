#pragma once
// Single points between the pixels of the current view GR and 6-byte world coordinates, and
// the part of GR's settings a temporary drawing changes.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/real48.h"

namespace kv {

class TKGRView;

#pragma pack(push, 1)
struct TKgrViewState {
  std::int32_t viewportLeft, viewportTop, viewportRight, viewportBottom;
  std::uint8_t penColorIndex;
  std::int32_t lineStyle;
  std::uint8_t block[32];
  double xMin, xMax, yMin, yMax;
  double fracLeft, fracRight, fracBottom, fracTop;
};
#pragma pack(pop)
static_assert(sizeof(TKgrViewState) == 16 + 1 + 4 + 32 + 64);

// A set of the integers 0..255 as the graphics database stores its filters: 32 bytes,
// member n is bit n mod 8 of byte n / 8.
struct TKgrByteSet {
  std::array<std::uint8_t, 32> bytes{};

  constexpr bool Contains(int n) const {
    return n >= 0 && n <= 255 && (bytes[static_cast<unsigned>(n) / 8] >> (n % 8) & 1) != 0;
  }
  // Numbers outside 0..255 are no members and are ignored.
  constexpr void Include(int n) {
    if (n >= 0 && n <= 255) bytes[static_cast<unsigned>(n) / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
  }
  constexpr void Exclude(int n) {
    if (n >= 0 && n <= 255) bytes[static_cast<unsigned>(n) / 8] &= static_cast<std::uint8_t>(~(1u << (n % 8)));
  }
  constexpr bool Empty() const {
    for (const std::uint8_t b : bytes)
      if (b != 0) return false;
    return true;
  }
  static constexpr TKgrByteSet Of(std::initializer_list<int> members) {
    TKgrByteSet s;
    for (const int n : members) s.Include(n);
    return s;
  }
  static constexpr TKgrByteSet Range(int first, int last) {
    TKgrByteSet s;
    for (int n = first; n <= last; ++n) s.Include(n);
    return s;
  }
  constexpr bool operator==(const TKgrByteSet&) const = default;
};
static_assert(sizeof(TKgrByteSet) == 32);

// The graphics database's search filters and caught circles; it reads and changes them, this
// unit only gives them their starting values. Of a caught-circles entry only its first byte
// is set here; the database owns the rest of the entry.
struct TKgrSearchFilters {
  TKgrByteSet elementCodes;
  TKgrByteSet second;
  TKgrByteSet third;
  TKgrByteSet fourth;
  TKgrByteSet findFilter;
  std::array<std::uint8_t, 5> caughtCircleFirstBytes{};
  constexpr bool operator==(const TKgrSearchFilters&) const = default;
};

constexpr TKgrSearchFilters KgrSearchDefaults() {
  TKgrSearchFilters f;
  f.elementCodes = TKgrByteSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 27, 29, 30, 31, 34, 35});
  f.second = TKgrByteSet::Range(1, 4);
  f.third = TKgrByteSet::Range(0, 15);
  f.fourth = TKgrByteSet::Range(1, 255);
  return f;
}

// Holds the defaults from the moment the library is loaded.
extern TKgrSearchFilters KgrSearchFilters;
// Puts the defaults back (the library's start does this once).
void KgrSetSearchDefaults();

// Both mirror about the current pixel viewport (not the saved one the view itself uses).
void ScreenToWorldR(TKGRView& view, std::int32_t x, std::int32_t y, Real48& wx, Real48& wy);
// Overflow when a coordinate lies beyond +-32767 pixels; x and y are then left alone.
void WorldToScreenR(TKGRView& view, const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y,
                    bool& overflow);
void KgrSaveViewState(TKGRView& view, TKgrViewState& s);
void KgrRestoreViewState(TKGRView& view, const TKgrViewState& s);

// The same on the current view GR() (graphics/current_view.h); nothing without one.
void ScreenToWorldR(std::int32_t x, std::int32_t y, Real48& wx, Real48& wy);
void WorldToScreenR(const Real48& wx, const Real48& wy, std::int32_t& x, std::int32_t& y, bool& overflow);
void KgrSaveViewState(TKgrViewState& s);
void KgrRestoreViewState(const TKgrViewState& s);

}  // namespace kv
