// The project manager's window in the test's process: what its pages show for the focused
// object (its owners, its composition, its journal), and the journal page only for an
// administrator.
#include <gtest/gtest.h>

#include "planning/browser/prj.h"
#include "planning/browser/tests/browser_session.h"
#include "platform/ini_file.h"
#include "platform/scripted_input.h"

namespace kv::planning::test {
namespace {

class PrjWindow : public TBrowserSession {
 protected:
  void SetUp() override {
    StartBrowser(PartsFixture(2) +
                 "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('A2', 'ASM', 'Frame', 1);\n"
                 "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('A2', 'ASM', 'P01', 'PART', 'HOLDS');\n"
                 "commit;\n");
    if (HasFatalFailure()) return;
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    window = std::make_unique<TfrmPrj>();
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    window->SessionUser = "ADMIN";
    window->UserIni = BrowserSettings().UserIni;
    window->FormCreate();
  }
  void TearDown() override {
    window.reset();
    TBrowserSession::TearDown();
  }
  std::unique_ptr<TfrmPrj> window;
};

TEST_F(PrjWindow, PagesFollowTheFocus) {
  if (!window) return;
  TObjList& main = window->ObjList1;
  ASSERT_EQ(main.TreeObj.Count(), 3u);
  TTPObjectItem* p01 = Child(ClassItem(main, "PART"), "P01");
  ASSERT_NE(p01, nullptr);
  main.TreeObj.SetFocused(p01);
  EXPECT_EQ(window->ObjProp1.EditObject, p01->ObjectData);
  window->SetRightPage(2);
  EXPECT_EQ(window->lbLinkCount.Caption(), U("Число вхождений: 2   "));
  EXPECT_EQ(window->ObjList2.TreeObj.Count(), 2u);
  main.TreeObj.SetFocused(Child(ClassItem(main, "PART"), "P02"));
  EXPECT_EQ(window->lbLinkCount.Caption(), U("Нет вхождений   "));
  window->SetRightPage(1);
  main.TreeObj.SetFocused(Child(ClassItem(main, "ASM"), "A2"));
  ASSERT_EQ(window->ForwardLinks.TreeObj.Count(), 1u);
  EXPECT_EQ(window->ForwardLinks.TreeObj.Item(0)->Count(), 1u);
  // The journal: a row written for the object shows with the user's name.
  window->WriteLog(2, *Child(ClassItem(main, "ASM"), "A2")->ObjectData);
  window->SetRightPage(5);
  ASSERT_EQ(window->DBGridEh1.Count(), 1u);
  EXPECT_EQ(window->DBGridEh1.Item(0)->ColumnText[1], U("Переименование объекта"));
  EXPECT_EQ(window->DBGridEh1.Item(0)->ColumnText[2], "A");
}

TEST_F(PrjWindow, ObjectsFreedByTheTreeLeaveTheOtherPagesFirst) {
  if (!window) return;
  TObjList& main = window->ObjList1;
  main.ShowPaging();
  TTPClassItem* part = ClassItem(main, "PART");
  main.TreeObj.SetFocused(Child(part, "P02"));
  ASSERT_NE(window->ObjProp1.EditObject, nullptr);
  // Another page of the class frees the objects of this one: the editor lets go first.
  main.TreeObj.SetFocused(part);
  main.cbPageSizeChange(0);
  EXPECT_EQ(window->ObjProp1.EditObject, nullptr);
  // The composition page shows A2; the filter switched on frees every object.
  window->SetRightPage(1);
  main.TreeObj.SetFocused(Child(ClassItem(main, "ASM"), "A2"));
  ASSERT_EQ(window->ForwardLinks.TreeObj.Count(), 1u);
  main.ToolButApplyFiltClick(true);
  EXPECT_EQ(window->ForwardLinks.Objects->Count(), 0);
  EXPECT_EQ(window->ForwardLinks.TreeObj.Count(), 0u);
}

TEST_F(PrjWindow, TheNameDialogAndACodeInTheBin) {
  if (!window) return;
  TfrmPrjName& d = *window->NameDialog;
  for (char c : {'"', '\'', '~'}) {
    char typed = c;
    TfrmPrjName::edKodKeyPress(typed);
    EXPECT_EQ(typed, 0) << c;
  }
  char plain = 'Q';
  TfrmPrjName::edKodKeyPress(plain);
  EXPECT_EQ(plain, 'Q');
  d.edKod.SetText("  ");
  d.edName.SetText(" ");
  d.Button1Click();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], U("Обозначение или наименование объекта должно быть заполнено!"));
  EXPECT_EQ(d.ModalResult(), mrNone);
  // Creating a part with the code of one in the recycle bin: Yes goes to it there, nothing is
  // created.
  auto q = NewProjectQuery();
  q->SQL = {"update OBJ set ISDELETED = 1 where KOD_OBJ = 'P02'"};
  q->ExecSQL();
  platform::SetScriptedInput("P02{Press ОК}");
  Answers = {platform::IDYES};
  window->CreateObject(Class("PART"));
  platform::SetScriptedInput("");
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[1], U("Невозможно создать объект. Объект с таким обозначением находиться в корзине.\r\r"
                        "Перейти на этот объект?"));
  EXPECT_EQ(window->LeftPage(), 2);
  ASSERT_NE(window->ObjList3.FocusedObjectItem(), nullptr);
  EXPECT_EQ(window->ObjList3.FocusedObjectItem()->ObjectData->GetKod(), "P02");
  window.reset();
  EXPECT_EQ(Rows("select count(*) from OBJ where KOD_CLASS = 'PART';"), "2");
}

