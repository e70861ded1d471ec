/*
 * Converts between drawing units and millimetres on the sheet, and keeps the list of drawings
 * placed there. An entry stores its extents, scale and offsets as if unturned; the quarter turn is
 * applied last, about the centre, whenever a box or sheet rectangle is asked for. Fitting, hit
 * tests and snapping all build on that, so they change or read the offsets without treating the
 * turn separately. Scales pass through their three-decimal text, so the stored number agrees with
 * the one displayed.
 */
#include "cad/views/kcad_print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kv::cad {

namespace {

struct TExtents {
  double xMin, yMin, xMax, yMax;
};

TExtents ExtentsOf(const tPrintItem& item) {
  return {Real48Decode(item.xMin), Real48Decode(item.yMin), Real48Decode(item.xMax), Real48Decode(item.yMax)};
}

// The rectangle turned a quarter turn about its centre.
TSheetRect Turned(const TSheetRect& r) {
  // The centre stays and the half sides change places: 0,0 to 40,20 becomes 10,-10 to 30,30.
  const double cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
  const double w = r.x2 - r.x1, h = r.y2 - r.y1;
  return {cx - h / 2, cy - w / 2, cx + h / 2, cy + w / 2};
}

Real48 Encoded(double v) {
  Real48 r{};
  Real48TryEncode(v, r);
  return r;
}

}  // namespace

tPrintItem MakePrintItem(std::uint16_t segment, double xMin, double yMin, double xMax, double yMax) {
  tPrintItem item;
  item.segment = segment;
  item.xMin = Encoded(xMin);
  item.yMin = Encoded(yMin);
  item.xMax = Encoded(xMax);
  item.yMax = Encoded(yMax);
  return item;
}

TSheetRect ItemBox(const tPrintItem& item) {
  const TExtents e = ExtentsOf(item);
  const TSheetRect box{e.xMin, e.yMin, e.xMax, e.yMax};
  return item.rotated ? Turned(box) : box;
}

TSheetRect ItemSheetRect(const tPrintItem& item) {
  const TExtents e = ExtentsOf(item);
  // The offsets place the unturned lower left corner, so a turned entry's visible corner lies
  // elsewhere.
  const TSheetRect r{item.xOffset, item.yOffset, item.xOffset + (e.xMax - e.xMin) * item.scale,
                     item.yOffset + (e.yMax - e.yMin) * item.scale};
  return item.rotated ? Turned(r) : r;
}

void SheetToItem(const tPrintItem& item, double sx, double sy, double& x, double& y) {
  const TExtents e = ExtentsOf(item);
  // Divides by the scale, which the caller must keep from being zero; ItemAt skips such entries
  // beforehand.
  x = e.xMin + (sx - item.xOffset) / item.scale;
  y = e.yMin + (sy - item.yOffset) / item.scale;
}

TPrinterMetrics ReadPrinterMetrics(const platform::TPrinterCaps& c) {
  TPrinterMetrics m;
  m.dpiX = c.logPixelsX;
  m.dpiY = c.logPixelsY;
  // Leaves before the divisions by the resolution; all sizes stay 0.
  if (m.dpiX <= 0 || m.dpiY <= 0) return m;  // no printer: an empty page
  m.paperWidth = static_cast<double>(c.physicalWidth) / m.dpiX * 25.4;
  m.paperHeight = static_cast<double>(c.physicalHeight) / m.dpiY * 25.4;
  // Rounded to whole millimetres: 100 pixels at 600 dpi are 4.23 mm and give 4.
  m.offsetX = std::round(c.physicalOffsetX * 25.4 / m.dpiX);
  m.offsetY = std::round(c.physicalOffsetY * 25.4 / m.dpiY);
  m.printableWidth = static_cast<double>(c.horzRes) / m.dpiX * 25.4;
  m.printableHeight = static_cast<double>(c.vertRes) / m.dpiY * 25.4;
  m.printablePixelsX = static_cast<int>(std::lround(m.dpiX * c.horzSize / 25.4));
  m.printablePixelsY = static_cast<int>(std::lround(m.dpiY * c.vertSize / 25.4));
  return m;
}

