// KGR statements that set the output, the window, viewport, clip, colours, line and font,
// clear the view and save or restore pixel rectangles as picture files.
#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "core/view3d.h"
#include "errors/kgr.h"
#include "graphics/current_view.h"
#include "graphics/dog_bitmaps.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_statements.h"
#include "graphics/kgr_view.h"
#include "graphics/wmf_bitmap.h"
#include "platform/paths.h"
#include "runtime/vm/interpreter_state.h"

namespace kv::kgr {

namespace {

TKGRView& G() { return *GR(); }
TKgrStatement& SettingsStatement() { return KgrStatement; }

// Pos and Count are both inclusive: Pos 3 with Count 5 gives 3 operands, and a Pos one past Count
// gives 0.
int32_t OperandCount() { return SettingsStatement().Count - SettingsStatement().Pos + 1; }

// The single number of GROUT, GRMODE, GRCOL, GRBACK and SETLINE; false (error 5) without one.
bool SingleNumber(double& v) {
  // The count is tested first, so the cell at Pos is not looked at when the statement has no
  // operand left.
  if (OperandCount() < 1 || !BusCellIsNumber(SettingsStatement().Pos)) {
    SettingsStatement().Error = err::kgr::NotANumber;
    return false;
  }
  v = SettingsStatement().NumberAt(SettingsStatement().Pos);
  return true;
}

// Program text of a recorded statement keeps the name a literal.
std::string LiteralText(std::string_view name) {
  std::string s;
  // Quotes and control characters are dropped, so a"b comes out as ab. The cast keeps bytes from
  // 0x80 up, which would compare as negative where char is signed.
  for (char c : name)
    if (c != '"' && static_cast<unsigned char>(c) >= 0x20) s += c;
  return s;
}

// A number or the value of an X, Y, A or M modifier.
bool CoordinateCell(int i, double& v) {
  const int16_t t = SettingsStatement().Cell(i).Tag;
  // This is a range test on the tags, so it depends on the words from X to M having neighbouring
  // values.
  if (!BusCellIsNumber(i) && (t < word::X || t > word::M)) return false;
  v = SettingsStatement().NumberAt(i);
  return true;
}

void RunRedraw() {
  if (KgrRunSubProc && KgrRedrawSubName) KgrRunSubProc(LongStrView(KgrRedrawSubName));
}

// Repeats for as long as the mouse button is down, working out a new window, running the redraw
// procedure and repainting. Each window is computed from the one read at the start and the total
// mouse travel, so rounding does not build up over a long drag.
void InteractiveShiftOrScale(bool scale) {
  SetRedrawSub(TakeStringAt(SettingsStatement().Pos));
  TKGRView& v = G();
  TKgrConsole& console = KgrConsole();
  double xMin, xMax, yMin, yMax;
  v.GetWorldWindow(xMin, xMax, yMin, yMax);
  const int startX = console.MouseX(), startY = console.MouseY();
  int lastX = startX, lastY = startY;
  double lastK = 1;
  do {
    console.MouseClicked();
    const int mx = console.MouseX(), my = console.MouseY();
    // In a do-while loop, continue jumps to the condition, so the button, the error byte and
    // EndOfWork are still tested when the mouse rests.
    if (mx == lastX && my == lastY) continue;
    lastX = mx;
    lastY = my;
    double x1, y1, x2, y2;
    if (scale) {
      // 50 pixels down in a view 200 high gives k = 1.25: the window grows by a quarter about its
      // centre and the picture shrinks. A purely sideways move leaves k unchanged and is skipped.
      const double k = static_cast<double>(my - startY) / v.Height() + 1;
      if (k == lastK) continue;
      lastK = k;
      const double cx = (xMin + xMax) / 2, cy = (yMin + yMax) / 2;
      const double hw = (xMax - xMin) * k / 2, hh = (yMax - yMin) * k / 2;
      x1 = cx - hw;
      x2 = cx + hw;
      y1 = cy - hh;
      y2 = cy + hh;
    } else {
      // The window moves against the mouse so that the picture follows it: with scaleX 2, a drag
      // of 10 pixels to the right gives dx = -5. The y difference is taken the other way round
      // because pixels count downwards.
      const double dx = v.scaleX != 0 ? (startX - mx) / v.scaleX : 0;
      const double dy = v.scaleY != 0 ? (my - startY) / v.scaleY : 0;
      x1 = xMin + dx;
      y1 = yMin + dy;
      x2 = xMax + dx;
      y2 = yMax + dy;
    }
    v.SetWindow(x1, y1, x2, y2);
    // Paint returns at once while the screen is locked, so the unlock has to come before the
    // repaint.
    v.LockScreen();
    v.SetCopyMode();
    RunRedraw();
    v.UnlockScreen();
    v.Repaint();
  } while (console.MouseDown() && ErrorByte == 0 && !EndOfWork);
}

// The console rectangle in pixels, counted from 0.
int32_t ConsoleRight() { return KgrConsole().PixelWidth() - 1; }
int32_t ConsoleBottom() { return KgrConsole().PixelHeight() - 1; }

// Edges are inclusive pixels counted from 0. The named flag tells a missing file name from an
// empty one.
struct TPictureRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::string fileName;
  bool named = false;
};

// The operands of SAVEWIND and RESTWIND, checked; false with the error set. A w x h request
// covers w x h pixels in both directions.
bool PictureRect(TPictureRect& r) {
  // Starting from the whole console lets a missing X or Y mean the full width or height, and an X
  // without a size run to the right edge.
  r.right = ConsoleRight();
  r.bottom = ConsoleBottom();
  for (int i = SettingsStatement().Pos; i <= SettingsStatement().Count; ++i) {
    const int16_t t = SettingsStatement().Cell(i).Tag;
    if (t == word::X || t == word::Y) {
      // Operands count pixels from 1 and edges from 0. X 11 with size 20 gives left 10 and right
      // 11 + 20 - 2 = 29, which is 20 pixels; the sum is made in 64 bits and then cut to the
      // console.
      const int32_t at = RoundInt(SettingsStatement().NumberAt(i));
      const bool sized = i + 1 <= SettingsStatement().Count && BusCellIsNumber(i + 1);
      const int64_t size = sized ? RoundInt(SettingsStatement().NumberAt(i + 1)) : 0;
      if (t == word::X) {
        r.left = at - 1;
        if (sized) r.right = static_cast<int32_t>(std::min<int64_t>(int64_t{at} + size - 2, ConsoleRight()));
      } else {
        r.top = at - 1;
        if (sized) r.bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{at} + size - 2, ConsoleBottom()));
      }
      if (sized) ++i;
    } else if (BusCellIsString(i)) {
      r.fileName = TakeStringAt(i);
      r.named = true;
    }
  }
  // The first failing test sets the error. As edges are inclusive, a size of 1 makes both edges
  // equal and is refused as empty, so the smallest rectangle accepted is 2 by 2.
  if (r.right < r.left) SettingsStatement().Error = err::kgr::RightLeftOfLeft;
  else if (r.bottom < r.top) SettingsStatement().Error = err::kgr::BottomAboveTop;
  else if (r.left == r.right || r.top == r.bottom) SettingsStatement().Error = err::kgr::EmptyWindow;
  else if (!r.named) SettingsStatement().Error = err::kgr::NoFileName;
  return SettingsStatement().Error == 0;
}

}  // namespace

