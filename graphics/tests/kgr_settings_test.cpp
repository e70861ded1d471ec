// The KGR module's registration, start, dispatch and its setting statements.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/kgr_statements.h"
#include "errors/kgr.h"
#include "graphics/kt_message_dialog.h"
#include "graphics/tests/kgr_fixture.h"
#include "platform/codepage.h"
#include "platform/terminator.h"
#include "runtime/vm/module_table.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace kv::kgr;

using KgrSettings = KgrFixture;

// Runs the KGR module's start and setting statements one by one and checks the returned error, the
// global modes and the view they act on. A TStatement gathers operand cells with << and Run
// returns the error number, 0 for success. Table-driven tests put the state back to known values
// before each case, so a refused statement can be seen to change nothing. Hooks set for recording,
// dialogs and termination are global and are cleared again by the tests that set them.
TEST_F(KgrSettings, RegistersAsModuleOneAndStartsWithItsDefaults) {
  EXPECT_EQ(ModuleTable[1].Name.Str(), "KGR");
  EXPECT_EQ(ModuleTable[1].Dispatcher, &KgrDispatch);
  EXPECT_NE(View3DGR, nullptr);
  EXPECT_NE(View3DToolkit, nullptr);
  EXPECT_NE(View3DContours, nullptr);
  GraphOutputMode = 0;
  View3DThickness = 3;
  View3DRotateStep = 1;
  ASSERT_EQ(TStatement(code::Start).Run(), 0);
  EXPECT_EQ(GraphOutputMode, 2);
  EXPECT_EQ(ScreenMode, 2);
  EXPECT_EQ(View3DThickness, 0);
  EXPECT_EQ(View3DRotateStep, 0.1);
  double tx, ty, tz, ex, ey, ez;
  View3DGetAxes(tx, ty, tz, ex, ey, ez);
  const double d = 1 / std::sqrt(3.0);
  EXPECT_NEAR(tx, d, 1e-9);
  EXPECT_NEAR(ty, d, 1e-9);
  EXPECT_NEAR(tz, d, 1e-9);
  EXPECT_EQ(ex, 0);
  EXPECT_EQ(KgrViewMatrix.m[3][3], 1);
  EXPECT_EQ(KgrViewMatrix.m[0][0], 1);
  EXPECT_EQ(KgrViewMatrix.m[2][2], 1);
  EXPECT_EQ(KgrViewMatrix.m[3][2], 0);
}

TEST_F(KgrSettings, StartWithoutAViewAsksAndIgnoreLeavesTheModuleInert) {
  SetGR(nullptr);
  std::string text;
  // The responder takes the place of the user. It captures text by reference, so it is removed
  // below while text still exists.
  SetMessageDialogResponder([&](TMessageForm& f) {
    text = f.CopyText();
    f.ClickButton(1);  // Ignore
  });
  // An arbitrary value that Start would have to overwrite to be noticed.
  ErrorByte = 42;
  TStatement start(-100);
  start.Run();
  SetMessageDialogResponder(nullptr);
  // The dialog's text is in the platform code page while this source is UTF-8, so the expected
  // text is converted before the search.
  EXPECT_NE(text.find(platform::FromUtf8("Объект GR не инициализирован. Загрузка KGR не возможна.")), std::string::npos)
      << text;
  EXPECT_EQ(ErrorByte, 42);  // left as it was
  // Its drawing statements then do nothing and report nothing.
  EXPECT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, 3)).Run(), 0);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  // GROUT only sets a global and needs no view, so it works even while the drawing statements do
  // nothing.
  EXPECT_EQ((TStatement(code::GROUT) << Num(1)).Run(), 0);
  EXPECT_EQ(GraphOutputMode, 1);
}

TEST_F(KgrSettings, StartWithoutAViewEndsTheProcessOnAbort) {
  SetGR(nullptr);
  SetMessageDialogResponder([](TMessageForm& f) { f.ClickButton(0); });
  struct Ended {
    int code;
  };
  // Throwing from the hook unwinds out of Run back into this test; returning normally would let
  // the abort path carry on.
  platform::SetTerminateHook([](int code) { throw Ended{code}; });
  // Starts at -1 so that a hook that was not called can't pass for exit code 0.
  int code = -1;
  try {
    TStatement(code::Start).Run();
  } catch (const Ended& e) {
    code = e.code;
  }
  // Both hooks are cleared before the check, so they are gone whether or not it passes.
  platform::SetTerminateHook(nullptr);
  SetMessageDialogResponder(nullptr);
  EXPECT_EQ(code, 0);
}

