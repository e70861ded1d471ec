// The project tree in the editor: its window in the project dock, and a click on a segment of
// the open project making it the current one.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfdogtree_form.h"
#include "graphicsdb/statements/vez_bases.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/xml/xml_base.h"

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "cad/editor/tdogpanel.h"
#include "core/real48.h"
#include "platform/canvas_control.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using DogTreeInTheEditor = KcadEditorRun;

TEST_F(DogTreeInTheEditor, TheDockShowsTheProjectAndAClickMakesASegmentCurrent) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Main);
  ASSERT_NE(KcadDogTreeForm(), nullptr) << "the tree's window is made with the editor's forms";
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 1, nullptr, {});
  bases.SetCurrent(bases.GetItem(0));
  tXMLBase& base = bases.GetItem(0)->Base();
  base.SetCurrentSegment(base.FindSegment(1));
  const int32_t plate = base.AddSegment(1, "PLATE", nullptr);
  ASSERT_FALSE(KcadTabs().empty());
  KcadTabs()[0].Kind = 3;
  KcadCurrentPage() = 0;
  int opened = 0;
  KcadProjectTree().OpenChosenSegment = [&] { ++opened; };
  static int filtered = 0;
  filtered = 0;
  KcadRuntimeTable().setFilters = [](const uint8_t* type, const uint8_t*, const uint8_t*, const uint8_t* layer) {
    // Every type of a new segment, and its layer 1.
    if ((type[14 / 8] >> (14 % 8) & 1) && (layer[0] & 2)) ++filtered;
  };
  KcadFillProjectTree();
  TFDogTreeForm& form = *KcadDogTreeForm();
  ASSERT_EQ(form.View.Rows().size(), 2u);  // the project opens with its segments shown
  form.View.MouseDown(platform::mbLeft, 0, 40, form.View.RowHeight + 5);
  EXPECT_EQ(base.CurrentSegment()->Id(), plate);
  EXPECT_EQ(KcadTabs()[0].SegmentNumber, plate);
  EXPECT_EQ(KcadTabs()[0].SegmentName, "\\plan\\PLATE");
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE (*)");  // a new base is not saved yet
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(filtered, 1);
  KcadRuntimeTable().setFilters = nullptr;
  KcadProjectTree().OpenChosenSegment = nullptr;
  // The editor's own list comes back before the editor frees it.
  XbOpenedBases = saved;
  KcadFreeEditor();
}

std::vector<std::string> gLoad;

TEST_F(DogTreeInTheEditor, AProjectSegmentIsLoadedByRunningItsProgramOverTheScratchBase) {
  KcadInitEditor(nullptr, true, false);
  ASSERT_NE(KcadEditor(), nullptr);
  ASSERT_TRUE(KcadProjectTree().OpenChosenSegment) << "the tree loads the segments it makes current";
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 1, nullptr, {{1, "GOST.FNT", 0}});
  bases.SetCurrent(bases.GetItem(0));
  tXMLBase& base = bases.GetItem(0)->Base();
  const int32_t plate = base.AddSegment(1, "PLATE", nullptr);
  base.FindSegment(plate)->ProgramLines() = {"P11=X1,Y2", "P12=X3,Y4"};
  KcadTabs()[0].Kind = 3;
  KcadCurrentPage() = 0;
  KcadFillProjectTree();
  gLoad.clear();
  TKcadRuntime& rt = KcadRuntimeTable();
  rt.OpenOldBase = [](const ShortString* name) -> uint8_t {
    gLoad.push_back("open " + std::filesystem::path(name->Str()).filename().string());
    return 1;
  };
  rt.SetFntTab = [](TDogFontTable t) { gLoad.push_back("fonts " + t.Name[0].Str()); };
  rt.ClearSegm = [](int32_t s) { gLoad.push_back("clear " + std::to_string(s)); };
  if (!KigiDeb()) KigiCreateDebugger();
  std::string changed;
  KigiDeb()->CallSub = [&](const std::string&) {
    changed = KcadInspector().ChangedVar;
    gLoad.push_back("run " + std::to_string(KigiDeb()->LineCount()));
    return 0;
  };
  KcadDogTree().Select(KcadDogTree().FindNode(plate));
  EXPECT_EQ(gLoad, (std::vector<std::string>{"open noname.dog", "fonts GOST.FNT", "clear 0", "run 2"}));
  EXPECT_EQ(KigiDeb()->Lines(), (std::vector<std::string>{"P11=X1,Y2", "P12=X3,Y4"}));
  EXPECT_EQ(changed, "LOADSEGMENT");
  EXPECT_EQ(KcadInspector().ChangedVar, "");
  // What a program run is compared with: the scratch base and its segment 0, where the
  // segment is drawn.
  EXPECT_EQ(KcadProjectTree().BaseFile, NonameBaseFile());
  EXPECT_EQ(KcadProjectTree().SelectedSegment, 0);
  rt = {};
  // The editor's own list comes back before the editor frees it.
  XbOpenedBases = saved;
  KcadFreeEditor();
}

