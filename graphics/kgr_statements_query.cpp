// GETPOS (picking a point or a box with the keys and the mouse) and GETINFO (the graphic
// state into program variables).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "core/view3d.h"
#include "errors/kgr.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_statements.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"

namespace kv::kgr {

namespace {

TKgrStatement& QueryStatement() { return KgrStatement; }

// PC keyboard scan codes of the cursor keys, as ReadKey delivers them with kind 3.
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81;
// Stands for a mouse click among the key codes. Move receives no scan code except the eight above,
// so 100 cannot be mistaken for a key there.
constexpr int kClick = 100;

// Consulted after the cursor keys have been handled. A code outside these ranges is ignored: 16
// ends the picking, 26 does not.
bool EndsPicking(uint8_t scan) {
  return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
         (scan >= 104 && scan <= 113) || (scan >= 115 && scan <= 132) || scan == 141 || scan == 145;
}

void StoreNumber(int i, double value) {
  QueryStatement().StoreNumberAt(i, Through48(value));
}

// Decimals outside 0 to 15 are pulled to the nearer limit. A number too long for the buffer, such
// as 1e70, becomes an asterisk.
std::string Fixed(double v, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimals, 0, 15));
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("*");
}

// One GETPOS session. Run turns the given points into pixels, reads the options and loops over
// keys and mouse; Move changes the points and redraws the cursor. Positions are kept in pixels
// throughout and become world coordinates again when the loop has ended.
class TPicker {
 public:
  TPicker(TKGRView& view, TKgrConsole& console) : v_(view), c_(console) {
    // Copied once: the limits stay the same for the whole session.
    clip_ = view.pixelViewport;
  }

  void Run();

 private:
  struct TPt {
    int32_t x = 0, y = 0;
  };

  // The pixel of point item at cell i, or false when it is undefined.
  bool PointPixel(int i, TPt& p) {
    if (QueryStatement().NumberAt(i + 3) == UndefinedValue) return false;
    // A point outside the viewport starts at its nearest edge: with a right edge of 639, pixel 700
    // becomes 639.
    p.x = std::clamp(v_.WorldToPixelX(QueryStatement().NumberAt(i + 1)), clip_.left, clip_.right);
    p.y = std::clamp(v_.WorldToPixelY(QueryStatement().NumberAt(i + 2)), clip_.top, clip_.bottom);
    return true;
  }
  // Frees the operands itself because KgrDispatch leaves the bus alone after GETPOS. The caller
  // must return at once, as the cells are gone.
  void Fail(uint8_t error) {
    QueryStatement().Error = error;
    BusFreeCells(QueryStatement().Pos, QueryStatement().Count);
    OperandBus.SetArgEnd(OperandBus.ArgBase());
  }
  bool ReadOptions(int from);
  void Cursor();
  void ShowCoords();
  void HideCoords();
  void MovePoint(int key);
  void MoveBox(int key);
  void Move(int key);
  void World(const TPt& p, double& x, double& y) { v_.PixelToWorld(p.x, p.y, x, y); }

  TKGRView& v_;
  TKgrConsole& c_;
  TPixelRect clip_;
  // Number of cells the points take: 4 for a single point, 8 for a box. It also tells the two
  // modes apart and becomes the count in the result mark.
  int items_ = 4;
  // cur_ is the point being moved; in box mode anchor_ is the opposite corner, which may lie on
  // any side of it.
  TPt cur_, anchor_;
  // xFree_ and yFree_ tell which axes may change, resize_ whether a box may change size, and
  // oneMove_ ends the session after the first move.
  bool xFree_ = true, yFree_ = true, resize_ = true, oneMove_ = false;
  // Pixels per arrow key press, halved and doubled during the session but not below 1.
  int32_t step_ = 8;
  bool coords_ = false;
  int32_t column_ = 1, row_ = 1, decimals_ = 3;
  // Bus cell of the variable that receives the key code; -1 when there is none.
  int keyVar_ = -1;
  intptr_t saved_ = 0;
  bool coordsShown_ = false;
  int keyCode_ = 0;
};