void Grout() {
  double v;
  if (!SingleNumber(v)) return;
  const int32_t m = RoundInt(v);
  if (m < 0 || m > 2) {
    SettingsStatement().Error = err::kgr::OutputModeUnsupported;
    return;
  }
  GraphOutputMode = static_cast<uint8_t>(m);
}

void Grmode() {
  double v;
  if (!SingleNumber(v)) return;
  const int32_t m = RoundInt(v);
  if (m < 0 || m > 2) {
    SettingsStatement().Error = err::kgr::BadMode;
    return;
  }
  // The console is switched first, so if that call throws, ScreenMode keeps its former value.
  KgrConsole().SetScreenMode(static_cast<uint8_t>(m));
  ScreenMode = static_cast<uint8_t>(m);
}

void Grcol() {
  double v;
  if (!SingleNumber(v)) return;
  const int32_t n = RoundInt(v);
  // SetPenColorIndex draws with the low four bits, while the recorded text keeps the number as
  // given: 17 draws with colour 1 and is recorded as 17.
  G().SetPenColorIndex(n);
  // The longest int32 takes 11 characters, so to_chars cannot run out of room and its error code
  // needs no test.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  RecordStatement("grCol " + std::string(digits, end));
}

void Grback() {
  double v;
  if (SingleNumber(v)) G().SetBackColorIndex(Clamp255(v));
}

void Setline() {
  double v;
  // No range test is needed here: SetLineStyle draws any type other than 3, 4 and 5 as a solid
  // line.
  if (SingleNumber(v)) G().SetLineStyle(RoundInt(v));
}

// Clears the whole client area, unlike CLRVIEW, which fills the viewport.
void Grcls() { G().ClearView(); }