TEST_F(DogTreeInTheEditor, ALoadedSegmentSetsTheSnapButtonsLayersAndSwitchesOfItsOwn) {
  KcadInitEditor(nullptr, true, false);
  TFViewPanel* view = KcadViewPanel();
  TFLayer* layers = KcadLayers();
  ASSERT_TRUE(view && layers);
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 1, nullptr, {{1, "GOST.FNT", 0}});
  bases.SetCurrent(bases.GetItem(0));
  tXMLBase& base = bases.GetItem(0)->Base();
  const int32_t plate = base.AddSegment(1, "PLATE", nullptr);
  tXBSegmentData& s = *base.FindSegment(plate);
  s.AddLayer(3)->SetName("AXES");
  s.SetCurrentLayer(3);
  s.SetSnaps(kSnapGrid | kSnapIntersection | kSnapGeomPoint);
  s.SetShowGeometry(false);
  s.SetShowGraphics(true);
  s.SetAutoLock(true);
  s.SetLineType(3);
  s.SetColor(4);
  s.SetFontSize(7.5);
  s.SetOptionByte(0);
  KcadSetUp().notch = true;
  KcadTabs()[0].Kind = 3;
  KcadCurrentPage() = 0;
  KcadXmlPage() = true;
  // The view panel's buttons as another segment left them.
  view->SetDown("SB_Catch1", true);
  view->SetDown("SB_Catch4", false);
  view->SetDown("SBShowGeom", true);
  KcadFillProjectTree();
  if (!KigiDeb()) KigiCreateDebugger();
  KigiDeb()->CallSub = [](const std::string&) { return 0; };
  KcadDogTree().Select(KcadDogTree().FindNode(plate));
  struct TSnap {
    const char* button;
    bool down;
  };
  for (const TSnap& b : {TSnap{"SB_Catch3", true}, TSnap{"SB_Catch1", false}, TSnap{"SB_Catch2", false},
                         TSnap{"SB_Catch5", false}, TSnap{"SB_Catch6", true}, TSnap{"SB_Catch4", true},
                         TSnap{"smartSnapToolButton", false}})
    EXPECT_EQ(view->Down(b.button), b.down) << b.button;
  // Applied: the snap set and the grid snapping follow the buttons.
  EXPECT_EQ(view->SnapFlags, kSnapGrid | kSnapIntersection | kSnapGeomPoint);
  EXPECT_TRUE(view->GridSnap);
  EXPECT_EQ(layers->layersTree.Selected(), 2);
  EXPECT_EQ(layers->layersTree.Items[2].Text, "AXES");
  EXPECT_FALSE(layers->layersTree.Items[2].Hidden);
  EXPECT_EQ(view->CB_Layer.Text(), "AXES");
  EXPECT_FALSE(view->Down("SBShowGeom"));
  EXPECT_TRUE(view->Down("SBShowGraph"));
  EXPECT_TRUE(view->Down("autoLockToolButton"));
  // The segment's drawing attributes become the current ones, its notch flag the settings'.
  EXPECT_EQ(view->LineStyle, 3);
  EXPECT_EQ(view->Colour, 4);
  EXPECT_DOUBLE_EQ(view->FontSize, 7.5);
  EXPECT_EQ(KcadSetUp().notch, s.Notch());
  EXPECT_FALSE(KigiDeb()->ProgramChanged);
  // The editor's own list comes back before the editor frees it.
  XbOpenedBases = saved;
  KcadFreeEditor();
}

