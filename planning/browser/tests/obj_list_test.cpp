// The object browser frame on a fixture database: class pages with their counts and paging,
// the page box's corrections, sorting by name, the settings keys and the position restored on
// a later page, a restricted frame, and the class menu.
#include <gtest/gtest.h>

#include "planning/browser/tests/browser_session.h"
#include "platform/ini_file.h"

namespace kv::planning::test {
namespace {

class ObjListFrame : public TBrowserSession {};

TEST_F(ObjListFrame, PagesCountsAndThePageBox) {
  StartBrowser(PartsFixture(26));
  if (HasFatalFailure()) return;
  auto f = NewFrame();
  f->ShowPaging();
  TTPClassItem* part = ClassItem(*f, "PART");
  TTPClassItem* bolt = ClassItem(*f, "BOLT");
  ASSERT_TRUE(part && bolt);
  EXPECT_EQ(part->Count(), 25u);
  EXPECT_EQ(part->CellText(0), " Part (1-25/26)");
  EXPECT_EQ(part->CellText(1), U("(страница 1 из 2)"));
  // A class without objects: one page, both skip buttons disabled.
  f->TreeObj.SetFocused(bolt);
  EXPECT_EQ(bolt->CellText(0), " Bolt (1-0/0)");
  EXPECT_EQ(bolt->CellText(1), U("(страница 1 из 1)"));
  EXPECT_FALSE(f->IncSkipBtn.Enabled());
  EXPECT_FALSE(f->DecSkipBtn.Enabled());
  // The next page of the parts.
  f->TreeObj.SetFocused(part);
  EXPECT_TRUE(f->IncSkipBtn.Enabled());
  EXPECT_EQ(f->CountObjlbl.Text(), U(" из 2"));
  EXPECT_NE(f->CountObjEditHint.find(U("всего объектов 26")), std::string::npos);
  EXPECT_EQ(f->IncSkipHint, U("Перейти на следующие 25 объектов(а)"));
  f->IncSkipBtnClick();
  EXPECT_EQ(part->CellText(0), " Part (26-26/26)");
  ASSERT_EQ(part->Count(), 1u);
  EXPECT_NE(Child(part, "P26"), nullptr);
  EXPECT_FALSE(f->IncSkipBtn.Enabled());
  EXPECT_TRUE(f->DecSkipBtn.Enabled());
  // The page box: 0 and empty show page 1, a number above the count the last page.
  struct TCase {
    const char* typed;
    int page;
  } const cases[] = {{"0", 1}, {"", 1}, {"99", 2}, {"2", 2}};
  for (const TCase& c : cases) {
    f->CountObjEdit.SetText(c.typed);
    f->CountObjEditExit();
    EXPECT_EQ(part->Entry().Page, c.page) << c.typed;
    EXPECT_EQ(f->CountObjEdit.Text(), std::to_string(c.page));
  }
  // Page size 5, page 3 (objects 11 to 15), then 25 a page: the page is cut to 2.
  f->cbPageSizeChange(0);
  f->CountObjEdit.SetText("3");
  f->CountObjEditExit();
  EXPECT_EQ(part->CellText(0), " Part (11-15/26)");
  EXPECT_NE(Child(part, "P11"), nullptr);
  f->cbPageSizeChange(2);
  EXPECT_EQ(part->Entry().Page, 2);
  EXPECT_EQ(part->CellText(0), " Part (26-26/26)");
  // Objects of earlier pages that no item shows are gone from the frame's list.
  EXPECT_LT(f->Objects->IndexOfObject("PART", "P11"), 0);
}

TEST_F(ObjListFrame, SortingColumnsAndComponents) {
  StartBrowser("insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', '" + U("Арка") + "');\n" +
               "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X2', 'PART', '" + U("Ящик") + "');\n" +
               "update OBJ set SHOW_KOD = 1, USER_CREATE = 'PL' where KOD_OBJ = 'X2';\n" +
               "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X3', 'PART', 'Bar');\n" + PartsFixture(0));
  if (HasFatalFailure()) return;
  auto f = NewFrame();
  TTPClassItem* part = ClassItem(*f, "PART");
  ASSERT_EQ(part->Count(), 3u);
  f->TreeObj.SortBy(1);  // ascending: the greatest name first
  auto name = [&](size_t i) { return static_cast<TTPObjectItem*>(part->Child(i))->ObjectData->GetName(); };
  EXPECT_EQ(name(0), U("Ящик"));
  EXPECT_EQ(name(1), U("Арка"));
  EXPECT_EQ(name(2), "Bar");
  f->TreeObj.SortBy(1);  // descending
  EXPECT_EQ(name(0), "Bar");
  // Items that are no objects compare equal; the cells of an object item.
  EXPECT_EQ(f->TreeObjCompareItems(part, ClassItem(*f, "ASM"), 1), 0);
  auto* x2 = Child(part, "X2");
  ASSERT_NE(x2, nullptr);
  EXPECT_EQ(x2->CellText(0), " X2");
  EXPECT_EQ(x2->CellText(3), "Part");
  EXPECT_EQ(x2->CellText(6), "PL");
  EXPECT_EQ(Child(part, "X1")->CellText(0), " ");  // no code shown
  // The assembly's component shows through its link, the link kind in its cell.
  TTPClassItem* asm_ = ClassItem(*f, "ASM");
  TTPObjectItem* a1 = Child(asm_, "A1");
  ASSERT_NE(a1, nullptr);
  EXPECT_FALSE(a1->ForceButton || a1->HasChildren());  // no components
  // The column menu hides a column; its section follows.
  f->ToggleColumnClick(0);
  EXPECT_FALSE(f->TreeObj.Sections[1].Visible);
}

TEST_F(ObjListFrame, SettingsAndThePositionOnALaterPage) {
  StartBrowser(PartsFixture(60));
  if (HasFatalFailure()) return;
  {
    auto f = NewFrame();
    f->ShowPaging();
    f->TreeObj.SetFocused(ClassItem(*f, "PART"));
    f->SaveSettings();
    platform::IniFile ini;
    ini.Load(BrowserSettings().UserIni);
    EXPECT_EQ(ini.ReadString("Obj", "KodObj_0", "?"), "");
    EXPECT_EQ(ini.ReadString("Obj", "KodClass_0", ""), "PART");
    EXPECT_EQ(ini.ReadString("Obj", "Level", ""), "0");
    EXPECT_EQ(ini.ReadString("Header", "_NameObj_colWidth", ""), "150");
    EXPECT_EQ(ini.ReadString("FilterClass", "PART_PageSize", ""), "25");
    // The focus on an object of page 3, page size 25, BOLT hidden.
    f->ToggleClassClick(2);
    f->CountObjEdit.SetText("3");
    f->CountObjEditExit();
    TTPObjectItem* p55 = Child(ClassItem(*f, "PART"), "P55");
    ASSERT_NE(p55, nullptr);
    f->TreeObj.SetFocused(p55);
    f->SaveSettings();
  }
  auto g = NewFrame();
  g->ShowPaging();
  EXPECT_EQ(ClassItem(*g, "BOLT"), nullptr);  // hidden, as saved
  EXPECT_EQ(ClassItem(*g, "PART")->Entry().Page, 1);
  g->RestorePosition();
  TTPObjectItem* focused = g->FocusedObjectItem();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->ObjectData->GetKod(), "P55");
  EXPECT_EQ(ClassItem(*g, "PART")->Entry().Page, 3);
}

TEST_F(ObjListFrame, RestrictedClassesAndTheClassMenu) {
  StartBrowser(PartsFixture(2));
  if (HasFatalFailure()) return;
  TObjList f;
  BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
  f.AddClassByKod("ASM");
  f.AddClassByKod("NOSUCH");
  f.RestrictClasses = true;
  f.Init();
  ASSERT_EQ(f.Classes.size(), 1u);
  TTPObjectItem* a1 = Child(f.Classes[0].Item, "A1");
  ASSERT_NE(a1, nullptr);
  f.TreeObj.Expand(a1, false);
  EXPECT_EQ(a1->Count(), 0u);  // its part is of a class the frame does not show
  EXPECT_TRUE(a1->ForceButton);
  // The class menu: hiding and showing again moves the class to the end.
  auto g = NewFrame();
  ASSERT_EQ(g->TreeObj.Count(), 3u);
  g->ToggleClassClick(0);
  EXPECT_EQ(g->TreeObj.Count(), 2u);
  EXPECT_FALSE(g->PopupMenuFilter.Items[0].Checked);
  g->ToggleClassClick(0);
  EXPECT_EQ(g->TreeObj.Item(2), ClassItem(*g, "ASM"));
  g->ClassMenuBulkClick(-2);
  EXPECT_EQ(g->TreeObj.Count(), 0u);
  g->ClassMenuBulkClick(-3);
  EXPECT_EQ(g->TreeObj.Count(), 3u);
}

}  // namespace
}  // namespace kv::planning::test
