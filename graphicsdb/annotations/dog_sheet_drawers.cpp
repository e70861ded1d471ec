// Section lines (11), roughness signs (13) and sheets with their title block (7).
#include <algorithm>
#include <cmath>
#include <string>

#include "graphicsdb/annotations/annotation_record.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "platform/codepage.h"

namespace kv {
namespace {

using namespace annotation;

const double kSheetDeg = Real48Decode(Real48Encode(M_PI / 180));

struct TPt {
  double X, Y;
};

// A stroke drawn three times, 0.075 apart across it, so that it looks thick.
void ThickLine(uint8_t layer, TPt a, TPt b) {
  const double len = std::hypot(b.X - a.X, b.Y - a.Y);
  double nx = 0, ny = 0;
  // A zero-length stroke keeps a zero offset, so the division is avoided and the three lines
  // coincide.
  if (len > 0) {
    nx = -(b.Y - a.Y) / len * 0.075;
    ny = (b.X - a.X) / len * 0.075;
  }
  DogOutLine(layer, a.X, a.Y, b.X, b.Y);
  DogOutLine(layer, a.X + nx, a.Y + ny, b.X + nx, b.Y + ny);
  DogOutLine(layer, a.X - nx, a.Y - ny, b.X - nx, b.Y - ny);
}

// The section marks in units of h/8, along the end segment and across it (times the side);
// point 11 anchors the letter.
constexpr double kStartMark[11][2] = {{0, 0},  {-0.5, -5}, {-0.5, -5}, {0.5, -5}, {0.5, -5}, {0, 0},
                                      {0, 0},  {0, -15},   {-3, 0},    {12, 0},   {-9, -11}};
// Mirrors the start mark along the path: its thick stroke reaches 12 back into the path and 3
// beyond it, and the letter lies past the end. Rows 0 to 7 are the ends of four thin lines, rows 8
// and 9 the thick stroke.
constexpr double kEndMark[11][2] = {{0, 0},  {-0.5, -5}, {-0.5, -5}, {0.5, -5}, {0.5, -5}, {0, 0},
                                    {0, 0},  {0, -15},   {-12, 0},   {3, 0},    {9, -11}};

}  // namespace

void DogDrawTrs(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  TextFrames(mode);
  Mode(mode, colour);
  DogSetLineStyle(1);
  int n = TDogTrsView(r).Count();
  // A count of zero or above 20 falls back to a plain two-point section.
  if (n == 0 || n > 20) n = 2;
  const double h = TDogTrsView(r).Height(), k = h / 8;
  // The side mirrors the marks across the path.
  const double s = TDogTrsView(r).Right() ? 1 : -1;
  const uint8_t layer = Layer(r);
  auto P = [&](int i) -> TPt { return {TDogTrsView(r).X(i), TDogTrsView(r).Y(i)}; };
  TPt anchors[2];
  for (int end = 0; end < 2; ++end) {
    const TPt at = end == 0 ? P(0) : P(n - 1);
    // Both directions follow the path from first to last point, which is why the end mark needs
    // its own mirrored table.
    const TPt from = end == 0 ? P(0) : P(n - 2), to = end == 0 ? P(1) : P(n - 1);
    const double phi = std::atan2(to.Y - from.Y, to.X - from.X);
    const double c = std::cos(phi), sn = std::sin(phi);
    const auto& shape = end == 0 ? kStartMark : kEndMark;
    TPt q[11];
    for (int i = 0; i < 11; ++i) {
      const double u = shape[i][0], v = shape[i][1];
      // With h = 8 and a path running along x, the point (0, -15) lands 15 below the path end for
      // side 1 and 15 above it for side -1.
      q[i] = {at.X + k * (u * c - v * s * sn), at.Y + k * (u * sn + v * s * c)};
    }
    for (int i = 0; i < 8; i += 2) DogOutLine(layer, q[i].X, q[i].Y, q[i + 1].X, q[i + 1].Y);
    ThickLine(layer, q[8], q[9]);
    anchors[end] = q[10];
  }
  // Each inner vertex gets thick strokes towards both neighbours, at most 4 long or the whole
  // segment if that is shorter. Coincident neighbours are skipped, as they give no direction.
  for (int i = 1; i < n - 1; ++i) {
    const TPt p = P(i);
    for (const TPt& other : {P(i - 1), P(i + 1)}) {
      const double len = std::hypot(other.X - p.X, other.Y - p.Y);
      if (len <= 0) continue;
      const double l = std::min(len, 4.0);
      ThickLine(layer, p, {p.X + (other.X - p.X) / len * l, p.Y + (other.Y - p.Y) / len * l});
    }
  }
  const std::string letter(1, static_cast<char>(TDogTrsView(r).Letter()));
  // The letter stays upright at both ends, so its start is moved down and left of the anchor: h =
  // 5 gives 3.25 along 225 degrees, about 2.3 each way.
  const double shift = 1.3 * h / 2;
  for (const TPt& a : anchors)
    OutText(r, letter, h, 0, a.X + shift * std::cos(225 * kSheetDeg), a.Y + shift * std::sin(225 * kSheetDeg), colour);
}

void DogDrawSher(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  TextFrames(mode);
  double angle = TDogSherView(r).Angle();
  if (!std::isfinite(angle)) angle = 0;
  // Adds all missing turns in one step: -7 radians needs two and becomes about 5.57.
  if (angle < 0) angle += std::ceil(-angle / (2 * M_PI)) * 2 * M_PI;
  const double c = std::cos(angle), s = std::sin(angle);
  // Past 91 degrees the text would be upside down, so it alone is turned by half a turn; the sign
  // keeps its angle.
  const bool turned = angle > 91 * kSheetDeg && angle <= 271 * kSheetDeg;
  const double textAngle = turned ? angle - M_PI : angle;
  const double h = TDogSherView(r).Height(), u = h / 2.5;
  const std::string text = TDogSherView(r).Text().Str();
  const double w = Width(text, Font(r), h);
  const double x = TDogSherView(r).X(), y = TDogSherView(r).Y();
  // Points 0 to 2 are the long arm's end, the tip at the record's position and the short arm's
  // end; 3 closes the triangle and 4 is the circle's centre. Since h is 2.5 u, the text covers 3.5
  // u to 6 u above the tip and a width of w back from it either way. Turned text runs in the
  // opposite direction, so it starts from the opposite corner.
  const TPt local[6] = {{2.9 * u, 5 * u}, {0, 0}, {-1.45 * u, 2.5 * u}, {1.45 * u, 2.5 * u}, {0, 1.67 * u},
                        turned ? TPt{0, 6 * u} : TPt{-w, 3.5 * u}};
  TPt p[6];
  for (int i = 0; i < 6; ++i) p[i] = {x + local[i].X * c - local[i].Y * s, y + local[i].X * s + local[i].Y * c};
  Mode(mode, colour);
  DogSetLineStyle(mode == 1 ? 1 : 2);
  const uint8_t layer = Layer(r);
  const int kind = TDogSherView(r).Kind();
  DogOutLine(layer, p[0].X, p[0].Y, p[1].X, p[1].Y);
  // Kind 0 leaves the single long arm. Kinds from 1 up add the short arm, 2 closes the triangle
  // and 3 puts a circle between the arms instead.
  if (kind >= 1) DogOutLine(layer, p[1].X, p[1].Y, p[2].X, p[2].Y);
  if (kind == 2) DogOutLine(layer, p[2].X, p[2].Y, p[3].X, p[3].Y);
  if (kind == 3) DogOutCircle(layer, colour, p[4].X, p[4].Y, 0.8 * u);
  OutText(r, text, h, textAngle, p[5].X, p[5].Y, colour);
}

namespace {

// One row of the sheet's fixed line tables, with the flag choosing which of two origins its
// coordinates count from.
struct TSheetLine {
  double X1, Y1, X2, Y2;
  bool Sheet;  // relative to the sheet corner, not to the title block
};

constexpr TSheetLine kThin[] = {
    {0, 10, 65, 10, false},  {65, 15, 0, 15, false},   {0, 20, 65, 20, false},   {0, 25, 65, 25, false},
    {65, 30, 0, 30, false},  {0, 45, 65, 45, false},   {65, 50, 0, 50, false},   {0, 55, 65, 55, false},
    {140, 40, 140, 25, false}, {145, 25, 145, 40, false}, {13, 5, 13, 150, true}};
constexpr TSheetLine kThick[] = {
    {185, 60, 0, 60, false},  {0, 60, 0, 5, false},      {7, 35, 7, 60, false},     {17, 60, 17, 5, false},
    {40, 5, 40, 60, false},   {55, 60, 55, 5, false},    {65, 5, 65, 60, false},    {65, 40, 0, 40, false},
    {0, 35, 65, 35, false},   {65, 45, 185, 45, false},  {185, 40, 135, 40, false}, {135, 25, 185, 25, false},
    {185, 20, 65, 20, false}, {135, 5, 135, 45, false},  {150, 45, 150, 25, false}, {155, 25, 155, 20, false},
    {167, 25, 167, 45, false}};
constexpr TSheetLine kMargin[] = {{20, 30, 8, 30, true},   {8, 65, 20, 65, true},   {20, 90, 8, 90, true},
                                  {8, 115, 20, 115, true}, {20, 150, 8, 150, true}, {8, 150, 8, 5, true}};

struct TLabel {
  const char* Utf8;
  double X, Y;
  bool Sheet;  // vertical, relative to the sheet corner
};
const TLabel kLabels[] = {
    {"Утв", 1, 6, false},          {"Н контр", 1, 11, false},   {"Т контр", 1, 21, false},
    {"Пров", 1, 26, false},        {"Разраб", 1, 31, false},    {"Изм", 0.5, 36, false},
    {"Лист", 8, 36, false},        {"N докум", 18, 36, false},  {"Подп", 42, 36, false},
    {"Дата", 55.2, 36, false},     {"Лит", 137, 41, false},     {"Масса", 153, 41, false},
    {"Масштаб", 168, 41, false},   {"Лист", 137, 21, false},    {"Листов", 157, 21, false},
    {"Формат", 140, 1, false},     {"Инв N подл", 12, 6, true}, {"Подп и дата", 12, 31, true},
    {"Взам инв N", 12, 66, true},  {"Инв N дубл", 12, 91, true}, {"Подп и дата", 12, 116, true}};

// Text starts for fields 0 to 7, relative to the title block.
constexpr double kSingleLine[8][2] = {{18, 31}, {18, 26}, {18, 21}, {18, 16}, {18, 11}, {18, 6}, {149, 21}, {172, 21}};
// X, y, width and height of the boxes for fields 8 to 13, also relative to the title block.
constexpr double kCells[6][4] = {{150, 25, 17, 15}, {166, 25, 18, 15}, {65, 45, 119, 15},
                                 {65, 20, 70, 25},  {65, 5, 70, 15},   {135, 5, 50, 15}};

}  // namespace

void DogDrawFormat(const uint8_t* r, uint8_t mode, int32_t colour) {
  const int n = TDogFormatView(r).Number();
  // The units digit counts widths and the tens digit heights, with fractions dropped: 12 gives 420
  // by 297 and 24 gives 841 by 594.
  double W = std::trunc((n % 10) * 210.25), H = std::trunc((n / 10) * 297.25);
  // The smallest format, 11, ignores the rotation flag.
  if (n > 11 && TDogFormatView(r).Rotated() == 1) std::swap(W, H);
  const double x = TDogFormatView(r).X(), y = TDogFormatView(r).Y();
  // The extent is reported before anything is drawn, and in shell-only mode the function ends
  // there.
  if (DogOut.ShellFlag == 1) {
    DogRectShell(0, W, H, x, y);
    if (DogOut.ShellOnly) return;
  }
  HandToXml(r);
  Mode(mode, colour);
  DogSetLineStyle(1);
  const uint8_t layer = Layer(r);
  DogOutRect(layer, x, y, W, H);
  // The frame leaves 20 on the left and 5 on the other sides. Its bottom line starts at 8 so that
  // it also closes the side strip in the left margin.
  const double xr = x + W - 5, yt = y + H - 5;
  DogOutLine(layer, x + 8, y + 5, xr, y + 5);
  DogOutLine(layer, xr, y + 5, xr, yt);
  DogOutLine(layer, xr, yt, x + 20, yt);
  DogOutLine(layer, x + 20, yt, x + 20, y + 5);
  // The 14 by 70 box stands upright in the top right corner on these sheets and lies in the top
  // left corner on the others.
  if ((n == 22 && TDogFormatView(r).Rotated() == 0) || (n > 22 && W < H)) {
    DogOutLine(layer, xr - 14, yt, xr - 14, yt - 70);
    DogOutLine(layer, xr - 14, yt - 70, xr, yt - 70);
  } else {
    DogOutLine(layer, x + 20, yt - 14, x + 90, yt - 14);
    DogOutLine(layer, x + 90, yt - 14, x + 90, yt);
  }
  // The block is 185 wide plus the right margin of 5. On a 210 wide sheet it therefore starts at
  // 20, exactly on the frame's left line.
  const double tbx = x + W - 190, tby = y;
  // Generic, because the tables are arrays of different lengths. It draws in the current style, so
  // the style must be set before each call.
  auto lines = [&](const auto& table) {
    for (const TSheetLine& l : table) {
      const double ox = l.Sheet ? x : tbx, oy = l.Sheet ? y : tby;
      DogOutLine(layer, ox + l.X1, oy + l.Y1, ox + l.X2, oy + l.Y2);
    }
  };
  lines(kMargin);
  DogSetLineStyle(2);
  lines(kThin);
  DogSetLineStyle(1);
  lines(kThick);
  // Mode 1 draws the line work only and skips all labels and fields.
  if (mode == 1) return;
  const uint8_t font = Font(r);
  for (const TLabel& l : kLabels) {
    const double ox = l.Sheet ? x : tbx, oy = l.Sheet ? y : tby;
    DogOutText(false, font, platform::FromUtf8(l.Utf8), 2.5, l.Sheet ? M_PI / 2 : 0, ox + l.X, oy + l.Y, 2, colour,
               layer);
  }
  std::string designation;
  switch (n) {
    case 11: designation = "A4"; break;
    case 12: designation = "A3"; break;
    case 22: designation = "A2"; break;
    case 24: designation = "A1"; break;
    case 44: designation = "A0"; break;
    default: designation = std::to_string(n); break;
  }
  DogOutText(false, font, designation, 2.5, 0, x + W - 33, y + 1, 2, colour, layer);
  for (int k = 0; k < 8; ++k)
    if (TDogFormatView(r).FieldFlag(k))
      OutText(r, TDogFormatView(r).FieldText(k).Str(), 2.0, 0, tbx + kSingleLine[k][0],
              tby + kSingleLine[k][1], colour);
  for (int j = 0; j < 6; ++j) {
    // The flag of these fields is also their alignment, with 0 meaning no text. Their height is
    // held in tenths, so 25 gives 2.5.
    const uint8_t align = TDogFormatView(r).FieldFlag(8 + j);
    if (!align) continue;
    DogOutMultilineText(font, align, TDogFormatView(r).FieldText(8 + j).Str(), tbx + kCells[j][0],
                        tby + kCells[j][1], kCells[j][2], kCells[j][3],
                        TDogFormatView(r).FieldHeight(8 + j) / 10.0, colour, layer);
  }
}

}  // namespace kv
