// Graphic views: their defaults and checks, the frame and inside, the keys and their view
// messages, the rubber band in world units, and DOGVIEW's statements on the operand bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/view3d.h"
#include "graphics/view3d_adapters.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "shell/controls/graphic_view.h"
#include "shell/controls/tests/controls_fixture.h"
#include "shell/windows/event_loop.h"

namespace kv::test {
namespace {

// Module 6 while a test runs: records the statements it is given, draws a line across the
// screen for OUTSEGM and answers SHELSEGM with fixed extents.
struct TDogStandIn {
  // The word and the text after it, copied out of the bus. The name stays empty when the
  // statement's second cell holds no string.
  struct TCall {
    int word;
    std::string name;
  };
  // Static because the module table takes a plain function, so Dispatch has no object to write to.
  // The records therefore outlive a test, and SetUp must clear them.
  static inline std::vector<TCall> calls;
  static inline int failWord = 0;

  // Plays one statement from the argument range: the tag of the first cell is the statement's word
  // and the cells after it are its arguments. Answers are written back into those same cells,
  // where the view reads them.
  static void Dispatch() {
    TOperandBus& bus = OperandBus;
    const int first = bus.ArgBase();
    TCall call{bus.Cells[first].Tag, {}};
    // The end is compared first, so a statement made of its word alone never has the next cell
    // looked at.
    if (bus.ArgEnd() > first && BusCellIsString(first + 1)) {
      // The text is copied before its cell is freed; a view of the heap string would not outlive
      // the next line.
      call.name = std::string(HeapStrView(bus.Cells[first + 1].HeapStr()));
      BusFreeCells(first + 1, first + 1);
    }
    // Recorded before the failure is raised, so a failing statement still counts as one call.
    calls.push_back(call);
    if (call.word == failWord) ErrorByte = 7;
    if (call.word == 132) {
      // The line runs from x 0 to 799, far beyond any view in these tests. Whatever part of it
      // shows on the screen is what the view's clipping let through.
      ApICurrentView()->SetPenColorIndex(12);
      ApICurrentView()->PixelLine(0, 150, 799, 150);
    }
    if (call.word == 142) {
      const double values[4] = {-10, -5, 30, 15};
      // Places counted from 1 with the word itself as place 1, hence the -1 below: place 2 is cell
      // first + 1. Places 2 and 3 take the lower x and y, places 6 and 7 the upper x and y.
      const int at[4] = {2, 3, 6, 7};
      for (int i = 0; i < 4; ++i) bus.Cells[first + at[i] - 1] = MakeCell(tag::Number, values[i]);
    }
  }
};

class GraphicViews : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    InstallView3DAdapters();
    // Taken before the registration overwrites the entry. TearDown writes it back, so tests that
    // run later in the same process find the table as it was.
    saved_ = ModuleTable[6];
    QelRegisterModule(6, "VEZ", &TDogStandIn::Dispatch, nullptr, nullptr);
    TDogStandIn::calls.clear();
    TDogStandIn::failWord = 0;
  }
  void TearDown() override {
    ModuleTable[6] = saved_;
    ControlsTest::TearDown();
  }
  TKhiGraphicView* View(std::string_view kind, TStatementBus& cells, TKhiWindow* window = nullptr) {
    return Make<TKhiGraphicView>(kind, cells, window);
  }
  // A failed read is only noted and the value is returned all the same, so look for the property's
  // name in the output before trusting a number mismatch that follows it.
  static double Get(TKhiRect* o, std::string_view name) {
    TPropValue v;
    EXPECT_EQ(o->GetProperty(name, v), kPropDone) << name;
    return v.Number;
  }
  // Also demands that the property asks for a redraw, so it suits only properties that do.
  static void Set(TKhiRect* o, std::string_view name, double value) {
    bool redraw = false;
    EXPECT_EQ(o->SetProperty(name, TPropValue::Num(value), redraw), kPropDone) << name;
    EXPECT_TRUE(redraw);
  }
  // The view message the view posted to itself, run through its handler.
  void RunPosted(TKhiGraphicView* view, std::int32_t code) {
    TShellEvent posted;
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(manager->Queue.TakeEvent(posted));
    EXPECT_EQ(posted.Code, code);
    EXPECT_EQ(posted.ToObject, view);
    // The handler reads its message through Current. The event is a local, so the pointer is
    // cleared before it goes out of scope.
    manager->Current = &posted;
    view->RunHandler();
    manager->Current = nullptr;
  }
  // Hands the key straight to the view, without the dispatch loop. The answer is 1 when the view
  // took the key and 0 when it did not; the resulting message waits in the queue for RunPosted.
  std::int32_t Key(TKhiGraphicView* view, std::uint8_t kind, std::uint8_t code) {
    TShellEvent key;
    key.Kind = 2;
    key.KeyKind = kind;
    key.KeyCode = code;
    manager->Current = &key;
    const std::int32_t handled = view->HandleEvent();
    manager->Current = nullptr;
    return handled;
  }

