#pragma once
// What every rasteriser writes through: the depth buffer with its one-row slice, the table that
// bends linear shading levels for the basic colours, the dither phase of patterned fills, and
// the output of one run of pixels in one colour to a span sink.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/dma.h"

namespace kv {

// Where runs of pixels go: the renderer's own pixel buffer, or a recorder in tests.
class TKgmSpanSink {
 public:
  virtual ~TKgmSpanSink() = default;
  // Pixels x1..x2 of row y in hue 0..7 at level 0..124.
  virtual void HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t hue, std::uint8_t level) = 0;
  virtual void HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b, std::uint8_t level) = 0;
};

class TKgmDepthBuffer {
 public:
  // The pixel rectangle covered, inclusive; all depths start at 0 (the farthest).
  TKgmDepthBuffer(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
  ~TKgmDepthBuffer();
  TKgmDepthBuffer(const TKgmDepthBuffer&) = delete;
  TKgmDepthBuffer& operator=(const TKgmDepthBuffer&) = delete;

  // Writes the loaded slice back and loads n depths of row y from column x.
  void LoadRow(std::int32_t x, std::int32_t y, std::int32_t n);
  // The loaded slice, tested and updated in place.
  std::int16_t* Row() { return row.data(); }
  // A stored depth (the loaded slice counts as written back).
  std::int16_t DepthAt(std::int32_t x, std::int32_t y);

  std::int32_t Left, Top, Right, Bottom, Width;
  std::int32_t RowX = 0, RowY = 0, RowLen = 0, RowIndex = 0;

 private:
  void Flush();
  TDMA depths;
  std::vector<std::int16_t> row;
};

class TKgmIntensityTable {
 public:
  TKgmIntensityTable();
  std::uint8_t Levels[125];
};

// The state one shaded picture shares between its rasters: the dither phase and the true
// colour of the span shaders.
struct TKgmSpanState {
  std::uint8_t DitherPhase = 0;
  bool SpanRGBOn = false;
  std::uint8_t SpanRed = 0, SpanGreen = 0, SpanBlue = 0;
};

void KgmNextDitherPhase(TKgmSpanState& state);

// A raster's colour as the span output reads it.
struct TKgmRasterColour {
  std::uint8_t Colour = 0;
  bool HasRGB = false;
  std::uint8_t Red = 0, Green = 0, Blue = 0;
  std::uint8_t Pattern = 0;
  std::uint8_t PatternType = 0;
};

// Colour number in the low four bits, fill pattern in the high ones (64 and more: pattern 3).
void KgmRasterSetColor(TKgmSpanState& state, TKgmRasterColour& raster, std::uint8_t colourByte);

// raster may be null (span shaders: the state's true colour, if on, else the colour number).
void KgmPutSpan(TKgmSpanSink& sink, const TKgmIntensityTable& table, const TKgmSpanState& state, std::int32_t x1,
                std::int32_t x2, std::int32_t y, int colour, int level, const TKgmRasterColour* raster);

// The renderer's own picture: one colour (0x00RRGGBB) per pixel of a rectangle from (0, 0).
// Hues map to colours through a ramp of 125 levels each, which the window it is shown in hands
// over; true colours are scaled by (level + 1) / 64 per component, limited to 255.
class TKgmPixelBuffer : public TKgmSpanSink {
 public:
  TKgmPixelBuffer(std::int32_t width, std::int32_t height, std::uint32_t background);
  void SetRamp(int hue, const std::uint32_t (&levels)[125]);
  // A ramp from black to the colour at level 63 and on towards white.
  void SetLinearRamp(int hue, std::uint32_t colour);

  void HSpanIndex(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t hue, std::uint8_t level) override;
  void HSpanRGB(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                std::uint8_t level) override;

  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::int32_t Width() const { return width; }
  std::int32_t Height() const { return height; }
  const std::uint32_t* Data() const { return pixels.data(); }
  // Pixels written so far (a pixel written twice counts twice).
  std::int64_t Written() const { return written; }

  static std::uint32_t ShadedRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t level);

 private:
  void Fill(std::int32_t x1, std::int32_t x2, std::int32_t y, std::uint32_t colour);
  std::int32_t width, height;
  std::vector<std::uint32_t> pixels;
  std::uint32_t ramps[8][125] = {};
  std::int64_t written = 0;
};

}  // namespace kv
