// Model mode: a declaration set packed into rows and values, its bounds, the values written
// back, the program's changes, the lists, point parameters dragged, and the exports.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/editor/kcad_tool_forms.h"
#include "cad/inspector/kcad_inspector_exports.h"
#include "cad/inspector/tests/inspector_scene.h"
#include "cad/inspector/tfinspect.h"

namespace kv::cad {
namespace {

using test::FakeInsp;
using test::NumberCell;
using test::TextCell;
using test::WordCell;

// The type words of a declaration, shortened; WordCell puts one after a variable's name to say how
// the cells behind it are read.
constexpr int16_t kReal = tBusFragElem::kReal, kInteger = tBusFragElem::kInteger, kString = tBusFragElem::kString;

// Gives each test a fresh form over the fake run-time and registers it as the inspector the
// exports reach. Model runs are recorded instead of carried out, so a test can compare their
// number, order and the variable named at each run.
class InspectorModel : public ::testing::Test {
 protected:
  // ChangedVar belongs to the shared inspector state and outlives a form, so it is emptied here; a
  // name left by an earlier test would otherwise be recorded as this one's.
  void SetUp() override {
    FakeInsp() = {};
    test::InstallFakeInspRunTime();
    KcadInspector().ChangedVar.clear();
    form = std::make_unique<TFInspect>(nullptr, KV_LIBRARY_DIR);
    test::LinkForTests(*form);
    // Copies ChangedVar at the moment of the run, so a form that named the variable after starting
    // the model would leave a wrong or empty entry in runs.
    form->Link.RunModel = [this](bool) { runs.push_back(KcadInspector().ChangedVar); };
    form->Link.ModelRunning = [] { return true; };
    KcadSetInspect(form.get());
  }
  // Runs before the fixture's members are destroyed, so the exports lose their pointer while the
  // form is still alive.
  void TearDown() override { KcadSetInspect(nullptr); }
  // The declaration of the cases: title, A REAL 2.5, B STRING 10 "xyz", C LIST of two.
  void DeclareABC() {
    // After LIST come the item count, the current value, then a text and a code for each item:
    // here 2 items, value 1, left = 0, right = 1. The word is in small letters on purpose: its
    // case must not matter. B's 10 is its capacity, not the length of "xyz".
    FakeInsp().Sets[5] = {TextCell("Деталь"), TextCell("A"),      WordCell(kReal),   NumberCell(2.5),
                          TextCell("B"),      WordCell(kString),  NumberCell(10),    TextCell("xyz"),
                          TextCell("C"),      TextCell("list"),   NumberCell(2),     NumberCell(1),
                          TextCell("left"),   NumberCell(0),      TextCell("right"), NumberCell(1)};
  }
  std::unique_ptr<TFInspect> form;
  // ChangedVar as it stood at each model run, oldest first.
  std::vector<std::string> runs;
};

TEST_F(InspectorModel, ADeclarationPacksItsValuesInOrderWithItsOwnList) {
  DeclareABC();
  form->PutInsp(5, "");
  ASSERT_TRUE(form->Loaded);
  ASSERT_EQ(form->RowCount(), 3);
  EXPECT_EQ(form->LabelType.Caption(), platform::FromUtf8("Деталь"));
  // Fields follow each other without padding: A is a six-byte real at 0..5, B a length byte at 6
  // with ten characters at 7..16, and C a two-byte integer at 17.
  EXPECT_EQ(form->Rows.Offset[0], 0);
  EXPECT_EQ(form->Rows.Type[0], itReal);
  EXPECT_EQ(form->Rows.Offset[1], 6);
  // A text's type is 1000 plus its capacity, so STRING 10 gives 1010.
  EXPECT_EQ(form->Rows.Type[1], 1010);
  EXPECT_EQ(form->Rows.Offset[2], 17);
  EXPECT_EQ(form->Rows.Type[2], itInt16);
  EXPECT_EQ(form->Rows.List[2], 2);
  EXPECT_DOUBLE_EQ(test::GetReal(form->Buffer.data()), 2.5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(form->Buffer.data() + 7), form->Buffer[6]), "xyz");
  // Entries 0 and 1 are already there, so C's own list is appended as entry 2, the number its row
  // refers to.
  ASSERT_EQ(form->Lists.size(), 3u);
  EXPECT_EQ(form->Lists[2].Count, 2);
  EXPECT_EQ(form->Lists[2].Codes[0].Str(), "0");
  EXPECT_EQ(form->Lists[2].Codes[1].Str(), "1");
  EXPECT_EQ(form->Lists[2].Texts[1].Str(), "right");
  EXPECT_EQ(form->SG_Value.Cells[0], "2.5");
  EXPECT_EQ(form->SG_Value.Cells[1], "xyz");
  // The list's entries 0 and 1 from the files stay.
  EXPECT_EQ(form->Lists[1].Codes[1].Str(), "1");
}

TEST_F(InspectorModel, NokcadupdateInSmallLettersLoadsWithoutTakingTheFocus) {
  DeclareABC();
  // The second argument is either this word, which loads without asking for the focus, or the name
  // of the row to make current. The quiet load comes first because the ordinary one below sets
  // LastFocusAsked.
  form->PutInsp(5, "nokcadupdate");
  ASSERT_TRUE(form->Loaded);
  EXPECT_FALSE(form->LastFocusAsked);
  form->PutInsp(5, "");
  EXPECT_TRUE(form->LastFocusAsked);
  // The row named by the text is the current one.
  form->PutInsp(5, "B");
  EXPECT_EQ(form->CurrentGridRow(), 1);
}

TEST_F(InspectorModel, MalformedDeclarationsClearTheInspector) {
  using Cells = std::vector<TInspSetCell>;
  // Each case breaks one rule of the declaration; the valid cells around it keep another rule from
  // being the cause of the refusal.
  std::vector<std::pair<const char*, Cells>> cases = {
      {"title not a text", {NumberCell(1), TextCell("A"), WordCell(kReal), NumberCell(1)}},
      {"name not a text", {TextCell("T"), NumberCell(3), WordCell(kReal), NumberCell(1)}},
      {"set ends after a name", {TextCell("T"), TextCell("A")}},
      {"unknown word", {TextCell("T"), TextCell("A"), WordCell(300), NumberCell(1)}},
      {"not LIST", {TextCell("T"), TextCell("A"), TextCell("LUST"), NumberCell(0), NumberCell(0)}},
      {"STRING of 0", {TextCell("T"), TextCell("S"), WordCell(kString), NumberCell(0), TextCell("x")}},
      {"STRING of 256", {TextCell("T"), TextCell("S"), WordCell(kString), NumberCell(256), TextCell("x")}},
      {"list item not a text", {TextCell("T"), TextCell("L"), TextCell("LIST"), NumberCell(1), NumberCell(0),
                                NumberCell(5), NumberCell(0)}},
      {"list of 1026 items", {TextCell("T"), TextCell("L"), TextCell("LIST"), NumberCell(1026), NumberCell(0)}},
  };
  // Past the 4096 bytes: sixteen texts of 255 characters fill 4096, the seventeenth is beyond.
  Cells big = {TextCell("T")};
  // A STRING of 255 takes 256 bytes with its length byte: 16 of them make 4096, and 17 would need
  // 4352.
  for (int i = 0; i < 17; ++i)
    for (const TInspSetCell& c : {TextCell("S" + std::to_string(i)), WordCell(kString), NumberCell(255), TextCell("v")})
      big.push_back(c);
  cases.emplace_back("past 4096 bytes", big);
  // More than 101 rows.
  Cells many = {TextCell("T")};
  // Small integers keep the buffer far below its limit, so it is the number of rows that is
  // refused.
  for (int i = 0; i < 102; ++i)
    for (const TInspSetCell& c : {TextCell("I" + std::to_string(i)), WordCell(kInteger), NumberCell(i)}) many.push_back(c);
  cases.emplace_back("102 rows", many);
  for (auto& [name, cells] : cases) {
    // A good declaration is loaded before each bad one; otherwise an inspector that was empty
    // already would pass as cleared.
    DeclareABC();
    form->PutInsp(5, "");
    ASSERT_TRUE(form->Loaded) << name;
    FakeInsp().Sets[6] = cells;
    form->PutInsp(6, "");
    EXPECT_FALSE(form->Loaded) << name;
    EXPECT_EQ(form->LabelType.Caption(), "") << name;
  }
  // 101 rows and exactly 4096 bytes are still a declaration.
  Cells full = {TextCell("T")};
  for (int i = 0; i < 16; ++i)
    for (const TInspSetCell& c : {TextCell("S" + std::to_string(i)), WordCell(kString), NumberCell(255), TextCell("v")})
      full.push_back(c);
  FakeInsp().Sets[7] = full;
  form->PutInsp(7, "");
  EXPECT_TRUE(form->Loaded);
  // 16 texts of 256 bytes end exactly at byte 4096, so the limit itself is still allowed.
  EXPECT_EQ(form->RowCount(), 16);
  // Set 0 and an empty set clear.
  form->PutInsp(0, "");
  EXPECT_FALSE(form->Loaded);
}

TEST_F(InspectorModel, AGrownTextLeavesTheFieldsBehindItWhereTheyAre) {
  DeclareABC();
  form->PutInsp(5, "");
  // The new text needs five more characters than "xyz", but B's place was reserved from its
  // capacity: the length byte goes from 3 to 8 and C stays at 17.
  form->ParseRowValue(1, "abcdefgh", true);
  EXPECT_EQ(form->Buffer[6], 8);
  EXPECT_EQ(form->Rows.Offset[2], 17);
  EXPECT_EQ(form->FormatRowValue(1), "abcdefgh");
  EXPECT_DOUBLE_EQ(test::GetReal(form->Buffer.data()), 2.5);
  int16_t c;
  // C starts at an odd offset, so it is copied out rather than read through an int16_t pointer.
  std::memcpy(&c, form->Buffer.data() + 17, 2);
  EXPECT_EQ(c, 1);
  // Beyond the field's ten characters the text is cut.
  form->ParseRowValue(1, "0123456789ABC", true);
  // Ten of the thirteen characters are kept and fill bytes 7..16; one more would overwrite the low
  // byte of C.
  EXPECT_EQ(form->FormatRowValue(1), "0123456789");
  std::memcpy(&c, form->Buffer.data() + 17, 2);
  EXPECT_EQ(c, 1);
}

TEST_F(InspectorModel, AnXRowIsStoredAbsoluteAndShownRelative) {
  FakeInsp().Sets[5] = {TextCell("T"), TextCell("X1"), WordCell(kReal), NumberCell(0), TextCell("Y1"), WordCell(kReal),
                        NumberCell(0)};
  form->PutInsp(5, "");
  // The declaration gives these rows plain reals, so the test sets the coordinate modes itself.
  // They change how a value is converted, not where it lies.
  form->Rows.Mode[0] = imX;
  form->Rows.Mode[1] = imY;
  form->ParseRowValue(0, "5", true);
  // The fake's base point is (100, 20): a typed 5 is stored as 5 + 100 = 105, and formatting takes
  // the 100 off again.
  EXPECT_DOUBLE_EQ(test::GetReal(form->Buffer.data()), 105);
  EXPECT_EQ(form->FormatRowValue(0), "5");
}

TEST_F(InspectorModel, GetInspWritesTheValuesBackAndAppendsAMissingReal) {
  // The set stops after R's type word, with no value cell. That is accepted for a final REAL,
  // while a set ending right after a name is refused.
  FakeInsp().Sets[5] = {TextCell("T"), TextCell("N"), WordCell(kInteger), NumberCell(3),
                        TextCell("S"), WordCell(kString), NumberCell(6), TextCell("ab"),
                        TextCell("R"), WordCell(kReal)};
  form->PutInsp(5, "");
  ASSERT_EQ(form->RowCount(), 3);
  form->ParseRowValue(0, "-12", true);
  form->ParseRowValue(1, "hello", true);
  form->ParseRowValue(2, "7.5", true);
  // A text cell holds the number of a text, not its characters. The number is taken before GetInsp
  // so that the check below looks at the text the set referred to at first.
  const uint16_t textNumber = [&] {
    uint16_t n;
    std::memcpy(&n, FakeInsp().Sets[5][7].Payload, 2);
    return n;
  }();
  form->GetInsp(5);
  const auto& cells = FakeInsp().Sets[5];
  // The ten declared cells plus the one appended for R, at index 10.
  ASSERT_EQ(cells.size(), 11u);
  EXPECT_EQ(cells[3].Tag, tBusFragElem::kNumber);
  EXPECT_DOUBLE_EQ(test::CellNumber(cells[3]), -12);
  EXPECT_EQ(FakeInsp().Texts[textNumber].Str(), "hello");
  EXPECT_EQ(cells[10].Tag, tBusFragElem::kNumber);
  EXPECT_DOUBLE_EQ(test::CellNumber(cells[10]), 7.5);
}

TEST_F(InspectorModel, TheChosenListItemIsWhatKcadGetComboAnswers) {
  DeclareABC();
  form->PutInsp(5, "");
  // The answer is the item's position counted from 1, not its code, and the name is matched
  // without regard to case. The second argument names a set to fill with the list's codes; 0 fills
  // none.
  EXPECT_EQ(form->GetCombo("c", 0), 2);  // declared with the value 1: the second item
  form->SelectGridRow(2);
  ASSERT_TRUE(form->ComboBox1.Visible());
  form->ComboBox1.SetItemIndex(0);
  form->ComboBox1Change();
  EXPECT_EQ(form->GetCombo("C", 0), 1);
  EXPECT_EQ(KcadInspector().ChangedVar, "C");
  // One choice gives one run, with ChangedVar already set when it starts.
  EXPECT_EQ(runs, std::vector<std::string>{"C"});
  // A double click steps to the next item, here from the first to the second.
  form->ComboBox1DblClick();
  EXPECT_EQ(form->GetCombo("C", 9), 2);
  // The codes of both items, each ended by CR LF, written to set 9.
  EXPECT_EQ(FakeInsp().FilledSet, "9:0\r\n1\r\n");
  EXPECT_EQ(form->GetCombo("A", 0), -1);  // no list
  EXPECT_EQ(form->GetCombo("Z", 0), -1);
  // While the run-time edits an element the rows are not the model's, so even a name that has a
  // list answers -1.
  form->Link.RunTimeEditMode = [] { return true; };
  EXPECT_EQ(form->GetCombo("C", 0), -1);
}

TEST_F(InspectorModel, TheProgramChangesAValueByNameOrAListByItsItems) {
  DeclareABC();
  form->PutInsp(5, "");
  form->ApplyProgramChange("A", "3.14159", 0, 0, nullptr);
  // The value is rounded to three decimals, and the buffer takes the rounded number too, so the
  // cell and the stored value agree.
  EXPECT_EQ(form->SG_Value.Cells[0], "3.142");
  EXPECT_NEAR(test::GetReal(form->Buffer.data()), 3.142, 1e-9);
  EXPECT_TRUE(form->ChangedByProgram);
  form->ApplyProgramChange("C", "0", 0, 0, nullptr);  // by the value's code
  EXPECT_EQ(form->GetCombo("C", 0), 1);
  EXPECT_EQ(form->SG_Value.Cells[2], "left");
  // Three items replace the declared two and the third becomes current, which the old list could
  // not have held.
  const std::string items = "up\r\ndown\r\nside\r\n";
  form->ApplyProgramChange("C", "", 0, 3, &items);
  EXPECT_EQ(form->Lists[2].Count, 3);
  EXPECT_EQ(form->GetCombo("C", 0), 3);
  EXPECT_EQ(form->SG_Value.Cells[2], "side");
  // Unknown names and values not in the list change nothing.
  const auto cells = form->SG_Value.Cells;
  // Unlike GetCombo, this call matches names by exact case, so "a" does not find A.
  form->ApplyProgramChange("a", "1", 0, 0, nullptr);
  form->ApplyProgramChange("C", "nowhere", 0, 0, nullptr);
  EXPECT_EQ(form->SG_Value.Cells, cells);
}

TEST_F(InspectorModel, DraggingAPointNamesBothVariablesAndAStillReleaseRunsOnce) {
  FakeInsp().Sets[5] = {TextCell("T"), TextCell("X1"), WordCell(kReal), NumberCell(10), TextCell("Y1"), WordCell(kReal),
                        NumberCell(20)};
  form->PutInsp(5, "");
  form->Rows.Mode[0] = imX;
  form->Rows.Mode[1] = imY;
  form->Link.PickAperture = [] { return 2.0; };
  double px, py;
  // The point stands where its stored values put it, (10, 20), as it is drawn.
  ASSERT_TRUE(form->FindNearestPointParameter(11, 20.5, px, py));
  EXPECT_DOUBLE_EQ(px, 10);
  EXPECT_DOUBLE_EQ(py, 20);
  // (110, 40) is where the point would stand if the base point were added to its stored values a
  // second time.
  EXPECT_FALSE(form->FindNearestPointParameter(110, 40, px, py));
  // The failed search above left no point to drag, so it has to be found again before the move.
  ASSERT_TRUE(form->FindNearestPointParameter(11, 20.5, px, py));
  form->PickActiveArea(true, 115, 42);
  // Both coordinates are stored before the model runs, so one move costs one run under the joined
  // name and not one for each variable.
  EXPECT_EQ(runs, std::vector<std::string>{"X1+Y1"});
  EXPECT_EQ(form->SG_Value.Cells[0], "15");  // less the base point (100, 20)
  EXPECT_EQ(form->SG_Value.Cells[1], "22");
  EXPECT_DOUBLE_EQ(test::GetReal(form->Buffer.data()), 115);
  runs.clear();
  double x = 115, y = 42;
  // The release is where the last move already put the point, so no further move is run; MOUSEUP
  // alone tells the model that the drag is over.
  form->EndPointDrag(x, y);
  EXPECT_EQ(runs, std::vector<std::string>{"MOUSEUP"});
  // -1 marks that no row is being dragged.
  EXPECT_EQ(form->DragX, -1);
  // A release somewhere else runs the move, then the release.
  ASSERT_TRUE(form->FindNearestPointParameter(115, 42, px, py));
  runs.clear();
  x = 120, y = 42;
  form->EndPointDrag(x, y);
  EXPECT_EQ(runs, (std::vector<std::string>{"X1+Y1", "MOUSEUP"}));
  // Far from every point nothing is dragged, and without areas the model is confirmed.
  bool confirmed = false;
  form->Link.ConfirmModel = [&] { confirmed = true; };
  EXPECT_FALSE(form->FindNearestPointParameter(300, 300, px, py));
  // With no point found and no active area, the click falls through to ConfirmModel.
  form->PickActiveArea(true, 300, 300);
  EXPECT_TRUE(confirmed);
  // Inside an active area its name goes to the model.
  form->Link.ActiveAreas = [] { return std::vector<TInspectLink::TArea>{{"HANDLE", 290, 290, 310, 310}}; };
  runs.clear();
  form->PickActiveArea(true, 300, 300);
  EXPECT_EQ(runs, std::vector<std::string>{"HANDLE"});
}

TEST_F(InspectorModel, TheExternalAngleGoesToTheModelsAngleRow) {
  DeclareABC();
  form->PutInsp(5, "");
  EXPECT_FALSE(form->HasExternalValueRow());
  // The row that takes the external value is found by its mode, not by its name.
  form->Rows.Mode[0] = imModelAngle;
  ASSERT_TRUE(form->HasExternalValueRow());
  form->SetExternalValue(90);
  EXPECT_EQ(form->SG_Value.Cells[0], "90");
  // The run is announced as $XY, not as A, the name of the row that changed.
  EXPECT_EQ(runs, std::vector<std::string>{"$XY"});
}

TEST_F(InspectorModel, RowsAreHiddenShownMarkedAndFocusedByName) {
  DeclareABC();
  form->PutInsp(5, "");
  form->Link.ModelTreeModelMode = [] { return true; };
  // The first list names rows to show, the second rows to hide.
  form->VarShow({}, {"B"});
  EXPECT_EQ(form->ShownRowCount(), 2);
  EXPECT_EQ(form->SG_Name.Cells, (std::vector<std::string>{"A", "C"}));
  // Hiding B parts grid rows from declaration rows: row 1 has no grid row, and grid row 1 now
  // holds row 2. Code that indexes Rows with a grid row must convert it first.
  EXPECT_EQ(form->GridRowOfRow(1), -1);
  EXPECT_EQ(form->RowOfGridRow(1), 2);
  form->VarShow({"B"}, {});
  EXPECT_EQ(form->ShownRowCount(), 3);
  // VarVisible switches a row's marker and not the row: A still takes grid row 0, which is why C
  // is found at 2 below.
  form->VarVisible({}, {"A"});
  EXPECT_EQ(form->Rows.Marker[0], 0);
  form->VarSetFocus("C");
  EXPECT_EQ(form->CurrentGridRow(), 2);
}

TEST_F(InspectorModel, TheExportsReachTheInspectorAndCutTheChangedName) {
  DeclareABC();
  PLongStr none = LongStrNew("");
  KCADPutInsp(5, none);
  EXPECT_TRUE(form->Loaded);
  PLongStr c = LongStrNew("C");
  EXPECT_EQ(kcadGetCombo(c, 0), 2);
  KcadInspector().ChangedVar = "LONGNAME";
  // Starts null because the export makes the string and leaves it to the caller, who releases it
  // below with the two made here.
  PLongStr out = nullptr;
  GetChangedVar(&out, 4);
  // The second argument is the greatest length, so LONGNAME is cut to its first four characters.
  EXPECT_EQ(std::string(LongStrView(out)), "LONG");
  CallResetObject();
  EXPECT_FALSE(form->Loaded);
  // With no inspector registered the export still has to answer, with the same -1 as for an
  // unknown name.
  KcadSetInspect(nullptr);
  EXPECT_EQ(kcadGetCombo(c, 0), -1);
  LongStrRelease(out);
  LongStrRelease(c);
  LongStrRelease(none);
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

TEST_F(InspectorModel, AnInsertedModelKeepsItsParametersWithTheCodesOfItsLists) {
  DeclareABC();
  form->PutInsp(5, "");
  std::vector<TInspectLink::TParam> kept;
  tModelSetup setupKept;
  // The callback stands in for the store and copies what it is given, so the checks can be made
  // after the call returns.
  form->Link.StoreModelParams = [&](const std::string& model, int32_t id, const tModelSetup& setup,
                                    const std::vector<TInspectLink::TParam>& params) {
    EXPECT_EQ(model, "PLATE");
    EXPECT_EQ(id, 7);
    setupKept = setup;
    kept = params;
  };
  tModelSetup setup;
  setup.Layer = 4;
  form->StoreModelParams("PLATE", 7, setup);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(setupKept.Layer, 4);
  EXPECT_EQ(kept[0].Name, "A");
  EXPECT_FALSE(kept[0].List);
  // Values is filled for lists alone; a plain variable leaves it empty.
  EXPECT_TRUE(kept[0].Values.empty());
  EXPECT_TRUE(kept[2].List);
  // The codes are kept, not the texts "left" and "right".
  EXPECT_EQ(kept[2].Values, (std::vector<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

TEST_F(InspectorModel, PointParametersAreMarkedAtTheirPlaceAndAHiddenMarkerIsNot) {
  FakeInsp().Sets[5] = {TextCell("T"),  TextCell("X1"), WordCell(kReal), NumberCell(10), TextCell("Y1"),
                        WordCell(kReal), NumberCell(20), TextCell("X2"), WordCell(kReal), NumberCell(1),
                        TextCell("Y2"), WordCell(kReal), NumberCell(2)};
  form->PutInsp(5, "");
  for (int i = 0; i < 4; ++i) form->Rows.Mode[i] = i % 2 ? imY : imX;
  // The cells were formatted before the modes were set, so they are made again. X1 then shows 10 -
  // 100 = -90, and adding the base point gives 10; from the old cell the mark would land at 110.
  form->LoadRows(false, true, -1, false);
  std::vector<std::pair<double, double>> marks;
  form->Link.DrawMarker = [&](double x, double y, int32_t) { marks.emplace_back(x, y); };
  form->DrawParameterPoints();
  // The cells as shown (less the base point (100, 20)), plus the base point: the stored values.
  EXPECT_EQ(marks, (std::vector<std::pair<double, double>>{{10, 20}, {1, 2}}));
  // Hiding the marker of X2 alone removes the whole X2, Y2 point, since a mark needs both
  // coordinates.
  form->VarVisible({}, {"X2"});
  marks.clear();
  form->DrawParameterPoints();
  EXPECT_EQ(marks.size(), 1u);
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

// A set of wide elements of the program's own: the run-time copies every byte of each.
TEST_F(InspectorModel, ASetOfWideElementsIsReadWithoutOverrunningTheInspector) {
  DeclareABC();
  // Static because a lambda that captures nothing is needed to fit the plain function pointer. It
  // is assigned apart from its definition so that a repeated run takes the getter installed for
  // that run.
  static int32_t (*narrow)(int32_t, int32_t, void*) = nullptr;
  narrow = KcadInspRunTime().GetSetEl;
  KcadInspRunTime().GetSetEl = [](int32_t set, int32_t index, void* dest) -> int32_t {
    // Fills 4000 bytes before the real cell is laid over the start, so the form must pass a buffer
    // at least that large and must not take the bytes behind the cell for data.
    std::memset(dest, 0x5A, 4000);
    return narrow(set, index, dest);
  };
  form->PutInsp(5, "");
  EXPECT_TRUE(form->Loaded);
  EXPECT_EQ(form->RowCount(), 3);
}

}  // namespace
}  // namespace kv::cad
