// fontmake: builds the library's stroke fonts from the Hershey font data (.jhf files) and the
// list of raster faces.
//
//   fontmake <hershey folder> <output folder> [<fixed-width font file>]
//
// writes <output>/FONT_FNT/*.FNT, <output>/FONT_BGI/*.CHR, <output>/HERSHEY.TXT (the data's
// acknowledgements) and, given a font file, <output>/raster/ with a copy of it and faces.txt,
// one line per raster face the system names: "KT_SYSTEM16=DejaVuSansMono.ttf;16" (face name,
// font file in that folder, pixel height); the platform registers the file and maps the names.
// Every font is laid out in code page 866, as the texts that reach it are (drawing statements
// and the graphics base hand it OEM text): Latin from the face's own Hershey set, Cyrillic from
// the Hershey Cyrillic set; letters neither set has are composed from theirs. The face is made
// in Windows-1251 and its glyphs put where 866 has the same characters; 866's box-drawing
// characters are drawn as lines, shades and blocks filling the cell, but for the drawing
// signs the system's texts put among them (diameter, delta, angle).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage_tables.h"
#include "tools/common/standard_options.h"

namespace fs = std::filesystem;

namespace {

// Hershey units: x from the glyph's centre, y down, capitals from -12 to the baseline at 9.
struct Pt {
  double x, y;
};
using Stroke = std::vector<Pt>;

struct Glyph {
  bool defined = false;
  bool heavy = false;  // from a face with doubled stems and serifs
  bool cell = false;   // fills its whole cell, edge to edge (box drawing): placed, not centred

  double left = 0, right = 0;
  std::vector<Stroke> strokes;
};

constexpr double kCapTop = -12, kBase = 9, kXTop = -5;

// ---------------------------------------------------------------------------------------------
// .jhf: "nnnnnccc" then ccc coordinate pairs, each character minus 'R'; the first pair is the
// left and right side, " R" lifts the pen. A record may run over several lines.

std::vector<Glyph> ReadJhf(const fs::path& file, bool heavy) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::vector<Glyph> glyphs;
  std::string line, record;
  auto finish = [&glyphs, &file, heavy](const std::string& r) {
    const int n = std::stoi(r.substr(5, 3));
    const std::string d = r.substr(8);
    if (n < 1 || static_cast<int>(d.size()) < 2 * n)
      throw std::runtime_error("damaged record in " + file.string());
    Glyph g;
    g.defined = true;
    g.heavy = heavy;
    g.left = d[0] - 'R';
    g.right = d[1] - 'R';
    Stroke s;
    for (int k = 1; k < n; ++k) {
      const char a = d[2 * k], b = d[2 * k + 1];
      if (a == ' ' && b == 'R') {
        if (!s.empty()) g.strokes.push_back(std::move(s));
        s.clear();
      } else {
        s.push_back({double(a - 'R'), double(b - 'R')});
      }
    }
    if (!s.empty()) g.strokes.push_back(std::move(s));
    if (g.right <= g.left && !g.strokes.empty()) {
      // A few records carry no sides (triplex J): take them from the strokes.
      double lo = 1e9, hi = -1e9;
      for (const auto& st : g.strokes)
        for (const auto& p : st) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      g.left = lo - 3;
      g.right = hi + 3;
    }
    glyphs.push_back(std::move(g));
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() && record.empty()) continue;
    record += line;
    if (record.size() < 8) continue;
    const int n = std::stoi(record.substr(5, 3));
    if (static_cast<int>(record.size()) - 8 >= 2 * n) {
      finish(record);
      record.clear();
    }
  }
  if (glyphs.size() < 95) throw std::runtime_error("too few glyphs in " + file.string());
  return glyphs;
}

// ---------------------------------------------------------------------------------------------
// Composition of missing letters.

Glyph Shift(Glyph g, double dx, double dy) {
  for (auto& s : g.strokes)
    for (auto& p : s) p = {p.x + dx, p.y + dy};
  g.left += dx;
  g.right += dx;
  return g;
}

Glyph Scale(Glyph g, double sx, double sy, double cx = 0, double cy = kBase) {
  for (auto& s : g.strokes)
    for (auto& p : s) p = {cx + (p.x - cx) * sx, cy + (p.y - cy) * sy};
  g.left = cx + (g.left - cx) * sx;
  g.right = cx + (g.right - cx) * sx;
  if (sx < 0) std::swap(g.left, g.right);
  return g;
}

Glyph Merge(Glyph a, const Glyph& b) {
  if (!a.defined) return b;
  if (!b.defined) return a;
  a.strokes.insert(a.strokes.end(), b.strokes.begin(), b.strokes.end());
  a.heavy = a.heavy || b.heavy;
  a.left = std::min(a.left, b.left);
  a.right = std::max(a.right, b.right);
  return a;
}

Glyph Marks(std::vector<Stroke> strokes) {
  Glyph g;
  g.defined = true;
  g.strokes = std::move(strokes);
  return g;
}

// Side by side: b follows a, both keep their widths.
Glyph Follow(const Glyph& a, const Glyph& b) {
  Glyph r = Merge(a, Shift(b, a.right - b.left, 0));
  r.left = a.left;
  r.right = a.right + (b.right - b.left);
  return r;
}

