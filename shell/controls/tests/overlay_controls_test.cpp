// The memo and the database grid object: lines to and from a structure, the editor's
// properties, when they take input, the editing loops and what ends them, their pictures.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "core/error_byte.h"
#include "platform/colors.h"
#include "platform/data_grid.h"
#include "platform/memo_editor.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_output.h"
#include "shell/console/grid_hooks.h"
#include "shell/controls/db_grid_object.h"
#include "shell/controls/memo.h"
#include "shell/controls/overlay_controls.h"
#include "shell/controls/tests/controls_fixture.h"
#include "runtime/tests/struct_field.h"

namespace kv::test {
namespace {

class OverlayControls : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(SetsStoresStart());
    Structs().NewStruct(5, 2, {StructField("N", kFieldInteger), StructField("TEXT", kFieldString, 1, 10)});
    Structs().NewStruct(6, 1, {StructField("N", kFieldInteger)});
    for (int i = 0; i < 3; ++i) PutText(i + 1, std::string("line ") + static_cast<char>('a' + i));
    ErrorByte = 0;
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    DBGridLookup = nullptr;
    SetsStoresStop();
    ControlsTest::TearDown();
  }
  static StructHeap& Structs() { return *SetsStores()->Structs; }
  static void PutText(int element, const std::string& text) {
    TVMAPageEntry* entry = nullptr;
    std::uint8_t* r = Structs().ElementAddress(5, element, &entry);
    SetsPutItemText(r + 4, 10, text);
    entry->State = TVMA::kPageModified;
  }
  static std::string TextOf(int element) {
    std::uint8_t r[15] = {};
    Structs().GetElement(5, element, r);
    return std::string(reinterpret_cast<char*>(r + 5), r[4]);
  }
  TKhiMemo* Memo(TStatementBus& cells, TKhiWindow* w = nullptr) { return Make<TKhiMemo>("SHMEMO", cells, w); }
  static std::int32_t Set(TKhiRect* o, std::string_view name, const TPropValue& v) {
    bool redraw = false;
    return o->SetProperty(name, v, redraw);
  }
  static double Get(TKhiRect* o, std::string_view name) {
    TPropValue v;
    EXPECT_EQ(o->GetProperty(name, v), kPropDone) << name;
    return v.Number;
  }
  // The events given one per round of the message loop; each may first run its action.
  void Input(std::deque<std::pair<std::function<void()>, std::optional<platform::TInputEvent>>> events) {
    auto queue = std::make_shared<decltype(events)>(std::move(events));
    platform::SetInputResponder([queue]() -> std::optional<platform::TInputEvent> {
      if (queue->empty()) return std::nullopt;
      auto [action, event] = queue->front();
      queue->pop_front();
      if (action) action();
      return event;
    });
  }
  static platform::TInputEvent KeyOf(char c) { return {platform::TInputEvent::ieKey, 0, 0, c}; }
  static platform::TInputEvent ClickAt(int x, int y) {
    return {platform::TInputEvent::ieClick, 0, 0, 0, x, y, platform::mbLeft};
  }
  std::int32_t Event(TKhiObject* o, std::uint8_t kind, int x = 0, int y = 0) {
    TShellEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Buttons = 1;
    manager->Current = &e;
    const std::int32_t handled = o->HandleEvent();
    manager->Current = nullptr;
    return handled;
  }
};