TEST_F(KgrSettings, ModeStatementsCheckTheirValue) {
  // grout and screen are the modes expected after the statement. Each case starts from 2 and 1, so
  // a refused value must leave exactly these, while GRMODE 2 gives 2 and 2.
  struct Case {
    int code;
    TOperandCell operand;
    int error;
    uint8_t grout, screen;
  } cases[] = {
      {code::GROUT, Num(3), err::kgr::OutputModeUnsupported, 2, 1},
      {code::GROUT, Num(-1), err::kgr::OutputModeUnsupported, 2, 1},
      {code::GROUT, Num(0), 0, 0, 1},           {code::GROUT, Word(word::X, 1), err::kgr::NotANumber, 2, 1},
      {code::GRMODE, Num(3), err::kgr::BadMode, 2, 1},  {code::GRMODE, Num(2), 0, 2, 2},
      {code::GRMODE, Num(0), 0, 2, 0},          {code::GRMODE, Word(word::A, 1), err::kgr::NotANumber, 2, 1},
  };
  for (const Case& c : cases) {
    GraphOutputMode = 2;
    ScreenMode = 1;
    console.modes.clear();
    EXPECT_EQ((TStatement(c.code) << c.operand).Run(), c.error) << c.code << " " << c.operand.Number();
    EXPECT_EQ(GraphOutputMode, c.grout) << c.code;
    EXPECT_EQ(ScreenMode, c.screen) << c.code;
    // The console switches only for an accepted GRMODE.
    EXPECT_EQ(console.modes.size(), c.code == code::GRMODE && c.error == 0 ? 1u : 0u);
  }
  EXPECT_EQ(TStatement(code::GROUT).Run(), err::kgr::NotANumber);  // no operand at all
}

TEST_F(KgrSettings, UnknownStatementCodesAndAcceptedNoOps) {
  EXPECT_EQ(TStatement(40).Run(), err::kgr::UnknownStatementCode);
  EXPECT_EQ((TStatement(code::SHSC) << Num(1)).Run(), 0);
  EXPECT_EQ((TStatement(code::HARDCOPY) << Str("x")).Run(), 0);
  // Statements accepted without effect still have to take their operands off the bus.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
}

TEST_F(KgrSettings, WindowChecksItsCornersAndKeepsAspectWithProp) {
  // The operands are left, bottom, right and top. Bottom and top both 5 already counts as
  // BottomAboveTop, whereas an all-zero window with PROP is reported as EmptyWindow.
  struct Case {
    std::vector<TOperandCell> ops;
    int error;
  } cases[] = {
      {{Num(5), Num(0), Num(1), Num(10)}, err::kgr::RightLeftOfLeft},
      {{Num(0), Num(5), Num(10), Num(5)}, err::kgr::BottomAboveTop},
      {{Num(0), Num(0), Num(0), Num(0), Word(word::Prop)}, err::kgr::EmptyWindow},
      {{Num(0), Num(0), Num(10)}, err::kgr::WrongOperandCount},
      {{Num(0), Num(0), Num(10), Num(10), Num(1), Num(1)}, err::kgr::WrongOperandCount},
      {{Num(0), Str("a"), Num(10), Num(10)}, err::kgr::NotANumber},
  };
  for (const Case& c : cases) {
    // A window unlike any in the table, so a partly applied statement would show in its corners.
    view->SetWindow(-1, -2, 3, 4);
    EXPECT_EQ((TStatement(code::WINDOW) << c.ops).Run(), c.error);
    double x1, x2, y1, y2;
    view->GetWorldWindow(x1, x2, y1, y2);
    EXPECT_EQ(x1, -1);  // unchanged
    EXPECT_EQ(y2, 4);
  }
  // Modifier cells give their values; PROP keeps the aspect of the 800 x 600 view.
  ASSERT_EQ((TStatement(code::WINDOW) << Word(word::X, 0) << Word(word::Y, 0) << Num(10) << Num(10)).Run(), 0);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 10);
  EXPECT_EQ(y2, 10);
  ASSERT_EQ((TStatement(code::WINDOW) << Num(0) << Num(0) << Num(10) << Num(10) << Word(word::Prop)).Run(), 0);
  view->GetWorldWindow(x1, x2, y1, y2);
  // The aspect comes from the distances between the outermost pixels, 799 by 599, not from the
  // pixel counts 800 and 600.
  EXPECT_NEAR((x2 - x1) / (y2 - y1), 799.0 / 599.0, 1e-9);
}

