// The main form in this process: pages, docking tags, tool button states, the user tool
// panels' places, the commands of the run-time, the live settings and the "gost" alias.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tfinspectg.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "cad/editor/kcad_gost_alias.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_setup_record.h"
#include "core/long_string.h"
#include "cad/base/geo2d_tables.h"
#include "platform/codepage.h"
#include "platform/help_system.h"
#include "platform/ini_file.h"
#include "platform/main_window.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;


// Builds page entries that differ only in file name, so the order after a move can be read from
// the names.
std::vector<tTabArray> Pages(std::initializer_list<const char*> files) {
  std::vector<tTabArray> pages;
  for (const char* f : files) pages.push_back({3, f, "\\", 0, false});
  return pages;
}

TEST(KcadPages, RemovalAndDragRules) {
  // Both the argument and the result count the pages as they stood before the removal. Removing
  // page 0 therefore gives 1, which becomes index 0 once the entry is gone.
  EXPECT_EQ(KcadTabAfterRemoval(0), 1);  // the first of three: the second
  EXPECT_EQ(KcadTabAfterRemoval(1), 0);  // the second: the first
  EXPECT_EQ(KcadTabAfterRemoval(2), 1);
  // `to` is the index the entry has after the move: taking "a" from 0 to 2 shifts "b" and "c" down
  // and gives b, c, a, d. A target past the end, such as 9, leaves the order alone.
  struct Case {
    int from, to;
    std::vector<std::string> order;
  } cases[] = {{0, 2, {"b", "c", "a", "d"}}, {3, 1, {"a", "d", "b", "c"}}, {1, 1, {"a", "b", "c", "d"}},
               {0, 9, {"a", "b", "c", "d"}}};
  for (const Case& c : cases) {
    auto pages = Pages({"a", "b", "c", "d"});
    KcadMoveTabEntry(pages, c.from, c.to);
    std::vector<std::string> order;
    for (const auto& p : pages) order.push_back(p.FileName);
    EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
  }
}

TEST(KcadPages, DockTagsGiveTheAllowedSides) {
  using namespace platform;
  // Tags 54 and 57 may not go to the bottom. 50 and 58 lie just outside the range and get no side
  // at all.
  struct Case {
    int tag;
    unsigned sides;
  } cases[] = {{51, dsLeft | dsRight | dsBottom}, {52, dsLeft | dsRight | dsBottom}, {53, dsLeft | dsRight | dsBottom},
               {54, dsLeft | dsRight},           {55, dsLeft | dsRight | dsBottom}, {56, dsLeft | dsRight | dsBottom},
               {57, dsLeft | dsRight},           {50, 0},                           {58, 0}};
  for (const Case& c : cases) EXPECT_EQ(KcadDockSidesOfTag(c.tag), c.sides) << c.tag;
  TFMod2D form;
  EXPECT_FALSE(form.Window.DockAllowed(form.ToolForms[dwInspector]->Dock, dsBottom));
  EXPECT_TRUE(form.Window.DockAllowed(form.ToolForms[dwModels]->Dock, dsBottom));
  // A refused side is ignored without an error, so the inspector stays on the left where it was.
  form.Window.SetDockSide(form.ToolForms[dwInspector]->Dock, dsBottom);  // refused
  EXPECT_EQ(form.Window.DockSide(form.ToolForms[dwInspector]->Dock), dsLeft);
  form.Window.SetDockSide(form.ToolForms[dwModels]->Dock, dsBottom);
  EXPECT_EQ(form.Window.DockSide(form.ToolForms[dwModels]->Dock), dsBottom);
}

