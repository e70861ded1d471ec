// Switching pages in a standalone editor of this process, by clicks on the main form's tabs:
// each page brings back its own project segment and program (a program typed in survives a
// switch and back), a page not loaded yet gets its project read or made at its stored segment, a
// page whose file went is removed, a model page shows its model, the pages behind a closed or
// dragged tab keep their documents, a right click opens the tab menu, and a tab changed while a
// tool program runs only records the switch and breaks the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_folders.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "graphicsdb/xml/xml_base.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/codepage.h"
#include "platform/popup_menu.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

using TLines = std::vector<std::string>;

struct PageSwitch : ViewPanelRun {
  platform::TFileDialogResponder previousDialogs;
  platform::MessageBoxResponder previousBoxes;
  std::vector<std::string> dialogAnswers, boxTexts;
  int breaks = 0;
  static PageSwitch* current;

  void SetUp() override {
    ViewPanelRun::SetUp();
    if (!KigiDeb()) KigiCreateDebugger();
    current = this;
    previousDialogs = platform::SetFileDialogResponder([this](const platform::TFileDialogRequest&) -> std::optional<std::string> {
      if (dialogAnswers.empty()) return std::nullopt;
      std::string a = dialogAnswers.front();
      dialogAnswers.erase(dialogAnswers.begin());
      return a;
    });
    previousBoxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxTexts.push_back(r.text);
      return static_cast<int>(platform::IDNO);
    });
    KcadRuntimeTable().KV_BreakQEL = [] { ++current->breaks; };
  }
  void TearDown() override {
    platform::SetFileDialogResponder(previousDialogs);
    platform::SetMessageBoxResponder(previousBoxes);
    ViewPanelRun::TearDown();
  }
  TKtTabControl& Tabs() { return e->Main->TabCL; }
  // A user's left press on the tab, as the window delivers it.
  void Click(int tab) {
    const platform::TRect r = Tabs().TabRect(tab);
    Tabs().DispatchMouseDown(platform::mbLeft, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Tabs().DispatchMouseUp(platform::mbLeft, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A user's drag of tab `from` onto tab `to`, over each tab between.
  void Drag(int from, int to) {
    auto centre = [this](int t) {
      const platform::TRect r = Tabs().TabRect(t);
      return platform::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    platform::TPoint at = centre(from);
    Tabs().DispatchMouseDown(platform::mbLeft, 0, at.x, at.y);
    for (int t = from; t != to;) {
      t += to > from ? 1 : -1;
      at = centre(t);
      Tabs().DispatchMouseMove(platform::ssLeft, at.x, at.y);
    }
    Tabs().DispatchMouseUp(platform::mbLeft, 0, at.x, at.y);
  }
  TFKigiDeb& Deb() { return *KigiDeb(); }
  // The program as a user types it into the debugger.
  void Type(const TLines& lines) {
    Deb().SetLines(lines);
    Deb().ProgramChanged = true;
  }
  std::string CurrentBaseFile() const {
    const tOpenedBase* b = XbOpenedBases ? XbOpenedBases->GetCurrent() : nullptr;
    return b ? b->Base().FileName() : std::string();
  }
  // A project written to `name` whose root segment holds `program`.
  std::string SavedProject(const std::string& name, const TLines& program) {
    NewProjectPage(*p);
    Type(program);
    dialogAnswers = {(tmp / name).string()};
    EXPECT_TRUE(SaveCurrentPage(*p));
    return (tmp / name).string();
  }
  // A page of the settings' page list, not loaded yet.
  void AddStoredPage(int32_t kind, const std::string& file) {
    KcadTabs().push_back({kind, file, "\\", 0, false});
    Tabs().Tabs.push_back(fs::path(file).stem().string());
  }
};
PageSwitch* PageSwitch::current = nullptr;

const TLines kPlate = {"cut p[x(0), y(0)], p[x(100), y(0)]", "crk p[x(50), y(30)], 20"};
const TLines kRing = {"crk p[x(10), y(10)], 5", "crk p[x(10), y(10)], 8"};

TEST_F(PageSwitch, TheStartPageGetsItsNewProjectAndEachPageKeepsItsTypedProgram) {
  ASSERT_EQ(KcadTabs().size(), 1u);
  ASSERT_FALSE(KcadTabs()[0].Loaded);
  const std::string start = KcadTabs()[0].FileName;
  ASSERT_TRUE(e->Main->ActivateCurrentPage());
  EXPECT_TRUE(KcadTabs()[0].Loaded);
  EXPECT_EQ(CurrentBaseFile(), start);
  EXPECT_EQ(p->DocumentName, start);
  // Made for the page, not by the user: nothing to save until something is put in.
  EXPECT_FALSE(XbOpenedBases->GetCurrent()->Base().Modified());
  EXPECT_FALSE(p->Button("saveToolButton")->Enabled);
  EXPECT_FALSE(HasUnsavedData());
  Type(kPlate);
  // A second project: the page left keeps what was typed on it.
  const int32_t second = NewProjectPage(*p);
  ASSERT_EQ(second, 1);
  const std::string other = CurrentBaseFile();
  ASSERT_NE(other, start);
  EXPECT_TRUE(Deb().Lines().empty());
  Type(kRing);
  Click(0);
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(CurrentBaseFile(), start);
  EXPECT_EQ(XbOpenedBases->GetCurrent()->Base().CurrentSegment()->ProgramLines(), kPlate);
  EXPECT_EQ(Deb().Lines(), kPlate);
  EXPECT_EQ(p->DocumentName, start);
  Click(1);
  EXPECT_EQ(KcadCurrentPage(), 1);
  EXPECT_EQ(CurrentBaseFile(), other);
  EXPECT_EQ(Deb().Lines(), kRing);
  // Both changed, both unsaved: the save button says so for the page shown.
  EXPECT_TRUE(p->Button("saveToolButton")->Enabled);
  EXPECT_EQ(p->MenuItem("miSaveProject")->Enabled, p->Button("saveToolButton")->Enabled);
}

TEST_F(PageSwitch, StoredPagesOpenTheirProjectsWhenFirstShown) {
  const std::string plate = SavedProject("plate.sgb", kPlate);
  const std::string ring = SavedProject("ring.sgb", kRing);
  // A later run: the pages come from the settings, none loaded.
  ASSERT_TRUE(CloseAllPages(*p));
  ASSERT_EQ(KcadTabs().size(), 1u);
  AddStoredPage(3, plate);
  AddStoredPage(3, ring);
  Click(2);
  EXPECT_EQ(KcadCurrentPage(), 2);
  EXPECT_TRUE(KcadTabs()[2].Loaded);
  EXPECT_EQ(CurrentBaseFile(), ring);
  EXPECT_EQ(Deb().Lines(), kRing);
  EXPECT_FALSE(KcadTabs()[1].Loaded);
  Click(1);
  EXPECT_EQ(CurrentBaseFile(), plate);
  EXPECT_EQ(Deb().Lines(), kPlate);
  EXPECT_EQ(Tabs().Tabs[1].find(" (*)"), std::string::npos);  // read, not changed
  Click(2);
  EXPECT_EQ(Deb().Lines(), kRing);
  EXPECT_EQ(XbOpenedBases->High(), 2);  // the start page's base and the two read once each
}

TEST_F(PageSwitch, AStoredPageOpensItsOwnSegmentWhenFirstShown) {
  // A project with a detail under its root, each with a program of its own.
  NewProjectPage(*p);
  Type(kPlate);
  tXMLBase& made = XbOpenedBases->GetCurrent()->Base();
  const int32_t detail = made.AddSegment(made.SegmentAt(0)->Id(), "DETAIL", nullptr);
  ASSERT_GT(detail, 0);
  made.FindSegment(detail)->ProgramLines() = kRing;
  const std::string full = made.GetSegmentPath(detail);
  dialogAnswers = {(tmp / "parts.sgb").string()};
  ASSERT_TRUE(SaveCurrentPage(*p));
  const std::string parts = (tmp / "parts.sgb").string();
  ASSERT_TRUE(CloseAllPages(*p));
  // The path as the tree stores it, as a name under the root, one whose last part went (the
  // segment above it is shown) and the root itself.
  const struct {
    std::string path;
    TLines program;
    std::string caption;
  } cases[] = {{full, kRing, "DETAIL"}, {"\\DETAIL", kRing, "DETAIL"}, {full + "\\GONE", kRing, "DETAIL"},
               {"\\", kPlate, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(CloseAllPages(*p));
    ASSERT_EQ(KcadTabs().size(), 1u);
    AddStoredPage(3, parts);
    KcadTabs()[1].SegmentName = c.path;
    Click(1);
    ASSERT_EQ(CurrentBaseFile(), parts);
    EXPECT_EQ(Deb().Lines(), c.program);
    const tXBSegmentData* shown = XbOpenedBases->GetCurrent()->Base().CurrentSegment();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ProgramLines(), c.program);
    // The page keeps the segment it shows: back on it after another page, the same one.
    EXPECT_EQ(KcadTabs()[1].SegmentNumber, shown->Id());
    if (!c.caption.empty()) {
      EXPECT_EQ(Tabs().Tabs[1], c.caption);
    }
    Click(0);
    Click(1);
    EXPECT_EQ(Deb().Lines(), c.program);
  }
}

TEST_F(PageSwitch, APageWhoseFileWentIsRemovedAndThePreviousOneShown) {
  const std::string plate = SavedProject("plate.sgb", kPlate);
  ASSERT_EQ(KcadTabs().size(), 2u);
  const std::string gone = (tmp / "gone.sgb").string();
  AddStoredPage(3, gone);
  ASSERT_EQ(Tabs().Tabs.size(), 3u);
  Click(2);
  EXPECT_EQ(KcadTabs().size(), 2u);
  EXPECT_EQ(Tabs().Tabs.size(), 2u);
  EXPECT_EQ(e->Main->FindPageByFile(gone), -1);
  EXPECT_EQ(KcadCurrentPage(), 1);
  EXPECT_EQ(Tabs().TabIndex(), 1);
  EXPECT_EQ(CurrentBaseFile(), plate);
  EXPECT_EQ(Deb().Lines(), kPlate);
  // A new project's generated name is no file either, and stays.
  const int32_t fresh = NewProjectPage(*p);
  Click(0);
  Click(fresh);
  EXPECT_EQ(KcadCurrentPage(), fresh);
  EXPECT_EQ(KcadTabs().size(), 3u);
}

TEST_F(PageSwitch, AModelPageShowsItsModelAndKeepsWhatWasTypedOnIt) {
  const std::string model = (tmp / "bolt.s").string();
  kv::test::WriteFileBytes(model, "cut p[x(0), y(0)], p[x(5), y(5)]\r\n");
  ASSERT_TRUE(e->Main->ActivateCurrentPage());  // the start page's project
  Type(kPlate);
  AddStoredPage(2, model);
  Click(1);
  EXPECT_EQ(KcadCurrentPage(), 1);
  EXPECT_FALSE(KcadXmlPage());
  ASSERT_TRUE(XbOpenedModels->GetCurrent());
  EXPECT_EQ(XbOpenedModels->GetCurrent()->FileName, model);
  EXPECT_EQ(XbOpenedBases->GetCurrent(), nullptr);
  EXPECT_EQ(Deb().Lines(), (TLines{"cut p[x(0), y(0)], p[x(5), y(5)]"}));
  EXPECT_FALSE(p->Button("saveToolButton")->Enabled);
  Type(kRing);
  Click(0);
  EXPECT_TRUE(KcadXmlPage());
  EXPECT_EQ(XbOpenedModels->GetCurrent(), nullptr);
  EXPECT_EQ(Deb().Lines(), kPlate);
  Click(1);
  EXPECT_EQ(Deb().Lines(), kRing);
  EXPECT_TRUE(XbOpenedModels->GetCurrent()->Modified());
  EXPECT_TRUE(p->Button("saveToolButton")->Enabled);
  EXPECT_EQ(XbOpenedModels->High(), 0);  // the model is read once
  // Kept in memory only: writing it is the saving commands' business.
  EXPECT_EQ(kv::test::ReadFileBytes(model), "cut p[x(0), y(0)], p[x(5), y(5)]\r\n");
}

TEST_F(PageSwitch, PagesAfterAClosedOrMovedTabKeepTheirModelsAndSegments) {
  const TLines bolt = {"crk p[x(1), y(1)], 1"}, nut = {"crk p[x(2), y(2)], 2"};
  const std::string boltFile = (tmp / "bolt.s").string(), nutFile = (tmp / "nut.s").string();
  kv::test::WriteFileBytes(boltFile, "cut p[x(0), y(0)], p[x(5), y(5)]\r\n");
  kv::test::WriteFileBytes(nutFile, "cut p[x(0), y(0)], p[x(6), y(6)]\r\n");
  ASSERT_TRUE(e->Main->ActivateCurrentPage());
  const std::string start = CurrentBaseFile();
  Type(kPlate);
  AddStoredPage(2, boltFile);
  AddStoredPage(2, nutFile);
  Click(1);
  Type(bolt);
  Click(2);
  Type(nut);
  ASSERT_EQ(NewProjectPage(*p), 3);
  const std::string ring = CurrentBaseFile();
  Type(kRing);
  // The first model's page closes: the pages behind it move down, each with its own document.
  Click(1);
  ASSERT_TRUE(CloseCurrentPage(*p));
  ASSERT_EQ(KcadTabs().size(), 3u);
  EXPECT_EQ(XbOpenedModels->FindPage(1), 0);
  Click(1);
  ASSERT_NE(XbOpenedModels->GetCurrent(), nullptr);
  EXPECT_EQ(XbOpenedModels->GetCurrent()->FileName, nutFile);
  EXPECT_EQ(Deb().Lines(), nut);
  Click(2);
  EXPECT_EQ(CurrentBaseFile(), ring);
  EXPECT_EQ(Deb().Lines(), kRing);
  // The project dragged to the front: every page still shows its own.
  Drag(2, 0);
  EXPECT_EQ(KcadTabs()[0].FileName, ring);
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(CurrentBaseFile(), ring);
  EXPECT_EQ(Deb().Lines(), kRing);
  Click(1);
  EXPECT_EQ(CurrentBaseFile(), start);
  EXPECT_EQ(Deb().Lines(), kPlate);
  Click(2);
  EXPECT_EQ(XbOpenedModels->GetCurrent()->FileName, nutFile);
  EXPECT_EQ(Deb().Lines(), nut);
  Click(0);
  EXPECT_EQ(Deb().Lines(), kRing);
}

TEST_F(PageSwitch, ATabChangedDuringAToolRunWaitsForTheRunsEnd) {
  ASSERT_TRUE(e->Main->ActivateCurrentPage());
  Type(kPlate);
  NewProjectPage(*p);
  Type(kRing);
  e->Dog->ToolRunning = true;
  Click(0);
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(KcadDebuggerState().PageSwitchRequest);
  EXPECT_EQ(Tabs().TabIndex(), 0);
  EXPECT_EQ(KcadCurrentPage(), 1);  // the editor still holds the page the program runs on
  EXPECT_EQ(Deb().Lines(), kRing);
  // The run ends: the tool's end honours the request.
  e->Dog->ToolRunning = false;
  p->OtherCommand("ActivateCurrentPage");
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(Deb().Lines(), kPlate);
  EXPECT_FALSE(KcadDebuggerState().PageSwitchRequest);
}

TEST_F(PageSwitch, ADoubleClickOnATabClosesItsPage) {
  ASSERT_TRUE(e->Main->ActivateCurrentPage());
  const std::string plate = SavedProject("plate.sgb", kPlate);
  NewProjectPage(*p);
  Type(kRing);
  ASSERT_EQ(KcadTabs().size(), 3u);
  const platform::TRect r = Tabs().TabRect(1);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  Tabs().DispatchMouseDown(platform::mbLeft, 0, x, y);
  Tabs().DispatchMouseUp(platform::mbLeft, 0, x, y);
  Tabs().DispatchMouseDoubleClick(platform::mbLeft, 0, x, y);
  Tabs().DispatchMouseUp(platform::mbLeft, 0, x, y);
  EXPECT_EQ(KcadTabs().size(), 2u);
  EXPECT_EQ(e->Main->FindPageByFile(plate), -1);
  // The page before it is shown with its own program.
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(Deb().Lines(), TLines{});
  Click(1);
  EXPECT_EQ(Deb().Lines(), kRing);
}

TEST_F(PageSwitch, ARightClickOnATabShowsItsPageAndOpensTheTabMenuThere) {
  ASSERT_TRUE(e->Main->ActivateCurrentPage());
  Type(kPlate);
  const std::string plate = SavedProject("plate.sgb", kPlate);
  Click(0);
  ASSERT_EQ(KcadCurrentPage(), 0);
  platform::TPopupMenu& menu = p->Menu("tabPopupMenu")->Popup;
  const int before = menu.PopupCount();
  // A left click opens no menu.
  Click(1);
  Click(0);
  EXPECT_EQ(menu.PopupCount(), before);
  const platform::TRect r = Tabs().TabRect(1);
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  Tabs().DispatchMouseDown(platform::mbRight, 0, x, y);
  EXPECT_EQ(menu.PopupCount(), before);  // the release opens it
  Tabs().DispatchMouseUp(platform::mbRight, 0, x, y);
  ASSERT_EQ(menu.PopupCount(), before + 1);
  const platform::TPoint at = Tabs().ScreenPoint(x, y);
  EXPECT_EQ(menu.PopupX(), at.x);
  EXPECT_EQ(menu.PopupY(), at.y);
  // The page under the cursor is the one the menu acts on.
  EXPECT_EQ(KcadCurrentPage(), 1);
  EXPECT_EQ(CurrentBaseFile(), plate);
  std::vector<std::string> captions;
  for (const platform::TMenuItem& i : menu.Items) captions.push_back(i.Caption);
  EXPECT_EQ(captions, (std::vector<std::string>{platform::FromUtf8("&Закрыть страницу"), platform::FromUtf8("Закрыть все"),
                                                platform::FromUtf8("Закрыть все, кроме текущего")}));
  // Shown: its three rows on the screen.
  EXPECT_TRUE(menu.Showing());
  const platform::TBitmap shown = menu.Picture();
  EXPECT_GT(shown.Width(), 100);
  EXPECT_GT(shown.Height(), 3 * 16);
  menu.Close();
  menu.Choose(0);
  EXPECT_EQ(KcadTabs().size(), 1u);
  EXPECT_EQ(e->Main->FindPageByFile(plate), -1);
  EXPECT_EQ(KcadCurrentPage(), 0);
}

}  // namespace
}  // namespace kv::cad::test