// Takes the cells after the points. Tags it does not know are passed over without an error; on
// false, Fail has already freed the operands.
bool TPicker::ReadOptions(int from) {
  for (int i = from; i <= QueryStatement().Count; ++i) {
    const int16_t t = QueryStatement().Cell(i).Tag;
    if (t == word::X) {
      xFree_ = false;
    } else if (t == word::Y) {
      yFree_ = false;
    } else if (t == word::Off) {
      oneMove_ = true;
    } else if (t == word::Coords) {
      coords_ = true;
      // The column sits in the Coords cell itself; up to two number cells after it give the row
      // and the decimals. Coords 5 followed by 2 and 4 means column 5, row 2, four decimals. The
      // increments consume those cells, so neither is taken for the key variable below.
      column_ = RoundInt(QueryStatement().NumberAt(i));
      if (column_ < 1 || column_ > c_.Columns()) {
        Fail(err::kgr::ColumnOffScreen);
        return false;
      }
      if (i + 1 <= QueryStatement().Count && BusCellIsNumber(i + 1)) {
        row_ = RoundInt(QueryStatement().NumberAt(++i));
        QueryStatement().Cell(i).Tag = 200;
        if (i + 1 <= QueryStatement().Count && BusCellIsNumber(i + 1)) {
          decimals_ = RoundInt(QueryStatement().NumberAt(++i));
          QueryStatement().Cell(i).Tag = 201;
        }
      }
      if (row_ < 1 || row_ > c_.Rows()) {
        Fail(err::kgr::RowOffScreen);
        return false;
      }
    } else if (t == word::NoModify) {
      if (items_ == 8) resize_ = false;
    } else if (t >= 1502 && BusCellIsNumber(i)) {
      // With several number variables the last one gets the key.
      keyVar_ = i;
    }
  }
  return true;
}

// Drawn in XOR mode, so a second call with the same points erases the first. Calls must come in
// pairs, with the points changed just between erasing and drawing. With oneMove_ there is no
// cursor at all.
void TPicker::Cursor() {
  if (oneMove_) return;
  v_.SetXorMode();
  if (items_ == 4) {
    v_.PixelLine(cur_.x, clip_.top, cur_.x, clip_.bottom);
    v_.PixelLine(clip_.left, cur_.y, clip_.right, cur_.y);
  } else {
    v_.PixelLine(anchor_.x, anchor_.y, cur_.x, anchor_.y);
    v_.PixelLine(cur_.x, anchor_.y, cur_.x, cur_.y);
    v_.PixelLine(cur_.x, cur_.y, anchor_.x, cur_.y);
    v_.PixelLine(anchor_.x, cur_.y, anchor_.x, anchor_.y);
  }
  v_.SetCopyMode();
}

void TPicker::ShowCoords() {
  // Safe to repeat in every pass of the loop: text already on screen is not written again, so new
  // coordinates appear only after HideCoords.
  if (!coords_ || coordsShown_) return;
  std::string text;
  double x, y;
  if (items_ == 8) {
    World(anchor_, x, y);
    text = Fixed(x, decimals_) + " " + Fixed(y, decimals_) + " ";
  }
  World(cur_, x, y);
  text += Fixed(x, decimals_) + " " + Fixed(y, decimals_);
  // Column 75 of 80 leaves room for 6 characters; longer text is cut to fit the line.
  const int32_t room = c_.Columns() - column_ + 1;
  if (room <= 0) return;
  if (static_cast<int32_t>(text.size()) > room) text.resize(static_cast<size_t>(room));
  // Saved before writing, or HideCoords would bring back the coordinates instead of what they
  // covered.
  saved_ = c_.SaveScreenRect(column_, row_, static_cast<int32_t>(text.size()), 1);
  // Background colour in the upper four bits, text colour in the lower: 1 and 14 give 30.
  c_.WriteAt(text, column_, row_, static_cast<uint8_t>((c_.BackColour() & 15) << 4 | (c_.CharColour() & 15)));
  coordsShown_ = true;
}

