// The string history's order rules, the drop list's geometry and properties, and its modal
// loop driven by keys, clicks, the held arrow and the scroll bar.
#include <gtest/gtest.h>

#include "platform/scripted_input.h"
#include "platform/virtual_keys.h"
#include "shell/console/keyboard.h"
#include "shell/controls/drop_list.h"
#include "shell/controls/tests/controls_fixture.h"
#include "shell/windows/window_manager.h"

namespace kv::test {
namespace {

// Checks the string history by itself, then the drop list inside a window with an owner that
// records what it is told. Rows count from 1, and 0 means that none is selected. The list's Run is
// a modal loop fed by scripted input or timed steps, which must be set up before it starts. It
// answers the chosen row, 0 when the list closes without a choice, or -1 when an event is not the
// list's own; that event then waits in the window manager's queue.
std::vector<std::string> Lines(const TKhiItemSource& s) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= s.Count(); ++i) lines.push_back(s.GetAt(i));
  return lines;
}

TEST(StringHistory, RecentAndInsertedTextsKeepTheirOrder) {
  TKhiStringHistory plain, history;
  // One text more than the 255 a history holds, so the last step shows what each way of adding
  // gives up when full.
  for (int i = 1; i <= 256; ++i) {
    plain.AddRecent("t" + std::to_string(i));
    history.InsertAt("t" + std::to_string(i), 1);
  }
  ASSERT_EQ(plain.Count(), 255);
  EXPECT_EQ(plain.GetAt(254), "t254");
  EXPECT_EQ(plain.GetAt(255), "t256");  // the 256th replaced the one added last
  ASSERT_EQ(history.Count(), 255);
  EXPECT_EQ(history.GetAt(1), "t256");
  EXPECT_EQ(history.GetAt(255), "t2");  // the oldest went
  // A text present moves instead of coming twice; blanks are not kept by InsertAt.
  TKhiStringHistory s;
  for (const char* t : {"a", "b", "c", "d"}) s.AddRecent(t);
  s.AddRecent("b");
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"a", "c", "d", "b"}));
  s.InsertAt("d", 1);
  s.InsertAt("   ", 1);
  // Position 9 is past the end of four texts, so the text is appended; PutAt with 40 below does
  // the same, while PutAt within the list replaces.
  s.InsertAt("z", 9);
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"d", "a", "c", "b", "z"}));
  s.PutAt("y", 2);
  s.PutAt("w", 40);
  EXPECT_EQ(Lines(s), (std::vector<std::string>{"d", "y", "c", "b", "z", "w"}));
  EXPECT_EQ(s.GetAt(7), "");
}

TEST(StringHistory, AddingManyAtOnceEndsAsAddingEachDoes) {
  const std::vector<std::string> texts{"c", "a", " ", "b", "a", "", "d", "c"};
  // With capacity 4 the list is full at b, x, c, a; the new d then takes the last place, and both
  // ways end as x, b, d, c. Without a limit a stays: x, b, a, d, c.
  for (std::int32_t capacity : {TKhiStringHistory::kCapacity, 4, TKhiStringHistory::kNoLimit}) {
    TKhiStringHistory each(capacity), all(capacity);
    for (const char* t : {"b", "x"}) {
      each.AddRecent(t);
      all.AddRecent(t);
    }
    // Blanks are left out by hand here, while AddAll has to skip them itself for the two to match.
    for (const std::string& t : texts)
      if (!IsBlankText(t)) each.AddRecent(t);
    all.AddAll(texts);
    EXPECT_EQ(Lines(all), Lines(each)) << capacity;
  }
  // Without a limit nothing is dropped.
  TKhiStringHistory names(TKhiStringHistory::kNoLimit);
  std::vector<std::string> many;
  for (int i = 1; i <= 1000; ++i) many.push_back("f" + std::to_string(i));
  names.AddAll(many);
  names.AddRecent("f1001");
  ASSERT_EQ(names.Count(), 1001);
  EXPECT_EQ(names.GetAt(256), "f256");
}

// Counts its list's selection changes.
class TOwner : public TKhiListOwner {
 public:
  TOwner(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    InitDirect(x, y, w, h, "", 50, 9, nullptr, nullptr, -1);
  }
  // The text is copied, since a view's characters need not outlive the call.
  void SelectionChanged(std::string_view text) override { changes.emplace_back(text); }
  std::vector<std::string> changes;
};

