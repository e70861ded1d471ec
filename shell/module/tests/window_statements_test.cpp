// The SHELL module's start, stop and dispatch, and its window statements, driven by operand
// cells laid out as the translator leaves them.
#include <gtest/gtest.h>

#include "graphics/kgr_view.h"
#include "runtime/vm/module_table.h"
#include "tests/support/golden_image.h"
#include "shell/console/display_form.h"
#include "shell/controls/khi_key.h"
#include "shell/controls/texts.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/module/tests/shell_module_fixture.h"

namespace kv::test {
namespace {

// Each test lays out cells, executes them with Run, whose answer is compared with the expected
// error number, and reads a returned value through Number or Text. Later statements depend on the
// windows and controls that earlier ones left in the manager, so their order within a test
// matters.
class ShellStatements : public ShellModuleTest {
 protected:
  // CREATE WIN w TYPE kind, then the parameters the caller adds.
  static TStatementBus& CreateWindow(TStatementBus& c, double w, std::string_view kind) {
    // The window number travels in the WIN cell itself, so the kind is the third cell after the
    // statement word, where CreateWindow in the module looks for it.
    return c.Tag(shw::Create).Tag(shw::Win, w).Tag(shw::Type).Str(kind);
  }
};

TEST_F(ShellStatements, ConstantsLiveAsLongAsTheModule) {
  TStatementBus query;
  query.Tag(shw::Const).Str("sh_timer");
  EXPECT_EQ(Run(query), 0) << query.Text();
  EXPECT_EQ(Number(), 19003);
  TStatementBus define;
  // Names match regardless of case, so "mine" collides with the "MINE" added just before it. The
  // failure ends the statement but does not undo the first definition, and the query below still
  // reads 5.
  define.Tag(shw::Const).Param("MINE", 5).Param("mine", 6);
  EXPECT_EQ(Run(define), 8) << define.Text();  // the second one of the same new name
  TStatementBus mine;
  mine.Tag(shw::Const).Str("MINE");
  EXPECT_EQ(Run(mine), 0) << mine.Text();
  EXPECT_EQ(Number(), 5);
  // A stop and a start give a fresh constant table: the user's name is gone, and the failed lookup
  // returns 0 along with its error.
  Control(module::StopWord);
  Control(module::StartWord);
  TStatementBus again;
  again.Tag(shw::Const).Str("MINE");
  EXPECT_EQ(Run(again), 10) << again.Text();
  EXPECT_EQ(Number(), 0);
  TStatementBus wrong;
  // One operand is taken as a query, and a query needs a string.
  wrong.Tag(shw::Const).Num(3);
  EXPECT_EQ(Run(wrong), 9) << wrong.Text();
}

TEST_F(ShellStatements, CodesAreDispatchedByTheirAbsoluteValue) {
  TStatementBus negative;
  // The negated word must reach the same handler. With no windows made yet, the first free number
  // is 1.
  negative.Tag(-shw::FreeId);
  EXPECT_EQ(Run(negative), 0) << negative.Text();
  EXPECT_EQ(Number(), 1);
  for (int word : {110, 124, 140}) {
    TStatementBus c;
    c.Tag(word);
    EXPECT_EQ(Run(c), 1) << word << ": " << c.Text();
  }
}

TEST_F(ShellStatements, CreatingWindows) {
  TStatementBus sys;
  CreateWindow(sys, 0, "syswind").Param("CAPTION", "Main").Param("NOEXITKEY", 1);
  EXPECT_EQ(Run(sys), 0) << sys.Text();
  TStatementBus a;
  // X and SIZEX are taken by the constructor and COLOUR is left over. That is reported as 16 but
  // does not stop the window from being added.
  CreateWindow(a, 1, "objwind").Param("X", 50).Param("SIZEX", 200).Param("COLOUR", 3);
  EXPECT_EQ(Run(a), 16) << a.Text();  // made, with the unknown name reported
  ASSERT_NE(Manager().ShellFindWindow(1), nullptr);
  EXPECT_EQ(Manager().ShellFindWindow(1)->width, 200);
  TKhiWindow* first = Manager().ShellFindWindow(1);
  TStatementBus again;
  // The panel is built before its number is checked, then dropped. Comparing the pointers below
  // proves that window 1 was not replaced.
  CreateWindow(again, 1, "OBJPANEL");
  EXPECT_EQ(Run(again), 5) << again.Text();
  EXPECT_EQ(Manager().ShellFindWindow(1), first);
  TStatementBus unknown;
  CreateWindow(unknown, 2, "NOSUCH");
  EXPECT_EQ(Run(unknown), 3) << unknown.Text();
  TStatementBus noWindow;
  // An OBJ cell after WIN selects the making of controls, which needs an existing window; 7 is not
  // there.
  noWindow.Tag(shw::Create).Tag(shw::Win, 7).Tag(shw::Obj, 1).Tag(shw::Type).Str("TBUTTON");
  EXPECT_EQ(Run(noWindow), 4) << noWindow.Text();
  TStatementBus skipped;
  // An OBJ group without TYPE makes nothing and is no error.
  skipped.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 1).Param("X", 1);
  EXPECT_EQ(Run(skipped), 0) << skipped.Text();
  TStatementBus form;
  // After WIN the statement accepts TYPE or OBJ, and a plain number is neither.
  form.Tag(shw::Create).Tag(shw::Win, 1).Num(3);
  EXPECT_EQ(Run(form), 1) << form.Text();
}

TEST_F(ShellStatements, CreatingControls) {
  for (double n : {0, 1}) {
    TStatementBus c;
    CreateWindow(c, n, n == 0 ? "SYSWIND" : "OBJWIND");
    ASSERT_EQ(Run(c), 0) << c.Text();
  }
  TKhiWindow* w = Manager().ShellFindWindow(1);
  // Appends one OBJ group. The helpers return the same cells, so nested calls lay the groups out
  // from the innermost outwards.
  auto group = [](TStatementBus& c, double n, std::string_view kind) -> TStatementBus& {
    return c.Tag(shw::Obj, n).Tag(shw::Type).Str(kind);
  };
  auto create = [](TStatementBus& c) -> TStatementBus& { return c.Tag(shw::Create).Tag(shw::Win, 1); };
  // Kinds by their cut upper-cased name, compared whole; an OBJ group without TYPE is skipped.
  TStatementBus kinds;
  // The cells read: OBJ 1 with its parameter, OBJ 9 without TYPE, then OBJ 2. "borderline" is cut
  // to eight letters and becomes BORDERLI.
  group(group(create(kinds), 1, "borderline").Param("SIZEX", 50).Tag(shw::Obj, 9).Param("X", 1), 2, "FRAME3C");
  EXPECT_EQ(Run(kinds), 0) << kinds.Text();
  EXPECT_EQ(w->ObjectByNumber(1)->GetKindName(), "BORDERLI");
  EXPECT_EQ(w->ObjectByNumber(2)->GetKindName(), "FRAME3C");
  EXPECT_EQ(w->ObjectByNumber(9), nullptr);
  TStatementBus kind;
  kind.Tag(shw::WinS).Num(1).Num(2).Tag(shw::Type);
  EXPECT_EQ(Run(kind), 0) << kind.Text();
  EXPECT_EQ(Text(), "FRAME3C");
  // An unknown parameter: the control is made and the name reported.
  TStatementBus unknown;
  group(create(unknown), 3, "TBUTTON").Param("CAPTION", "Go").Param("COLOUR", 2);
  EXPECT_EQ(Run(unknown), 16) << unknown.Text();
  ASSERT_NE(w->ObjectByNumber(3), nullptr);
  EXPECT_EQ(w->ObjectByNumber(3)->Caption, "Go");
  // A used number stops the statement where it stands.
  TStatementBus used;
  // Group 4 is made, group 3 meets the control made above and ends the statement, and group 5 is
  // not reached.
  group(group(group(create(used), 4, "STEXT"), 3, "STEXT"), 5, "STEXT");
  EXPECT_EQ(Run(used), 5) << used.Text();
  EXPECT_NE(w->ObjectByNumber(4), nullptr);
  EXPECT_EQ(w->ObjectByNumber(5), nullptr);
  // Lookups that fail inside a constructor: the control is made, the error reported.
  TStatementBus lookups[2] = {TStatementBus::At(1), TStatementBus::At(40)};
  // Window 42 does not exist, which gives 4. In the next statement window 1 exists but its object
  // 77 does not, which gives 11.
  group(create(lookups[0]), 6, "TBUTTON").Param("TOWIN", 42);
  group(create(lookups[1]), 7, "TBUTTON").Param("TOWIN", 1).Param("TOOBJ", 77);
  EXPECT_EQ(Run(lookups[0]), 4);
  EXPECT_EQ(Run(lookups[1]), 11);
  EXPECT_NE(w->ObjectByNumber(6), nullptr);
  EXPECT_NE(w->ObjectByNumber(7), nullptr);
  // The flag must be cleared after reporting, or the next control created would be blamed for this
  // failure.
  EXPECT_EQ(Manager().LookupError, 0);
  // Refused: a parameter of the wrong type, a kind nobody makes, a kind that is no string.
  TStatementBus refused[3] = {TStatementBus::At(1), TStatementBus::At(40), TStatementBus::At(80)};
  // All three attempts use number 8. A control wrongly left behind by one would turn the next
  // error into 5, because the number is checked first.
  group(create(refused[0]), 8, "DTEXT").Param("ALIGNX", "left");
  group(create(refused[1]), 8, "NOKIND");
  create(refused[2]).Tag(shw::Obj, 8).Tag(shw::Type).Num(1);
  EXPECT_EQ(Run(refused[0]), 3);
  EXPECT_EQ(Run(refused[1]), 3);
  EXPECT_EQ(Run(refused[2]), 1);
  EXPECT_EQ(w->ObjectByNumber(8), nullptr);
}

TEST_F(ShellStatements, TheSystemWindowHasItsStatusBoxAndExitKey) {
  TStatementBus sys;
  CreateWindow(sys, 0, "SYSWIND").Param("OLHELP", 1);
  ASSERT_EQ(Run(sys), 0) << sys.Text();
  auto* w = dynamic_cast<TKhiSysWindow*>(Manager().ShellFindWindow(0));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->ChildCount, 2);
  auto* box = dynamic_cast<TKhiDynamicText*>(w->StatusBox);
  ASSERT_NE(box, nullptr);
  // The box is placed from the window's size: 20 pixels above its bottom, 34 narrower than the
  // window and 16 high.
  EXPECT_EQ((std::array<int, 4>{box->x1, box->y1, box->width, box->height}),
            (std::array<int, 4>{9, w->height - 20, w->width - 34, 16}));
  // The exit key is the second child in the list, after the status box.
  auto* key = dynamic_cast<TKhiKey*>(w->First->Next->Object);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->CodeId, 31000);
  EXPECT_EQ((std::array<int, 3>{key->x1, key->y1, key->BorderWidth}), (std::array<int, 3>{5, 2, 1}));
  EXPECT_EQ(key->GetOnlineMessage(), "\xc2\xfb\xf5\xee\xe4 \xe8\xe7 \xf1\xe8\xf1\xf2\xe5\xec\xfb");
  // The hint line writes into the box.
  TStatementBus other;
  CreateWindow(other, 1, "OBJWIND").Param("X", 100).Param("Y", 100).Param("SIZEX", 100).Param("SIZEY", 100);
  ASSERT_EQ(Run(other), 0) << other.Text();
  // The pointer is put outside the 100 by 100 window at 100,100, so the hint does not come from
  // that window.
  Manager().XMouse = 700;
  Manager().YMouse = 500;
  Manager().ShowHint({});
  EXPECT_EQ(box->Caption, "\xc2\xfb\xe1\xee\xf0 \xee\xea\xed\xe0");
  EXPECT_EQ(box->Text, box->Caption);
  // The repaint brings the new hint text into the back buffer before it is compared with the
  // stored image.
  Manager().RepaintScreenArea(w->Rect());
  EXPECT_TRUE(MatchesGolden(ApICurrentView()->BackBuffer().Bitmap(), "shell_syswind.png"));
  // Without them, asked so.
  TStatementBus bare;
  CreateWindow(bare, 2, "SYSWIND").Param("NOSTATUSBOX", 1).Param("NOEXITKEY", 1);
  ASSERT_EQ(Run(bare), 0) << bare.Text();
  EXPECT_EQ(Manager().ShellFindWindow(2)->ChildCount, 0);
}