void TPicker::HideCoords() {
  if (!coordsShown_) return;
  c_.RestoreScreenRect(saved_, true);
  coordsShown_ = false;
}

void TPicker::MovePoint(int key) {
  const int32_t s = step_;
  TPt& p = cur_;
  switch (key) {
    case kHome: p.x = clip_.left; break;
    // With the left edge at 0, a step of 8 from x = 5 stops at 0.
    case kLeft: p.x = std::max(p.x - s, clip_.left); break;
    case kRight: p.x = std::min(p.x + s, clip_.right); break;
    case kEnd: p.x = clip_.right; break;
    case kUp: p.y = std::max(p.y - s, clip_.top); break;
    case kPgUp: p.y = clip_.top; break;
    case kDown: p.y = std::min(p.y + s, clip_.bottom); break;
    case kPgDn: p.y = clip_.bottom; break;
    case kClick: {
      const int32_t mx = std::clamp<int32_t>(c_.MouseX(), clip_.left, clip_.right);
      const int32_t my = std::clamp<int32_t>(c_.MouseY(), clip_.top, clip_.bottom);
      // In box mode a click moves the corner on both axes, even with one of them locked; a single
      // point follows the mouse on its free axes.
      const bool both = items_ == 8 || (xFree_ && yFree_);
      if (both || xFree_) p.x = mx;
      if (both || yFree_) p.y = my;
      break;
    }
    default: break;
  }
}

// Shifts both corners by the same amount, so the size stays. The outer edges come from min and max
// because the corners can be in any order.
void TPicker::MoveBox(int key) {
  const int32_t w = cur_.x - anchor_.x, h = cur_.y - anchor_.y;
  const int32_t minX = std::min(anchor_.x, cur_.x), maxX = std::max(anchor_.x, cur_.x);
  const int32_t minY = std::min(anchor_.y, cur_.y), maxY = std::max(anchor_.y, cur_.y);
  int32_t dx = 0, dy = 0;
  const int32_t s = step_;
  switch (key) {
    case kHome: dx = clip_.left - minX; break;
    case kLeft: dx = -s; break;
    case kRight: dx = s; break;
    case kEnd: dx = clip_.right - maxX; break;
    case kUp: dy = -s; break;
    case kPgUp: dy = clip_.top - minY; break;
    case kDown: dy = s; break;
    case kPgDn: dy = clip_.bottom - maxY; break;
    case kClick: {
      // A click brings the cur_ corner to the mouse. If that would push any edge out of the
      // viewport the whole move is dropped, whereas a key move is shortened.
      const int32_t tx = c_.MouseX() - cur_.x, ty = c_.MouseY() - cur_.y;
      if (minX + tx < clip_.left || maxX + tx > clip_.right || minY + ty < clip_.top || maxY + ty > clip_.bottom)
        return;
      dx = tx;
      dy = ty;
      break;
    }
    default: break;
  }
  // Applied after the click's test, so a click that does not fit is refused even if the offending
  // axis is locked.
  if (!xFree_) dx = 0;
  if (!yFree_) dy = 0;
  // A move past an edge puts the box against it.
  dx = std::clamp(dx, clip_.left - minX, clip_.right - maxX);
  // With the top at 0, minY at 5 and a step of 8, dy goes from -8 to -5.
  dy = std::clamp(dy, clip_.top - minY, clip_.bottom - maxY);
  anchor_.x += dx;
  anchor_.y += dy;
  cur_.x = anchor_.x + w;
  cur_.y = anchor_.y + h;
}

