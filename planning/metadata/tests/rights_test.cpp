// The rights model: the flag records' master rule, the global lists read from the rights
// tables (rows that break the rule included), lookups by key and by exact codes, the working
// lists built for one object and for one user, and the rights a member inherits from its groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "planning/metadata/connection.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/metadata/users.h"
#include "platform/call_failure.h"
#include "platform/md5_digest.h"
#include "platform/xml_document.h"

namespace kv::planning {
namespace {

// View is the master flag: no other right can stand without it. The setters keep that rule by
// changing the other flags, so the order of calls decides the result.
TEST(TavikRights, TheMasterRuleActsAfterEachSetter) {
  TTPAttrClassRights attr;
  attr.SetRightView(false);
  attr.SetRightEdit(true);
  EXPECT_TRUE(attr.RightView && attr.RightEdit) << "granting edit grants view";
  attr.SetRightView(false);
  EXPECT_FALSE(attr.RightView || attr.RightEdit) << "refusing view refuses edit";

  TTPDocumentClassRights doc;
  // One call refuses all six flags, since each of the others depends on view.
  doc.SetRightView(false);
  EXPECT_FALSE(doc.RightCreate || doc.RightChangeStatus || doc.RightView || doc.RightDropStatus || doc.RightDelete ||
               doc.RightEdit);
  // Granting one flag brings view back with it but does not restore the others that were refused
  // along with view.
  doc.SetRightChangeStatus(true);
  EXPECT_TRUE(doc.RightChangeStatus && doc.RightView);
  EXPECT_FALSE(doc.RightEdit || doc.RightDelete);
  doc.SetRightEdit(false);
  EXPECT_TRUE(doc.RightView) << "refusing another flag leaves view";
}

// Needs no database: the root is filled by hand. It contrasts two ways of finding a stored row, by
// a key that ignores letter case for attribute rights and by comparing codes exactly for class
// rights.
TEST(TavikRights, AUserListTakesStoredRightsButKeepsTheObjectsOwnCodes) {
  // A root in memory: one user, one class with one attribute, stored rows in other letter case.
  TTPMethadata root("");
  root.Users->AddItem(new TUser(root.Users, "PL1"));
  auto* part = new TTPClass(root.Classes, "PART");
  TTPMethaList::AddItem(root.Classes, part);
  part->Attrs->AddItem(new TTPClassAttr(part->Attrs, "LEN"));
  auto* attrRow = new TTPUserClassAttrRights();
  // The codes differ from the objects' PART, LEN and PL1 in letter case only, so a hit proves the
  // folding, and the built entry shows whose spelling was taken.
  attrRow->KodClass = "part", attrRow->KodAttr = "len", attrRow->KodUser = "pl1";
  attrRow->Rights.SetRightEdit(false);
  TTPMethaList::AddItem(root.AttrRights, attrRow);
  auto* classRow = new TTPUserClassRights();
  classRow->KodClass = "part", classRow->KodUser = "PL1";
  classRow->Rights.SetRightEdit(false);
  TTPMethaList::AddItem(root.ClassRights, classRow);

  // The caller owns the list that BuildForUser returns, hence the unique_ptr.
  std::unique_ptr<TTPRightsList<TTPUserClassAttrRights>> attrs(root.AttrRights->BuildForUser("PL1"));
  ASSERT_EQ(attrs->Count(), 1);
  const TTPUserClassAttrRights& a = *attrs->GetEntry(0);
  EXPECT_EQ(a.KodClass + a.KodAttr + a.KodUser, "PARTLENPL1") << "the object's and the user's codes, not the row's";
  EXPECT_FALSE(a.Rights.RightEdit) << "the keyed row is found in any letter case";
  EXPECT_TRUE(a.Rights.RightView);
  EXPECT_FALSE(a.Modified);
  // The entry is a new record with a generated code of its own, not the stored row itself, so
  // changing it leaves the global list as it was.
  EXPECT_EQ(a.Kod.size(), 32u);
  EXPECT_NE(a.Kod, attrRow->Kod);
  // The built list is indexed by the rights key, so an entry can be found through its own GetKey.
  EXPECT_EQ(attrs->IndexOfKey(a.GetKey()), 0);

  std::unique_ptr<TTPRightsList<TTPUserClassRights>> classes(root.ClassRights->BuildForUser("PL1"));
  ASSERT_EQ(classes->Count(), 1);
  EXPECT_EQ(classes->GetEntry(0)->KodClass, "PART");
  // The row refuses edit for "part", but "part" is not "PART", so the entry stays at the default
  // of everything granted.
  EXPECT_TRUE(classes->GetEntry(0)->Rights.RightEdit) << "a kind without a key matches its codes exactly";
}

TEST(TavikRights, AssignFromCopiesCodesAndOnlyWhenAskedRights) {
  TTPUserRecordRights source;
  source.KodClass = "PART", source.KodAttr = "DRAW", source.KodRec = "R1", source.KodUser = "PL1";
  // All four rights go to 0 and then RightAdd is set to 1, a mixture that a default record could
  // not show by chance.
  source.SetAllRights(false);
  source.RightAdd = 1;
  source.Modified = true;
  TTPUserRecordRights codesOnly, both;
  codesOnly.AssignFrom(source, false);
  both.AssignFrom(source, true);
  EXPECT_EQ(codesOnly.GetKey(), source.GetKey());
  // The sum of 4 means that all four flags still have their initial value 1: without the second
  // argument only the codes are copied.
  EXPECT_EQ(codesOnly.RightEdit + codesOnly.RightAdd + codesOnly.RightInsert + codesOnly.RightDelete, 4);
  EXPECT_EQ(std::vector<int>({both.RightEdit, both.RightAdd, both.RightInsert, both.RightDelete}),
            std::vector<int>({0, 1, 0, 0}));
  // The copy starts unmodified although the source is marked, so assigning rights does not by
  // itself schedule a store.
  EXPECT_FALSE(both.Modified);
  // Each code is preceded by the byte 1, in the order class, attribute, record, user. The literal
  // is split before DRAW because D is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(source.GetKey(), "\x01PART\x01" "DRAW\x01R1\x01PL1");
}

// Users PL1 (in TECH and SHOP) and PL2 (in TECH), a class PART with attributes, a document
// with two states, another class and a link with an attribute, and rights rows for them.
std::string RightsFixture() {
  // The shared data of the tests below. Users, classes, links and methods come before the rights
  // rows that refer to them. Later tests rely on exact numbers, such as two classes, two groups
  // for PL1, three action rights rows and one document rights row, so an added row can change
  // their expected results. Columns left out of a rights row read back as granted.
  return "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
         StoredDigest(platform::Md5Hex("secret")) + "');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PL1', 'One', 'USER', '" +
         StoredDigest(platform::Md5Hex("pw")) + "');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('PL2', 'Two', 'USER');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('TECH', 'Tech', 'ROLE');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('SHOP', 'Shop', 'ROLE');\n"
         "insert into STRUCT_USERS values ('TECH', 'PL1');\n"
         "insert into STRUCT_USERS values ('SHOP', 'PL1');\n"
         "insert into STRUCT_USERS values ('TECH', 'PL2');\n"
         "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'String');\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('PART', 'Part', 1);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TOOL', 'Tool', 2);\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
         " values ('PART', 'MAT', 'Material', 1, 0, 0, 'STRING');\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
         " values ('PART', 'NOTE', 'Note', 0, 1, 1, 'STRING');\n"
         "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Drawing');\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'A', 1);\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS) values ('PART', 'DRAW', 'B');\n"
         "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('HOLDS', 'Holds', 'Held by');\n"
         "insert into DEF_ATTR_LINK (KOD_LINK, KOD_ATTR, NAME_ATTR, PUBLIC_, EDIT_PROP, KOD_TYPE)"
         " values ('HOLDS', 'POS', 'Position', 1, 1, 'STRING');\n"
         "insert into METHODS (KOD_METHOD, NAME_METHOD) values ('CALC', 'Calc');\n"
         "insert into METHODS (KOD_METHOD, NAME_METHOD, PATH) values ('EMPTY', 'Nothing to run', 'empty.dll');\n"
         "insert into ACTION_ (KOD_METHOD, KOD_ACTION, CAPTION, HINT, STYLE, CHECKED, HOTKEY, ORDER_)"
         " values ('CALC', 'RUN', 'Run', 'Runs it', 3, 1, 'Ctrl+R', 1);\n"
         "insert into ACTION_ (KOD_METHOD, KOD_ACTION, HOTKEY, ORDER_) values ('CALC', 'STOP', 'ctrl+r', 2);\n"
         "insert into ACTION_ (KOD_METHOD, KOD_ACTION, ORDER_) values ('CALC', 'HIDE', 3);\n"
         "insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE) values ('ADMIN', 'CALC', 'HIDE', 0);\n"
         "insert into BLANK_REC values ('PART', 'DRAW', 'R1', 'Header');\n"
         "insert into BLANK_REC values ('PART', 'DRAW', 'R2', 'Rows');\n"
         "insert into BLANK_FIELD values ('PART', 'DRAW', 'F1', 'Number');\n"
         // TECH may see PART but not change it; SHOP grants everything.
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT) values ('TECH', 'PART', 1, 0);\n"
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS) values ('SHOP', 'PART');\n"
         // Rows that break the master rule.
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
         " values ('PL2', 'TOOL', 0, 1, 0, 0);\n"
         "insert into RIGHT_LINK (KOD_USER, KOD_LINK, RIGHT_VIEW, RIGHT_CREATE, RIGHT_DELETE) values ('PL1', 'HOLDS', 0, 1, 1);\n"
         "insert into RIGHT_ATTR_LINK (KOD_USER, KOD_LINK, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT) values ('PL1', 'HOLDS', 'POS', 0, 1);\n"
         "insert into RIGHT_ATTR (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT) values ('TECH', 'PART', 'NOTE', 1, 0);\n"
         "insert into RIGHT_DOC (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_EDIT, RIGHT_CH_STATUS) values ('TECH', 'PART', 'DRAW', 0, 0);\n"
         "insert into RIGHT_DOC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_DELETE)"
         " values ('PL1', 'PART', 'DRAW', 'B', 1, 0, 0);\n"
         "insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE) values ('PL1', 'CALC', 'RUN', 0);\n"
         "insert into RIGHT_ACTION (KOD_USER, KOD_METHOD, KOD_ACTION, RIGHT_EXECUTE) values ('TECH', 'CALC', 'STOP', 1);\n"
         "insert into RIGHT_REC_W_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_REC, KOD_STATUS, RIGHT_ADD)"
         " values ('PL1', 'PART', 'DRAW', 'R1', 'A', 0);\n"
         "insert into RIGHT_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS, RIGHT_CH_STATUS)"
         " values ('PL2', 'PART', 'DRAW', 'A', 'B', 0);\n"
         "commit;\n";
}

