// The child list of a window, its focus, its properties and construction, and the manager's
// window table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/windows/tests/windows_fixture.h"

namespace kv::test {
namespace {

// Exercises the circular child list of a window, its focus search, named properties, construction
// from operand cells and the manager's window table. Each test starts with the system window under
// number 0 and an ordinary window under number 1, which has no children yet. Add puts blocks into
// that ordinary window and Order reads their numbers back along the list, so a test makes a change
// and compares the result. Objects made on the stack are those a test expects to be refused or
// never adds.
class Children : public WindowsTest {
 protected:
  void SetUp() override {
    // The base setup comes first because it creates the manager that both windows are added to.
    WindowsTest::SetUp();
    // Added before the ordinary window, so FirstWindow gives the system window and the other one
    // has sequence number 2.
    AddSystemWindow();
    window = AddWindow(1, 100, 100, 300, 200);
  }
  TBlock* Add(std::int32_t number, std::int32_t code = 1) {
    auto* b = new TBlock(0, 0, 10, 10, 4, code);
    // Once accepted, the block belongs to the window; a number already in use fails the test here.
    EXPECT_TRUE(window->AddObject(b, number));
    return b;
  }
  std::vector<std::int32_t> Order() const {
    std::vector<std::int32_t> numbers;
    TKhiWindow::TNode* n = window->First;
    // The list is a circle without a null end, so ChildCount is what stops the walk.
    for (std::int32_t i = 0; n && i < window->ChildCount; ++i, n = n->Next) numbers.push_back(n->Number);
    return numbers;
  }
  TKhiObjWindow* window = nullptr;
};

TEST_F(Children, NumbersAreFreedAndUsedOnce) {
  EXPECT_EQ(window->RemoveObject(1, false), 1);  // no children at all
  for (std::int32_t n : {5, 3, 7}) Add(n);
  // The lowest unused number is given, here 1 although 3, 5 and 7 are taken.
  EXPECT_EQ(window->FreeObjectNumber(), 1);
  TBlock refused(0, 0, 1, 1, 1);  // a refused object stays the caller's
  EXPECT_FALSE(window->AddObject(&refused, 3));
  // Positions count from 1 in the order of adding, not by number: 5, 3, 7 puts 7 third. An unknown
  // number gives 0, and an empty list gives -1.
  EXPECT_EQ(window->PositionOfNumber(7), 3);
  EXPECT_EQ(window->PositionOfNumber(9), 0);
  EXPECT_EQ(window->ObjectByNumber(9), nullptr);
  EXPECT_EQ(manager->LookupError, kNoObject);
  for (std::int32_t n : {5, 3, 7}) window->RemoveObject(n, false);
  EXPECT_EQ(window->PositionOfNumber(1), -1);
  for (std::int32_t n : {1, 2, 3}) Add(n);
  EXPECT_EQ(window->FreeObjectNumber(), 4);
}

TEST_F(Children, MoveObjectReordersTheCircle) {
  struct TCase {
    std::int32_t object, position, answer;
    std::vector<std::int32_t> order;
  } cases[] = {
      {1, 3, -1, {2, 3, 1}},  // the first to the end
      {1, 9, -1, {2, 3, 1}},  // beyond the count is the end too
      {2, 2, 2, {1, 2, 3}},   // already there
      {3, 1, -1, {3, 1, 2}},  // to the front becomes the first
      {1, 2, -1, {2, 1, 3}},  // from an earlier position: after the node there
      {3, 2, -1, {1, 3, 2}},  // from a later one: before it
  };
  for (const TCase& c : cases) {
    // Empties the window, so that numbers 1 to 3 are free again and each case starts from the
    // order 1, 2, 3.
    window->Done();
    TBlock* blocks[3] = {Add(1), Add(2), Add(3)};
    EXPECT_EQ(window->MoveObject(blocks[c.object - 1], c.position), c.answer) << c.object << " to " << c.position;
    EXPECT_EQ(Order(), c.order) << c.object << " to " << c.position;
  }
  window->Done();
  EXPECT_EQ(window->MoveObject(nullptr, 1), -1);
  TBlock* only = Add(1);
  // A lone child has nowhere to go, so any position answers 1.
  EXPECT_EQ(window->MoveObject(only, 5), 1);
  TBlock* second = Add(2);
  // With two children a completed move answers the new position, where the three-child cases above
  // answer -1.
  EXPECT_EQ(window->MoveObject(only, 2), 2);
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(window->MoveObject(only, 1), 1);
  EXPECT_EQ(Order(), (std::vector<std::int32_t>{1, 2}));
  (void)second;
}

TEST_F(Children, FocusSkipsWhatCannotTakeItAndRemovalForgetsIt) {
  TBlock* a = Add(1, 10);
  TBlock* silent = Add(2, 0);  // CODEID 0
  TBlock* disabled = Add(3, 30);
  disabled->State = kStateDisabled;
  TBlock* d = Add(4, 40);
  // The search passes over 2, which has code 0, and 3, which is disabled.
  EXPECT_EQ(window->NextFocusableForward(a), d);
  EXPECT_EQ(window->NextFocusableBackward(d), a);
  // Without a starting object the search begins at the first child and may return it.
  EXPECT_EQ(window->NextFocusableForward(nullptr), a);
  window->RemoveObject(1, false);
  EXPECT_EQ(window->NextFocusableForward(d), nullptr);  // never the start itself
  window->SetFocus(d, true);
  EXPECT_EQ(window->Current, d);
  EXPECT_EQ(d->State, kStateDefault);
  // Removing the focused child must clear Current, or the window would keep a pointer to an object
  // it no longer holds.
  window->RemoveObject(4, true);
  EXPECT_EQ(window->Current, nullptr);
  (void)silent;
}

TEST_F(Children, EveryChildIsPlacedHoweverManyThereAre) {
  TKhiSysWindow* sys = dynamic_cast<TKhiSysWindow*>(manager->FirstWindow());
  std::vector<TBlock*> blocks;
  // More than 255 children, so a counter of one byte in the placing loop would miss some.
  for (int i = 1; i <= 300; ++i) {
    blocks.push_back(new TBlock(i, 2, 5, 5, 3));
    ASSERT_TRUE(sys->AddObject(blocks.back(), i));
  }
  bool changed = false;
  ASSERT_EQ(sys->SetProperty("X", TPropValue::Num(10), changed), kPropDone);
  // A child's screen edge is the window's X plus its own x: index 255 was made with x 256 and must
  // land at 266.
  for (int i : {0, 255, 299}) EXPECT_EQ(blocks[i]->ScreenRect.x1, 10 + i + 1) << i;
}

TEST_F(Children, WindowPropertiesByName) {
  auto* sys = dynamic_cast<TKhiSysWindow*>(manager->FirstWindow());
  bool changed = false;
  TPropValue v;
  ASSERT_EQ(sys->SetProperty("XSIZECL", TPropValue::Num(100), changed), kPropDone);
  ASSERT_EQ(sys->GetProperty("XSIZECL", v), kPropDone);
  EXPECT_EQ(v.Number, 100);
  EXPECT_EQ(sys->SetProperty("CAPTION", TPropValue::Num(1), changed), kPropWrongType);
  EXPECT_EQ(sys->SetProperty("NOSUCH", TPropValue::Num(1), changed), kPropUnknown);
  // The common names of an ordinary window.
  ASSERT_EQ(window->GetProperty("XCLIENT", v), kPropDone);
  EXPECT_EQ(v.Number, 100 + kFrame + 1);
  ASSERT_EQ(window->GetProperty("SEQNUM", v), kPropDone);
  EXPECT_EQ(v.Number, 2);
  // Numbers are rounded, not cut: 2.99999 becomes 3.
  ASSERT_EQ(window->SetProperty("BKGCOLOR", TPropValue::Num(2.99999), changed), kPropDone);
  EXPECT_EQ(window->BkgColor, 3);
  ASSERT_EQ(window->SetMessageProperty("WINDRET", TPropValue::Num(0)), kPropDone);
  EXPECT_EQ(window->Answer, 0);
  // A panel answers its client by its edge.
  auto* panel = AddWindow<TKhiObjPanel>(2, 10, 10, 50, 40);
  ASSERT_EQ(panel->GetProperty("XSIZECL", v), kPropDone);
  // The width of 50 less two pixels of edge leaves 48.
  EXPECT_EQ(v.Number, 48);
  EXPECT_FALSE(panel->Movable || panel->Resizable);
}

TEST_F(Children, ConstructionFromOperandCells) {
  TKhiObjWindow w;
  TStatementBus cells;
  cells.Param("CAPTION", std::string(300, 'c')).Param("PREACTIVATE", 0).Param("BORDERCOLOR", 12);
  ASSERT_EQ(w.Construct(cells.Params()), 0);
  // A caption of 300 characters is cut to 255 and construction still succeeds.
  EXPECT_EQ(w.Title.size(), 255u);
  // Width, height and PreDeactivate were not given and show their defaults; PREACTIVATE shows the
  // 0 from its cell.
  EXPECT_EQ((std::array<int, 4>{w.width, w.height, w.PreActivate, w.PreDeactivate}),
            (std::array<int, 4>{400, 300, 0, 1}));
  EXPECT_EQ(w.BorderColor, 12);
  // Each parameter takes three cells, and construction must mark every one as consumed.
  for (int i = cells.First(); i <= cells.Last(); i += 3) EXPECT_TRUE(cells.Consumed(i)) << i;
  TKhiObjWindow bad;
  TStatementBus wrong;
  wrong.Param("CAPTION", 5);
  EXPECT_EQ(bad.Construct(wrong.Params()), -1);
}

TEST_F(Children, ObjectSettingsFromTheCreateGroup) {
  TBlock o(0, 0, 1, 1, 1, 0);
  TStatementBus cells;
  cells.Param("X", 3).Param("CODEID", -12.6).Param("HANDLER", "onpress").Param("FLAG", 0).Param("CAPTION", "Ok");
  ASSERT_EQ(o.Init(window, cells.Params(), 80, 20, 1, true, "Button"), 0);
  // CODEID loses its sign and then its fraction, so -12.6 gives 12 and not 13. The width was not
  // given and comes from the default of 80 passed to Init.
  EXPECT_EQ((std::array<int, 5>{o.x1, o.width, o.CodeId, o.State, o.TargetObject == &o}),
            (std::array<int, 5>{3, 80, 12, 0, 1}));
  EXPECT_EQ(o.Caption, "Ok");
  // FLAG 0 left State at 0, which bars the focus even with a nonzero code.
  EXPECT_FALSE(o.CanFocus(true));
  bool redraw = true;
  EXPECT_EQ(o.SetProperty("CAPTION", TPropValue::Str("Ok"), redraw), kPropDone);
  EXPECT_FALSE(redraw);  // the same text
  EXPECT_EQ(o.SetProperty("SEQNUM", TPropValue::Num(0), redraw), kPropWrongType);
  TPropValue v;
  o.TargetWindow = nullptr;
  ASSERT_EQ(o.GetProperty("TOOBJ", v), kPropDone);
  EXPECT_EQ(v.Number, -1);
}

TEST_F(Children, TheWindowTable) {
  auto* second = AddWindow(4, 50, 50, 200, 100);
  AddWindow(2, 60, 60, 200, 100);
  // Numbers 0, 1, 2 and 4 are in use, so 3 is the lowest free one.
  EXPECT_EQ(manager->FreeWindowNumber(), 3);
  TKhiObjWindow other;
  manager->AddWindow(2, &other, true);  // the number is taken: nothing changes
  EXPECT_EQ(manager->Count, 4);
  EXPECT_EQ(manager->ShellFindWindow(9), nullptr);
  EXPECT_EQ(manager->LookupError, kNoWindow);
  // Removing the bottom window keeps the active one; removing the topmost activates the next.
  TKhiWindow* top = manager->Active;
  manager->RemoveWindow(1, nullptr, nullptr);
  EXPECT_EQ(manager->Active, top);
  manager->RemoveWindow(2, nullptr, nullptr);
  EXPECT_EQ(manager->Active, second);
  EXPECT_TRUE(second->ActiveFrame);
  EXPECT_EQ(manager->Count, 2);
  // Fills the table to its limit with numbers from 10 up, leaving 3 and 5 unused.
  for (std::int32_t n = 10; manager->Count < kMaxWindows; ++n) manager->AddWindow(n, new TKhiObjWindow, false);
  // A full table reports no number as free, not even an unused one.
  for (std::int32_t n : {3, 5, 1000}) EXPECT_FALSE(manager->WindowNumberFree(n)) << n;
}

}  // namespace
}  // namespace kv::test