void TPicker::Move(int key) {
  // Erases the cursor at the old points; the matching call after the change draws it at the new
  // ones.
  Cursor();
  if (c_.ShiftHeld() || (!resize_ && items_ == 8)) {
    MoveBox(key);
  } else if (items_ == 8 || key == kClick) {
    MovePoint(key);
  } else {
    // For a single point a key along a locked axis does nothing. The test is needed here because
    // MovePoint checks the locks for clicks alone.
    const bool horizontal = key == kHome || key == kLeft || key == kRight || key == kEnd;
    if (horizontal ? xFree_ : yFree_) MovePoint(key);
  }
  Cursor();
  // Keeps the mouse on the moved point.
  c_.SetMousePos(cur_.x, cur_.y);
}

// Needs a point item of four cells first, optionally a second one directly after it, then the
// options. It ends with the points, now in world coordinates, and a result mark on the bus, or
// through Fail with an empty one.
void TPicker::Run() {
  const int p = QueryStatement().Pos;
  if (QueryStatement().Count < p + 3 || QueryStatement().Cell(p).Tag != word::P || StringAmong(p + 1, p + 3)) {
    Fail(err::kgr::FirstNotPoint);
    return;
  }
  // An undefined point starts in the middle of the viewport: edges 100 and 300 give 200.
  if (!PointPixel(p, cur_)) cur_ = {clip_.left + (clip_.right - clip_.left) / 2, clip_.top + (clip_.bottom - clip_.top) / 2};
  // Marks the point as defined for whoever reads the result. It has to follow PointPixel, which
  // tests this cell.
  QueryStatement().Cell(p + 3).SetNumber(0);
  anchor_ = cur_;
  if (QueryStatement().Count >= p + 7 && QueryStatement().Cell(p + 4).Tag == word::P) {
    if (StringAmong(p + 5, p + 7)) {
      Fail(err::kgr::FirstNotPoint);
      return;
    }
    items_ = 8;
    if (!PointPixel(p + 4, cur_)) {
      // An undefined second corner starts two pixels from the first, so the box does not begin as
      // a single dot.
      cur_ = {anchor_.x + 2, anchor_.y + 2};
    }
    QueryStatement().Cell(p + 7).SetNumber(0);
  }
  if (!ReadOptions(p + items_)) return;
  // The items move down over the statement word; the result mark follows them.
  const int base = OperandBus.ArgBase();
  // Source and destination overlap, so the copy must run upwards: a cell is then read before it is
  // overwritten.
  for (int k = 0; k < items_; ++k) QueryStatement().Cell(base + k) = QueryStatement().Cell(p + k);
  QueryStatement().Cell(base + items_) = MakeCell(word::Results, 0);
  QueryStatement().Cell(base + items_).SetWord(1, static_cast<int16_t>(items_));

  c_.SetMousePos(cur_.x, cur_.y);
  c_.MouseClicked();
  Cursor();
  ShowCoords();
  for (bool done = false; !done;) {
    if (!c_.KeyPressed()) {
      if (c_.MouseClicked()) {
        HideCoords();
        keyCode_ = kClick;
        Move(kClick);
        done = oneMove_;
      } else if (c_.MouseDown()) {
        // A button press reports the code of Enter or Esc, so the program can treat it like the
        // key.
        keyCode_ = c_.WaitMouseClick() == 1 ? 13 : 27;
        done = true;
      }
    } else {
      HideCoords();
      uint8_t kind = 0, code = 0;
      c_.ReadKey(kind, code);
      keyCode_ = code;
      if (kind == 0) {
        // The step doubles while it is under half the viewport height: for edges 0 and 479 the
        // limit is 239, so it grows from 8 up to 256 and stops there.
        if (code == '+' && step_ < (clip_.bottom - clip_.top) / 2) step_ *= 2;
        else if (code == '-') step_ = std::max(1, step_ / 2);
      } else if (kind == 1 || kind == 2) {
        done = true;
      } else if (kind == 3) {
        if (code == kHome || code == kUp || code == kPgUp || code == kLeft || code == kRight || code == kEnd ||
            code == kDown || code == kPgDn) {
          Move(code);
          done = oneMove_;
        } else if (EndsPicking(code)) {
          done = true;
        }
      } else if (kind == 4) {
        if (code == 59) step_ = std::max(1, step_ / 2);
        else if (code == 60 && step_ < (clip_.bottom - clip_.top) / 2) step_ *= 2;
      }
    }
    // The work was ended meanwhile (the display closed): take the point as it stands.
    if (EndOfWork) done = true;
    if (!done) ShowCoords();
  }
  HideCoords();
  // The closing half of the pair begun before the loop: it removes the cursor from the picture.
  Cursor();
  v_.SetCopyMode();
  OperandBus.SetArgEnd(base + items_);
  double x, y;
  // Converted back from pixels, so even a point that was never moved may differ slightly from the
  // one given.
  World(items_ == 8 ? anchor_ : cur_, x, y);
  QueryStatement().Cell(base + 1).SetNumber(x);
  QueryStatement().Cell(base + 2).SetNumber(y);
  if (items_ == 8) {
    World(cur_, x, y);
    QueryStatement().Cell(base + 5).SetNumber(x);
    QueryStatement().Cell(base + 6).SetNumber(y);
  }
  // Written last, from a cell beyond the moved points. It is 100 when a click ended a one-move
  // session, and 0 if the work ended before any input.
  if (keyVar_ >= 0) StoreNumber(keyVar_, keyCode_);
}