TEST_F(ShellStatements, ClosingTheDisplayFormWhileDispatchWaitsIsTheExitMessage) {
  TStatementBus sys;
  CreateWindow(sys, 0, "SYSWIND");
  ASSERT_EQ(Run(sys), 0) << sys.Text();
  TDisp* form = ApIDisp();
  ASSERT_NE(form, nullptr);
  // The table is global, so the mark set here for the wait is taken back after it.
  ModuleTable[kShellModuleIndex].Running = 1;
  bool asked = false, canClose = true;
  // Called while DISPATCH waits for input. The first call asks the form to close, from inside the
  // wait; the flag keeps later calls from asking again, and no input event is ever supplied.
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    if (!asked) {
      asked = true;
      form->FormCloseQuery(canClose);
    }
    return std::nullopt;
  });
  TStatementBus dispatch;
  dispatch.Tag(shw::Dispatch);
  EXPECT_EQ(Run(dispatch), 0) << dispatch.Text();
  // The responder holds references to this test's locals, so it has to go before they do.
  platform::SetInputResponder(nullptr);
  ModuleTable[kShellModuleIndex].Running = 0;
  // DISPATCH returns the code the exit key carries, while the form itself stays open: the close
  // request became a message to the program.
  EXPECT_EQ(Number(), 31000);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(form->CloseSent);
}

