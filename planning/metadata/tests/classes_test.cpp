// The class list read from a database made from the schema: classes the user may see in their
// order, attributes with their types, defaults and rights, documents with their states and
// transitions, the failures of an unknown type, a second load, and the questions a program
// asks of the loaded metadata, with the rows they write into a structure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <set>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/metadata/xml_writer.h"
#include "platform/call_failure.h"
#include "platform/md5_digest.h"
#include "platform/password_hash.h"
#include "platform/xml_document.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"

namespace kv::planning {
namespace {

using test::W;

// Nearly all tests here share this script, so a changed row moves expectations in several of them.
// Some rows are expected to be left out: class SECRET is refused to ADMIN, the transition from B
// to GONE names no state, NOTES has a transition from A to C but only the state OPEN, and blank
// NO_SUCH has no template class. DRAW has two default states, B and C, and two default blanks,
// NO_SUCH and B2.
std::string ClassesFixture() {
  // The user row holds a digest made from the password's MD5 text, while Open logs in with the
  // plain password. Text that goes through W here goes through W again in the expectations, so
  // both sides are compared in the same form.
  return "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
         StoredDigest(platform::Md5Hex("secret")) + "');\n"
         "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', '" + W("Строка") + "');\n"
         "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE, KOD_BASE_TYPE) values ('GRADE', 'Grade', 'STRING');\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('PART', '" + W("Деталь") + "', 2);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('ASM', 'Zeta', 1);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TOOL', 'Alpha', 1);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('SECRET', 'Hidden', 0);\n"
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW) values ('ADMIN', 'SECRET', 0);\n"
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_EDIT, RIGHT_DELETE) values ('ADMIN', 'TOOL', 0, 0);\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE, VALUE_ATTR)"
         " values ('PART', 'MAT', '" + W("Материал") + "', 1, 0, 0, 'GRADE', '" + W("Ст3") + "');\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
         " values ('PART', 'NOTE', 'Note', 0, 1, 1, 'STRING');\n"
         "insert into RIGHT_ATTR (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT) values ('ADMIN', 'PART', 'NOTE', 1, 0);\n"
         "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, ATTR_QUANTITY) values ('PART', 'DRAW', 'Drawing', 0, 3);\n"
         "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'NOTES', 'Notes');\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'A', 0);\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'B', 1);\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'C', 1);\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS) values ('PART', 'NOTES', 'OPEN');\n"
         "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'A', 'B');\n"
         "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'B', 'C');\n"
         "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'B', 'GONE');\n"
         "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'NOTES', 'A', 'C');\n"
         "insert into RIGHT_DOC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_DELETE)"
         " values ('ADMIN', 'PART', 'DRAW', 'C', 1, 0, 1);\n"
         "insert into DEF_LINKS values ('HOLDS', 'Holds', 'Held by', 0);\n"
         "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('CONTAINS', 'Contains', 'In');\n"
         "insert into DEF_ATTR_LINK (KOD_LINK, KOD_ATTR, NAME_ATTR, PUBLIC_, EDIT_PROP, KOD_TYPE, VALUE_ATTR)"
         " values ('HOLDS', 'QTY', 'Quantity', 1, 0, 'STRING', '1');\n"
         "insert into DEF_ATTR_LINK (KOD_LINK, KOD_ATTR, NAME_ATTR, PUBLIC_, EDIT_PROP, KOD_TYPE)"
         " values ('HOLDS', 'POS', 'Position', 0, 1, 'STRING');\n"
         "insert into RIGHT_ATTR_LINK (KOD_USER, KOD_LINK, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT) values ('ADMIN', 'HOLDS', 'POS', 1, 0);\n"
         "insert into STRUCT_CLASS values ('ASM', 'PART', 'HOLDS', 1);\n"
         "insert into STRUCT_CLASS values ('ASM', 'PART', 'CONTAINS', 0);\n"
         "insert into STRUCT_CLASS values ('ASM', 'TOOL', 'HOLDS', 0);\n"
         "insert into STRUCT_CLASS values ('ASM', 'SECRET', 'HOLDS', 0);\n"
         "insert into STRUCT_CLASS values ('SECRET', 'TOOL', 'HOLDS', 0);\n"
         "insert into DEF_TEMPLATE_CLASS values ('SHEET', 'Sheet', '/opt/edit sheet', '/opt/view', 'xls;ods');\n"
         "insert into BLANK (KOD_BLANK, NAME_BLANK) values ('NO_SUCH', 'Not a loaded template');\n"
         "insert into BLANK (KOD_BLANK, NAME_BLANK, VER_BLANK, MD5BLANK, KOD_TEMPLATE_CLASS) values ('B2', 'Second', 3, 'ab', 'SHEET');\n"
         "insert into BLANK (KOD_BLANK, NAME_BLANK, VER_BLANK, MD5BLANK, KOD_TEMPLATE_CLASS) values ('B1', 'First', 2, 'cd', 'SHEET');\n"
         "insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK) values ('PART', 'DRAW', 'NO_SUCH', 1);\n"
         "insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK) values ('PART', 'DRAW', 'B1', 0);\n"
         "insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK) values ('PART', 'DRAW', 'B2', 1);\n"
         "update BLANK set BLANK = x'0102' where KOD_BLANK = 'B2';\n"
         "update ATTR_BLANK set ONENTER = 'Enter2', ONEXIT = 'Exit2', ONDBCLICK = 'Click2' where KOD_BLANK = 'B2';\n"
         "insert into BLANK_REC values ('PART', 'DRAW', 'R1', 'Header');\n"
         "insert into BLANK_REC values ('PART', 'DRAW', 'R2', 'Rows');\n"
         "insert into BLANK_REC values ('PART', 'NOTES', 'R9', 'Other');\n"
         "insert into BLANK_FIELD values ('PART', 'DRAW', 'F1', 'Number');\n"
         "insert into DEF_PAGE (KOD_CLASS, KOD_ATTR, CAPTION, ENABLED, VISIBLE, PAGE_ORDER, TAG, HINT, AFTERLOAD)"
         " values ('PART', 'DRAW', 'Drawing page', 0, 1, 3, 9, 'Hint', 'Loaded');\n"
         "insert into DEF_PAGE (KOD_CLASS, KOD_ATTR, CAPTION) values ('PART', 'NOTES', 'Notes page');\n"
         "insert into DEF_BUTTON (KOD_CLASS, KOD_ATTR, KOD_BUTTON, ENABLED, VISIBLE, ORDER_, TAG, ONCLICK, KOD_ACTION)"
         " values ('PART', 'DRAW', 'K1', 1, 0, 2, 7, 'OnPrint', 'PRINT');\n"
         "insert into DEF_BUTTON (KOD_CLASS, KOD_ATTR, KOD_BUTTON) values ('PART', 'DRAW', 'K2');\n"
         "commit;\n";
}

