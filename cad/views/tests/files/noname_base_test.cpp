// The old-format base the editor edits directly: opening one over the unnamed work base with
// its save question, the name chosen for the work base, the damaged-base message, the save
// question of a page of such a base and the model page left before the editor closes.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

// The run-time entries below are lambdas without captures, so they take their answers from these
// two globals, which SetUp puts back before each test.
bool gEmpty = false;
bool gOpens = true;

// Answers dialogs and boxes from two queues, first in first out, and keeps what was asked. With
// Names empty a file dialog counts as cancelled; with Boxes empty a box gets Cancel, so an
// unexpected question never picks Yes. The responders point at this object, which must not move
// while they are installed.
struct TAnswers {
  std::vector<std::optional<std::string>> Names;
  std::vector<platform::TFileDialogRequest> Asked;
  std::vector<int> Boxes;
  std::vector<std::string> Texts;
  platform::TFileDialogResponder PreviousDialog;
  platform::MessageBoxResponder PreviousBox;
  TAnswers() {
    PreviousDialog = platform::SetFileDialogResponder([this](const platform::TFileDialogRequest& r) {
      Asked.push_back(r);
      std::optional<std::string> a;
      if (!Names.empty()) a = Names.front(), Names.erase(Names.begin());
      return a;
    });
    PreviousBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      Texts.push_back(r.text);
      int a = platform::IDCANCEL;
      if (!Boxes.empty()) a = Boxes.front(), Boxes.erase(Boxes.begin());
      return a;
    });
  }
  ~TAnswers() {
    platform::SetFileDialogResponder(PreviousDialog);
    platform::SetMessageBoxResponder(PreviousBox);
  }
};

struct OldBase : ViewPanelRun {
  TAnswers answers;
  std::string work;
  void SetUp() override {
    ViewPanelRun::SetUp();
    gEmpty = false;
    gOpens = true;
    TKcadRuntime& rt = KcadRuntimeTable();
    rt.BaseIsEmpty = []() -> uint8_t { return gEmpty ? 1 : 0; };
    rt.SetSegmEnd = [] { RunTimeCalls().push_back("SetSegmEnd"); };
    rt.baseClose = [](uint8_t, int32_t) -> int32_t {
      RunTimeCalls().push_back("baseClose");
      // Plays the segment number the closed base reports; a test below looks for it in the page's
      // tab.
      return 7;
    };
    rt.OpenOldBase = [](const ShortString* name) -> uint8_t {
      RunTimeCalls().push_back("OpenOldBase " + name->Str());
      return gOpens ? 1 : 0;
    };
    work = NonameBaseFile();
    // The folder has to exist before the file is written into it; the known bytes later tell
    // whether the file was moved, kept or deleted.
    fs::create_directories(fs::path(platform::NativePath(work)).parent_path());
    kv::test::WriteFileBytes(platform::NativePath(work), "work drawing");
    // The current page shows the unnamed work base, edited directly.
    KcadXmlPage() = false;
    // The save question depends on modelling being off and on the document's name being noname.
    p->Modelling = false;
    p->DocumentName = "noname";
    KcadTabs()[static_cast<size_t>(KcadCurrentPage())] = {1, work, "noname", 0, true};
  }
  bool WorkExists() const { return fs::exists(platform::NativePath(work)); }
  std::string Old(const char* name) const { return (tmp / name).string(); }
};

TEST_F(OldBase, YesKeepsTheWorkBaseUnderTheChosenNameThenTheFileOpensWithItsCopy) {
  ASSERT_TRUE(e->Main->Standalone);
  const std::string chosen = Old("kept.dog"), file = Old("part.dog");
  kv::test::WriteFileBytes(file, "old part");
  answers.Boxes = {platform::IDYES};
  answers.Names = {chosen};
  ASSERT_TRUE(OpenOldBaseFile(*p, file, true));
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_EQ(answers.Texts[0], U("Сохранить данные текущего проекта \"noname\" ?"));
  ASSERT_EQ(answers.Asked.size(), 1u);
  EXPECT_EQ(answers.Asked[0].Title, U("Сохранить проект под именем..."));
  EXPECT_TRUE(answers.Asked[0].Save);
  EXPECT_EQ(kv::test::ReadFileBytes(chosen), "work drawing");
  EXPECT_FALSE(WorkExists());
  EXPECT_EQ(KcadNonameChosenName(), chosen);
  // The work base is ended and closed before the file opens, and the file's own path, not its
  // copy's, is handed to the run-time.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"SetSegmEnd", "baseClose", "OpenOldBase " + file}));
  // The copy sits beside the file with a tilde put before the extension: part.dog gives part.~dog.
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "part.~dog"), "old part");
  EXPECT_EQ(p->DocumentName, file);
}

