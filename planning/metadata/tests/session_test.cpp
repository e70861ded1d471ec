// Connection, session, users and groups on an embedded database made
// from the schema: logins and their errors, the administrator's rights over users, the kinds
// an update may change between, group membership, salted password digests, and a program
// that runs the whole session through libTavik.so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/tests/planning_database.h"
#include "platform/bde.h"
#include "platform/call_failure.h"
#include "platform/md5_digest.h"
#include "tests/support/exported_names.h"

namespace kv::planning {
namespace {

using test::W;

// Builds the script that fills the user table. ADMIN gets a salted digest and PLANNER1 a bare MD5
// one, so both forms are tried at login. A STRUCT_USERS row is group first, then member: SHOP
// holds TECH, and TECH holds PLANNER1. ODD has its kind in small letters on purpose.
std::string Users(const std::string& legacyDigest = platform::Md5Hex("plan1")) {
  return "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', '" + W("Администратор") +
         "', 'ADMIN', '" + StoredDigest(platform::Md5Hex("secret")) + "');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PLANNER1', 'Planner', 'USER', '" +
         legacyDigest + "');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('TECH', 'Tech', 'ROLE');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('SHOP', 'Shop', 'ROLE');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('BENCH', 'Bench', 'RM');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('DRAFT', 'Draft', 'DOCSTAT');\n"
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('ODD', 'Odd', 'role');\n"
         "insert into STRUCT_USERS values ('TECH', 'PLANNER1');\n"
         "insert into STRUCT_USERS values ('SHOP', 'TECH');\n"
         "commit;\n";
}

// A database with the users above, opened through the exports.
class TavikSession : public ::testing::Test {
 protected:
  // The rows are committed by isql before the module connects, so LoadUserList sees them all. A
  // failure left over from an earlier test is taken first; otherwise it could be mistaken for one
  // of this test's.
  void SetUp() override {
    int code = 0;
    const std::string out = db_.Isql(Users(), &code);
    ASSERT_EQ(code, 0) << out;
    platform::TakeCallFailure();
    ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
    ASSERT_EQ(ConnectTav(), 1) << platform::TakeCallFailure().value_or("");
    ASSERT_NE(LoadUserList(), nullptr);
  }
  // Also runs after a test that has called DestroyTav itself, so the call has to bear being made
  // with nothing left to destroy.
  void TearDown() override { DestroyTav(); }

  // Valid only between InitTav and DestroyTav: afterwards GetTPMethadata returns null and there is
  // nothing to refer to.
  TTPMethadata& Root() { return *GetTPMethadata(); }
  // Finds a user by code whatever its letter case, and gives null for an unknown code. Ask again
  // after LoadUserList instead of keeping the pointer.
  TUser* User(const char* code) { return static_cast<TUser*>(Root().Users->ItemByKey(code)); }
  // Takes the pending failure, so a second call gives an empty string until something fails again.
  // LastError below reads the module's own text and leaves the pending failure in place, which is
  // why tests can compare the two.
  std::string Failure() { return platform::TakeCallFailure().value_or(""); }
  std::string LastError() {
    char* text = nullptr;
    kvGetLastError(&text);
    return text ? text : "";
  }
  // Counts rows over the module's own connection, so a test can check what was stored apart from
  // what the lists in memory say.
  int32_t Rows(const std::string& sql) {
    return static_cast<int32_t>(Root().Connection->Database->Connection().Query(sql).rows.size());
  }