// The names under a node, depth first, indented by level.
void Names(const platform::TTreeNode& node, int level, std::vector<std::string>& out) {
  out.push_back(std::string(static_cast<size_t>(level), ' ') + node.Text);
  for (const auto& c : node.Children) Names(*c, level + 1, out);
}

TEST_F(DogTreeInTheEditor, AnOldBaseOpenedAsAProjectFillsTheTreeAndLoadsItsCurrentSegment) {
  KcadInitEditor(nullptr, true, false);
  ASSERT_TRUE(KcadProjectTree().Refill) << "the tree is what a base opened on a page fills";
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  // The fixture's segments: the root, \B with \B\E below it, and \D; the converter reads the
  // base the run-time has open, a copy here.
  const std::filesystem::path dog = tmp / "segments.dog";
  std::filesystem::copy_file(std::string(KV_TEST_DATA) + "/dog/segments.dog", dog);
  // Closed while its folder is there: a later test of this process opening a base of its own
  // would otherwise save this one into a folder that has gone.
  struct CloseAtEnd {
    ~CloseAtEnd() { DogCloseBase(1); }
  } closeAtEnd;
  ASSERT_TRUE(DogOpenOldBase(dog.string(), false));
  const int32_t index = bases.AddFromDog(dog.string(), 0, nullptr, {});
  ASSERT_GE(index, 0);
  bases.SetCurrent(bases.GetItem(index));
  tXMLBase& base = bases.GetItem(index)->Base();
  base.SetCurrentSegment(base.SegmentAt(0));
  KcadTabs()[0] = {3, base.FileName(), "\\", 0, true};
  KcadCurrentPage() = 0;
  int loaded = 0;
  KcadProjectTree().OpenChosenSegment = [&] { ++loaded; };
  KcadProjectTree().Refill();
  TFDogTree& tree = KcadDogTree();
  ASSERT_NE(tree.Tree.First(), nullptr);
  std::vector<std::string> names;
  Names(*tree.Tree.First(), 0, names);
  EXPECT_EQ(names, (std::vector<std::string>{"segments", " B", "  E", " D"}));
  // The base's current segment is the one selected and loaded.
  EXPECT_EQ(tree.Selected, tree.Tree.First());
  EXPECT_EQ(loaded, 1);
  // A page without a project shows none of it.
  KcadTabs()[0].Kind = 2;
  KcadTabs()[0].FileName = (tmp / "PART.s").string();
  KcadProjectTree().Refill();
  ASSERT_NE(tree.Tree.First(), nullptr);
  EXPECT_EQ(tree.Tree.First()->Text, "PART.s");
  EXPECT_TRUE(tree.Tree.First()->Children.empty());
  EXPECT_EQ(loaded, 1);
  KcadProjectTree().OpenChosenSegment = nullptr;
  // The editor's own list comes back before the editor frees it.
  XbOpenedBases = saved;
  KcadFreeEditor();
}

TDogSegmentHeader gEditorHeaders[3];
std::vector<std::string> gCalls;