// A database with the fixture, logged in as ADMIN through the exports, and a structure the
// test keeps in place of the run-time's.
class TavikClasses : public ::testing::Test {
 protected:
  // The script has to succeed before Open, which logs in as the ADMIN user that the script
  // inserts.
  void SetUp() override {
    int code = 0;
    const std::string out = db_.Isql(ClassesFixture() + extra_, &code);
    ASSERT_EQ(code, 0) << out;
    Open();
    // Qel is global, so the entry points are copied before they are replaced and TearDown puts
    // them back. Without that, a later test in the same process would write into the map of a
    // fixture that no longer exists.
    saved_ = Qel;
    // The replacement functions capture nothing and reach the map through this static pointer. It
    // is set again for each test because GoogleTest builds a new fixture object every time.
    cells_ = &cells;
    // Text is stored bare under its row and field, while whole numbers get a leading # and reals a
    // leading ~. An expectation therefore checks which of the three functions was called as well
    // as the value: the number 1 reads "#1", the text 1 reads "1". The structure's handle is not
    // recorded.
    Qel.PutStructFldStr = [](int32_t, int32_t row, const ShortString* field, const ShortString* text, int32_t) {
      (*cells_)[{row, field->Str()}] = text->Str();
      return int32_t{1};
    };
    Qel.PutStructFldInt = [](int32_t, int32_t row, const ShortString* field, int32_t value, int32_t) {
      (*cells_)[{row, field->Str()}] = "#" + std::to_string(value);
      return int32_t{1};
    };
    // std::to_string writes six decimals, so a template version of 2 is stored as "~2.000000".
    Qel.PutStructFldReal = [](int32_t, int32_t row, const ShortString* field, double value, int32_t) {
      (*cells_)[{row, field->Str()}] = "~" + std::to_string(value);
      return int32_t{1};
    };
  }
  // A fresh session on the database, logged in as ADMIN.
  void Open() {
    // Discards a failure left by an earlier step, so that a later Failure() speaks of this session
    // only.
    platform::TakeCallFailure();
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on to
    // its next statement.
    ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
    ASSERT_EQ(ConnectTav(), 1) << Failure();
    ASSERT_NE(LoadUserList(), nullptr);
    // A successful login gives a session number whose value is not fixed, and a failed one gives
    // -1, so the check is for a positive result.
    ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0) << Failure();
  }
  // Runs the script on the database closed, then opens it again.
  void Change(const std::string& script) {
    // Deletes the root, so pointers taken from it before Change are dead afterwards. Tests that
    // call Change load the class list anew and look their objects up again.
    DestroyTav();
    int code = 0;
    const std::string out = db_.Isql(script, &code);
    ASSERT_EQ(code, 0) << out;
    Open();
  }
  // Runs before the fixture's members are destroyed, so the session is closed while the database
  // object db_ still exists.
  void TearDown() override {
    Qel = saved_;
    DestroyTav();
  }
  // Asks for the root at each call, which keeps it right after Change has replaced the root.
  TTPMethadata& Root() { return *GetTPMethadata(); }
  // No failure reads as the empty text, so comparing with "" asserts that nothing failed.
  std::string Failure() { return platform::TakeCallFailure().value_or(""); }
  // The map's operator[] adds a missing cell as empty text, so asking for a cell that was not
  // written makes the map grow. Compare the map or its size before calling this.
  std::string Cell(int32_t row, const char* field) { return cells[{row, field}]; }
  // Keeps the list's order and any duplicates, so one comparison checks content, order and count
  // together.
  std::vector<std::string> Codes(const TCommonList& list) {
    std::vector<std::string> codes;
    for (const TCommon* item : list.Items) codes.push_back(item->Kod);
    return codes;
  }

  std::map<std::pair<int32_t, std::string>, std::string> cells;
  static std::map<std::pair<int32_t, std::string>, std::string>* cells_;
  TQelEntryPoints saved_;
  std::string extra_;
  test::TPlanningDatabase db_;
};
std::map<std::pair<int32_t, std::string>, std::string>* TavikClasses::cells_ = nullptr;

