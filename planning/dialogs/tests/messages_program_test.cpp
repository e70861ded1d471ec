// Messages as programs send and read them through kvrun: one message to two checked users (one
// NOTIFICATIONS row, two addresses), the inspector of the session's user deleting one, and
// CheckNewMessage asking only while an unread address that is not deleted is left.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"

namespace kv::planning {
namespace {

// One program plays both sides: ADMIN sends two messages, logs out, and PL then logs in to read
// them. Dialog notices are counted in the run's error output with this helper, while the final
// state is read straight from the tables through isql. The order of the calls matters, since each
// CheckNewMessage depends on what the dialogs before it deleted.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const char* const kMessagesProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255, "KOD_USER" = STRING 32
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "KOD_USER" = "ADMIN"
HH = 3
RUNDLL "KavroTP.dll":SendMess("PLANNING", "Test", "Hello")
RUNDLL "KavroTP.dll":SendMess("PLANNING", "Second", "Again")
RUNDLL NN = "Tavik.dll":Logout()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
RUNDLL "KavroTP.dll":MessageManager(HH)
PRINT "one"
RUNDLL "KavroTP.dll":CheckNewMessage(HH)
PRINT "two"
RUNDLL "KavroTP.dll":CheckNewMessage(HH)
PRINT "three"
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(MessagesProgram, SendListDeleteAndCount) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out =
      db.Isql(test::ModelFixture() + platform::FromUtf8("insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values "
                                                        "('IV', 'Иванов И.И.', 'USER');\ncommit;\n"),
              &code);
  ASSERT_EQ(code, 0) << out;
  // Each line of keys serves one dialog. The first two send Test to P and Иванов, then Second to P
  // alone; the third deletes Test in the inspector. The fourth is used up by the first
  // CheckNewMessage, which leaves the second one nothing to report.
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "messages.kav", kMessagesProgram,
      "KV_KEYS='{Press P}{Press Иванов И.И.}{Press Отправить}{Esc}"
      "{Press P}{Press Отправить}{Esc}"
      "{Press Test}{Press Удалить сообщение}{Esc}"
      "{Press Second}{Press Удалить сообщение}{Esc}'");
  EXPECT_EQ(run.out, "one\ntwo\nthree\n") << run.err;
  EXPECT_EQ(Occurrences(run.err, "Сообщение отправлено."), 2u) << run.err;
  EXPECT_EQ(Occurrences(run.err, "Для вас найдены непрочитанные сообщения."), 1u)
      << "asked while Second was unread, not once both were deleted\n"
      << run.err;
  std::istringstream rows(db.Isql(
      "set heading off;\nselect n.SUBJ, n.FROM_USER, a.TO_USER, iif(a.DATE_DELETED is null, 0, 1), "
      "iif(a.DATE_READED is null, 0, 1) from NOTIFICATIONS n join NOTIFY_ADDRESS a on a.ID = n.ID order by n.ID, a.TO_USER;\n"
      "select count(*) from NOTIFICATIONS;\n"));
  // Reading word by word drops isql's column padding and line breaks, so the rows can be compared
  // as one text.
  std::string word, joined;
  while (rows >> word) joined += (joined.empty() ? "" : " ") + word;
  // Deleting touches only PL's own address: IV still has Test undeleted. Both of PL's addresses
  // remain unread, so it is the deletion that silences the last check. The final 2 counts the
  // messages, which stay in place.
  EXPECT_EQ(joined, "Test ADMIN IV 0 0 Test ADMIN PL 1 0 Second ADMIN PL 1 0 2");
}

}  // namespace
}  // namespace kv::planning