TEST_F(DogTreeInTheEditor, APagedBasesSegmentsAreNavigatedAndTheirBasePointReachesThePanel) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Main && e->Dog);
  for (auto& h : gEditorHeaders) h = {};
  gEditorHeaders[0].Code = gEditorHeaders[2].Code = kDogSegment;
  gEditorHeaders[0].Name = "\\";
  gEditorHeaders[0].Sub[0] = 2;
  gEditorHeaders[2].Name = "PLATE";
  gEditorHeaders[2].BaseX = Real48Encode(12.5);
  gEditorHeaders[2].BaseY = Real48Encode(-4);
  gCalls.clear();
  TKcadRuntime& rt = KcadRuntimeTable();
  rt.GetSegmHeader = [](int32_t page, TDogSegmentHeader* h) {
    if (page >= 0 && page < 3) *h = gEditorHeaders[page];
  };
  rt.GetData1 = [](int32_t page) { gCalls.push_back("page " + std::to_string(page)); };
  rt.SetSegmEnd = [] { gCalls.push_back("end"); };
  KcadTabs()[0] = {};
  KcadTabs()[0].Kind = 1;
  KcadTabs()[0].FileName = "/data/PLAN.DOG";
  KcadCurrentPage() = 0;
  KcadFillProjectTree();
  TFDogTree& tree = KcadDogTree();
  ASSERT_NE(tree.Tree.First(), nullptr);
  EXPECT_EQ(tree.Tree.First()->Text, "PLAN");
  tree.Tree.First()->Expanded = true;
  KcadDogTreeForm()->View.MouseDown(platform::mbLeft, 0, 40, KcadDogTreeForm()->View.RowHeight + 5);
  EXPECT_EQ(e->Dog->BaseX, 12.5);
  EXPECT_EQ(e->Dog->BaseY, -4);
  EXPECT_EQ(KcadTabs()[0].SegmentNumber, 2);
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE");
  EXPECT_EQ(tree.SegmentPage, 2);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"page 2", "end"}));
  rt = {};
  KcadFreeEditor();
}


// What a program run of the paged-base test did to the run-time's open base.
std::string gOpenBase;
int32_t gOpenSegment = 0;