TEST_F(ShellStatements, QueriesAndProperties) {
  TStatementBus tab;
  tab.Tag(shw::TabNum).Num(-1);
  EXPECT_EQ(Run(tab), 0) << tab.Text();
  EXPECT_EQ(Number(), -1);
  // The gap at 3 is deliberate: FREEID finds it, while TABNUM -1 gives 4, the number of the last
  // window in the table.
  for (double w : {0, 1, 2, 4}) {
    TStatementBus c;
    CreateWindow(c, w, w == 0 ? "SYSWIND" : "OBJWIND").Param("CAPTION", "W");
    ASSERT_EQ(Run(c), 0) << c.Text();
  }
  TStatementBus free;
  free.Tag(shw::FreeId);
  Run(free);
  EXPECT_EQ(Number(), 3);
  TStatementBus top;
  top.Tag(shw::TabNum).Num(-1);
  Run(top);
  EXPECT_EQ(Number(), 4);
  TStatementBus set;
  // The lower-case name works because property names are upper-cased before they are looked up.
  set.Tag(shw::Win).Num(2).Tag(shw::Colon).Param("caption", "Second").Param("BKGCOLOR", 3);
  EXPECT_EQ(Run(set), 0) << set.Text();
  TStatementBus get;
  get.Tag(shw::Win).Num(2).Str("CAPTION");
  EXPECT_EQ(Run(get), 0) << get.Text();
  EXPECT_EQ(Text(), "Second");
  TStatementBus kind;
  kind.Tag(shw::WinS).Num(2).Tag(shw::Type);
  EXPECT_EQ(Run(kind), 0) << kind.Text();
  EXPECT_EQ(Text(), "OBJWIND");
  TStatementBus position;
  position.Tag(shw::Win).Num(2);
  Run(position);
  // Positions count from 1 in the order 0, 1, 2, 4, so window 2 stands third.
  EXPECT_EQ(Number(), 3);
  struct TCase {
    std::function<void(TStatementBus&)> cells;
    int error;
  } cases[] = {
      {[](TStatementBus& c) { c.Tag(shw::Win).Num(2).Num(5).Str("CAPTION"); }, 11},
      {[](TStatementBus& c) { c.Tag(shw::Win).Num(2).Num(5).Tag(shw::Colon).Param("X", 1); }, 15},
      {[](TStatementBus& c) { c.Tag(shw::Win).Num(9).Str("CAPTION"); }, 4},
      {[](TStatementBus& c) { c.Tag(shw::Win).Num(2).Tag(shw::Colon).Param("NOSUCH", 1); }, 13},
      {[](TStatementBus& c) { c.Tag(shw::Win).Num(2).Tag(shw::NoShow).Num(1); }, 1},
      {[](TStatementBus& c) { c.Tag(shw::WinS).Num(2); }, 1},
      {[](TStatementBus& c) { c.Tag(shw::TabNum).Num(9).Num(1); }, 4},
  };
  // A missing object gives 11 when read and 15 when set. NOSHOW must be followed by the colon, and
  // WIN$ needs a property or TYPE after the numbers; both otherwise give 1.
  for (const TCase& c : cases) {
    TStatementBus cells;
    c.cells(cells);
    EXPECT_EQ(Run(cells), c.error) << cells.Text();
  }
}

