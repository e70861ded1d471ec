// Editor link statements with and without the editor.
#include <gtest/gtest.h>

#include <vector>

#include "core/library_folder.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_editor_statements.h"
#include "graphicsdb/statements/vez_set_values.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/variables.h"

// Runs the statements that talk to the editor, both with no editor and with a stub in its place,
// and checks their error codes and results. AttachStub switches a test from the first state to the
// second, so checks without the editor come before it. Numbers come back through the first global
// variables, lists through numbered sets that need the sets store to be running, and requests
// through the stub's log. The exported functions declared here are the editor's way in: they
// report keys and hand over lists.
extern "C" void kcadSetReturnKey();
extern "C" void kcadSetCtrlSpace();
// Puts each line of the list into the set as one text. The caller keeps the list and releases it
// afterwards.
extern "C" void kcadGetComboFillSet(int32_t setId, kv::PLongStr list);

namespace kv::test {
namespace {

using namespace vez;

class VezEditorLink : public VezTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the variables after it; TearDown goes the other way
    // round.
    VezTest::SetUp();
    QelInitVariables();
  }
  void TearDown() override {
    QelFreeVariables();
    VezTest::TearDown();
  }
  // Stands for the first global number variable. Statements store their answer in the variable, so
  // tests read it with QelGetNumber and not from this cell.
  static TOperandCell Var() { return MakeCell(tag::GlobalNumberFirst, 0); }
};

TEST_F(VezEditorLink, KcadmodeAnswersMinusOneOutsideTheEditorAndAsksItInside) {
  TVezStatement read(kKcadMode);
  read << Var();
  ASSERT_EQ(read.Run(), 0) << read.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), -1);
  TVezStatement cursor(kKcadMode);
  // Setting the cursor without an editor succeeds quietly, while reading the mode answers -1. A
  // program can tell the two states apart by the answer and not by an error.
  cursor << StrCell("cross");
  EXPECT_EQ(cursor.Run(), 0) << "nothing to do without the editor" << " " << cursor.Text();

  AttachStub();
  TVezStatement inside(kKcadMode);
  inside << Var();
  ASSERT_EQ(inside.Run(), 0) << inside.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 10);
  TVezStatement named(kKcadMode);
  named << StrCell("cross");
  ASSERT_EQ(named.Run(), 0) << named.Text();
  // The log is searched and not compared whole, as other requests may have been logged since the
  // stub was attached.
  EXPECT_NE(StubLog().find("setKcadModeStr cross\n"), std::string::npos) << StubLog();
}

TEST_F(VezEditorLink, KcadwindAndKavwindHandTheirPairToTheToolkitOnlyInTheEditor) {
  // The hook is a plain function pointer, so its lambda can't capture and the list has to be
  // static. A static list outlives the test, hence the clear.
  static std::vector<int> pairs;
  pairs.clear();
  // The hook is global, so the earlier one is kept and put back at the end.
  const TVezViewPairHook saved = VezViewPair;
  VezViewPair = [](int pair) { pairs.push_back(pair); };
  EXPECT_EQ(TVezStatement(kKcadWind).Run(), 0);
  EXPECT_EQ(TVezStatement(kKavWind).Run(), 0);
  EXPECT_TRUE(pairs.empty()) << "outside the editor nothing happens";
  AttachStub();
  EXPECT_EQ(TVezStatement(kKcadWind).Run(), 0);
  EXPECT_EQ(TVezStatement(kKavWind).Run(), 0);
  EXPECT_EQ(pairs, (std::vector<int>{1, 2}));
  // The editor is still attached here, so this checks the missing hook on its own: the statement
  // succeeds without calling anything.
  VezViewPair = nullptr;
  EXPECT_EQ(TVezStatement(kKcadWind).Run(), 0) << "no toolkit: nothing to do";
  VezViewPair = saved;
}

TEST_F(VezEditorLink, KcadmodeTakesOneOperandOfItsKinds) {
  // A missing operand gives 114. A plain number or a second operand gives 113.
  EXPECT_EQ(TVezStatement(kKcadMode).Run(), 114);
  TVezStatement number(kKcadMode);
  number << NumCell(3);
  EXPECT_EQ(number.Run(), 113) << number.Text();
  TVezStatement two(kKcadMode);
  two << Var() << Var();
  EXPECT_EQ(two.Run(), 113) << two.Text();
}