TEST_F(TavikClasses, ClassesAttributesDocumentsAndStatesAsStored) {
  TTPClassList* classes = LoadTPClassList();
  ASSERT_NE(classes, nullptr) << Failure();
  // SECRET has ORDER_ 0 and would stand first if it were loaded. TOOL and ASM share ORDER_ 1,
  // where the name Alpha sorts before Zeta, and PART follows with 2.
  EXPECT_EQ(Codes(*classes), (std::vector<std::string>{"TOOL", "ASM", "PART"}))
      << "ORDER_ then NAME_CLASS; a class the user may not view is left out";
  const TTPClass* tool = classes->ClassByKey("TOOL");
  EXPECT_TRUE(tool->Rights->RightView && tool->Rights->RightCreate);
  // TOOL's rights row sets only edit and delete, both to 0; view and create are not mentioned
  // there and are expected to be granted.
  EXPECT_FALSE(tool->Rights->RightEdit || tool->Rights->RightDelete);
  EXPECT_EQ(tool->GetMethadata(), &Root());

  TTPClass* part = classes->ClassByKey("part");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Name, W("Деталь"));
  EXPECT_EQ(part->ClassOrder, 2);
  EXPECT_TRUE(part->Icon.Empty());
  ASSERT_EQ(part->Attrs->Count(), 2);
  const TTPClassAttr* mat = part->Attrs->AttrByKey("MAT");
  // Compares pointers: the attribute must refer to the very type object in the root's Types, not
  // to an equal copy.
  EXPECT_EQ(mat->AttrType, Root().Types->ItemByKod("GRADE"));
  EXPECT_EQ(mat->DefaultValue, std::optional<std::string>(W("Ст3")));
  // ReadOnly is the reverse of EDIT_PROP: MAT has 0 and is read-only, NOTE below has 1 and is not.
  EXPECT_TRUE(mat->PublicAttr && mat->ReadOnly && !mat->ClassField);
  const TTPClassAttr* note = part->Attrs->AttrByKey("NOTE");
  EXPECT_EQ(note->DefaultValue, std::nullopt) << "a null VALUE_ATTR stays null";
  EXPECT_TRUE(!note->PublicAttr && !note->ReadOnly && note->ClassField);
  EXPECT_TRUE(note->Rights->RightView && !note->Rights->RightEdit);
  EXPECT_EQ(note->GetClass(), part);

  ASSERT_EQ(Codes(*part->Documents), (std::vector<std::string>{"DRAW", "NOTES"}));
  const TTPClassDocument* draw = part->Documents->DocumentByKey("draw");
  EXPECT_EQ(draw->PublicAttr, 0);
  EXPECT_EQ(draw->Quantity, 3);
  EXPECT_EQ(Codes(*Root().DocumentTemplates), (std::vector<std::string>{"B1", "B2"}))
      << "KOD_BLANK order; a blank without a known template class is no template";
  const TTPDocumentTemplate* b1 = Root().DocumentTemplates->TemplateByKey("B1");
  EXPECT_EQ(b1->TemplateClass, Root().DocTemplateClasses->ItemByKey("SHEET"));
  EXPECT_EQ(b1->TemplateVersion, 2.0);
  EXPECT_EQ(b1->MD5, "cd");
  EXPECT_EQ(b1->TemplatePath, "");
  EXPECT_EQ(Codes(*draw->Templates), (std::vector<std::string>{"B1", "B2"})) << "NO_SUCH is skipped";
  // NO_SUCH is marked as default too, but it is no template, so the default falls to B2, the other
  // marked row. B1 is marked 0.
  EXPECT_EQ(draw->DefaultTemplate, Root().DocumentTemplates->TemplateByKey("B2"));
  // The templates belong to the root's DocumentTemplates and the document's list only refers to
  // them. An owning list here would delete objects that the root still holds.
  EXPECT_EQ(draw->Templates->OwnsObjects, false);
  EXPECT_EQ(Codes(*draw->Statuses), (std::vector<std::string>{"A", "B", "C"}));
  const auto* b = draw->Statuses->GetStatus(1);
  // The state's row gives no name, and the code is expected in its place.
  EXPECT_EQ(b->Name, "B");
  // DRAW's stored transitions are A to B, B to C and B to GONE, so B has one state before it and
  // one after it.
  EXPECT_EQ(Codes(*b->PrevStatuses), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Codes(*b->NextStatuses), (std::vector<std::string>{"C"})) << "a transition to an unknown state is dropped";
  EXPECT_EQ(b->GetDocument(), draw);
  const auto* c = draw->Statuses->GetStatus(2);
  EXPECT_TRUE(c->Rights->RightView && !c->Rights->RightEdit && c->Rights->RightDelete);
  const TTPClassDocument* notes = part->Documents->DocumentByKey("NOTES");
  EXPECT_EQ(notes->DefaultTemplate, nullptr);
  // The row for NOTES names neither PUBLIC_ nor ATTR_QUANTITY, and both are expected to read as 1.
  // DRAW sets them to 0 and 3.
  EXPECT_EQ(notes->PublicAttr, 1);
  EXPECT_EQ(notes->Quantity, 1);
  EXPECT_EQ(notes->Statuses->GetStatus(0)->NextStatuses->Count(), 0)
      << "the other document's transitions are not this one's";

  // Links and the class structure: the held classes in their ORDER_, two links between the
  // same classes give two entries at each end, a class the user may not see gives none.
  ASSERT_EQ(Codes(*Root().Links).size(), 2u);
  const TTPLink* holds = Root().Links->LinkByKey("holds");
  EXPECT_EQ(holds->BackLinkName, "Held by");
  EXPECT_EQ(holds->Vertical, 0);
  // The row for CONTAINS leaves the fourth column out and is expected to read as 1, while HOLDS
  // stores 0 there.
  EXPECT_EQ(Root().Links->LinkByKey("CONTAINS")->Vertical, 1);
  ASSERT_EQ(holds->Attrs->Count(), 2);
  // The test does not rely on an order of the link's attributes: it finds QTY by its code and
  // takes the other one as POS.
  const TTPLinkAttr* qty = holds->Attrs->GetAttr(0)->Kod == "QTY" ? holds->Attrs->GetAttr(0) : holds->Attrs->GetAttr(1);
  const TTPLinkAttr* pos = qty == holds->Attrs->GetAttr(0) ? holds->Attrs->GetAttr(1) : holds->Attrs->GetAttr(0);
  EXPECT_EQ(qty->ReadOnly, 1);
  EXPECT_EQ(pos->ReadOnly, 0);
  EXPECT_EQ(qty->ValueAttr, std::optional<std::string>("1"));
  EXPECT_EQ(qty->Type, Root().Types->ItemByKod("STRING"));
  EXPECT_TRUE(pos->Rights->RightView && !pos->Rights->RightEdit);
  const TTPClass* asm_ = classes->ClassByKey("ASM");
  // ASM has four rows in STRUCT_CLASS; the one to SECRET drops out, which leaves TOOL and two
  // entries for PART. TOOL comes first because its ORDER_ is 1 and PART's is 2.
  ASSERT_EQ(asm_->Children->Count(), 3);
  EXPECT_EQ(asm_->Children->GetLinkClass(0)->OtherClass, tool);
  // The two entries for PART may come in either order, so they are collected and compared as a
  // set. A multiset would still show the same link entered twice, which a plain set would hide.
  std::multiset<std::pair<std::string, int>> toPart;
  for (int32_t i = 1; i < 3; ++i) {
    const TTPLinkClass* e = asm_->Children->GetLinkClass(i);
    EXPECT_EQ(e->OtherClass, part);
    // The same relation is seen from both ends: the entry among ASM's children has IsParent 1, the
    // one among PART's parents has 0.
    EXPECT_EQ(e->IsParent, 1);
    toPart.insert({e->Link->Kod, e->PMChange});
  }
  EXPECT_EQ(toPart, (std::multiset<std::pair<std::string, int>>{{"CONTAINS", 0}, {"HOLDS", 1}}));
  ASSERT_EQ(part->Parents->Count(), 2);
  EXPECT_EQ(part->Parents->GetLinkClass(0)->OtherClass, asm_);
  EXPECT_EQ(part->Parents->GetLinkClass(0)->IsParent, 0);
  EXPECT_EQ(tool->Parents->Count(), 1) << "SECRET is not loaded";
  EXPECT_EQ(part->Children->Count(), 0);

  // Property questions, names in any letter case.
  struct Case {
    // A dot steps into a related object. DefaultTemplate.TPTemplateClass.EditorPath goes from DRAW
    // to its default template B2, then to the template class SHEET and its editor path. A property
    // that does not exist gives the text "null".
    const TCommon* item;
    const char* property;
    const char* value;
  } cases[] = {{draw, "quantity", "3"},         {draw, "PublicAttr", "0"},
               {draw, "Name", "Drawing"},       {draw, "TPDocumentPage.Caption", ""},
               {draw, "tpdocumentpage.Enabled", "0"}, {draw, "DefaultTemplate.Name", "Second"},
               {draw, "defaulttemplate.TPTemplateClass.EditorPath", "/opt/edit sheet"},
               {b1, "tptemplateclass.viewerpath", "/opt/view"}, {b1, "TemplateVersion", "2"},
               {draw, "Nothing", "null"},       {b, "IsDefaultStatus", "1"},
               {c, "rights.rightedit", "0"},    {c, "Rights.RightView", "1"}};
  for (const Case& k : cases) {
    // A starting value that no case expects, so a call that leaves the text untouched fails the
    // comparison.
    std::string value = "unset";
    k.item->GetPropValue(k.property, value);
    EXPECT_EQ(value, k.value) << k.property;
  }

  // A second load reads the same again, without duplicates.
  ASSERT_EQ(LoadTPClassList(), classes) << Failure();
  EXPECT_EQ(classes->Count(), 3);
  EXPECT_EQ(classes->ClassByKey("PART")->Attrs->Count(), 2);
  EXPECT_EQ(classes->ClassByKey("PART")->Documents->DocumentByKey("DRAW")->Statuses->Count(), 3);
}