TEST_F(OverlayControls, MemoLinesComeFromAndGoToTheStructure) {
  TStatementBus cells;
  cells.Param("NUMSTRCT", 5).Param("X", 10).Param("Y", 10).Param("SIZEX", 200).Param("SIZEY", 80);
  TKhiMemo* m = Memo(cells);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Caption, "ShMemoKey");
  EXPECT_EQ(m->GetKindName(), "OBJ");
  EXPECT_EQ(Get(m, "STARTS"), 0);
  ASSERT_EQ(Set(m, "LOADS", TPropValue::Num(2)), kPropDone);
  EXPECT_EQ(Get(m, "COUNT"), 2);
  EXPECT_EQ(m->Editor->Line(0), "line a");  // STARTS 0 reads from element 1
  EXPECT_EQ(m->Editor->Line(1), "line b");
  ASSERT_EQ(Set(m, "LOADS", TPropValue::Num(0)), kPropDone);
  EXPECT_EQ(Get(m, "COUNT"), 0);

  // Lines past the structure's end are added; a long one is cut to the field's capacity.
  Set(m, "STARTS", TPropValue::Num(2));
  ASSERT_EQ(Set(m, "LOADS", TPropValue::Num(2)), kPropDone);
  EXPECT_EQ(m->Editor->Line(0), "line b");
  m->Editor->AddLine("a line longer than ten");
  m->Editor->AddLine("\xc8\xf2\xee\xe3");  // "Итог"
  ASSERT_EQ(Get(m, "SAVES"), 4);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(Structs().FindStruct(5)->Count, 5);
  EXPECT_EQ(TextOf(2), "line b");
  EXPECT_EQ(TextOf(3), "line c");
  EXPECT_EQ(TextOf(4), "a line lon");
  EXPECT_EQ(TextOf(5), "\xc8\xf2\xee\xe3");

  // Reading past the end leaves the store's error.
  Set(m, "STARTS", TPropValue::Num(4));
  ASSERT_EQ(Set(m, "LOADS", TPropValue::Num(3)), kPropDone);
  EXPECT_EQ(ErrorByte, 52);
  EXPECT_EQ(Get(m, "COUNT"), 3);
  ErrorByte = 0;
}

TEST_F(OverlayControls, MemoPropertiesAndRefusals) {
  TStatementBus cells;
  TStatementBus none = TStatementBus::At(40);
  TStatementBus bad = TStatementBus::At(80);
  cells.Param("NUMSTRCT", 6.4).Param("STARTS", 1.6);
  none.Param("NUMSTRCT", 77);
  bad.Param("STARTS", "one");
  TKhiMemo* m = Memo(cells);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Get(m, "NUMSTRCT"), 6);
  EXPECT_EQ(Get(m, "STARTS"), 2);
  EXPECT_EQ(Set(m, "LOADS", TPropValue::Num(1)), kPropWrongType);  // no string field
  EXPECT_EQ(Get(m, "NUMSTRCT"), -1);
  TKhiMemo* other = Memo(none);
  TPropValue v;
  EXPECT_EQ(other->GetProperty("SAVES", v), kPropWrongType);  // no such structure
  EXPECT_EQ(Memo(bad), nullptr);
  EXPECT_EQ(Set(m, "CARETX", TPropValue::Str("1")), kPropWrongType);

  m->Editor->AddLine("first");
  m->Editor->AddLine("second line");
  Set(m, "CARETY", TPropValue::Num(2.9));
  Set(m, "CARETX", TPropValue::Num(4));
  EXPECT_EQ(Get(m, "CARETY"), 2);
  EXPECT_EQ(Get(m, "CARETX"), 4);
  Set(m, "RIGHTEDGE", TPropValue::Num(60));
  EXPECT_EQ(Get(m, "RIGHTEDGE"), 60);
  EXPECT_EQ(Get(m, "GUTTERWIDTH"), 0);
  Set(m, "GUTTERWIDTH", TPropValue::Num(12));
  EXPECT_EQ(Get(m, "GUTTERWIDTH"), 12);
}

TEST_F(OverlayControls, AKeyOnAMemoStartsEditingOnlyWhenItIsWhollyInItsWindow) {
  auto* w = AddWindow(2, 100, 100, 300, 200);
  TStatementBus inside;
  TStatementBus across = TStatementBus::At(40);
  inside.Param("NUMSTRCT", 5).Param("X", 10).Param("Y", 10).Param("SIZEX", 150).Param("SIZEY", 60);
  across.Param("NUMSTRCT", 5).Param("X", 200).Param("Y", 150).Param("SIZEX", 150).Param("SIZEY", 60);
  TKhiMemo* m = Memo(inside, w);
  TKhiMemo* partly = Memo(across, w);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(partly, nullptr);
  EXPECT_EQ(Event(partly, 2), 0);
  EXPECT_EQ(Event(partly, 1, partly->ScreenRect.x1 + 2, partly->ScreenRect.y1 + 2), 0);
  // Typed keys go to the editor; a click beside it ends the editing.
  Input({{nullptr, KeyOf('o')}, {nullptr, KeyOf('k')}, {nullptr, ClickAt(5, 5)}});
  EXPECT_EQ(Event(m, 2), 1);
  EXPECT_TRUE(m->Finished);
  EXPECT_EQ(m->Editor->Line(0), "ok");
  ASSERT_EQ(Get(m, "SAVES"), 1);
  EXPECT_EQ(TextOf(1), "ok");
  // A press ends with the work of a batch run.
  Input({{nullptr, KeyOf('!')}, {[] { EndOfWork = 1; }, KeyOf('?')}, {nullptr, KeyOf('x')}});
  EXPECT_EQ(Event(m, 1, m->ScreenRect.x1 + 5, m->ScreenRect.y1 + 5), 1);
  EXPECT_EQ(m->State, kStateDefault);
  EndOfWork = 0;
}

