// "ТП с условиями и параметрами" over the browser frame: the typical classes it shows (those
// the user may see), the focused tree item driving the grid and the sketch, pending values
// saved for the last focused process also when the frame drops its item, and what a choice
// takes.
#include <gtest/gtest.h>

#include "planning/browser/tests/browser_session.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "planning/dialogs/tip_processes.h"

namespace kv::planning::test {
namespace {

// The typical part D1 holds the typical process T1; T2 has no parameters.
const char* const kTipProcessesTypical =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', 'Folder', 0);\n"
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPTP', 'Typical process', 4);\n"
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPDET', 'Typical part', 5);\n"
    "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('MADE', 'Made by', 'Makes');\n"
    "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('TIPDET', 'TIPTP', 'MADE', 1);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('F1', 'FOLDER', 'Box', 1);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD, SUBOBJ_COUNT) values ('D1', 'TIPDET', 'Shaft', 1, 1);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('T1', 'TIPTP', 'Turning', 1);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('T2', 'TIPTP', 'Milling', 1);\n"
    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('D1', 'TIPDET', 'T1', 'TIPTP', 'MADE');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('float', 'Real');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'D', 'Diam', 'float');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('D', 'T1', 5, 'A-5', '10', 'TIPTP');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('D', 'T1', 7, 'A-7', '12', 'TIPTP');\n"
    "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
    " values ('PL', 'TIPTP', 0, 0, 0, 0);\n";

class TypicalProcessChooser : public TBrowserSession {
 protected:
  void SetUp() override { StartBrowser(kTipProcessesTypical + PartsFixture(1)); }
  std::unique_ptr<TfrmTip> NewForm() {
    auto form = std::make_unique<TfrmTip>();
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    form->Setup();
    return form;
  }
  static TTPObjectItem* Item(TfrmTip& form, const char* classCode, const char* kod) {
    for (TFilterClass& e : form.ObjList1.Classes)
      if (e.Class->GetKod() == classCode) return Child(e.Item, kod);
    return nullptr;
  }
  void AddSketch() {
    query_->SetSQL({"insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, ISZIPPED, FILE_)",
                    "values ('T1', 'TIPTP', 'PICTURE', 0, 1, :FILE_)"});
    query_->ParamByName("FILE_").AsBlob(ZippedSketch());
    query_->ExecSQL();
  }
  std::string Values() {
    return Rows("select NUM_OCCURRENCE, VALUE_ATTR, OBOZN_DET from ATTR_TIPDET order by NUM_OCCURRENCE;");
  }
};

TEST_F(TypicalProcessChooser, TheFrameOverTheTypicalClasses) {
  auto form = NewForm();
  TObjList& f = form->ObjList1;
  EXPECT_EQ(form->Form().Caption(), U("ТП с условиями и параметрами"));
  EXPECT_EQ(f.HeaderSection, "HeaderSectionTip");
  EXPECT_EQ(f.FilterClassSection, "FilterClassSectionTip");
  EXPECT_EQ(f.ObjectSection, "ObjectSectionTip");
  EXPECT_TRUE(f.RestrictClasses);
  ASSERT_EQ(f.Classes.size(), 3u);
  EXPECT_EQ(f.Classes[0].Class->GetKod(), "TIPDET");
  EXPECT_EQ(f.Classes[1].Class->GetKod(), "TIPTP");
  EXPECT_EQ(f.Classes[2].Class->GetKod(), "FOLDER");
  EXPECT_EQ(f.DockBar, &form->CoolBar1);
  EXPECT_TRUE(f.PagingShown);
  EXPECT_FALSE(f.ListMode);
  EXPECT_EQ(ClassItem(f, "PART"), nullptr);
  EXPECT_NE(Item(*form, "TIPTP", "T2"), nullptr);
  // The typical part's process shows as its component.
  TTPObjectItem* part = Item(*form, "TIPDET", "D1");
  ASSERT_NE(part, nullptr);
  f.TreeObj.Expand(part, false);
  EXPECT_NE(Child(part, "T1"), nullptr);
  // A press finds an object of the tree by name or by code; a part is not there.
  EXPECT_TRUE(form->Press("Milling"));
  EXPECT_EQ(f.FocusedObjectItem()->ObjectData->GetKod(), "T2");
  EXPECT_TRUE(form->Press("F1"));
  EXPECT_EQ(f.FocusedObjectItem()->ObjectData->GetKod(), "F1");
  EXPECT_FALSE(form->Press("P01"));
}

TEST_F(TypicalProcessChooser, TheFocusedItemDrivesTheGridAndTheSketch) {
  AddSketch();
  auto form = NewForm();
  TObjList& f = form->ObjList1;
  f.TreeObj.SetFocused(Item(*form, "TIPTP", "T1"));
  ASSERT_EQ(form->Columns.size(), 1u);
  EXPECT_EQ(form->ElTParam.Columns.back().Title, "D  (Diam)");
  ASSERT_EQ(form->Rows.size(), 2u);
  EXPECT_EQ(form->Rows[0].Num, "7") << "the newest row first";
  EXPECT_EQ(form->Rows[0].Values, std::vector<std::string>{"12"});
  EXPECT_EQ(form->ElTParam.ItemIndex(), 0);
  EXPECT_TRUE(form->ImageTP.HasPicture()) << "the zipped sketch";
  for (TTPTreeItem* other : std::initializer_list<TTPTreeItem*>{Item(*form, "FOLDER", "F1"), ClassItem(f, "TIPTP")}) {
    f.TreeObj.SetFocused(other);
    EXPECT_TRUE(form->Columns.empty());
    EXPECT_TRUE(form->Rows.empty());
    EXPECT_EQ(form->ElTParam.Columns.size(), 2u) << "the fixed columns only";
    EXPECT_FALSE(form->ImageTP.HasPicture());
    form->AddRow();
    EXPECT_TRUE(form->Rows.empty()) << "no row for what is no typical process";
    form->Choose();
    EXPECT_EQ(form->ModalResult(), mrNone) << "only a typical process is chosen";
  }
  // The process as a component of the typical part is the same process.
  TTPObjectItem* part = Item(*form, "TIPDET", "D1");
  f.TreeObj.Expand(part, false);
  f.TreeObj.SetFocused(Child(part, "T1"));
  EXPECT_EQ(form->Rows.size(), 2u);
  form->Choose();
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(form->Result(), 7);
  EXPECT_EQ(form->FocusedProcess()->GetKod(), "T1");
  // A process without parameters is chosen at once; no row, number 0.
  form->SetModalResult(mrNone);
  f.TreeObj.SetFocused(Item(*form, "TIPTP", "T2"));
  EXPECT_TRUE(form->Columns.empty());
  form->ObjList1.TreeObj.DoubleClickItem(Item(*form, "TIPTP", "T2"));
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(form->Result(), 0);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(TypicalProcessChooser, PendingValuesGoToTheLastFocusedProcess) {
  auto form = NewForm();
  TObjList& f = form->ObjList1;
  f.TreeObj.SetFocused(Item(*form, "TIPTP", "T1"));
  form->EditCell(1, 2, "9,5");
  ASSERT_EQ(form->Rows[1].Changed, "1");
  // No keeps the mark: the row waits.
  Answers = {platform::IDNO};
  form->Save();
  EXPECT_EQ(Boxes, std::vector<std::string>{U("Сохранить изменения параметров?")});
  EXPECT_EQ(form->Rows[1].Changed, "1");
  // Hiding the processes' class frees the focused item; its process still gets the row.
  form->AddRow();
  form->EditCell(2, 1, "N-1");
  Answers = {platform::IDYES};
  Boxes.clear();
  const int entry = 1;
  ASSERT_EQ(f.Classes[entry].Class->GetKod(), "TIPTP");
  f.ToggleClassClick(entry);
  EXPECT_EQ(f.TreeObj.Focused(), nullptr);
  EXPECT_EQ(Boxes.size(), 1u) << "one question for the pass";
  EXPECT_TRUE(form->Rows.empty());
  form.reset();
  EXPECT_EQ(Values(), "1 0 N-1 5 9.5 A-5 7 12 A-7") << "GET_ATTRTIPDET_ID numbers the new row";
}

class TypicalProcessChooserForAPlanner : public TypicalProcessChooser {
 protected:
  void SetUp() override { StartBrowser(kTipProcessesTypical + PartsFixture(1), "PL", "pw"); }
};

// A class the user may not see is not in the class list: neither its items nor its components.
TEST_F(TypicalProcessChooserForAPlanner, NoProcessTheUserMayNotSee) {
  auto form = NewForm();
  TObjList& f = form->ObjList1;
  ASSERT_EQ(f.Classes.size(), 2u);
  EXPECT_EQ(ClassItem(f, "TIPTP"), nullptr);
  TTPObjectItem* part = Item(*form, "TIPDET", "D1");
  ASSERT_NE(part, nullptr);
  f.TreeObj.Expand(part, false);
  EXPECT_EQ(Child(part, "T1"), nullptr);
  EXPECT_FALSE(form->Press("Turning"));
}

}  // namespace
}  // namespace kv::planning::test