// Runs the exports inside the test process, with one session and one metadata root shared through
// the library. Each test starts logged in as ADMIN with users and classes loaded; the global
// rights lists stay empty until the test calls their LoadFromDB.
class TavikRightsDatabase : public ::testing::Test {
 protected:
  // The order matters. The script runs first because the database must not be open in this process
  // while isql works on it. Then come initialising, connecting, the user list that Login searches,
  // and the classes, whose actions depend on who is logged in.
  void SetUp() override {
    int code = 0;
    const std::string out = db_.Isql(RightsFixture(), &code);
    ASSERT_EQ(code, 0) << out;
    // Takes away a failure an earlier test may have left, so that the messages below belong to
    // this setup.
    platform::TakeCallFailure();
    ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
    ASSERT_EQ(ConnectTav(), 1) << platform::TakeCallFailure().value_or("");
    ASSERT_NE(LoadUserList(), nullptr);
    ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0) << platform::TakeCallFailure().value_or("");
    ASSERT_NE(LoadTPClassList(), nullptr) << platform::TakeCallFailure().value_or("");
  }
  // Also runs after a test that called Rows, which has already ended the session, so DestroyTav
  // has to bear being called twice.
  void TearDown() override { DestroyTav(); }
  // An unknown code is reported as a test failure, but the null pointer is still returned to the
  // caller.
  TUser* User(const char* code) {
    TUser* u = FindUserIn(Root(), code);
    EXPECT_NE(u, nullptr) << code;
    return u;
  }

  // The reference holds only until DestroyTav, and Rows calls that.
  TTPMethadata& Root() { return *GetTPMethadata(); }
  // The rows of a query, their values separated by blanks; the database is closed for it.
  std::string Rows(const std::string& select) {
    // Ends the session so that isql may open the file. Each pointer or reference into the root is
    // invalid afterwards, which is why the tests call Rows last or copy what they need beforehand.
    DestroyTav();
    // Reading word by word drops isql's padding and line ends, so two rows become a text such as
    // "PL1 0 PL2 0".
    std::istringstream out(db_.Isql("set heading off;\n" + select + "\n"));
    std::string word, joined;
    while (out >> word) joined += (joined.empty() ? "" : " ") + word;
    return joined;
  }
  // Compares codes exactly and throws when nothing matches, because a reference cannot express
  // "not found".
  TTPUserClassRights& Entry(TTPUserClassRightsList& list, const char* kodClass) {
    for (int32_t i = 0; i < list.Count(); ++i)
      if (list.GetEntry(i)->KodClass == kodClass) return *list.GetEntry(i);
    throw std::runtime_error(std::string("no entry for ") + kodClass);
  }

  // Built before SetUp, so the alias table is in place for InitTav, and destroyed after TearDown,
  // so the file outlives the connection.
  test::TPlanningDatabase db_;
};