TEST_F(KgrSettings, ViewportNeedsFourNumbersAndAnArea) {
  EXPECT_EQ((TStatement(code::VIEW) << Num(0) << Num(0) << Num(1)).Run(), err::kgr::WrongOperandCount);
  EXPECT_EQ((TStatement(code::VIEW) << Num(0) << Num(0) << Num(1) << Word(word::X, 1)).Run(), err::kgr::NotANumber);
  // Left and right are both 0.5: each is a valid fraction, but the viewport would have no width.
  EXPECT_EQ((TStatement(code::VIEW) << Num(0.5) << Num(0) << Num(0.5) << Num(1)).Run(), err::kgr::ValueOutOfRange);
  ASSERT_EQ((TStatement(code::VIEW) << Num(0) << Num(0) << Num(0.5) << Num(0.5)).Run(), 0);
  double l, r, b, t;
  view->GetViewportFractions(l, r, b, t);
  // The fractions are held to whole pixels, and one pixel is 1/800 = 0.00125 across and 1/600 =
  // 0.0017 down, so 0.002 allows one pixel of rounding.
  EXPECT_NEAR(r, 0.5, 0.002);
  EXPECT_NEAR(t, 0.5, 0.002);
}

TEST_F(KgrSettings, ColourLineAndBackground) {
  // Colour numbers are rounded, 4.4 to 4, and a background above the range is limited, 300 to 255,
  // without an error.
  ASSERT_EQ((TStatement(code::GRCOL) << Num(4.4)).Run(), 0);
  EXPECT_EQ(view->penColorIndex, 4);
  ASSERT_EQ((TStatement(code::GRBACK) << Num(300)).Run(), 0);
  EXPECT_EQ(view->backGiven, 255);
  ASSERT_EQ((TStatement(code::SETLINE) << Num(2)).Run(), 0);
  EXPECT_EQ(view->lineType, 2);
  EXPECT_EQ((TStatement(code::GRCOL) << Str("4")).Run(), err::kgr::NotANumber);
  EXPECT_EQ(view->penColorIndex, 4);
}

TEST_F(KgrSettings, GrcolIsRecordedWhileRecordingIsOn) {
  static std::vector<std::string> recorded;
  recorded.clear();
  KgrRecordProc = [](std::string_view t) { recorded.emplace_back(t); };
  (TStatement(code::GRCOL) << Num(12)).Run();
  (TStatement(code::GRCOL) << Str("x")).Run();
  (TStatement(code::FONT) << Str("LI\"TT.FNT")).Run();
  KgrRecordProc = nullptr;
  // The GRCOL with a string fails and leaves no record. The quote inside the font name is dropped,
  // so the recorded name stays a single quoted string.
  EXPECT_EQ(recorded, (std::vector<std::string>{"grCol 12", "font \"LITT.FNT\""}));
}

TEST_F(KgrSettings, FontNeedsANameAndTakesASlant) {
  EXPECT_EQ((TStatement(code::FONT) << Num(1)).Run(), err::kgr::BadFontName);
  // A slant other than 0 beforehand shows that FONT without a slant operand resets it. A font file
  // that can't be found is no error here.
  view->SetTextSlant(20);
  ASSERT_EQ((TStatement(code::FONT) << Str("NOSUCH.FNT")).Run(), 0);
  EXPECT_EQ(view->GetTextSlant(), 0);
  ASSERT_EQ((TStatement(code::FONT) << Str("NOSUCH.FNT") << Word(word::Grout, 15)).Run(), 0);
  EXPECT_EQ(view->GetTextSlant(), 15);
}

TEST_F(KgrSettings, ClrviewFillsByTheCountOfNumbers) {
  // Only numeric operands count: none clears, one fills by index, three by RGB and seven draw a
  // gradient. Two or four draw nothing, yet report no error. Colour values are rounded and held to
  // 0..255, so -5, 127.6 and 999 become 0, 128 and 255.
  struct Case {
    std::vector<TOperandCell> ops;
    std::vector<std::string> calls;
  } cases[] = {
      {{}, {"clear"}},
      {{Str("x")}, {"clear"}},
      {{Num(300)}, {"index 255"}},
      {{Num(1), Num(2)}, {}},
      {{Num(-5), Num(127.6), Num(999)}, {"rgb 0 128 255"}},
      {{Num(1), Num(2), Num(3), Num(4), Num(5), Num(6), Num(7)}, {"gradient 1 2 3 4 5 6 7"}},
      {{Num(1), Num(2), Num(3), Num(4)}, {}},
  };
  for (const Case& c : cases) {
    view->calls.clear();
    EXPECT_EQ((TStatement(code::CLRVIEW) << c.ops).Run(), 0);
    EXPECT_EQ(view->calls, c.calls);
  }
}

TEST_F(KgrSettings, GrclsClearsTheView) {
  view->PixelFillRect(0, 0, 799, 599, 0x00FFFFFF);
  ASSERT_EQ(TStatement(code::GRCLS).Run(), 0);
  EXPECT_NE(view->BackBuffer().Bitmap().Pixel(400, 300), platform::TColor{0x00FFFFFF});
}