TEST_F(ShellStatements, RemoveAndDispatch) {
  for (double w : {0, 1}) {
    TStatementBus c;
    CreateWindow(c, w, w == 0 ? "SYSWIND" : "OBJWIND");
    ASSERT_EQ(Run(c), 0) << c.Text();
  }
  TStatementBus zero;
  // Window 0 may not be removed, whereas a missing window is passed over without an error.
  zero.Tag(shw::Remove).Tag(shw::Win, 0);
  EXPECT_EQ(Run(zero), 6) << zero.Text();
  TStatementBus missing;
  missing.Tag(shw::Remove).Tag(shw::Win, 9);
  EXPECT_EQ(Run(missing), 0) << missing.Text();
  TStatementBus remove;
  remove.Tag(shw::Remove).Tag(shw::Win, 1);
  EXPECT_EQ(Run(remove), 0) << remove.Text();
  // REMOVE has only queued a close message; the window stays until DISPATCH handles it.
  EXPECT_EQ(Manager().Queue.Count, 1);
  // DISPATCH returns the close to the program and closes the window.
  TStatementBus dispatch;
  dispatch.Tag(shw::Dispatch);
  EXPECT_EQ(Run(dispatch), 0) << dispatch.Text();
  EXPECT_EQ(Number(), 30001);
  EXPECT_EQ(Manager().ShellFindWindow(1), nullptr);
  // Every window hidden: nothing to wait for.
  TStatementBus hide;
  // Window 0 is the last one left, so hiding it leaves windows in the table but none visible.
  // DISPATCH then fails with 2 and ends the work instead of waiting.
  hide.Tag(shw::Win).Num(0).Tag(shw::Colon).Param("ISVISABLE", 0);
  ASSERT_EQ(Run(hide), 0) << hide.Text();
  TStatementBus last;
  last.Tag(shw::Dispatch);
  EXPECT_EQ(Run(last), 2) << last.Text();
  EXPECT_TRUE(EndOfWork);
}

}  // namespace
}  // namespace kv::test
