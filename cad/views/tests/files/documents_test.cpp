// The pages' documents in a standalone editor of this process: generated names, the change
// marks on the tabs, saving with and without a dialog, backups, the read-only question,
// closing the other pages with their save questions, and the XML export's option record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/file_dialog.h"
#include "platform/file_time.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

// File dialogs answered from a list (an empty item cancels), their requests kept.
struct TDialogs {
  // Consumed from the front, one for each dialog shown.
  std::vector<std::string> Answers;
  std::vector<platform::TFileDialogRequest> Asked;
  platform::TFileDialogResponder Previous;
  TDialogs() {
    // The responder holds this object's address, so the destructor must put the previous one back
    // before the object goes. Declare it as a local in the test that needs it.
    Previous = platform::SetFileDialogResponder([this](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
      Asked.push_back(r);
      // A dialog with no answer left is cancelled too. An empty item is removed when used, so the
      // next dialog takes the item after it.
      if (Answers.empty() || Answers.front().empty()) {
        if (!Answers.empty()) Answers.erase(Answers.begin());
        return std::nullopt;
      }
      std::string a = Answers.front();
      Answers.erase(Answers.begin());
      return a;
    });
  }
  ~TDialogs() { platform::SetFileDialogResponder(Previous); }
};

// Message boxes answered in order, with their texts kept. Once the answers run out each box gets
// IDCANCEL, so an unexpected question normally stops the action under test and also shows up in
// Texts.
struct TDocumentBoxes {
  std::vector<int> Answers;
  std::vector<std::string> Texts;
  platform::MessageBoxResponder Previous;
  TDocumentBoxes() {
    Previous = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      Texts.push_back(r.text);
      if (Answers.empty()) return static_cast<int>(platform::IDCANCEL);
      const int a = Answers.front();
      Answers.erase(Answers.begin());
      return a;
    });
  }
  ~TDocumentBoxes() { platform::SetMessageBoxResponder(Previous); }
};

// The view panel run with short ways to the projects folder, the current project's base and the
// tab captions.
struct Documents : ViewPanelRun {
  // The result ends in a separator, so a file name can be appended directly.
  std::string Projects() const { return KcadIncludeBackslash(KcadFolders().ProjectsDir); }
  // Dereferences the current base without a check: call it only while a project is current. It
  // must be called again after a page change, since it answers for whichever project is current
  // then.
  tXMLBase& Base() { return XbOpenedBases->GetCurrent()->Base(); }
  std::string Tab(int i) const { return e->Main->TabCL.Tabs[static_cast<size_t>(i)]; }
};

TEST_F(Documents, ANewProjectTakesTheFirstNumberNeitherOnDiskNorOpen) {
  ASSERT_NE(XbOpenedBases, nullptr);
  fs::create_directories(platform::NativePath(Projects()));
  // The contents are no project; the name being present on disk is enough to take number 1.
  kv::test::WriteFileBytes(platform::NativePath(Projects() + U("Новый проект 1.sgb")), "x");
  const int32_t page = NewProjectPage(*p);
  ASSERT_GE(page, 0);
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(page)].FileName, Projects() + U("Новый проект 2.sgb"));
  EXPECT_TRUE(IsNewPageName(page));
  // Number 1 is taken by the file on disk and number 2 by the page just opened, which has no file
  // yet, so the next is 3. Models are numbered apart from projects and still start at 1.
  EXPECT_EQ(MakeNewProjectName(), Projects() + U("Новый проект 3.sgb"));
  EXPECT_EQ(MakeNewModelName(), Projects() + U("Новая модель 1.s"));
  EXPECT_FALSE(IsNewProjectName("/tmp/x.sgb"));
}

TEST_F(Documents, ANewModelTakesTheFirstFreeModelName) {
  const int32_t first = NewModelPage(*p);
  ASSERT_GE(first, 0);
  const tTabArray& tab = KcadTabs()[static_cast<size_t>(first)];
  EXPECT_EQ(tab.Kind, 2);
  EXPECT_EQ(tab.FileName, Projects() + U("Новая модель 1.s"));
  EXPECT_EQ(Tab(first), U("Новая модель 1.s"));
  EXPECT_TRUE(IsNewPageName(first));
  // The tab record and the opened model each hold the file name; the two must agree.
  EXPECT_EQ(XbOpenedModels->GetCurrent()->FileName, tab.FileName);
  // The one open takes its number though it is not on disk.
  EXPECT_EQ(MakeNewModelName(), Projects() + U("Новая модель 2.s"));
}

