/*
 * Tests HTML help from the bottom up: the compiled-file reader, the HtmlHelpA entry, the built-in
 * module lookup, the viewer working inside the help system, and the timed shut-down. One fixture
 * file, whose path comes from a build macro, feeds the reader, display and viewer tests. Open
 * windows, the application's help file, the viewer name and the installed viewer are process-wide,
 * so the tests that show windows clean up after themselves to stay independent of their order.
 */
#include "shell/help/help_viewer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/chm_file.h"
#include "platform/help_system.h"
#include "platform/html_help.h"

namespace kv {
namespace {

const std::string kFixture = KV_HELP_FIXTURE;

// Returns a copy, so a list saved by a test does not follow later requests.
std::vector<platform::THelpWindowState> Shown() { return platform::HelpWindows(); }

struct Help : ::testing::Test {
  // Runs even after a failed ASSERT, so windows or a help file left by one test do not reach the
  // next.
  void TearDown() override {
    platform::HtmlHelpA(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
    platform::ApplicationHelpFile().clear();
  }
};

TEST(ChmFile, TheFixtureReadsBackWithItsOptionsAndContextMap) {
  const auto chm = platform::TChmFile::Open(kFixture);
  // An ASSERT, because the result is dereferenced from here on.
  ASSERT_TRUE(chm);
  EXPECT_EQ(chm->ContentsFile(), "contents.hhc");
  EXPECT_EQ(chm->IndexFile(), "index.hhk");
  EXPECT_EQ(chm->DefaultTopic(), "html/intro.htm");
  EXPECT_EQ(chm->Title(), "Calc help");
  EXPECT_EQ(chm->ContextTopic(1001), "html/shapes.htm");
  // A number missing from the map gives no topic at all, not the default one.
  EXPECT_EQ(chm->ContextTopic(1002), std::nullopt);
  const auto page = chm->Read("/HTML/Shapes.htm");  // letter case ignored
  ASSERT_TRUE(page);
  EXPECT_NE(page->find("A circle has a centre"), std::string::npos);
  EXPECT_FALSE(chm->Read("/html/missing.htm"));
  const auto contents = platform::ParseSitemap(*chm->Read("/contents.hhc"));
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[1].Name, "Shapes");
  EXPECT_EQ(contents[1].Local, "html/shapes.htm");
  // Not a compiled help file.
  const auto text = std::filesystem::temp_directory_path() / "kv_not_a_chm.chm";
  // The temporary stream closes at the end of this statement, so the text is on disk before Open
  // reads it.
  std::ofstream(text) << "plain text";
  EXPECT_FALSE(platform::TChmFile::Open(text.string()));
  std::filesystem::remove(text);
}

// Checks the fixture with an independent reader, so a fault shared by the fixture and our own
// reader would show. The tool must be on the PATH.
TEST(ChmFile, ChmlibsOwnToolListsTheFixture) {
  // The shell keeps blanks in the path because of the single quotes. A missing tool still gives a
  // valid pipe and shows up only in the exit status below.
  FILE* p = popen(("enum_chmLib '" + kFixture + "'").c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(pclose(p), 0);
  for (const char* name : {"/html/intro.htm", "/html/shapes.htm", "/contents.hhc", "/index.hhk", "#SYSTEM", "#IVB"})
    EXPECT_NE(out.find(name), std::string::npos) << name;
}

TEST_F(Help, HtmlHelpShowsTopicContentsIndexAndContext) {
  const std::string file = kFixture;
  struct Case {
    std::string target;
    unsigned command;
    uintptr_t data;
    const char* topic;  // nullptr: nothing shown
  };
  // Named strings, because the table stores their addresses as numbers and they must outlive the
  // loop.
  const std::string circle = "circle", none = "no such word";
  // The first two rows cover both spellings of the separator, with and without a blank, and a
  // ">main" window suffix that is not part of the topic. An unknown keyword still opens the index,
  // whereas an unmapped context such as 77 opens nothing.
  const Case cases[] = {
      {file + " ::/html/intro.htm", platform::HH_DISPLAY_TOPIC, 0, "html/intro.htm"},
      {file + "::/html/shapes.htm>main", platform::HH_DISPLAY_TOPIC, 0, "html/shapes.htm"},
      {file, platform::HH_DISPLAY_TOPIC, 0, "html/intro.htm"},  // the default topic
      {file + " ::/html/missing.htm", platform::HH_DISPLAY_TOPIC, 0, nullptr},
      {file, platform::HH_DISPLAY_TOC, 0, "#contents"},
      {file, platform::HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>(circle.c_str()), "html/shapes.htm"},
      {file, platform::HH_DISPLAY_INDEX, reinterpret_cast<uintptr_t>(none.c_str()), "#index"},
      {file, platform::HH_HELP_CONTEXT, 1001, "html/shapes.htm"},
      {file, platform::HH_HELP_CONTEXT, 77, nullptr},
      {"/no/such/help.chm", platform::HH_DISPLAY_TOC, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Starting from no windows makes the count of one below prove that this very request opened
    // it.
    platform::HtmlHelpA(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
    void* w = platform::HtmlHelpA(nullptr, c.target.c_str(), c.command, c.data);
    // The returned handle must be non-null exactly when the row names a topic.
    EXPECT_EQ(w != nullptr, c.topic != nullptr) << c.target << " " << c.command;
    if (!c.topic) continue;
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Topic, c.topic) << c.target << " " << c.command;
  }
  // The last row left no window open, so this request opens a fresh one and the contents request
  // after it has to reuse that window.
  platform::HtmlHelpA(nullptr, (file + " ::/html/intro.htm").c_str(), platform::HH_DISPLAY_TOPIC, 0);
  EXPECT_EQ(Shown()[0].Title, "Introduction");
  platform::HtmlHelpA(nullptr, file.c_str(), platform::HH_DISPLAY_TOC, 0);
  const std::string toc = Shown()[0].Html;
  EXPECT_NE(toc.find("Calc help"), std::string::npos);
  EXPECT_NE(toc.find("href=\"/html/shapes.htm\">Shapes"), std::string::npos);
  // One window per file, whatever the request.
  EXPECT_EQ(Shown().size(), 1u);
  platform::HtmlHelpA(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
  EXPECT_TRUE(Shown().empty());
}

// The module name is matched whatever its letter case, but a different entry name or a path in
// front of the module gives null.
TEST(HelpModule, HhctrlIsBuiltInAndNothingElseIs) {
  EXPECT_EQ(platform::BuiltInModuleEntry("HHCTRL.OCX", "HtmlHelpA"), reinterpret_cast<void*>(&platform::HtmlHelpA));
  EXPECT_EQ(platform::BuiltInModuleEntry("hhctrl.ocx", "HtmlHelpA"), reinterpret_cast<void*>(&platform::HtmlHelpA));
  EXPECT_EQ(platform::BuiltInModuleEntry("HHCTRL.OCX", "HtmlHelpW"), nullptr);
  EXPECT_EQ(platform::BuiltInModuleEntry("./HHCTRL.OCX", "HtmlHelpA"), nullptr);
}

// A second viewer, so that the help system asks its selector.
struct OtherViewer : platform::THelpViewer {
  std::string GetViewerName() override { return "Other"; }
  int UnderstandsKeyword(const std::string&) override { return 1; }
  std::vector<std::string> GetHelpStrings(const std::string& k) override { return {"Other: " + k}; }
  bool CanShowTableOfContents() override { return true; }
  void ShowTableOfContents() override { ++shows; }
  void ShowHelp(const std::string&) override { ++shows; }
  void NotifyID(int) override {}
  void SoftShutDown() override {}
  void ShutDown() override {}
  // Declining topics and contexts leaves those requests to the installed viewer, without a choice
  // between the two.
  bool UnderstandsTopic(const std::string&) override { return false; }
  void DisplayTopic(const std::string&) override {}
  bool UnderstandsContext(int, const std::string&) override { return false; }
  void DisplayHelpByContext(int, const std::string&) override {}
  // Counts the displays that reach this viewer; the test expects it to stay 0.
  int shows = 0;
};

TEST_F(Help, TheInstalledViewerServesTheHelpSystem) {
  auto other = std::make_shared<OtherViewer>();
  // Registered first, so the installed viewer comes second in the list. A selector that merely
  // answered 0 would pick this one and raise its count.
  platform::HelpSystem().RegisterViewer(other);
  InstallHelpViewer();  // as the run-time library does once it is loaded
  const auto viewer = InstalledHelpViewer();
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer->GetViewerName(), "HtmlHelp");
  EXPECT_TRUE(viewer->HelpFiles.empty());
  EXPECT_TRUE(platform::WinHelpTester());
  EXPECT_FALSE(platform::WinHelpTester()->CanShowTopic("x", kFixture));
  EXPECT_EQ(platform::WinHelpTester()->GetHelpStrings("x"), std::nullopt);
  // No help file that exists: nothing is shown.
  platform::ApplicationHelpFile() = "/no/such/help.chm";
  // The request counts as handled although nothing appears: the viewer accepts the keyword and
  // then finds no file.
  EXPECT_TRUE(platform::HelpSystem().ShowHelp("circle"));
  EXPECT_TRUE(Shown().empty());
  platform::ApplicationHelpFile() = kFixture;
  // The keyword list holds one entry per viewer; the selector picks this viewer's.
  EXPECT_TRUE(platform::HelpSystem().ShowHelp("circle"));
  EXPECT_EQ(platform::HelpSystem().LastChoices(), (std::vector<std::string>{"Other: circle", "HtmlHelp: circle"}));
  EXPECT_EQ(other->shows, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].Topic, "html/shapes.htm");
  EXPECT_TRUE(platform::HelpSystem().ShowTableOfContents());
  EXPECT_EQ(Shown()[0].Topic, "#contents");
  EXPECT_TRUE(platform::HelpSystem().ShowTopic("intro"));  // " ::/html/" + topic + ".htm"
  EXPECT_EQ(Shown()[0].Topic, "html/intro.htm");
  // With an empty file name the viewer falls back to the application's help file set above.
  EXPECT_TRUE(platform::HelpSystem().ShowContext(1001, ""));
  EXPECT_EQ(Shown()[0].Topic, "html/shapes.htm");
  // Shut-down closes the windows on the worker's request.
  viewer->SoftShutDown();
  EXPECT_EQ(viewer->LastShutDownResult, 0);
  EXPECT_TRUE(Shown().empty());
  // Both viewers leave the process-wide help system, so later tests do not find them there.
  platform::HelpSystem().UnregisterViewer(other.get());
  RemoveHelpViewer();
  EXPECT_EQ(HelpViewerName(), "");
  // RemoveHelpViewer cleared the shared name and InstallHelpViewer does not refill it, so it is
  // put back for whatever runs next.
  HelpViewerName() = "HtmlHelp";
}

TEST(SoftShutDown, EndsAtOnceWithoutWindowsAndGivesUpOnAHangingClose) {
  EXPECT_EQ(SoftShutDownHelp(&platform::HtmlHelpA), 0);
  // A close that hangs: the caller stops waiting, the worker is not killed and ends later.
  static std::atomic<bool> release, ended;
  // Set on each run because statics keep their values when the test is repeated. They are static
  // so that the lambda needs no capture and converts to a function pointer, and so that the
  // detached worker never refers to a dead stack frame.
  release = ended = false;
  auto hanging = [](void*, const char*, unsigned, uintptr_t) -> void* {
    while (!release) std::this_thread::yield();
    ended = true;
    return nullptr;
  };
  EXPECT_EQ(SoftShutDownHelp(hanging, 50), 1460);
  // The worker is still spinning, since nothing has released it: the caller came back on its 50 ms
  // limit alone.
  EXPECT_FALSE(ended);
  // Lets the worker go and waits for it, so no thread is left spinning after the test.
  release = true;
  while (!ended) std::this_thread::yield();
}

}  // namespace
}  // namespace kv