TEST_F(VezEditorLink, KcadinfoGivesTenTimesMinusOneWithoutTheEditorAndTheEnvironmentWithIt) {
  // Passes ten number variables in a row and one string variable, and returns the ten numbers.
  auto info = [&] {
    TVezStatement s(kKcadInfo);
    for (int n = 0; n < 10; ++n) s << MakeCell(static_cast<int16_t>(tag::GlobalNumberFirst + n), 0);
    s << MakeCell(tag::GlobalStringFirst, 0);
    // The lambda returns a value, so ASSERT, which leaves by a plain return, can't be used in it.
    EXPECT_EQ(s.Run(), 0) << s.Text();
    std::vector<double> out;
    for (int n = 0; n < 10; ++n) out.push_back(QelGetNumber(static_cast<int16_t>(tag::GlobalNumberFirst + n)));
    return out;
  };
  // The round brackets make ten elements of -1; braces would make the two elements 10 and -1.
  EXPECT_EQ(info(), std::vector<double>(10, -1));
  AttachStub();
  const std::vector<double> env = info();
  EXPECT_EQ(env[1], 7) << "the colour";
  EXPECT_EQ(env[7], 3.5) << "the font size";
  EXPECT_NE(StubLog().find("EnvInfo\n"), std::string::npos);
}

TEST_F(VezEditorLink, KcadinfoHighlightModesAreChecked) {
  // The flag is cleared first, so the 1 checked below must come from the statement.
  DogFind.PumpMessages = 0;
  TVezStatement modes(kKcadInfo);
  modes << WordCell(vez::kSetsSet) << NumCell(2) << NumCell(1) << NumCell(3) << NumCell(1);
  ASSERT_EQ(modes.Run(), 0) << modes.Text();
  EXPECT_EQ(DogFind.PumpMessages, 1);
  TVezStatement bad(kKcadInfo);
  // The value 3 isn't allowed in the first place, although the statement above takes it in the
  // third.
  bad << WordCell(vez::kSetsSet) << NumCell(3);
  EXPECT_EQ(bad.Run(), 2) << bad.Text();
  EXPECT_EQ(TVezStatement(kKcadInfo).Run(), 115);
  TVezStatement other(kKcadInfo);
  other << NumCell(1);
  EXPECT_EQ(other.Run(), 113) << other.Text();
}

TEST_F(VezEditorLink, WriteiniNumbersAsShortAsTheyGoAndReadiniReadsThemBack) {
  const std::string file = (dir_ / "s.ini").string();
  // Both values go into the same section through separate statements, so the second write has to
  // keep the first key. 3 is exact as a double, which makes the comparison that chooses the key
  // reliable.
  for (double v : {2.5, 3.0}) {
    TVezStatement w(vez::kWriteIni);
    w << WordCell(vez::kIniFile) << StrCell(file) << StrCell("Main") << StrCell(v == 3 ? "three" : "half") << NumCell(v);
    ASSERT_EQ(w.Run(), 0) << w.Text();
  }
  const std::string text = ReadFileBytes(file);
  EXPECT_NE(text.find("half=2.5"), std::string::npos) << text;
  // The line end is part of the search, so 3.0 or 3.00 would fail.
  EXPECT_NE(text.find("three=3\r\n"), std::string::npos) << text;
  TVezStatement r(vez::kReadIni);
  r << WordCell(vez::kIniFile) << StrCell(file) << StrCell("Main") << StrCell("half")
    << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(r.Run(), 0) << r.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 2.5);
  TVezStatement missing(vez::kReadIni);
  // The number after the variable is the default. The key isn't in the section, so the variable
  // gets 7 and the run still succeeds.
  missing << WordCell(vez::kIniFile) << StrCell(file) << StrCell("Main") << StrCell("none")
          << MakeCell(tag::GlobalNumberFirst, 0) << NumCell(7);
  ASSERT_EQ(missing.Run(), 0) << missing.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 7) << "the default";
  TVezStatement noKey(vez::kWriteIni);
  noKey << StrCell("Main");
  EXPECT_EQ(noKey.Run(), 114) << noKey.Text();
}