TEST_F(Documents, AChangedProjectsTabIsMarkedUntilItIsSaved) {
  const int32_t page = NewProjectPage(*p);
  ASSERT_GE(page, 0);
  const std::string caption = Tab(page);
  EXPECT_EQ(caption.find(" (*)"), std::string::npos);
  // Marking the base is the only step here: the tab caption, the two save buttons and
  // HasUnsavedData must follow from it without a further call.
  Base().MarkModified();
  EXPECT_EQ(Tab(page), caption + " (*)");
  EXPECT_TRUE(p->Button("saveToolButton")->Enabled && p->Button("saveAllToolButton")->Enabled);
  EXPECT_TRUE(HasUnsavedData());
  TDialogs dialogs;
  const std::string file = (tmp / "plate.sgb").string();
  dialogs.Answers = {file};
  ASSERT_TRUE(SaveCurrentPage(*p));
  ASSERT_EQ(dialogs.Asked.size(), 1u);  // a new base is named first
  EXPECT_EQ(Tab(page).find(" (*)"), std::string::npos);
  EXPECT_TRUE(fs::exists(file));
  // The chosen name must replace the generated one both in the page's record and in the panel's
  // document name.
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(page)].FileName, file);
  EXPECT_EQ(p->DocumentName, file);
  EXPECT_FALSE(p->Button("saveToolButton")->Enabled);
  EXPECT_FALSE(HasUnsavedData());

  // Saved again without a dialog: the previous file stays as the backup.
  const std::string before = kv::test::ReadFileBytes(file);
  Base().MarkModified();
  ASSERT_TRUE(SaveCurrentPage(*p));
  EXPECT_EQ(dialogs.Asked.size(), 1u);
  // The backup's name puts the tilde before the extension: plate.sgb becomes plate.~sgb. It must
  // hold the exact bytes of the first save, not those of the second.
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "plate.~sgb"), before);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(Documents, ACancelledDialogAnswersFalseAndKeepsTheChanges) {
  NewProjectPage(*p);
  Base().MarkModified();
  TDialogs dialogs;
  // The empty answer cancels the name dialog that a new project needs before it can be written.
  dialogs.Answers = {""};
  EXPECT_FALSE(SaveCurrentPage(*p));
  EXPECT_TRUE(Base().Modified());
  // "Сохранить все" stops at the cancelled dialog and leaves the buttons as they were.
  dialogs.Answers = {""};
  EXPECT_FALSE(SaveAll(*p));
  EXPECT_TRUE(p->Button("saveAllToolButton")->Enabled);
  EXPECT_TRUE(p->MenuItem("miSaveAll")->Enabled);
  // The save question: Cancel keeps the page, No leaves it unsaved.
  TDocumentBoxes boxes;
  // One answer for each of the two calls below: Cancel makes the question return false, so the
  // caller must stop, while No returns true and lets the caller go on without saving.
  boxes.Answers = {platform::IDCANCEL, platform::IDNO};
  EXPECT_FALSE(QuerySaveCurrent(*p));
  EXPECT_TRUE(QuerySaveCurrent(*p));
  EXPECT_EQ(boxes.Texts[0], U("Проект был изменён. Сохранить?"));
}

TEST_F(Documents, ClosingTheOtherPagesAsksForTheChangedOnesAndCancelKeepsThem) {
  // The fixture may already have pages open, so the counts below are relative to this one.
  const size_t first = KcadTabs().size();
  const int32_t a = NewProjectPage(*p);
  Base().MarkModified();
  const std::string aFile = KcadTabs()[static_cast<size_t>(a)].FileName;
  NewProjectPage(*p);  // the current page, unchanged
  ASSERT_EQ(KcadTabs().size(), first + 2);
  TDocumentBoxes boxes;
  // The one answer serves the changed page. A second question would also get Cancel, but the count
  // of texts below would show it.
  boxes.Answers = {platform::IDCANCEL};
  EXPECT_FALSE(CloseAllButCurrent(*p));
  EXPECT_EQ(KcadTabs().size(), first + 2);  // the changed page is the first one met: nothing closed
  ASSERT_EQ(boxes.Texts.size(), 1u);
  // With several pages open, the question has to name the file it is about, since that page is not
  // the current one.
  EXPECT_NE(boxes.Texts[0].find(aFile), std::string::npos);
  boxes.Answers = {platform::IDNO};
  EXPECT_TRUE(CloseAllButCurrent(*p));
  EXPECT_EQ(KcadTabs().size(), 1u);
  // The kept page was the last one; with the others gone its index must move down to 0.
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(KcadReopenList()[0], "");  // never saved: no file to reopen
}