TEST_F(TavikRightsDatabase, RowsAreReadThroughTheSettersAndTheActionListFiresNoCountEvent) {
  for (int pass = 0; pass < 2; ++pass) {  // a second load does not double
    Root().ClassRights->LoadFromDB(Root().Kod);
    Root().LinkRights->LoadFromDB(Root().Kod);
    Root().LinkAttrRights->LoadFromDB(Root().Kod);
  }
  ASSERT_EQ(Root().ClassRights->Count(), 3);
  // Codes are given in the order class, user. IndexOfRights gives -1 when there is no such row, so
  // the check below must precede GetEntry.
  const int32_t tool = Root().ClassRights->IndexOfRights({"TOOL", "PL2"});
  ASSERT_GE(tool, 0);
  const TTPClassRights& t = Root().ClassRights->GetEntry(tool)->Rights;
  // The row holds view 0, edit 1, create 0, delete 0. Refusing view clears everything, granting
  // edit then sets edit and view, and the last two zeros stay.
  EXPECT_EQ(std::vector<bool>({t.RightView, t.RightEdit, t.RightCreate, t.RightDelete}),
            std::vector<bool>({true, true, false, false}))
      << "view refused, then edit granted grants view again";
  // Here view is applied after the others: create and delete are granted from the row, then view 0
  // takes them away again. The stored flags 0, 1, 1 thus become all refused.
  const TTPLinkRights& l = Root().LinkRights->GetEntry(0)->Rights;
  EXPECT_FALSE(l.RightCreate || l.RightDelete || l.RightView) << "view applied last refuses all";
  const TTPLinkAttrRights& la = Root().LinkAttrRights->GetEntry(0)->Rights;
  EXPECT_FALSE(la.RightEdit || la.RightView);
  EXPECT_EQ(Root().ClassRights->GetEntry(0)->Kod.size(), 32u) << "entries get a generated code";
  EXPECT_EQ(Root().ClassRights->GetEntry(0)->Owner, Root().ClassRights);

  std::vector<int32_t> items, counts;
  Root().ActionRights->OnLoadItem = [&](TCommonList*, int32_t i) { items.push_back(i); };
  Root().ActionRights->OnLoadCount = [&](TCommonList*, int32_t n) { counts.push_back(n); };
  // Adds 100 so that a count from the document list can be told from one sent by the action list.
  Root().DocRights->OnLoadCount = [&](TCommonList*, int32_t n) { counts.push_back(100 + n); };
  Root().ActionRights->LoadFromDB(Root().Kod);
  Root().DocRights->LoadFromDB(Root().Kod);
  EXPECT_EQ(items, std::vector<int32_t>({0, 1, 2}));
  // 100 is 100 + 0: the handler runs once and receives 0, although the fixture has a document
  // rights row.
  EXPECT_EQ(counts, std::vector<int32_t>({100})) << "only the document list reports its count";
  EXPECT_EQ(Root().ActionRights->GetEntry(Root().ActionRights->IndexOfRights({"CALC", "RUN", "PL1"}))->RightExecute, 0);

  Root().RecordRightsWithStatus->LoadFromDB(Root().Kod);
  Root().DocStatusRights->LoadFromDB(Root().Kod);
  ASSERT_EQ(Root().RecordRightsWithStatus->Count(), 1);
  const TTPUserRecordRightsWithStatus& r = *Root().RecordRightsWithStatus->GetEntry(0);
  // The row names only RIGHT_ADD, as 0; the other three were left to the table and read as 1.
  EXPECT_EQ(std::vector<int>({r.RightEdit, r.RightAdd, r.RightInsert, r.RightDelete}), std::vector<int>({1, 0, 1, 1}));
  EXPECT_EQ(r.KodStatus, "A");
  ASSERT_EQ(Root().DocStatusRights->Count(), 1);
  EXPECT_EQ(Root().DocStatusRights->GetEntry(0)->KodNextStatus, "B");
  EXPECT_EQ(Root().DocStatusRights->GetEntry(0)->RightChangeStatus, 0);
}

TEST_F(TavikRightsDatabase, KeyedLookupsIgnoreLetterCaseAndCodeScansDoNot) {
  Root().ClassRights->LoadFromDB(Root().Kod);
  Root().DocRights->LoadFromDB(Root().Kod);
  Root().LinkAttrRights->LoadFromDB(Root().Kod);
  // Document rights take class, user, attribute. The third case has the last two swapped and must
  // miss: the positions of the codes count, not just the set of them.
  const std::pair<std::vector<std::string>, bool> docs[] = {
      {{"PART", "TECH", "DRAW"}, true}, {{"part", "tech", "draw"}, true}, {{"PART", "DRAW", "TECH"}, false}};
  for (const auto& [codes, found] : docs) EXPECT_EQ(Root().DocRights->IndexOfRights(codes) >= 0, found) << codes[1];
  EXPECT_GE(Root().ClassRights->IndexOfRights({"PART", "TECH"}), 0);
  // Class rights have no key, so the codes are compared one by one and "tech" is not "TECH".
  EXPECT_EQ(Root().ClassRights->IndexOfRights({"PART", "tech"}), -1);
  // For link attributes the order is link, attribute, user, unlike the document rights above,
  // where the user stands second.
  EXPECT_GE(Root().LinkAttrRights->IndexOfRights({"HOLDS", "POS", "PL1"}), 0);
  EXPECT_EQ(Root().LinkAttrRights->IndexOfRights({"holds", "POS", "PL1"}), -1);
}

