#pragma once
// The print setup record behind the "Установки вывода " dialog: pen widths in mm and printer
// pixels, dash patterns, calibration, the curve tolerance and the output flags. Values are
// checked before they are stored; values read from a settings file are raised to the least
// that still ends a dashed line, a flattening or a division.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cad/views/kcad_print_view.h"

namespace kv::cad {

struct TPrintSetupRecord {
  std::array<std::int32_t, 4> widthPixels{1, 1, 1, 1};
  std::array<double, 4> widthMm{0.2, 0.1, 0.1, 0.1};  // PLR_0 .. PLR_3
  double dash[2] = {5, 1.5};                          // Dash_0, Dash_1
  double dashDot[3] = {1.5, 1.5, 1.0};                // DashDot_0 .. DashDot_2
  double scaleStep = 0.1;
  bool fullWin = true;
  bool outInColor = false;
  bool outByExample = false;
  double printScaleX = 1, printScaleY = 1;
  double kIterpolate = 1.0;
};

// Steps a value in tenths between 0.1 and maximum / 10 (maximum in tenths: 50 for widths,
// 500 for pattern lengths).
double EditWidth(double value, int maximum, bool up);
inline constexpr int kWidthStepMax = 50;
inline constexpr int kPatternStepMax = 500;
// The printer pen of a width in mm: the nearest whole pixel.
std::int32_t WidthPixels(double mm, int dpi);
void ComputeWidthPixels(TPrintSetupRecord& r, int dpi);
// "210 x 297": sizes with no decimals.
std::string SizeLabel(double width, double height);

// The texts of the four number edits, in the order OK checks them.
struct TPrintSetupTexts {
  std::string scaleStep, printScaleX, printScaleY, kIterpolate;
};
enum class TSetupField { None = -1, ScaleStep, PrintScaleX, PrintScaleY, kIterpolate };
// OK: the first edit whose text is not a number above 0 keeps the dialog open (returned,
// `r` untouched); otherwise the values go into `r` and None is returned.
TSetupField AcceptSetupTexts(const TPrintSetupTexts& texts, TPrintSetupRecord& r);
// A record read from a settings file, its values brought into range.
TPrintSetupRecord ClampedSetup(const TPrintSetupRecord& r);
// The patterns the printer surface draws with.
TPrintPatterns PatternsOf(const TPrintSetupRecord& r);

}  // namespace kv::cad