TEST_F(Documents, AReadOnlyFileIsWrittenOnlyAfterYes) {
  const fs::path file = tmp / "ro.sgb";
  kv::test::WriteFileBytes(file, "x");
  // Leaves read permission for owner and group only, so the missing owner write bit makes the file
  // read-only.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  TDocumentBoxes boxes;
  boxes.Answers = {platform::IDNO, platform::IDYES};
  // Takes the IDNO answer: the file keeps its attribute and the caller gets false. The second call
  // takes IDYES and gets true.
  EXPECT_FALSE(ClearReadOnly(file.string()));
  EXPECT_EQ(boxes.Texts[0], U("Файл ") + file.string() + U(" имеет атрибут \"Только для чтения\".\r\nСнять атрибут \"Только для чтения\"?"));
  EXPECT_TRUE(ClearReadOnly(file.string()));
  EXPECT_TRUE((fs::status(file).permissions() & fs::perms::owner_write) != fs::perms::none);
  // A path with no file has no attribute to clear: it answers true without a question, which is
  // why the count of boxes stays at 2.
  EXPECT_TRUE(ClearReadOnly((tmp / "none").string()));
  EXPECT_EQ(boxes.Texts.size(), 2u);
  EXPECT_EQ(BackupName("/a/b.sgb"), "/a/b.~sgb");
  // The dot in the folder name is not an extension. The file c has none, so the backup gets ".~"
  // at its end instead of the path being cut at "/a.b".
  EXPECT_EQ(BackupName("/a.b/c"), "/a.b/c.~");
}

// One recorded call of the XML export: the file, then three pairs of switch and layer, then the 17
// kind switches, 23 values in all.
struct TXmlCall {
  std::string File;
  std::vector<int> Values;
};
// Global because RecordXml is a free function and has no object to store the call in.
TXmlCall gXml;
void RecordXml(const ShortString* file, uint8_t points, int32_t pointsLayer, uint8_t circles, int32_t circlesLayer,
               uint8_t contours, int32_t contoursLayer, const uint8_t* kinds) {
  gXml = {file->Str(), {points, pointsLayer, circles, circlesLayer, contours, contoursLayer}};
  // The caller passes a bare pointer, so it must point to at least 17 bytes.
  for (int i = 0; i < 17; ++i) gXml.Values.push_back(kinds[i]);
}

