// The object filter: the condition texts of every kind of property with their bound values,
// the check boxes' propagation, a value with a quote that finds its object, the filter file
// written and read back, files of another version, unknown classes and a document type
// declaration, and the names a filter may be saved under.
#include <gtest/gtest.h>

#include <fstream>

#include "planning/browser/tests/browser_session.h"
#include "platform/input_query.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"
#include "platform/xml_document.h"

namespace kv::planning::test {
namespace {

class ObjFilter : public TBrowserSession {
 protected:
  void SetUp() override {
    StartBrowser(PartsFixture(3) + "update OBJ set NAME_OBJ = 'It''s' where KOD_OBJ = 'P02';\n" +
                 "update OBJ set USER_CREATE = 'ADMIN' where KOD_OBJ = 'P03';\ncommit;\n");
    if (HasFatalFailure()) return;
    frame = NewFrame();
    frame->Filter->Folder = (ini_.path() / "filters").string() + "/";
  }
  TTPFilterCommonProp* Prop(size_t i) { return static_cast<TTPFilterCommonProp*>(frame->Filter->CommonProps->Child(i)); }
  static void Set(TTPFilterCommonPropCond* item, int condition, const std::string& value) {
    item->SetCondition(condition);
    item->SetValue(value);
    item->Checked = true;
  }
  std::string Values(const TFilterSQL& sql) {
    std::string out;
    for (const TFilterParam& p : sql.Params) out += (out.empty() ? "" : "|") + p.Value;
    return out;
  }
  std::unique_ptr<TObjList> frame;
};

TEST_F(ObjFilter, ConditionTextsOfEveryKind) {
  if (!frame) return;
  TTPFilter& f = *frame->Filter;
  EXPECT_EQ(f.GetSQL().Text, "");
  struct TCase {
    size_t prop;
    int condition;
    const char* value;
    const char* text;
    const char* values;
  } const cases[] = {
      {0, 3, "", "((o.SHOW_KOD = 0))", ""},
      {0, 4, "", "", ""},
      {0, 3, "A-1", "((o.SHOW_KOD = 1) and ( o.KOD_OBJ = :F1 ))", "A-1"},
      {1, 0, "It's", "(( o.NAME_OBJ containing :F1 ))", "It's"},
      {2, 3, "A", "(( o.USER_CREATE = :F1 ))", "ADMIN"},  // the shown name sends the code
      {3, 6, "01.02.2024 10:00:00", "(( cast(SUBSTRING( o.DATE_CREATE FROM 1 FOR 19) as timestamp) > :F1 ))",
       "01.02.2024 10:00:00"},
      // A date as the user types it is shown in the user's formats and sent in the database's.
      {3, 6, "1.2.24 9:05", "(( cast(SUBSTRING( o.DATE_CREATE FROM 1 FOR 19) as timestamp) > :F1 ))",
       "01.02.2024 09:05:00"},
  };
  for (const TCase& c : cases) {
    f.Reset();
    Set(Prop(c.prop), c.condition, c.value);
    const TFilterSQL sql = f.GetSQL();
    EXPECT_EQ(sql.Text, c.text) << c.prop << " " << c.value;
    EXPECT_EQ(Values(sql), c.values) << c.prop;
  }
  // An added condition joins by its logic operator; an unchecked one adds nothing.
  f.Reset();
  Set(Prop(1), 2, "Pa");
  f.AddCondition(Prop(1));
  auto* added = static_cast<TTPFilterCommonPropCond*>(Prop(1)->Child(0));
  EXPECT_EQ(added->Condition, 0);
  EXPECT_EQ(added->Text, U("ИЛИ"));
  EXPECT_EQ(f.GetSQL().Text, "(( o.NAME_OBJ starting with :F1 ))");
  Set(added, 3, "X");
  EXPECT_EQ(f.GetSQL().Text, "(( o.NAME_OBJ starting with :F1 ) or ( o.NAME_OBJ = :F2 ))");
}

TEST_F(ObjFilter, ClassFiltersAttributesStatesAndChecks) {
  if (!frame) return;
  TTPFilter& f = *frame->Filter;
  TTPFilterClass* part = f.AddFilterClass(f.ClassFilters, "PART");
  ASSERT_NE(part, nullptr);
  ASSERT_EQ(part->AttrList->Count(), 2u);     // MAT and MASS, both public
  ASSERT_EQ(part->DocStatusList->Count(), 1u);  // the drawing's state
  EXPECT_EQ(f.GetSQL().Text, "(o.KOD_CLASS = :F1)");
  // A real attribute with a text that is no number compares with 0.
  auto* mass = static_cast<TTPFilterClassAttr*>(part->AttrList->Child(1));
  Set(mass, 6, "abc");
  EXPECT_EQ(mass->Value, "0");
  const TFilterSQL sql = f.GetSQL();
  EXPECT_EQ(sql.Text,
            "(o.KOD_CLASS = :F4) and (((exists (select ao1.KOD_OBJ from ATTR_OBJ ao1 where ao1.KOD_OBJ = o.KOD_OBJ and "
            "ao1.KOD_CLASS = :F2 and ao1.KOD_ATTR = :F3 and cast(ao1.VALUE_ATTR as REAL) > :F1))))");
  EXPECT_EQ(sql.Params[0].Kind, 'f');
  // A state condition without a value adds nothing; with one it tests DOC_OBJ.
  auto* state = static_cast<TTPFilterClassDocStatus*>(part->DocStatusList->Child(0));
  Set(state, 3, "");
  EXPECT_EQ(f.GetSQL().Text.find("DOC_OBJ"), std::string::npos);
  Set(state, 3, "NEW");
  EXPECT_NE(f.GetSQL().Text.find("do1.KOD_STATUS = :F"), std::string::npos);
  // Unchecking the class filter unchecks all below it, and it gives nothing at all.
  part->Checked = false;
  f.ItemChange(part);
  EXPECT_FALSE(mass->Checked);
  mass->Checked = true;  // as a file may hold it
  EXPECT_EQ(f.GetSQL().Text, "");
  // Checking a condition checks every item above it.
  part->Checked = part->AttrList->Checked = mass->Checked = false;
  f.AddCondition(mass);
  auto* cond = static_cast<TTPFilterCommonPropCond*>(mass->Child(0));
  cond->Checked = true;
  f.ItemChange(cond);
  EXPECT_TRUE(mass->Checked && part->AttrList->Checked && part->Checked);
  // Two class filters: both classes are required.
  f.DeleteConditions(f.ClassFilters);
  f.AddFilterClass(f.ClassFilters, "PART");
  f.AddFilterClass(f.ClassFilters, "ASM");
  EXPECT_EQ(f.GetSQL().Text, "(o.KOD_CLASS = :F1) and (o.KOD_CLASS = :F2)");
}

TEST_F(ObjFilter, AppliedToThePagesAQuoteFindsItsObject) {
  if (!frame) return;
  Set(Prop(1), 3, "It's");
  frame->ToolButApplyFiltClick(true);
  TTPClassItem* part = ClassItem(*frame, "PART");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Entry().Total, 1);
  ASSERT_EQ(part->Count(), 1u);
  EXPECT_NE(Child(part, "P02"), nullptr);
  // A value that would end the literal finds nothing and breaks nothing.
  Prop(1)->SetValue("x' or '1'='1");
  frame->RefreshTree(false);
  EXPECT_EQ(ClassItem(*frame, "PART")->Entry().Total, 0);
  // Creation times compared as timestamps, the value in the user's date form.
  Prop(1)->Checked = false;
  Set(Prop(3), 6, "01.01.2000");
  frame->RefreshTree(false);
  EXPECT_EQ(ClassItem(*frame, "PART")->Entry().Total, 3);
  Set(Prop(3), 8, "01.01.2000");
  frame->RefreshTree(false);
  EXPECT_EQ(ClassItem(*frame, "PART")->Entry().Total, 0);
  frame->ToolButApplyFiltClick(false);
  EXPECT_EQ(ClassItem(*frame, "PART")->Entry().Total, 3);
}

TEST_F(ObjFilter, FileRoundTripVersionsAndNames) {
  if (!frame) return;
  TTPFilter& f = *frame->Filter;
  Set(Prop(1), 0, U("Деталь"));
  f.AddCondition(Prop(1));
  Set(static_cast<TTPFilterCommonPropCond*>(Prop(1)->Child(0)), 3, "X");
  static_cast<TTPFilterCommonPropCond*>(Prop(1)->Child(0))->SetLogicOp(1);
  TTPFilterClass* part = f.AddFilterClass(f.ClassFilters, "PART");
  Set(static_cast<TTPFilterClassAttr*>(part->AttrList->Child(0)), 0, "steel");
  const TFilterSQL before = f.GetSQL();
  std::string corrected;
  ASSERT_TRUE(f.SaveNamed("mine", corrected));
  const std::string path = f.Folder + "mine.xft";
  EXPECT_EQ(f.FileName, path);
  EXPECT_EQ(frame->GroupBox1.Caption(), U("Фильтр видимости объектов (mine)"));
  f.Reset();
  EXPECT_EQ(f.GetSQL().Text, "");
  f.LoadNamed("mine");
  const TFilterSQL after = f.GetSQL();
  EXPECT_EQ(after.Text, before.Text);
  EXPECT_EQ(Values(after), Values(before));
  platform::TXmlDocument doc;
  doc.LoadFromFile(path);
  std::string user;
  doc.Root().Attribute("TPUser").Value(user);
  EXPECT_EQ(user, "ADMIN");
  EXPECT_EQ(f.NamedFilters(), std::vector<std::string>{"mine"});
  // Another version is not loaded; unknown classes are skipped; no document type is read.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(f.Folder + name + ".xft", std::ios::binary) << text;
  };
  write("v2", "<TTPFilter Version=\"2.0\" TPUser=\"X\" Timestamp=\"\"/>");
  f.LoadNamed("v2");
  EXPECT_EQ(f.GetSQL().Text, after.Text);
  write("other",
        "<TTPFilter Version=\"1.0\" TPUser=\"X\" Timestamp=\"\"><TTPFilterCommonPropList Checked=\"false\"/>"
        "<TTPFilterClassList Checked=\"true\"><TTPFilterClass KodClass=\"NOSUCH\" Checked=\"true\"/>"
        "<TTPFilterClass KodClass=\"BOLT\" Checked=\"true\"/></TTPFilterClassList></TTPFilter>");
  f.LoadNamed("other");
  EXPECT_EQ(f.ClassFilters->Count(), 1u);
  EXPECT_EQ(f.GetSQL().Text, "(o.KOD_CLASS = :F1)");
  write("dtd", "<?xml version=\"1.0\"?><!DOCTYPE TTPFilter [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
               "<TTPFilter Version=\"1.0\" TPUser=\"&e;\" Timestamp=\"\"/>");
  EXPECT_THROW(f.LoadNamed("dtd"), platform::XmlDocumentError);
  // Names: a forbidden character is refused with the warning and corrected; no name leaves
  // the folder; deleting asks nothing and leaves the tree.
  EXPECT_FALSE(f.SaveNamed("a:b", corrected));
  EXPECT_EQ(corrected, "ab");
  ASSERT_FALSE(Boxes.empty());
  EXPECT_NE(Boxes.back().find(U("Введено некорректное имя фильтра")), std::string::npos);
  EXPECT_FALSE(f.SaveNamed("../up", corrected));
  EXPECT_EQ(f.NamedPath(".."), "");
  EXPECT_EQ(f.NamedPath("../x"), "");
  const size_t boxes = Boxes.size();
  f.DeleteNamed("mine");
  EXPECT_EQ(Boxes.size(), boxes);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(f.ClassFilters->Count(), 1u);
}

}  // namespace
}  // namespace kv::planning::test