double TopOf(const Glyph& g) {
  double top = 1e9;
  for (const auto& s : g.strokes)
    for (const auto& p : s) top = std::min(top, p.y);
  return top;
}

double MidX(const Glyph& g) {
  double lo = 1e9, hi = -1e9;
  for (const auto& s : g.strokes)
    for (const auto& p : s) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  return lo <= hi ? (lo + hi) / 2 : 0;
}

// Two dots above a letter whose top is at `top`.
Glyph Dieresis(const Glyph& base) {
  const double y = TopOf(base) - 3, x = MidX(base);
  return Merge(base, Marks({{{x - 4, y}, {x - 4, y - 1}}, {{x + 4, y}, {x + 4, y - 1}}}));
}

Glyph Acute(const Glyph& base) {
  const double y = TopOf(base) - 2, x = MidX(base);
  return Merge(base, Marks({{{x - 1, y}, {x + 3, y - 4}}}));
}

// Strokes lying wholly above `limit`, e.g. the breve of a short i.
Glyph Above(const Glyph& g, double limit) {
  Glyph r;
  r.defined = true;
  for (const auto& s : g.strokes)
    if (std::all_of(s.begin(), s.end(), [limit](const Pt& p) { return p.y < limit; }))
      r.strokes.push_back(s);
  return r;
}

Glyph Below(const Glyph& g, double limit) {
  Glyph r = g;
  r.strokes.clear();
  for (const auto& s : g.strokes)
    if (!std::all_of(s.begin(), s.end(), [limit](const Pt& p) { return p.y < limit; }))
      r.strokes.push_back(s);
  return r;
}