TEST_F(Documents, TheXmlExportGetsTheOptionRecordInItsOrder) {
  tSetUpRec& s = KcadSetUp();
  s.F_KigiPoint = true, s.C_KigiPoint = 4, s.F_KigiCrk = false, s.C_KigiCrk = 9, s.F_KigiPF = true, s.C_KigiPF = 12;
  // Clears the kind switches first, so that the three set below are the only ones that come out as
  // 1.
  s.F_Dog = {};
  s.F_Dog[0] = true;   // Cut: eleventh in the record
  s.F_Dog[3] = true;   // PF: first
  s.F_Dog[16] = true;  // Hatch: last
  KcadDoExportXml() = RecordXml;
  ExportXMLFile("/tmp/out.xml");
  KcadDoExportXml() = nullptr;
  EXPECT_EQ(gXml.File, "/tmp/out.xml");
  // The first six values are the pairs 1, 4 and 0, 9 and 1, 12. Of the 17 that follow, the first
  // comes from F_Dog[3], the eleventh from F_Dog[0] and the last from F_Dog[16], so a plain copy
  // of F_Dog in index order would fail here.
  EXPECT_EQ(gXml.Values, (std::vector<int>{1, 4, 0, 9, 1, 12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
}  // namespace kv::cad::test

namespace kv::cad::test {
namespace {

// A saved project of its own on disk, with a block whose stored name is given.
std::string SavedProject(Documents& t, const std::string& name, const std::string& blockName = "") {
  // Leaves the new page open and current, and returns the path it was saved under. A given block
  // is added to the file after the save, so the base already open does not have it; a test has to
  // open the file again to load it.
  NewProjectPage(*t.p);
  tXMLBase& base = t.Base();
  base.MarkModified();
  TDialogs dialogs;
  const std::string file = (t.tmp / name).string();
  dialogs.Answers = {file};
  EXPECT_TRUE(SaveCurrentPage(*t.p));
  if (!blockName.empty()) {
    // The block as the file stores it.
    std::string text = kv::test::ReadFileBytes(file);
    const size_t at = text.find("<Blocks/>");
    // An ASSERT cannot be used in a function that returns a value. If the marker were absent, the
    // replace below would throw out_of_range on npos.
    EXPECT_NE(at, std::string::npos);
    // 9 is the length of "<Blocks/>", the empty element that is exchanged for one with a block in
    // it.
    text.replace(at, 9, "<Blocks><Block name=\"" + blockName + "\" date=\"0\"><Commands>cut 1,1,2,2\n</Commands></Block></Blocks>");
    kv::test::WriteFileBytes(file, text);
  }
  return file;
}

TEST_F(Documents, TheDebuggersProgramGoesIntoTheProjectWhenItIsSavedOrLeft) {
  const std::string file = SavedProject(*this, "typed.sgb");
  if (!KigiDeb()) KigiCreateDebugger();
  // A failed ASSERT returns from the test at once; the destructor still destroys the debugger
  // then, so it does not stay on for the next test.
  struct TDrop {
    ~TDrop() { KigiDestroyDebugger(); }
  } drop;
  TFKigiDeb& deb = *KigiDeb();
  // Loaded as the segment keeps it: nothing to save.
  deb.SetLines(Base().CurrentSegment()->ProgramLines());
  // The flag alone does not make the project unsaved: while the debugger's lines equal the
  // segment's, HasUnsavedData must still answer false.
  deb.ProgramChanged = true;
  EXPECT_FALSE(HasUnsavedData());
  // Typed or imported: the program is unsaved until the page is saved.
  deb.SetLines({"p11=x(1), y(2)", "cut p11, p[5,5]"});
  EXPECT_TRUE(HasUnsavedData());
  TDocumentBoxes boxes;
  boxes.Answers = {platform::IDYES};
  ASSERT_TRUE(QuerySaveCurrent(*p));
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], U("Проект был изменён. Сохранить?"));
  // Only the debugger held these lines until now, so finding them in the file shows that the save
  // took them over into the segment first.
  EXPECT_NE(kv::test::ReadFileBytes(file).find("p11=x(1), y(2)\ncut p11, p[5,5]"), std::string::npos);
  EXPECT_FALSE(deb.ProgramChanged);
  EXPECT_FALSE(HasUnsavedData());
}

TEST_F(Documents, QuittingWithTwoChangedProjectsAsksOnceAndYesSavesBoth) {
  const std::string a = SavedProject(*this, "a.sgb");
  const std::string b = SavedProject(*this, "b.sgb");
  // a changed, then left for b: a is no longer the current page.
  ASSERT_TRUE(ReopenFile(*p, a));
  if (!KigiDeb()) KigiCreateDebugger();
  struct TDrop {
    ~TDrop() { KigiDestroyDebugger(); }
  } drop;
  Base().MarkModified();
  // Written straight into a's segment, so this change belongs to a's base and remains there after
  // the page is left.
  Base().CurrentSegment()->ProgramLines() = {"P11=X(1),Y(1)"};
  TDocumentBoxes boxes;
  // No lets the switch go on but does not discard the change: a stays modified in memory, which
  // HasUnsavedData must see although b is now current.
  boxes.Answers = {platform::IDNO};  // not saved when left
  ASSERT_TRUE(ReopenFile(*p, b));
  ASSERT_TRUE(HasUnsavedData());
  // The change to b exists only in the debugger, that of a only in its base. Quitting has to cover
  // both kinds with one question.
  KigiDeb()->SetLines({"P12=X(2),Y(2)"});
  KigiDeb()->ProgramChanged = true;
  boxes.Texts.clear();
  boxes.Answers = {platform::IDCANCEL};
  EXPECT_FALSE(QuerySaveAllOnQuit(*p));
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], U("Один или несколько проектов модифицированы. Сохранить?"));
  // Cancel must not have written anything; a's file is still as it was first saved.
  EXPECT_EQ(kv::test::ReadFileBytes(a).find("P11=X(1),Y(1)"), std::string::npos);
  // The answers ran out with the Cancel above, so a new one is needed for the second attempt.
  boxes.Answers = {platform::IDYES};
  EXPECT_TRUE(QuerySaveAllOnQuit(*p));
  EXPECT_NE(kv::test::ReadFileBytes(a).find("P11=X(1),Y(1)"), std::string::npos);
  EXPECT_NE(kv::test::ReadFileBytes(b).find("P12=X(2),Y(2)"), std::string::npos);
  EXPECT_FALSE(HasUnsavedData());
  // Nothing changed: no question.
  boxes.Texts.clear();
  EXPECT_TRUE(QuerySaveAllOnQuit(*p));
  EXPECT_TRUE(boxes.Texts.empty());
}

TEST_F(Documents, SaveAsWritesTheDebuggersProgram) {
  NewProjectPage(*p);
  if (!KigiDeb()) KigiCreateDebugger();
  struct TDrop {
    ~TDrop() { KigiDestroyDebugger(); }
  } drop;
  // The lines go to the debugger only; the project's segment is not touched by the test, so Save
  // As has to fetch them itself.
  KigiDeb()->SetLines({"Layer N.1", "P11=X(0),Y(0)", "P12=X(3),Y(4)", "C11=P11,R(M[P11,P12])"});
  KigiDeb()->ProgramChanged = true;
  TDialogs dialogs;
  const std::string file = (tmp / "drawn.sgb").string();
  dialogs.Answers = {file};
  ASSERT_TRUE(SaveProjectAs(*p));
  EXPECT_NE(kv::test::ReadFileBytes(file).find("Layer N.1\nP11=X(0),Y(0)\nP12=X(3),Y(4)\nC11=P11,R(M[P11,P12])"),
            std::string::npos);
  EXPECT_FALSE(KigiDeb()->ProgramChanged);
  EXPECT_FALSE(HasUnsavedData());
}

TEST_F(Documents, ClosingTheOnlyPageLeavesANewEmptyProject) {
  // Closes from the last page down until one is left. The page number and the tab control's index
  // are set together, since both tell which page is current.
  while (KcadTabs().size() > 1) {
    KcadCurrentPage() = static_cast<int32_t>(KcadTabs().size()) - 1;
    e->Main->TabCL.SetTabIndex(KcadCurrentPage());
    CloseCurrentPage(*p);
  }
  ASSERT_EQ(KcadTabs().size(), 1u);
  KcadCurrentPage() = 0;
  ASSERT_TRUE(CloseCurrentPage(*p));
  ASSERT_EQ(KcadTabs().size(), 1u);
  // Kind 3 is a project page; model pages carry 2. The page left must be a complete one, with its
  // record loaded and a base open under the same generated name.
  EXPECT_EQ(KcadTabs()[0].Kind, 3);
  EXPECT_TRUE(IsNewProjectName(KcadTabs()[0].FileName));
  EXPECT_TRUE(KcadTabs()[0].Loaded);
  ASSERT_NE(XbOpenedBases->GetCurrent(), nullptr);
  EXPECT_TRUE(Base().IsNew());
  EXPECT_EQ(Base().FileName(), KcadTabs()[0].FileName);
}

TEST_F(Documents, ClosedFilesHeadTheReopenListAndOpenOnesLeaveTheSubmenu) {
  const std::string a = SavedProject(*this, "a.sgb");
  const std::string b = SavedProject(*this, "b.sgb");
  NewProjectPage(*p);  // current
  // Emptied so that the entries checked below can come only from the closing that follows.
  KcadReopenList() = {};
  ASSERT_TRUE(CloseAllButCurrent(*p));
  // With a in front, b must have been closed before it: each closed file goes to the head and
  // pushes the earlier ones down.
  EXPECT_EQ(KcadReopenList()[0], a);  // the last closed heads the list
  EXPECT_EQ(KcadReopenList()[1], b);
  // b opened again (the new current project left unsaved): it leaves the submenu when "&Файл"
  // opens.
  {
    TDocumentBoxes no;
    no.Answers = {platform::IDNO};
    ASSERT_TRUE(ReopenFile(*p, b));
    EXPECT_EQ(no.Texts, std::vector<std::string>{U("Проект был изменён. Сохранить?")});
  }
  p->MFileClick();
  const TViewMenuItem* reopen = p->MenuItem("ReOpen");
  // Of the two files only a is still closed, so it is the one entry and is numbered 1.
  ASSERT_EQ(reopen->Items.size(), 1u);
  EXPECT_EQ(reopen->Items[0].Caption, "&1.  " + a);
  // A recent file that is gone is said and opens nothing.
  TDocumentBoxes boxes;
  // Taken before the failed attempt, to show that it adds no page.
  const size_t pages = KcadTabs().size();
  EXPECT_FALSE(ReopenFile(*p, (tmp / "gone.sgb").string()));
  EXPECT_EQ(KcadTabs().size(), pages);
  ASSERT_EQ(boxes.Texts.size(), 1u);  // b, just opened, is unchanged: no save question
  EXPECT_EQ(boxes.Texts[0], U("Файл \"") + (tmp / "gone.sgb").string() + U("\" не найден!"));
}

TEST_F(Documents, ClosingAllLeavesOneNewProjectAndAnEmptyProgram) {
  const std::string a = SavedProject(*this, "a.sgb");
  NewProjectPage(*p);
  if (!KigiDeb()) KigiCreateDebugger();
  // Given to the debugger so that the empty program checked below is the work of CloseAllPages.
  KigiDeb()->SetLines({"p11=x(1),y(2)"});
  TDocumentBoxes no;
  no.Answers = {platform::IDNO};  // the new current project is not saved
  ASSERT_TRUE(CloseAllPages(*p));
  ASSERT_EQ(KcadTabs().size(), 1u);
  EXPECT_TRUE(IsNewProjectName(KcadTabs()[0].FileName));
  EXPECT_TRUE(KigiDeb()->Lines().empty());
  // The unsaved new project has no file to reopen, so a heads the list though it was not the only
  // page closed.
  EXPECT_EQ(KcadReopenList()[0], a);
  KigiDestroyDebugger();
}

TEST_F(Documents, ABlockNamedOutsideTheBlocksFolderIsSkippedAndTheBaseStillOpens) {
  // Two projects that differ in the block's name: the first stays inside the blocks folder, the
  // second climbs out of it with "../".
  const std::string good = SavedProject(*this, "good.sgb", "part.kav");
  const std::string bad = SavedProject(*this, "bad.sgb", "../evil.kav");
  // Closes good.sgb, so that opening it later reads the edited file from disk.
  CloseAllButCurrent(*p);
  const std::string blocks = KcadFolders().BlocksDir;
  TDialogs dialogs;
  dialogs.Answers = {bad};
  ASSERT_TRUE(OpenWithDialog(*p));
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(KcadCurrentPage())].FileName, bad);
  // "../evil.kav" joined to the blocks folder would land in that folder's parent, so this is the
  // place to look.
  EXPECT_FALSE(fs::exists(fs::path(platform::NativePath(blocks)).parent_path() / "evil.kav"));
  EXPECT_TRUE(CompileProjectBlocks(blocks).empty());
  dialogs.Answers = {good};
  ASSERT_TRUE(OpenWithDialog(*p));
  // The block is stored with "\n" line ends and written to disk with "\r\n".
  EXPECT_EQ(kv::test::ReadFileBytes(platform::NativePath(KcadIncludeBackslash(blocks) + "part.kav")), "cut 1,1,2,2\r\n");
  // A file that is no base opens nothing and leaves the pages as they were.
  kv::test::WriteFileBytes(tmp / "junk.sgb", "not xml");
  const size_t pages = KcadTabs().size();
  const int32_t current = KcadCurrentPage();
  dialogs.Answers = {(tmp / "junk.sgb").string()};
  EXPECT_FALSE(OpenWithDialog(*p));
  EXPECT_EQ(KcadTabs().size(), pages);
  EXPECT_EQ(KcadCurrentPage(), current);
}