TEST_F(TavikClasses, AnAttributeTypeMustMatchExactly) {
  // Class and document lookups ignore letter case, but an attribute's type does not: "string" has
  // to fail although STRING exists.
  struct Case {
    const char* type;
    bool loads;
  } cases[] = {{"STRING", true}, {"string", false}, {"NOPE", false}};
  // A database whose attribute types are not held to DEF_TYPE by a key.
  Change("alter table DEF_ATTR_CLASS drop constraint FK_DEF_ATTR_CLASS_TYPE;\ncommit;\n");
  for (const Case& c : cases) {
    Change(std::string("update DEF_ATTR_CLASS set KOD_TYPE = '") + c.type + "' where KOD_ATTR = 'NOTE';\ncommit;\n");
    TTPClassList* classes = LoadTPClassList();
    EXPECT_EQ(classes != nullptr, c.loads) << c.type;
    if (c.loads) continue;
    // The export reports only which list could not be loaded. The direct call below shows the
    // precise text with the class, the attribute and the type.
    EXPECT_EQ(Failure(), W("Не удалось загрузить TPClassList")) << c.type;
    // Empties what the failed load may have left, so the direct load starts without classes.
    Root().Classes->Clear();
    try {
      Root().Classes->LoadFromDB(Root().Kod);
      // Reached only when nothing was thrown; without it a load that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << c.type;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), W("Класс PART. Атрибут NOTE. Не найден тип данных ") + c.type);
    }
  }
}

TEST_F(TavikClasses, TheIconIsReadAsABitmapAndOneThatDoesNotDecodeIsNone) {
  platform::TBitmap picture(3, 2);
  // One coloured pixel in the last column and last row, so a picture that is mirrored or turned
  // upside down on the way would not match.
  picture.SetPixel(2, 1, 0x0000FF);
  // TOOL gets a complete bitmap and ASM five bytes that are not a picture. The load as a whole
  // must still succeed, with ASM simply left without an icon.
  Change("update CLASS_ set ICON = x'" + platform::HexText(picture.EncodedAs("BMP")) + "' where KOD_CLASS = 'TOOL';\n"
         "update CLASS_ set ICON = x'0011223344' where KOD_CLASS = 'ASM';\ncommit;\n");
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  const TTPClass* tool = Root().Classes->ClassByKey("TOOL");
  EXPECT_EQ(tool->Icon.Width(), 3);
  EXPECT_EQ(tool->Icon.Height(), 2);
  EXPECT_EQ(tool->Icon.Pixel(2, 1), picture.Pixel(2, 1));
  EXPECT_TRUE(Root().Classes->ClassByKey("ASM")->Icon.Empty());
}

TEST_F(TavikClasses, IconsAreBitmapFilesBesideTheXmlDocumentAndReadOnlyFromItsFolder) {
  platform::TBitmap picture(3, 2);
  picture.SetPixel(2, 1, 0x0000FF);
  Change("update CLASS_ set ICON = x'" + platform::HexText(picture.EncodedAs("BMP")) + "' where KOD_CLASS = 'TOOL';\ncommit;\n");
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  // The document gets a folder of its own below the database folder, which leaves room for a
  // picture outside it that the later path checks try to reach.
  const std::filesystem::path folder = db_.Folder() / "export";
  std::filesystem::create_directory(folder);
  const std::string document = (folder / "meta.xml").string();
  const std::string xml = test::SavedRoot(Root(), document);
  // SavedRoot returns the text, and the icons are expected beside the path it was given. The
  // document itself is written here so that the tools and the reader below find it.
  std::ofstream(document, std::ios::binary) << xml;
  const std::filesystem::path icon = folder / "meta.xml.files" / "TPClassList" / "TOOL.bmp";
  ASSERT_TRUE(std::filesystem::exists(icon)) << "the folder is made with its whole chain";
  EXPECT_FALSE(std::filesystem::exists(folder / "meta.xml.files" / "TPClassList" / "ASM.bmp")) << "no icon, no file";
  int code = 0;
  // ImageMagick's identify reads the file independently of the project's own bitmap code and
  // reports its format and size. This check and the one with xmllint need those programs
  // installed.
  EXPECT_EQ(kv::test::CommandOutput("identify -format '%m %wx%h' '" + icon.string() + "'", code), "BMP3 3x2");
  EXPECT_EQ(code, 0);
  const std::string lint = kv::test::CommandOutput("xmllint --noout '" + document + "' 2>&1", code);
  EXPECT_EQ(code, 0) << lint;
  // The document names the icon relative to its own folder and with backslashes, while the file on
  // disk lies under ordinary folders.
  EXPECT_NE(xml.find("BitMapPath=\"meta.xml.files\\TPClassList\\TOOL.bmp\""), std::string::npos);

  platform::TXmlDocument doc;
  doc.LoadFromFile(document);
  // This root has no connection text and is filled from the document alone. The document's path is
  // passed along because the icon paths are relative to it.
  TTPMethadata back("");
  back.LoadFromXML(doc.Root(), document);
  const TTPClass* tool = back.Classes->ClassByKey("TOOL");
  EXPECT_EQ(tool->Icon.Width(), 3);
  EXPECT_EQ(tool->Icon.Pixel(2, 1), picture.Pixel(2, 1));
  EXPECT_TRUE(back.Classes->ClassByKey("ASM")->Icon.Empty());
  EXPECT_EQ(back.Classes->XmlDocumentFile, "") << "the document's file is not kept";

  // Paths that would leave the document's folder are not followed, though a picture is there.
  std::filesystem::copy_file(icon, db_.Folder() / "outside.bmp");
  // The folder has to exist so that sub/../../outside.bmp leads to the copied picture. An empty
  // icon then shows that the path was refused, not that the file was missing.
  std::filesystem::create_directories(folder / "sub");
  // Four ways out of the folder: an absolute path, a step up written with a backslash, a step up
  // that first enters a real subfolder, and a path with a drive letter.
  for (const std::string& path : {(db_.Folder() / "outside.bmp").string(), std::string("..\\outside.bmp"),
                                  std::string("sub/../../outside.bmp"), std::string("C:\\outside.bmp")}) {
    // Starts from the unchanged document each time, so every round tests a single replaced path.
    std::string changed = xml;
    const std::string from = "meta.xml.files\\TPClassList\\TOOL.bmp";
    changed.replace(changed.find(from), from.size(), path);
    doc.LoadFromBytes(changed);
    TTPMethadata other("");
    other.LoadFromXML(doc.Root(), document);
    EXPECT_TRUE(other.Classes->ClassByKey("TOOL")->Icon.Empty()) << path;
  }

  // An icon that cannot be written fails the save with the path.
  std::ofstream(db_.Folder() / "blocked.xml.files") << "a file where the folder goes";
  struct Case {
    // In turn: a plain file stands where the icon folder should go, there is no document path to
    // place icons beside, and two class codes cannot serve as file names. Each failure must
    // contain the given piece of text, so that the message shows where the save stopped.
    std::string document, classCode, failure;
  } failures[] = {{(db_.Folder() / "blocked.xml").string(), "TOOL", "blocked.xml.files"},
                  {"", "TOOL", "TOOL"},
                  {document, "..", ".."},
                  {document, "TO/OL", "TO/OL"}};
  TTPClass* withIcon = Root().Classes->ClassByKey("TOOL");
  for (const Case& c : failures) {
    // Renames the one class that has an icon, and the new code becomes the icon's file name. The
    // other classes have no icon to write, so a failure comes from this one.
    withIcon->SetKod(c.classCode);
    try {
      test::SavedRoot(Root(), c.document);
      ADD_FAILURE() << c.document << " " << c.classCode;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.failure), std::string::npos) << e.what();
    }
  }
}