 private:
  TModuleEntry saved_;
};

TEST_F(GraphicViews, AViewWithoutParameters) {
  double x0, x1, y0, y1;
  // Read before the view exists: these are the limits a view without XMIN to YMAX is expected to
  // take over.
  view().GetWorldWindow(x0, x1, y0, y1);
  TStatementBus cells;
  cells.Param("X", 100).Param("Y", 100).Param("SHOWVECT", 1);
  auto* v = View("GRVIEW", cells);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Caption, "Grafic Window");
  EXPECT_EQ((std::array<int, 3>{v->width, v->height, v->TypeCode}), (std::array<int, 3>{100, 100, 200}));
  EXPECT_EQ(Get(v, "BORDERSIZE"), 2);
  EXPECT_EQ(Get(v, "BORDERCOLOR"), 7);
  EXPECT_EQ(Get(v, "VCOLOR"), 14);
  EXPECT_EQ(Get(v, "XMIN"), x0);
  EXPECT_EQ(Get(v, "YMAX"), y1);
  EXPECT_DOUBLE_EQ(Get(v, "STEP"), (x1 - x0) / 10);
  EXPECT_EQ(Get(v, "VAXIS"), 3);
  // 0.8 has no exact binary form and the view's value has been through the six-byte real, so an
  // exact comparison needs the same round trip.
  EXPECT_EQ(Get(v, "VWINXMIN"), Real48Decode(Real48Encode(0.8)));
  Paint();
  const TShRect& s = v->ScreenRect;
  // Two rings of frame, then the black inside.
  EXPECT_EQ(At(s.x2, s.y2 - 20), At(s.x2 - 1, s.y2 - 20));
  EXPECT_NE(At(s.x2 - 1, s.y2 - 20), C(0));
  EXPECT_EQ(At(s.x2 - 2, s.y2 - 20), C(0));
  EXPECT_EQ(At(s.x1 + 2, s.y1 + 2), C(0));
  EXPECT_EQ(At(s.x1 + 50, s.y1 + 50), C(0));
  // The axis cross keeps to the upper right fifth of the inside.
  int cross = 0;
  // The inside is 100 - 2 * 2 = 96 pixels each way. With 0.8 * 96 = 76.8 and 0.2 * 96 = 19.2, and
  // a pixel allowed for rounding, lit pixels must lie at least 77.8 right of the view's left edge
  // and at most 22.2 below its top.
  for (int y = s.y1 + 2; y <= s.y2 - 2; ++y)
    for (int x = s.x1 + 2; x <= s.x2 - 2; ++x)
      if (At(x, y) != C(0)) {
        ++cross;
        EXPECT_GE(x, s.x1 + 2 + 0.8 * 96 - 1) << x << "," << y;
        EXPECT_LE(y, s.y1 + 2 + 0.2 * 96 + 1) << x << "," << y;
      }
  // Without this the loop would also pass on an empty inside.
  EXPECT_GT(cross, 5);
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_grview_axes.png"));
}