TEST_F(Documents, TheBlocksOfAProjectAreWrittenWithTheirDateAndCompiled) {
  // The project is saved first and its file then edited by hand, to give it one block that
  // translates and one that does not.
  const std::string file = SavedProject(*this, "blocks.sgb");
  std::string text = kv::test::ReadFileBytes(file);
  const size_t at = text.find("<Blocks/>");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 9,
               "<Blocks><Block name=\"part.s\" dateTime=\"01.05.2020 10:00:00\"><Commands>p11=x(1), y(2)\n"
               "cut p11, p[5,5]\n</Commands></Block><Block name=\"bad.s\" dateTime=\"01.05.2020 10:00:00\">"
               "<Commands>cut ((\n</Commands></Block></Blocks>");
  kv::test::WriteFileBytes(file, text);
  // Makes another page current, so that CloseAllButCurrent closes the edited project and the
  // dialog below opens it anew from disk.
  NewProjectPage(*p);
  ASSERT_TRUE(CloseAllButCurrent(*p));
  TDialogs dialogs;
  dialogs.Answers = {file};
  ASSERT_TRUE(OpenWithDialog(*p));
  const fs::path dir = platform::NativePath(KcadFolders().BlocksDir);
  const fs::path source = dir / "part.s", object = dir / "part.obj3";
  ASSERT_TRUE(fs::exists(source));
  EXPECT_EQ(kv::test::ReadFileBytes(source), "p11=x(1), y(2)\r\ncut p11, p[5,5]\r\n");
  platform::TLocalTime w;
  ASSERT_TRUE(platform::FileLastWriteTime(source.string(), w));
  // The stored date is day first: 01.05.2020 is the first of May, so the source file must carry
  // 2020, 5, 1 and not 2020, 1, 5.
  EXPECT_EQ(std::vector<int>({w.Year, w.Month, w.Day, w.Hour, w.Minute, w.Second}),
            std::vector<int>({2020, 5, 1, 10, 0, 0}));
  ASSERT_TRUE(fs::exists(object));
  // A block that does not translate is written but gets no module.
  EXPECT_TRUE(fs::exists(dir / "bad.s"));
  EXPECT_FALSE(fs::exists(dir / "bad.obj3"));
  const auto size = fs::file_size(object);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(size % 10, 0u);
  // Newer than the stored block: the user's file stays; only a missing module is made again.
  kv::test::WriteFileBytes(source, "cut 1,1,3,3\r\n");
  // The file was written just now, later than the stored 2020 date, so it is kept. The result is
  // empty although bad.s still has no module: a block that fails to translate is not listed.
  EXPECT_TRUE(CompileProjectBlocks(KcadFolders().BlocksDir).empty());
  fs::remove(object);
  // With part.obj3 gone, one block is made again, from the user's text on disk and not from the
  // stored one.
  EXPECT_EQ(CompileProjectBlocks(KcadFolders().BlocksDir).size(), 1u);
  EXPECT_TRUE(fs::exists(object));
  EXPECT_EQ(kv::test::ReadFileBytes(source), "cut 1,1,3,3\r\n");
  // Older than the stored block: written again from the base.
  ASSERT_TRUE(platform::SetFileLastWriteTime(source.string(), {2010, 1, 1, 0, 0, 0}));
  EXPECT_EQ(CompileProjectBlocks(KcadFolders().BlocksDir).size(), 1u);
  EXPECT_EQ(kv::test::ReadFileBytes(source), "p11=x(1), y(2)\r\ncut p11, p[5,5]\r\n");
}

}  // namespace
}  // namespace kv::cad::test

