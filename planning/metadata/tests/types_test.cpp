// Types and values and the metadata root: exact-case type codes,
// references among types, the dictionary order of DEF_VALUE, the XML form read back, and the
// root's load order and its failures.
#include <gtest/gtest.h>

#include "planning/metadata/connection.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/metadata/xml_writer.h"
#include "platform/xml_document.h"

namespace kv::planning {
namespace {

using test::W;

// The code and name are set before the type joins the list, the order the loaders use too. Tests
// only borrow the returned pointer.
TTPType* AddType(TTPTypeList& list, const std::string& kod, const std::string& name = "t") {
  auto* t = new TTPType(&list, {});
  t->SetKod(kod);
  t->SetName(name);
  TTPMethaList::AddItem(&list, t);
  return t;
}

TEST(TavikTypes, CodesAreExactAndCaseDifferentTypesAreBothKept) {
  TTPTypeList list(nullptr, true);
  TTPType* upper = AddType(list, "REAL");
  TTPType* lower = AddType(list, "Real");
  // The exact comparison has to tell REAL from Real and must not fall back to either for real; an
  // empty code matches nothing because no type here has one.
  const std::pair<const char*, TTPType*> cases[] = {{"REAL", upper}, {"Real", lower}, {"real", nullptr}, {"", nullptr}};
  for (const auto& [kod, type] : cases) EXPECT_EQ(list.ItemByKod(kod), type) << kod;
  // REAL sits at 0 and Real at 1. A search that ignored case would stop at 0.
  EXPECT_EQ(list.IndexOfKod("Real"), 1);
  // The key index, by contrast, ignores case.
  EXPECT_NE(list.ItemByKey("real"), nullptr);
}

TEST(TavikTypes, TheXmlFormReadsBackIntoAFreshRoot) {
  TTPMethadata root("");
  TTPType* str = AddType(*root.Types, "STRING", W("Строка"));
  TTPType* grade = AddType(*root.Types, "GRADE", W("Марка\r\nстали"));
  TTPType* self = AddType(*root.Types, "SELF");
  // GRADE refers to SELF, which stands after it in the list, and SELF refers to itself, so the
  // reader can resolve these only once the types exist.
  grade->BaseType = str;
  grade->ComplexType = self;
  // The repeated value checks that reading keeps order and duplicates.
  grade->Values = {W("Ст3"), "45", W("Ст3")};
  self->BaseType = self;
  const std::string xml = test::SavedRoot(root);
  // STRING is written first and has no base. The next KodBaseType after it must therefore lie
  // beyond GRADE's code; one written for STRING would come earlier and fail this.
  EXPECT_EQ(xml.find("KodBaseType", xml.find("\"STRING\"") + 1) > xml.find("\"GRADE\""), true);
  EXPECT_NE(xml.find("<TPClassList"), std::string::npos);

  platform::TXmlDocument doc;
  doc.LoadFromBytes(xml);
  TTPMethadata back("");
  back.LoadFromXML(doc.Root());
  ASSERT_EQ(back.Types->Count(), 3);
  TTPType* g = back.Types->ItemByKod("GRADE");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Name, W("Марка стали")) << "line breaks fold when read";
  EXPECT_EQ(g->BaseType, back.Types->ItemByKod("STRING"));
  EXPECT_EQ(g->ComplexType, back.Types->ItemByKod("SELF"));
  EXPECT_EQ(g->Values, (std::vector<std::string>{W("Ст3"), "45", W("Ст3")}));
  TTPType* s = back.Types->ItemByKod("STRING");
  EXPECT_EQ(s->BaseType, nullptr) << "no KodBaseType attribute";
  EXPECT_TRUE(s->Values.empty());
  EXPECT_EQ(back.Types->ItemByKod("SELF")->BaseType, back.Types->ItemByKod("SELF"));
  // The second and third texts are compared, not the first: the line break in GRADE's name folds
  // on the first read, so only from there on is the text expected to be stable.
  platform::TXmlDocument again;
  again.LoadFromBytes(test::SavedRoot(back));
  TTPMethadata third("");
  third.LoadFromXML(again.Root());
  EXPECT_EQ(test::SavedRoot(third), test::SavedRoot(back)) << "the same form again";
}

TEST(TavikTypes, AnXmlTypeWithoutNameFailsAndAMissingListIsRefused) {
  // All six lists are present here, so the failure comes from the type without a Name. The second
  // document has only TPTypeList and fails for the lists it lacks.
  platform::TXmlDocument doc;
  doc.LoadFromBytes("<M><TPDocTemplateClassList/><TPDocumentTemplateList/><TPTypeList><TPType Kod=\"A\"/></TPTypeList>"
                    "<TPLinkList/><TPMethodList/><TPClassList/></M>");
  TTPMethadata root("");
  EXPECT_THROW(root.LoadFromXML(doc.Root()), std::runtime_error);
  doc.LoadFromBytes("<M><TPTypeList/></M>");
  EXPECT_THROW(root.LoadFromXML(doc.Root()), std::runtime_error);
}

TEST(TavikTypes, TheDatabaseGivesTypesInCodeOrderAndValuesInIdOrder) {
  test::TPlanningDatabase db;
  int code = 0;
  // Values go in as 3, 1, 2 so that insertion order cannot pass for ID_VALUE order. GRADE's
  // complex code names no type, and LOOP is its own base.
  const std::string out = db.Isql(
      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE, KOD_BASE_TYPE) values ('STRING', 'String', null);\n"
      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE, KOD_BASE_TYPE, KOD_COMPLEX_TYPE) values ('GRADE', '" + W("Марка") +
          "', 'STRING', 'NOWHERE');\n"
      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE, KOD_BASE_TYPE) values ('LOOP', 'Loop', 'LOOP');\n"
      "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('grade', 'lower');\n"
      "insert into DEF_VALUE values ('GRADE', 3, 'third');\n"
      "insert into DEF_VALUE values ('GRADE', 1, 'first');\n"
      "insert into DEF_VALUE values ('GRADE', 2, 'second');\n"
      "commit;\n",
      &code);
  ASSERT_EQ(code, 0) << out;
  TTPMethadata root("Alias=PLANNING");
  root.Connection->Open();
  // The root's code serves as the database name for the queries, so it is passed here rather than
  // the alias.
  root.Types->LoadFromDB(root.Kod);
  root.Types->LoadFromDB(root.Kod);  // again: nothing doubles
  ASSERT_EQ(root.Types->Count(), 4);
  std::vector<std::string> codes;
  for (int32_t i = 0; i < root.Types->Count(); ++i) codes.push_back(root.Types->GetType(i)->Kod);
  // Byte order puts capitals before small letters: G is 71, L is 76, S is 83 and g is 103, so
  // grade comes last.
  EXPECT_EQ(codes, (std::vector<std::string>{"GRADE", "LOOP", "STRING", "grade"}));
  TTPType* grade = root.Types->ItemByKod("GRADE");
  EXPECT_EQ(grade->Name, W("Марка"));
  EXPECT_EQ(grade->Values, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(grade->BaseType, root.Types->ItemByKod("STRING"));
  EXPECT_EQ(grade->ComplexType, nullptr) << "an unknown code leaves none";
  EXPECT_EQ(root.Types->ItemByKod("LOOP")->BaseType, root.Types->ItemByKod("LOOP"));
  EXPECT_EQ(root.Types->ItemByKod("grade")->Owner, root.Types);
}

