#pragma once
// Inside the KGR module: the statements, called by KgrDispatch with KgrStatement set, and
// the bus helpers they share.
#include <cstdint>
#include <string>

#include "core/real48.h"  // Through48
#include "graphics/kgr_module.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

class TKGRView;

namespace kgr {

// Statement codes (statement word tag - 100) and the tags of words read as modifiers.
namespace code {
inline constexpr int32_t GROUT = 2, DRIVE = 3, WINDOW = 4, SCALE = 5, SHIFT = 6, VIEW = 7, FONT = 8,
                         SHSC = 12, CLIPAREA = 15, DRAW = 50, TEXT = 51, GETPOS = 52, DRAW3D = 53,
                         GRMODE = 61, GRCOL = 62, GRBACK = 63, SETLINE = 64, VECTOR = 65, GRCLS = 67,
                         HARDCOPY = 68, SAVEWIND = 69, RESTWIND = 70, GETINFO = 72, CLRVIEW = 73,
                         Rotate = 100, Start = -100, End = -56;
}
namespace word {
inline constexpr int16_t P = 1, L = 2, C = 3, O = 4, X = 5, Y = 6, A = 7, M = 8, K = 12, Z = 15,
                         Off = 41, Separator = 85, Results = 92, Grout = 102, Drive = 103, Window = 104,
                         Scale = 105, Shift = 106, View = 107, Font = 108, Into = 109, Prop = 111,
                         Coords = 113, Italic = 114, Grmode = 161, Grcol = 162, Grback = 163,
                         Setline = 164, Vector = 165, NoModify = 174, Display = 180, SetXor = 189,
                         H = 190, Wmf = 199, Disp = 200, Curve3D = 101, TwoPoint = 103, FiveValue = 104;
}
// StringAmong (statement_args.h): the value cells a statement reads or writes as numbers,
// where a damaged program may have put a string.
// Nearest integer, halves to even, kept inside int32.
int32_t RoundInt(double v);
uint8_t Clamp255(double v);
// Appends the statement's program text to the recording XML graphics base, if any.
void RecordStatement(const std::string& text);
// The redraw subroutine of the interactive SHIFT, SCALE and 3-D rotation (empty: none).
void SetRedrawSub(const std::string& name);

// Settings and pictures.
void Grout();
void Grmode();
void Grcol();
void Grback();
void Setline();
void Grcls();
void Font();
void Clrview();
void Window();
void View();
void ShiftOrScale(bool scale);
void Drive();
void ClipArea();
void SaveWind();
void RestWind();
// Drawing and text.
void KgrDrawItems(bool threeD, int32_t first, int32_t last);
void KgrText();
// 3-D view.
void KgrVector();
void KgrPlaneView(uint8_t kind, double depth);
// Picking and query.
void KgrGetPos();
void KgrGetInfo();

}  // namespace kgr
}  // namespace kv