TEST_F(TavikClasses, LoadingNeedsALoggedInUser) {
  // Ends the session only; the root and its connection stay, so the failures below come from the
  // missing user and not from a missing root.
  Logout();
  EXPECT_EQ(LoadTPClassList(), nullptr);
  EXPECT_EQ(Failure(), W("Не удалось загрузить TPLinkList")) << "the link attributes' rights come first";
  Root().Classes->Clear();
  // Calls the list directly, because the export above already stops at the links and does not get
  // as far as the classes. No partly loaded class may remain afterwards.
  EXPECT_THROW(Root().Classes->LoadFromDB(Root().Kod), std::runtime_error);
  EXPECT_EQ(Root().Classes->Count(), 0);
}

TEST_F(TavikClasses, TheQuestionsOfAProgram) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  // The answer is a position counted from 0: the loaded order is TOOL, ASM, PART. The template
  // position of B2 below likewise counts within DRAW's own B1 and B2.
  EXPECT_EQ(FindTPClass("part"), 2);
  EXPECT_EQ(FindTPClass("NONE"), -1);
  EXPECT_EQ(FindDocBlank("part", "Draw", "b2"), 1);
  EXPECT_EQ(FindDocBlank("PART", "DRAW", "NO_SUCH"), -1);
  // The root knows B1, but NOTES does not allow it, so the question is answered from the
  // document's own templates.
  EXPECT_EQ(FindDocBlank("PART", "NOTES", "B1"), -1);

  char* out = nullptr;
  EXPECT_EQ(GetTPClassAttrDefValue("Part", "mat", &out), 1);
  EXPECT_EQ(std::string(out), W("Ст3"));
  EXPECT_EQ(GetTPClassAttrDefValue("PART", "NOTE", &out), 1);
  EXPECT_EQ(std::string(out), "") << "null gives the empty text";
  // The return value tells a missing attribute, 0, from an attribute without a default, which
  // gives 1 and an empty text.
  EXPECT_EQ(GetTPClassAttrDefValue("PART", "NONE", &out), 0);

  SetOutText(&out, "kept");
  EXPECT_EQ(GetTPClassDocDefStatus("PART", "DRAW", &out), 1);
  EXPECT_EQ(std::string(out), "B") << "the first default state";
  // Puts a known text in place before three questions that find nothing; the check for "kept"
  // after them proves that none of them wrote to the output.
  SetOutText(&out, "kept");
  // NOTES has a state, OPEN, but its row does not mark it as a default.
  EXPECT_EQ(GetTPClassDocDefStatus("PART", "NOTES", &out), 0);
  EXPECT_EQ(GetTPClassDocDefStatus("NONE", "DRAW", &out), 0);
  EXPECT_EQ(GetTPClassDocDefBlank("PART", "NOTES", &out), 0);
  EXPECT_EQ(std::string(out), "kept");
  EXPECT_EQ(GetTPClassDocDefBlank("PART", "DRAW", &out), 1);
  EXPECT_EQ(std::string(out), "B2");

  struct Case {
    const char* cls;
    const char* doc;
    const char* property;
    const char* value;
  } props[] = {{"part", "draw", "Quantity", "3"}, {"PART", "NONE", "Quantity", "null"}, {"NONE", "DRAW", "Kod", "null"}};
  for (const Case& p : props) {
    GetDocProp(&out, p.cls, p.doc, p.property);
    EXPECT_EQ(std::string(out), p.value) << p.cls << "/" << p.doc;
  }
  // Uses the same struct with other meanings: cls holds the template's code and doc stays empty,
  // because class and document are fixed in the call below. Here "defaulttemplate" asks whether
  // the given template is the document's default, so B2 answers 1 and B1 answers 0.
  const Case blankProps[] = {{"B2", "", "defaulttemplate", "1"},     {"b1", "", "DefaultTemplate", "0"},
                             {"NO_SUCH", "", "DefaultTemplate", "null"}, {"B1", "", "tptemplateclass.EDITORPATH", "/opt/edit sheet"},
                             {"B1", "", "Nothing", "null"}};
  for (const Case& p : blankProps) {
    GetDocBlankProp(&out, "PART", "DRAW", p.cls, p.property);
    EXPECT_EQ(std::string(out), p.value) << p.cls << "." << p.property;
  }
  GetDocBlankProp(&out, "PART", "NOTES", "B1", "Kod");
  EXPECT_EQ(std::string(out), "null") << "a template the document does not allow";
  // Unknown names are ordinary answers, "null", 0 or -1, and must not reach the caller as a failed
  // call.
  EXPECT_EQ(Failure(), "") << "nothing failed";
}

TEST_F(TavikClasses, RowsOfAttributesAndStates) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  EXPECT_EQ(MapTPClassAttrListToStruct("part", 7, 0), 2);
  // Comparing the whole map also catches a cell written too many. MAT's type GRADE is based on
  // STRING and gets the btyp fields; NOTE is a STRING itself and must not have them.
  const std::map<std::pair<int32_t, std::string>, std::string> attrs = {
      {{1, "Kod"}, "MAT"}, {{1, "Name"}, W("Материал")}, {{1, "PublicAttr"}, "#1"}, {{1, "ClassField"}, "#0"},
      {{1, "ValueAttr"}, W("Ст3")}, {{1, "ReadOnly"}, "#1"}, {{1, "RightView"}, "#1"}, {{1, "RightEdit"}, "#1"},
      {{1, "typ.Kod"}, "GRADE"}, {{1, "typ.Name"}, "Grade"}, {{1, "typ.btyp.Kod"}, "STRING"},
      {{1, "typ.btyp.Name"}, W("Строка")},
      {{2, "Kod"}, "NOTE"}, {{2, "Name"}, "Note"}, {{2, "PublicAttr"}, "#0"}, {{2, "ClassField"}, "#1"},
      {{2, "ValueAttr"}, ""}, {{2, "ReadOnly"}, "#0"}, {{2, "RightView"}, "#1"}, {{2, "RightEdit"}, "#0"},
      {{2, "typ.Kod"}, "STRING"}, {{2, "typ.Name"}, W("Строка")}};
  EXPECT_EQ(cells, attrs) << "start row 0 writes from row 1; no base type, no base fields";

  cells.clear();
  EXPECT_EQ(MapTPClassAttrListToStruct("TOOL", 7, 1), 0);
  // A class without attributes and an unknown class give the same answer, 0 rows, and write
  // nothing.
  EXPECT_EQ(MapTPClassAttrListToStruct("NONE", 7, 1), 0);
  EXPECT_TRUE(cells.empty());

  EXPECT_EQ(MapDocStatusListToStruct("PART", "DRAW", 7, 5), 3);
  // Three states with nine fields each, written to rows 5, 6 and 7. The size is checked before the
  // calls to Cell, which could add entries of their own.
  EXPECT_EQ(cells.size(), 27u);
  EXPECT_EQ(Cell(5, "Kod"), "A");
  EXPECT_EQ(Cell(6, "IsDefaultStatus"), "#1");
  EXPECT_EQ(Cell(7, "Name"), "C");
  EXPECT_EQ(Cell(7, "RightEdit"), "#0");
  // The stored row for state C covers view, edit and delete only; changing the state is expected
  // to stay granted.
  EXPECT_EQ(Cell(7, "RightChangeStatus"), "#1");
  EXPECT_EQ(MapDocStatusListToStruct("PART", "NONE", 7, 1), 0);
}