Glyph Circle(double cx, double cy, double r) {
  Stroke s;
  for (int i = 0; i <= 16; ++i) {
    const double a = i * M_PI / 8;
    s.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  Glyph g = Marks({s});
  g.left = cx - r - 3;
  g.right = cx + r + 3;
  return g;
}

// ---------------------------------------------------------------------------------------------
// One face: the 256 codes of Windows-1251 (MakeAnsiFace), laid out in 866 (MakeFace).

using Face = std::array<Glyph, 256>;

Face MakeAnsiFace(const std::vector<Glyph>& latin, const std::vector<Glyph>& cyr) {
  Face f;
  auto L = [&latin](char c) { return latin.at(static_cast<unsigned char>(c) - 32); };
  auto C = [&cyr](char c) { return cyr.at(static_cast<unsigned char>(c) - 32); };
  for (int code = 32; code < 127; ++code) f[code] = latin.at(code - 32);

  // Cyrillic capitals and small letters by their places in the Hershey Cyrillic set.
  const char* capitals = "ABVGDEHZIEKLMNOPRSTYFX`JQW]$_CU^";
  const char* smalls = "abvgd{hzieklmnoprstyfx%jqw|&~cu}";
  for (int i = 0; i < 32; ++i) {
    f[0xC0 + i] = C(capitals[i]);
    f[0xE0 + i] = C(smalls[i]);
  }
  f[0xC5] = C('[');  // the set's 'E' place repeats I; E is at '['
  const Glyph breve = Above(C('e'), kXTop);
  f[0xC9] = Merge(C('I'), Shift(breve, 0, kCapTop - kXTop + 1));
  // The set's small e-reversed is its capital; small is the capital brought to x-height.
  f[0xFD] = Scale(C('C'), 0.85, (kBase - kXTop) / (kBase - kCapTop));

  const Glyph space = L(' ');
  const Glyph period = L('.'), comma = L(','), quote = L('\'');
  const Glyph hyphen = L('-');
  f[0xA0] = space;                                              // no-break space
  f[0xAD] = hyphen;                                             // soft hyphen
  f[0x82] = comma;                                              // low single quote
  f[0x84] = Follow(comma, comma);                               // low double quote
  f[0x85] = Follow(Follow(period, period), period);             // ellipsis
  f[0x92] = quote;                                              // right single quote
  f[0x91] = Scale(quote, -1, -1, 0, TopOf(quote) + 3.5);        // left single quote
  f[0x94] = Follow(quote, quote);
  f[0x93] = Follow(f[0x91], f[0x91]);
  f[0x95] = Merge(space, Marks({{{-2, -5}, {2, -5}, {2, -1}, {-2, -1}, {-2, -5}},
                               {{-1, -4}, {1, -4}, {1, -2}, {-1, -2}, {-1, -4}}}));
  {
    Glyph en = Marks({{{-6, 0}, {6, 0}}}), em = Marks({{{-11, 0}, {11, 0}}});
    // Dashes at the hyphen's height.
    double y = 0;
    if (!hyphen.strokes.empty() && !hyphen.strokes[0].empty()) y = hyphen.strokes[0][0].y;
    en = Shift(en, 0, y);
    em = Shift(em, 0, y);
    en.left = -8, en.right = 8, em.left = -12, em.right = 12;
    f[0x96] = en;
    f[0x97] = em;
  }
  {
    Glyph dagger = Marks({{{0, -12}, {0, 12}}, {{-5, -5}, {5, -5}}});
    dagger.left = -8, dagger.right = 8;
    f[0x86] = dagger;
    f[0x87] = Merge(dagger, Marks({{{-5, 5}, {5, 5}}}));
  }
  f[0x88] = Merge(Shift(L('C'), 1, 0), Marks({{{-9, -4}, {3, -4}}, {{-9, 0}, {3, 0}}}));
  f[0x89] = Follow(L('%'), Scale(L('o'), 0.7, 0.7, 0, kBase));
  f[0x99] = Scale(Follow(L('T'), L('M')), 0.45, 0.45, 0, kCapTop);  // trade mark

  // Cyrillic letters of the other Slavic alphabets.
  f[0x81] = Acute(f[0xC3]);                       // GJE
  f[0x83] = Acute(f[0xE3]);
  f[0x8D] = Acute(f[0xCA]);                       // KJE
  f[0x9D] = Acute(f[0xEA]);
  f[0x8A] = Follow(f[0xCB], f[0xDC]);             // LJE: el and soft sign
  f[0x9A] = Follow(f[0xEB], f[0xFC]);
  f[0x8C] = Follow(f[0xCD], f[0xDC]);             // NJE: en and soft sign
  f[0x9C] = Follow(f[0xED], f[0xFC]);
  // DZHE: an upturned pe with a tail under its middle.
  f[0x8F] = Merge(Scale(f[0xCF], 1, -1, 0, (kCapTop + kBase) / 2),
                  Marks({{{0, kBase}, {0, kBase + 4}}}));
  f[0x9F] = Merge(Scale(f[0xEF], 1, -1, 0, (kXTop + kBase) / 2),
                  Marks({{{0, kBase}, {0, kBase + 4}}}));
  f[0xA1] = Merge(f[0xD3], Shift(breve, 0, kCapTop - kXTop + 1));  // short U
  f[0xA2] = Merge(f[0xF3], breve);
  f[0xA3] = L('J');
  f[0xBC] = L('j');
  f[0xB2] = L('I');
  f[0xB3] = L('i');
  f[0xBD] = L('S');
  f[0xBE] = L('s');
  f[0xAF] = Dieresis(L('I'));                     // YI
  f[0xBF] = Dieresis(Below(L('i'), kXTop - 1));
  f[0xA8] = Dieresis(f[0xC5]);                    // YO
  f[0xB8] = Dieresis(f[0xE5]);
  f[0xAA] = Scale(f[0xDD], -1, 1);                // Ukrainian IE: e-reversed turned round
  f[0xBA] = Scale(f[0xFD], -1, 1);
  {
    // GHE with upturn: a stem rising from the right end of the top bar.
    auto upturn = [](const Glyph& g, double top) {
      double right = -1e9;
      for (const auto& s : g.strokes)
        for (const auto& p : s)
          if (std::fabs(p.y - top) < 0.5) right = std::max(right, p.x);
      return Merge(g, Marks({{{right, top}, {right, top - 4}}}));
    };
    f[0xA5] = upturn(f[0xC3], TopOf(f[0xC3]));
    f[0xB4] = upturn(f[0xE3], TopOf(f[0xE3]));
  }

  // Signs.
  {
    const Glyph bar = L('|');
    Glyph broken = Marks({{{0, -12}, {0, -3}}, {{0, 3}, {0, 12}}});
    broken.left = bar.left, broken.right = bar.right;
    f[0xA6] = broken;
    Glyph negation = Marks({{{-8, -2}, {8, -2}, {8, 3}}});
    negation.left = -12, negation.right = 12;
    f[0xAC] = negation;
    f[0xA9] = Merge(Circle(0, -1.5, 11), Scale(L('C'), 0.55, 0.55, 0, -1.5));
    f[0xAE] = Merge(Circle(0, -1.5, 11), Scale(L('R'), 0.55, 0.55, 0, -1.5));
    Glyph degree = Circle(0, -9, 3);
    f[0xB0] = degree;
    f[0xB1] = Merge(Shift(L('+'), 0, -3), Marks({{{-8, 7}, {8, 7}}}));
    f[0xB5] = Merge(L('u'), Marks({{{L('u').left + 4, kXTop}, {L('u').left + 4, 16}}}));
    f[0xB7] = Shift(period, 0, -8);
    Glyph numero = Follow(L('N'), Scale(L('o'), 0.6, 0.6, 0, kCapTop + 6));
    numero = Merge(numero, Marks({{{L('N').right + 2, -1}, {numero.right - 3, -1}}}));
    f[0xB9] = numero;
    f[0xAB] = Follow(Scale(L('<'), 0.6, 0.6, 0, -3), Scale(L('<'), 0.6, 0.6, 0, -3));
    f[0xBB] = Follow(Scale(L('>'), 0.6, 0.6, 0, -3), Scale(L('>'), 0.6, 0.6, 0, -3));
  }
  // Left without a glyph: 0x80, 0x8E, 0x90, 0x9E (DJE, TSHE), 0x98, 0xA4, 0xA7, 0xB6, 127.
  return f;
}

// ---------------------------------------------------------------------------------------------
// 866's drawing characters 0xB0..0xDF, the same in every face: shades, single and double lines
// through the middle of the cell and blocks. They are laid out on the .FNT grid (x 0..12, one
// advance; y -3..12, the whole line) so that neighbours join, and the .CHR faces take them at
// the same size in their units.

// Arms up, down, left, right of 0xB3..0xDA, one hexadecimal digit each: 1 single, 2 double.
constexpr uint16_t kBoxArms[0xDA - 0xB3 + 1] = {
    0x1100, 0x1110, 0x1120, 0x2210, 0x0210, 0x0120, 0x2220, 0x2200, 0x0220, 0x2020,  // B3..BC
    0x2010, 0x1020, 0x0110, 0x1001, 0x1011, 0x0111, 0x1101, 0x0011, 0x1111, 0x1102,  // BD..C6
    0x2201, 0x2002, 0x0202, 0x2022, 0x0222, 0x2202, 0x0022, 0x2222, 0x1022, 0x2011,  // C7..D0
    0x0122, 0x0211, 0x2001, 0x1002, 0x0102, 0x0201, 0x2211, 0x1122, 0x1010, 0x0101,  // D1..DA
};

constexpr int kCellLeft = 0, kCellRight = 12, kCellBottom = -3, kCellTop = 12, kMidX = 6, kMidY = 4;

// A point of the .FNT grid (y up) in Hershey units (y down), as FntGlyph maps them back.
Pt FromGrid(double gx, double gy) {
  constexpr double unit = (kBase - kCapTop) / 9.0;
  return {(gx - kMidX) * unit, kBase - gy * unit};
}

struct GridLine {
  double x1, y1, x2, y2;
};

// Lines along one another that touch become one line, and lines that end where another
// begins one stroke: a drawn stroke leaves out its last point, so a line drawn in pieces, or a
// corner, would show a gap.
std::vector<std::vector<std::pair<double, double>>> JoinedLines(std::vector<GridLine> lines) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const GridLine& l) { return l.x1 == l.x2 && l.y1 == l.y2; }),
              lines.end());
  for (GridLine& l : lines)
    if (l.x1 > l.x2 || (l.x1 == l.x2 && l.y1 > l.y2)) l = {l.x2, l.y2, l.x1, l.y1};
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < lines.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < lines.size() && !merged; ++j) {
        GridLine &a = lines[i], &b = lines[j];
        const bool across = a.y1 == a.y2 && b.y1 == b.y2 && a.y1 == b.y1 && b.x1 <= a.x2 && a.x1 <= b.x2;
        const bool down = a.x1 == a.x2 && b.x1 == b.x2 && a.x1 == b.x1 && b.y1 <= a.y2 && a.y1 <= b.y2;
        if (!across && !down) continue;
        a = {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
        lines.erase(lines.begin() + static_cast<long>(j));
        merged = true;
      }
  }
  std::vector<std::vector<std::pair<double, double>>> strokes;
  std::vector<bool> used(lines.size(), false);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    std::vector<std::pair<double, double>> run = {{lines[i].x1, lines[i].y1}, {lines[i].x2, lines[i].y2}};
    for (bool grown = true; grown;) {
      grown = false;
      for (std::size_t j = 0; j < lines.size() && !grown; ++j) {
        if (used[j]) continue;
        const std::pair<double, double> p{lines[j].x1, lines[j].y1}, q{lines[j].x2, lines[j].y2};
        if (run.back() == p) run.push_back(q);
        else if (run.back() == q) run.push_back(p);
        else if (run.front() == p) run.insert(run.begin(), q);
        else if (run.front() == q) run.insert(run.begin(), p);
        else continue;
        used[j] = grown = true;
      }
    }
    strokes.push_back(std::move(run));
  }
  return strokes;
}