  // Outlives TearDown, so the module has let go of the database before this object is destroyed.
  test::TPlanningDatabase db_;
};

TEST_F(TavikSession, TheUserListAndItsMemberships) {
  TUserList* list = GetUserList();
  ASSERT_EQ(list->Count(), 7);
  // The row holds 'role', not 'ROLE'. A kind that is not recognised falls back to an ordinary
  // user, so ODD is no group.
  EXPECT_EQ(User("odd")->UserType, ukUser) << "TYPE_USER is compared exactly";
  EXPECT_EQ(User("DRAFT")->UserType, ukDocStat);
  EXPECT_EQ(User("BENCH")->UserType, ukRM);
  EXPECT_TRUE(User("BENCH")->IsGroup());
  TUser* planner = User("PLANNER1");
  // Only direct groups are listed: PLANNER1 is also inside SHOP by way of TECH, yet the count is
  // 1.
  ASSERT_EQ(planner->Groups->Count(), 1);
  // Pointers are compared, not codes: a membership refers to the very object in the user list, not
  // to a copy of it.
  EXPECT_EQ(planner->Groups->GetUser(0), User("TECH"));
  EXPECT_EQ(User("TECH")->SubUsers->Count(), 1);
  EXPECT_EQ(User("SHOP")->SubUsers->GetUser(0), User("TECH"));
  EXPECT_EQ(FindUser("planner1"), planner);
  EXPECT_EQ(FindUser("NOONE"), nullptr);
  EXPECT_EQ(LastError(), W("Пользователь \"NOONE\" не был найден!"));
  EXPECT_EQ(Failure(), LastError());
  EXPECT_EQ(planner->GetMethadata(), &Root());
}

TEST_F(TavikSession, LoginsAndTheirErrors) {
  EXPECT_EQ(Login("ADMIN", "wrong", 0, 0), -1);
  EXPECT_EQ(LastError(), W("Неверный пароль!"));
  EXPECT_EQ(Failure(), W("Неверный пароль!"));
  EXPECT_EQ(LastErrorCode(), -1);
  EXPECT_EQ(Login("GHOST", "x", 0, 0), -1);
  EXPECT_EQ(LastError(), W("Пользователь \"GHOST\" не был найден!"));
  // Login returns -1 for this refusal as for a wrong password; only LastErrorCode tells them
  // apart, -12 here against -1 above.
  EXPECT_EQ(Login("DRAFT", "", 0, 0), -1) << "a kind that does not log in";
  EXPECT_EQ(LastErrorCode(), -12);
  Failure();
  // The code is found in small letters too, and the third argument ends up as the connection's
  // RMId. Success also clears the text of the errors before it.
  const int32_t first = Login("admin", "secret", 2, 5);
  EXPECT_GT(first, 0);
  EXPECT_EQ(LastError(), "");
  TConnection* c = GetCurConnection();
  EXPECT_EQ(c->User, User("ADMIN"));
  EXPECT_EQ(c->RMId, 2);
  EXPECT_FALSE(c->IP.empty()) << "embedded: the computer's address";
  // An older database's bare digest still logs in.
  const int32_t second = Login("PLANNER1", "plan1", 0, 0);
  EXPECT_GT(second, first);
  EXPECT_EQ(Rows("select * from SESSIONS where CUR_CONNECT = " + std::to_string(first) + " and LOGOUT_TIME is not null"), 1)
      << "the second login ended the first session";
  // SESSIONS keeps a finished session and marks its logout time, while LOGINED_USERS holds only
  // who is in now: one row after two logins, none after Logout.
  EXPECT_EQ(Rows("select * from LOGINED_USERS"), 1);
  EXPECT_EQ(Logout(), 1);
  // The pointer was taken during the first login. The same connection object serves the later
  // login and logout, and -1 marks that no session is open.
  EXPECT_EQ(c->CurConnect, -1);
  EXPECT_EQ(Rows("select * from LOGINED_USERS"), 0);
}

TEST_F(TavikSession, WinLoginTakesTheAccountWithoutPassword) {
  // With 0 as the first argument no account name is taken, so the search is for an empty code, as
  // the message shows. The call below passes 1 and finds the account.
  EXPECT_EQ(WinLogin(0, 0), -1);
  EXPECT_EQ(LastError(), W("Пользователь \"\" не был найден!"));
  Failure();
  const std::string account = WindowsAccountCode();
  ASSERT_FALSE(account.empty());
  Root().Connection->Database->Connection().Execute(
      "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values (?, 'me', 'USER')", {platform::db::TDbValue::Of(account)});
  // The insert went straight to the database, so the list in memory does not know the new user
  // until it is loaded again.
  LoadUserList();
  EXPECT_GT(WinLogin(1, 0), 0) << Failure();
  EXPECT_EQ(GetCurConnection()->User->Kod, account);
}

TEST_F(TavikSession, OnlyALoggedInAdministratorChangesUsers) {
  // One object serves all the attempts. While NewUser refuses, it stays the test's own; once
  // NewUser returns 1 the list holds this very object, as FindUser shows, and the test must not
  // delete it.
  auto* fresh = new TUser(nullptr, "NEW1");
  fresh->SetKod("NEW1");
  fresh->PassHash = platform::Md5Hex("pw");
  // Nobody is logged in yet, so the name between the quotes is empty. After PLANNER1 logs in, the
  // same refusal names that user.
  const std::string refusal = W("Создавать супервизора имеет право только супервизор. ") + "\n\r" +
                              W("Текущий пользователь \"\" не является супервизором!");
  EXPECT_EQ(NewUser(fresh), 0);
  EXPECT_EQ(LastError(), refusal);
  ASSERT_GT(Login("PLANNER1", "plan1", 0, 0), 0);
  EXPECT_EQ(NewUser(fresh), 0);
  // The code tells which right was missing: -4 for creating a user, -6 for deleting one, -5 for
  // changing one or its membership.
  EXPECT_EQ(LastErrorCode(), -4);
  EXPECT_NE(LastError().find("\"PLANNER1\""), std::string::npos);
  EXPECT_EQ(DelUser(User("TECH")), 0);
  EXPECT_EQ(LastErrorCode(), -6);
  EXPECT_EQ(AddUserToGroup(User("SHOP"), User("BENCH")), 0);
  EXPECT_EQ(LastErrorCode(), -5);
  // UpdateUser takes the wanted values in a separate object and changes the listed user only if
  // the update goes through. That is why TECH still has its old name after the refusal.
  TUser data(nullptr, {});
  data.AssignUser(*User("TECH"));
  data.SetName("changed");
  EXPECT_EQ(UpdateUser(User("TECH"), &data), 0);
  EXPECT_EQ(LastErrorCode(), -5);
  EXPECT_EQ(User("TECH")->Name, "Tech");
  EXPECT_EQ(Rows("select * from DEF_USERS"), 7) << "no row changed";
  EXPECT_EQ(Rows("select * from DEF_USERS where NAME_USER = 'changed'"), 0);
  EXPECT_EQ(User("NEW1"), nullptr);

  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  EXPECT_EQ(NewUser(fresh), 1) << Failure();
  EXPECT_EQ(FindUser("new1"), fresh);
  // The caller gave a bare MD5 digest; NewUser replaces it in the same object with the salted form
  // that is stored.
  EXPECT_TRUE(IsSaltedDigest(fresh->PassHash));
  auto* twin = new TUser(nullptr, {});
  twin->SetKod("NEW1");
  EXPECT_EQ(NewUser(twin), 0);
  EXPECT_EQ(LastError(), W("Пользователь \"NEW1\" уже существует!"));
  // The code is taken in both attempts. The kind of the new object, not of the existing one,
  // decides whether the message speaks of a user or a group.
  twin->SetUserType(ukRole);
  EXPECT_EQ(NewUser(twin), 0);
  EXPECT_EQ(LastError(), W("Группа \"NEW1\" уже существует!"));
  // Both attempts were refused, so the list never took the object and the test frees it.
  delete twin;
  // The logged-in user is itself by code, whichever object names it.
  TUser* admin = User("ADMIN");
  EXPECT_EQ(DelUser(admin), 0);
  EXPECT_EQ(LastError(), W("Нельзя удалить текущего пользователя \"ADMIN\""));
  EXPECT_EQ(DelUser(fresh), 1);
  EXPECT_EQ(User("NEW1"), nullptr);
}

TEST_F(TavikSession, TheLoggedInUserIsFoundAgainAfterAReload) {
  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  LoadUserList();
  // The session points to a user object, so a reload has to find that user by code again and set
  // the pointer to the object now in the list.
  EXPECT_EQ(GetCurConnection()->User, User("ADMIN"));
  Root().Connection->Database->Connection().Execute("update DEF_USERS set TYPE_USER = 'USER' where KOD_USER = 'ADMIN'");
  LoadUserList();
  EXPECT_EQ(GetCurConnection()->User, User("ADMIN"));
  // A local object will do only because the call is refused. Had NewUser accepted it, the list
  // would keep a pointer to an object that ends with this test.
  TUser refused(nullptr, "X");
  EXPECT_EQ(NewUser(&refused), 0) << "no longer an administrator";
  Root().Connection->Database->Connection().Execute("delete from LOGINED_USERS");
  Root().Connection->Database->Connection().Execute("delete from DEF_USERS where KOD_USER = 'ADMIN'");
  LoadUserList();
  EXPECT_EQ(GetCurConnection()->User, nullptr) << "a user gone from the list leaves none";
  auto* x = new TUser(nullptr, "X");
  // The session is still open but has no user. The check for an administrator must take that as a
  // refusal, with the code -4, and not follow the null pointer.
  EXPECT_EQ(NewUser(x), 0);
  EXPECT_EQ(LastErrorCode(), -4);
  delete x;
}

struct TKindCase {
  const char* user;
  TUserKind to;
  bool allowed;
  const char* message;  // UTF-8, with %s for the new code
};

TEST_F(TavikSession, UpdateUserChangesKindsOnlyWithinUsersOrGroups) {
  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  // The rows run in order on one database and each accepted change stays. TECH is already ukRM and
  // PLANNER1 already ukAdmin when their refusals come. Changes pass between ukRole and ukRM, or
  // from ukUser to ukAdmin, but not across; DRAFT may only keep its own kind.
  const TKindCase cases[] = {
      {"BENCH", ukRole, true, ""},
      {"TECH", ukRM, true, ""},
      {"PLANNER1", ukAdmin, true, ""},
      {"PLANNER1", ukRole, false, "Объект %s является группой пользователей!"},
      {"TECH", ukUser, false, "Объект %s не является группой пользователей!"},
      {"DRAFT", ukUser, false, "Объект %s не является группой пользователей!"},
      {"DRAFT", ukDocStat, true, ""},
  };
  for (const TKindCase& c : cases) {
    TUser* user = User(c.user);
    ASSERT_NE(user, nullptr) << c.user;
    TUser data(nullptr, {});
    data.AssignUser(*user);
    data.SetUserType(c.to);
    EXPECT_EQ(UpdateUser(user, &data), c.allowed ? 1 : 0) << c.user << " -> " << UserKindText(c.to);
    if (!c.allowed) {
      // The message is stored as a pattern, and the code fills its %s: for TECH it begins with
      // "Объект TECH".
      EXPECT_EQ(Failure(), FormatText(W(c.message), {c.user}));
      EXPECT_NE(user->UserType, c.to);
    } else {
      EXPECT_EQ(user->UserType, c.to);
    }
  }
}

TEST_F(TavikSession, ANewCodeMovesTheUserAndItsRightsAndAFailureTakesItBack) {
  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  TUser* planner = User("PLANNER1");
  // The user's code is held in three places: the shared class rights, the shared document rights
  // and the user's own list. A rename has to reach them all, so each gets an entry here, in memory
  // only.
  auto* global = new TTPUserClassRights();
  global->KodUser = "PLANNER1";
  global->KodClass = "DET";
  TTPMethaList::AddItem(Root().ClassRights, global);
  auto* doc = new TTPUserClassDocumentRights();
  doc->KodUser = "PLANNER1";
  doc->KodClass = "DET";
  doc->KodAttr = "DRW";
  TTPMethaList::AddItem(Root().DocRights, doc);
  // The key is made of class, user and attribute. Changing KodUser alone would leave the entry
  // filed under the old code, so a rename must also file it anew.
  ASSERT_EQ(Root().DocRights->IndexOfKey(RightsKey({"DET", "PLANNER1", "DRW"})), 0);
  planner->ClassRights = new TTPUserClassRightsList(&Root(), true);
  auto* own = new TTPUserClassRights();
  own->KodUser = "PLANNER1";
  TTPMethaList::AddItem(planner->ClassRights, own);

  TUser data(nullptr, {});
  data.AssignUser(*planner);
  data.SetKod("TECH");  // taken: the statement fails
  EXPECT_EQ(UpdateUser(planner, &data), 0);
  EXPECT_NE(LastError().find("Key violation"), std::string::npos) << LastError();
  // After the failed statement everything in memory must be as before: the code, the list's index,
  // the rights and their keys. The digest is still the bare one too, since the salted form was
  // never stored.
  EXPECT_EQ(planner->Kod, "PLANNER1");
  EXPECT_EQ(FindUser("PLANNER1"), planner);
  EXPECT_EQ(global->KodUser, "PLANNER1");
  EXPECT_EQ(own->KodUser, "PLANNER1");
  EXPECT_EQ(Root().DocRights->IndexOfKey(RightsKey({"DET", "PLANNER1", "DRW"})), 0);
  EXPECT_EQ(planner->PassHash, platform::Md5Hex("plan1"));

  // The same edited copy is used again, now with a code nobody has, so the only difference from
  // the failed attempt is the code.
  data.SetKod("PLANNER2");
  EXPECT_EQ(UpdateUser(planner, &data), 1) << Failure();
  EXPECT_EQ(FindUser("PLANNER2"), planner);
  EXPECT_EQ(FindUser("PLANNER1"), nullptr);
  EXPECT_EQ(global->KodUser, "PLANNER2");
  EXPECT_EQ(own->KodUser, "PLANNER2");
  EXPECT_EQ(Root().DocRights->IndexOfKey(RightsKey({"DET", "PLANNER2", "DRW"})), 0);
  EXPECT_TRUE(IsSaltedDigest(planner->PassHash)) << "the bare digest is salted when stored";
  EXPECT_EQ(Rows("select * from STRUCT_USERS where KOD_SUBUSER = 'PLANNER2'"), 1) << "the membership follows";
  ASSERT_EQ(Logout(), 1);
  EXPECT_GT(Login("planner2", "plan1", 0, 0), 0) << "the salted digest verifies";
}

TEST_F(TavikSession, GroupRefusalsAndPaths) {
  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  TUser* tech = User("TECH");
  TUser* shop = User("SHOP");
  TUser* planner = User("PLANNER1");
  const std::string twice = W("Такой элемент уже есть в составе этого или вложенных объектов. Нельзя добавить дважды!");
  struct TCase {
    TUser* group;
    TUser* member;
    // Each message is what the refusal must say, to the character. SHOP already holds TECH, so
    // putting SHOP into TECH would close a circle. For a member already inside, the path runs from
    // the member up to the group, ending in a carriage return; the longer path has two blanks
    // after its first arrow.
    std::string message;
  } cases[] = {
      {tech, tech, W("Нельзя добавить группу саму в себя!")},
      {tech, shop, W("Нельзя добавить группу в свою подгруппу!")},
      {tech, planner, "PLANNER1 -> TECH\r" + twice},
      {shop, planner, "PLANNER1 ->  TECH -> SHOP\r" + twice},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(AddUserToGroup(c.group, c.member), 0);
    EXPECT_EQ(Failure(), c.message);
    EXPECT_EQ(LastError(), c.message);
  }
  EXPECT_EQ(Rows("select * from STRUCT_USERS"), 2) << "nothing stored";
  EXPECT_EQ(AddUserToGroup(User("BENCH"), planner), 1);
  EXPECT_EQ(planner->Groups->Count(), 2);
  // PLANNER1 is in SHOP only through TECH, so there is no row to delete. That counts as success
  // and leaves the membership in TECH alone.
  EXPECT_EQ(DelUserFromGroup(shop, planner), 1) << "not a membership: the statement runs";
  EXPECT_EQ(DelUserFromGroup(User("BENCH"), planner), 1);
  EXPECT_EQ(planner->Groups->Count(), 1);
  // A deleted group leaves no member pointing to it.
  EXPECT_EQ(DelUser(tech), 1) << Failure();
  // Both sides are cleared: TECH goes from the groups of its member and from the members of its
  // own group, in memory as well as in the table.
  EXPECT_EQ(planner->Groups->Count(), 0);
  EXPECT_EQ(shop->SubUsers->Count(), 0);
  EXPECT_EQ(Rows("select * from STRUCT_USERS where KOD_USER = 'TECH' or KOD_SUBUSER = 'TECH'"), 0);
}

TEST_F(TavikSession, DestroyingLogsOutAndStoredDigestsAreSalted) {
  ASSERT_GT(Login("ADMIN", "secret", 0, 0), 0);
  TUser data(nullptr, {});
  data.AssignUser(*User("PLANNER1"));
  // Nothing about the user is changed, yet the update stores the digest again, and that turns the
  // old bare form into the salted one.
  ASSERT_EQ(UpdateUser(User("PLANNER1"), &data), 1);
  ASSERT_EQ(DestroyTav(), 1);
  EXPECT_EQ(GetTPMethadata(), nullptr);
  // The module is gone by now, so isql reads what was really committed, including the logout that
  // DestroyTav made for the session still open.
  const std::string out = db_.Isql("select EVENT from SESSION_EVENTS order by ID;\n"
                                   "select KOD_USER, PASSHASH from DEF_USERS where PASSHASH is not null and PASSHASH <> '';\n");
  EXPECT_NE(out.find("LOGOUT"), std::string::npos) << out;
  EXPECT_NE(out.find("ADMIN"), std::string::npos);
  EXPECT_NE(out.find("PLANNER1"), std::string::npos);
  size_t salted = 0;
  for (size_t at = out.find("PBKDF2-SHA256$"); at != std::string::npos; at = out.find("PBKDF2-SHA256$", at + 1)) ++salted;
  // One for ADMIN, salted from the start, and one for PLANNER1, salted by the update above. The
  // other five users have no digest, and the query leaves them out.
  EXPECT_EQ(salted, 2u) << out;
  EXPECT_EQ(out.find(platform::Md5Hex("plan1")), std::string::npos) << "no bare digest is left";
}

TEST(TavikPasswordFile, OnlyAFileItsOwnerAloneReadsIsTaken) {
  test::TPlanningDatabase db;
  const auto file = db.Folder() / "planner.password";
  std::ofstream(file) << "very-secret-text\n";
  // Mode 0644 lets the group and everyone else read the file, which is enough for the connection
  // to be refused.
  chmod(file.c_str(), 0644);
  db.WriteAlias("Path=" + db.File().string() + "\nUser=PLANNER\nPasswordFile=" + file.string() + "\n");
  platform::TakeCallFailure();
  // Succeeds in spite of the file's mode: the password file matters only at ConnectTav. So after
  // the chmod to 0600 a second ConnectTav is enough, without another InitTav.
  ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
  EXPECT_EQ(ConnectTav(), 0);
  const std::string failure = platform::TakeCallFailure().value_or("");
  // The failure must name the file, so that its mode can be put right, but must not show what is
  // in it.
  EXPECT_NE(failure.find(file.string()), std::string::npos) << failure;
  EXPECT_EQ(failure.find("very-secret"), std::string::npos);
  chmod(file.c_str(), 0600);
  EXPECT_EQ(ConnectTav(), 1) << platform::TakeCallFailure().value_or("");
  EXPECT_EQ(DestroyTav(), 1);
}

TEST(TavikDigests, SaltedDigestsDifferAndVerify) {
  const std::string digest = platform::Md5Hex("pw");
  const std::string a = StoredDigest(digest), b = StoredDigest(digest);
  EXPECT_NE(a, b) << "a salt of each user's own";
  EXPECT_TRUE(IsSaltedDigest(a));
  EXPECT_LE(a.size(), 160u);
  // What was salted is the MD5 digest of the password, while VerifyPassword is given the password
  // itself. It must therefore take the MD5 first, which lets old bare digests be salted without
  // knowing the password.
  EXPECT_TRUE(VerifyPassword(a, "pw"));
  EXPECT_FALSE(VerifyPassword(a, "pW"));
  EXPECT_TRUE(VerifyPassword(digest, "pw"));
  EXPECT_TRUE(VerifyPassword(platform::Md5Hex("pw").substr(0, 0) + "5f933566e6a228758725650790720349", "password"));
  // A user without a digest must not get in with an empty password.
  EXPECT_FALSE(VerifyPassword("", ""));
  // A digest already salted is returned as it is. Salting it twice would leave a value that the
  // password no longer matches, and an update may hand over a stored digest again.
  EXPECT_EQ(StoredDigest(a), a);
  EXPECT_EQ(StoredDigest(""), "");
}

TEST(TavikLibrary, ExportsItsPartsAndTheSharedHelpers) {
  const auto exported = kv::test::ExportedNames(kv::test::BuildPath("KV_TAVIK_LIBRARY"));
  // Programs look the functions up by these exact names, so a renamed or dropped export would
  // break them only when they run; here it fails with the name that is missing.
  for (const char* name : {"InitTav", "DestroyTav", "ConnectTav", "DisConnectTav", "Login", "WinLogin", "Logout",
                           "GetCurConnection", "GetDBName", "kvShowError", "kvShowLastError", "kvGetLastError",
                           "GetTPMethadata", "LoadTPClassList", "DestroyTPClassList", "NewUser", "UpdateUser", "DelUser",
                           "FindUser", "GetUserList", "LoadUserList", "AddUserToGroup", "DelUserFromGroup", "kvRegExpr",
                           "kvStrMD5", "OpenFile", "IsDirAccessible", "GetHost", "GetIP", "GetCurrentUserAndDomain"})
    EXPECT_TRUE(exported.count(name)) << name;
  // The reverse check: the library may share helpers such as kvStrMD5, but must not export these
  // as its own.
  for (const char* name : {"kvCreateIni", "CreateProgressBar", "kvDrawText", "kvCreateTransSchema"})
    EXPECT_FALSE(exported.count(name)) << name << " is KavCommon's only";
}

}  // namespace
}  // namespace kv::planning