// Ten lines in a list that shows five rows, so it scrolls, under an owner at (100, 100) of 200 x
// 20.
class DropList : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    owner = new TOwner(100, 100, 200, 20);
    panel->AddObject(owner, 1);
    list = std::make_unique<TKhiDropList>(owner, 0, 0, 20, 200, 5, 2, false);
    for (int i = 1; i <= 10; ++i) list->AddText("line " + std::to_string(i));
  }
  std::int32_t Run(std::string_view script) {
    platform::SetScriptedInput(script);
    // Each run starts with nothing selected and no recorded changes, so the cases of a table don't
    // depend on their order.
    list->Selected = list->FirstVisible = 0;
    owner->changes.clear();
    manager->Current = nullptr;
    list->Draw();
    return list->Run();
  }
  // The centre of a row of the open list, and of the scroll bar at a height.
  std::string RowClick(int row) {
    const auto g = list->Geometry();
    // Row counts the visible rows, so it equals the line's number only while the list stands at
    // its top. Row 3 is clicked at Top + 2 + two row heights and a half.
    return "{Click 150 " + std::to_string(g.Top + 2 + (row - 1) * g.RowHeight + g.RowHeight / 2) + "}";
  }
  TOwner* owner = nullptr;
  std::unique_ptr<TKhiDropList> list;
};

TEST_F(DropList, GeometryRowsAndScrollBar) {
  const auto g = list->Geometry();
  EXPECT_EQ(g.Height, g.RowHeight * 5 + 3);
  EXPECT_EQ(g.Top, 120);
  EXPECT_TRUE(g.ScrollBar);
  EXPECT_EQ(g.TextRight, g.Right - 20);
  list->SetGeometry(0, 20, 200, 1);
  EXPECT_EQ(list->Rows, 3);  // at least three rows
  TKhiDropList few(owner, 0, 0, 20, 200, 5, 2, false);
  few.AddText("one");
  EXPECT_FALSE(few.Geometry().ScrollBar);
  EXPECT_EQ(few.Geometry().TextRight, few.Geometry().Right);
  // Near the bottom of the screen the list opens above its owner only when allowed.
  owner->SetBounds(100, 560, 200, 20);
  // Geometry follows the owner without another call: 560 + 20 = 580. When it opens upwards, the
  // list's bottom lies on the owner's top at 560.
  EXPECT_EQ(few.Geometry().Top, 580);
  few.MayOpenUp = true;
  EXPECT_EQ(few.Geometry().Top, 560 - few.Geometry().Height);
}

TEST_F(DropList, KeysMoveTheSelectionAndEndTheList) {
  // From no selection, Down goes to row 1 and PgDn to 5. After End the rows 6 to 10 are shown, and
  // PgUp goes to 6, the first of them. Right moves as Down does, and Enter with nothing selected
  // answers 0.
  const struct {
    const char* script;
    std::int32_t answer;
    // A key that moves nothing is not reported: Up on row 1 leaves the count at 2. Esc takes back
    // no change already reported.
    std::size_t changes;
  } cases[] = {
      {"{Down}{Enter}", 1, 1},        {"{Down}{Down}{Right}{Enter}", 3, 3}, {"{PgDn}{Enter}", 5, 1},
      {"{PgDn}{PgDn}{Enter}", 10, 2}, {"{End}{Enter}", 10, 1},             {"{End}{PgUp}{Enter}", 6, 2},
      {"{End}{Home}{Up}{Enter}", 1, 2}, {"{Down}{Down}{Esc}", 0, 2},        {"{Enter}", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.script), c.answer) << c.script;
    EXPECT_EQ(owner->changes.size(), c.changes) << c.script;
  }
  Run("{Down}{Down}{Enter}");
  EXPECT_EQ(owner->changes.back(), "line 2");
  // Another key is left for the window.
  EXPECT_EQ(Run("{Down}x"), -1);
  TShellEvent key;
  ASSERT_TRUE(manager->Queue.TakeEvent(key));
  EXPECT_EQ(key.Kind, 2);
  EXPECT_EQ(key.KeyCode, 'x');
}

TEST_F(DropList, ClicksPickRowsAndAClickOutsideLeavesTheList) {
  // The first click selects, a second on the same row chooses it.
  EXPECT_EQ(Run(RowClick(3) + RowClick(3)), 3);
  // A click on another row only moves the selection, and Esc leaves it where it was, on row 4.
  EXPECT_EQ(Run(RowClick(2) + RowClick(4) + "{Esc}"), 0);
  EXPECT_EQ(list->Selected, 4);
  EXPECT_EQ(Run("{Down}{Click 600 500}"), -1);
  TShellEvent click;
  ASSERT_TRUE(manager->Queue.TakeEvent(click));
  EXPECT_EQ(click.Kind, 1);
  EXPECT_EQ(click.X, 600);
  // On the scroll bar: the down arrow steps, the track far down pages towards the end.
  const auto g = list->Geometry();
  const std::string bar = std::to_string(g.Right - 5);
  EXPECT_EQ(Run("{Click " + bar + " " + std::to_string(g.Bottom - 5) + "}{Enter}"), 1);
  // One click this low on the track goes from no selection to row 10, which puts rows 6 to 10 in
  // view.
  EXPECT_EQ(Run("{Click " + bar + " " + std::to_string(g.Bottom - 22) + "}{Enter}"), 10);
  EXPECT_EQ(list->FirstVisible, 6);
}

