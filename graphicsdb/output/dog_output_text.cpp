// Texts of the output layer: single and multi-line output, the width estimate and the font
// table lookup.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace kv {
namespace {

constexpr int kMultilineLines = 40;
constexpr size_t kMultilineChars = 80;

const TDogFontTable& Fonts() { return Dog.FontTable; }

// Font numbers start at 1, so callers must rule out 0 and numbers above 10 before asking for a
// name.
std::string FontName(uint8_t n) { return Fonts().Name[n - 1].Str(); }

// The box drawn in place of a text: axis-parallel, or its turned corners joined in pixels.
void OutTextBox(double x, double y, double w, double h, double angle) {
  TKGRView& v = *GR();
  if (std::fabs(angle) < 0.001) {
    int32_t x1, y1, x2, y2;
    v.WorldToPixel(x1, y1, x, y);
    v.WorldToPixel(x2, y2, x + w, y + h);
    v.PixelLineRaw(x1, y1, x2, y1);
    v.PixelLineRaw(x2, y1, x2, y2);
    v.PixelLineRaw(x2, y2, x1, y2);
    v.PixelLineRaw(x1, y2, x1, y1);
    return;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  int32_t px[4], py[4];
  for (int k = 0; k < 4; ++k)
    v.WorldToPixel(px[k], py[k], x + corners[k][0] * c - corners[k][1] * s, y + corners[k][0] * s + corners[k][1] * c);
  for (int k = 0; k < 4; ++k) v.PixelLineRaw(px[k], py[k], px[(k + 1) % 4], py[(k + 1) % 4]);
}

}  // namespace

// Font 0, numbers above 10 and fonts marked IsFnt get an estimate that works without a view; the
// other fonts are measured by the view and give 0 when there is none or the font cannot be
// selected.
double DogTextWidth(std::string_view text, uint8_t font, double height) {
  TKGRView* v = GR();
  if (font > 10) font = 0;
  if (font == 0 || Fonts().IsFnt[font - 1] == 1) {
    if (font > 0 && v) v->SetTextSlant(Fonts().Slant[font - 1]);
    // Each character counts as 12/13 of the height: three characters at height 13 are 36 wide.
    return static_cast<double>(text.size()) * height * 12.0 / 13.0;
  }
  if (!v) return 0;
  const std::string name = FontName(font);
  if (platform::AnsiUpperCase(v->GetVectorFontName()) != platform::AnsiUpperCase(name) && !v->SelectVectorFont(name))
    return 0;
  // Height and slant are set before measuring, so that the width is that of this text and not of
  // the one before.
  v->SetTextHeight(height);
  v->SetTextSlant(Fonts().Slant[font - 1]);
  // Measured as it is drawn: the fonts are laid out in the OEM code page.
  return v->VectorTextWidth(platform::AnsiToOem(text));
}

void DogOutText(bool oem, uint8_t font, std::string_view text, double height, double angle, double x, double y,
                uint8_t lineStyle, int32_t colour, int32_t layer) {
  if (text.empty()) return;
  if (DogOut.ExportMode >= 1 && DogExport.Text) DogExport.Text(oem, text, height, angle, x, y, layer, colour);
  // The width is that of the text as it is drawn (OEM).
  const std::string drawn = oem ? std::string(text) : platform::AnsiToOem(text);
  // DogTextWidth expects ANSI text and turns it into OEM itself, so OEM text is converted back
  // first. The call is also needed for its side effect: the drawing below sets position, direction
  // and height, but takes the slant from here.
  const double w = DogTextWidth(oem ? platform::OemToAnsi(text) : std::string(text), font, height);
  if (DogOut.ShellFlag == 1) {
    // (ux, uy) is the unit vector square to the baseline, and the four corners of the turned text
    // box go into the shell. At angle 0, a text 30 wide and 5 high at (10, 20) covers x 10 to 40
    // and y 20 to 25.
    const double ux = std::cos(angle + M_PI / 2), uy = std::sin(angle + M_PI / 2);
    const double p2x = x + w * std::cos(angle), p2y = y + w * std::sin(angle);
    DogPointShell(x, y);
    DogPointShell(x + height * ux, y + height * uy);
    DogPointShell(p2x, p2y);
    DogPointShell(p2x + height * ux, p2y + height * uy);
    if (DogOut.ShellOnly) return;
  }
  if (!DogDrawingOn()) return;
  TKGRView& v = *GR();
  if (!v.noTextRejection) {
    double xMin, xMax, yMin, yMax;
    v.GetWorldWindow(xMin, xMax, yMin, yMax);
    if ((x < xMin && x + w < xMin) || (x > xMax && x + w > xMax) || (y < yMin && y + height < yMin) || y > yMax)
      return;
  }
  DogSetColor(colour);
  DogSetLineStyle(lineStyle);
  // The height in pixels decides: height 2 at scaleX 3 is 6 pixels, so with MinTextPixels 8 the
  // text shows as its box.
  if (DogOut.OutlineText == 0 && DogOut.TextFrame == 0 && height * v.scaleX >= DogOut.MinTextPixels) {
    v.SetTextPos(x, y);
    v.SetTextDirection(angle);
    v.SetTextHeight(height);
    // Other font numbers have an estimated width but no name in the table, so no text is drawn for
    // them.
    if (font >= 1 && font <= 10) {
      v.SelectVectorFont(FontName(font));
      v.VectorTextOut(drawn);
    }
    return;
  }
  OutTextBox(x, y, w, height, angle);
}

void DogOutMultilineText(uint8_t font, uint8_t alignment, std::string_view text, double x, double y, double width,
                         double height, double textHeight, int32_t colour, int32_t layer) {
  if (!DogDrawingOn()) return;
  // The "$" added behind the text closes the last line, so the find below always succeeds. A text
  // that already ends in "$" therefore gains an empty last line, which counts in the spacing.
  std::string all(text.substr(0, std::min<size_t>(text.size(), 254)));
  all += '$';
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < all.size() && lines.size() < kMultilineLines) {
    const size_t dollar = all.find('$', from);
    // What a line holds beyond the limit is dropped, not wrapped, since `from` moves on behind the
    // "$".
    lines.push_back(all.substr(from, std::min(dollar - from, kMultilineChars)));
    from = dollar + 1;
  }
  const double n = static_cast<double>(lines.size());
  // The free height is shared out as n + 1 equal gaps, above, between and below the lines. Three
  // lines of height 4 in a box of 20 leave gaps of 8 / 4 = 2 and a pitch of 6, so the lines start
  // at y + 14, y + 8 and y + 2.
  const double pitch = (height - n * textHeight) / (n + 1) + textHeight;
  double ly = y + height;
  for (const std::string& line : lines) {
    ly -= pitch;
    const double w = DogTextWidth(platform::OemToAnsi(line), font, textHeight);
    // Alignments other than 2 start one drawing unit inside the left edge.
    const double lx = alignment == 2 ? x + (width - w) / 2 : x + 1.0;
    DogOutText(true, font, line, textHeight, 0, lx, ly, 2, colour, layer);
  }
}

uint8_t DogFontNumber() {
  TKGRView* v = GR();
  if (!v) return 0;
  const std::string name = platform::AnsiUpperCase(v->GetVectorFontName());
  const double slant = v->GetTextSlant();
  TDogFontTable& t = Dog.FontTable;
  int free = 1;
  for (int n = 1; n <= 10; ++n) {
    if (t.Name[n - 1].Empty()) {
      free = n;
      break;
    }
    if (platform::AnsiUpperCase(t.Name[n - 1].View()) == name && t.Slant[n - 1] == slant) return static_cast<uint8_t>(n);
  }
  if (free >= 10) return 0;
  t.Name[free - 1] = name;
  t.Slant[free - 1] = static_cast<int16_t>(std::lround(slant));
  // This mark makes DogTextWidth estimate the font's widths instead of measuring them in the view.
  t.IsFnt[free - 1] = name.find(".FNT") != std::string::npos;
  // The table exists twice, as the store's working copy and in the current base; both must get the
  // new entry.
  DogCurrentBase().Fonts = t;
  return static_cast<uint8_t>(free);
}

}  // namespace kv
