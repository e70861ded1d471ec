/*
 * Keeps the depths of a pixel rectangle in a store, lends out one row slice at a time, and turns
 * shaded runs of pixels into picture colours. A caller loads a slice and edits it in place; the
 * next load or depth query writes it back. KgmPutSpan chooses between true colour and a hue with a
 * level. TKgmPixelBuffer, one possible sink, looks up or computes the final colour and clips the
 * run in Fill.
 */
#include "geometry/solids/render/span_output.h"

#include <algorithm>
#include <cmath>

#include "core/real48.h"

namespace kv {

TKgmDepthBuffer::TKgmDepthBuffer(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    : Left(left), Top(top), Right(right), Bottom(bottom), Width(right - left + 1), depths(2, 16384, 4096, true) {
  const std::int64_t count = static_cast<std::int64_t>(Width) * (bottom - top + 1);
  if (count > 0) {
    depths.Grow(static_cast<std::int32_t>(count - 1));
    const std::vector<std::int16_t> zeros(static_cast<std::size_t>(Width), 0);
    // Zeros go in one row at a time, so the scratch vector stays one row long however tall the
    // rectangle is.
    for (std::int64_t i = 0; i < count; i += Width) depths.PutItems(static_cast<std::int32_t>(i), zeros.data(), Width);
  }
  row.assign(static_cast<std::size_t>(std::max(Width, 1)), 0);
}

TKgmDepthBuffer::~TKgmDepthBuffer() = default;

// RowLen also marks a pending slice. Once it is 0, edits made through Row() are no longer written
// back, so call LoadRow again before editing.
void TKgmDepthBuffer::Flush() {
  if (RowLen > 0) depths.PutItems(RowIndex, row.data(), RowLen);
  RowLen = 0;
}

// n may be at most Width, the room in row. The flush must come first because it writes to the old
// RowIndex. With Width 100, going from column 10 of row 5 (index 510) to column 12 of row 6 adds
// 100 + 12 - 10 and gives 612, the same as 6 * 100 + 12.
void TKgmDepthBuffer::LoadRow(std::int32_t x, std::int32_t y, std::int32_t n) {
  Flush();
  const std::int32_t rx = x - Left, ry = y - Top;
  // Slices of the same or the next row are addressed from the previous one.
  if (ry == RowY) RowIndex += rx - RowX;
  else if (ry == RowY + 1) RowIndex += Width + rx - RowX;
  else RowIndex = ry * Width + rx;
  RowX = rx;
  RowY = ry;
  RowLen = n;
  depths.GetItems(RowIndex, row.data(), n);
}

std::int16_t TKgmDepthBuffer::DepthAt(std::int32_t x, std::int32_t y) {
  Flush();
  std::int16_t d = 0;
  depths.GetItem((y - Top) * Width + (x - Left), &d);
  return d;
}

TKgmIntensityTable::TKgmIntensityTable() {
  for (int i = 0; i < 125; ++i) {
    const double t = Through48(i / 124.0);
    // The curve keeps both ends, 0 and 124, and darkens what lies between: level 62 has t = 0.5,
    // and 62 * (1 - 4/9) rounds to 34.
    Levels[i] = static_cast<std::uint8_t>(std::lround(124 * t * (1 + 16 * t * (t - 1) / 9)));
  }
}

void KgmNextDitherPhase(TKgmSpanState& state) { state.DitherPhase = state.DitherPhase >= 3 ? 0 : state.DitherPhase + 1; }

void KgmRasterSetColor(TKgmSpanState& state, TKgmRasterColour& raster, std::uint8_t colourByte) {
  raster.Colour = colourByte & 15;
  raster.Pattern = colourByte >= 64 ? 3 : colourByte >> 4;
  // Plain colours leave the shared phase alone. Byte 37 is colour 5 with pattern 2; if the phase
  // was 0 it becomes 1, and PatternType is 2 * 4 + 1 = 9.
  if (raster.Pattern != 0) KgmNextDitherPhase(state);
  raster.PatternType = static_cast<std::uint8_t>(raster.Pattern * 4 + state.DitherPhase);
}

void KgmPutSpan(TKgmSpanSink& sink, const TKgmIntensityTable& table, const TKgmSpanState& state, std::int32_t x1,
                std::int32_t x2, std::int32_t y, int colour, int level, const TKgmRasterColour* raster) {
  // True colours return before the clamp and the table, so their levels stay linear.
  if (raster == nullptr && state.SpanRGBOn) {
    sink.HSpanRGB(x1, x2, y, state.SpanRed, state.SpanGreen, state.SpanBlue, static_cast<std::uint8_t>(level));
    return;
  }
  if (raster != nullptr && raster->HasRGB) {
    sink.HSpanRGB(x1, x2, y, raster->Red, raster->Green, raster->Blue, static_cast<std::uint8_t>(level));
    return;
  }
  level = std::clamp(level, 0, 124);
  // Colours from 8 up share the hues of 0 to 7 but keep the linear level. At level 62, colour 3
  // goes out as hue 3 at level 34, colour 11 as hue 3 at level 62.
  if (colour > 7) colour -= 8;
  else level = table.Levels[level];
  while (colour > 7) colour -= 8;
  sink.HSpanIndex(x1, x2, y, static_cast<std::uint8_t>(colour & 7), static_cast<std::uint8_t>(level));
}

TKgmPixelBuffer::TKgmPixelBuffer(std::int32_t w, std::int32_t h, std::uint32_t background)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, background) {
  static constexpr std::uint32_t kBasic[8] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA,
                                              0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA};
  for (int hue = 0; hue < 8; ++hue) SetLinearRamp(hue, kBasic[hue]);
}

void TKgmPixelBuffer::SetRamp(int hue, const std::uint32_t (&levels)[125]) {
  std::copy(std::begin(levels), std::end(levels), ramps[hue & 7]);
}

void TKgmPixelBuffer::SetLinearRamp(int hue, std::uint32_t colour) {
  for (int level = 0; level < 125; ++level)
    ramps[hue & 7][level] = ShadedRGB(static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                      static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(level));
}

std::uint32_t TKgmPixelBuffer::ShadedRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t level) {
  // A component of 170 gives 85 at level 31, and 332, cut to 255, at level 124. A component of 0
  // stays 0 at every level.
  auto scale = [level](std::uint8_t c) { return std::min<std::uint32_t>(255, c * (level + 1u) / 64u); };
  return scale(r) << 16 | scale(g) << 8 | scale(b);
}

void TKgmPixelBuffer::Fill(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint32_t colour) {
  if (y < 0 || y >= height) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, width - 1);
  // Tested after clipping, so a span wholly beside the picture is dropped too, and written counts
  // only pixels inside it.
  if (x2 < x1) return;
  std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x1, x2 - x1 + 1, colour);
  written += x2 - x1 + 1;
}

void TKgmPixelBuffer::HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t hue, std::uint8_t level) {
  Fill(x1, x2, y, ramps[hue & 7][std::min<int>(level, 124)]);
}

void TKgmPixelBuffer::HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                               std::uint8_t b, std::uint8_t level) {
  Fill(x1, x2, y, ShadedRGB(r, g, b, level));
}

}  // namespace kv
