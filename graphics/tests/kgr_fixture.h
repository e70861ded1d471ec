/*
 * Runs single KGR statements in a test: operands are chained onto a TStatement, Run hands them to
 * KgrDispatch, and the error byte comes back as the result. Drawing goes to a probe view that
 * notes selected calls as text before passing them on to the real view, and input comes from a
 * scripted console that also counts what it was asked. KgrFixture owns both but lends them to the
 * module as plain pointers, so SetUp must install them before the start word is dispatched and
 * TearDown must withdraw them before they are destroyed. TearDown also resets the globals that
 * tests change.
 */
#pragma once
// A KGR module over an offscreen 800 x 600 view and a console answered from a script,
// with statements put on the operand bus as the interpreter would put them.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/view3d.h"
#include "core/view3d_services.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "runtime/api/api.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "tests/support/statement_bus.h"

namespace kv::test {

// Keys, clicks and presses in the order the user gives them; once the script is used up a
// key wait gets Enter.
class TScriptConsole final : public TKgrConsole {
 public:
  struct Event {
    enum Kind { Key, Click, Press } kind;
    uint8_t a = 0, b = 0;  // key kind and code, or the button
    uint16_t x = 0, y = 0;
  };
  void Key(uint8_t kind, uint8_t code) { script.push_back({Event::Key, kind, code, 0, 0}); }
  void Scan(uint8_t code) { Key(3, code); }
  // The same pair that ReadKey gives once the script is empty.
  void Enter() { Key(2, 13); }
  void Click(uint16_t x, uint16_t y) { script.push_back({Event::Click, 0, 0, x, y}); }
  void Press(uint8_t button) { script.push_back({Event::Press, button, 0, 0, 0}); }

  uint16_t PixelWidth() override { return 800; }
  uint16_t PixelHeight() override { return 600; }
  uint16_t Columns() override { return 100; }
  uint8_t Rows() override { return 37; }
  void SetScreenMode(uint8_t mode) override { modes.push_back(mode); }
  void ShowTextScreen() override { ++textScreens; }
  void WaitAnyInput() override { ++waits; }
  // True on an empty script, so a loop that polls for a key comes to an end. A click or press at
  // the front hides the keys behind it until it has been taken.
  bool KeyPressed() override { return script.empty() || script.front().kind == Event::Key; }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    if (script.empty()) {
      kind = 2;
      code = 13;
      return;
    }
    // The front event is taken without a look at its kind, so a test must have a key there when
    // the code under test reads one.
    kind = script.front().a;
    code = script.front().b;
    script.pop_front();
  }
  bool ShiftHeld() override { return shift; }
  bool MouseClicked() override {
    // Anything but a click stays in the script, so asking for the mouse never swallows a key. A
    // click also moves the mouse to its place.
    if (script.empty() || script.front().kind != Event::Click) return false;
    mouseX = script.front().x;
    mouseY = script.front().y;
    script.pop_front();
    return true;
  }
  bool MouseDown() override {
    ++mouseDownAsked;
    // The held answers come before the script: with held at 2 the next two calls say true, and the
    // third looks at the front event. A press found there is left in place for WaitMouseClick to
    // take.
    if (held > 0) {
      --held;
      return true;
    }
    return !script.empty() && script.front().kind == Event::Press;
  }
  // Needs an event in the script, normally the press that MouseDown has just reported, since it
  // takes the front without checking.
  uint8_t WaitMouseClick() override {
    const uint8_t b = script.front().a;
    script.pop_front();
    return b;
  }
  void SetMousePos(int32_t x, int32_t y) override {
    mouseX = static_cast<uint16_t>(x);
    mouseY = static_cast<uint16_t>(y);
  }
  uint16_t MouseX() override { return mouseX; }
  uint16_t MouseY() override { return mouseY; }
  bool MouseEnabled() override { return false; }
  void HidePointer() override {}
  void ShowPointer() override {}
  int32_t DisplayClientWidth() override { return 800; }
  int32_t DisplayClientHeight() override { return 600; }
  // Handles count up from 1 and so differ from the 0 that RestoreScreenRect leaves behind.
  // Comparing saved with restored tells whether the number of rectangles put back matches the
  // number kept.
  intptr_t SaveScreenRect(int32_t, int32_t, int32_t, int32_t) override { return ++saved; }
  void RestoreScreenRect(intptr_t& s, bool) override {
    s = 0;
    ++restored;
  }
  void WriteAt(std::string_view text, int32_t column, int32_t row, uint8_t attribute) override {
    // All texts are kept in order, but place and colour only for the latest one.
    written.push_back(std::string(text));
    lastColumn = column;
    lastRow = row;
    lastAttribute = attribute;
  }
  uint8_t CharColour() override { return 14; }
  uint8_t BackColour() override { return 1; }

  std::deque<Event> script;
  bool shift = false;
  int held = 0;  // further MouseDown answers that a button is still held
  uint16_t mouseX = 0, mouseY = 0;
  std::vector<uint8_t> modes;
  int textScreens = 0, waits = 0, mouseDownAsked = 0, restored = 0;
  intptr_t saved = 0;
  std::vector<std::string> written;
  int32_t lastColumn = 0, lastRow = 0;
  uint8_t lastAttribute = 0;
};