TEST_F(VezEditorLink, KcadbtnTellsTheReportedKeyReturnFirstAndTakesTheReports) {
  // Runs the statement with a variable and returns the answer, which also uses up the reported
  // keys.
  auto button = [&] {
    TVezStatement s(kKcadBtn);
    s << Var();
    EXPECT_EQ(s.Run(), 0) << s.Text();
    return QelGetNumber(tag::GlobalNumberFirst);
  };
  EXPECT_EQ(button(), 0);
  // Ctrl+Space is reported first and Return second, yet 13 comes back either way round, since
  // Return has precedence. One read clears both reports, so the next gives 0.
  kcadSetCtrlSpace();
  kcadSetReturnKey();
  EXPECT_EQ(button(), 13);
  EXPECT_EQ(button(), 0) << "both reports were taken";
  kcadSetCtrlSpace();
  EXPECT_EQ(button(), 132);
  EXPECT_EQ(TVezStatement(kKcadBtn).Run(), 114);
}

TEST_F(VezEditorLink, SettingsSectionsGoThroughSetsOfPairs) {
  ASSERT_TRUE(SetsStoresStart());
  const std::string file = (dir_ / "set.ini").string();
  // The sample covers a section that must be left alone, a section name in another case than the
  // one asked for, and blanks around an equals sign, which are dropped.
  WriteFileBytes(file, "[Other]\r\nx=1\r\n[Main]\r\na=1\r\nb = two\r\nc=3.5\r\n");
  TVezStatement read(vez::kReadIni);
  read << WordCell(vez::kIniFile) << StrCell(file) << StrCell("main") << WordCell(vez::kSetsSet, 4);
  ASSERT_EQ(read.Run(), 0) << read.Text();
  // The set is flat, with each key followed by its value, so three pairs make six elements. A
  // number would show as "?", so the comparison also proves that 1 and 3.5 are stored as texts.
  std::vector<vez::TSetValue> values;
  ASSERT_TRUE(vez::ReadValueSet(4, values));
  std::vector<std::string> texts;
  for (const auto& v : values) texts.push_back(v.IsText ? v.Text : "?");
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "1", "b", "two", "c", "3.5"}));

  // The pairs written into another section of another file.
  const std::string out = (dir_ / "out.ini").string();
  TVezStatement write(vez::kWriteIni);
  write << WordCell(vez::kIniFile) << StrCell(out) << StrCell("Copy") << WordCell(vez::kSetsSet, 4);
  ASSERT_EQ(write.Run(), 0) << write.Text();
  // The file didn't exist, and the statement makes both the file and the section. The pairs keep
  // their order.
  EXPECT_EQ(ReadFileBytes(out), "[Copy]\r\na=1\r\nb=two\r\nc=3.5\r\n");

  // A seventh element leaves a key without a value, and a set that can't be split into pairs gives
  // 133.
  ASSERT_TRUE(vez::AddSetText(4, "odd"));
  TVezStatement odd(vez::kWriteIni);
  odd << WordCell(vez::kIniFile) << StrCell(out) << StrCell("Copy") << WordCell(vez::kSetsSet, 4);
  EXPECT_EQ(odd.Run(), 133) << odd.Text();
  // The order matters: the set is opened before anything is added. Its value is a number, and
  // pairs have to be texts, so this gives 133 as well.
  ASSERT_TRUE(vez::OpenValueSet(5) && vez::AddSetText(5, "k") && vez::AddSetNumber(5, 1));
  TVezStatement number(vez::kWriteIni);
  number << WordCell(vez::kIniFile) << StrCell(out) << StrCell("Copy") << WordCell(vez::kSetsSet, 5);
  EXPECT_EQ(number.Run(), 133) << number.Text();
  TVezStatement range(vez::kReadIni);
  range << WordCell(vez::kIniFile) << StrCell(out) << StrCell("Copy") << WordCell(vez::kSetsSet, 40000);
  EXPECT_EQ(range.Run(), 130) << range.Text();

  // The editor's list for a combo box, one string a line.
  PLongStr list = LongStrNew("first\r\nsecond\r\n\r\nfourth");
  kcadGetComboFillSet(6, list);
  // The list is released before the set is read, so the set has to hold its own copies.
  LongStrRelease(list);
  ASSERT_TRUE(vez::ReadValueSet(6, values));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[1].Text, "second");
  EXPECT_EQ(values[2].Text, "");
  SetsStoresStop();
}