TEST_F(DropList, AHeldArrowRepeatsAfter150AndThenEvery70Ms) {
  const auto g = list->Geometry();
  const int x = g.Right - 5, y = g.Bottom - 5;
  std::vector<std::int32_t> seen;
  auto mark = [&] { seen.push_back(list->Selected); };
  // Each step marks the selection before it moves the clock, so a mark shows the effect of the
  // time set by the step before. The last two marks fall 60 and 70 ms after the repeat at 160.
  Steps({[&] { Press(x, y); }, [&] { mark(); now += 100; }, [&] { mark(); now += 60; }, [&] { mark(); now += 60; },
         [&] { mark(); now += 10; }, [&] { mark(); Release(x, y); },
         [&] {
           // The loop needs an ending event of its own here, as no script supplies one.
           Keyboard().KeyDown(platform::VK_ESCAPE, 0);
         }});
  // The same resets as in the fixture's Run, done by hand because the input comes from the steps.
  list->Selected = list->FirstVisible = 0;
  manager->Current = nullptr;
  list->Draw();
  EXPECT_EQ(list->Run(), 0);
  // Pressed: a step; 100 ms: none; 160: the first repeat; 220: none; 230: the next.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 1, 2, 2, 3}));
}

TEST_F(DropList, PropertiesByTheirTwoNames) {
  TStatementBus cells;
  // CREATE reads the colour as HIGHCHARCOLOR, while GetProperty knows it only as HIGHTCHARCOLOR.
  cells.Param("HIGHCHARCOLOR", 12).Param("HIGHFILLCOLOR", 1).Param("FLAGSB", 0);
  ASSERT_TRUE(list->ReadCreateProperties(cells.Params(), true));
  EXPECT_EQ(list->HighTextColour, 12);
  EXPECT_FALSE(list->ScrollBar);
  TPropValue v;
  EXPECT_EQ(list->GetProperty("HIGHTCHARCOLOR", v), kPropDone);
  EXPECT_EQ(v.Number, 12);
  EXPECT_EQ(list->GetProperty("HIGHCHARCOLOR", v), kPropUnknown);
  bool redraw = false;
  EXPECT_EQ(list->SetProperty("HIGHTFILLCOLOR", TPropValue::Num(4), redraw), kPropDone);
  EXPECT_EQ(list->HighFillColour, 4);
  EXPECT_EQ(list->SetProperty("CURS", TPropValue::Num(40), redraw), kPropDone);
  EXPECT_EQ(list->Selected, 10);  // the last row, shown
  // Row 10 is the last of five visible rows, so the first is 10 - 5 + 1 = 6.
  EXPECT_EQ(list->FirstVisible, 6);
  EXPECT_EQ(list->SetProperty("MAXV", TPropValue::Num(1), redraw), kPropDone);
  EXPECT_EQ(list->Rows, 3);
  EXPECT_EQ(list->SetProperty("MAXV", TPropValue::Str("x"), redraw), kPropWrongType);
  TStatementBus bad = TStatementBus::At(40);
  // A text where a colour number belongs makes the whole reading fail.
  bad.Param("FILLCOLOR", "grey");
  EXPECT_FALSE(list->ReadCreateProperties(bad.Params(), false));
}

TEST_F(DropList, TheHistoryVariantMovesTheChosenLineToTheTop) {
  TKhiHistoryList history(owner, 0, 0, 20, 200, 5, 2, false);
  for (const char* t : {"old", "older", "oldest"}) history.AddText(t);
  // Newest first: oldest, older, old.
  history.Draw();
  // The list opens on the second line, "older", so one Down reaches "old" on row 3.
  EXPECT_EQ(history.Selected, 2);
  platform::SetScriptedInput("{Down}{Enter}");
  manager->Current = nullptr;
  // The answer is 1, not 3: the chosen line has already moved to the top, and the selection went
  // with it.
  EXPECT_EQ(history.Run(), 1);
  EXPECT_EQ(Lines(*history.Source), (std::vector<std::string>{"old", "oldest", "older"}));
  EXPECT_EQ(history.GetSelectedItem(), "old");
  platform::SetScriptedInput("{Esc}");
  history.Draw();
  EXPECT_EQ(history.Run(), 0);
}

}  // namespace
}  // namespace kv::test