TEST_F(GraphicViews, ConstructorChecksAndPropertyConversions) {
  TStatementBus wrong;
  TStatementBus fallback = TStatementBus::At(40);
  TStatementBus mine = TStatementBus::At(80);
  // Only the X pair is reversed; 0.1 to 0.3 would do for Y. All four values still fall back
  // together, as they do for the single 1.5 in the next bus.
  wrong.Param("VWINXMIN", 0.9).Param("VWINXMAX", 0.5).Param("VWINYMIN", 0.1).Param("VWINYMAX", 0.3);
  fallback.Param("VWINYMAX", 1.5);
  // Here the X pair is good and is kept beside the default Y pair. XMIN equal to XMAX gives a
  // width of 0, whose tenth would be a useless step of 0, so STEP becomes 1.
  mine.Param("VWINXMIN", 0.1).Param("VWINXMAX", 0.3).Param("XMIN", 5).Param("XMAX", 5).Param("PERSPECT", 2)
      .Param("BORDERCOLOR", 300);
  for (TStatementBus* c : {&wrong, &fallback}) {
    auto* v = View("GRVIEW", *c);
    ASSERT_NE(v, nullptr);
    const double expected[4] = {0.8, 1.0, 0.8, 1.0};
    const char* names[4] = {"VWINXMIN", "VWINXMAX", "VWINYMIN", "VWINYMAX"};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Get(v, names[i]), expected[i], 1e-9) << names[i];
  }
  auto* v = View("DOGVIEW", mine);
  EXPECT_NEAR(Get(v, "VWINXMAX"), 0.3, 1e-9);
  EXPECT_EQ(Get(v, "STEP"), 1.0);  // an empty world window
  EXPECT_EQ(Get(v, "PERSPECT"), 0);
  // Only the low byte is kept: 300 - 256 = 44.
  EXPECT_EQ(Get(v, "BORDERCOLOR"), 300 & 0xFF);
  Set(v, "PERSPECT", 1);
  EXPECT_EQ(Get(v, "PERSPECT"), 1);
  // 1 alone switches perspective on; 2 reads back as 0 and so switches it off again.
  Set(v, "PERSPECT", 2);
  EXPECT_EQ(Get(v, "PERSPECT"), 0);
  Set(v, "PROP", 0.5);
  EXPECT_EQ(Get(v, "PROP"), 1);
  // Rounded to the nearest whole number; cutting off the fraction would give 2.
  Set(v, "VAXIS", 2.99999);
  EXPECT_EQ(Get(v, "VAXIS"), 3);
  bool redraw = false;
  // A numeric property refuses text even when the text is a number; nothing is converted.
  EXPECT_EQ(v->SetProperty("XMIN", TPropValue::Str("1"), redraw), kPropWrongType);
  EXPECT_EQ(v->SetProperty("BASENAME", TPropValue::Num(1), redraw), kPropWrongType);
  EXPECT_EQ(v->SetProperty("NOSUCH", TPropValue::Num(1), redraw), kPropUnknown);
  TStatementBus bad = TStatementBus::At(120);
  // A value out of range is replaced by a default, but a value of the wrong type means no view at
  // all.
  bad.Param("STEP", "x");
  EXPECT_EQ(View("GRVIEW", bad), nullptr);
}