namespace kv::cad::test {
namespace {

TEST_F(Documents, TheModelGoesOutAsAProgramOfTheLanguageByTheChosenFormat) {
  if (!KigiDeb()) KigiCreateDebugger();
  TFKigiDeb* d = KigiDeb();
  // The comment has letters outside ASCII, so the encoding of the written file is tested too.
  d->SetLines({U("p11=x(1),y(2) ! точка")});
  TDialogs dialogs;
  const std::string kvrw = (tmp / "plate.kvrw").string(), kmd = (tmp / "part.kvr").string();
  dialogs.Answers = {kvrw};
  // With false the program goes out as a main program, with true as a subroutine.
  ASSERT_TRUE(SaveModelAsProgram(*p, false));
  EXPECT_EQ(dialogs.Asked.back().Title, U("Запись геометрической модели в формате Kavro"));
  EXPECT_EQ(dialogs.Asked.back().DefaultExt, "kvrw");
  // The first filter: a main program in Windows-1251.
  const std::string wide = kv::test::ReadFileBytes(kvrw);
  EXPECT_NE(wide.find(U("! точка")), std::string::npos);
  EXPECT_NE(wide.find("system KGR"), std::string::npos);
  dialogs.Answers = {kmd};
  ASSERT_TRUE(SaveModelAsProgram(*p, true));
  EXPECT_EQ(dialogs.Asked.back().Filter, "KAVRO source model file|*.kvr");
  // rfind with position 0 matches only at the start of the text. The subroutine takes its name
  // from the chosen file: part.kvr gives "SUB part".
  EXPECT_EQ(kv::test::ReadFileBytes(kmd).rfind("SUB part", 0), 0u);
  dialogs.Answers = {""};
  EXPECT_FALSE(SaveModelAsProgram(*p, true));
  KigiDestroyDebugger();
}

}  // namespace
}  // namespace kv::cad::test

