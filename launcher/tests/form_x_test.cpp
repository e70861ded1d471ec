/*
 * Drives the form's message handling through fake structures and a real class model. Setting a
 * property calls back into the form, so a test starts a batch by writing MessageX and then looks
 * at the recorded messages and the reset properties. Other tests call commands and the close query
 * directly. The fake routine runner records the routine's name and writes the prepared answer into
 * Ret, from which the form decides whether it may close.
 */
#include "launcher/form_x.h"

#include <gtest/gtest.h>

#include <vector>

#include "launcher/tests/fake_structs.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

// Empty overrides for what these tests do not need; commands and closing still run the code of
// TFormX.
struct Form : TFormX {
  using TFormX::TFormX;
  void EndProgramAction(bool, bool) override {}
  void BeginProgramAction(bool) override {}
  void ShowMainPanelPage(int32_t) override {}
};

constexpr int32_t kMessage = 3, kWin = 4;

struct FormX : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    messageX = root->AddProperty("MessageX", 1);
    root->AddProperty("MessageCount", 1);
    // Without this callback a write to MessageX would change the property and run nothing.
    root->SetChangeCallback([](void* self, const char* name) { static_cast<FormX*>(self)->form.PropertyChanged(name); },
                            this);
    form.Root = root;
    form.MessageStruct = kMessage;
    form.WinStruct = kWin;
    // The fake structures refuse to write a field that is absent, so every field used by the form
    // must exist beforehand.
    for (int i = 1; i <= 3; ++i)
      for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kMessage, i, f, 1}] = 0;
    s.ints[{kMessage, 1, "Ret", 1}] = 0;
    s.strs[{kWin, 1, "HandlerWin", 1}] = "HandlerWin";
    form.OnBuilderMessage = [this](int32_t a, int32_t o, int32_t i, int32_t t) {
      seen.push_back({a, o, i, t});
    };
    // The count is shared outside the fixture, and a value left above 0 would suppress the close
    // query.
    BusyCount() = 0;
  }
  void TearDown() override { table.DestroyAll(); }
  void Message(int i, int action, int owner, int tag) {
    s.ints[{kMessage, i, "Action", 1}] = action;
    s.ints[{kMessage, i, "Owner", 1}] = owner;
    s.ints[{kMessage, i, "Tag", 1}] = tag;
  }
  // The default of -99 keeps an absent property from passing as 0.
  int32_t Prop(const char* name) { return root->GetIntegerByName(name, -99); }

  FakeStructs s;
  // Members are built in the order declared: the access needs s, and the form needs the access.
  TStructAccess access{s.Fields()};
  std::vector<std::string> routines;
  int32_t answer = 1;
  Form form{access, [this](std::string_view r) {
              routines.emplace_back(r);
              s.ints[{kMessage, 1, "Ret", 1}] = answer;
            }};
  TClassTable table;
  TKClass* root = nullptr;
  int32_t messageX = -1;
  std::vector<std::vector<int32_t>> seen;
};

TEST_F(FormX, ABatchRunsItsMessagesAndResetsBothProperties) {
  Message(1, 1, 5, 12);
  Message(2, 75, 0, 0);  // no command of the form's: nothing
  Message(3, 6, 3, 0);
  root->SetIntegerByName("MessageCount", 3);
  // MessageCount has to be set first, because this write runs the batch at once.
  root->SetIntegerByName("MessageX", 1);
  // Each entry is action, owner, position in the batch and tag. Message 2 leaves no entry, yet
  // message 3 keeps its position 3.
  EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{1, 5, 1, 12}, {6, 3, 3, 0}}));
  EXPECT_EQ(Prop("MessageX"), 0);
  EXPECT_EQ(Prop("MessageCount"), 0);
}

TEST_F(FormX, OtherValuesAndEmptyBatches) {
  Message(1, 1, 5, 12);
  root->SetIntegerByName("MessageCount", 1);
  root->SetIntegerByName("MessageX", 2);
  EXPECT_TRUE(seen.empty());
  // A value other than 1 starts nothing, so both properties stay as written. An empty batch
  // started with 1 still resets MessageX.
  EXPECT_EQ(Prop("MessageX"), 2);
  EXPECT_EQ(Prop("MessageCount"), 1);
  root->SetIntegerByName("MessageCount", 0);
  root->SetIntegerByName("MessageX", 1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Prop("MessageX"), 0);
  EXPECT_EQ(Prop("MessageCount"), 0);
}

TEST_F(FormX, CommandsOfTheForm) {
  std::vector<std::string> done;
  form.ShowHelpContents = [&] { done.push_back("help"); };
  form.ShowAbout = [&] { done.push_back("about"); };
  form.OpenManual = [&] { done.push_back("manual"); };
  for (int32_t code : {71, 72, 73, 74, 75, 70}) {
    int32_t c = code;
    form.DoCommand(nullptr, c);
    // Codes 70 to 74 come back as 0, meaning handled, though just three callbacks run for these
    // five; 75 is returned unchanged.
    EXPECT_EQ(c, code <= 74 ? 0 : code) << code;
  }
  EXPECT_EQ(done, (std::vector<std::string>{"help", "about", "manual"}));
  form.ExecuteMessage(73, 0, 1, 0);  // a message of 20 and above is a command
  EXPECT_EQ(done.back(), "about");
  form.ExecuteMessage(15, 0, 1, 0);
  // Three entries from the loop and one from message 73; 15 is below the command range and adds
  // none.
  EXPECT_EQ(done.size(), 4u);
}

TEST_F(FormX, TheWindowHandlerAnswersTheCloseQuery) {
  answer = 0;
  bool canClose = true;
  form.FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(routines, (std::vector<std::string>{"HandlerWin"}));
  // The query leaves its own message in element 1, where the handler can read what it is asked.
  EXPECT_EQ((s.ints[{kMessage, 1, "Action", 1}]), 9);
  EXPECT_EQ((s.ints[{kMessage, 1, "Owner", 1}]), 6);
  // Message 3 closes the application: the close query asks again, and Ret 0 keeps it open.
  form.ExecuteMessage(3, 0, 1, 0);
  EXPECT_TRUE(form.Running);
  EXPECT_TRUE(form.Closing());
  answer = 1;
  form.ExecuteMessage(3, 0, 1, 0);
  EXPECT_FALSE(form.Running);
  // While a routine runs the query is dropped and Ret stays 1: the window may close.
  BusyCount() = 1;
  answer = 0;
  // Starts as false so that the expected true must come from the query itself; the answer of 0 is
  // never written, as no routine runs.
  canClose = false;
  form.FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  BusyCount() = 0;
}

}  // namespace
}  // namespace kv::launcher