TEST_F(GraphicViews, TheThreeDStateIsTheViewsOwn) {
  View3DSetAxisMode(3);
  // An eye at 0 and axis mode 3 both differ from the view's 5 and 2, so the values found after
  // construction can only come from the constructor.
  View3DSetEye(0, 0, 0);
  View3DSetAngles(10, 20);
  TStatementBus cells;
  cells.Param("XCENT", 5).Param("VAXIS", 2);
  auto* v = View("GRVIEW", cells);
  ASSERT_NE(v, nullptr);
  // The constructor leaves its settings in the global view.
  EXPECT_EQ(View3D.EyeX, 5);
  EXPECT_EQ(View3D.AxisMode, 2);
  EXPECT_EQ(Get(v, "XCENT"), 5);
  // Later accesses and drawing put the global view back.
  View3DSetAxisMode(3);
  View3DSetEye(1, 2, 3);
  View3DSetAngles(10, 20);
  View3DState before;
  // The snapshot comes after the global view was moved away from the view's own settings and
  // before the first access, so any setting that leaks out shows as a difference.
  View3DGetState(before);
  Set(v, "YCENT", 7);
  Set(v, "ZVECT", 50);
  EXPECT_EQ(Get(v, "YCENT"), 7);
  EXPECT_EQ(Get(v, "VAXIS"), 2);
  // Perspective is turned on in the view alone. The global flag is checked by itself below, next
  // to the state comparison.
  Set(v, "PERSPECT", 1);
  Set(v, "APERS", 60);
  Set(v, "ZPERS", 100);
  Paint();
  EXPECT_TRUE(View3DSameState(before));
  EXPECT_FALSE(View3DPerspective);
  EXPECT_EQ(Get(v, "XCENT"), 5);
}

TEST_F(GraphicViews, KeysPostViewMessagesThatPanZoomAndStep) {
  TStatementBus cells;
  cells.Param("XMIN", 0).Param("XMAX", 10).Param("YMIN", 0).Param("YMAX", 10).Param("STEP", 2);
  auto* v = View("GRVIEW", cells);
  ASSERT_NE(v, nullptr);
  struct {
    std::uint8_t kind, code;
    std::int32_t message;
    // The rows build on each other: each starts from the window the row before left. LEFT adds the
    // step to both x limits, 0..10 to 2..12, and RIGHT takes it back. "+" draws all four limits in
    // by the step, 0..10 to 2..8, and "-" moves them out again. "*" doubles the step and "/"
    // halves it. Reordering rows changes the expected numbers.
    double xmin, ymin, xmax, ymax, step;
  } const cases[] = {
      {3, 75, GV_LEFT, 2, 0, 12, 10, 2},   {3, 77, GV_RIGHT, 0, 0, 10, 10, 2},  {3, 72, GV_UP, 0, -2, 10, 8, 2},
      {3, 80, GV_DOWN, 0, 0, 10, 10, 2},   {0, '+', GV_INC, 2, 2, 8, 8, 2},     {0, '-', GV_DEC, 0, 0, 10, 10, 2},
      {0, '*', GV_STEPINC, 0, 0, 10, 10, 4}, {0, '/', GV_STEPDEC, 0, 0, 10, 10, 2},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Key(v, c.kind, c.code), 1) << c.message;
    RunPosted(v, c.message);
    EXPECT_EQ((std::array<double, 5>{v->XMin, v->YMin, v->XMax, v->YMax, v->Step}),
              (std::array<double, 5>{c.xmin, c.ymin, c.xmax, c.ymax, c.step}))
        << c.message;
  }
  EXPECT_EQ(Key(v, 0, 'a'), 0);
  EXPECT_EQ(Key(v, 3, 71), 0);
  EXPECT_EQ(manager->Queue.Count, 0);
  // "+" with the width exactly twice the step changes nothing.
  v->XMin = 0, v->XMax = 4;
  Key(v, 0, '+');
  RunPosted(v, GV_INC);
  EXPECT_EQ((std::array<double, 4>{v->XMin, v->YMin, v->XMax, v->YMax}), (std::array<double, 4>{0, 0, 4, 10}));
  // A step of 0 becomes 1 either way.
  for (std::uint8_t k : {'*', '/'}) {
    // Doubling or halving 0 gives 0, and the step could never be brought back by keys; hence the
    // jump to 1.
    v->Step = 0;
    Key(v, 0, k);
    RunPosted(v, k == '*' ? GV_STEPINC : GV_STEPDEC);
    EXPECT_EQ(v->Step, 1.0);
  }
}