TEST_F(TavikClasses, BlanksLinksAndTheDocumentsForms) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  // Sorted by the names First, Not a loaded template and Second. NO_SUCH counts as a blank here
  // although it is left out of the document templates, which are sorted by code.
  EXPECT_EQ(Codes(*Root().Blanks), (std::vector<std::string>{"B1", "NO_SUCH", "B2"})) << "NAME_BLANK order";
  // The fixture fills the BLANK column of B2 alone, and HasBlank tells whether that column holds
  // anything.
  EXPECT_EQ(Root().Blanks->BlankByKey("B2")->HasBlank, 1);
  EXPECT_EQ(Root().Blanks->BlankByKey("B1")->HasBlank, 0) << "a null blob";
  EXPECT_EQ(Root().DocBlankLinks->Count(), 3);

  TTPClass* part = Root().Classes->ClassByKey("PART");
  TTPClassDocument* draw = part->Documents->DocumentByKey("DRAW");
  TTPDocBlankLinksList* links = draw->GetBlankLinks();
  EXPECT_EQ(draw->GetBlankLinks(), links) << "built once";
  ASSERT_EQ(links->Count(), 3);
  // The document's links follow the order of the root's blanks, B1, NO_SUCH, B2, so position 2 is
  // B2.
  const TTPDocBlankLink& b2 = *links->GetLink(2);
  EXPECT_EQ(b2.KodBlank + b2.KodAttr + b2.KodClass, "B2DRAWPART");
  EXPECT_EQ(std::vector<int>({b2.Link.LinkExists, b2.Link.IsDefaultBlank}), std::vector<int>({1, 1}));
  EXPECT_EQ(b2.Link.OnEnter + b2.Link.OnExit + b2.Link.OnDBClick, "Enter2Exit2Click2");
  EXPECT_EQ(links->GetLink(0)->Link.OnEnter, "");
  EXPECT_EQ(links->IndexOfLink("B2", "DRAW", "PART"), 2);
  EXPECT_EQ(links->IndexOfLink("B2", "DRAW", "part"), -1) << "codes compare exactly";
  TTPDocBlankLinksList* none = part->Documents->DocumentByKey("NOTES")->GetBlankLinks();
  ASSERT_EQ(none->Count(), 3) << "one entry per blank, linked or not";
  for (int32_t i = 0; i < 3; ++i) {
    const TTPDocBlankLink& e = *none->GetLink(i);
    // NOTES has no linked blank, so both flags must be 0 in each entry; neither is negative, so a
    // sum of 0 proves it.
    EXPECT_EQ(e.Link.LinkExists + e.Link.IsDefaultBlank, 0) << e.KodBlank;
    EXPECT_EQ(e.KodAttr, "NOTES");
  }

  // R9 is stored for NOTES and must not appear among DRAW's records.
  EXPECT_EQ(Codes(*draw->Records), (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(draw->Records->ItemByCode("r2")->Name, "Rows");
  EXPECT_EQ(draw->Records->GetDocument(), draw);
  EXPECT_EQ(Codes(*draw->Fields), (std::vector<std::string>{"F1"}));
  ASSERT_EQ(draw->Buttons->Count(), 2);
  // Which button comes first is left open, so they are told apart by the action PRINT, which only
  // the first row carries.
  const TTPButton* k1 = draw->Buttons->GetItemAt(0)->KodAction == "PRINT" ? draw->Buttons->GetItemAt(0) : draw->Buttons->GetItemAt(1);
  const TTPButton* k2 = k1 == draw->Buttons->GetItemAt(0) ? draw->Buttons->GetItemAt(1) : draw->Buttons->GetItemAt(0);
  EXPECT_EQ(std::vector<int>({k1->Enabled, k1->Visible, k1->Order, k1->Tag}), std::vector<int>({1, 0, 2, 7}));
  EXPECT_EQ(k1->OnClick, "OnPrint");
  EXPECT_EQ(std::vector<int>({k2->Enabled, k2->Visible}), std::vector<int>({1, 1})) << "the table's defaults";
  EXPECT_NE(k1->Kod, k2->Kod) << "buttons get codes of their own";
  // The code is a generated one of 32 characters, not the K1 or K2 stored in the row.
  EXPECT_EQ(k1->Kod.size(), 32u);
  ASSERT_EQ(part->Pages->Count(), 2);
  const TTPPage* page = static_cast<TTPPage*>(part->Pages->ItemByKey("draw"));
  ASSERT_NE(page, nullptr) << "a page is found by its document's code";
  EXPECT_EQ(page->Name, "Drawing page");
  EXPECT_EQ(std::vector<int>({page->Enabled, page->Visible, page->PageOrder, page->Tag}), std::vector<int>({0, 1, 3, 9}));
  // Joins three texts in one check: the hint, AfterLoad, and BeforeSave, which the row leaves out
  // and which must add nothing.
  EXPECT_EQ(page->Hint + page->AfterLoad + page->BeforeSave, "HintLoaded");
  EXPECT_EQ(part->Pages->GetClass(), part);

  ASSERT_EQ(LoadTPClassList(), Root().Classes) << Failure();
  // The second load builds the classes again, so both pointers are fetched anew before they are
  // used.
  part = Root().Classes->ClassByKey("PART");
  draw = part->Documents->DocumentByKey("DRAW");
  EXPECT_EQ(Root().Blanks->Count(), 3) << "a second load reads the same again";
  EXPECT_EQ(Root().DocBlankLinks->Count(), 3);
  // Two records, one field and two buttons of DRAW plus two pages of PART make 7; rows read twice
  // would raise the sum.
  EXPECT_EQ(draw->Records->Count() + draw->Fields->Count() + draw->Buttons->Count() + part->Pages->Count(), 7);
}

TEST_F(TavikClasses, RowsOfTemplatesWithTheirLinks) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  // DRAW is linked to three blanks, but NO_SUCH is no template, which leaves two rows.
  EXPECT_EQ(MapDocBlankListToStruct("part", "draw", 7, -3), 2);
  // Each row holds the template's own fields, then those of its class under "tmplt.", then those
  // of the link. B1's link has no event texts and gives empty cells, while B2's were filled by the
  // fixture's update.
  const std::map<std::pair<int32_t, std::string>, std::string> rows = {
      {{1, "Kod"}, "B1"}, {{1, "Name"}, "First"}, {{1, "TemplatePath"}, ""}, {{1, "KodMethod"}, ""},
      {{1, "TemplateVersion"}, "~2.000000"}, {{1, "MD5"}, "cd"}, {{1, "tmplt.Kod"}, "SHEET"}, {{1, "tmplt.Name"}, "Sheet"},
      {{1, "tmplt.EditorPath"}, "/opt/edit sheet"}, {{1, "tmplt.ViewerPath"}, "/opt/view"},
      {{1, "IsDefaultBlank"}, "#0"}, {{1, "OnEnter"}, ""}, {{1, "OnExit"}, ""}, {{1, "OnDBClick"}, ""},
      {{2, "Kod"}, "B2"}, {{2, "Name"}, "Second"}, {{2, "TemplatePath"}, ""}, {{2, "KodMethod"}, ""},
      {{2, "TemplateVersion"}, "~3.000000"}, {{2, "MD5"}, "ab"}, {{2, "tmplt.Kod"}, "SHEET"}, {{2, "tmplt.Name"}, "Sheet"},
      {{2, "tmplt.EditorPath"}, "/opt/edit sheet"}, {{2, "tmplt.ViewerPath"}, "/opt/view"},
      {{2, "IsDefaultBlank"}, "#1"}, {{2, "OnEnter"}, "Enter2"}, {{2, "OnExit"}, "Exit2"}, {{2, "OnDBClick"}, "Click2"}};
  EXPECT_EQ(cells, rows) << "a start row below 1 writes from row 1";
  cells.clear();
  // A document without templates, an unknown document and an unknown class all give 0 rows and
  // leave the structure untouched.
  EXPECT_EQ(MapDocBlankListToStruct("PART", "NOTES", 7, 1), 0);
  EXPECT_EQ(MapDocBlankListToStruct("PART", "NONE", 7, 1), 0);
  EXPECT_EQ(MapDocBlankListToStruct("NONE", "DRAW", 7, 1), 0);
  EXPECT_TRUE(cells.empty());
}