Glyph CellGlyph(const std::vector<GridLine>& lines) {
  Glyph g;
  g.defined = true;
  g.cell = true;
  for (const auto& run : JoinedLines(lines)) {
    Stroke s;
    for (const auto& [x, y] : run) s.push_back(FromGrid(x, y));
    g.strokes.push_back(std::move(s));
  }
  g.left = FromGrid(kCellLeft, 0).x;
  g.right = FromGrid(kCellRight, 0).x;
  return g;
}

// ░ ▒ ▓: rising diagonals every fourth and every second unit, then both diagonals.
Glyph Shade(int code) {
  std::vector<GridLine> lines;
  const int step = code == 0xB0 ? 4 : 2;
  const int h = kCellTop - kCellBottom;
  // The lines miss the cell's bottom left corner: that grid point's byte ends a glyph.
  for (int c = step == 4 ? 1 - h : -h; c <= kCellRight; c += step) {
    // Rising: y = x - c + bottom; falling: y = c + h - x + bottom, both kept in the cell.
    const int x1 = std::max(kCellLeft, c), x2 = std::min(kCellRight, c + h);
    if (x1 < x2) lines.push_back({double(x1), double(x1 - c + kCellBottom), double(x2), double(x2 - c + kCellBottom)});
    if (code == 0xB2) {
      const int f = c + h, u1 = std::max(kCellLeft, f - h), u2 = std::min(kCellRight, f);
      if (u1 < u2)
        lines.push_back({double(u1), double(f - u1 + kCellBottom), double(u2), double(f - u2 + kCellBottom)});
    }
  }
  return CellGlyph(lines);
}