double SheetMargin(const TPrinterMetrics& m) { return 1.1 * std::max(m.offsetX, m.offsetY); }

std::string KcadShortenCaption(std::string_view text) {
  std::string s(text);
  if (s.size() < 20) return s;
  if (s.find('\\') == std::string::npos) return s.substr(0, 20);
  // Whole leading folders go until 17 bytes or fewer remain, which with the dots makes 20.
  // "C:\projects\housing\plan1" becomes "...housing\plan1". A long last name without a backslash
  // is kept whole, so the result can exceed 20.
  std::size_t cut;
  while (s.size() > 17 && (cut = s.find('\\')) != std::string::npos) s.erase(0, cut + 1);
  return "..." + s;
}

std::string PrintItemCaption(std::string_view nodeText) {
  std::string s;
  for (std::size_t i = 0; i < nodeText.size(); ++i) {
    s += nodeText[i];
    // Skips the second of a pair only, so three backslashes in a row become two, and so do four.
    if (nodeText[i] == '\\' && i + 1 < nodeText.size() && nodeText[i + 1] == '\\') ++i;
  }
  return KcadShortenCaption(s);
}

std::optional<double> ParseScaleText(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The whole text must be consumed, so "1.5x" is refused, as are infinities, NaN and 0.0001
  // itself.
  if (end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0.0001) return std::nullopt;
  return v;
}

double PrintScaleOfText(std::string_view text) { return ParseScaleText(text).value_or(1.0); }

std::string ScaleText(double scale) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", scale);
  return buf;
}

std::optional<TFit> FitToSheet(const tPrintItem& item, double pw, double ph) {
  const TExtents e = ExtentsOf(item);
  const double w = e.xMax - e.xMin, h = e.yMax - e.yMin;
  // A turned drawing is measured with its sides exchanged. On a 210 x 297 sheet a 420 x 297
  // drawing fits at 0.5 upright, but at about 0.707 turned.
  const double scale =
      item.rotated ? std::min(std::abs(pw / h), std::abs(ph / w)) : std::min(std::abs(pw / w), std::abs(ph / h));
  // A drawing without extent has no scale that fits it.
  if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
  // The offsets centre the unturned rectangle even for a turned entry, since the turn keeps the
  // centre. In the turned example xOffset is about -43.5, yet the drawing lies within the sheet.
  TFit fit{scale, (pw - w * scale) / 2, (ph - h * scale) / 2, ScaleText(scale)};
  // A scale whose text reads 0.000 does not parse, and the unrounded value stays.
  if (auto stored = ParseScaleText(fit.text)) fit.scale = *stored;
  return fit;
}

void ApplyFit(tPrintItem& item, const TFit& fit) {
  item.xOffset = fit.xOffset;
  item.yOffset = fit.yOffset;
  if (auto s = ParseScaleText(fit.text)) item.scale = *s;  // a text of 0.000 leaves the scale
}

TSheetRect BrowseWindow(double xMin, double yMin, double xMax, double yMax) {
  if (xMin > xMax) xMin = 0, yMin = 0, xMax = 420, yMax = 297;
  const double dx = (xMax - xMin) / 20, dy = (yMax - yMin) / 20;
  return {xMin - dx, yMin - dy, xMax + dx, yMax + dy};
}

bool TPrintList::Add(const tPrintItem& item, std::string caption) {
  // This limit also keeps DrawListBlock within its fixed block.
  if (Count() >= kPrintListSize) return false;
  entries_.push_back({item, std::move(caption)});
  return true;
}

void TPrintList::Remove(int index) {
  if (index >= 0 && index < Count()) entries_.erase(entries_.begin() + index);
}