// The page records in KcadTabs and the captions in TabCL.Tabs are two lists that must keep the
// same order and length through each add, move and removal.
TEST(KcadMainForm, PagesFollowTheirTabs) {
  TFMod2D form;
  form.Standalone = true;
  // KcadTabs is shared by the whole process and this test has no fixture, so pages left by an
  // earlier test have to be cleared.
  KcadTabs().clear();
  form.TabCL.Tabs.clear();
  for (const char* f : {"/a.sgb", "/b.sgb", "/c.sgb"}) {
    form.AddPageTab(true, true, f);
    KcadTabs().back().FileName = f;
  }
  // The file is found whatever the case of its letters.
  EXPECT_EQ(form.FindPageByFile("/B.SGB"), 1);
  form.MoveTab(0, 2);
  EXPECT_EQ(form.TabCL.Tabs, (std::vector<std::string>{"/b.sgb", "/c.sgb", "/a.sgb"}));
  EXPECT_EQ(KcadTabs()[2].FileName, "/a.sgb");
  // The tab control's index and KcadCurrentPage are separate values; both are set to the page
  // about to be removed.
  form.TabCL.SetTabIndex(0);
  KcadCurrentPage() = 0;
  form.RemoveCurrentPageTab();
  EXPECT_EQ(form.TabCL.Tabs, (std::vector<std::string>{"/c.sgb", "/a.sgb"}));
  // Page 0, "/b.sgb", is gone and its right neighbour has moved into its place, so the current
  // index is still 0.
  EXPECT_EQ(KcadCurrentPage(), 0);
  EXPECT_EQ(KcadTabs()[0].FileName, "/c.sgb");
  EXPECT_FALSE(form.ClosePageByFile("/c.sgb"));  // the current page stays
  EXPECT_TRUE(form.ClosePageByFile("/a.sgb"));
  EXPECT_EQ(KcadTabs().size(), 1u);
  // Embedded, no tab is added.
  form.Standalone = false;
  form.AddPageTab(true, true, "x");
  EXPECT_EQ(form.TabCL.Tabs.size(), 1u);
}

// The inspector's own form stays invisible even with its tab raised; the golden picture is taken
// from the main window.
TEST(KcadMainForm, TheGeometryTabHoldsTheGeometryInspector) {
  TFMod2D form;
  form.Window.SetBounds(0, 0, 800, 600);
  form.DefaultLayout();
  form.Window.Show();
  form.Window.RaiseDock(form.ToolForms[dwGeometry]->Dock);
  ASSERT_TRUE(form.InspectG);
  EXPECT_FALSE(form.InspectG->Form.Visible());
  EXPECT_TRUE(test::MatchesGolden(form.Window.Picture(), "kcad_main_window_geometry.png"));
}

TEST(KcadMainForm, TheDesktopRecordTakesEachWindowsPlaceAndPosition) {
  test::TempDir tmp;
  TFMod2D form;
  form.DeskFile = (tmp / "kcad.dsk").string();
  form.DefaultLayout();
  form.Window.Show();
  // The floating position given here, 310 and 220, has to come back unchanged in the saved record.
  form.Window.FloatDock(form.ToolForms[dwLayers]->Dock, 310, 220, 200, 150);
  form.Window.SetDockVisible(form.ToolForms[dwLayers]->Dock, true);
  TDesktopRecord desktop;
  ASSERT_TRUE(form.SaveDesktop(desktop));
  const TDeskWindow& layers = desktop.Windows[dwLayers];
  // WPlace is 0 for a floating window and 1 for one docked on the left, as the inspector is below.
  EXPECT_EQ(layers.WPlace, 0);
  EXPECT_EQ(layers.WLeft, 310);
  EXPECT_EQ(layers.WTop, 220);
  const TDeskWindow& inspector = desktop.Windows[dwInspector];
  EXPECT_EQ(inspector.WPlace, 1);
  // Docked on the left: its window's place inside the main form, below the tool bars.
  EXPECT_GE(inspector.WLeft, 0);
  EXPECT_LT(inspector.WLeft, 20);
  EXPECT_GT(inspector.WTop, 0);
}