// █ ▄ ▌ ▐ ▀: the part of the cell filled with lines one unit apart, back and forth.
Glyph Block(int code) {
  int x1 = kCellLeft, x2 = kCellRight, y1 = kCellBottom, y2 = kCellTop;
  if (code == 0xDC) y2 = kMidY;
  if (code == 0xDD) x2 = kMidX;
  if (code == 0xDE) x1 = kMidX;
  if (code == 0xDF) y1 = kMidY + 1;
  std::vector<GridLine> lines;
  for (int y = y1; y <= y2; ++y) {
    const bool back = (y - y1) % 2 != 0;
    // The bottom left corner's grid point cannot be written (its byte ends a glyph).
    const int from = y == kCellBottom && x1 == kCellLeft ? x1 + 1 : x1;
    lines.push_back({double(back ? x2 : from), double(y), double(back ? from : x2), double(y)});
    if (y < y2) lines.push_back({double(back ? x1 : x2), double(y), double(back ? x1 : x2), double(y + 1)});
  }
  return CellGlyph(lines);
}

// The lines of 0xB3..0xDA. A single line runs through the middle, a double one a unit either
// side of it. Where lines of both kinds meet, a double arm ends at the single line; a single
// arm ends at the near line of a double one it crosses into and reaches its far line at a
// corner, so that the figure closes; one that goes on across is drawn through. Where only
// double lines meet, each line ends where it meets the next one round the crossing.
Glyph BoxLines(int code) {
  const uint16_t a = kBoxArms[code - 0xB3];
  const int up = a >> 12, down = (a >> 8) & 15, left = (a >> 4) & 15, right = a & 15;
  const int vk = std::max(up, down), hk = std::max(left, right);
  std::vector<GridLine> lines;
  const auto vertical = [&](double x, double y1, double y2) { lines.push_back({x, y1, x, y2}); };
  const auto horizontal = [&](double y, double x1, double x2) { lines.push_back({x1, y, x2, y}); };
  if (vk != 1 && hk != 1) {
    // Only double lines: the outline of the bands from the middle to each arm's edge. Each
    // of an arm's two lines stops at the crossing arm on its side, goes on into the opposite
    // arm, or else turns the corner at the far line.
    for (int side : {-1, 1}) {
      const double x = kMidX + side;
      const bool towards = side < 0 ? left : right;  // the arm on this line's side
      if (up) vertical(x, kCellTop, towards ? kMidY + 1 : down ? kMidY : kMidY - 1);
      if (down) vertical(x, kCellBottom, towards ? kMidY - 1 : up ? kMidY : kMidY + 1);
      const double y = kMidY + side;
      const bool over = side < 0 ? down : up;
      if (left) horizontal(y, kCellLeft, over ? kMidX - 1 : right ? kMidX : kMidX + 1);
      if (right) horizontal(y, kCellRight, over ? kMidX + 1 : left ? kMidX : kMidX - 1);
    }
    return CellGlyph(lines);
  }
  // Single lines, or single lines meeting double ones.
  // Vertical arms.
  for (int dir : {1, -1}) {
    const int kind = dir > 0 ? up : down;
    if (!kind) continue;
    const double edge = dir > 0 ? kCellTop : kCellBottom;
    double end = kMidY;
    if (kind == 1 && hk == 2 && !(up == 1 && down == 1))
      end = (left && right) ? kMidY + dir : kMidY - dir;  // near line of a band across, far at a corner
    if (kind == 2) {
      vertical(kMidX - 1, edge, kMidY);
      vertical(kMidX + 1, edge, kMidY);
    } else {
      vertical(kMidX, edge, end);
    }
  }
  // Horizontal arms.
  for (int dir : {1, -1}) {
    const int kind = dir > 0 ? right : left;
    if (!kind) continue;
    const double edge = dir > 0 ? kCellRight : kCellLeft;
    double end = kMidX;
    if (kind == 1 && vk == 2 && !(left == 1 && right == 1))
      end = (up && down) ? kMidX + dir : kMidX - dir;
    if (kind == 2) {
      horizontal(kMidY - 1, edge, kMidX);
      horizontal(kMidY + 1, edge, kMidX);
    } else {
      horizontal(kMidY, edge, end);
    }
  }
  return CellGlyph(lines);
}

Glyph BoxGlyph(int code) {
  if (code <= 0xB2) return Shade(code);
  if (code >= 0xDB) return Block(code);
  return BoxLines(code);
}

Face MakeFace(const std::vector<Glyph>& latin, const std::vector<Glyph>& cyr) {
  const Face ansi = MakeAnsiFace(latin, cyr);
  Face f;
  for (int code = 0; code < 0x80; ++code) f[code] = ansi[code];
  using kv::platform::detail::kCp1251High;
  using kv::platform::detail::kCp866High;
  for (int code = 0x80; code <= 0xFF; ++code) {
    const char16_t u = kCp866High[code - 0x80];
    for (int a = 0; a < 0x80 && u != 0; ++a)
      if (kCp1251High[a] == u) {
        f[code] = ansi[0x80 + a];
        break;
      }
  }
  for (int code = 0xB0; code <= 0xDF; ++code) f[code] = BoxGlyph(code);
  const auto sized = [](Glyph g, double left, double right) {
    g.left = left, g.right = right;
    return g;
  };
  // The drawing signs the system's texts put among them (the DXF import's diameter, delta and
  // angle signs): a circle crossed by a stroke, a triangle, an angle.
  f[0xDE] = sized(Merge(Circle(0, -1.5, 7), Marks({{{-8, 8}, {8, -11}}})), -11, 11);
  f[0xCC] = sized(Marks({{{-9, 9}, {0, -12}, {9, 9}, {-9, 9}}}), -12, 12);
  f[0xC4] = sized(Marks({{{8, -11}, {-8, 9}, {9, 9}}}), -11, 12);
  // The signs of 866 that 1251 lacks: the bullet, the root and the square; where 866 has the
  // currency sign the system's texts put the superscript two (the DXF import's "²").
  f[0xF9] = sized(Circle(0, -3, 1.5), -5, 5);
  f[0xFB] = sized(Marks({{{-9, -1}, {-6, -2}, {-1, 9}, {5, -16}, {12, -16}}}), -12, 14);
  const Glyph two = latin.at('2' - 32);
  f[0xFD] = sized(Scale(two, 0.55, 0.55, 0, kCapTop), two.left * 0.55 - 1, two.right * 0.55 + 1);
  Stroke square;
  for (int y = -8; y <= 2; ++y) {
    const double from = (y + 8) % 2 == 0 ? -5 : 5;
    square.push_back({from, double(y)});
    square.push_back({-from, double(y)});
  }
  f[0xFE] = sized(Marks({square}), -9, 9);
  return f;
}