void Font() {
  const int p = SettingsStatement().Pos;
  if (OperandCount() < 1 || !BusCellIsString(p)) {
    SettingsStatement().Error = err::kgr::BadFontName;
    return;
  }
  const std::string name = TakeStringAt(p);
  // An unknown name leaves the font chosen before in use. The slant is reset either way, so that
  // the slant of an earlier FONT does not carry over.
  G().SelectVectorFont(name);
  G().SetTextSlant(0);
  if (p + 1 <= SettingsStatement().Count && SettingsStatement().Cell(p + 1).Tag == word::Grout) G().SetTextSlant(SettingsStatement().NumberAt(p + 1));
  RecordStatement("font \"" + LiteralText(name) + "\"");
}

void Clrview() {
  uint8_t v[7];
  int n = 0;
  for (int i = SettingsStatement().Pos; i <= SettingsStatement().Count && BusCellIsNumber(i); ++i) {
    // Every leading number is counted but no more than seven are stored, so a longer list cannot
    // overrun v and ends in the default case, which does nothing.
    if (n < 7) v[n] = Clamp255(SettingsStatement().NumberAt(i));
    ++n;
  }
  switch (n) {
    case 0: G().ClearViewport(); break;
    case 1: G().FillViewportIndex(v[0]); break;
    case 3: G().FillViewportRGB(v[0], v[1], v[2]); break;
    case 7: G().FillViewportGradient(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); break;
    default: break;
  }
}

void Window() {
  const int n = OperandCount(), p = SettingsStatement().Pos;
  if (n != 4 && n != 5) {
    SettingsStatement().Error = err::kgr::WrongOperandCount;
    return;
  }
  double c[4];
  for (int k = 0; k < 4; ++k)
    if (!CoordinateCell(p + k, c[k])) {
      SettingsStatement().Error = err::kgr::NotANumber;
      return;
    }
  const double w = c[2] - c[0], h = c[3] - c[1];
  // With the proportional word one flat side is allowed, because SetWindowKeepAspect derives the
  // missing extent from the other: 0, 0, 10, 0 is accepted. A fifth operand of another kind is
  // ignored.
  if (n == 5 && SettingsStatement().Cell(p + 4).Tag == word::Prop) {
    if (w < FloatEps && h < FloatEps) SettingsStatement().Error = err::kgr::EmptyWindow;
    else G().SetWindowKeepAspect(c[0], c[1], c[2], c[3]);
    return;
  }
  if (w < FloatEps) SettingsStatement().Error = err::kgr::RightLeftOfLeft;
  else if (h < FloatEps) SettingsStatement().Error = err::kgr::BottomAboveTop;
  else G().SetWindow(c[0], c[1], c[2], c[3]);
}

void View() {
  const int p = SettingsStatement().Pos;
  if (OperandCount() != 4) {
    SettingsStatement().Error = err::kgr::WrongOperandCount;
    return;
  }
  for (int k = 0; k < 4; ++k)
    if (!BusCellIsNumber(p + k)) {
      SettingsStatement().Error = err::kgr::NotANumber;
      return;
    }
  const double x1 = SettingsStatement().NumberAt(p), y1 = SettingsStatement().NumberAt(p + 1), x2 = SettingsStatement().NumberAt(p + 2), y2 = SettingsStatement().NumberAt(p + 3);
  // The order is left, bottom, right, top. An empty or reversed viewport is refused, as
  // SetWindowKeepAspect divides by the viewport's height.
  if (x2 - x1 < FloatEps || y2 - y1 < FloatEps) {
    SettingsStatement().Error = err::kgr::ValueOutOfRange;
    return;
  }
  G().SetViewport(x1, y1, x2, y2);
}

void ShiftOrScale(bool scale) {
  if (OperandCount() == 1 && BusCellIsString(SettingsStatement().Pos)) {
    InteractiveShiftOrScale(scale);
    return;
  }
  // The neutral values, 1 for a scale and 0 for a shift, leave a direction that is not named
  // unchanged. If X or Y is repeated, the last one counts.
  double x = scale ? 1 : 0, y = x;
  for (int i = SettingsStatement().Pos; i <= SettingsStatement().Count; ++i) {
    const int16_t t = SettingsStatement().Cell(i).Tag;
    if (t == word::X) x = SettingsStatement().NumberAt(i);
    else if (t == word::Y) y = SettingsStatement().NumberAt(i);
    else {
      SettingsStatement().Error = err::kgr::BadOperand;
      return;
    }
  }
  if (scale) {
    // ScaleWindow divides the window's bounds by these factors, so zero is impossible and a
    // negative one would mirror the picture.
    if (x <= 0 || y <= 0) SettingsStatement().Error = err::kgr::ScaleNotPositive;
    else G().ScaleWindow(x, y);
  } else {
    G().ShiftWindow(x, y);
  }
}

