// The property editor on a part: the rows it shows, values typed and refused by their types,
// a dictionary's pick list, storing with the check-in of each value (a value another session
// holds is not written and keeps its mark), cancelling, and the question on leaving.
#include <gtest/gtest.h>

#include "planning/browser/obj_prop.h"
#include "planning/browser/tests/browser_session.h"

namespace kv::planning::test {
namespace {

class ObjProp : public TBrowserSession {
 protected:
  void SetUp() override {
    StartBrowser(
        "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('INTEGER', 'Integer');\n"
        "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('COLOR', 'Colour');\n"
        "insert into DEF_VALUE (KOD_TYPE, ID_VALUE, VALUE_ATTR) values ('COLOR', 1, 'red');\n"
        "insert into DEF_VALUE (KOD_TYPE, ID_VALUE, VALUE_ATTR) values ('COLOR', 2, 'blue');\n"
        "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
        " values ('PART', 'QTY', 'Quantity', 1, 0, 1, 'INTEGER');\n"
        "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
        " values ('PART', 'COL', 'Colour', 1, 0, 1, 'COLOR');\n"
        "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
        " values ('PART', 'HID', 'Hidden', 0, 0, 1, 'STRING');\n" +
        PartsFixture(1) +
        "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('P01', 'PART', 'MAT', 'steel');\n"
        "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('P01', 'PART', 'QTY', '4');\n"
        "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('P01', 'PART', 'COL', 'green');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR) values ('P01', 'PART', 'DRAW', 1, 'd');\n"
        "commit;\n");
    if (HasFatalFailure()) return;
    BrowserSettings().ProjectDatabaseName = query_->DatabaseName;
    object = NewObject("PART", "P01", "Part 01");
    object->KeyMask = 3;
    prop = std::make_unique<TfrmObjProp>();
    prop->SetBounds(0, 0, 400, 300);
    prop->SetObject(object);
    prop->Reload();
  }
  TTPAttrItem* Attr(const char* code) {
    for (size_t i = 0; i < prop->AttrsItem->Count(); ++i)
      if (auto* a = static_cast<TTPAttrItem*>(prop->AttrsItem->Child(i)); a->Data->GetKod() == code) return a;
    return nullptr;
  }
  bool Edit(const char* code, const std::string& text) {
    if (!prop->StartEdit(Attr(code))) return false;
    return prop->TreeAttrValidateCombo(text);
  }
  TTPObject* object = nullptr;
  std::unique_ptr<TfrmObjProp> prop;
};

TEST_F(ObjProp, RowsTypesAndThePickList) {
  if (!prop) return;
  EXPECT_EQ(Attr("HID"), nullptr);  // not public
  ASSERT_NE(Attr("MASS"), nullptr);
  bool null = false;
  EXPECT_EQ(Attr("MASS")->CellText(1, null), U("<пусто>"));
  EXPECT_TRUE(null);
  EXPECT_EQ(Attr("MAT")->CellText(1, null), "steel");
  ASSERT_EQ(prop->DocsItem->Count(), 1u);
  EXPECT_EQ(static_cast<TTPDocItem*>(prop->DocsItem->Child(0))->CellText(2), U("<нет шаблона>"));
  // Integers: a text that is none is refused with the warning; the same number is no change.
  EXPECT_FALSE(Edit("QTY", "12a"));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0], U("Неверное значение параметра. Число должно быть целым."));
  EXPECT_TRUE(Edit("QTY", "4"));
  EXPECT_FALSE(Attr("QTY")->Modified);
  EXPECT_FALSE(prop->Modified);
  EXPECT_TRUE(Edit("QTY", ""));  // clearing a number changes nothing
  EXPECT_EQ(*Attr("QTY")->Data->Value, "4");
  EXPECT_FALSE(Edit("MASS", "1,5"));
  EXPECT_EQ(Boxes.back(), U("Неверное значение параметра. Число должно быть вещественным."));
  EXPECT_TRUE(Edit("MASS", "1.5"));
  EXPECT_TRUE(Attr("MASS")->Modified);
  EXPECT_TRUE(Edit("MAT", ""));  // a text may be emptied
  EXPECT_EQ(*Attr("MAT")->Data->Value, "");
  // The dictionary: its values only; a stored value not among them shows the first chosen.
  ASSERT_TRUE(prop->StartEdit(Attr("COL")));
  EXPECT_EQ(prop->EditCombo.Items(), (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(prop->EditCombo.ItemIndex(), 0);
  prop->TreeAttrValidateCombo("blue");
  EXPECT_EQ(*Attr("COL")->Data->Value, "blue");
  // Cancelling reads everything back.
  prop->btCancelClick();
  EXPECT_EQ(*Attr("MAT")->Data->Value, "steel");
  EXPECT_TRUE(Attr("MASS")->Data->IsNull());
  EXPECT_FALSE(prop->Modified);
}

TEST_F(ObjProp, SavingWithCheckInAndAValueHeldElsewhere) {
  if (!prop) return;
  ASSERT_TRUE(Edit("QTY", "7"));
  ASSERT_TRUE(Edit("MAT", "brass"));
  // Another session holds the material.
  auto q = NewProjectQuery();
  q->SQL = {"update ATTR_OBJ set CUR_CONNECT = 999999 where KOD_OBJ = 'P01' and KOD_ATTR = 'MAT'"};
  q->ExecSQL();
  try {
    prop->btSaveClick();
    ADD_FAILURE() << "the save reported success";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), U("Объект \"P01 Part 01\" редактируется в данный момент."));
  }
  EXPECT_FALSE(Attr("QTY")->Modified);
  EXPECT_TRUE(Attr("MAT")->Modified);
  EXPECT_TRUE(prop->Modified);
  // Leaving with a change asks; No drops it.
  Answers = {platform::IDNO};
  prop->FrameExit();
  EXPECT_EQ(Boxes.back(), U("Сохранить изменения?"));
  EXPECT_FALSE(prop->Modified);
  prop.reset();
  EXPECT_EQ(Rows("select KOD_ATTR, VALUE_ATTR, coalesce(CUR_CONNECT, 0) from ATTR_OBJ where KOD_OBJ = 'P01' "
                 "and KOD_ATTR in ('MAT', 'QTY') order by KOD_ATTR;"),
            "MAT steel 999999 QTY 7 0");
}

}  // namespace
}  // namespace kv::planning::test
