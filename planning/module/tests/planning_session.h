#pragma once
// A session of the process-planning libraries on a database of the test's own: the metadata
// library in the test's process, the fixture's users, classes, link types and rights, an
// administrator or a planner logged in, the class list read, and a project database component
// "dbProject" on the same database.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/module/data_module.h"
#include "planning/module/object_model.h"
#include "platform/call_failure.h"
#include "platform/md5_digest.h"

namespace kv::planning::test {

// ADMIN (administrator, password "secret") and PL (planner, "pw"); classes ASM (order 1)
// holding PART (order 2) through HOLDS, PART holding BOLT through the fixed FIXED (no change from
// the project manager); PART has MAT (STRING) and MASS (REAL); HOLDS has SECTION, POSITION.
// PART has the document DRAW with the state NEW. PL may see but neither create nor edit PART.
inline std::string ModelFixture() {
  return "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
         StoredDigest(platform::Md5Hex("secret")) + "');\n" +
         "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PL', 'P', 'USER', '" +
         StoredDigest(platform::Md5Hex("pw")) + "');\n" +
         "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'String');\n"
         "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('REAL', 'Real');\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('ASM', 'Assembly', 1);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('PART', 'Part', 2);\n"
         "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('BOLT', 'Bolt', 3);\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
         " values ('PART', 'MAT', 'Material', 1, 0, 1, 'STRING');\n"
         "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
         " values ('PART', 'MASS', 'Mass', 1, 0, 1, 'REAL');\n"
         "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('HOLDS', 'Holds', 'Held by');\n"
         "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('FIXED', 'Fixed', 'Fixed in');\n"
         "insert into DEF_ATTR_LINK (KOD_LINK, KOD_ATTR, NAME_ATTR, PUBLIC_, EDIT_PROP, KOD_TYPE)"
         " values ('HOLDS', 'SECTION', 'Section', 1, 1, 'STRING');\n"
         "insert into DEF_ATTR_LINK (KOD_LINK, KOD_ATTR, NAME_ATTR, PUBLIC_, EDIT_PROP, KOD_TYPE)"
         " values ('HOLDS', 'POSITION', 'Position', 1, 1, 'STRING');\n"
         "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('ASM', 'PART', 'HOLDS', 1);\n"
         "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('PART', 'BOLT', 'FIXED', 0);\n"
         "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Drawing');\n"
         "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'NEW', 1);\n"
         "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
         " values ('PL', 'PART', 1, 0, 0, 0);\n"
         "commit;\n";
}

class TPlanningSession : public ::testing::Test {
 protected:
  void Start(const char* user, const char* password, const std::string& extra = {}) {
    int code = 0;
    const std::string out = db_.Isql(ModelFixture() + extra, &code);
    ASSERT_EQ(code, 0) << out;
    platform::TakeCallFailure();
    ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
    ASSERT_EQ(ConnectTav(), 1) << platform::TakeCallFailure().value_or("");
    ASSERT_NE(LoadUserList(), nullptr);
    ASSERT_GT(Login(user, password, 0, 0), 0) << platform::TakeCallFailure().value_or("");
    ASSERT_NE(LoadTPClassList(), nullptr) << platform::TakeCallFailure().value_or("");
    call_ = std::make_unique<TProjectCall>(std::string("PLANNING"));
    call_->DM().dbProject.Open();
    query_ = call_->DM().NewQuery();
    list_ = std::make_unique<TTPObjectList>(GetTPMethadata());
  }
  void TearDown() override { Stop(); }
  void Stop() {
    list_.reset();
    query_.reset();
    call_.reset();
    DestroyTav();
  }
  TTPMethadata& Root() { return *GetTPMethadata(); }
  TTPClass* Class(const char* code) { return Root().Classes->ClassByKey(code); }
  TTPLink* Link(const char* code) { return Root().Links->LinkByKey(code); }
  TTPObject* NewObject(const char* classCode, const std::string& kod, const std::string& name) {
    auto* o = new TTPObject(list_.get(), 3, Class(classCode));
    o->SetKod(kod);
    o->SetName(name);
    TTPMethaList::AddItem(list_.get(), o);
    return o;
  }
  // The rows of a select as isql-fb prints them, words joined by blanks; the session ends.
  std::string Rows(const std::string& select) {
    Stop();
    std::istringstream out(db_.Isql("set heading off;\n" + select + "\n"));
    std::string word, joined;
    while (out >> word) joined += (joined.empty() ? "" : " ") + word;
    return joined;
  }

  TPlanningDatabase db_;
  std::unique_ptr<TProjectCall> call_;
  std::unique_ptr<platform::bde::TQuery> query_;
  std::unique_ptr<TTPObjectList> list_;
};

}  // namespace kv::planning::test