// Both panels name bar 2, but only the one with a band index is docked there. The index -1 makes
// the other float at its left and top.
TEST(KcadMainForm, UserPanelsAndTheirButtonStates) {
  TFMod2D form;
  std::vector<tUserPanels> panels(2);
  panels[0].name = "Docked";
  panels[0].tag = 12000;
  panels[0].coolBar = 2;
  panels[0].bandIndex = 0;
  // The fourth field is the hint and the last one the button's number; the hint "|" with number 0
  // makes a divider.
  panels[0].buttons = {{"", "", "", "one", 12001}, {"", "", "", "|", 0}, {"", "", "", "two", 12002}};
  panels[1].name = "Floating";
  panels[1].tag = 13000;
  panels[1].coolBar = 2;
  panels[1].bandIndex = -1;
  panels[1].left = 300;
  panels[1].top = 200;
  panels[1].buttons = {{"", "", "", "three", 13001}};
  form.BuildUserToolBars(panels);
  form.Window.Show();
  ASSERT_EQ(form.UserBars.size(), 2u);
  EXPECT_EQ(form.Window.ToolBarSide(form.FindToolBarByTag(12000)->Bar), platform::dsBottom);
  const auto floating = form.UserBarPlace(panels[1]);
  // UserBarPlace returns an optional, so its presence is asserted before the fields are read.
  ASSERT_TRUE(floating);
  EXPECT_TRUE(floating->floating);
  EXPECT_EQ(floating->left, 300);
  EXPECT_EQ(floating->top, 200);
  const auto docked = form.UserBarPlace(panels[0]);
  ASSERT_TRUE(docked);
  EXPECT_FALSE(docked->floating);
  EXPECT_EQ(docked->bandIndex, 0);
  // The divider has no number; the button's minimum width holds every button.
  EXPECT_EQ(form.FindToolBarByTag(12000)->Control.Buttons[1].Style, platform::tbsDivider);
  // In mode 0 the number is a position counted from 1 without dividers, so "two" is 2; position 0
  // asks which button is pressed, and -1 means none. In mode 1 it is the button's own number,
  // where an unknown one such as 99 gives -1.
  struct Case {
    int32_t number;
    uint8_t mode;
    int32_t state;
  } up[] = {{1, 0, 0}, {2, 0, 0}, {0, 0, -1}, {12002, 1, 0}, {99, 1, -1}};
  for (const Case& c : up) EXPECT_EQ(form.ButtonState("Docked", c.number, c.mode, nullptr), c.state) << c.number;
  platform::TToolButton* pressed = nullptr;
  // Mode 2 presses the button and hands it back through the pointer, so success shows in `pressed`
  // and not in the result.
  EXPECT_EQ(form.ButtonState("Docked", 12002, 2, &pressed), -1);  // pressed, still -1
  ASSERT_NE(pressed, nullptr);
  EXPECT_TRUE(pressed->Down);
  EXPECT_EQ(form.ButtonState("Docked", 2, 0, nullptr), 1);
  // Position 0 now gives 2, the place of the pressed button; before the press the same question
  // gave -1.
  EXPECT_EQ(form.ButtonState("Docked", 0, 0, nullptr), 2);
  EXPECT_EQ(form.ButtonState("Docked", 12002, 1, nullptr), 1);
  EXPECT_EQ(form.ButtonState("docked", 12002, 1, nullptr), -1);  // docked bars: exact caption
  EXPECT_EQ(form.ButtonState("FLOATING", 13001, 1, nullptr), 0);  // floating ones: any case
  EXPECT_TRUE(form.PressButtonByHint("three"));
  EXPECT_EQ(form.ButtonState("Floating", 1, 0, nullptr), 1);
  // A divider can't be pressed by its hint.
  EXPECT_FALSE(form.PressButtonByHint("|"));
}

// Starts the editor embedded and follows it to its end. The single page begins as kind 3 and
// becomes kind 4 at the first command.
TEST_F(KcadEditorRun, TheEmbeddedEditorTakesTheRunTimesCommands) {
  KcadCall(nullptr, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->Main->Standalone);
  // The user's configuration folder is made; the projects folder falls back.
  EXPECT_EQ(KcadFolders().ConfDir, (tmp / "data").string() + "/KAVRO Technology/KavroCAD/Version 3/");
  EXPECT_EQ(KcadFolders().ProjectsDir, KcadFolders().ProgramDir);
  ASSERT_EQ(KcadTabs().size(), 1u);
  EXPECT_EQ(KcadTabs()[0].Kind, 3);
  KCAD_Visible(1);
  EXPECT_TRUE(e->Main->Window.Visible());
  GetCommand(0, nullptr, 0);
  EXPECT_EQ(KcadTabs()[0].Kind, 4);  // any command marks the page the run-time's
  EXPECT_EQ(e->CurrentCommand, 0);
  GetCommand(5, nullptr, 0);
  EXPECT_FALSE(e->Main->Window.Visible());
  // The test made this string, so it releases it after the call. A caption that no panel has gives
  // -1.
  PLongStr caption = LongStrNew("none");
  EXPECT_EQ(GetButtonState(caption, 1, 0), -1);
  LongStrRelease(caption);
  // From here on `e` points to a freed editor, so the check asks KcadEditor() again.
  GetCommand(2, nullptr, 0);
  EXPECT_EQ(KcadEditor(), nullptr);  // closed and freed
}