TEST_F(OverlayControls, AMemoIsDrawnAsThePictureOfItsEditor) {
  TStatementBus cells;
  cells.Param("NUMSTRCT", 5).Param("X", 20).Param("Y", 40).Param("SIZEX", 200).Param("SIZEY", 70);
  TKhiMemo* m = Memo(cells);
  ASSERT_EQ(Set(m, "LOADS", TPropValue::Num(3)), kPropDone);
  Paint();
  const TShRect& s = m->ScreenRect;
  EXPECT_NE(At(s.x2 - 3, s.y2 - 3), C(7));
  int ink = 0;
  for (int y = s.y1; y < s.y1 + 16; ++y)
    for (int x = s.x1; x < s.x1 + 60; ++x) ink += At(x, y) != At(s.x2 - 3, s.y2 - 3);
  EXPECT_GT(ink, 3);  // the first line's text
  EXPECT_EQ(At(s.x2 + 2, s.y1 + 5), C(7));
  EXPECT_EQ(manager->OriginX, 0);
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_memo.png"));
}

class GridObjects : public OverlayControls {
 protected:
  void SetUp() override {
    OverlayControls::SetUp();
    ShowGraphicScreen();  // the SHELL's windows are on the graphic screen: its clicks go to the surface
    grid_ = std::make_unique<platform::TDataGrid>();
    grid_->SetSize(4, 3);
    grid = grid_.get();
    gridOfNumber = [this](int n) { return n == 3 ? grid : nullptr; };
    DBGridLookup = [](int n) { return gridOfNumber(n); };
  }
  void TearDown() override {
    view().MouseDownHandler = nullptr;
    OverlayControls::TearDown();
    grid_.reset();
  }
  TKhiGridObject* GridObject(TStatementBus& cells, TKhiWindow* w = nullptr) {
    return Make<TKhiGridObject>("SHDBGRID", cells, w);
  }
  platform::TDataGrid* grid = nullptr;
  static inline std::function<platform::TDataGrid*(int)> gridOfNumber;

 private:
  std::unique_ptr<platform::TDataGrid> grid_;
};

TEST_F(GridObjects, DbGridIsRequiredAndBorderTypesReadModuloTen) {
  TStatementBus absent;
  TStatementBus malformed = TStatementBus::At(40);
  TStatementBus other = TStatementBus::At(80);
  TStatementBus made = TStatementBus::At(120);
  malformed.Param("DBGRID", "three");
  other.Param("DBGRID", 9);
  made.Param("DBGRID", 3).Param("BORDERSIZE", 5);
  for (TStatementBus* c : {&absent, &malformed}) {
    std::int32_t status = 0;
    EXPECT_NE(MakeControl("SHDBGRID", panel, c->Params(), status), nullptr);
    EXPECT_EQ(status, c == &absent ? -2 : -1);
  }
  TKhiGridObject* none = GridObject(other);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Grid, nullptr);
  EXPECT_EQ(Event(none, 1, none->ScreenRect.x1 + 1, none->ScreenRect.y1 + 1), 0);
  EXPECT_EQ(Event(none, 2), 0);
  TKhiGridObject* g = GridObject(made);
  EXPECT_EQ(g->Grid, grid);
  EXPECT_EQ(g->Caption, "ShDBGridKey");
  EXPECT_EQ(Get(g, "BORDERSIZE"), 0);  // not read from CREATE
  EXPECT_EQ(Set(g, "BORDERSIZE", TPropValue::Num(2)), kPropDone);
  EXPECT_EQ(Set(g, "BORDERTYPE", TPropValue::Num(11)), kPropDone);
  EXPECT_EQ(Get(g, "BORDERTYPE"), 1);
  EXPECT_EQ(Get(g, "XCLIENT"), g->ScreenRect.x1 + 2);
  EXPECT_EQ(Get(g, "XSIZECL"), g->width - 4);
}