TEST_F(TavikClasses, ChangedTemplateLinksAreStoredAndTheRootsLinksReadAgain) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  TTPClass* part = Root().Classes->ClassByKey("PART");
  TTPClassDocument* notes = part->Documents->DocumentByKey("NOTES");
  // A reference into the document's own working list. It stays usable after the store, because
  // only the root's list is read again.
  TTPDocBlankLink& b1 = *notes->GetBlankLinks()->GetLink(0);
  ASSERT_EQ(b1.KodBlank, "B1");
  b1.Link.LinkExists = b1.Link.IsDefaultBlank = 1;
  // The mark is what selects an entry for storing. Here an entry without a link becomes an
  // existing, default one, which should add a row.
  b1.Modified = 1;
  TTPDocBlankLinksList* drawLinks = part->Documents->DocumentByKey("DRAW")->GetBlankLinks();
  TTPDocBlankLink& noSuch = *drawLinks->GetLink(drawLinks->IndexOfLink("NO_SUCH", "DRAW", "PART"));
  // Clearing LinkExists on a marked entry asks for the stored link to be removed.
  noSuch.Link.LinkExists = 0;
  noSuch.Modified = 1;
  // Plants an empty cache on the blank so that the check after the store can see it go.
  Root().Blanks->BlankByKey("B1")->SetLinkCache(new TTPDocBlankLinksList(nullptr, true));
  EXPECT_EQ(UpdateDocRights(notes), 1) << Failure();
  EXPECT_EQ(Root().Blanks->BlankByKey("B1")->LinkCache, nullptr) << "the stored blank's cache is dropped";
  // Three links plus the new one for NOTES. The removal of NO_SUCH is marked in DRAW's list and
  // has no effect until DRAW itself is stored, which brings the count back to 3.
  EXPECT_EQ(Root().DocBlankLinks->Count(), 4) << "the root's links are read again";
  EXPECT_EQ(b1.Modified, 1) << "the entries keep their marks";
  ASSERT_EQ(UpdateDocRights(part->Documents->DocumentByKey("DRAW")), 1) << Failure();
  EXPECT_EQ(Root().DocBlankLinks->Count(), 3);

  // A link that the database refuses: the call fails, the root's links are read all the same.
  b1.KodBlank = std::string(40, 'X');
  // Marks an entry of the root's present list as a probe. After the failed store the mark must be
  // gone, which shows that the list was read again and not left as it was.
  Root().DocBlankLinks->GetLink(0)->Modified = 1;
  // The entry for NOTES kept its mark from the first store, so it is tried again, now with a code
  // of 40 characters that the database refuses.
  EXPECT_EQ(UpdateDocRights(notes), 0);
  EXPECT_NE(Failure(), "");
  EXPECT_EQ(Root().DocBlankLinks->GetLink(0)->Modified, 0) << "a fresh list";
  // The session is closed before the separate isql run looks at what was really stored.
  DestroyTav();
  std::istringstream out(db_.Isql("set heading off;\nselect KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK from ATTR_BLANK"
                                  " order by 2, 3;\n"));
  // Reading word by word and joining with single blanks removes isql's column padding and line
  // breaks.
  std::string word, rows;
  while (out >> word) rows += (rows.empty() ? "" : " ") + word;
  // Of DRAW's three links only B1 and B2 are left, and NOTES has gained B1 as its default; the
  // refused entry left no row.
  EXPECT_EQ(rows, "PART DRAW B1 0 PART DRAW B2 1 PART NOTES B1 1");
  Open();
}