TEST_F(TavikRightsDatabase, AnObjectListHasAnEntryPerUserWithStoredOrFullRights) {
  Root().ClassRights->LoadFromDB(Root().Kod);
  int32_t saves = 0;
  Root().ClassRights->OnSaveItem = [&](TCommonList*, int32_t) { ++saves; };
  std::unique_ptr<TTPRightsList<TTPUserClassRights>> list(Root().ClassRights->BuildForObject({"PART"}));
  // Every user gets an entry, groups and ADMIN included, whether or not a row is stored.
  ASSERT_EQ(list->Count(), Root().Users->Count());
  EXPECT_TRUE(static_cast<bool>(list->OnSaveItem)) << "the global list's events are copied";
  // The result has the concrete list type although it is returned as its base. The static_casts in
  // the tests below depend on that.
  EXPECT_NE(dynamic_cast<TTPUserClassRightsList*>(list.get()), nullptr);
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TTPUserClassRights& e = *list->GetEntry(i);
    EXPECT_EQ(e.KodUser, Root().Users->GetUser(i)->Kod) << "users in list order";
    EXPECT_EQ(e.KodClass, "PART");
    EXPECT_FALSE(e.Modified);
    const bool tech = e.KodUser == "TECH";
    // PL1 belongs to TECH yet keeps edit here: building a list reads only a user's own row and
    // does not apply the groups. Inheritance happens when a group's rights are stored.
    EXPECT_EQ(e.Rights.RightEdit, !tech) << e.KodUser << ": TECH's row refuses edit, the others have none or grant";
    EXPECT_TRUE(e.Rights.RightView && e.Rights.RightCreate && e.Rights.RightDelete) << e.KodUser;
  }

  Root().DocRightsWithStatus->LoadFromDB(Root().Kod);
  Root().DocRightsWithStatus->OnSaveItem = [&](TCommonList*, int32_t) {};
  std::unique_ptr<TTPRightsList<TTPUserClassDocumentRightsWithStatus>> states(
      Root().DocRightsWithStatus->BuildForObject({"PART", "DRAW"}));
  // One entry for each pair of user and state; the document DRAW has the two states A and B.
  ASSERT_EQ(states->Count(), 2 * Root().Users->Count());
  EXPECT_FALSE(static_cast<bool>(states->OnSaveItem)) << "the list with states keeps no events";
  std::vector<std::string> order;
  for (int32_t i = 0; i < 4; ++i) order.push_back(states->GetEntry(i)->KodUser + states->GetEntry(i)->KodStatus);
  const std::string u0 = Root().Users->GetUser(0)->Kod, u1 = Root().Users->GetUser(1)->Kod;
  EXPECT_EQ(order, std::vector<std::string>({u0 + "A", u0 + "B", u1 + "A", u1 + "B"})) << "users outer, states inner";
  // The order is class, user, attribute, state. PL1 has a stored row for state B only, so B
  // refuses edit while A falls back to full rights.
  const int32_t pl1b = states->IndexOfRights({"PART", "PL1", "DRAW", "B"});
  ASSERT_GE(pl1b, 0);
  EXPECT_FALSE(states->GetEntry(pl1b)->Rights.RightEdit);
  EXPECT_TRUE(states->GetEntry(states->IndexOfRights({"PART", "PL1", "DRAW", "A"}))->Rights.RightEdit);
}

// The getters build a user's list on first use from whatever the global lists hold at that moment,
// so those are loaded first.
TEST_F(TavikRightsDatabase, AUserListCoversEveryObjectAndIsKeptUntilDropped) {
  Root().AttrRights->LoadFromDB(Root().Kod);
  Root().DocRightsWithStatus->LoadFromDB(Root().Kod);
  Root().LinkAttrRights->LoadFromDB(Root().Kod);
  TUser* tech = User("TECH");
  TUser* pl1 = User("PL1");
  TTPUserClassAttrRightsList* attrs = tech->GetAttrRights();
  ASSERT_EQ(attrs->Count(), 2);
  // The entries follow the attributes of PART. TOOL has none and adds nothing.
  EXPECT_EQ(attrs->GetEntry(0)->KodAttr + attrs->GetEntry(1)->KodAttr, "MATNOTE");
  EXPECT_TRUE(attrs->GetEntry(0)->Rights.RightEdit);
  // TECH's stored row refuses edit for NOTE; MAT has no row and is granted.
  EXPECT_FALSE(attrs->GetEntry(1)->Rights.RightEdit);
  EXPECT_EQ(tech->GetAttrRights(), attrs) << "built once";
  // Setting null drops the cached list, and `attrs` must not be used after this.
  tech->SetAttrRights(nullptr);
  EXPECT_EQ(tech->AttrRights, nullptr);
  EXPECT_EQ(tech->GetAttrRights()->Count(), 2) << "rebuilt on next use";

  TTPUserClassDocumentRightsWithStatusList* states = pl1->GetDocRightsWithStatus();
  // Only PART has a document, and it has two states, so two entries cover everything.
  ASSERT_EQ(states->Count(), 2);
  EXPECT_EQ(states->GetEntry(0)->KodStatus + states->GetEntry(1)->KodStatus, "AB");
  EXPECT_TRUE(states->GetEntry(0)->Rights.RightDelete);
  EXPECT_FALSE(states->GetEntry(1)->Rights.RightDelete);
  TTPUserLinkAttrRightsList* linkAttrs = pl1->GetLinkAttrRights();
  ASSERT_EQ(linkAttrs->Count(), 1);
  // The stored row refuses view but grants edit. As view is applied last, the user's list shows
  // view refused.
  EXPECT_FALSE(linkAttrs->GetEntry(0)->Rights.RightView);
  // Root().ClassRights was not loaded in this test, so no stored row can be found. The number of
  // entries still comes from the classes.
  EXPECT_EQ(pl1->GetClassRights()->Count(), Root().Classes->Count()) << "the class list is not loaded: all granted";
  EXPECT_TRUE(pl1->GetClassRights()->GetEntry(0)->Rights.RightEdit);

  TUser loose(nullptr, "LOOSE");
  EXPECT_EQ(loose.GetDocRights()->Count(), 0) << "a user without a root gets an empty list";
}