namespace kv::planning::test {
namespace {

// The panel as a person uses it: a cell edited in place, a class filter from the menu of
// classes, a filter saved under a name typed into the input box (a bad name corrected on
// Retry), and the panel's state kept in user.ini with the current filter.
TEST_F(ObjFilter, ThePanelsEditorsAndItsSettings) {
  if (!frame) return;
  TTPFilter& f = *frame->Filter;
  auto* name = static_cast<TTPFilterCommonPropCond*>(f.CommonProps->Child(1));
  ASSERT_TRUE(frame->TreeParamEdit(name, 1));
  EXPECT_EQ(frame->TreeParamEditor.Items().size(), 11u);  // a STRING property offers every condition
  frame->TreeParamEditor.SetItemIndex(3);
  frame->TreeParamValidateCombo();
  EXPECT_EQ(name->Condition, 3);
  ASSERT_TRUE(frame->TreeParamEdit(name, 2));
  frame->TreeParamEditor.SetText("Gear");
  frame->TreeParamValidateCombo();
  EXPECT_EQ(name->Value, "Gear");
  EXPECT_FALSE(frame->TreeParamEdit(name, 0));  // a property's caption is no logic operator
  auto* date = static_cast<TTPFilterCommonPropCond*>(f.CommonProps->Child(3));
  ASSERT_TRUE(frame->TreeParamEdit(date, 1));
  EXPECT_EQ(frame->TreeParamEditor.Items().size(), 7u);  // timestamps: the comparisons only
  frame->TreeParamValidateCombo();
  // A class filter from the menu of classes, under the class list.
  frame->TreeParam.SetFocused(f.ClassFilters);
  frame->AddFilterClassClick(1);
  ASSERT_EQ(f.ClassFilters->Count(), 1u);
  EXPECT_EQ(static_cast<TTPFilterClass*>(f.ClassFilters->Child(0))->FilterClassData->GetKod(), "PART");
  // Saving: "a:b" is refused, Retry proposes "ab", which is saved.
  std::vector<std::string> proposed;
  platform::SetInputQueryResponder([&](const platform::TInputQueryRequest& r) -> std::optional<std::string> {
    proposed.push_back(r.Value);
    return proposed.size() == 1 ? std::string("a:b") : r.Value;
  });
  Answers = {platform::IDRETRY};
  frame->btSaveFilterClick();
  platform::SetInputQueryResponder(nullptr);
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[1], "ab");
  EXPECT_TRUE(std::filesystem::exists(f.Folder + "ab.xft"));
  // The panel's state and the current filter go to user.ini and come back.
  name->Checked = true;
  frame->ToolButFilterObjClick(true);
  frame->ToolButApplyFiltClick(true);
  f.SaveSettings(BrowserSettings().UserIni);
  EXPECT_TRUE(platform::FileExists(f.Folder + U("Текущий фильтр.xft")));
  auto again = NewFrame();
  again->Filter->Folder = f.Folder;
  again->Filter->LoadSettings(BrowserSettings().UserIni);
  EXPECT_TRUE(again->FilterObjDown);
  EXPECT_TRUE(again->FilterApplied);
  EXPECT_EQ(again->Filter->GetSQL().Text, f.GetSQL().Text);
  EXPECT_NE(again->Filter->GetSQL().Text.find("o.NAME_OBJ = :F"), std::string::npos);
  EXPECT_EQ(ClassItem(*again, "PART")->Entry().Total, 0);  // no part is named Gear
}

// The filter tree as a person uses it: the wheel moves its rows within the list, the keys move
// the focus, check a condition and open its cell's editor, which Enter or the rows moving under
// it end with the edit kept.
TEST_F(ObjFilter, TheFilterTreeByTheWheelAndTheKeys) {
  if (!frame) return;
  using namespace platform;
  TBrowserTree& tree = frame->TreeParam;
  tree.SetBounds(0, 0, 500, TBrowserTree::kHeader + 4 * TBrowserTree::kLine);
  ASSERT_EQ(tree.Displayed().size(), 8u);  // the two lists and the six common properties
  tree.DispatchMouseWheel(-1, 0, 10, 30);  // a notch towards the user
  EXPECT_EQ(tree.TopRow(), 3);
  tree.DispatchMouseWheel(-5, 0, 10, 30);
  EXPECT_EQ(tree.TopRow(), 4) << "the last rows fill the tree";
  tree.DispatchMouseWheel(2, 0, 10, 30);
  EXPECT_EQ(tree.TopRow(), 0);

  for (std::uint16_t vk : {VK_END, VK_HOME, VK_DOWN, VK_DOWN}) EXPECT_TRUE(tree.SendKey(vk, 0));
  TTPFilterCommonProp* name = Prop(1);
  ASSERT_EQ(tree.Focused(), name);
  tree.SendKey(VK_SPACE, 0);
  EXPECT_TRUE(name->Checked);
  EXPECT_TRUE(tree.SendKey(VK_F2, 0));
  ASSERT_TRUE(frame->TreeParamEditor.Visible()) << "F2 edits the value";
  frame->TreeParamEditor.SetText("Gear");
  tree.DispatchMouseWheel(-1, 0, 10, 30);
  EXPECT_FALSE(frame->TreeParamEditor.Visible());
  EXPECT_EQ(name->Value, "Gear");
  EXPECT_TRUE(tree.SendKey(VK_RETURN, 0));
  ASSERT_TRUE(frame->TreeParamEditor.Visible()) << "Enter edits the value too";
  frame->TreeParamEditor.SetText("Lever");
  frame->TreeParamEditor.SendKey(VK_RETURN, 0, '\r');
  EXPECT_FALSE(frame->TreeParamEditor.Visible());
  EXPECT_EQ(name->Value, "Lever");
  // End shows the last row at the bottom; Page Up goes a tree's height back.
  tree.SendKey(VK_END, 0);
  EXPECT_EQ(tree.Focused(), frame->Filter->ClassFilters);
  EXPECT_EQ(tree.TopRow(), 4);
  tree.SendKey(VK_PRIOR, 0);
  EXPECT_EQ(tree.Focused(), Prop(2));
  EXPECT_FALSE(tree.SendKey('Q', 0)) << "a key the tree has no use for goes on to its form";
  // Fewer rows than the tree holds: they show from the top.
  tree.Collapse(frame->Filter->CommonProps, false);
  EXPECT_EQ(tree.TopRow(), 0);
}

}  // namespace
}  // namespace kv::planning::test