TEST_F(TavikClasses, TheXmlFormReadsBackIntoAFreshRoot) {
  ASSERT_NE(LoadTPClassList(), nullptr) << Failure();
  // Changes the flag before saving, so that finding it in the new root shows that it travels with
  // the document.
  Root().Classes->Except = true;
  const std::string xml = test::SavedRoot(Root());
  platform::TXmlDocument doc;
  doc.LoadFromBytes(xml);
  TTPMethadata back("");
  back.LoadFromXML(doc.Root());
  // Saving the root that was read back must give the identical text, which covers every value the
  // form holds; the checks below look at the objects and at what the form leaves out.
  EXPECT_EQ(test::SavedRoot(back), xml) << "the same form again";
  EXPECT_TRUE(back.Classes->Except);
  ASSERT_EQ(Codes(*back.Classes), (std::vector<std::string>{"TOOL", "ASM", "PART"}));
  TTPClass* part = back.Classes->ClassByKey("PART");
  EXPECT_EQ(part->ClassOrder, 2);
  const TTPClassAttr* mat = part->Attrs->AttrByKey("MAT");
  EXPECT_EQ(mat->AttrType, back.Types->ItemByKod("GRADE"));
  EXPECT_EQ(mat->DefaultValue, std::optional<std::string>(W("Ст3")));
  EXPECT_TRUE(mat->ReadOnly && mat->PublicAttr);
  EXPECT_EQ(part->Attrs->AttrByKey("NOTE")->DefaultValue, std::nullopt) << "an empty ValueAttr reads as null";
  TTPClassDocument* draw = part->Documents->DocumentByKey("DRAW");
  EXPECT_EQ(draw->Quantity, 3);
  EXPECT_EQ(draw->PublicAttr, 0);
  EXPECT_EQ(Codes(*draw->Templates), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(draw->Templates->GetItem(0), back.DocumentTemplates->GetItem(0)) << "the fresh root's own templates";
  EXPECT_EQ(draw->DefaultTemplate, nullptr) << "the default is not part of the form";
  EXPECT_EQ(Codes(*draw->Statuses), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(draw->Statuses->GetStatus(1)->IsDefaultStatus, 0);
  // B had the next state C and was a default state in the saved root. Neither survives, so a root
  // read from XML cannot replace one loaded from the database.
  EXPECT_EQ(draw->Statuses->GetStatus(1)->NextStatuses->Count(), 0);
  const TTPDocumentTemplate* b1 = back.DocumentTemplates->TemplateByKey("B1");
  EXPECT_EQ(b1->TemplateClass->EditorPath, "/opt/edit sheet");
  EXPECT_EQ(b1->TemplateVersion, 2.0);
  EXPECT_EQ(b1->KodMethod, "");
  const TTPClass* asm_ = back.Classes->ClassByKey("ASM");
  ASSERT_EQ(asm_->Children->Count(), 3);
  EXPECT_EQ(asm_->Children->GetLinkClass(0)->OtherClass, back.Classes->ClassByKey("TOOL"));
  EXPECT_EQ(asm_->Children->GetLinkClass(0)->Link, back.Links->LinkByKey("HOLDS"));
  EXPECT_EQ(back.Classes->ClassByKey("PART")->Parents->Count(), 2) << "the parents are made again from the children";
  // Only the link HOLDS from ASM to PART carries the value 1, so the sum over ASM's three children
  // is 1 whatever their order.
  int pmChanges = 0;
  for (int32_t i = 0; i < 3; ++i) pmChanges += asm_->Children->GetLinkClass(i)->PMChange;
  EXPECT_EQ(pmChanges, 1);
  EXPECT_EQ(back.Links->LinkByKey("HOLDS")->Attrs->Count(), 2);

  // An attribute type the root does not have reads as STRING; a template of an unknown class
  // is left out.
  std::string changed = xml;
  // Only the first place where each text occurs is replaced: the type of MAT, and the class of one
  // of the two templates. The other template keeps SHEET, so one is left.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"KodType=\"GRADE\"", "KodType=\"NOPE\""},
                                 {"KodAttrTemplateClass=\"SHEET\"", "KodAttrTemplateClass=\"GONE\""}})
    changed.replace(changed.find(from), from.size(), to);
  doc.LoadFromBytes(changed);
  TTPMethadata third("");
  third.LoadFromXML(doc.Root());
  EXPECT_EQ(third.Classes->ClassByKey("PART")->Attrs->AttrByKey("MAT")->AttrType, third.Types->ItemByKod("STRING"));
  EXPECT_EQ(third.DocumentTemplates->Count(), 1);
}

TEST(TavikClassesProgram, AProgramAsksAboutTheLoadedClasses) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(ClassesFixture(), &code);
  ASSERT_EQ(code, 0) << out;
  // The program makes its own session and passes ^V$ where an export writes a text. Its structure
  // declares only five of the fields that MapDocBlankListToStruct offers, so the others must do no
  // harm. IsDefaultBlank in row 2 starts at 9 and has to be overwritten with 1.
  const std::string program = R"(! Questions about the loaded classes
NN : INTEGER
ZZ : INTEGER
ZZ = 0
V$ = ""
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
RUNDLL NN = "Tavik.dll":FindTPClass("part")
PRINT NN
RUNDLL NN = "Tavik.dll":FindDocBlank("PART", "DRAW", "b2")
PRINT NN
RUNDLL NN = "Tavik.dll":GetTPClassDocDefStatus("PART", "DRAW", ^V$)
PRINT NN, " ", V$
RUNDLL NN = "Tavik.dll":GetTPClassDocDefBlank("PART", "DRAW", ^V$)
PRINT NN, " ", V$
RUNDLL NN = "Tavik.dll":GetTPClassAttrDefValue("PART", "MAT", ^V$)
PRINT NN, " ", V$
RUNDLL "Tavik.dll":GetDocBlankProp(^V$, "PART", "DRAW", "B2", "defaulttemplate")
PRINT V$
RUNDLL "Tavik.dll":GetDocBlankProp(^V$, "PART", "DRAW", "B1", "defaulttemplate")
PRINT V$
RUNDLL "Tavik.dll":GetDocBlankProp(^V$, "PART", "NOTES", "B1", "defaulttemplate")
PRINT V$
RUNDLL "Tavik.dll":GetDocProp(^V$, "PART", "DRAW", "DefaultTemplate.TPTemplateClass.EditorPath")
PRINT V$
SYSTEM SETS
DEFINE STRUCT 3: "Kod" = STRING 32, "TemplateVersion" = REAL, "tmplt.Kod" = STRING 32, "IsDefaultBlank" = INTEGER, "OnEnter" = STRING 40
STRUCT 3, 2: "IsDefaultBlank" = 9
HH : INTEGER
RR : INTEGER
HH = 3
RR = 1
RUNDLL NN = "Tavik.dll":MapDocBlankListToStruct("PART", "DRAW", HH, RR)
PRINT NN
FOR II = 1 TO NN DO BEGIN
  PRINT STRUCT$(3, II, "Kod"), " ", STRUCT(3, II, "TemplateVersion"), " ", STRUCT$(3, II, "tmplt.Kod"), " ", STRUCT(3, II, "IsDefaultBlank"), " [", STRUCT$(3, II, "OnEnter"), "]"
END
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "classes.kav", program);
  const std::string& errors = run.err;
  EXPECT_EQ(run.exitCode, 0) << errors;
  // The output follows the program's PRINT statements: the positions of PART and of B2, the
  // default state, blank and value, each after a return value of 1, then the default flags of B2
  // and B1, "null" for a template that NOTES does not allow, the editor path, the row count and
  // the two rows. Unlike in the cells above, the real version prints as plain 2 and 3.
  EXPECT_EQ(run.out,
            "2\n1\n1 B\n1 B2\n1 Ст3\n1\n0\nnull\n/opt/edit sheet\n2\nB1 2 SHEET 0 []\nB2 3 SHEET 1 [Enter2]\n")
      << errors;
}

}  // namespace
}  // namespace kv::planning
