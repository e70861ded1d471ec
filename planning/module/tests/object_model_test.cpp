// The object model on a database of the test's own: the selection texts, keys, storing and
// loading objects with their attribute values (bound, null handling, cut codes and names), the
// rights that refuse a change with nothing written, the recycle bin, check-in markers, child
// links and their order, the XML form and the rows written into a run-time structure.
#include <gtest/gtest.h>

#include <map>

#include "planning/common/bindings.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/xml_writer.h"
#include "planning/module/tests/planning_session.h"
#include "platform/xml_document.h"

namespace kv::planning {
namespace {

using test::W;

// The second value picks the rows: 1 takes live ones, 0 those in the recycle bin, 2 both, with no
// ISDELETED condition. A skip counts only together with a first, so skip 5 with first 0 leaves no
// trace in the text. Brackets around nothing are treated as an empty selection, which would
// otherwise give a broken where clause.
TEST(TPObjectSelection, TheStatementTextsAreTheCallersConditionOverOBJ) {
  struct Case {
    std::string selection;
    int deleted, skip, first;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", 1, 20, 10, {"select first 10skip 20 distinct o.*", "from OBJ o", "where o.ISDELETED = 0", "order by o.KOD_OBJ"}},
      {"(  )", 2, 0, 0, {"select distinct o.*", "from OBJ o", "order by o.KOD_OBJ"}},
      {"", 2, 5, 0, {"select distinct o.*", "from OBJ o", "order by o.KOD_OBJ"}},
      {"o.KOD_CLASS = 'PART'", 0, 0, 0,
       {"select distinct o.*", "from OBJ o", "where o.ISDELETED = 1 and (o.KOD_CLASS = 'PART')", "order by o.KOD_OBJ"}},
      {"o.NAME_OBJ like 'A%'", 2, 0, 3,
       {"select first 3skip 0 distinct o.*", "from OBJ o", "where o.NAME_OBJ like 'A%'", "order by o.KOD_OBJ"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TTPObjectList::SelectionLines(c.selection, c.deleted, c.skip, c.first), c.lines) << c.selection;
  // An object is identified by code and class together, so both are joined into the one expression
  // that is counted. The separator keeps pairs apart that would otherwise run together, such as
  // 'A' with 'BC' and 'AB' with 'C'.
  EXPECT_EQ(TTPObjectList::CountLines("o.KOD_OBJ = 'A'", 1),
            (std::vector<std::string>{"select count(distinct o.KOD_OBJ||'<~@#~>'||o.KOD_CLASS)", "from OBJ o",
                                      "where o.ISDELETED = 0 and (o.KOD_OBJ = 'A')"}));
}

class TPObjectModel : public test::TPlanningSession {};

TEST_F(TPObjectModel, KeysAreCodeAndClassFoundInAnyLetterCase) {
  Start("ADMIN", "secret");
  TTPObject* o = NewObject("PART", "p-1", "Shaft");
  // Each part of a key is preceded by the character 1, the first one included. Without a mask set
  // by the test the parts are code and class.
  EXPECT_EQ(o->GetKey(), std::string("\x01p-1\x01PART"));
  EXPECT_EQ(list_->IndexOfObject("part", "P-1"), 0);
  EXPECT_EQ(list_->IndexOfObject("PART", "p-2"), -1);
  // This mask builds the key from code, name and the values of attributes marked InKey, and leaves
  // the class out. MASS is not marked, so it adds nothing to the key below.
  o->KeyMask = 1 | 4 | 8;
  o->Attrs->AttrByKod("MAT")->InKey = 1;
  o->Attrs->AttrByKod("MAT")->Value = "steel";
  EXPECT_EQ(o->GetKey(), std::string("\x01p-1\x01Shaft\x01steel"));
  EXPECT_EQ(o->DisplayName(), "p-1 Shaft");
  o->ShowKod = 0;
  EXPECT_EQ(o->DisplayName(), "Shaft");
  EXPECT_EQ(o->DisplayKod(), "");
  EXPECT_EQ(o->KodUserCreate, "ADMIN") << "a new object is the current user's";
  EXPECT_EQ(o->Attrs->Count(), 2) << "one value per class attribute";
}

TEST_F(TPObjectModel, StoringCutsCodesAndNamesBindsValuesAndReadsThemBack) {
  Start("ADMIN", "secret");
  // Both texts are longer than what is stored: 40 characters of code are cut to 32 and 300 of name
  // to 254.
  const std::string longKod(40, 'K'), longName(300, 'n');
  TTPObject* a = NewObject("PART", longKod, longName);
  // The apostrophe would end a quoted SQL text, so the value survives only if it is bound as a
  // parameter.
  a->Attrs->AttrByKod("MAT")->Value = "O'Brien steel";
  a->Attrs->AttrByKod("MASS")->Value = "";  // empty REAL: null
  TTPObject* b = NewObject("PART", "B", "Bush");
  b->Attrs->AttrByKod("MAT")->Value = "";  // empty STRING: an empty text
  b->Attrs->AttrByKod("MASS")->Value = "2.5";
  list_->SaveToDB(*query_, 0);

  TTPObjectList loaded(&Root());
  loaded.LoadBySelection(*query_, "o.KOD_CLASS = 'PART'", 1, 0, 0, loAttr);
  ASSERT_EQ(loaded.Count(), 2);
  // The lookup has to use the cut code, since the loaded object carries the code of its row and
  // not the 40 characters it was created with.
  const TTPObject* la = loaded.GetObject(loaded.IndexOfObject("PART", longKod.substr(0, 32)));
  EXPECT_EQ(la->Name, longName.substr(0, 254));
  EXPECT_EQ(la->Attrs->AttrByKod("MAT")->Value, TTPValue("O'Brien steel"));
  EXPECT_TRUE(la->Attrs->AttrByKod("MASS")->IsNull());
  EXPECT_EQ(la->KodUserCreate, "ADMIN");
  EXPECT_EQ(list_->CountBySelection(*query_, "o.KOD_CLASS = 'PART'", 1), 2);
  // The same bad condition is handled in two ways: counting turns the failure into -1, while
  // loading passes the exception on. A caller of CountBySelection therefore has to tell -1 from an
  // empty result of 0.
  EXPECT_EQ(list_->CountBySelection(*query_, "no such column = 1", 1), -1) << "a failure counts -1";
  EXPECT_THROW(loaded.LoadBySelection(*query_, "no such column = 1", 1, 0, 0, 0), std::exception);

  // The length column tells an empty text from a null, which would otherwise be hard to see in the
  // output: B's MAT has length 0, the long code's MASS has none. "O'Brien steel" counts 13
  // characters, so the apostrophe was stored once.
  EXPECT_EQ(Rows("select KOD_OBJ, KOD_ATTR, coalesce(VALUE_ATTR, '<null>'), char_length(VALUE_ATTR) from ATTR_OBJ "
                 "order by KOD_OBJ, KOD_ATTR;"),
            "B MASS 2.5 3 B MAT 0 " + longKod.substr(0, 32) + " MASS <null> <null> " + longKod.substr(0, 32) +
                " MAT O'Brien steel 13");
}

TEST_F(TPObjectModel, KeepingStoredValuesTakesThemIntoTheObject) {
  Start("ADMIN", "secret",
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A', 'PART', 'Axle');\n"
        "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('A', 'PART', 'MAT', 'brass');\ncommit;\n");
  TTPObject* a = NewObject("PART", "A", "Axle 2");
  a->Attrs->AttrByKod("MAT")->Value = "iron";
  a->Attrs->AttrByKod("MASS")->Value = "7";
  // With this option a stored value wins over the one in memory and is copied into the object, so
  // iron becomes brass. MASS has no stored row, so its 7 is written, and the name is updated as
  // usual.
  a->SaveToDB(*query_, soKeepStoredAttrs);
  EXPECT_EQ(a->Attrs->AttrByKod("MAT")->Value, TTPValue("brass"));
  EXPECT_EQ(Rows("select NAME_OBJ, KOD_ATTR, VALUE_ATTR from OBJ join ATTR_OBJ using (KOD_OBJ, KOD_CLASS) order by KOD_ATTR;"),
            "Axle 2 MASS 7 Axle 2 MAT brass");
}

TEST_F(TPObjectModel, APlannerWithoutTheRightsWritesNothing) {
  Start("PL", "pw", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('OLD', 'PART', 'Old');\ncommit;\n");
  // No row exists for NEW, so saving it takes the insert path. OLD below has a row, so the same
  // call becomes an update and is refused with a different message.
  TTPObject* fresh = NewObject("PART", "NEW", "New");
  fresh->Attrs->AttrByKod("MAT")->Value = "x";
  try {
    fresh->SaveToDB(*query_, 0);
    ADD_FAILURE() << "the insert was not refused";
  } catch (const EModifyObject& e) {
    EXPECT_EQ(std::string(e.what()), W("У Вас нет прав на создание объекта типа \"Part\"."));
  }
  TTPObject* old = NewObject("PART", "OLD", "Renamed");
  try {
    old->SaveToDB(*query_, 0);
    ADD_FAILURE() << "the update was not refused";
  } catch (const EModifyObject& e) {
    EXPECT_EQ(std::string(e.what()), W("У Вас нет прав на редактирование объектов Part"));
  }
  try {
    old->MarkDeleted(*query_);
    ADD_FAILURE() << "the removal was not refused";
  } catch (const EModifyObject& e) {
    EXPECT_EQ(std::string(e.what()), W("У Вас нет прав на удаление объектов \"Part\""));
  }
  // The rows are read back after all three refusals: OLD keeps its old name and stays out of the
  // bin, NEW has no row, and the final 0 says that the MAT value set on `fresh` was not stored
  // either.
  EXPECT_EQ(Rows("select KOD_OBJ, NAME_OBJ, ISDELETED from OBJ; select count(*) from ATTR_OBJ;"), "OLD Old 0 0");
}

TEST_F(TPObjectModel, TheRecycleBinAndTheEditMarker) {
  Start("ADMIN", "secret",
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('A', 'PART', 'Axle', 1);\n"
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('B', 'PART', 'Bush');\ncommit;\n");
  // The value 2 loads live and binned rows alike. Rows come ordered by code, which is why index 0
  // is A and index 1 is B.
  list_->LoadBySelection(*query_, "", 2, 0, 0, 0);
  ASSERT_EQ(list_->Count(), 2);
  TTPObject* a = list_->GetObject(0);
  TTPObject* b = list_->GetObject(1);
  EXPECT_TRUE(a->ShowKod);
  // Deleting for good works on binned objects alone. B is still live, so the call returns quietly
  // and leaves the row in place.
  b->DeleteFromDB(*query_);  // not in the bin: nothing
  EXPECT_TRUE(b->ExistsInDB(*query_));

  EXPECT_EQ(a->CheckInAttr(*query_, "NOPE"), 0) << "an attribute the object lacks";
  // Checking in one attribute is enough to hold the whole object: IsLocked turns true and
  // MarkDeleted refuses until CheckOutAttr releases that attribute.
  EXPECT_EQ(a->CheckInAttr(*query_, "MAT"), 1);
  EXPECT_TRUE(a->IsLocked(*query_));
  try {
    a->MarkDeleted(*query_);
    ADD_FAILURE() << "a held object was removed";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), W("Невозможно удалить объект A Axle. Он открыт для редактирования."));
  }
  a->CheckOutAttr(*query_, "MAT");
  EXPECT_FALSE(a->IsLocked(*query_));
  a->MarkDeleted(*query_);
  EXPECT_EQ(a->ReadIsDeleted(*query_), 1);
  EXPECT_EQ(list_->CountBySelection(*query_, "", 0), 1) << "the bin holds one";
  a->Restore(*query_);
  EXPECT_EQ(a->ReadIsDeleted(*query_), 0);
  // B has to enter the bin before it can be purged. PurgeObject then removes both the row and the
  // list entry, so the list count drops to 1.
  b->MarkDeleted(*query_);
  EXPECT_EQ(list_->PurgeObject(*query_, b), 1);
  EXPECT_EQ(list_->Count(), 1);
  // The arguments are the new code, the show-code flag and the new name. The list must find the
  // object under A2 straight afterwards, without a reload, and SHOW_KOD goes from 1 to 0 in the
  // row.
  a->Rename(*query_, "A2", 0, "Axle two");
  EXPECT_TRUE(a->CodeExists(*query_, "A2"));
  EXPECT_EQ(list_->IndexOfObject("PART", "A2"), 0);
  EXPECT_EQ(Rows("select KOD_OBJ, NAME_OBJ, SHOW_KOD, ISDELETED, USER_MODIFY from OBJ;"), "A2 Axle two 0 0 ADMIN");
}

TEST_F(TPObjectModel, RowsOfAnUnknownClassOrSeenTwiceMakeNoObject) {
  Start("ADMIN", "secret",
        "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('GONE', 'Gone');\n"
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SUBOBJ_COUNT) values ('A', 'PART', 'Axle', 2);\n"
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X', 'GONE', 'Unknown');\ncommit;\n");
  // The class stays in the database and is taken out of the metadata in memory only. Row X then
  // names a class that the model cannot resolve.
  Root().Classes->RemoveItem(Root().Classes->ClassByKey("GONE"));
  // The union gives every row twice, so the query yields A, A, X, X. One object and one OnLoadItem
  // call must come out of these four rows.
  query_->SQL = {"select * from OBJ", "union all select * from OBJ", "order by 1"};
  int loads = 0;
  list_->OnLoadItem = [&](TCommonList*, int32_t) { ++loads; };
  list_->LoadFromQuery(*query_, 0);
  ASSERT_EQ(list_->Count(), 1);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(list_->GetObject(0)->HasChildren()) << "SUBOBJ_COUNT stands in for the children";
}

// ASM A1 holds PART P1 and P2 through HOLDS; P1 is fixed to BOLT B1.
const char* kTree =
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A1', 'ASM', 'Gearbox');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P1', 'PART', 'Shaft');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P2', 'PART', 'Gear');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('B1', 'BOLT', 'M8');\n"
    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('A1', 'ASM', 'P2', 'PART', 1, 'HOLDS');\n"
    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('A1', 'ASM', 'P1', 'PART', 2, 'HOLDS');\n"
    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('P1', 'PART', 'B1', 'BOLT', 0, 'FIXED');\n"
    "insert into ATTR_LINK values ('ASM', 'A1', 'PART', 'P1', 'HOLDS', 'POSITION', '5');\n"
    "commit;\n";

TEST_F(TPObjectModel, ChildLinksLoadTheirTargetsOnceAndOnlyWithinTheSelectionWhenAsked) {
  Start("ADMIN", "secret", kTree);
  // The condition matches A1 alone. P1 and P2 join the list through A1's links, and B1 through
  // P1's link, because the recursive option follows the children of children.
  list_->LoadBySelection(*query_, "o.KOD_OBJ = 'A1'", 1, 0, 0, loChild | loChildRecursive | loLinkAttr);
  ASSERT_EQ(list_->Count(), 4) << "the tree's objects, each once";
  TTPObject* a1 = list_->GetObject(list_->IndexOfObject("ASM", "A1"));
  ASSERT_EQ(a1->Children->Count(), 2);
  // P2 has N_ 1 and P1 has N_ 2, the reverse of their code order, so sorting by code would fail
  // here.
  EXPECT_EQ(a1->Children->GetLink(0)->Target->Kod, "P2") << "in N_ order";
  EXPECT_EQ(a1->Children->GetLink(1)->GetAttrValue("POSITION"), TTPValue("5"));
  EXPECT_EQ(list_->GetObject(list_->IndexOfObject("PART", "P1"))->Children->Count(), 1) << "recursive";

  TTPObjectList only(&Root());
  // P2 is a child of A1 but is not named in the condition. With loOnlySpecifiedChild the link to
  // it is left out as well, so A1 ends up with one child instead of two.
  only.LoadBySelection(*query_, "o.KOD_OBJ in ('A1', 'P1')", 1, 0, 0, loChild | loOnlySpecifiedChild);
  ASSERT_EQ(only.Count(), 2) << "no object made for a child outside the selection";
  TTPObject* onlyA1 = only.GetObject(only.IndexOfObject("ASM", "A1"));
  ASSERT_EQ(onlyA1->Children->Count(), 1);
  EXPECT_EQ(onlyA1->Children->GetLink(0)->Target->Kod, "P1");

  TTPObject* p1 = list_->GetObject(list_->IndexOfObject("PART", "P1"));
  TTPObject* b1 = list_->GetObject(list_->IndexOfObject("BOLT", "B1"));
  try {
    // B1 sits under P1 through a FIXED link, whose composition comes from a document. Removing B1
    // would change that composition, so the refusal concerns the link and not the user's rights:
    // ADMIN is refused too.
    b1->MarkDeleted(*query_);
    ADD_FAILURE() << "a part of a composition fixed by its document was removed";
  } catch (const EModifyObject& e) {
    EXPECT_EQ(std::string(e.what()), W("Из менеджера проектов нельзя изменять состав объекта \"M8\". Для объектов типа "
                                       "\"Bolt\" состав определяется по документу(спецификации)!"));
  }
  EXPECT_EQ(b1->ReadIsDeleted(*query_), 0);
  // Removing an object from the list also drops the links that point to it, so no link is left
  // with a target outside the list. A1 keeps its link to P2.
  list_->RemoveObject(p1);
  EXPECT_EQ(a1->Children->Count(), 1) << "the links to a removed object go";
}

TEST_F(TPObjectModel, StoringLinksWritesTheirRowsAndAddingChecksTheComposition) {
  Start("ADMIN", "secret", kTree);
  list_->LoadBySelection(*query_, "", 1, 0, 0, 0);
  TTPObject* a1 = list_->GetObject(list_->IndexOfObject("ASM", "A1"));
  TTPObject* p2 = list_->GetObject(list_->IndexOfObject("PART", "P2"));
  TTPObject* b1 = list_->GetObject(list_->IndexOfObject("BOLT", "B1"));
  // An object cannot become its own child.
  EXPECT_THROW(a1->AddLinkByType(*query_, a1, Link("HOLDS")), EModifyObject);
  try {
    p2->AddLinkByType(*query_, b1, Link("FIXED"));
    ADD_FAILURE() << "a fixed composition was changed";
  } catch (const EModifyObject& e) {
    EXPECT_EQ(std::string(e.what()),
              W("Из менеджера проектов нельзя изменять состав объекта \"Gear\" . Для объектов типа \"Part\" состав "
                "определяется по документу(спецификации)!"));
  }
  // The list was loaded without any child option, yet the link stored for A1 and P2 has to be
  // recognised as a duplicate.
  EXPECT_THROW(a1->AddLinkByType(*query_, p2, Link("HOLDS")), EModifyObject) << "already linked";
  TTPObjectLink* link = a1->AddLinkByType(*query_, b1, Link("HOLDS"));
  // Values and order are set on the returned link first, and SaveToDB then writes them. The
  // apostrophe checks that link values are bound as well.
  link->SetAttrValue("SECTION", "S'1");
  link->LinkOrder = 7;
  link->SaveToDB(*query_, 0);
  a1->DeleteLink(*query_, a1->Children->GetLink(a1->Children->IndexOfLink("PART", "P1", "HOLDS")));
  // DeleteLink takes away the STRUCT_OBJ row of A1 and P1, while the value in ATTR_LINK stays,
  // which is why P1 POSITION 5 is still expected. The new link appears with its order 7.
  EXPECT_EQ(Rows("select KOD_OBJ, KOD_SUBOBJ, N_ from STRUCT_OBJ order by KOD_OBJ, KOD_SUBOBJ;"
                 "select KOD_SUBOBJ, KOD_ATTR, VALUE_ATTR from ATTR_LINK where VALUE_ATTR is not null order by 1, 2;"),
            "A1 B1 7 A1 P2 1 P1 B1 0 B1 SECTION S'1 P1 POSITION 5");
}

TEST_F(TPObjectModel, DeletedTargetsAreNotLinkedAndStructureDeletionFollowsTheOptions) {
  Start("ADMIN", "secret",
        std::string(kTree) +
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, ISDELETED) values ('P9', 'PART', 'Binned', 1);\n"
            "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('A1', 'ASM', 'P9', 'PART', 3, 'HOLDS');\n"
            "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('A1', 'ASM', 'P1', 'PART', 4, 'FIXED');\n"
            "commit;\n");
  // Without the recursive option P1 is loaded but its own link to B1 is not. The deletion from P1
  // below depends on this.
  list_->LoadBySelection(*query_, "o.KOD_OBJ = 'A1'", 1, 0, 0, loChild);
  TTPObject* a1 = list_->GetObject(list_->IndexOfObject("ASM", "A1"));
  EXPECT_EQ(a1->Children->Count(), 3) << "two link types to P1 give two links; the binned P9 none";
  EXPECT_EQ(a1->Children->IndexOfLink("PART", "P9", "HOLDS"), -1);
  TTPObject* b1 = NewObject("BOLT", "B1", "M8");
  b1->Children->DeleteStructure(*query_, 0);  // no links, no 0x1000: nothing goes
  TTPObject* p1 = list_->GetObject(list_->IndexOfObject("PART", "P1"));
  // By default the link types of the loaded links decide which rows go. P1 has no links loaded, so
  // without soLinkDeleteAll its row for B1 would remain.
  p1->Children->DeleteStructure(*query_, soLinkDeleteAll);  // P1's rows, none loaded: all go
  a1->Children->RemoveLink(a1->Children->GetLink(a1->Children->IndexOfLink("PART", "P1", "FIXED")));
  // Taking the FIXED link out of memory leaves HOLDS as the one type to delete. The rows go by
  // type and not link by link: P9's HOLDS row disappears although no link was made for it, and the
  // FIXED row to P1 stays.
  a1->Children->DeleteStructure(*query_, 0);  // only the HOLDS rows of A1
  EXPECT_EQ(Rows("select KOD_OBJ, KOD_SUBOBJ, KOD_LINK from STRUCT_OBJ order by 1, 2;"), "A1 P1 FIXED");
}

TEST_F(TPObjectModel, CopyingTakesTheStoredContentOfAnObjectOfTheSameClassOnly) {
  Start("ADMIN", "secret",
        "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('S', 'PART', 'Source');\n"
        "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('S', 'PART', 'MAT', 'bronze');\n"
        "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, NAME_ATTR, FILE_) values ('S', 'PART', 'DRAW', 1, 'D', 'bytes');\n"
        "commit;\n");
  // Only attributes are loaded here, so the source has no documents in memory. The document that
  // the copy receives must come from the stored row, content included.
  list_->LoadBySelection(*query_, "", 1, 0, 0, loAttr);
  TTPObject* source = list_->GetObject(0);
  TTPObject* copy = NewObject("PART", "C", "Copy");
  copy->Attrs->AssignValues(*source->Attrs);
  copy->CopyFrom(*query_, *source);
  EXPECT_EQ(copy->Documents->Count(), 1) << "the copied rows are loaded back";
  EXPECT_EQ(copy->Attrs->AttrByKod("MAT")->Value, TTPValue("bronze"));
  TTPObject* other = NewObject("BOLT", "X", "Other");
  other->CopyFrom(*query_, *source);
  EXPECT_FALSE(other->ExistsInDB(*query_)) << "another class: nothing happens";
  EXPECT_EQ(Rows("select KOD_OBJ, ID_ATTR, FILE_ is not null from DOC_OBJ order by 1;"), "C 1 <true> S 1 <true>");
}

TEST_F(TPObjectModel, ALinkRowThatCannotBeWrittenFailsTheSave) {
  Start("ADMIN", "secret", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A1', 'ASM', 'Gearbox');\ncommit;\n");
  // A1 already has a row, so saving it is an update that soNoInsert allows. GHOST has none and
  // must not get one, which leaves the link from A1 without a stored target.
  TTPObject* a = NewObject("ASM", "A1", "Gearbox");
  TTPObject* ghost = NewObject("PART", "GHOST", "Never stored");
  auto* link = new TTPObjectLink(a->Children, 1, Link("HOLDS"));
  link->Target = ghost;
  a->Children->AddItem(link);
  // New objects are not inserted (0x0001): the link's target has no row, so its row cannot be.
  EXPECT_THROW(list_->SaveToDB(*query_, soNoInsert), std::exception);
  // The failure has to reach the caller rather than be swallowed, and it leaves no link row and no
  // row for GHOST.
  EXPECT_EQ(Rows("select count(*) from STRUCT_OBJ; select count(*) from OBJ;"), "0 1");
}

TEST_F(TPObjectModel, ChildLinksAreOrderedByTheSevenRules) {
  Start("ADMIN", "secret");
  TTPObject* holder = NewObject("ASM", "H", "Holder");
  // An empty value stands for null, and the order and both attributes are set before the link
  // joins the holder. The list keeps growing while the cases are built, which does no harm because
  // CompareLinks looks at the two links alone.
  const auto link = [&](const char* type, TTPObject* target, int order, TTPValue section, TTPValue position) {
    auto* l = new TTPObjectLink(holder->Children, 1, Link(type));
    l->Target = target;
    l->LinkOrder = order;
    l->SetAttrValue("SECTION", section);
    l->SetAttrValue("POSITION", position);
    holder->Children->AddItem(l);
    return l;
  };
  TTPObject* p = NewObject("PART", "P", "Alpha");
  TTPObject* q = NewObject("PART", "Q", "Beta");
  TTPObject* bolt = NewObject("BOLT", "B", "Bolt");
  struct Case {
    TTPObjectLink *a, *b;
    int expected;
    const char* rule;
  };
  // The rules apply from the top, and the first difference decides: link type, section, class
  // order, link order, position, then code. Some cases set a later rule against the tested one:
  // FIXED with order 9 still precedes HOLDS with order 0, and the bolt with order 0 still follows
  // the part with order 5.
  const std::vector<Case> cases = {
      {link("FIXED", p, 9, {}, {}), link("HOLDS", p, 0, {}, {}), -1, "link type"},
      {link("HOLDS", p, 0, {}, {}), link("HOLDS", p, 0, "A", {}), -1, "a null section first"},
      {link("HOLDS", p, 0, "B", {}), link("HOLDS", p, 0, "A", {}), 1, "section"},
      {link("HOLDS", bolt, 0, {}, {}), link("HOLDS", p, 5, {}, {}), 1, "class order"},
      {link("HOLDS", p, 1, {}, "1"), link("HOLDS", p, 2, {}, "0"), -1, "link order"},
      {link("HOLDS", p, 0, {}, "0"), link("HOLDS", p, 0, {}, "3"), 1, "a position of 0 after positives"},
      {link("HOLDS", p, 0, {}, "x"), link("HOLDS", p, 0, {}, "-1"), 1, "an unreadable position last"},
      {link("HOLDS", q, 0, {}, {}), link("HOLDS", p, 0, {}, {}), 1, "code"},
      {link("HOLDS", p, 0, {}, {}), link("HOLDS", p, 0, {}, {}), 0, "equal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TTPObjectList::CompareLinks(c.a, c.b), c.expected) << c.rule;
    // Swapping the links must flip the sign, since a sort needs a consistent order. For equal
    // links both directions give 0.
    EXPECT_EQ(TTPObjectList::CompareLinks(c.b, c.a), -c.expected) << c.rule;
  }
  // Once neither code is shown, the names decide, and Beta follows Alpha. The flags change only
  // after the loop, because the "code" case needs both codes visible.
  q->ShowKod = 0;
  p->ShowKod = 0;
  EXPECT_EQ(TTPObjectList::CompareLinks(link("HOLDS", q, 0, {}, {}), link("HOLDS", p, 0, {}, {})), 1) << "by name";
  TTPObjectLink* untargeted = link("HOLDS", nullptr, 0, {}, {});
  // A link without a target has no class, code or name to compare, so it counts as equal here even
  // to a link of another type.
  EXPECT_EQ(TTPObjectList::CompareLinks(untargeted, cases[0].a), 0);
}

TEST_F(TPObjectModel, TheXmlFormKeepsValuesAndLinksAndHashesHiddenCodes) {
  Start("ADMIN", "secret");
  TTPObject* a = NewObject("ASM", "A1", "Gearbox");
  TTPObject* p = NewObject("PART", "P1", "Shaft");
  p->Attrs->AttrByKod("MAT")->Value = "steel";
  auto* l = new TTPObjectLink(a->Children, 1, Link("HOLDS"));
  l->Target = p;
  l->LinkOrder = 3;
  l->SetAttrValue("POSITION", "2");
  a->Children->AddItem(l);
  std::string bytes;
  // No file path is given to this writer, since nothing here has document content to place beside
  // the XML.
  TTPXmlWriter w(bytes);
  w.StartElement("Objects");
  list_->SaveToXML(w);
  ASSERT_TRUE(w.Finish());
  EXPECT_NE(bytes.find("<TTPObjectAttr Kod=\"MAT\" ValueAttr=\"steel\""), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("Kod=\"MASS\""), std::string::npos) << "null values are not written";

  platform::TXmlDocument doc;
  doc.LoadFromBytes(bytes);
  TTPObjectList back(&Root());
  back.LoadFromXML(doc.Root());
  ASSERT_EQ(back.Count(), 2);
  TTPObject* ba = back.GetObject(back.IndexOfObject("ASM", "A1"));
  ASSERT_EQ(ba->Children->Count(), 1);
  // Comparing pointers shows that the link leads to the list's own P1 and not to a second object
  // with the same key.
  EXPECT_EQ(ba->Children->GetLink(0)->Target, back.GetObject(back.IndexOfObject("PART", "P1")));
  EXPECT_EQ(ba->Children->GetLink(0)->LinkOrder, 3);
  EXPECT_EQ(ba->Children->GetLink(0)->GetAttrValue("POSITION"), TTPValue("2"));
  EXPECT_EQ(back.GetObject(1)->Attrs->AttrByKod("MAT")->Value, TTPValue("steel"));

  doc.LoadFromBytes("<Objects><TTPObject Kod=\"x\" Name=\"Hidden\" ShowKod=\"0\" KodClass=\"PART\"/>"
                    "<TTPObject Kod=\"y\" Name=\"Odd\" KodClass=\"NOCLASS\"/><TTPObject Name=\"NoKod\" KodClass=\"PART\"/>"
                    "</Objects>");
  EXPECT_THROW(back.LoadFromXML(doc.Root()), std::runtime_error) << "an object without a code";
  doc.LoadFromBytes("<Objects><TTPObject Kod=\"x\" Name=\"Hidden\" ShowKod=\"0\" KodClass=\"PART\"/>"
                    "<TTPObject Kod=\"y\" Name=\"Odd\" KodClass=\"NOCLASS\"/></Objects>");
  // A load replaces what the list held: A1 and P1 from the first document are gone, and the count
  // is 1.
  back.LoadFromXML(doc.Root());
  ASSERT_EQ(back.Count(), 1) << "an unknown class is skipped";
  EXPECT_EQ(back.GetObject(0)->Kod, platform::Md5Hex("Hidden"));
  // Hidden codes are the names' digests: two elements of one name are one object, whatever
  // their codes in the file, and a hidden object's children are its own.
  doc.LoadFromBytes("<Objects><TTPObject Kod=\"A1\" Name=\"Box\" ShowKod=\"0\" KodClass=\"ASM\">"
                    "<ChildList><TTPObjectLink KodObj=\"P1\" KodClass=\"PART\" KodLink=\"HOLDS\" LinkOrder=\"0\"/>"
                    "</ChildList></TTPObject>"
                    "<TTPObject Kod=\"P1\" Name=\"Pin\" KodClass=\"PART\"/>"
                    "<TTPObject Kod=\"x\" Name=\"Hidden\" ShowKod=\"0\" KodClass=\"PART\"/>"
                    "<TTPObject Kod=\"x\" Name=\"Hidden\" ShowKod=\"0\" KodClass=\"PART\"/>"
                    "<TTPObject Kod=\"z\" Name=\"Hidden\" ShowKod=\"0\" KodClass=\"PART\"/></Objects>");
  back.LoadFromXML(doc.Root());
  // Five elements make three objects: Box, Pin and one Hidden. The three Hidden elements have
  // codes x, x and z but share a name, so their digests coincide.
  ASSERT_EQ(back.Count(), 3);
  // The file's code A1 no longer finds the assembly, so the lookup uses the digest of its name.
  // Its child list must still reach it under the new code.
  const int32_t box = back.IndexOfObject("ASM", platform::Md5Hex("Box"));
  ASSERT_GE(box, 0);
  EXPECT_EQ(back.GetObject(box)->Children->Count(), 1) << "the hidden assembly keeps its child";
}

// The run-time's structure writer, caught: (row, field) -> value.
std::map<std::pair<int32_t, std::string>, std::string> written;
// Asking for a missing entry returns an empty text and also adds that entry to the map. Size
// checks therefore have to come before calls to At, and absence is tested with count.
std::string At(int32_t row, const char* field) { return written[std::make_pair(row, std::string(field))]; }
// The text is copied out during the call, so nothing depends on the ShortString afterwards. The
// result 1 reports success to the caller.
int32_t CatchStr(int32_t, int32_t row, const ShortString* field, const ShortString* value, int32_t) {
  written[std::make_pair(row, std::string(field->View()))] = std::string(value->View());
  return 1;
}
// Numbers are kept as decimal text so that both catchers can share one map: a LinkOrder of 4 is
// read back as "4".
int32_t CatchInt(int32_t, int32_t row, const ShortString* field, int32_t value, int32_t) {
  written[std::make_pair(row, std::string(field->View()))] = std::to_string(value);
  return 1;
}

TEST_F(TPObjectModel, MapToStructSharesRowOneBetweenTheOwnerAndTheFirstLink) {
  Start("ADMIN", "secret");
  // The entry points are shared by the whole process, so they are saved here and put back before
  // the expectations run.
  const TQelEntryPoints saved = Qel;
  Qel.PutStructFldStr = CatchStr;
  Qel.PutStructFldInt = CatchInt;
  TTPObject* a = NewObject("ASM", "A1", std::string(300, 'g'));
  TTPObject* p = NewObject("PART", "P1", "Shaft");
  TTPObject* b = NewObject("BOLT", "B1", "M8");
  b->ShowKod = 0;
  written.clear();
  // An object without links still writes its own four values into row 1, so the structure is not
  // left empty.
  a->MapToStruct(5);
  EXPECT_EQ(written.size(), 4u) << "row 1 only without links";
  for (TTPObject* target : {p, b}) {
    auto* l = new TTPObjectLink(a->Children, 1, Link("HOLDS"));
    l->Target = target;
    l->LinkOrder = target == p ? 4 : 9;
    a->Children->AddItem(l);
  }
  // The map is emptied so that values from the first call cannot satisfy the checks on the second.
  written.clear();
  a->MapToStruct(5);
  Qel = saved;
  EXPECT_EQ(At(1, "KOD_OWNEROBJ"), "A1");
  EXPECT_EQ(At(1, "NAME_OWNEROBJ"), std::string(254, 'g')) << "the name as stored";
  EXPECT_EQ(At(1, "KOD_OBJ"), "P1");
  EXPECT_EQ(At(1, "LinkOrder"), "4");
  // The owner's values are repeated in the row of the second link, so each of the two rows can be
  // read without the other.
  EXPECT_EQ(At(2, "KOD_OWNERCLASS"), "ASM");
  EXPECT_EQ(At(2, "KOD_OBJ"), "") << "a code not shown is left empty";
  EXPECT_EQ(At(2, "NAME_OBJ"), "M8");
  // Two links fill two rows, the first of them shared with the owner, so nothing may reach row 3.
  EXPECT_EQ(written.count(std::make_pair(3, std::string("KOD_OBJ"))), 0u);
}

}  // namespace
}  // namespace kv::planning
