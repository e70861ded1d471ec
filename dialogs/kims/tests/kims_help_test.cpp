// Help files and the help window: topics by name, pages, links followed and gone back from,
// the contents, a link's text as the answer, damaged files.
#include "dialogs/kims/kims_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "dialogs/kims/kims_help_file.h"
#include "dialogs/kims/tests/help_file_builder.h"
#include "graphics/text_panel.h"
#include "platform/button_control.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "shell/console/keyboard.h"
#include "shell/console/tests/console_fixture.h"

namespace kv::test {
namespace {

std::vector<std::string> Numbered(int count, const std::string& stem) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

// Topic 1 the contents with links to 2 and 3 (and one without a target); topic 2 thirty lines
// with a link to 3 on its second page; topic 3 a link to topic 2's text.
std::vector<THelpTopicText> Topics() {
  std::vector<THelpTopicText> t(3);
  t[0] = {"CONTENTS", {"Contents", "Second topic", "Third topic", "Nowhere"},
          {{1, 2, 6, 2}, {1, 3, 5, 3}, {1, 4, 7, 0}}};
  t[1] = {"SECONDTOPIC", Numbered(30, "line "), {}};
  t[1].Lines[19] = "see Third";
  t[1].Links = {{5, 20, 5, 3}};
  t[2] = {"THIRD", {"Third and last", "back to Second"}, {{9, 2, 6, 2}}};
  return t;
}

class KimsHelpWindow : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // One folder per test process: ctest runs the tests side by side.
    dir = std::filesystem::temp_directory_path() /
          ("kims_help_test_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "GUIDE.HLP", std::ios::binary) << BuildHelpFile(Topics());
    file = (dir / "GUIDE").string();
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    std::filesystem::remove_all(dir);
    ConsoleTest::TearDown();
  }
  // Plays the keys, noting the panel's first rows before each event.
  void Play(const char* keys) {
    events.clear();
    next = 0;
    seen.clear();
    platform::ParseInputScript(keys, events);
    platform::SetInputResponder([this]() -> std::optional<platform::TInputEvent> {
      if (ApICurrentTextPanel) seen.push_back(Row(1) + "|" + Row(2));
      if (next >= events.size()) return std::nullopt;
      return events[next++];
    });
  }
  std::string Row(int row) {
    std::string s;
    for (int c = 2; c <= 15; ++c) s += static_cast<char>(ApICurrentTextPanel->CharAt(c, row));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::filesystem::path dir;
  std::string file;
  std::vector<platform::TInputEvent> events;
  size_t next = 0;
  std::vector<std::string> seen;
};

TEST(KimsHelpFile, TopicsByNameAndDamagedFiles) {
  THelpFile f;
  ASSERT_TRUE(f.Load(BuildHelpFile(Topics())));
  EXPECT_EQ(f.TopicCount(), 3);
  EXPECT_EQ(f.FindTopic("secondtopicXX"), 2) << "the first 8 characters, upper case";
  EXPECT_EQ(f.FindTopic("third"), 3);
  EXPECT_EQ(f.FindTopic("unknown"), 1);
  THelpTopic t;
  ASSERT_TRUE(f.ReadTopic(3, t));
  EXPECT_EQ(t.Text, "Third and last\rback to Second");
  ASSERT_EQ(t.Links.size(), 1u);
  EXPECT_EQ(t.Links[0].Target, 2);
  EXPECT_FALSE(f.ReadTopic(4, t));

  std::string cut = BuildHelpFile(Topics());
  EXPECT_FALSE(f.Load(cut.substr(0, 10)));
  ASSERT_TRUE(f.Load(cut.substr(0, 80)));
  EXPECT_FALSE(f.ReadTopic(3, t)) << "its table entries lie past the end";

  std::vector<THelpTopicText> many(1);
  many[0].Lines = {"x"};
  many[0].Links.assign(501, {1, 1, 1, 0});
  ASSERT_TRUE(f.Load(BuildHelpFile(many)));
  EXPECT_FALSE(f.ReadTopic(1, t)) << "more links than the reader holds";
}

TEST_F(KimsHelpWindow, PagesOfALongTopic) {
  // Topic 2 from its name: the first page, PgDn twice to the third page, then leave.
  Play("{PgDn}{PgDn}{PgDn}{Esc}");
  EXPECT_EQ(KimsHelp(file, "secondtopic"), "");
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], "line 1|line 2");
  EXPECT_EQ(seen[1], "line 15|line 16");
  EXPECT_EQ(seen[2], "line 29|line 30");
  EXPECT_EQ(seen[3], seen[2]) << "no page after the last";
  EXPECT_EQ(ApIKeyKind, 255);
}