// An editor embedded in a host, for a user whose configuration folder is not there yet: its
// settings, tool panels and desk go to that folder, and nothing is written beside the program.
TEST_F(KcadEditorRun, AnEmbeddedEditorKeepsItsSettingsInTheUsersFolder) {
  const char* home = std::getenv("HOME");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards `home`
  // serves only to tell whether the variable was set.
  const std::string ownHome = home ? home : "";
  setenv("HOME", tmp.path().c_str(), 1);
  const fs::path program(platform::NativePath(platform::ExecutableFolder()));
  // Holds the bytes of those files that already lie beside the program. At the end a name found
  // here must have the same bytes, and a name not found must still have no file.
  std::map<std::string, std::string> beside;
  for (const char* name : {"kcad33.ini", "kcad33tool.ini", "kcad.dsk", "KCAD.~u1"})
    if (fs::exists(program / name)) beside[name] = test::ReadFileBytes(program / name);
  KcadCall(nullptr, false);
  ASSERT_TRUE(KcadEditor());
  const fs::path conf = tmp / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3";
  // Appending an empty part gives the path a closing separator, which ConfDir has too; without it
  // the two paths would compare as different.
  EXPECT_EQ(fs::path(platform::NativePath(KcadFolders().ConfDir)), conf / "");
  EXPECT_TRUE(fs::exists(conf / "kcad33.ini"));  // the page list is stored at the start
  GetCommand(2, nullptr, 0);                     // the host closes it
  ASSERT_EQ(KcadEditor(), nullptr);
  // Checked after the close, by which time the tool panel file must exist as well as the settings
  // file.
  for (const char* name : {"kcad33.ini", "kcad33tool.ini"}) EXPECT_TRUE(fs::exists(conf / name)) << name;
  for (const char* name : {"kcad33.ini", "kcad33tool.ini", "kcad.dsk", "KCAD.~u1"}) {
    const auto was = beside.find(name);
    if (was == beside.end()) EXPECT_FALSE(fs::exists(program / name)) << name;
    else EXPECT_EQ(test::ReadFileBytes(program / name), was->second) << name;
  }
  // The environment belongs to the process, so later tests would otherwise see this test's folder
  // as HOME.
  if (home) setenv("HOME", ownHome.c_str(), 1);
  else unsetenv("HOME");
}

// Records of command 6 as the run-time packs them.
void PutRecord(std::string& buf, int16_t kind, int16_t number, std::initializer_list<double> values) {
  buf.append(reinterpret_cast<const char*>(&kind), 2);
  buf.append(reinterpret_cast<const char*>(&number), 2);
  buf.append(6, '\0');
  for (double v : values) buf.append(reinterpret_cast<const char*>(&v), 8);
}