TEST(TavikTypes, ALoadWithoutAnAliasReportsTheListThatFailed) {
  test::TPlanningDatabase db;
  TTPMethadata root("Alias=NOWHERE");
  EXPECT_THROW(root.Connection->Open(), std::runtime_error);
  try {
    root.LoadFromDB();
    ADD_FAILURE() << "loaded without a database";
  } catch (const std::exception& e) {
    // The template classes are the first list to query.
    EXPECT_EQ(std::string(e.what()), W("Не удалось загрузить TPDocTemplateClassList"));
  }
}

TEST(TavikTypes, TheConnectionTextNamesTheAlias) {
  EXPECT_EQ(AliasOfConnectionText("Alias=PLANNING"), "PLANNING");
  EXPECT_EQ(AliasOfConnectionText("\"Alias=My Base\",Other=1"), "My Base");
  // The alias is found after another key with a space as the separator; the case above has a
  // comma, and quotes that are stripped.
  EXPECT_EQ(AliasOfConnectionText("Path=x Alias=A"), "A");
  EXPECT_EQ(AliasOfConnectionText(""), "");
  TTPMethadata root("Alias=PLANNING");
  EXPECT_EQ(root.Kod, "RepTav");
  EXPECT_EQ(root.Connection->CurConnect, -1);
  EXPECT_EQ(root.Connection->RMId, -1);
}

}  // namespace
}  // namespace kv::planning
