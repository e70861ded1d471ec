#pragma once
// The engraving the MTEXT tests and pictures use: a stroke font of the test's own, "TEST.FNT",
// in a font folder the test makes: 'A' a caret (0, 0) - (4, 8) - (8, 0), 'B' with the prefix
// 254 (four times as large) a bar (0, 0) - (1, 0), every other code without strokes; each
// glyph advances 12 units of a cell 13 high. "TEST.CHR", a BGI stroke font of one character
// 'C' with the capital height 10: a move to (0, 0), a line to (5, 10), advance 6.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/font_container.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "graphics/kgr_view.h"

namespace kv::test {

inline void WriteTestFonts(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "FONT_FNT");
  std::vector<uint8_t> data;
  for (int code = 33; code <= 255; ++code) {
    if (code == 'A') data.insert(data.end(), {0x30, 0xB4, 0x38});
    if (code == 'B') data.insert(data.end(), {254, 0x30, 0x31});
    data.push_back(0);
  }
  std::ofstream(folder / "FONT_FNT" / "TEST.FNT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  std::filesystem::create_directories(folder / "FONT_BGI");
  std::vector<uint8_t> chr = {'P', 'K', 8, 8, 'B', 'G', 'I', ' ', 'T', ' ', 0x1A, 16, 0, 0, 0, 0};
  // The font header at 16: '+', one character from 'C', capital height 10.
  chr.insert(chr.end(), {'+', 1, 0, 0, 'C', 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0});
  chr.insert(chr.end(), {0, 0, 6});                    // its stroke offset and width
  chr.insert(chr.end(), {0x80, 0, 0x85, 0x8A, 0, 0});  // move to (0, 0), line to (5, 10), end
  std::ofstream(folder / "FONT_BGI" / "TEST.CHR", std::ios::binary)
      .write(reinterpret_cast<const char*>(chr.data()), static_cast<std::streamsize>(chr.size()));
}

// The view's vector font := TEST.FNT of the folder, text height 13 (one unit a glyph unit).
inline bool SelectTestFont(TKGRView& view, const std::filesystem::path& folder) {
  WriteTestFonts(folder);
  SetFontContainerFolder(folder);
  if (!view.SelectVectorFont("TEST.FNT")) return false;
  view.SetTextHeight(13);
  view.SetTextDirection(0);
  return true;
}

// The engraving of the pictures: "ABA" 3 high with 1 between the characters from (-12, -4),
// the tool from (-14, -8, 0) with its home 3 above; the error byte.
inline int EngraveTestText(TpsRun& run) {
  run.Statement(tps::kCodeFrom, {Num(-14), Num(-8), Num(0)});
  return run.Statement(tps::kCodeMtext, {Word(tps::kPoint), Num(-12), Num(-4), Num(0), Str("ABA"), Word(tps::kWordHeight, 3),
                                   Word(tps::kWordSpace, 1), Word(tps::kWordFr, 80)});
}

}  // namespace kv::test