// One buffer carries two points, an unknown word, a circle and a cut record, so it shows both what
// becomes a line and how the reader finds its way past the rest.
TEST_F(KcadEditorRun, GeometryRecordsBecomeProgramLinesAndTableEntries) {
  KcadCall(nullptr, false);
  // The run-time's evaluator, which a process with libQel3.so binds by name.
  KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  struct TLine {
    std::string text;
    int kind;
    int32_t value;
  };
  std::vector<TLine> lines;
  int begun = 0, ended = 0;
  KcadDebuggerLines() = {};
  KcadDebuggerLines().BeginGeometry = [&] { ++begun; };
  KcadDebuggerLines().AddDefinitionLine = [&](const std::string& t, int k, int32_t v) { lines.push_back({t, k, v}); };
  KcadDebuggerLines().EndGeometry = [&] { ++ended; };
  // Set to 3 so that two things can be seen: the lines are written with eight digits all the same,
  // and the setting is back at 3 afterwards.
  KcadSetUp().ZNum = 3;
  std::string buf;
  PutRecord(buf, 1, 1, {5, 7});
  PutRecord(buf, 1, 2, {1.0 / 3, -2.5});
  // Only these two bytes are skipped, after which the next word is tried as a kind; that is how
  // the circle behind it is still found.
  const int16_t other = 50;  // a word of no kind: read past
  buf.append(reinterpret_cast<const char*>(&other), 2);
  PutRecord(buf, 3, 1, {1, 2, 3});
  PutRecord(buf, 1, 3, {9});  // cut short: the end
  // The buffer has 106 bytes and 98 are passed. The last record then has its ten-byte head and no
  // values, so no line P13 appears.
  GetCommand(6, buf.data(), static_cast<int32_t>(buf.size()) - 8);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "P11=X(5),Y(7)");
  EXPECT_EQ(lines[0].kind, 7);
  // The record's number is raised by 10: record 1 becomes P11 and record 2 becomes P12. The
  // circle, also record 1, becomes C11 in a table of its own.
  EXPECT_EQ(lines[0].value, 11);
  EXPECT_EQ(lines[1].text, "P12=X(0.33333333),Y(-2.5)");  // eight digits while it runs
  EXPECT_EQ(lines[2].text, "C11=X(1),Y(2),R(3)");
  EXPECT_EQ(lines[2].kind, 9);
  // The begin and end hooks frame the whole buffer, not each record.
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(KcadSetUp().ZNum, 3);
  // The entry's type depends on the table, so the cast must match it: a point entry from the point
  // table, an element entry from the circle table.
  const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, 11));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->X, 5);
  EXPECT_EQ(p->Y, 7);
  const auto* c = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiCircleTable, 11));
  ASSERT_TRUE(c);
  // The third value of a circle's entry is its radius, the R(3) of its line.
  EXPECT_EQ(c->V[2], 3);
  // Command 3 hands the editor its geometry anew.
  GetCommand(3, nullptr, 0);
  EXPECT_EQ(Geo2dDefinedEntry(*KigiPointTable, 11), nullptr);
  // The hooks hold references to this test's local variables and have to be removed before those
  // go out of scope.
  KcadDebuggerLines() = {};
  KigiCalculator() = {};
}

// Kind 2 is written as bare numbers, without the X, Y and R names that points and circles get.
// Here the full length of the buffer is passed.
TEST_F(KcadEditorRun, ALineRecordBecomesItsThreeNumbers) {
  KcadCall(nullptr, false);
  std::vector<std::string> lines;
  KcadDebuggerLines().AddDefinitionLine = [&](const std::string& t, int, int32_t) { lines.push_back(t); };
  std::string buf;
  PutRecord(buf, 2, 1, {0, 1, -5});
  GetCommand(6, buf.data(), static_cast<int32_t>(buf.size()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "L11=0,1,-5");
  // The hook refers to the local `lines`, so it is taken out before the test ends.
  KcadDebuggerLines() = {};
}

TEST_F(KcadEditorRun, AStandaloneEditorIgnoresTheCloseCommandAndTheVisibleFlag) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e);
  // Hidden first, because on a window already shown a KCAD_Visible that was wrongly obeyed would
  // go unnoticed.
  e->Main->Window.Hide();
  KCAD_Visible(1);
  EXPECT_FALSE(e->Main->Window.Visible());
  GetCommand(2, nullptr, 0);
  EXPECT_EQ(KcadEditor(), e);
}

// Drives the point command from the tool button to the stored entry. The stage decides which box
// is enabled and focused, and Enter moves it on.
TEST_F(KcadEditorRun, ValuesTypedIntoTheInspectorsBoxesDefineAPoint) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Main->InspectG && e->Dog);
  TFMod2D& m = *e->Main;
  m.Window.Show();
  // Buttons are looked up in the program's own code page, so the hint is converted from UTF-8
  // first.
  ASSERT_TRUE(m.PressButtonByHint(platform::FromUtf8("Определение точки")));
  TFInspectG& g = *m.InspectG;
  EXPECT_TRUE(g.Boxes[kBoxX].Focused());  // the first box the stage takes
  // The keys go where a person's would: to the window's focus.
  const auto type = [&m](const std::string& text) {
    // Enter is sent with its key code 0x0D as well as the character; other characters go with key
    // code 0.
    for (char c : text) m.Window.SendKey(c == '\r' ? 0x0D : 0, 0, c);
  };
  type("5a\r");  // a letter is no part of a number
  // Enter has closed the X stage: the focus goes to Y, and X is disabled so that its value can't
  // change any more.
  EXPECT_EQ(e->Dog->Stage(), 2);
  EXPECT_TRUE(g.Boxes[kBoxY].Focused());
  EXPECT_FALSE(g.Boxes[kBoxX].Enabled());
  type("7\r");
  // The first point defined by hand gets number 11, as record 1 of command 6 does.
  const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, 11));
  ASSERT_NE(p, nullptr);
  EXPECT_DOUBLE_EQ(p->X, 5);
  EXPECT_DOUBLE_EQ(p->Y, 7);
  EXPECT_EQ(e->Dog->Stage(), 1);  // ready for the next point
  EXPECT_EQ(g.Boxes[kBoxX].Items(), std::vector<std::string>{"5"});  // the recent values
}