TEST_F(OldBase, NoEndsAndClosesTheWorkBaseAndDeletesIt) {
  answers.Boxes = {platform::IDNO};
  ASSERT_TRUE(OpenOldBaseFile(*p, "", true));
  EXPECT_TRUE(answers.Asked.empty());
  EXPECT_FALSE(WorkExists());
  EXPECT_EQ(KcadNonameChosenName(), "");
  // An empty name opens nothing.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"SetSegmEnd", "baseClose"}));
}

TEST_F(OldBase, ACancelledNameKeepsTheWorkFileAndOpensNothing) {
  answers.Boxes = {platform::IDYES};
  answers.Names = {std::nullopt};
  EXPECT_FALSE(OpenOldBaseFile(*p, Old("part.dog"), true));
  EXPECT_TRUE(WorkExists());
  // The name is asked before the segment is ended or the base closed, so cancelling leaves the
  // work base open and untouched.
  EXPECT_TRUE(RunTimeCalls().empty());
  EXPECT_EQ(p->DocumentName, "noname");
}

TEST_F(OldBase, NoQuestionForAnEmptyBaseANamedDocumentOrWithoutTheOffer) {
  struct TCase {
    bool empty;
    const char* document;
    bool modelling, ask;
  };
  // Each row gives a reason not to ask: nothing drawn, a document with its own name, modelling
  // switched on, the offer turned off. The empty file name keeps the call itself from opening
  // anything, so the call list stays empty over all four.
  for (const TCase c : {TCase{true, "noname", false, true}, TCase{false, "/x/a.dog", false, true},
                        TCase{false, "NoName", true, true}, TCase{false, "noname", false, false}}) {
    SCOPED_TRACE(c.document);
    gEmpty = c.empty;
    p->DocumentName = c.document;
    p->Modelling = c.modelling;
    answers.Texts.clear();
    EXPECT_TRUE(OpenOldBaseFile(*p, "", c.ask));
    EXPECT_TRUE(answers.Texts.empty());
    // Nothing was closed: the work file stays.
    EXPECT_TRUE(WorkExists());
  }
  EXPECT_TRUE(RunTimeCalls().empty());
}

TEST_F(OldBase, ADamagedBaseTellsWhereItsCopyIsAndAnswersFalse) {
  gOpens = false;
  const std::string file = Old("broken.dog");
  EXPECT_FALSE(OpenOldBaseFile(*p, file, false));
  ASSERT_EQ(answers.Texts.size(), 1u);
  EXPECT_EQ(answers.Texts[0], U("Невозможно открыть проект ") + file + U("! Файл испорчен!\r\nПопробуйте восстановить проект из файла ") +
                                  Old("broken.~dog") + ".");
  EXPECT_EQ(p->DocumentName, "noname");
  // broken.dog was never written, so there was nothing to copy; the message names the copy's path
  // all the same.
  EXPECT_FALSE(fs::exists(tmp / "broken.~dog"));
}

TEST_F(OldBase, OnlyAStandaloneOrDebuggingEditorOpensIt) {
  e->Main->Standalone = false;
  e->Main->ModelMode = false;
  // With both flags off the call answers true and does nothing, so true does not prove that a base
  // was opened.
  EXPECT_TRUE(OpenOldBaseFile(*p, Old("part.dog"), true));
  EXPECT_TRUE(RunTimeCalls().empty());
  EXPECT_TRUE(WorkExists());
  e->Main->ModelMode = true;
  // One call is the opening alone: with the offer off the work base is neither ended nor closed
  // first.
  EXPECT_TRUE(OpenOldBaseFile(*p, Old("part.dog"), false));
  EXPECT_EQ(RunTimeCalls().size(), 1u);
}