// For each flag the result is granted only if no direct group refuses it; a group without a row
// counts as granting everything.
TEST_F(TavikRightsDatabase, AMemberInheritsTheAndOfItsDirectGroups) {
  Root().ClassRights->LoadFromDB(Root().Kod);
  Root().DocRights->LoadFromDB(Root().Kod);
  TUser* tech = User("TECH");
  TUser* pl1 = User("PL1");
  TUser* pl2 = User("PL2");
  ASSERT_EQ(pl1->Groups->Count(), 2);
  const TTPUserClassRights& techPart = *Root().ClassRights->GetEntry(Root().ClassRights->IndexOfRights({"PART", "TECH"}));
  // Returns a new record owned by the caller, with the class code of the given row and the code of
  // the member. The edit flags are 0 from TECH and 1 from SHOP, which gives 0.
  std::unique_ptr<TTPUserClassRights> one(tech->InheritClassRights(*pl1, techPart));
  EXPECT_EQ(one->KodUser, "PL1");
  EXPECT_EQ(one->KodClass, "PART");
  EXPECT_FALSE(one->Rights.RightEdit) << "TECH refuses, SHOP grants";
  EXPECT_TRUE(one->Rights.RightView && one->Rights.RightCreate && one->Rights.RightDelete);

  // No group of PL2 has a row for TOOL: everything granted, PL2's own row takes no part.
  TTPUserClassRights tool;
  // TECH has no row for TOOL, so this record only names the class to look for.
  tool.KodClass = "TOOL", tool.KodUser = "TECH";
  std::unique_ptr<TTPUserClassRights> two(tech->InheritClassRights(*pl2, tool));
  // PL2's own row refuses create and delete. As the result grants both, only the groups were
  // consulted.
  EXPECT_TRUE(two->Rights.RightView && two->Rights.RightEdit && two->Rights.RightCreate && two->Rights.RightDelete);

  const TTPUserClassDocumentRights& techDraw =
      *Root().DocRights->GetEntry(Root().DocRights->IndexOfRights({"PART", "TECH", "DRAW"}));
  std::unique_ptr<TTPUserClassDocumentRights> doc(tech->InheritDocRights(*pl1, techDraw));
  // TECH's row refuses edit and change of status and leaves the rest granted. SHOP has no document
  // row, so it takes nothing away.
  EXPECT_EQ(std::vector<bool>({doc->Rights.RightView, doc->Rights.RightEdit, doc->Rights.RightChangeStatus,
                               doc->Rights.RightDropStatus}),
            std::vector<bool>({true, false, false, true}));
}

// Follows one change through three places: the rights table, the root's global list and the lists
// cached by users. It does so first from the user's side and then from the class's side.
TEST_F(TavikRightsDatabase, AGroupsStoredChangeReachesItsMembersInTheDatabaseAndInMemory) {
  Root().ClassRights->LoadFromDB(Root().Kod);
  TUser* tech = User("TECH");
  TUser* pl1 = User("PL1");
  TTPUserClassRights& part = Entry(*tech->GetClassRights(), "PART");
  // A changed flag is not enough: the store goes by Modified, which the caller has to set.
  part.Rights.SetRightDelete(false);
  part.Modified = true;
  std::vector<int32_t> saves;
  tech->ClassRights->OnSaveCount = [&](TCommonList*, int32_t n) { saves.push_back(n); };
  tech->ClassRights->OnSaveItem = [&](TCommonList*, int32_t i) { saves.push_back(100 + i); };
  // Gives PL1 a cached list from before the change, so there is something to drop.
  TTPUserClassRightsList* before = pl1->GetClassRights();
  ASSERT_EQ(UpdateUserClassRights(tech), 1) << platform::TakeCallFailure().value_or("");
  // The handlers get a count of 0, then the items 0 and 1, then a count of 1. Both classes are
  // reported although only PART was changed.
  EXPECT_EQ(saves, std::vector<int32_t>({0, 100, 101, 1}));
  EXPECT_FALSE(part.Modified);
  // PL1 is in TECH (edit and now delete refused) and SHOP (all granted).
  const TTPClassRights& global = Root().ClassRights->GetEntry(Root().ClassRights->IndexOfRights({"PART", "PL1"}))->Rights;
  // PL1 had no row for PART in the fixture; the store created one. View and create are granted by
  // both groups, while edit and delete are refused by TECH.
  EXPECT_EQ(std::vector<bool>({global.RightView, global.RightEdit, global.RightCreate, global.RightDelete}),
            std::vector<bool>({true, false, true, false}));
  EXPECT_NE(pl1->ClassRights, before) << "the member's list was dropped and rebuilt";
  EXPECT_FALSE(Entry(*pl1->GetClassRights(), "PART").Rights.RightDelete);

  // Object side: PL1 may no longer create tools.
  TTPClass* toolClass = static_cast<TTPClass*>(Root().Classes->ItemByKey("TOOL"));
  ASSERT_NE(toolClass, nullptr);
  // UserRights is filled by hand, since UpdateClassRights stores the entries of the class's own
  // list. BuildForObject returns the base type, hence the cast.
  toolClass->UserRights = static_cast<TTPUserClassRightsList*>(Root().ClassRights->BuildForObject({"TOOL"}));
  TTPUserClassRights& pl1Tool =
      *toolClass->UserRights->GetEntry(toolClass->UserRights->IndexOfRights({"TOOL", "PL1"}));
  pl1Tool.Rights.SetRightCreate(false);
  pl1Tool.Modified = true;
  ASSERT_EQ(UpdateClassRights(toolClass), 1) << platform::TakeCallFailure().value_or("");
  EXPECT_EQ(pl1->ClassRights, nullptr) << "the named user's list is dropped";
  // The getter builds a new list from the root's global rights, so the refusal can only be here if
  // the store updated those too.
  EXPECT_FALSE(Entry(*pl1->GetClassRights(), "TOOL").Rights.RightCreate) << "and carried over";

  // PL2 is in TECH alone and so gets TECH's flags for PART. Its TOOL row still reads 0 1 0 0:
  // nothing changed it, so the table keeps the raw values that memory reads as 1 1 0 0. TECH has
  // no TOOL row because that entry was not marked.
  EXPECT_EQ(Rows("select KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE from RIGHT_CLASS"
                 " order by 2, 1;"),
            "PL1 PART 1 0 1 0 PL2 PART 1 0 1 0 SHOP PART 1 1 1 1 TECH PART 1 0 1 0 PL1 TOOL 1 1 0 1 PL2 TOOL 0 1 0 0");
}