TEST_F(KgrSettings, ShiftAndScaleByModifiers) {
  view->SetWindow(0, 0, 10, 10);
  ASSERT_EQ((TStatement(code::SHIFT) << Word(word::Y, 2) << Word(word::X, 1)).Run(), 0);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  // Shifting the picture by +1 moves the window the other way, from 0 to -1. The modifiers may
  // come in either order.
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, -2);
  ASSERT_EQ((TStatement(code::SCALE) << Word(word::X, 2)).Run(), 0);
  view->GetWorldWindow(x1, x2, y1, y2);
  // Scaling divides the window's edges about the world origin: -1 / 2 = -0.5.
  EXPECT_EQ(x1, -0.5);
  EXPECT_EQ(y1, -2);  // ky defaults to 1
  EXPECT_EQ((TStatement(code::SCALE) << Word(word::X, 0)).Run(), err::kgr::ScaleNotPositive);
  EXPECT_EQ((TStatement(code::SHIFT) << Num(1)).Run(), err::kgr::BadOperand);
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x1, -0.5);
}

TEST_F(KgrSettings, InteractiveShiftFollowsTheMouseAndRedraws) {
  static int redraws;
  static std::string name;
  redraws = 0;
  KgrRunSubProc = [](std::string_view n) {
    ++redraws;
    name = n;
  };
  view->SetWindow(0, 0, 799, 599);  // one world unit a pixel
  // The drag is measured from here, pixel (100, 100), to the click at (110, 120).
  console.mouseX = 100;
  console.mouseY = 100;
  // Pressed and dragged 10 pixels right and 20 down, then released.
  console.Click(110, 120);
  console.held = 1;
  ASSERT_EQ((TStatement(code::SHIFT) << Str("REDRAW")).Run(), 0);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(name, "REDRAW");
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  // Dragging 10 pixels right moves the window 10 units left, so the picture follows the mouse.
  // Dragging 20 down raises the window's bottom to 20, since world y grows upwards.
  EXPECT_NEAR(x1, -10, 1e-9);
  EXPECT_NEAR(y1, 20, 1e-9);
  EXPECT_EQ(std::string(LongStrView(KgrRedrawSubName)), "REDRAW");
}

TEST_F(KgrSettings, ClipAreaNarrowsWithinTheViewport) {
  (TStatement(code::VIEW) << Num(0) << Num(0) << Num(0.5) << Num(1)).Run();
  // Kept because its right edge bounds the clipped viewport and because CLIPAREA Off must bring
  // the whole rectangle back.
  const TPixelRect vp = view->pixelViewport;
  ASSERT_EQ((TStatement(code::CLIPAREA) << Num(0) << Num(11) << Num(900) << Num(101)).Run(), 0);
  // Operands count pixels from 1, so 11 and 101 become 10 and 100. The 0 and 900 fall outside the
  // view and are held to its edges 0 and 799.
  EXPECT_EQ(view->viewportLimit, (TPixelRect{0, 10, 799, 100}));
  // The viewport becomes its overlap with the limit: it covers the left half, so its own right
  // edge wins over 799.
  EXPECT_EQ(view->pixelViewport, (TPixelRect{0, 10, vp.right, 100}));
  ASSERT_EQ((TStatement(code::CLIPAREA) << Word(word::Off)).Run(), 0);
  EXPECT_EQ(view->viewportLimit, (TPixelRect{0, 0, 799, 599}));
  EXPECT_EQ(view->pixelViewport, vp);
  EXPECT_EQ((TStatement(code::CLIPAREA) << Num(1) << Num(1) << Num(5)).Run(), err::kgr::BadOperandWord);
  EXPECT_EQ((TStatement(code::CLIPAREA) << Num(1) << Num(1) << Num(5) << Str("x")).Run(), err::kgr::BadOperandWord);
}

TEST_F(KgrSettings, DriveRecordsIntoAMetafileAndComesBack) {
  TempDir dir;
  const std::string file = (dir.path() / "out.emf").string();
  ASSERT_EQ((TStatement(code::DRIVE) << Word(word::Wmf) << Str(file) << Num(200) << Num(100)).Run(), 0);
  EXPECT_TRUE(view->BackBuffer().recording);
  // The sizes given are the largest pixel coordinates, so 200 by 100 makes a view of 201 by 101
  // pixels.
  EXPECT_EQ(view->Width(), 201);
  EXPECT_EQ(view->Height(), 101);
  view->DrawSegment(0, 0, 10, 10);
  // Going back to the display ends the recording and restores the view's size, so the file is read
  // only after this.
  ASSERT_EQ((TStatement(code::DRIVE) << Word(word::Disp)).Run(), 0);
  EXPECT_FALSE(view->BackBuffer().recording);
  EXPECT_EQ(view->Width(), 800);
  EXPECT_EQ(view->Height(), 600);
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 44u);
  // An EMF header carries the signature " EMF" at byte 40, which is why at least 44 bytes are
  // required first.
  EXPECT_EQ(bytes.substr(40, 4), std::string(" EMF"));
}

}  // namespace
}  // namespace kv::test