// ---------------------------------------------------------------------------------------------
// .FNT: points on a 16 x 16 grid, x 0..15 and y -3..12, capitals 9 high, 12 units apart.

struct GridPt {
  int x, y;
  bool operator==(const GridPt&) const = default;
  bool operator<(const GridPt& o) const { return x != o.x ? x < o.x : y < o.y; }
};

// Hershey's heavier faces draw thick stems as parallel strokes one unit apart and end stems in
// serifs; on the coarse grid both turn to clutter. Segments that lie along a longer one within
// a unit go, and so do short bars on the cap line, x-height or baseline that a stem meets in
// their middle.
Glyph Thinned(const Glyph& g) {
  struct Seg {
    Pt a, b;
    std::size_t stroke;
    bool keep = true;
  };
  std::vector<Seg> segs;
  for (std::size_t i = 0; i < g.strokes.size(); ++i)
    for (std::size_t k = 1; k < g.strokes[i].size(); ++k)
      segs.push_back({g.strokes[i][k - 1], g.strokes[i][k], i});
  auto length = [](const Seg& s) { return std::hypot(s.b.x - s.a.x, s.b.y - s.a.y); };
  auto along = [&](const Seg& big, const Pt& p, double& t, double& off) {
    const double dx = big.b.x - big.a.x, dy = big.b.y - big.a.y, len = std::hypot(dx, dy);
    t = ((p.x - big.a.x) * dx + (p.y - big.a.y) * dy) / len;
    off = std::fabs((p.x - big.a.x) * dy - (p.y - big.a.y) * dx) / len;
  };
  for (std::size_t i = 0; i < segs.size(); ++i) {
    Seg& small = segs[i];
    const double ls = length(small);
    if (ls == 0) continue;
    for (std::size_t j = 0; j < segs.size() && small.keep; ++j) {
      const Seg& big = segs[j];
      const double lb = length(big);
      if (j == i || !big.keep || lb < ls || (lb == ls && j > i) || big.stroke == small.stroke)
        continue;
      const double cross = std::fabs((small.b.x - small.a.x) * (big.b.y - big.a.y) -
                                     (small.b.y - small.a.y) * (big.b.x - big.a.x));
      if (cross > 0.08 * ls * lb) continue;
      double t1, o1, t2, o2;
      along(big, small.a, t1, o1);
      along(big, small.b, t2, o2);
      if (o1 <= 1.2 && o2 <= 1.2 && std::min(t1, t2) >= -0.6 && std::max(t1, t2) <= lb + 0.6)
        small.keep = false;
    }
  }
  for (Seg& bar : segs) {
    if (!bar.keep || bar.a.y != bar.b.y || length(bar) > 8) continue;
    if (bar.a.y != kCapTop && bar.a.y != kBase && bar.a.y != kXTop) continue;
    const double lo = std::min(bar.a.x, bar.b.x), hi = std::max(bar.a.x, bar.b.x);
    for (const Seg& stem : segs) {
      if (&stem == &bar || !stem.keep || stem.a.x != stem.b.x) continue;
      const bool meets = stem.a.y == bar.a.y || stem.b.y == bar.a.y;
      if (meets && stem.a.x > lo + 1.5 && stem.a.x < hi - 1.5) {
        bar.keep = false;
        break;
      }
    }
  }
  Glyph r = g;
  r.strokes.clear();
  Stroke run;
  std::size_t runStroke = SIZE_MAX;
  for (const Seg& s : segs) {
    const bool joins = !run.empty() && runStroke == s.stroke && run.back().x == s.a.x &&
                       run.back().y == s.a.y;
    if (!s.keep || !joins) {
      if (run.size() > 1) r.strokes.push_back(run);
      run.clear();
    }
    if (!s.keep) continue;
    if (run.empty()) run.push_back(s.a);
    run.push_back(s.b);
    runStroke = s.stroke;
  }
  if (run.size() > 1) r.strokes.push_back(run);
  // Dots (single points) of the source stay as they were.
  for (const auto& s : g.strokes)
    if (s.size() == 1) r.strokes.push_back(s);
  return r;
}

uint8_t GridByte(GridPt p) { return static_cast<uint8_t>(p.x | ((p.y + 3) << 4)); }