namespace kv::cad::test {
namespace {

// Accepts both separators. Without one, find_last_of returns npos, and npos + 1 wraps to 0, so the
// whole string comes back.
std::string NameOnlyOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Adds a current model page with an unsaved one-line program in the debugger to the Documents run.
struct ModelPage : Documents {
  tOpenedModel* model = nullptr;
  void SetUp() override {
    Documents::SetUp();
    ASSERT_NE(XbOpenedModels, nullptr);
    e->Main->AddPageTab(true, true, "m");
    const int32_t page = KcadCurrentPage();
    // Fills the record of the tab just added: kind 2, a generated file name, the caption "m", and
    // loaded.
    KcadTabs()[static_cast<size_t>(page)] = {2, MakeNewModelName(), "m", 0, true};
    // The name is read back from the tab record, so the model and its page start with the same
    // one. The page number ties the model to that tab.
    const int32_t i = XbOpenedModels->Add(KcadTabs()[static_cast<size_t>(page)].FileName, page, KcadModelChanged, nullptr);
    model = XbOpenedModels->GetItem(i);
    XbOpenedModels->SetCurrent(model);
    KcadXmlPage() = false;
    if (!KigiDeb()) KigiCreateDebugger();
    KigiDeb()->SetLines({"p11=x(1),y(2)"});
    // Set after the lines, so every test starts with a program that still has to be saved; the
    // model's own Modified mark stays off.
    KigiDeb()->ProgramChanged = true;
    p->Modelling = true;
  }
  void TearDown() override {
    // The debugger goes first, while the pages and models of the run still exist.
    KigiDestroyDebugger();
    Documents::TearDown();
  }
};

TEST_F(ModelPage, ANewModelsCancelledDialogKeepsTheChanges) {
  TDialogs dialogs;
  dialogs.Answers = {""};
  EXPECT_FALSE(SaveCurrentPage(*p));
  EXPECT_TRUE(KigiDeb()->ProgramChanged);
  // The save question: Yes, then the name's dialog cancelled, is a cancel too.
  TDocumentBoxes boxes;
  // Yes is for the first question and leads to the name dialog, which the empty answer cancels. No
  // is for the second, which shows no dialog.
  boxes.Answers = {platform::IDYES, platform::IDNO};
  dialogs.Answers = {""};
  EXPECT_FALSE(QuerySaveCurrent(*p));
  EXPECT_EQ(boxes.Texts[0], U("Модель \"") + model->FileName + U("\" была изменена. Сохранить изменения?"));
  EXPECT_TRUE(QuerySaveCurrent(*p));  // No: left unsaved
  EXPECT_TRUE(KigiDeb()->ProgramChanged);
}

TEST_F(ModelPage, ClosingTheOtherPagesAsksForAChangedModel) {
  const int32_t modelPage = KcadCurrentPage();
  // The model is about to stop being the current page, so its own mark is what the closing has to
  // look at.
  model->SetModified(true);
  NewProjectPage(*p);  // the current page
  TDocumentBoxes boxes;
  boxes.Answers = {platform::IDCANCEL, platform::IDNO};
  EXPECT_FALSE(CloseAllButCurrent(*p));
  ASSERT_GT(KcadTabs().size(), static_cast<size_t>(modelPage));
  // The bounds check above comes first: had the page been closed, this index could lie past the
  // end.
  EXPECT_EQ(KcadTabs()[static_cast<size_t>(modelPage)].Kind, 2);  // kept
  EXPECT_EQ(boxes.Texts[0], U("Модель \"") + model->FileName + U("\" была изменена. Сохранить изменения?"));
  EXPECT_TRUE(CloseAllButCurrent(*p));
  EXPECT_EQ(KcadTabs().size(), 1u);
}

TEST_F(ModelPage, SaveAsGivesTheModelPageItsNewNameEverywhere) {
  int refills = 0;
  std::string treeFile;
  KcadProjectTree().Refill = [&] {
    ++refills;
    // Reads the page's name at the moment of the refill. The rename must therefore be done before
    // the tree is refilled, or the tree would show the old name.
    treeFile = KcadTabs()[static_cast<size_t>(KcadCurrentPage())].FileName;
  };
  model->SetModified(true);
  TDialogs dialogs;
  dialogs.Answers = {""};
  // A cancel comes before any renaming: the model stays modified and the tree is not refilled.
  EXPECT_FALSE(SaveProjectAs(*p));  // cancelled: nothing changes
  EXPECT_TRUE(model->Modified());
  EXPECT_EQ(refills, 0);
  const std::string file = (tmp / "flange.s").string();
  dialogs.Answers = {file};
  ASSERT_TRUE(SaveProjectAs(*p));
  ASSERT_EQ(dialogs.Asked.size(), 2u);
  // The first, cancelled attempt must leave no trace in the name proposed by the second.
  EXPECT_EQ(dialogs.Asked[1].FileName, dialogs.Asked[0].FileName);  // starts with the page's file
  const tTabArray& tab = KcadTabs()[static_cast<size_t>(KcadCurrentPage())];
  EXPECT_EQ(model->FileName, file);
  EXPECT_EQ(tab.FileName, file);
  // The caption and the segment name take the file name without its folder, while the tab record,
  // the model and the window's caption hold the full path.
  EXPECT_EQ(tab.SegmentName, "flange.s");
  EXPECT_EQ(Tab(KcadCurrentPage()), "flange.s");
  EXPECT_EQ(p->ShownCaption, file);
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(treeFile, file);
  EXPECT_EQ(kv::test::ReadFileBytes(file), "p11=x(1),y(2)\r\n");
  EXPECT_FALSE(model->Modified());
  EXPECT_FALSE(IsNewModelName(model->FileName));
  EXPECT_FALSE(p->Button("saveToolButton")->Enabled);
}

TEST_F(ModelPage, ASavedModelIsItsProgramUnderTheChosenName) {
  // The first key typed into its program marks the model page's tab.
  ASSERT_FALSE(model->Modified());
  // The lines passed equal those already there, so it is the typed key that marks the model, not a
  // difference in the text.
  KigiDeb()->TextTyped({"p11=x(1),y(2)"}, ')');
  EXPECT_TRUE(model->Modified());
  EXPECT_EQ(Tab(KcadCurrentPage()), NameOnlyOf(model->FileName) + " (*)");
  TDialogs dialogs;
  const std::string file = (tmp / "plate.s").string();
  dialogs.Answers = {file};
  ASSERT_TRUE(SaveCurrentPage(*p));
  EXPECT_EQ(kv::test::ReadFileBytes(file), "p11=x(1),y(2)\r\n");
  EXPECT_EQ(model->FileName, file);
  EXPECT_FALSE(model->Modified());
  // A save has to clear two marks, the model's own and the debugger's; either one left on would
  // raise the save question again.
  EXPECT_FALSE(KigiDeb()->ProgramChanged);
  EXPECT_EQ(Tab(KcadCurrentPage()), "plate.s");
  // Saved again: no dialog.
  KigiDeb()->SetLines({"p11=x(3),y(4)"});
  // Only the debugger's flag is set this time, and the save must still write the new lines.
  KigiDeb()->ProgramChanged = true;
  ASSERT_TRUE(SaveCurrentPage(*p));
  EXPECT_EQ(dialogs.Asked.size(), 1u);
  EXPECT_EQ(kv::test::ReadFileBytes(file), "p11=x(3),y(4)\r\n");
  // "Сохранить модель": the model save question without asking.
  KigiDeb()->SetLines({"p11=x(5),y(6)"});
  KigiDeb()->ProgramChanged = true;
  TDocumentBoxes none;
  // False means save without asking. Had a box come up, it would have been cancelled for lack of
  // an answer and its text kept.
  ASSERT_TRUE(ModelSaveQuestion(*p, false));
  EXPECT_TRUE(none.Texts.empty());
  EXPECT_EQ(kv::test::ReadFileBytes(file), "p11=x(5),y(6)\r\n");
}

}  // namespace
}  // namespace kv::cad::test