TEST_F(GraphicViews, TheFrameIsRaisedForAUsableViewAndSunkenWhenFocused) {
  TStatementBus plain;
  TStatementBus usable = TStatementBus::At(40);
  plain.Param("X", 100).Param("Y", 100);
  usable.Param("X", 300).Param("Y", 100).Param("CODEID", 5);
  auto* p = View("GRVIEW", plain);
  auto* u = View("GRVIEW", usable);
  Paint();
  // Both probes sit on the left edge 20 pixels down, away from the corners where light and dark
  // sides meet. The two views differ in CODEID: the one without it has the sunken frame even
  // unfocused.
  const platform::TColor sunken = At(p->ScreenRect.x1, p->ScreenRect.y1 + 20);
  const platform::TColor raised = At(u->ScreenRect.x1, u->ScreenRect.y1 + 20);
  EXPECT_NE(sunken, raised);
  // No Paint follows, so the new frame must have been drawn by Focus itself; the same goes for
  // Unfocus.
  u->Focus();
  EXPECT_EQ(u->State, kStateDefault);
  EXPECT_EQ(At(u->ScreenRect.x1, u->ScreenRect.y1 + 20), sunken);
  u->Unfocus();
  EXPECT_EQ(u->State, kStateUsual);
  EXPECT_EQ(At(u->ScreenRect.x1, u->ScreenRect.y1 + 20), raised);
}

TEST_F(GraphicViews, ADragGivesTheRubberBandInWorldUnits) {
  auto* w = AddWindow(2, 0, 0, 800, 600);
  TStatementBus cells;
  // The border of 1 leaves 200 x 100 pixels inside for a world of 200 x 100 units, so one pixel is
  // about one unit.
  cells.Param("X", 100).Param("Y", 100).Param("SIZEX", 202).Param("SIZEY", 102).Param("BORDERSIZE", 1)
      .Param("XMIN", 0).Param("XMAX", 200).Param("YMIN", 0).Param("YMAX", 100).Param("CODEID", 5).Param("TOWIN", -1);
  auto* v = View("GRVIEW", cells, w);
  ASSERT_NE(v, nullptr);
  const TShRect in = v->Inside();
  // From the lower left corner to the upper right. Screen y grows downward and world y upward, so
  // in.y2 stands for YMIN.
  Steps({[&] { Press(in.x1, in.y2); }, [&] { MoveTo(in.x1 + 50, in.y2 - 30); }, [&] { MoveTo(in.x2, in.y1); },
         [&] { Release(in.x2, in.y1); }});
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), GV_MOUSEPRESSED);
  EXPECT_EQ(v->State, kStateDefault);
  const char* names[4] = {"XMOUSE", "YMOUSE", "XMOUSE2", "YMOUSE2"};
  const double expected[4] = {0, 0, 200, 100};
  for (int i = 0; i < 4; ++i) {
    TPropValue value;
    ASSERT_EQ(v->GetMessageProperty(names[i], value), kPropDone);
    // A tolerance of one unit is one pixel here, enough for the difference between counting pixels
    // and counting the steps between them.
    EXPECT_NEAR(value.Number, expected[i], 1.0) << names[i];
  }
  TPropValue buttons;
  v->GetMessageProperty("BUTTONMOUSESTATE", buttons);
  EXPECT_EQ(buttons.Number, 1);
}