TEST_F(GridObjects, TheClickThatEndsEditingReachesTheSurfacesHandler) {
  auto* w = AddWindow(2, 100, 100, 400, 300);
  TStatementBus inside;
  TStatementBus across = TStatementBus::At(40);
  inside.Param("DBGRID", 3).Param("X", 10).Param("Y", 10).Param("SIZEX", 200).Param("SIZEY", 100);
  across.Param("DBGRID", 3).Param("X", 300).Param("Y", 200).Param("SIZEX", 200).Param("SIZEY", 100);
  TKhiGridObject* g = GridObject(inside, w);
  TKhiGridObject* covered = GridObject(across, w);
  EXPECT_EQ(Event(covered, 1, covered->ScreenRect.x1 + 5, covered->ScreenRect.y1 + 5), 0);
  EXPECT_EQ(Event(covered, 2), 0);

  std::vector<std::pair<int, int>> surfaceClicks;
  view().MouseDownHandler = [&](platform::TMouseButton, unsigned, int x, int y) { surfaceClicks.push_back({x, y}); };
  Input({{nullptr, ClickAt(g->ScreenRect.x1 + 30, g->ScreenRect.y1 + 30)}, {nullptr, ClickAt(700, 550)},
         {nullptr, KeyOf('z')}});
  EXPECT_EQ(Event(g, 1, g->ScreenRect.x1 + 40, g->ScreenRect.y1 + 40), 1);
  EXPECT_TRUE(g->EditingEnded);
  ASSERT_EQ(surfaceClicks.size(), 1u);
  EXPECT_EQ(surfaceClicks[0], (std::pair<int, int>{700, 550}));
  EXPECT_FALSE(grid->Visible());
  EXPECT_EQ(g->State, kStateDefault);
  // The surface's own handler is back.
  view().DispatchMouseDown(platform::mbLeft, 0, 1, 2);
  EXPECT_EQ(surfaceClicks.size(), 2u);
}

TEST_F(GridObjects, KeyEditingEndsWithTheWork) {
  auto* w = AddWindow(2, 100, 100, 400, 300);
  TStatementBus cells;
  cells.Param("DBGRID", 3).Param("X", 10).Param("Y", 10).Param("SIZEX", 200).Param("SIZEY", 100);
  TKhiGridObject* g = GridObject(cells, w);
  ASSERT_NE(g, nullptr);
  // Keys keep coming; the program is asked to end on the way.
  auto rounds = std::make_shared<int>(0);
  platform::SetInputResponder([rounds]() -> std::optional<platform::TInputEvent> {
    if (++*rounds == 3) EndOfWork = 1;
    if (*rounds > 1000) return std::nullopt;
    return KeyOf('1');
  });
  EXPECT_EQ(Event(g, 2), 1);
  EXPECT_LT(*rounds, 10);
  EXPECT_FALSE(g->EditingEnded);
  EndOfWork = 0;
}

TEST_F(GridObjects, AGridIsDrawnAsItsPicture) {
  TStatementBus cells;
  TStatementBus empty = TStatementBus::At(40);
  cells.Param("DBGRID", 3).Param("X", 20).Param("Y", 40).Param("SIZEX", 240).Param("SIZEY", 110);
  empty.Param("DBGRID", 9).Param("X", 300).Param("Y", 40).Param("SIZEX", 100).Param("SIZEY", 50);
  TKhiGridObject* g = GridObject(cells);
  TKhiGridObject* none = GridObject(empty);
  Paint();
  EXPECT_EQ((std::array<int, 2>{grid->Left(), grid->Top()}), (std::array<int, 2>{20, 40}));
  EXPECT_FALSE(grid->Visible());
  int shades = 0;
  for (int y = g->ScreenRect.y1; y < g->ScreenRect.y2; ++y) shades += At(g->ScreenRect.x1 + 5, y) != At(g->ScreenRect.x1 + 5, y + 1);
  EXPECT_GT(shades, 2);  // header and row lines
  EXPECT_EQ(At(none->ScreenRect.x1 + 50, none->ScreenRect.y1 + 25), platform::ColorToRGB(platform::clWindow));
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_grid.png"));
}

}  // namespace
}  // namespace kv::test