TEST_F(DogTreeInTheEditor, ARunThatLeftThePagedBaseOpensItAgainAndSelectsItsSegment) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  TFViewPanel* view = KcadViewPanel();
  ASSERT_TRUE(e && e->Main && view);
  for (auto& h : gEditorHeaders) h = {};
  gEditorHeaders[0].Code = gEditorHeaders[2].Code = kDogSegment;
  gEditorHeaders[0].Name = "\\";
  gEditorHeaders[0].Sub[0] = 2;
  gEditorHeaders[2].Name = "PLATE";
  gCalls.clear();
  const std::string plan = (tmp / "PLAN.DOG").string();
  gOpenBase = plan, gOpenSegment = 0;
  TKcadRuntime& rt = KcadRuntimeTable();
  rt.GetSegmHeader = [](int32_t page, TDogSegmentHeader* h) {
    if (page >= 0 && page < 3) *h = gEditorHeaders[page];
  };
  rt.GetData1 = [](int32_t page) {
    gCalls.push_back("page " + std::to_string(page));
    gOpenSegment = page;
  };
  rt.SetSegmEnd = [] { gCalls.push_back("end"); };
  rt.OpenOldBase = [](const ShortString* name) -> uint8_t {
    gCalls.push_back("open " + std::filesystem::path(name->Str()).filename().string());
    gOpenBase = name->Str(), gOpenSegment = 0;
    return 1;
  };
  rt.GetBaseInfo = [](ShortString* name, int32_t, int32_t* segment) {
    *name = ShortString(gOpenBase);
    *segment = gOpenSegment;
  };
  KcadTabs()[0] = {};
  KcadTabs()[0].Kind = 1;
  KcadTabs()[0].FileName = plan;
  KcadCurrentPage() = 0;
  KcadFillProjectTree();
  EXPECT_EQ(KcadProjectTree().BaseFile, plan);
  TFDogTree& tree = KcadDogTree();
  ASSERT_NE(tree.Tree.First(), nullptr);
  tree.Tree.First()->Expanded = true;
  KcadDogTreeForm()->View.MouseDown(platform::mbLeft, 0, 40, KcadDogTreeForm()->View.RowHeight + 5);
  ASSERT_EQ(KcadProjectTree().SelectedSegment, 2);
  // The attached program, run by "SB_RunKAVRO": the first opens a base of its own, the second
  // stays in PLATE.
  const std::string program = (tmp / "TOOL.KVL").string();
  kv::test::WriteFileBytes(program, "tool");
  view->AttachedPrograms = {{program, "TOOL", "Tool", "2", "", ""}};
  view->FillAttachedPrograms();
  static bool leaves = true;
  leaves = true;
  rt.ExecuteKVL = [](PLongStr, PLongStr, PLongStr, int32_t, int32_t) {
    gCalls.push_back("run");
    if (leaves) gOpenBase = "/elsewhere/OTHER.DOG", gOpenSegment = 0;
  };
  gCalls.clear();
  ASSERT_TRUE(view->Click("SB_RunKAVRO"));
  // The tree's base opened again and PLATE made current again: the tab, the base's cursor.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"run", "open PLAN.DOG", "page 2", "end"}));
  EXPECT_EQ(gOpenBase, plan);
  EXPECT_EQ(gOpenSegment, 2);
  ASSERT_NE(tree.Selected, nullptr);
  EXPECT_EQ(TFDogTree::NodeData(tree.Selected), 2);
  EXPECT_EQ(KcadTabs()[0].SegmentNumber, 2);
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE");
  // A run that stayed in the segment opens nothing.
  leaves = false;
  gCalls.clear();
  ASSERT_TRUE(view->Click("SB_RunKAVRO"));
  EXPECT_EQ(gCalls, std::vector<std::string>{"run"});
  // A model page's tree has no base of its own to go back to.
  KcadTabs()[0].Kind = 2;
  KcadTabs()[0].FileName = (tmp / "PART.s").string();
  KcadFillProjectTree();
  EXPECT_EQ(KcadProjectTree().BaseFile, "");
  leaves = true;
  gCalls.clear();
  ASSERT_TRUE(view->Click("SB_RunKAVRO"));
  EXPECT_EQ(gCalls, std::vector<std::string>{"run"});
  rt = {};
  KcadFreeEditor();
}


TEST_F(DogTreeInTheEditor, ALoadedSegmentIsNotModifiedUntilItsProgramIsTyped) {
  KcadInitEditor(nullptr, true, false);
  TKcadEditor* e = KcadEditor();
  ASSERT_TRUE(e && e->Main && KcadViewPanel());
  const std::string file = (tmp / "plan.sgb").string();
  int32_t plate = 0;
  {
    tXMLBase made(file, nullptr, [] {}, {{1, "GOST.FNT", 0}, {2, "ISO.FNT", 0}});
    plate = made.AddSegment(1, "PLATE", nullptr);
    tXBSegmentData& s = *made.FindSegment(plate);
    s.SetFontName("ISO.FNT");
    s.SetColor(4);
    s.ProgramLines() = {"P11=X1,Y2", "P12=X3,Y4"};
    s.AddLayer(3)->SetName("AXES");
    s.SetCurrentLayer(3);
    s.SetSnaps(kSnapGrid | kSnapGeomPoint);
    s.SetCurrentView(-10, -10, 100, 80);
    made.SaveToFile();
  }
  // The base as the editor opens it, with the editor's change callback.
  tOpenedBases bases(KcadModelChanged);
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  const int32_t index = bases.OpenFile(file, "\\", nullptr, 0);
  ASSERT_GE(index, 0);
  bases.SetCurrent(bases.GetItem(index));
  tXMLBase& base = bases.GetItem(index)->Base();
  ASSERT_FALSE(base.Modified());
  KcadTabs()[0] = {3, file, "\\", 1, true};
  KcadCurrentPage() = 0;
  KcadXmlPage() = true;
  if (!KigiDeb()) KigiCreateDebugger();
  KigiDeb()->CallSub = [](const std::string&) { return 0; };
  KcadFillProjectTree();
  KcadDogTree().Select(KcadDogTree().FindNode(plate));
  tXBSegmentData& segment = *base.FindSegment(plate);
  ASSERT_EQ(base.CurrentSegment(), &segment);
  ASSERT_EQ(KigiDeb()->Lines(), segment.ProgramLines());
  // Loaded as it was saved: its own settings kept, nothing to save, no mark on the tab.
  EXPECT_EQ(segment.GetFontName(), "ISO.FNT");
  EXPECT_EQ(segment.GetColor(), 4);
  EXPECT_FALSE(segment.TextChanged());
  EXPECT_FALSE(base.Modified());
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE");
  EXPECT_FALSE(HasUnsavedData());
  // A line typed into its program marks the segment, the base and the tab.
  KigiDeb()->TextTyped({"P11=X1,Y2", "P12=X3,Y4", "P13=X5,Y6"}, '6');
  EXPECT_TRUE(segment.TextChanged());
  EXPECT_TRUE(base.Modified());
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE (*)");
  // Saved: the program is the segment's, nothing is changed any more.
  ASSERT_TRUE(SaveCurrentPage(*KcadViewPanel()));
  EXPECT_EQ(segment.ProgramLines().size(), 3u);
  EXPECT_FALSE(segment.TextChanged());
  EXPECT_FALSE(base.Modified());
  EXPECT_EQ(e->Main->TabCL.Tabs[0], "PLATE");
  XbOpenedBases = saved;
  KcadFreeEditor();
}