TEST_F(VezEditorLink, ToolButtonsAndMessagesReachTheEditor) {
  // A button read without the editor answers -1 and isn't an error.
  TVezStatement outside(kKcadBtn);
  outside << StrCell("Snap") << Var();
  ASSERT_EQ(outside.Run(), 0) << outside.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), -1) << "no editor";

  AttachStub();
  TVezStatement read(kKcadBtn);
  // The value 4 is handed on with the button's name, and the last number in the log is 1 for this
  // read and 2 for the setting below.
  read << StrCell("Snap") << WordCell(vez::kcadbtn::kValue, 4) << Var();
  ASSERT_EQ(read.Run(), 0) << read.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 1);
  TVezStatement set(kKcadBtn);
  set << WordCell(vez::kcadbtn::kSetButton) << StrCell("Ortho") << WordCell(vez::kcadbtn::kValue, 1);
  ASSERT_EQ(set.Run(), 0) << set.Text();
  TVezStatement mess(vez::kKcadMess);
  mess << StrCell("Ready");
  ASSERT_EQ(mess.Run(), 0) << mess.Text();
  TVezStatement events(vez::kKcadEvent);
  // The separator splits one statement into two requests. The first carries an event alone; the
  // second also carries the name of an area and four numbers.
  events << StrCell("mouseup") << StrCell("ActiveArea") << WordCell(vez::kSeparator) << StrCell("zone") << NumCell(1)
         << NumCell(2) << NumCell(3) << NumCell(4);
  ASSERT_EQ(events.Run(), 0) << events.Text();
  // The whole log is compared, which fixes the order of the requests and shows that nothing else
  // was sent.
  EXPECT_EQ(StubLog(),
            "GetButtonState Snap 4 1\nGetButtonState Ortho 1 2\nShowKavroMess Ready\n"
            "SetKcadEvent -1 2 \nSetKcadEvent -1 7 zone 1 2 3 4\n");
  TVezStatement wrong(vez::kKcadEvent);
  wrong << NumCell(1);
  EXPECT_EQ(wrong.Run(), 113) << wrong.Text();
}

TEST_F(VezEditorLink, PatternNamesAndTheEditorsAnswersOutsideIt) {
  ASSERT_TRUE(SetsStoresStart());
  // The library folder is a global setting, so the earlier value is kept and put back below.
  const std::string previous = LibraryFolder();
  SetLibraryFolder(dir_.path().string());
  // Two of the four entries are passed over: one name has 11 characters, more than 8, and the
  // other has no exclamation mark after it. Names that stay are turned to upper case.
  WriteFileBytes(dir_ / "hatch.pat", "[lines]!thin\r\n45, 0,0, 0,3\r\n[LONGERTHAN8]!x\r\n[NOBANG]\r\n[Cross]!c\r\n");
  TVezStatement names(vez::kUStrkName);
  names << NumCell(3);
  ASSERT_EQ(names.Run(), 0) << names.Text();
  std::vector<vez::TSetValue> values;
  ASSERT_TRUE(vez::ReadValueSet(3, values));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].Text, "LINES");
  EXPECT_EQ(values[1].Text, "CROSS");
  TVezStatement zero(vez::kUStrkName);
  // Set number 0 is refused with 131, and a text in place of the number gives 132, even when it
  // spells a number.
  zero << NumCell(0);
  EXPECT_EQ(zero.Run(), 131) << zero.Text();
  TVezStatement text(vez::kUStrkName);
  text << StrCell("3");
  EXPECT_EQ(text.Run(), 132) << text.Text();
  SetLibraryFolder(previous);
  SetsStoresStop();

  // Without the editor the answers are 0 and nothing else happens.
  for (int code : {204, 205}) {
    TVezStatement s(code);
    // The cell comes with 5, so an answer of 0 shows that the statement wrote to the variable.
    s << MakeCell(tag::GlobalNumberFirst, 5);
    ASSERT_EQ(s.Run(), 0) << s.Text();
    EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 0) << code;
  }
  for (int code : {vez::kKcadUpdate, vez::kKcadBreak, vez::kKcadWind, vez::kKavWind, vez::kKcadRunProg}) EXPECT_EQ(TVezStatement(code).Run(), 0) << code;
  TVezStatement model(vez::kKcadModel);
  // A missing operand is reported even without the editor, unlike the statements above, which need
  // no operand.
  EXPECT_EQ(model.Run(), 114) << model.Text();
  TVezStatement insp(vez::kPutInsp);
  insp << NumCell(40000);
  EXPECT_EQ(insp.Run(), 130) << insp.Text();
  // A list source names a query or a table of the database module, which knows none yet.
  for (int16_t source : {vez::kcadword::kQuery, vez::kcadword::kTable}) {
    TVezStatement var(vez::kKcadVar);
    var << StrCell("d") << NumCell(1) << WordCell(source, 1) << StrCell("NAME");
    EXPECT_EQ(var.Run(), source == vez::kcadword::kQuery ? 32 : 29) << var.Text();
  }
}

