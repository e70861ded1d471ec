// The message dialogs on a database of the test's own: the send dialog's users without a session
// marked by its 10-second timer, and the inspector reading, marking and saving a message.
#include <gtest/gtest.h>

#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/messages.h"
#include "planning/module/module_bindings.h"
#include "planning/module/tests/planning_session.h"
#include "platform/file_dialog.h"
#include "platform/timer.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

// The fixture points Tav's function pointers at functions linked into the test itself and opens a
// session for ADMIN, so the dialogs can be created and their handlers called directly. The tests
// then compare the images in the dialogs' lists with rows they changed or read through SQL. The
// clock and the file dialog responder are shared by the whole process, so a test that replaces one
// puts it back before it ends.
class MessagesOnADatabase : public test::TPlanningSession {
 protected:
  void SetUp() override {
    Tav.GetCurConnection = &::GetCurConnection;
    Tav.GetUserList = &::GetUserList;
    Tav.GetTPMethadata = &::GetTPMethadata;
    Start("ADMIN", "secret");
  }
  void TearDown() override {
    Tav = {};
    test::TPlanningSession::TearDown();
  }
  // Relies on item i of the user tree being row i of its list. A code that is not in the tree
  // gives -100.
  int ImageOf(const TUserTree& t, const char* code) {
    for (int i = 0; i < t.Count(); ++i)
      if (t.ItemUser(i)->GetKod() == code) return t.Tree.Rows[static_cast<size_t>(i)].Image;
    return -100;
  }
};

TEST_F(MessagesOnADatabase, UsersWithoutASessionAreMarkedEveryTenSeconds) {
  platform::UseManualClock();
  {
    // The dialog lives in an inner block so that it is destroyed, together with its timer, while
    // the manual clock is still in use.
    TfrmSendMes w;
    w.FormShow();
    EXPECT_EQ(w.FromUser, "ADMIN") << "the session's user sends";
    EXPECT_EQ(ImageOf(w.UserTree, "ADMIN"), imgUser);
    EXPECT_EQ(ImageOf(w.UserTree, "PL"), imgOffline);
    query_->SetSQL({"delete from LOGINED_USERS"});
    query_->ExecSQL();
    // The deleted session goes unnoticed at 9000 ms; the next 1000 ms complete the 10 seconds, and
    // only then does ADMIN's image change. PL had no session from the start, so FormShow already
    // marked it offline.
    platform::AdvanceManualClock(9000);
    EXPECT_EQ(ImageOf(w.UserTree, "ADMIN"), imgUser);
    platform::AdvanceManualClock(1000);
    EXPECT_EQ(ImageOf(w.UserTree, "ADMIN"), imgOffline);
  }
  platform::UseRealClock();
}

TEST_F(MessagesOnADatabase, TheInspectorReadsMarksAndSavesAMessage) {
  // The procedure is called through a select, so opening the query is what sends the message; the
  // returned ID_ is not used. The text holds a real CR and LF, which the memo must split into two
  // lines.
  query_->SetSQL({"select ID_ from SEND_NOTIFY_TO_USER(0, 'PL', 'First line' || ascii_char(13) || ascii_char(10) || "
                  "'second', 'Test', 'ADMIN', null)"});
  query_->Open();
  query_->Close();
  kv::test::TempDir dir;
  const std::string file = (dir / "saved.txt").string();
  // The lambda refers to the local file path, so the previous responder has to be restored before
  // this test returns.
  const auto previous = platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) {
    EXPECT_EQ(r.Title, W("Сохранить сообщение"));
    return std::optional<std::string>(file);
  });
  TfrmMessage w("ADMIN");
  w.FormShow();
  ASSERT_EQ(w.fmTopicMes1.ElTree1.Rows.size(), 1u);
  const TListRow& row = w.fmTopicMes1.ElTree1.Rows[0];
  EXPECT_EQ(row.Cells[0], "Test");
  EXPECT_EQ(row.Cells[1], "P") << "the sender's name";
  EXPECT_EQ(row.Image, imgUnread);
  w.fmTopicMes1.ElTree1.SetItemIndex(0);
  w.ItemFocused();
  EXPECT_EQ(w.Memo1.Lines(), (std::vector<std::string>{"First line", "second"}));
  EXPECT_TRUE(w.SpeedButRead->Enabled());
  w.SpeedButReadClick();
  // The row is fetched again by index, because the earlier reference would dangle if marking
  // rebuilt the list.
  EXPECT_EQ(w.fmTopicMes1.ElTree1.Rows[0].Image, imgRead);
  w.ToolButSaveClick();
  platform::SetFileDialogResponder(previous);
  const std::string saved = kv::test::ReadFileBytes(file);
  // The file names the sender by code, PL, where the list shows the name P. The date that follows
  // varies from run to run, so only the text before and after it is compared.
  const std::string head = W("Тема сообщения: Test.\r\nАвтор сообщения: PL, ");
  EXPECT_EQ(saved.substr(0, head.size()), head) << platform::ToUtf8(saved);
  EXPECT_TRUE(saved.ends_with(".\r\n\r\nFirst line\r\nsecond\r\n")) << platform::ToUtf8(saved);
  EXPECT_EQ(Rows("select count(*) from NOTIFY_ADDRESS where DATE_READED is not null;"), "1");
}

}  // namespace
}  // namespace kv::planning