std::vector<uint8_t> FntGlyph(const Glyph& source) {
  const Glyph g = source.heavy ? Thinned(source) : source;
  constexpr double k = 9.0 / (kBase - kCapTop);
  std::vector<uint8_t> out;
  if (!g.defined || g.strokes.empty()) return {255};
  double lo = 1e9, hi = -1e9;
  for (const auto& s : g.strokes)
    for (const auto& p : s) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
  // Wide glyphs are narrowed to the grid; each is centred in its 12-unit cell, but for those
  // laid out on the cell itself.
  const double sx = !g.cell && (hi - lo) * k > 14 ? 14 / (hi - lo) : k;
  const double mid = g.cell ? 0 : (lo + hi) / 2;
  std::set<std::pair<GridPt, GridPt>> drawn;
  auto place = [&](const Pt& p) {
    GridPt q{static_cast<int>(std::lround((p.x - mid) * sx + 6)),
             static_cast<int>(std::lround((kBase - p.y) * k))};
    q.x = std::clamp(q.x, 0, 15);
    q.y = std::clamp(q.y, -3, 12);
    if (q.x == 0 && q.y == -3) q.y = -2;   // the byte 0 ends a glyph
    if (q.x == 15 && q.y == 12) q.x = 14;  // the byte 255 lifts the pen
    return q;
  };
  std::vector<std::vector<GridPt>> strokes;
  for (const auto& s : g.strokes) {
    std::vector<GridPt> run;
    for (const auto& p : s) {
      const GridPt q = place(p);
      if (!run.empty() && run.back() == q) continue;
      if (!run.empty()) {
        const auto key = std::minmax(run.back(), q);
        if (drawn.count(key)) {  // already there: start over from this point
          if (run.size() > 1) strokes.push_back(run);
          run = {q};
          continue;
        }
        drawn.insert(key);
      }
      run.push_back(q);
    }
    if (run.size() == 1) {
      // A dot: one grid point draws nothing, so it becomes a unit stroke.
      GridPt up{run[0].x, std::min(run[0].y + 1, 12)};
      if (up == run[0]) up.y -= 1;
      if (up.x == 15 && up.y == 12) up.x = 14;
      run.push_back(up);
    }
    if (run.size() > 1) strokes.push_back(run);
  }
  for (const auto& run : strokes) {
    if (!out.empty()) out.push_back(255);
    for (const auto& q : run) out.push_back(GridByte(q));
  }
  if (out.empty()) return {255};
  // 253 and 254 at the start would read as a scale prefix.
  if (out[0] == 253 || out[0] == 254) out.insert(out.begin(), 255);
  return out;
}

std::vector<uint8_t> MakeFnt(const Face& face) {
  std::vector<uint8_t> data;
  for (int code = 33; code <= 255; ++code) {
    const auto glyph = FntGlyph(face[code]);
    data.insert(data.end(), glyph.begin(), glyph.end());
    data.push_back(0);
  }
  return data;
}

// ---------------------------------------------------------------------------------------------
// .CHR: the BGI stroked layout, font units equal to Hershey units, origin on the baseline at
// the glyph's left side.

void PutWord(std::vector<uint8_t>& v, int w) {
  v.push_back(static_cast<uint8_t>(w & 0xFF));
  v.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
}

int Coord(double v) {
  const int i = static_cast<int>(std::lround(v));
  if (i < -63 || i > 63) throw std::runtime_error("glyph point out of the .CHR range");
  return i & 0x7F;
}

std::vector<uint8_t> MakeChr(const Face& face, const std::string& name) {
  constexpr int kFirst = 32, kCount = 224;
  std::vector<uint8_t> offsets, widths, strokes;
  for (int code = kFirst; code < kFirst + kCount; ++code) {
    const Glyph& g = face[code];
    PutWord(offsets, static_cast<int>(strokes.size()));
    int width = 0;
    if (g.defined) {
      width = static_cast<int>(std::lround(g.right - g.left));
      if (width < 0 || width > 255) throw std::runtime_error("glyph too wide for .CHR");
      for (const auto& s : g.strokes)
        for (std::size_t i = 0; i < s.size(); ++i) {
          const int x = Coord(s[i].x - g.left), y = Coord(kBase - s[i].y);
          PutWord(strokes, 0x80 | x | ((i ? 0x80 : 0) | y) << 8);
        }
    }
    widths.push_back(static_cast<uint8_t>(width));
    PutWord(strokes, 0);
  }
  if (strokes.size() > 0xFFFF) throw std::runtime_error("stroke data too large for .CHR");

  std::vector<uint8_t> header(16, 0);
  header[0] = '+';
  header[1] = kCount & 0xFF;
  header[2] = kCount >> 8;
  header[4] = kFirst;
  header[5] = (16 + 3 * kCount) & 0xFF;
  header[6] = (16 + 3 * kCount) >> 8;
  header[8] = static_cast<uint8_t>(kBase - kCapTop);  // capitals above the origin
  header[9] = 0;                                      // baseline
  header[10] = static_cast<uint8_t>(-7);              // descenders below it

  const std::size_t fontSize = header.size() + offsets.size() + widths.size() + strokes.size();
  std::string text = "PK\x08\x08" "BGI Stroked Font V1.1 - " + name +
                     "\r\nGlyphs from the Hershey Fonts; see HERSHEY.TXT\r\n";
  std::vector<uint8_t> file(text.begin(), text.end());
  file.push_back(0x1A);
  PutWord(file, 0x80);  // header size: the font header's offset
  std::string four = (name + "    ").substr(0, 4);
  file.insert(file.end(), four.begin(), four.end());
  PutWord(file, static_cast<int>(fontSize));
  file.push_back(1);  // version 1.1
  file.push_back(1);
  file.push_back(1);
  file.push_back(0);
  if (file.size() > 0x80) throw std::runtime_error("text header too long");
  file.resize(0x80, 0);
  for (const auto* part : {&header, &offsets, &widths, &strokes})
    file.insert(file.end(), part->begin(), part->end());
  return file;
}