TEST_F(TavikRightsDatabase, AFailingStatementLeavesTheRestMarkedForTheNextStore) {
  Root().ClassRights->LoadFromDB(Root().Kod);
  TUser* tech = User("TECH");
  TTPUserClassRightsList& list = *tech->GetClassRights();
  ASSERT_EQ(list.Count(), 2);
  // Entry 0 comes before entry 1, so the failing statement is met before the good change is
  // finished.
  list.GetEntry(0)->KodClass = "NOWHERE";  // the row breaks the class key
  list.GetEntry(0)->Modified = true;
  list.GetEntry(1)->Rights.SetRightEdit(false);
  list.GetEntry(1)->Modified = true;
  EXPECT_EQ(UpdateUserClassRights(tech), 0);
  EXPECT_NE(platform::TakeCallFailure().value_or(""), "");
  // Both marks must survive a failed store; otherwise the next one would skip changes that never
  // reached the table.
  EXPECT_TRUE(list.GetEntry(0)->Modified && list.GetEntry(1)->Modified);
  // With its mark cleared, the entry with the bad class code is passed over and the other one can
  // be stored.
  list.GetEntry(0)->Modified = false;
  ASSERT_EQ(UpdateUserClassRights(tech), 1) << platform::TakeCallFailure().value_or("");
  EXPECT_FALSE(list.GetEntry(1)->Modified);
  // TECH's refusal of edit for TOOL is passed on to both members. PL1 gets a new row, and in PL2's
  // existing one edit goes from 1 to 0.
  EXPECT_EQ(Rows("select KOD_USER, RIGHT_EDIT from RIGHT_CLASS where KOD_CLASS = 'TOOL' order by 1;"),
            "PL1 0 PL2 0 TECH 0");
}

TEST_F(TavikRightsDatabase, MethodsHoldTheActionsTheSessionMayRunWithTheirHotKeysOnce) {
  ASSERT_EQ(Root().Methods->Count(), 2);
  TTPMethod* calc = Root().Methods->MethodByKey("calc");
  ASSERT_NE(calc, nullptr);
  // CALC has three actions in the table. The rows are filtered by the rights of the logged-in user
  // while loading, so a login as someone else could give another number.
  ASSERT_EQ(calc->Actions->Count(), 2) << "HIDE is refused to ADMIN";
  const TTPAction* run = calc->Actions->GetAction(0);
  EXPECT_EQ(run->Kod + "/" + run->Name + "/" + run->Hint, "RUN/Run/Runs it");
  // Style and Checked come from the row; Down and IsLoged were not given there and read as 0.
  EXPECT_EQ(std::vector<int>({run->Style, run->Checked, run->Down, run->IsLoged}), std::vector<int>({3, 1, 0, 0}));
  EXPECT_EQ(run->GetMethod(), calc);
  EXPECT_EQ(run->GetMethadata(), &Root());
  EXPECT_EQ(calc->Actions->GetAction(1)->Kod, "STOP");
  const TTPMethod* empty = Root().Methods->MethodByKey("EMPTY");
  EXPECT_EQ(empty->Path, "empty.dll");
  // A method without actions must still be listed, with an empty action list.
  EXPECT_EQ(empty->Actions->Count(), 0);
  // RUN comes first with "Ctrl+R", so its spelling is kept and STOP's "ctrl+r" adds nothing.
  EXPECT_EQ(Root().Methods->HotKeys, std::vector<std::string>({"Ctrl+R"})) << "hot keys differing in case count once";
  // Loading into a root already filled must replace the methods, actions and hot keys, not append
  // to them.
  ASSERT_NE(LoadTPClassList(), nullptr);
  EXPECT_EQ(Root().Methods->Count(), 2) << "a second load reads each method once";
  EXPECT_EQ(Root().Methods->MethodByKey("CALC")->Actions->Count(), 2);
  EXPECT_EQ(Root().Methods->HotKeys.size(), 1u);

  // The XML form: a method list without EXCEPT reads as 1, an action list without it as 0.
  std::string xml = test::SavedRoot(Root());
  EXPECT_EQ(xml.find("<TPMethodList EXCEPT"), std::string::npos) << "the method list writes no EXCEPT";
  const std::string written = "<TPActionList EXCEPT=\"0\"";
  // Cuts the attribute out of the first action list only. If the text were not found, replace
  // would throw std::out_of_range, so a change in the written form shows up here.
  xml.replace(xml.find(written), written.size(), "<TPActionList");
  platform::TXmlDocument doc;
  doc.LoadFromBytes(xml);
  // A second, empty root without a database, so all it holds afterwards comes from the XML.
  TTPMethadata back("");
  back.LoadFromXML(doc.Root());
  // The two lists read a missing EXCEPT differently: 1 for methods and 0 for actions. Writing and
  // reading have to agree on this, because the method list leaves the attribute out.
  EXPECT_EQ(back.Methods->Except, 1);
  const TTPMethod* calcBack = back.Methods->MethodByKey("CALC");
  ASSERT_NE(calcBack, nullptr);
  EXPECT_EQ(calcBack->Actions->Except, 0);
  ASSERT_EQ(calcBack->Actions->Count(), 2);
  const TTPAction* runBack = calcBack->Actions->GetAction(0);
  EXPECT_EQ(runBack->Hint, "Runs it");
  EXPECT_EQ(std::vector<int>({runBack->Style, runBack->Checked}), std::vector<int>({3, 1}));
  EXPECT_EQ(runBack->HotKey, "") << "hot keys are not part of the form";
  EXPECT_TRUE(back.Methods->HotKeys.empty());
  EXPECT_EQ(back.Methods->MethodByKey("EMPTY")->Path, "empty.dll");
}