int TPrintList::ItemAt(double sx, double sy, bool bringToFront) {
  for (int i = 0; i < Count(); ++i) {
    const tPrintItem& item = entries_[i].item;
    if (item.scale <= 0) continue;
    double x, y;
    SheetToItem(item, sx, sy, x, y);
    // The point is not turned back; the box is turned instead, in the same drawing units.
    const TSheetRect b = ItemBox(item);
    if (x > b.x1 && x < b.x2 && y > b.y1 && y < b.y2) {
      if (!bringToFront) return i;
      // A swap, not a shift: the former first entry takes line i, so indexes held for these two no
      // longer match.
      std::swap(entries_[0], entries_[i]);
      return 0;
    }
  }
  return -1;
}

std::vector<tPrintItem> TPrintList::DrawListBlock() const {
  // Lines past the last entry keep the defaults of tPrintItem, segment 0 and scale 1.
  std::vector<tPrintItem> block(kPrintListSize);
  for (int i = 0; i < Count(); ++i) block[i] = entries_[i].item;
  return block;
}

bool TPrintList::SnapBorders(int current, double pw, double ph, double t) {
  if (current < 0 || current >= Count()) return false;
  const TSheetRect c = ItemSheetRect(entries_[current].item);
  bool taken = false;
  double bestSum = 1e10, bestX = 0, bestY = 0;
  auto take = [&](double dx, double dy) {
    // Both distances must be strictly below the tolerance, and the smallest sum wins. On a tie the
    // earlier candidate stays, so the sheet's corners go before those of other entries.
    if (std::abs(dx) < t && std::abs(dy) < t && std::abs(dx) + std::abs(dy) < bestSum) {
      bestSum = std::abs(dx) + std::abs(dy);
      bestX = dx, bestY = dy;
      taken = true;
    }
  };
  struct P {
    double x, y;
  };
  auto lt = [](const TSheetRect& r) { return P{r.x1, r.y2}; };
  auto rt = [](const TSheetRect& r) { return P{r.x2, r.y2}; };
  auto lb = [](const TSheetRect& r) { return P{r.x1, r.y1}; };
  auto rb = [](const TSheetRect& r) { return P{r.x2, r.y1}; };
  // The difference is own corner minus target, subtracted from the offsets at the end: a left edge
  // at 2 against 0 gives 2 and moves the entry 2 mm left.
  auto pair = [&](P a, P b) { take(a.x - b.x, a.y - b.y); };
  const TSheetRect sheet{0, 0, pw, ph};
  pair(lt(c), lt(sheet));
  pair(rt(c), rt(sheet));
  pair(lb(c), lb(sheet));
  pair(rb(c), rb(sheet));
  for (int i = 0; i < Count(); ++i) {
    if (i == current) continue;
    const TSheetRect o = ItemSheetRect(entries_[i].item);
    // Corners of the same name are not paired, as matching them would lay one entry over the
    // other.
    pair(lt(c), rt(o)), pair(lt(c), rb(o)), pair(lt(c), lb(o));
    pair(rt(c), rb(o)), pair(rt(c), lb(o)), pair(rt(c), lt(o));
    pair(lb(c), rb(o)), pair(lb(c), rt(o)), pair(lb(c), lt(o));
    pair(rb(c), rt(o)), pair(rb(c), lt(o)), pair(rb(c), lb(o));
  }
  if (!taken) {
    // Edges are tried only when no corner was near. Each candidate moves along one axis, and just
    // the single nearest is applied.
    take(c.x1 - 0, 0), take(0, c.y2 - ph), take(c.x2 - pw, 0), take(0, c.y1 - 0);
    for (int i = 0; i < Count(); ++i) {
      if (i == current) continue;
      const TSheetRect o = ItemSheetRect(entries_[i].item);
      // Only facing edges are compared, left with right and top with bottom, however far apart the
      // entries are along the other axis.
      take(c.x1 - o.x2, 0), take(0, c.y2 - o.y1), take(c.x2 - o.x1, 0), take(0, c.y1 - o.y2);
    }
  }
  if (!taken) return false;
  // Turning about the centre commutes with the shift: a rotated entry moves the same way.
  entries_[current].item.xOffset -= bestX;
  entries_[current].item.yOffset -= bestY;
  return true;
}

}  // namespace kv::cad