TEST_F(KimsHelpWindow, SpeedButtonsTurnPagesAndLeaveAndTheStatusBarNamesTheKeys) {
  // The buttons are pressed from the script's turns: PgDn, then (on page 2) PgUp, then Exit.
  std::vector<std::string> pages;
  std::vector<std::pair<bool, bool>> enabled;
  std::string status;
  int turn = 0;
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    const TKimsHelpWindow* w = KimsHelpWindowParts();
    if (!w) return std::nullopt;
    pages.push_back(Row(1));
    enabled.emplace_back(w->PageUp->Enabled(), w->PageDown->Enabled());
    if (status.empty())
      for (int c = 1; c <= w->Status->MaxX(); ++c) status += static_cast<char>(w->Status->CharAt(c, 1));
    switch (turn++) {
      case 0: w->PageDown->DispatchClick(); break;
      case 1: w->PageUp->DispatchClick(); break;
      default: w->Exit->DispatchClick(); break;
    }
    return std::nullopt;
  });
  EXPECT_EQ(KimsHelp(file, "secondtopic"), "");
  ASSERT_GE(pages.size(), 3u);
  EXPECT_EQ(pages[0], "line 1");
  EXPECT_EQ(pages[1], "line 15");
  EXPECT_EQ(pages[2], "line 1");
  EXPECT_EQ(enabled[0], std::make_pair(false, true)) << "the first page";
  EXPECT_EQ(enabled[1], std::make_pair(true, true));
  EXPECT_NE(status.find(platform::FromUtf8("Ctrl+F1-оглавление")), std::string::npos) << status;
  EXPECT_EQ(KimsHelpWindowParts(), nullptr) << "the window is gone";
}

TEST_F(KimsHelpWindow, LinksAreFollowedAndLeftBackToThePageTheyWereOn) {
  // Contents -> topic 2 (Enter), its second page (PgDn), -> topic 3 on its link (Enter),
  // -> topic 2 again (Enter), back twice: topic 2's second page, then... back once more is
  // the contents' topic 2 entry at its first page.
  Play("{Enter}{PgDn}{Enter}{Enter}{Alt+F1}{Alt+F1}{Esc}");
  KimsHelp(file, "contents");
  ASSERT_GE(seen.size(), 7u);
  EXPECT_EQ(seen[1], "line 1|line 2");
  EXPECT_EQ(seen[2], "line 15|line 16");
  EXPECT_EQ(seen[3], "Third and last|back to Second");
  EXPECT_EQ(seen[4], "line 1|line 2");
  EXPECT_EQ(seen[5], "Third and last|back to Second") << "back to the topic it came from";
  EXPECT_EQ(seen[6], "line 15|line 16") << "at the page it was on";
}

TEST_F(KimsHelpWindow, ContentsFromAnyDepthAndLinksWithoutATarget) {
  // A link without a target does nothing; Ctrl+F1 from topic 3 shows topic 1.
  Play("{Down}{Down}{Enter}{Up}{Enter}{Ctrl+F1}{Esc}");
  KimsHelp(file, "contents");
  ASSERT_GE(seen.size(), 7u);
  EXPECT_EQ(seen[3], "Contents|Second topic") << "Enter on a link with target 0";
  EXPECT_EQ(seen[5], "Third and last|back to Second");
  EXPECT_EQ(seen[6], "Contents|Second topic");
  EXPECT_EQ(KimsHelpCurrentTopic(), 1);
}

TEST_F(KimsHelpWindow, CtrlEnterChoosesTheLinkTextAndARightClickLeaves) {
  Play("{Right}{Ctrl+Enter}");
  EXPECT_EQ(KimsHelp(file, "contents"), "Third");
  Play("{RClick 40 40}");
  EXPECT_EQ(KimsHelp(file, "contents"), "");
  EXPECT_EQ(seen.size(), 1u) << "the click ended the help";
}

TEST_F(KimsHelpWindow, AMissingFileIsARefusedRead) {
  std::string asked;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r.text;
    return platform::IDOK;
  });
  KimsHelpRun((dir / "NONE").string(), 1);
  platform::SetMessageBoxResponder(nullptr);
  EXPECT_NE(asked.find("NONE.HLP"), std::string::npos);
}

}  // namespace
}  // namespace kv::test