// ---------------------------------------------------------------------------------------------

void WriteFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteText(const fs::path& file, const std::string& text) {
  WriteFile(file, std::vector<uint8_t>(text.begin(), text.end()));
}

const char* kAcknowledgement =
    "The stroke fonts in FONT_FNT and FONT_BGI are made from the Hershey Fonts.\n"
    "\n"
    "- The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the\n"
    "  U. S. National Bureau of Standards.\n"
    "- The format of the Font data in this distribution was originally created by\n"
    "  James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821\n"
    "  (mit-eddie!ci-dandelion!hurt)\n";

// Raster faces by name and pixel height, all drawn with one fixed-width font.
const std::pair<const char*, int> kRasterFaces[] = {
    {"KT_SYSTEM16", 16},  {"KTW_COURE13", 13}, {"KTW_COURE16", 16},  {"KTW_COURE20", 20},
    {"KTW_DIACAD", 16},   {"KTW_HELV13", 13},  {"KTW_HELV16", 16},   {"KTW_HELV20", 20},
    {"KTW_HELV24", 24},   {"KTW_HELV29", 29},  {"KTW_SYSTEM16", 16}, {"KTW_TIMES13", 13},
    {"KTW_TIMES16", 16},  {"KTW_TIMES19", 19}, {"KTW_TIMES21", 21},  {"KTW_VGAFIX15", 15},
    {"KTW_VGASYS16", 16},
};

struct ChrPlan {
  const char* name;
  const char* latin;
};

// Each .CHR face and the Hershey set its Latin letters come from.
const ChrPlan kChrFaces[] = {
    {"LITT", "futural"}, {"SIMP", "rowmans"},  {"SANS", "futuram"},   {"SMAL", "futural"},
    {"EURO", "futuram"}, {"TRIP", "rowmant"},  {"LCOM", "timesr"},    {"GOTH", "gothiceng"},
    {"SCRT", "scripts"}, {"TSCR", "scriptc"},  {"TR", "timesr"},      {"FONTR", "rowmans"},
    {"FONTR1", "rowmand"}, {"LCOMRUS", "timesr"}, {"SVAR", "futural"}, {"SV", "futural"},
    {"SVARKA", "rowmans"}, {"TEST", "futural"},
};

}  // namespace

constexpr char kUsage[] =
    "usage: fontmake <hershey folder> <output folder> [<fixed-width font> [<font resource file>]]\n"
    "       fontmake --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "fontmake", kUsage);
  if (argc < 3) {
    kv::tools::ReportWrongUsage("fontmake");
    return 2;
  }
  try {
    const fs::path hershey = argv[1], out = argv[2];
    std::map<std::string, std::vector<Glyph>> sets;
    auto set = [&](const std::string& name) -> const std::vector<Glyph>& {
      auto it = sets.find(name);
      if (it == sets.end())
        it = sets.emplace(name, ReadJhf(hershey / (name + ".jhf"), name == "cyrillic")).first;
      return it->second;
    };
    const auto& cyrillic = set("cyrillic");

    const Face plain = MakeFace(set("futural"), cyrillic);
    const auto fnt = MakeFnt(plain);
    WriteFile(out / "FONT_FNT" / "FONT.FNT", fnt);
    WriteFile(out / "FONT_FNT" / "KAVRO.FNT", MakeFnt(MakeFace(set("rowmans"), cyrillic)));
    for (const ChrPlan& plan : kChrFaces)
      WriteFile(out / "FONT_BGI" / (std::string(plan.name) + ".CHR"),
                MakeChr(MakeFace(set(plan.latin), cyrillic), plan.name));
    WriteText(out / "HERSHEY.TXT", kAcknowledgement);

    if (argc > 3) {
      const fs::path font = argv[3];
      const fs::path raster = out / "raster";
      fs::create_directories(raster);
      fs::copy_file(font, raster / font.filename(), fs::copy_options::overwrite_existing);
      std::ostringstream faces;
      faces << "# Raster faces: name=font file in this folder;pixel height\n";
      for (const auto& [name, pixels] : kRasterFaces)
        faces << name << '=' << font.filename().string() << ';' << pixels << '\n';
      WriteText(raster / "faces.txt", faces.str());
      // The console's font resource file: the same faces, named from the file's own folder.
      if (argc > 4) {
        const fs::path resource = fs::absolute(argv[4]);
        const fs::path relative = fs::relative(fs::absolute(raster / font.filename()), resource.parent_path());
        std::ostringstream list;
        list << "# Font resource file: name=font file from this folder;pixel height\n";
        for (const auto& [name, pixels] : kRasterFaces) list << name << '=' << relative.generic_string() << ';' << pixels << '\n';
        WriteText(resource, list.str());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "fontmake: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