void Drive() {
  if (OperandCount() < 1) return;
  const int p = SettingsStatement().Pos;
  TKGRView& v = G();
  TWMFBITMAP& buffer = v.BackBuffer();
  if (SettingsStatement().Cell(p).Tag == word::Wmf) {
    if (p + 3 > SettingsStatement().Count || !BusCellIsString(p + 1) || !BusCellIsNumber(p + 2) || !BusCellIsNumber(p + 3))
      return;
    const std::string name = TakeStringAt(p + 1);
    const int32_t w = RoundInt(SettingsStatement().NumberAt(p + 2)), h = RoundInt(SettingsStatement().NumberAt(p + 3));
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return;
    // The view's size is stored only when no recording is running, so a second metafile in a row
    // does not replace the screen size with that of the first picture.
    if (!buffer.recording) buffer.SaveViewState(v.Height(), v.Width(), 0);
    // Resize leaves the buffer alone while keepSize is set, so the flag has to be up before the
    // size changes. ResetViewport in turn reads the new client size.
    buffer.keepSize = true;
    v.SetSize(w + 1, h + 1);
    v.ResetViewport();
    v.SetCopyMode();
    buffer.SwitchToMetafile(platform::NativePath(name), h, w);
    // The buffer's text pen is tied to one canvas, so it is made again after the switch. The pen
    // colour follows because SetPenColorIndex looks at the recording flag.
    v.RebindBufferPen();
    v.SetPenColorIndex(0);
  } else if (SettingsStatement().Cell(p).Tag == word::Disp) {
    bool written = true;
    if (buffer.recording) {
      // The result is held back and thrown on at the end, when the size, viewport and pen are
      // restored.
      written = buffer.SwitchToMetafile("", 0, 0);
      int32_t h, w;
      uint8_t alignment;
      buffer.GetViewState(h, w, alignment);
      v.SetPenWidth(1);
      v.SetSize(w, h);
    }
    v.ResetViewport();
    v.SetCopyMode();
    v.RebindBufferPen();
    if (!written) throw std::runtime_error("the metafile could not be written");
  }
}

void ClipArea() {
  TKGRView& v = G();
  const int p = SettingsStatement().Pos;
  const int32_t right = ConsoleRight(), bottom = ConsoleBottom();
  if (OperandCount() == 1 && SettingsStatement().Cell(p).Tag == word::Off) {
    v.viewportLimit = {0, 0, right, bottom};
    // savedViewport holds the viewport before any clip area cut it, so switching the clip off
    // needs no new calculation.
    v.pixelViewport = v.savedViewport;
    return;
  }
  bool four = OperandCount() == 4;
  for (int k = 0; four && k < 4; ++k) four = BusCellIsNumber(p + k);
  if (!four) {
    SettingsStatement().Error = err::kgr::BadOperandWord;
    return;
  }
  int32_t c[4];
  for (int k = 0; k < 4; ++k) {
    // Operands count from 1. The subtraction is done in 64 bits so that the smallest int32 does
    // not overflow; on a console 640 wide, 700 becomes 639.
    const int64_t at = int64_t{RoundInt(SettingsStatement().NumberAt(p + k))} - 1;
    const int32_t limit = k % 2 == 0 ? right : bottom;
    c[k] = static_cast<int32_t>(at < 0 ? 0 : at > limit ? limit : at);
  }
  v.viewportLimit = {c[0], c[1], c[2], c[3]};
  const TPixelRect& vp = v.savedViewport;
  // The cut starts from savedViewport and not from the current pixel viewport, so a new clip area
  // may be larger than the one before it.
  v.pixelViewport = {std::max(c[0], vp.left), std::max(c[1], vp.top), std::min(c[2], vp.right),
                     std::min(c[3], vp.bottom)};
}

void SaveWind() {
  TPictureRect r;
  if (!PictureRect(r)) return;
  DogSaveBufferRect(r.fileName, r.left, r.top, r.right, r.bottom, G().BackBuffer());
}

void RestWind() {
  TPictureRect r;
  if (!PictureRect(r)) return;
  TKGRView& v = G();
  int32_t w, h;
  DogGetBitmapSize(r.fileName, w, h);
  if (w < 0) return;
  // Left 10 and width 20 end at pixel 29; the viewport is narrowed only if that passes the
  // requested edge. The picture starts at the rectangle's own corner, so left and top need no cut.
  const bool cut = int64_t{r.left} + w - 1 > r.right || int64_t{r.top} + h - 1 > r.bottom;
  int32_t l = 0, t = 0, rt = 0, b = 0;
  if (cut) {
    v.GetViewportRect(l, t, rt, b);
    v.SetViewportRect(l, t, std::min(rt, r.right), std::min(b, r.bottom));
  }
  DogDrawBitmapFile(r.fileName, r.left, r.top, 0);
  // The former pixel viewport is put back, or later drawing would stay confined to this picture's
  // rectangle.
  if (cut) v.SetViewportRect(l, t, rt, b);
}

}  // namespace kv::kgr