TEST_F(TavikRightsDatabase, UserListsWalkActionsAndEachDocumentsRecordsAndFields) {
  // The stored rows have to be in the root before the getters run, since a user's list takes its
  // rights when it is built.
  Root().ActionRights->LoadFromDB(Root().Kod);
  Root().RecordRightsWithStatus->LoadFromDB(Root().Kod);
  Root().FieldRights->LoadFromDB(Root().Kod);
  TUser* pl1 = User("PL1");
  TTPUserActionRightsList& actions = *pl1->GetActionRights();
  // HIDE was refused to ADMIN and so was never loaded. The user list walks the loaded actions and
  // therefore has RUN and STOP only.
  ASSERT_EQ(actions.Count(), 2);
  EXPECT_EQ(actions.GetEntry(0)->KodMethod + "." + actions.GetEntry(0)->KodAction, "CALC.RUN");
  EXPECT_EQ(actions.GetEntry(0)->RightExecute, 0);
  // The stored row for STOP belongs to TECH. PL1 has none of its own and gets the default.
  EXPECT_EQ(actions.GetEntry(1)->RightExecute, 1);
  TTPUserRecordRightsWithStatusList& records = *pl1->GetRecordRightsWithStatus();
  std::vector<std::string> order;
  for (int32_t i = 0; i < records.Count(); ++i) order.push_back(records.GetEntry(i)->KodStatus + records.GetEntry(i)->KodRec);
  // Two states times two records give four entries.
  EXPECT_EQ(order, std::vector<std::string>({"AR1", "AR2", "BR1", "BR2"})) << "states outer, records inner";
  // The stored row is for R1 in state A, which is entry 0. Entry 1 is R2 in the same state and
  // stays granted.
  EXPECT_EQ(records.GetEntry(0)->RightAdd, 0);
  EXPECT_EQ(records.GetEntry(1)->RightAdd, 1);
  ASSERT_EQ(pl1->GetFieldRights()->Count(), 1);
  EXPECT_EQ(pl1->GetFieldRights()->GetEntry(0)->KodField, "F1");

  // Storing a record entry drops the record's cached list.
  TTPClassDocument* draw = Root().Classes->ClassByKey("PART")->Documents->DocumentByKey("DRAW");
  // Plants an empty list as a marker; all that matters is whether it is still there after the
  // store.
  draw->Records->ItemByCode("R1")->SetRightsCache(new TTPUserRecordRightsList(nullptr, true));
  records.GetEntry(0)->SetAllRights(false);
  records.GetEntry(0)->Modified = true;
  // Despite its name, this export also stores the user's changed record rights.
  ASSERT_EQ(UpdateUserClassRights(pl1), 1) << platform::TakeCallFailure().value_or("");
  EXPECT_EQ(draw->Records->ItemByCode("R1")->RightsCache, nullptr);
  // A single row: the existing one was updated in place, and RIGHT_EDIT went from granted to 0
  // along with RIGHT_ADD.
  EXPECT_EQ(Rows("select KOD_USER, KOD_REC, KOD_STATUS, RIGHT_EDIT, RIGHT_ADD from RIGHT_REC_W_STATUS;"),
            "PL1 R1 A 0 0");
}

// Action rights differ from the other kinds: after a store the root's list is read from the table
// again, so entries held from it before are no longer valid.
TEST_F(TavikRightsDatabase, StoringActionRightsReadsTheRootsListAgain) {
  Root().ActionRights->LoadFromDB(Root().Kod);
  TTPAction* run = Root().Methods->MethodByKey("CALC")->Actions->ActionByKey("RUN");
  TTPUserActionRightsList& list = *run->GetUserRights();
  ASSERT_EQ(list.Count(), Root().Users->Count());
  // The codes stand in the order method, action, user.
  TTPUserActionRights& tech = *list.GetEntry(list.IndexOfRights({"CALC", "RUN", "TECH"}));
  tech.RightExecute = 0;
  tech.Modified = true;
  // Called only to give TECH a cached list that the store can drop.
  User("TECH")->GetActionRights();
  ASSERT_EQ(UpdateActionRights(run), 1) << platform::TakeCallFailure().value_or("");
  EXPECT_FALSE(tech.Modified);
  EXPECT_EQ(User("TECH")->ActionRights, nullptr) << "the named user's list is dropped";
  // The same address as before, so the references `list` and `tech` can still be used below.
  EXPECT_EQ(run->UserRights, &list) << "the action keeps its own list";
  std::vector<std::string> held;
  // Copies the root's list into text while the session is still open, because Rows ends it.
  // Sorting removes any dependence on the order of loading, and the format matches what Rows
  // returns.
  for (int32_t i = 0; i < Root().ActionRights->Count(); ++i) {
    const TTPUserActionRights& e = *Root().ActionRights->GetEntry(i);
    held.push_back(e.KodUser + " " + e.KodAction + " " + std::to_string(e.RightExecute));
  }
  std::sort(held.begin(), held.end());
  std::string joined;
  for (const std::string& h : held) joined += (joined.empty() ? "" : " ") + h;

  // A statement that fails still leaves the root's list read again.
  tech.KodUser = std::string(40, 'X');
  // The user code now has 40 characters, which makes the statement for this entry fail.
  tech.Modified = true;
  // A mark set on an entry in memory disappears only if the list is replaced, so it shows whether
  // the root's list was read again.
  Root().ActionRights->GetEntry(0)->Modified = true;
  EXPECT_EQ(UpdateActionRights(run), 0);
  EXPECT_NE(platform::TakeCallFailure().value_or(""), "");
  EXPECT_TRUE(tech.Modified);
  EXPECT_FALSE(Root().ActionRights->GetEntry(0)->Modified) << "a fresh list";
  // The table still equals what the root held after the first, successful store, so the failed one
  // left nothing behind.
  EXPECT_EQ(Rows("select KOD_USER, KOD_ACTION, RIGHT_EXECUTE from RIGHT_ACTION order by 1, 2;"), joined);
  // Storing TECH's refusal of RUN added rows for TECH and PL2 and found PL1's already at 0. The
  // rows for HIDE and STOP are as in the fixture.
  EXPECT_EQ(joined, "ADMIN HIDE 0 PL1 RUN 0 PL2 RUN 0 TECH RUN 0 TECH STOP 1") << "TECH's members inherit the refusal";
}