TEST_F(KcadEditorRun, TheEditorsHelpIsTheHelpSystemsFileWhileItRuns) {
  // Set before the start, so the test can tell whether the editor puts back the file it found.
  platform::HelpSystem().HelpFile = "/elsewhere/own.chm";
  KcadInitEditor(nullptr, false, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->Main->HelpFile, KcadFolders().LibraryDir + "KavroCAD.chm");
  // The form keeps the path in the program's own notation, while the help system holds it
  // converted by NativePath.
  EXPECT_EQ(platform::HelpSystem().HelpFile, platform::NativePath(e->Main->HelpFile));
  // The fixture frees the editor once more after the test, so KcadFreeEditor has to accept that
  // there is none.
  KcadFreeEditor();
  EXPECT_EQ(platform::HelpSystem().HelpFile, "/elsewhere/own.chm");
  // The help system outlives the test, so the made-up path is removed from it.
  platform::HelpSystem().HelpFile.clear();
}

TEST_F(KcadEditorRun, AnOldSettingsFileWithADeskFileStillGetsAPageForItsTab) {
  KcadInitEditor(nullptr, true, false);  // makes the folders and a desk file at its end
  KcadCloseEditor(true);
  KcadFreeEditor();
  const fs::path conf(platform::NativePath(KcadFolders().ConfDir));
  ASSERT_TRUE(fs::exists(conf / "kcad.dsk"));
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(conf / "kcad33.ini"));
  // An iniVersion of 10000 counts as old here; the live settings test below writes 10001.
  ini.WriteString("Main", "iniVersion", "10000");
  // TabArraySize holds the last index, not the count, so "0" stands for one stored page. Its kind
  // is 2, and the kind 3 found after the start shows that the page is a new one.
  ini.WriteString("TabArray", "TabArraySize", "0");
  ini.WriteString("TabArray", "Tab0Code", "2");
  ASSERT_TRUE(ini.Save(conf / "kcad33.ini"));
  KcadInitEditor(nullptr, true, false);
  ASSERT_EQ(KcadTabs().size(), 1u);
  EXPECT_EQ(KcadTabs()[0].Kind, 3);  // the stored list is not taken from an old file
  EXPECT_EQ(KcadEditor()->Main->TabCL.Tabs.size(), 1u);
}

TEST_F(KcadEditorRun, StoredPagesWhoseFilesAreGoneStayClosedButUnsavedNewProjectsCome) {
  // The first run only creates the configuration folder and a settings file, which the test then
  // edits.
  KcadInitEditor(nullptr, true, false);
  KcadCloseEditor(true);
  KcadFreeEditor();
  const fs::path conf(platform::NativePath(KcadFolders().ConfDir));
  const std::string kept = (tmp / "kept.sgb").string(), gone = (tmp / "gone.sgb").string();
  test::WriteFileBytes(kept, "<Root/>");
  // This file doesn't exist either, but it has a new project's name in the projects folder, and so
  // its page is kept.
  const std::string fresh = KcadFolders().ProjectsDir + platform::FromUtf8("Новый проект 7.sgb");
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(conf / "kcad33.ini"));
  // The last index is 2, so three pages are stored: one whose file is missing, one on disk and one
  // new project.
  ini.WriteString("TabArray", "TabArraySize", "2");
  ini.WriteString("TabArray", "ActiveTab", "2");
  const std::string files[] = {gone, kept, fresh};
  for (int i = 0; i < 3; ++i) {
    ini.WriteString("TabArray", "Tab" + std::to_string(i) + "Code", "3");
    ini.WriteString("TabArray", "Tab" + std::to_string(i) + "BaseName", files[i]);
  }
  ASSERT_TRUE(ini.Save(conf / "kcad33.ini"));
  KcadInitEditor(nullptr, true, false);
  ASSERT_EQ(KcadTabs().size(), 2u);
  EXPECT_EQ(KcadTabs()[0].FileName, kept);
  EXPECT_EQ(KcadTabs()[1].FileName, fresh);
  // The stored index 2 would point past the two remaining pages, 0 and 1.
  EXPECT_EQ(KcadCurrentPage(), 1);  // the stored index clamped to the pages that came
  EXPECT_EQ(KcadEditor()->Main->TabCL.Tabs.size(), 2u);
}

