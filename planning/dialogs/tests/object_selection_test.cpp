// "Выбор объекта" over the browser frame: how the form sets the frame up, and what OK and a
// double click on a tree item accept (an object, a folder only with the flag, only of a class
// the browser shows and the user may see).
#include <gtest/gtest.h>

#include "planning/browser/tests/browser_session.h"
#include "planning/dialogs/object_selection.h"

namespace kv::planning::test {
namespace {

const char* const kFolders =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', 'Folder', 0);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('F1', 'FOLDER', 'Box', 1);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('B1', 'BOLT', 'Bolt', 1);\n"
    "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
    " values ('PL', 'BOLT', 0, 0, 0, 0);\n";
// The part P01 holds the bolt.
const char* const kFixedBolt =
    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('P01', 'PART', 'B1', 'BOLT', 'FIXED');\n"
    "update OBJ set SUBOBJ_COUNT = 1 where KOD_OBJ = 'P01';\n"
    "commit;\n";

class ObjectSelection : public TBrowserSession {
 protected:
  void SetUp() override { StartBrowser(kFolders + PartsFixture(2) + kFixedBolt); }
  std::unique_ptr<TfrmObjSel> NewForm(const std::vector<std::string>& classes, bool folders) {
    auto form = std::make_unique<TfrmObjSel>(folders);
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    form->Setup(classes);
    return form;
  }
  // A person's double click on the item: the form's modal result after it.
  static int DoubleClick(TfrmObjSel& form, TTPTreeItem* item) {
    form.SetModalResult(mrNone);
    form.ObjList1.TreeObj.DoubleClickItem(item);
    return form.ModalResult();
  }
};

TEST_F(ObjectSelection, TheFrameOverTheOfferedClasses) {
  auto form = NewForm({"PART", "FOLDER", "X') or (1=1"}, false);
  TObjList& f = form->ObjList1;
  EXPECT_EQ(form->Form().Caption(), U("Выбор объекта"));
  EXPECT_TRUE(f.RestrictClasses);
  ASSERT_EQ(f.Classes.size(), 2u) << "a code the class list does not hold is left out";
  EXPECT_EQ(f.Classes[0].Class->GetKod(), "PART");
  EXPECT_EQ(f.Classes[1].Class->GetKod(), "FOLDER");
  EXPECT_FALSE(f.ListMode);
  EXPECT_TRUE(f.PagingShown);
  EXPECT_EQ(f.DockBar, &form->CoolBar1);
  ASSERT_EQ(f.TreeObj.Count(), 2u);
  EXPECT_NE(Child(ClassItem(f, "PART"), "P02"), nullptr);
  EXPECT_EQ(ClassItem(f, "ASM"), nullptr) << "the assembly's class is not offered";

  auto all = NewForm({}, false);
  EXPECT_FALSE(all->ObjList1.RestrictClasses);
  EXPECT_EQ(all->ObjList1.Classes.size(), 4u) << "no class offered: every class of the list";
  TTPObjectItem* part = Child(ClassItem(all->ObjList1, "PART"), "P01");
  ASSERT_NE(part, nullptr);
  all->ObjList1.TreeObj.Expand(part, false);
  EXPECT_NE(Child(part, "B1"), nullptr) << "the bolt the part holds";
}

TEST_F(ObjectSelection, WhatOKAndADoubleClickAccept) {
  auto form = NewForm({"PART", "FOLDER"}, false);
  TObjList& f = form->ObjList1;
  TTPObjectItem* part = Child(ClassItem(f, "PART"), "P01");
  TTPObjectItem* box = Child(ClassItem(f, "FOLDER"), "F1");
  ASSERT_TRUE(part && box);
  EXPECT_EQ(DoubleClick(*form, ClassItem(f, "PART")), mrNone) << "a class item is no object";
  EXPECT_EQ(DoubleClick(*form, box), mrNone) << "a folder without the flag";
  EXPECT_EQ(form->Acceptable(), nullptr);
  EXPECT_EQ(DoubleClick(*form, part), mrOk);
  EXPECT_EQ(form->Acceptable(), part->ObjectData);

  auto folders = NewForm({"PART", "FOLDER"}, true);
  TTPObjectItem* box2 = Child(ClassItem(folders->ObjList1, "FOLDER"), "F1");
  ASSERT_NE(box2, nullptr);
  folders->ObjList1.TreeObj.SetFocused(box2);
  folders->Press(U("ОК"));
  EXPECT_EQ(folders->ModalResult(), mrOk) << "the flag lets a folder be chosen";
  EXPECT_EQ(folders->Acceptable(), box2->ObjectData);
}

TEST_F(ObjectSelection, OnlyAnObjectOfAClassTheBrowserShows) {
  // Every class: the part P01 shows also as the assembly's component.
  auto form = NewForm({}, false);
  TObjList& f = form->ObjList1;
  TTPClassItem* asm_ = ClassItem(f, "ASM");
  TTPObjectItem* unit = Child(asm_, "A1");
  ASSERT_NE(unit, nullptr);
  f.TreeObj.Expand(unit, false);
  TTPObjectItem* component = Child(unit, "P01");
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(DoubleClick(*form, component), mrOk);
  int part = -1;
  for (size_t i = 0; i < f.Classes.size(); ++i)
    if (f.Classes[i].Class->GetKod() == "PART") part = static_cast<int>(i);
  ASSERT_GE(part, 0);
  f.ToggleClassClick(part);  // the parts hidden
  EXPECT_EQ(DoubleClick(*form, component), mrNone) << "a part while the browser hides parts";
  f.TreeObj.SetFocused(component);
  form->Press(U("ОК"));
  EXPECT_EQ(form->ModalResult(), mrNone);
}

class ObjectSelectionOfAQuotedClass : public ObjectSelection {
 protected:
  void SetUp() override {
    StartBrowser(std::string(kFolders) +
                 "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('Q''S', 'Quoted', 6);\n"
                 "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('Q1', 'Q''S', 'Odd', 1);\n" +
                 PartsFixture(1));
  }
};

// An offered code reaches the frame's queries as a parameter: a quote in it counts and lists
// its class's objects, and none of another class.
TEST_F(ObjectSelectionOfAQuotedClass, TheCodeIsBoundNotWrittenIntoTheStatement) {
  auto form = NewForm({"Q'S"}, false);
  TObjList& f = form->ObjList1;
  ASSERT_EQ(f.Classes.size(), 1u);
  EXPECT_EQ(f.Classes[0].Total, 1);
  TTPClassItem* quoted = ClassItem(f, "Q'S");
  ASSERT_NE(quoted, nullptr);
  ASSERT_EQ(quoted->Count(), 1u);
  EXPECT_NE(Child(quoted, "Q1"), nullptr);
  EXPECT_TRUE(Boxes.empty());
}

class ObjectSelectionForAPlanner : public ObjectSelection {
 protected:
  void SetUp() override { StartBrowser(kFolders + PartsFixture(2) + kFixedBolt, "PL", "pw"); }
};

// The class list leaves out what the user may not see: the chooser never shows it.
TEST_F(ObjectSelectionForAPlanner, NothingOfAClassTheUserMayNotSee) {
  auto all = NewForm({}, false);
  EXPECT_EQ(ClassItem(all->ObjList1, "BOLT"), nullptr);
  TTPObjectItem* part = Child(ClassItem(all->ObjList1, "PART"), "P01");
  ASSERT_NE(part, nullptr);
  all->ObjList1.TreeObj.Expand(part, false);
  EXPECT_EQ(Child(part, "B1"), nullptr) << "nor as a component";
  auto bolts = NewForm({"BOLT"}, false);
  EXPECT_TRUE(bolts->ObjList1.Classes.empty()) << "nor when offered";
  EXPECT_EQ(bolts->ObjList1.TreeObj.Count(), 0u);
}

}  // namespace
}  // namespace kv::planning::test