TEST_F(DogTreeInTheEditor, ASegmentDraggedInTheDockMovesInTheProjectAndStaysTheTabsSegment) {
  KcadInitEditor(nullptr, true, false);
  ASSERT_NE(KcadDogTreeForm(), nullptr);
  tOpenedBases bases([] {});
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  bases.AddNew((tmp / "plan.sgb").string(), 0, nullptr, {});
  bases.SetCurrent(bases.GetItem(0));
  tXMLBase& base = bases.GetItem(0)->Base();
  base.SetCurrentSegment(base.FindSegment(1));
  const int32_t plate = base.AddSegment(1, "PLATE", nullptr);
  const int32_t slots = base.AddSegment(plate, "SLOTS", nullptr);
  const int32_t assembly = base.AddSegment(1, "ASSEMBLY", nullptr);
  KcadTabs()[0].Kind = 3;
  KcadCurrentPage() = 0;
  int loaded = 0;
  KcadProjectTree().OpenChosenSegment = [&] { ++loaded; };
  KcadFillProjectTree();
  TFDogTree& tree = KcadDogTree();
  for (platform::TTreeNode* n : tree.Nodes()) n->Expanded = true;
  TDogTreeView& view = KcadDogTreeForm()->View;
  ASSERT_EQ(view.Rows().size(), 4u);  // plan, PLATE, SLOTS, ASSEMBLY
  using K = platform::TCanvasControl::TMouseEventKind;
  const auto row = [&](int r) { return r * view.RowHeight + view.RowHeight / 2; };
  view.SendMouseEvent(K::Down, platform::mbLeft, 0, 70, row(2));
  ASSERT_EQ(KcadTabs()[0].SegmentNumber, slots);
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 70, row(3));
  ASSERT_EQ(view.DropTarget(), tree.FindNode(assembly));
  view.SendMouseEvent(K::Up, platform::mbLeft, 0, 70, row(3));
  EXPECT_EQ(base.GetSegmentPath(slots), "\\plan\\ASSEMBLY\\SLOTS");
  EXPECT_EQ(KcadTabs()[0].SegmentNumber, slots);
  EXPECT_EQ(KcadTabs()[0].SegmentName, "\\plan\\ASSEMBLY\\SLOTS");
  EXPECT_TRUE(base.Modified());
  KcadProjectTree().OpenChosenSegment = nullptr;
  XbOpenedBases = saved;
  KcadFreeEditor();
}

}  // namespace
}  // namespace kv::cad