TEST_F(KcadEditorRun, TheLiveSettingsComeFromTheFileAndReachTheExports) {
  // The folders are worked out ahead of the editor, because the settings file must be in place
  // before its start reads it.
  const TKcadFolders folders = KcadInitFolders(KcadProcessFolderSources(), true, false);
  test::WriteFileBytes(fs::path(platform::NativePath(folders.ConfDir)) / "kcad33.ini",
                       "[Main]\r\nSetUpVersion=10030\r\nDskVersion=10009\r\niniVersion=10001\r\n[General]\r\n"
                       "GridStep=5.5\r\nFieldCol=255\r\ndefCursorColor=65280\r\nDogDir=/no/such/folder\r\n"
                       "[Geometry]\r\nZNum=6\r\n[Editor]\r\neIdBold=0\r\neFontName=ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
  KcadInitEditor(nullptr, true, false);
  const tSetUpRec& r = KcadSetUp();
  // The start versions keep what the file said, 10030, although the file itself has been rewritten
  // by then.
  EXPECT_EQ(KcadStartVersions().SetUp, 10030);
  EXPECT_DOUBLE_EQ(KCADGetGridStep(), 5.5);
  EXPECT_EQ(KCADGetDigPastPoint(), 6);
  EXPECT_EQ(kcadGetBackColor(), 255);
  // The cursor colour is stored combined with the background by exclusive or: 255 ^ 65280 is
  // 65535.
  EXPECT_EQ(r.XorCursorColor, 255 ^ 65280);
  EXPECT_FALSE(r.EditorAttrs[1].Bold);
  // The name has 26 letters and is cut to 20, ending at T.
  EXPECT_EQ(r.eFontName, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(r.DogDir, KcadFolders().LibraryDir);  // neither the folder nor Projects exists
  // R1 is not in the file, so it shows the default.
  EXPECT_EQ(r.R1, 10);
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(fs::path(platform::NativePath(folders.ConfDir)) / "kcad33.ini"));
  EXPECT_EQ(ini.ReadString("Main", "SetUpVersion", ""), "10047");  // rewritten at the first read
}

// The aliases file is the one the fixture names in KV_DB_ALIASES. Its other sections must survive
// the registration.
TEST_F(KcadEditorRun, TheGostAliasIsWrittenOnlyWhenMissingOrDifferent) {
  test::WriteFileBytes(tmp / "aliases.ini", "[OTHER]\nDriver=SQLITE\nPath=/x.db\n");
  // The folder is passed with a closing slash; the stored path is its "bases" folder without one.
  EXPECT_FALSE(KcadRegisterGostAlias((tmp / "lib").string() + "/"));  // no bases folder
  fs::create_directories(tmp / "lib" / "bases");
  ASSERT_TRUE(KcadRegisterGostAlias((tmp / "lib").string() + "/"));
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(tmp / "aliases.ini"));
  EXPECT_EQ(ini.ReadString("gost", "Driver", ""), "FOLDER");
  EXPECT_EQ(ini.ReadString("gost", "Path", ""), (tmp / "lib" / "bases").string());
  EXPECT_EQ(ini.ReadString("OTHER", "Path", ""), "/x.db");
  const auto written = fs::last_write_time(tmp / "aliases.ini");
  // Moved back an hour so that a second write would show even where file times are too coarse to
  // tell two quick writes apart.
  fs::last_write_time(tmp / "aliases.ini", written - std::chrono::hours(1));
  ASSERT_TRUE(KcadRegisterGostAlias((tmp / "lib").string() + "/"));
  EXPECT_EQ(fs::last_write_time(tmp / "aliases.ini"), written - std::chrono::hours(1));  // not written again
}

}  // namespace
}  // namespace kv::cad