// The view with its viewport fills and contour pen calls noted.
class TProbeView final : public TKGRView {
 public:
  void ClearViewport() override {
    calls.push_back("clear");
    // While the base class clears, index fills are not noted, so a clear shows up as the single
    // entry "clear" even if it is carried out by an index fill.
    inner = true;
    TKGRView::ClearViewport();
    inner = false;
  }
  void FillViewportIndex(uint8_t i) override {
    if (!inner) calls.push_back("index " + std::to_string(i));
    TKGRView::FillViewportIndex(i);
  }
  void FillViewportRGB(uint8_t r, uint8_t g, uint8_t b) override {
    calls.push_back("rgb " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    TKGRView::FillViewportRGB(r, g, b);
  }
  void FillViewportGradient(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2,
                            uint8_t style) override {
    calls.push_back("gradient " + std::to_string(r1) + " " + std::to_string(g1) + " " + std::to_string(b1) + " " +
                    std::to_string(r2) + " " + std::to_string(g2) + " " + std::to_string(b2) + " " +
                    std::to_string(style));
    TKGRView::FillViewportGradient(r1, g1, b1, r2, g2, b2, style);
  }
  void MoveTo(double x, double y) override {
    calls.push_back("move " + Num(x) + " " + Num(y));
    TKGRView::MoveTo(x, y);
  }
  void LineTo(double x, double y) override {
    calls.push_back("line " + Num(x) + " " + Num(y));
    TKGRView::LineTo(x, y);
  }
  void DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) override {
    calls.push_back("arc " + Num(cx) + " " + Num(cy) + " " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " +
                    Num(y2) + " " + Num(r));
    TKGRView::DrawArc(cx, cy, x1, y1, x2, y2, r);
  }
  static std::string Num(double v) {
    // Rounding to thousandths hides floating-point noise, so 9.9999999 is noted as "10" and call
    // lists can be compared as plain text.
    const long long r = std::llround(v * 1000);
    return std::to_string(r / 1000) + (r % 1000 ? "." + std::to_string(std::llabs(r % 1000)) : "");
  }
  void SetBackColorIndex(uint8_t i) override {
    backGiven = i;
    TKGRView::SetBackColorIndex(i);
  }
  std::vector<std::string> calls;
  bool inner = false;
  // Outside the range of a colour index, so it means that no background has been given yet.
  int backGiven = -1;
};

inline TOperandCell Num(double v) { return NumCell(v); }
inline TOperandCell Word(int16_t t, double v = 0) { return WordCell(t, v); }
inline TOperandCell Str(std::string_view s) { return StrCell(s); }
// Global variables as operands: number variable k (ERROR's neighbour first) and string variable k.
inline TOperandCell NumVar(int k) { return WordCell(static_cast<int16_t>(tag::GlobalNumberFirst + k)); }
inline TOperandCell StrVar(int k) { return WordCell(static_cast<int16_t>(tag::GlobalStringFirst + k)); }
// An element reference as the interpreter pushes it: the number, then its three values.
inline std::vector<TOperandCell> Elem(int16_t kind, int number, double a, double b, double c) {
  return {MakeCell(kind, number), MakeCell(tag::ElementValue, a), MakeCell(tag::ElementValue, b),
          MakeCell(tag::ElementValue, c)};
}

// One statement: its word and operands from bus cell 1.
struct TStatement : TStatementBus {
  explicit TStatement(int code) : TStatementBus(tag::StatementWordBase + code) {}
  // Returns TStatement and not its base, so that Run at the end of a chain is the one below, which
  // dispatches to KGR.
  TStatement& operator<<(const TOperandCell& c) {
    Cell(c);
    return *this;
  }
  TStatement& operator<<(const std::vector<TOperandCell>& v) {
    Cells(v);
    return *this;
  }
  // Dispatches it; the error byte afterwards.
  int Run() { return TStatementBus::Run(KgrDispatch); }
};

class KgrFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EndOfWork = 0;
    QelInitVariables();
    view = std::make_unique<TProbeView>();
    // The size is given before Loaded here and in Pen, so the view is already 800 x 600 when
    // Loaded runs.
    view->SetSize(800, 600);
    view->Loaded();
    SetGR(view.get());
    SetKgrConsole(&console);
    InstallKgrModule();
    // A start word with base and end both at cell 1 is a statement without operands. It is
    // dispatched by hand, once the view, console and module are in place, so each test begins with
    // a started module.
    OperandBus.Cells[1].Tag = module::StartWord;
    OperandBus.SetArgBase(1);
    OperandBus.SetArgEnd(1);
    KgrDispatch();
    ScreenMode = 1;  // no wait after each drawing unless a test asks for it
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the module is not left pointing at a
    // dead view or console.
    SetGR(nullptr);
    SetKgrConsole(nullptr);
    View3DReset();
    // Hooks and modes outlive the fixture, so whatever a test put there is replaced here, whether
    // or not the test changed it.
    LineOutputProc = nullptr;
    KgrRunSubProc = QelRunSubByName;
    GraphOutputMode = 2;
    ScreenMode = 2;
    ErrorByte = 0;
    QelFreeVariables();
  }
  // Pixel of the back buffer at a world point.
  platform::TColor At(double x, double y) {
    return view->BackBuffer().Bitmap().Pixel(view->WorldToPixelX(x), view->WorldToPixelY(y));
  }
  platform::TColor Pen(int index) {
    // A small throwaway view turns the index into the colour found in the pixels, so asking for a
    // colour does not disturb the pen of the view under test.
    TKGRView probe;
    probe.SetSize(4, 4);
    probe.Loaded();
    probe.SetPenColorIndex(index);
    return probe.BufferCanvas().Pen().color;
  }

  std::unique_ptr<TProbeView> view;
  TScriptConsole console;
};

}  // namespace kv::test