TEST_F(PrjWindow, WindowStateAndStoredProperties) {
  if (!window) return;
  window->SetRightPage(2);
  window->WindowState = 1;
  window->Form().SetBounds(10, 20, 900, 500);
  window->FormClose();
  platform::IniFile ini;
  ini.Load(BrowserSettings().UserIni);
  EXPECT_EQ(ini.ReadString("TfrmPrj", "WindowState", ""), "1");
  EXPECT_EQ(ini.ReadString("TfrmPrj", "Width", ""), "900");
  EXPECT_EQ(ini.ReadString("TfrmPrj", "PageControl1.ActivePage", ""), "2");
  EXPECT_EQ(ini.ReadString("HeaderSectionPrj", "_NameObj_colWidth", ""), "150");
  auto again = std::make_unique<TfrmPrj>();
  BrowserSettings().ProjectDatabaseName = query_->DatabaseName;  // a new frame clears it
  again->UserIni = BrowserSettings().UserIni;
  again->FormCreate();
  EXPECT_EQ(again->WindowState, 0);  // a minimised window opens normal
  EXPECT_EQ(again->Form().Width(), 900);
  EXPECT_EQ(again->Form().Left(), 10);
  EXPECT_EQ(again->RightPage(), 2);
  EXPECT_EQ(again->LeftWidth(), 900 - (900 - window->LeftWidth() - 6) - 6);
  // The split button hides the right side and shows it again.
  again->ButSplitClick();
  EXPECT_FALSE(again->ObjList2.TreeObj.Visible());
  again->ButSplitClick();
  EXPECT_TRUE(again->ObjList2.TreeObj.Visible());
}

TEST_F(PrjWindow, KeysReachTheTreeAndOpen) {
  if (!window) return;
  TBrowserTree& tree = window->ObjList1.TreeObj;
  for (std::uint16_t vk : {0x28, 0x28, 0x27, 0x28}) tree.SendKey(vk, 0);
  TTPObjectItem* opened = window->Opened();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->ObjectData->GetKod(), "P01");
  ASSERT_NE(opened->Link, nullptr);
  std::uint16_t enter = 0x0D;
  tree.SendKey(enter, 0);
  EXPECT_EQ(window->ModalResult(), mrOk);
  EXPECT_EQ(window->Opened(), opened);
}

}  // namespace
}  // namespace kv::planning::test