TEST_F(GraphicViews, ADogViewRunsItsStatementsAndKeepsTheBus) {
  TStatementBus cells = TStatementBus::At(40);
  cells.Param("X", 100).Param("Y", 100).Param("SIZEX", 100).Param("SIZEY", 100).Param("BASENAME", "parts.dog")
      .Param("SEGMNAME", "\\A").Param("BKGCOLOR", 1);
  auto* v = View("DOGVIEW", cells);
  ASSERT_NE(v, nullptr);
  // A statement in progress has its cells at the bottom of the bus.
  TStatementBus running;
  // Ten cells, 1 to 10, matching the argument range and bus top set below. The string is the
  // third, and it is the one a careless save and restore would free or lose.
  running.Tag(op::SetLength).Num(3.5).Str("keep me").Num(-1).Num(2).Num(4).Num(8).Num(16).Num(32).Num(64);
  running.Place();
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(10);
  OperandBus.BusTop = 10;
  TOperandCell before[11];
  // A plain copy of the cells, used for comparison only; it does not own the string. Cell 0 is
  // included to catch a write below the range.
  std::copy(OperandBus.Cells, OperandBus.Cells + 11, before);
  Paint();
  ASSERT_EQ(TDogStandIn::calls.size(), 2u);
  EXPECT_EQ(TDogStandIn::calls[0].word, 131);
  EXPECT_EQ(TDogStandIn::calls[0].name, "parts.dog");
  EXPECT_EQ(TDogStandIn::calls[1].word, 132);
  EXPECT_EQ(TDogStandIn::calls[1].name, "\\A");
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(OperandBus.Cells[i].Tag, before[i].Tag) << i;
    // Equal payload bytes mean cell 3 still refers to the same heap string, not to a fresh copy.
    // The check of the text further down shows that string was not freed or overwritten.
    EXPECT_EQ(std::memcmp(OperandBus.Cells[i].Payload, before[i].Payload, 8), 0) << i;
  }
  EXPECT_EQ(HeapStrView(OperandBus.Cells[3].HeapStr()), "keep me");
  EXPECT_EQ(OperandBus.BusTop, 10);
  // The segment's drawing keeps to the inside.
  EXPECT_EQ(At(150, 150), C(12));
  EXPECT_EQ(At(102, 150), C(12));
  EXPECT_NE(At(99, 150), C(12));
  EXPECT_NE(At(201, 150), C(12));

  // A base that does not open: no OUTSEGM, the error stays.
  TDogStandIn::calls.clear();
  // The call is recorded and then fails, so one call in the list means drawing stopped after 131.
  TDogStandIn::failWord = 131;
  Paint();
  EXPECT_EQ(TDogStandIn::calls.size(), 1u);
  EXPECT_EQ(ErrorByte, 7);
  // The error is global and would otherwise be carried into the next test.
  ErrorByte = 0;
}

TEST_F(GraphicViews, KeypadCentreFitsTheSegmentAndAnEmptyBaseDrawsNothing) {
  TStatementBus cells;
  TStatementBus empty = TStatementBus::At(40);
  cells.Param("X", 100).Param("Y", 100).Param("BASENAME", "parts.dog").Param("SEGMNAME", "S");
  empty.Param("X", 300).Param("Y", 100).Param("BKGCOLOR", 2);
  auto* v = View("DOGVIEW", cells);
  auto* e = View("DOGVIEW", empty);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(Key(v, 3, 76), 1);
  TDogStandIn::calls.clear();
  RunPosted(v, GV_SHELL);
  // At least three, since a redraw with the new limits may add more statements after the fit.
  ASSERT_GE(TDogStandIn::calls.size(), 3u);
  EXPECT_EQ(TDogStandIn::calls[1].word, 135);
  EXPECT_EQ(TDogStandIn::calls[2].word, 142);
  // The extents become the world window as they are, with no margin added.
  EXPECT_EQ((std::array<double, 4>{v->XMin, v->YMin, v->XMax, v->YMax}), (std::array<double, 4>{-10, -5, 30, 15}));
  EXPECT_EQ(ErrorByte, 0);

  TDogStandIn::calls.clear();
  Paint();
  for (const auto& c : TDogStandIn::calls) EXPECT_NE(c.name, "");  // only the named view ran statements
  const TShRect& s = e->ScreenRect;
  EXPECT_EQ(At(s.x1 + 2, s.y1 + 2), C(2));
  EXPECT_EQ(At(s.x1 + 50, 150), C(2));  // the other view's segment line is not here
  // The view without a base still takes the key and posts its message; it is the handler that
  // finds nothing to fit and runs no statement.
  ASSERT_EQ(Key(e, 3, 76), 1);
  TDogStandIn::calls.clear();
  RunPosted(e, GV_SHELL);
  EXPECT_TRUE(TDogStandIn::calls.empty());
}

}  // namespace
}  // namespace kv::test