TEST_F(VezEditorLink, EditorRequestsReachTheEditor) {
  ASSERT_TRUE(SetsStoresStart());
  AttachStub();
  // Each row gives a statement, its operands and the exact log expected from it. Variable names go
  // out in upper case, as d becomes D, and a change of a variable is framed by a call before it
  // and one after it.
  struct {
    int Code;
    std::vector<TOperandCell> Cells;
    const char* Log;
  } cases[] = {
      {vez::kKcadUpdate, {}, "CallKcadUpdate\n"},
      {vez::kKcadUpdate, {WordCell(vez::kMode, 1), WordCell(vez::kX), NumCell(2), WordCell(vez::kY), NumCell(3)}, "SetRotBasePointInfo 0 2 3\n"},
      {vez::kKcadUpdate, {WordCell(vez::kcadword::kDefaults), NumCell(2), NumCell(5), StrCell("GOST"), NumCell(3.5), NumCell(1)},
       "setKcadDefault 2 5 GOST 3.5 1\n"},
      {vez::kKcadBreak, {}, "callKCADBreak\n"},
      {vez::kKcadRunProg, {}, "CALLKcadRunProg\n"},
      {vez::kPutInsp, {NumCell(4), StrCell("NOKCADUPDATE")}, "KCADPutInsp 4 NOKCADUPDATE\n"},
      {vez::kKcadFreeInd, {WordCell(vez::kArc), Var(), WordCell(vez::kcadword::kFreeIndSet)}, "kcadSetFreeInd 16 0\n"},
      {vez::kKcadVar, {WordCell(vez::kSetFocus), StrCell("depth")}, "KCADVarSetFocus DEPTH\n"},
      {vez::kKcadVar, {StrCell("d"), StrCell("12"), StrCell("mm"), WordCell(vez::kN, 2), WordCell(vez::kSetsSet, 7)},
       "beforeInspChange\nKCADInspChange D 12 mm 2 7 []\nafterInspChange\n"},
  };
  for (auto& c : cases) {
    // The log grows with each request, so it's emptied to let each row compare just its own.
    StubCall<void (*)()>("StubReset")();
    TVezStatement s(c.Code);
    s << c.Cells;
    EXPECT_EQ(s.Run(), 0) << c.Log << " " << s.Text();
    EXPECT_EQ(StubLog(), c.Log);
  }
  TVezStatement noPoint(vez::kKcadUpdate);
  // Mode 1 without X and Y is refused, while the same mode with both is one of the rows above.
  noPoint << WordCell(vez::kMode, 1);
  EXPECT_EQ(noPoint.Run(), 114) << "the rotation base point needs X and Y" << " " << noPoint.Text();

  TVezStatement free(vez::kKcadFreeInd);
  free << ElemCells(vez::kC, 0, 0, 0) << Var();
  ASSERT_EQ(free.Run(), 0) << free.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 43) << "circles are the editor's table 3";
  TVezStatement click(vez::kKcadClick);
  click << Var();
  ASSERT_EQ(click.Run(), 0) << click.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 3);

  TVezStatement fonts(vez::kKcadFonts);
  // The operand is the number of the set that receives the font names.
  fonts << NumCell(8);
  ASSERT_EQ(fonts.Run(), 0) << fonts.Text();
  std::vector<vez::TSetValue> values;
  ASSERT_TRUE(vez::ReadValueSet(8, values));
  // The last of the 20 elements is an empty text and still counts. Element 10 gives the name of
  // element 0 again with ",1" after it.
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values[0].Text, "SIMPLEX");
  EXPECT_EQ(values[10].Text, "SIMPLEX,1");
  EXPECT_EQ(values[19].Text, "");
  SetsStoresStop();
}

}  // namespace
}  // namespace kv::test