// The answer of a number keyword; false for a keyword without one.
bool NumberAnswer(int16_t keyword, std::vector<double>& out) {
  // Used without a null test: KgrDispatch turns GETINFO away when there is no view.
  TKGRView& v = *GR();
  TKgrConsole& c = KgrConsole();
  switch (keyword) {
    case word::Grout: out = {static_cast<double>(GraphOutputMode)}; return true;
    case word::Grmode: out = {static_cast<double>(ScreenMode)}; return true;
    case word::Grcol: out = {static_cast<double>(v.penColorIndex)}; return true;
    case word::Grback: out = {static_cast<double>(v.backIndex)}; return true;
    case word::Setline: out = {static_cast<double>(v.lineType)}; return true;
    case word::Window: {
      double xMin, xMax, yMin, yMax;
      v.GetWorldWindow(xMin, xMax, yMin, yMax);
      // Reordered from ranges to corners: x 0 to 10 and y 0 to 5 answer 0, 0, 10, 5.
      out = {xMin, yMin, xMax, yMax};
      return true;
    }
    case word::View: {
      double left, right, bottom, top;
      v.GetViewportFractions(left, right, bottom, top);
      out = {left, bottom, right, top};
      return true;
    }
    case word::Display: out = {static_cast<double>(c.PixelWidth()), static_cast<double>(c.PixelHeight()), 256}; return true;
    case word::Vector: {
      double tx, ty, tz, ex, ey, ez;
      View3DGetAxes(tx, ty, tz, ex, ey, ez);
      View3DState st;
      View3DGetState(st);
      constexpr double kDeg = 180 / 3.14159265358979323846;
      // The two angles come last and in degrees, so a caller wanting six numbers can leave them
      // off.
      out = {tx, ty, tz, ex, ey, ez, st.Elevation * kDeg, st.Azimuth * kDeg};
      return true;
    }
    default: return false;
  }
}

bool StringAnswer(int16_t keyword, std::string& out) {
  if (keyword == word::Drive) {
    TKgrConsole& c = KgrConsole();
    // A console of 640 by 480 pixels answers DISP,SuperVGA,80,30.
    out = "DISP,SuperVGA," + std::to_string(c.PixelWidth() / 8) + "," + std::to_string(c.PixelHeight() / 16);
  } else if (keyword == word::Font) {
    out = GR()->GetVectorFontName();
  } else {
    return false;
  }
  if (out.size() > 80) out.resize(80);
  return true;
}

}  // namespace