TEST_F(TavikRightsDatabase, ADocumentsRightsPerStateAreStoredAndItsListsDropped) {
  Root().DocRights->LoadFromDB(Root().Kod);
  Root().DocRightsWithStatus->LoadFromDB(Root().Kod);
  TTPClassDocument* draw = Root().Classes->ClassByKey("PART")->Documents->DocumentByKey("DRAW");
  TTPUserClassDocumentRightsWithStatusList& states = *draw->GetUserRightsWithStatus();
  // TECH has no stored row per state, so this entry starts with everything granted and the refusal
  // of edit is the only change.
  TTPUserClassDocumentRightsWithStatus& techA = *states.GetEntry(states.IndexOfRights({"PART", "TECH", "DRAW", "A"}));
  techA.Rights.SetRightEdit(false);
  techA.Modified = true;
  // Builds the plain list too, so that the checks below can see both caches dropped.
  draw->GetUserRights();
  ASSERT_EQ(UpdateDocRights(draw), 1) << platform::TakeCallFailure().value_or("");
  // From here on `states` and `techA` refer to a list that is gone; the next check fetches a new
  // one through the getter.
  EXPECT_EQ(draw->UserRights, nullptr);
  EXPECT_EQ(draw->UserRightsWithStatus, nullptr) << "both lists are built again on next use";
  EXPECT_FALSE(draw->GetUserRightsWithStatus()->GetEntry(draw->GetUserRightsWithStatus()->IndexOfRights(
                                                                 {"PART", "PL2", "DRAW", "A"}))
                   ->Rights.RightEdit)
      << "carried over to TECH's member";
  // State A now has a row for TECH and one for each member, all 1 0 1. PL1's row for B is the one
  // from the fixture, untouched because only A was changed.
  EXPECT_EQ(Rows("select KOD_USER, KOD_STATUS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_DELETE from RIGHT_DOC_W_STATUS"
                 " order by 1, 2;"),
            "PL1 A 1 0 1 PL1 B 1 0 0 PL2 A 1 0 1 TECH A 1 0 1");
}

// Runs as ADMIN, so the administrator check passes and the missing object is what stops each call.
TEST_F(TavikRightsDatabase, ARightsExportGivenNoObjectFails) {
  const std::pair<const char*, std::function<int32_t()>> calls[] = {
      {"UpdateUserClassRights", [] { return UpdateUserClassRights(nullptr); }},
      {"UpdateClassRights", [] { return UpdateClassRights(nullptr); }},
      {"UpdateAttrRights", [] { return UpdateAttrRights(nullptr); }},
      {"UpdateDocRights", [] { return UpdateDocRights(nullptr); }},
      {"UpdateActionRights", [] { return UpdateActionRights(nullptr); }},
      {"UpdateLinkRights", [] { return UpdateLinkRights(nullptr); }},
      {"UpdateLinkAttrRights", [] { return UpdateLinkAttrRights(nullptr); }}};
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), 0) << name;
    // TakeCallFailure removes the message it returns, so each round sees the failure of its own
    // call.
    EXPECT_EQ(platform::TakeCallFailure().value_or(""), "No object was given") << name;
  }
}

TEST_F(TavikRightsDatabase, OnlyALoggedInAdministratorStoresRights) {
  // SetUp logged in as ADMIN. The session is ended and built up again in the same order, this time
  // as the plain user PL1.
  DestroyTav();
  ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
  ASSERT_EQ(ConnectTav(), 1);
  ASSERT_NE(LoadUserList(), nullptr);
  ASSERT_GT(Login("PL1", "pw", 0, 0), 0) << platform::TakeCallFailure().value_or("");
  ASSERT_NE(LoadTPClassList(), nullptr);
  Root().ClassRights->LoadFromDB(Root().Kod);
  TUser* tech = User("TECH");
  TTPUserClassRights& part = Entry(*tech->GetClassRights(), "PART");
  part.Rights.SetRightView(false);
  // Real changes are prepared for every call below. Without them a store that did nothing would
  // leave the tables just as a refused one does.
  part.Modified = true;
  TTPClass* partClass = static_cast<TTPClass*>(Root().Classes->ItemByKey("PART"));
  ASSERT_NE(partClass, nullptr);
  // The class gets its list by hand, as UpdateClassRights works on the entries found there.
  partClass->UserRights = static_cast<TTPUserClassRightsList*>(Root().ClassRights->BuildForObject({"PART"}));
  partClass->UserRights->GetEntry(0)->Modified = true;
  partClass->UserRights->GetEntry(0)->Rights.SetRightView(false);

  Root().ActionRights->LoadFromDB(Root().Kod);
  TTPAction* stop = Root().Methods->MethodByKey("CALC")->Actions->ActionByKey("STOP");
  ASSERT_NE(stop, nullptr);
  // The getters return the same cached list on each call, so the change and the mark land on one
  // entry.
  stop->GetUserRights()->GetEntry(0)->RightExecute = 0;
  stop->GetUserRights()->GetEntry(0)->Modified = true;
  TTPClassDocument* draw = partClass->Documents->DocumentByKey("DRAW");
  draw->GetUserRights()->GetEntry(0)->Rights.SetRightView(false);
  draw->GetUserRights()->GetEntry(0)->Modified = true;

  const std::pair<const char*, std::function<int32_t()>> calls[] = {
      {"UpdateUserClassRights", [&] { return UpdateUserClassRights(tech); }},
      {"UpdateClassRights", [&] { return UpdateClassRights(partClass); }},
      {"UpdateActionRights", [&] { return UpdateActionRights(stop); }},
      {"UpdateDocRights", [&] { return UpdateDocRights(draw); }}};
  for (const auto& [name, call] : calls) {
    EXPECT_EQ(call(), 0) << name;
    const std::string failure = platform::TakeCallFailure().value_or("");
    // The refusal names the logged-in user, which distinguishes it from failures such as a missing
    // object.
    EXPECT_NE(failure.find("PL1"), std::string::npos) << name << ": " << failure;
  }
  // A refused store keeps the mark, as a failed statement does.
  EXPECT_TRUE(part.Modified);
  // PART has its two fixture rows, both with view still granted, followed by the three action rows
  // and the one document row.
  EXPECT_EQ(Rows("select KOD_USER, RIGHT_VIEW from RIGHT_CLASS where KOD_CLASS = 'PART' order by 1;"
                 "select count(*) from RIGHT_ACTION; select count(*) from RIGHT_DOC;"),
            "SHOP 1 TECH 1 3 1") << "no statement ran";
}

}  // namespace
}  // namespace kv::planning
