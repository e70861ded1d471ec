/*
 * Keeps the print setup's numbers usable: it steps and converts pen widths, takes over the
 * dialog's number texts, and brings a loaded record into range. ClampedSetup repairs a whole
 * record, while AcceptSetupTexts refuses bad input and leaves the record alone. PatternsOf hands
 * the drawing surface its patterns, clamped once more.
 */
#include "cad/views/kcad_print_setup.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "cad/views/kcad_print_layout.h"

namespace kv::cad {

namespace {

// Widths and patterns are stepped in tenths; anything below a tenth is raised to it.
double AtLeastTenth(double v, double most) { return v >= 0.1 ? std::min(v, most) : 0.1; }
// Infinity and NaN get the fallback as well as zero and negatives.
double AboveZero(double v, double fallback) { return v > 0 && std::isfinite(v) ? v : fallback; }

}  // namespace

double EditWidth(double value, int maximum, bool up) {
  // Whole tenths avoid drift from repeated steps: 0.2 up is 2, then 3, giving 0.3. A value that is
  // not finite starts from one tenth.
  long n = std::isfinite(value) ? std::lround(value * 10) : 1;
  if (up) {
    if (n < maximum) ++n;
  } else if (n > 1) {
    --n;
  }
  n = std::clamp<long>(n, 1, maximum);
  return n / 10.0;
}

// 0.2 mm at 600 dpi is 4.72, so 5 pixels.
std::int32_t WidthPixels(double mm, int dpi) { return static_cast<std::int32_t>(std::lround(dpi * mm / 25.4)); }

void ComputeWidthPixels(TPrintSetupRecord& r, int dpi) {
  // A thin pen on a coarse device rounds to 0 and is raised to 1: 0.1 mm at 72 dpi is 0.28.
  for (int i = 0; i < 4; ++i) r.widthPixels[i] = std::max(1, WidthPixels(r.widthMm[i], dpi));
}

std::string SizeLabel(double width, double height) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f x %.0f", width, height);
  return buf;
}

TSetupField AcceptSetupTexts(const TPrintSetupTexts& t, TPrintSetupRecord& r) {
  const std::optional<double> step = ParseScaleText(t.scaleStep), x = ParseScaleText(t.printScaleX),
                              y = ParseScaleText(t.printScaleY), k = ParseScaleText(t.kIterpolate);
  if (!step) return TSetupField::ScaleStep;
  if (!x) return TSetupField::PrintScaleX;
  if (!y) return TSetupField::PrintScaleY;
  if (!k) return TSetupField::kIterpolate;
  // Nothing is stored until all four texts have parsed, so a refusal cannot leave the record half
  // changed.
  r.scaleStep = *step;
  r.printScaleX = *x;
  r.printScaleY = *y;
  r.kIterpolate = *k;
  return TSetupField::None;
}

TPrintSetupRecord ClampedSetup(const TPrintSetupRecord& in) {
  TPrintSetupRecord r = in;
  for (double& w : r.widthMm) w = AtLeastTenth(w, kWidthStepMax / 10.0);
  for (double& d : r.dash) d = AtLeastTenth(d, kPatternStepMax / 10.0);
  for (double& d : r.dashDot) d = AtLeastTenth(d, kPatternStepMax / 10.0);
  r.printScaleX = AboveZero(r.printScaleX, 1);
  r.printScaleY = AboveZero(r.printScaleY, 1);
  r.scaleStep = AboveZero(r.scaleStep, 0.1);
  r.kIterpolate = AboveZero(r.kIterpolate, 1.0);
  return r;
}

TPrintPatterns PatternsOf(const TPrintSetupRecord& r) {
  return ClampedPatterns({r.dash[0], r.dash[1], r.dashDot[0], r.dashDot[1], r.dashDot[2], r.kIterpolate});
}

}  // namespace kv::cad