// A new picker for each statement, so step, locks and options start from their defaults.
void KgrGetPos() {
  TPicker picker(*GR(), KgrConsole());
  picker.Run();
}

// Handles groups of variables, a separator and a keyword, up to the first error. Numbers go
// straight into their variables, while strings are gathered at the start of the bus range for the
// caller to collect.
void KgrGetInfo() {
  TKgrStatement& s = KgrStatement;
  TOperandBus& bus = OperandBus;
  // Results start at the statement word's cell. A group spans at least three cells and yields at
  // most one string, so writing never overtakes the cells still to be read.
  int result = bus.ArgBase();
  int strings = 0;
  int pos = s.Pos;
  while (pos <= s.Count && s.Error == 0) {
    const int groupStart = pos;
    while (pos < s.Count && QueryStatement().Cell(pos - 1).Tag != word::Separator) ++pos;
    const int16_t keyword = QueryStatement().Cell(pos).Tag;
    // Variables in cells 11 to 14, a separator in 15 and the keyword in 16 give 16 - 1 - 11 = 4. A
    // separator missing before the keyword is caught below as a wrong count.
    const int count = pos - 1 - groupStart;
    std::vector<double> numbers;
    std::string text;
    if (QueryStatement().Cell(pos - 1).Tag != word::Separator || count < 0) {
      s.Error = err::kgr::WrongVariableCount;
    } else if (NumberAnswer(keyword, numbers)) {
      // Vector may be asked for six values, without the angles, or for all eight.
      const bool fits = keyword == word::Vector ? (count == 6 || count == 8)
                                                : count == static_cast<int>(numbers.size());
      // Stops at the first cell that is not a number variable; those before it have already been
      // changed.
      for (int k = 0; fits && k < count && s.Error == 0; ++k) {
        const int i = groupStart + k;
        if (QueryStatement().Cell(i).Tag < tag::LastErrorNumber || !BusCellIsNumber(i)) s.Error = err::kgr::ExpectedNumberVariable;
        else StoreNumber(i, numbers[static_cast<size_t>(k)]);
      }
      if (!fits) s.Error = err::kgr::WrongVariableCount;
    } else if (StringAnswer(keyword, text)) {
      const int16_t t = QueryStatement().Cell(groupStart).Tag;
      if (count != 1) {
        s.Error = err::kgr::WrongVariableCount;
      } else if (t < tag::GlobalStringFirst || t > tag::FrameStringLast) {
        s.Error = err::kgr::ExpectedStringVariable;
      } else {
        PHeapStr copy = QueryStatement().Cell(groupStart).HeapStr();
        // Detached before it is freed, so the cell does not keep a pointer to a released string.
        QueryStatement().Cell(groupStart).SetHeapStr(nullptr);
        HeapStrFree(copy);
        // The result keeps the variable's own tag, which still tells which variable the string is
        // meant for.
        QueryStatement().Cell(result) = MakeCell(t, 0);
        QueryStatement().Cell(result).SetHeapStr(HeapStrNew(text));
        ++result;
        ++strings;
      }
    } else {
      s.Error = err::kgr::BadOperand;
    }
    ++pos;
  }
  if (s.Error != 0) {
    s.Code = 0;
  } else if (strings == 0) {
    // Numbers are already in their variables, so nothing is left to hand over and the range is
    // emptied.
    bus.SetArgEnd(bus.ArgBase());
  } else {
    // Same layout as GETPOS: the results, then a mark holding their count, with the range ending
    // at the mark.
    QueryStatement().Cell(result) = MakeCell(word::Results, 0);
    QueryStatement().Cell(result).SetWord(1, static_cast<int16_t>(strings));
    bus.SetArgEnd(result);
  }
}

}  // namespace kv::kgr