TEST_F(OldBase, LeavingTheUnnamedPageNamesItAfterTheChosenFileAndReopensTheWorkBase) {
  const std::string chosen = Old("bracket.dog");
  answers.Boxes = {platform::IDYES};
  answers.Names = {chosen};
  ASSERT_TRUE(QuerySaveCurrent(*p));
  const int32_t page = KcadCurrentPage();
  const tTabArray& tab = KcadTabs()[static_cast<size_t>(page)];
  // The tab takes the chosen file's path, while its segment name and the caption take the name
  // without folder and extension: bracket.dog gives bracket.
  EXPECT_EQ(tab.FileName, chosen);
  EXPECT_EQ(tab.SegmentName, "bracket");
  EXPECT_EQ(e->Main->TabCL.Tabs[static_cast<size_t>(page)], "bracket");
  EXPECT_EQ(kv::test::ReadFileBytes(chosen), "work drawing");
  ASSERT_FALSE(RunTimeCalls().empty());
  EXPECT_EQ(RunTimeCalls().back(), "OpenOldBase " + work);
}

TEST_F(OldBase, LeavingANamedBaseKeepsTheSegmentTheCloseReports) {
  p->DocumentName = Old("part.dog");
  KcadTabs()[static_cast<size_t>(KcadCurrentPage())] = {1, Old("part.dog"), "\\", 2, true};
  ASSERT_TRUE(QuerySaveCurrent(*p));
  EXPECT_TRUE(answers.Texts.empty());
  // The tab started with segment 2; baseClose returned 7, and that number replaces it.
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(KcadCurrentPage())].SegmentNumber, 7);
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"SetSegmEnd", "baseClose", "OpenOldBase " + work}));
  EXPECT_TRUE(WorkExists());
}

TEST_F(OldBase, APageTheRunTimeDrivesKeepsItsBase) {
  KcadTabs()[static_cast<size_t>(KcadCurrentPage())].Kind = 4;
  // Stays unused: a page of kind 4 brings up no question. A Yes is queued so that a question asked
  // by mistake would show as a change.
  answers.Boxes = {platform::IDYES};
  ASSERT_TRUE(QuerySaveCurrent(*p));
  EXPECT_TRUE(answers.Texts.empty());
  EXPECT_TRUE(RunTimeCalls().empty());
  EXPECT_TRUE(WorkExists());
}

TEST_F(OldBase, AModelPageIsSavedWithItsQuestionBeforeTheWorkBaseOpens) {
  if (!KigiDeb()) KigiCreateDebugger();
  const int32_t page = NewModelPage(*p);
  ASSERT_GE(page, 0);
  KcadTabs()[static_cast<size_t>(page)].SegmentNumber = 3;
  KigiDeb()->SetLines({"p11=x(1),y(2)"});
  KigiDeb()->ProgramChanged = true;
  answers.Boxes = {platform::IDCANCEL};
  EXPECT_FALSE(SaveModelPage(*p));
  // The segment is ended before the question, so even a cancelled save leaves that one call; the
  // base is not opened.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"SetSegmEnd"}));
  RunTimeCalls().clear();
  const std::string model = Old("m.s");
  answers.Boxes = {platform::IDYES};
  answers.Names = {model};
  const std::string document = p->DocumentName;
  ASSERT_TRUE(SaveModelPage(*p));
  EXPECT_TRUE(fs::exists(model));
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"SetSegmEnd", "OpenOldBase " + work}));
  // The model page keeps its segment number, 3, since no baseClose runs to report another.
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(page)].SegmentNumber, 3);
  // Another page needs no saving.
  KcadTabs()[static_cast<size_t>(page)].Kind = 3;
  RunTimeCalls().clear();
  EXPECT_TRUE(SaveModelPage(*p));
  EXPECT_TRUE(RunTimeCalls().empty());
}

TEST_F(OldBase, ARunThatLeftTheTreesBaseOpensItAgain) {
  KcadProjectTree().BaseFile = Old("tree.dog");
  ASSERT_TRUE(p->OtherCommand);
  p->OtherCommand("OpenOldBaseFile");
  // The command goes by name and opens the tree's base straight away, with no question and no
  // closing of the work base first.
  EXPECT_EQ(RunTimeCalls(), (std::vector<std::string>{"OpenOldBase " + Old("tree.dog")}));
  EXPECT_EQ(p->DocumentName, Old("tree.dog"));
}

}  // namespace
}  // namespace kv::cad::test
