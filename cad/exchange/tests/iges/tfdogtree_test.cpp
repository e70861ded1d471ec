// The project tree: a paged base's segments (empty names hidden, cycles walked once), the
// XML base's tree with its actions and their refusals, and the export names.
#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfdogtree_form.h"
#include "cad/exchange/tests/project_tree_scene.h"
#include "cad/exchange/tfrmdxf_imp.h"
#include "tests/support/golden_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <map>

#include "cad/editor/kcad_runtime.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

// Checks TFDogTree over two sources: a paged base, read through a callback from a map of headers,
// and an XML base held in memory. Actions on an XML base must change the base and the tree
// together, or refuse with a message and change neither. Boxes catches those messages and supplies
// the answers, while Shape turns a tree into one comparable string. Further tests cover the font
// table, the find filters and the export names. The last two send mouse events and button clicks
// to the tree's window. Expected Russian texts pass through TreeU, because the program's strings
// are in its code page, not UTF-8.
std::string TreeU(const char* utf8) { return platform::FromUtf8(utf8); }

// Every message box's text, answered by `answer`.
struct Boxes {
  std::vector<std::string> texts;
  // Questions are answered Yes unless a test changes this.
  int answer = platform::IDYES;
  platform::MessageBoxResponder saved;
  Boxes() {
    // The lambda holds this, so the object must stay alive while boxes may appear; the destructor
    // hands back the earlier responder.
    saved = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      texts.push_back(r.text);
      return answer;
    });
  }
  ~Boxes() { platform::SetMessageBoxResponder(saved); }
};

// The tree as "text(data)" with children in brackets.
std::string Shape(const platform::TTreeNode* n) {
  // Works depth first: a leaf gives "SIX(6)", a parent adds its children in brackets with one
  // space between them, as in "plan(0)[PLATE(3)[HOLES(4)]]".
  std::string s = n->Text + "(" + std::to_string(TFDogTree::NodeData(n)) + ")";
  if (n->Children.empty()) return s;
  s += "[";
  for (size_t i = 0; i < n->Children.size(); ++i) s += (i ? " " : "") + Shape(n->Children[i].get());
  return s + "]";
}

TEST(DogTree, APagedBaseHidesEmptyNamesWithTheirChildrenAndWalksEachSegmentOnce) {
  std::map<int32_t, TDogSegmentHeader> headers;
  auto add = [&](int32_t n, const std::string& name, std::initializer_list<int16_t> subs) {
    TDogSegmentHeader h{};
    h.Code = kDogSegment;
    // The first eight characters go into Name and the rest into Comment, so HOLESANDSLOTS is
    // stored as HOLESAND and SLOTS. The tree is expected to join the two again.
    h.Name = name.substr(0, 8);
    if (name.size() > 8) h.Comment = name.substr(8);
    int k = 0;
    for (int16_t s : subs) h.Sub[k++] = s;
    headers[n] = h;
  };
  // The root is stored as a backslash, but the tree shows it as "plan", the base's file name
  // without folder and extension.
  add(0, "\\", {3, 5, 7});
  add(3, "PLATE", {4});
  // Segment 3 is already in the tree when 4 names it as a child, so it is not entered again and 4
  // stays a leaf. Without that rule the walk would go round between 3 and 4.
  add(4, "HOLESANDSLOTS", {3, 0, 0});  // its child is its own parent: a damaged base
  add(5, "", {6});                     // hidden, with its child
  add(6, "SIX", {});
  // Stored in the OEM code page, while the expected node text is in the ANSI one, so filling the
  // tree has to convert names.
  add(7, platform::AnsiToOem(TreeU("Деталь")), {});
  TFDogTree tree;
  tree.FillFromPagedBase(
      [&](int32_t n, TDogSegmentHeader& h) {
        const auto it = headers.find(n);
        if (it == headers.end()) return false;
        h = it->second;
        return true;
      },
      "/data/plan.dog");
  ASSERT_EQ(tree.Tree.Items.size(), 1u);
  EXPECT_EQ(Shape(tree.Tree.First()), "plan(0)[PLATE(3)[HOLESANDSLOTS(4)] " + TreeU("Деталь") + "(7)]");
  EXPECT_EQ(tree.PagedBaseName, "/data/plan.dog");
  // A chain deeper than 62 levels stops there.
  headers.clear();
  // Every segment names the next as its only child, giving a chain of 100. The tree keeps numbers
  // 0 to 62: the root and 62 levels below it, 63 nodes in all.
  for (int16_t n = 0; n < 100; ++n) add(n, "S" + std::to_string(n), {static_cast<int16_t>(n + 1)});
  tree.FillFromPagedBase(
      [&](int32_t n, TDogSegmentHeader& h) {
        const auto it = headers.find(n);
        if (it == headers.end()) return false;
        h = it->second;
        return true;
      },
      "deep.dog");
  EXPECT_EQ(tree.Nodes().size(), 63u);
}

// The root of a new XML base has id 1. PLATE lies under it and HOLES under PLATE, so each test
// starts with three segments.
struct DogTreeProject : ::testing::Test {
  kv::test::TempDir tmp;
  std::unique_ptr<tXMLBase> base;
  TFDogTree tree;
  std::vector<int32_t> activated;
  int32_t plate = 0, holes = 0;
  void SetUp() override {
    base = std::make_unique<tXMLBase>((tmp / "plan.sgb").string(), nullptr, [] {}, std::vector<tXBKavroFont>{});
    plate = base->AddSegment(1, "PLATE", nullptr);
    holes = base->AddSegment(plate, "HOLES", nullptr);
    tree.Activate = [this](int32_t id) { activated.push_back(id); };
    // The tree learns of segments when it is filled, so this follows the AddSegment calls. Tests
    // that add to the base directly have to fill the tree again before looking for the new node.
    tree.FillFromXmlBase(*base);
  }
  // Looks the node up by id at each use, so no node pointer has to survive a refill or a move. An
  // id that is no longer in the tree gives null.
  platform::TTreeNode* Node(int32_t id) { return tree.FindNode(id); }
};

TEST_F(DogTreeProject, TheTreeMirrorsTheBaseAndNewSegmentsAreRefusedWithTheirMessage) {
  EXPECT_EQ(Shape(tree.Tree.First()), "plan(1)[PLATE(" + std::to_string(plate) + ")[HOLES(" + std::to_string(holes) + ")]]");
  // A node path leaves out the root's own name, whereas the base's GetSegmentPath puts it first:
  // \PLATE\HOLES here is \plan\PLATE\HOLES there.
  EXPECT_EQ(tree.NodePath(Node(holes)), "\\PLATE\\HOLES");
  EXPECT_EQ(tree.NodePath(tree.Tree.First()), "\\");
  Boxes boxes;
  struct Case {
    const char* name;
    int32_t parent;
    bool made;
    std::string message;
  } cases[] = {
      {"a/b", 1, false, TreeU("Символ \"\\\" недопустим в имени сегмента.")},
      {"a\\b", 1, false, TreeU("Символ \"\\\" недопустим в имени сегмента.")},
      {"PLATE", 1, false, TreeU("Сегмент \"\\plan\\PLATE\" уже существует.")},
      {"HOLES", plate, false, TreeU("Сегмент \"\\plan\\PLATE\\HOLES\" уже существует.")},
      {"SLOTS", plate, true, ""},
  };
  // The cases share one base, and the last alone adds to it. A slash is refused with the same text
  // as a backslash, and a name already used under the same parent is refused with its full path.
  for (const Case& c : cases) {
    boxes.texts.clear();
    const int32_t id = tree.MakeNewSegment(*base, c.parent, c.name);
    EXPECT_EQ(id > 0, c.made) << c.name;
    if (c.made) {
      EXPECT_TRUE(boxes.texts.empty());
      EXPECT_EQ(base->GetSegmentPath(id), "\\plan\\PLATE\\SLOTS");
      ASSERT_NE(Node(id), nullptr);
      // A segment just made becomes the selected one and is reported through Activate, so the
      // editor can follow without a separate Select.
      EXPECT_EQ(tree.Selected, Node(id));
      EXPECT_EQ(activated.back(), id);
    } else {
      EXPECT_EQ(boxes.texts, std::vector<std::string>{c.message}) << c.name;
    }
  }
  // The three segments of the fixture and SLOTS; the four refusals added nothing.
  EXPECT_EQ(base->SegmentCount(), 4);
}

TEST_F(DogTreeProject, TheNewSegmentButtonAsksTheNameAndMakesItUnderTheSelectedSegment) {
  // The selection decides the parent, which is why the new path runs through PLATE.
  tree.Select(Node(plate));
  // A batch run's answers (read once by the process): the name, then Cancel.
  setenv("KV_ANSWERS", "BOLTS,2", 1);
  // The answers are used up in order: this click takes BOLTS, the next one takes the 2, and the
  // direct question after them finds none and yields an empty name.
  const int32_t id = tree.MakeNewSegmClick(*base);
  ASSERT_GT(id, 0);
  EXPECT_EQ(base->GetSegmentPath(id), "\\plan\\PLATE\\BOLTS");
  EXPECT_EQ(tree.MakeNewSegmClick(*base), -1);  // cancelled
  EXPECT_EQ(KcadAskNewSegmentName(), "");       // nothing left to answer
  unsetenv("KV_ANSWERS");
  EXPECT_EQ(base->SegmentCount(), 4);
}

TEST_F(DogTreeProject, ARenameRefusedKeepsTheOldNameAndOneTakenChangesTheBase) {
  Boxes boxes;
  const int32_t slots = base->AddSegment(plate, "SLOTS", nullptr);
  // SLOTS went straight into the base, so without this refill Node(slots) would be null.
  tree.FillFromXmlBase(*base);
  EXPECT_FALSE(tree.RenameSegment(*base, Node(slots), "x/y"));
  EXPECT_FALSE(tree.RenameSegment(*base, Node(slots), "HOLES"));
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], TreeU("Символ \"\\\" недопустим в имени сегмента."));
  // Unlike the message for a new segment, this one gives the bare name and not the whole path.
  EXPECT_EQ(boxes.texts[1], TreeU("Сегмент \"HOLES\" на данном уровне уже существует."));
  // A refusal has to leave both sides alone, so the node's text and the base's path are checked
  // separately.
  EXPECT_EQ(Node(slots)->Text, "SLOTS");
  EXPECT_EQ(base->GetSegmentPath(slots), "\\plan\\PLATE\\SLOTS");
  EXPECT_TRUE(tree.RenameSegment(*base, Node(slots), "GROOVES"));
  EXPECT_EQ(Node(slots)->Text, "GROOVES");
  EXPECT_EQ(base->GetSegmentPath(slots), "\\plan\\PLATE\\GROOVES");
}

TEST_F(DogTreeProject, TheRootAndAParentAreNotDeletedAndALeafGoesAfterTheQuestion) {
  Boxes boxes;
  // The answer is still Yes here, so these two refusals come from the rules and not from the user.
  // One box each shows that no question was asked first.
  EXPECT_FALSE(tree.DeleteSegment(*base, tree.Tree.First()));
  EXPECT_FALSE(tree.DeleteSegment(*base, Node(plate)));
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], TreeU("Корневой сегмент не может быть удален."));
  EXPECT_EQ(boxes.texts[1], TreeU("Сегмент имеет подуровни, удаление невозможно."));
  EXPECT_EQ(base->SegmentCount(), 3);
  boxes.answer = platform::IDNO;
  EXPECT_FALSE(tree.DeleteSegment(*base, Node(holes)));
  EXPECT_EQ(boxes.texts.back(), TreeU("Удалить сегмент \"HOLES\"?"));
  // A No leaves the segment in the base.
  EXPECT_NE(base->FindSegment(holes), nullptr);
  boxes.answer = platform::IDYES;
  EXPECT_TRUE(tree.DeleteSegment(*base, Node(holes)));
  EXPECT_EQ(base->FindSegment(holes), nullptr);
  EXPECT_EQ(Node(holes), nullptr);
  // The selection must not stay on the deleted node.
  EXPECT_EQ(tree.Selected, Node(plate));  // the node before it
}

TEST_F(DogTreeProject, ASegmentMovesOnlyOntoAnotherNodeThanItselfAndItsParent) {
  const int32_t slots = base->AddSegment(1, "SLOTS", nullptr);
  tree.FillFromXmlBase(*base);
  EXPECT_FALSE(tree.CanDrop(*base, Node(holes), Node(holes)));
  EXPECT_FALSE(tree.CanDrop(*base, Node(holes), Node(plate)));      // its parent
  EXPECT_FALSE(tree.CanDrop(*base, tree.Tree.First(), Node(plate))); // the root
  // Allowing this would hang PLATE below its own descendant and cut both off from the root.
  EXPECT_FALSE(tree.CanDrop(*base, Node(plate), Node(holes)));      // into its own child
  ASSERT_TRUE(tree.CanDrop(*base, Node(holes), Node(slots)));
  EXPECT_TRUE(tree.Drop(*base, Node(holes), Node(slots)));
  EXPECT_EQ(base->GetSegmentPath(holes), "\\plan\\SLOTS\\HOLES");
  // The id survives the move, so the same lookup finds the node in its new place.
  EXPECT_EQ(tree.NodePath(Node(holes)), "\\SLOTS\\HOLES");
  EXPECT_EQ(tree.Selected, Node(holes));
}

TEST_F(DogTreeProject, OpenAndClosedNodesGoIntoTheBaseAndTheLevelBoxClosesTheDeepOnes) {
  // A project made anew opens with every segment shown.
  EXPECT_TRUE(tree.Tree.First()->Expanded);
  EXPECT_TRUE(Node(plate)->Expanded);
  // The base is passed in, so the open or closed state is stored there along with the node's. The
  // refill below proves it by reading PLATE back as closed.
  tree.SetExpanded(base.get(), Node(plate), true);
  EXPECT_TRUE(base->FindTreeItem(plate)->Expanded);
  tree.SetExpanded(base.get(), Node(plate), false);
  EXPECT_FALSE(base->FindTreeItem(plate)->Expanded);
  tree.FillFromXmlBase(*base);
  EXPECT_FALSE(Node(plate)->Expanded);
  // Selecting a hidden segment opens the nodes above it, in the base too.
  tree.Project = base.get();
  tree.Select(Node(holes));
  EXPECT_TRUE(Node(plate)->Expanded);
  EXPECT_TRUE(base->FindTreeItem(plate)->Expanded);
  tree.SetExpanded(base.get(), Node(plate), false);
  tree.Project = nullptr;
  const int32_t deep = base->AddSegment(holes, "M6", nullptr);
  tree.FillFromXmlBase(*base);
  // Levels count from the root as 0. Nodes at level 2 and deeper close, so HOLES and M6 are shut
  // while PLATE at level 1 is open, although it was closed just above.
  tree.CollapseToLevel(2);
  EXPECT_TRUE(tree.Tree.First()->Expanded);
  EXPECT_TRUE(Node(plate)->Expanded);   // level 1
  EXPECT_FALSE(Node(holes)->Expanded);  // level 2
  EXPECT_FALSE(Node(deep)->Expanded);
  tree.CollapseToLevel(1);
  EXPECT_TRUE(tree.Tree.First()->Expanded);  // the first node stays open
  EXPECT_FALSE(Node(plate)->Expanded);
}

// The fakes below are plain functions that capture nothing, so what they record is kept at
// namespace scope and has to be cleared by the test that uses it.
std::map<int32_t, TDogSegmentHeader> gTreeHeaders;
int gCloses = 0;
std::string gOpened;
// Counts the call and returns 0 for success; the comma operator discards the count.
int32_t FakeClose(uint8_t, int32_t) { return ++gCloses, 0; }
uint8_t FakeOpen(const ShortString* name) {
  gOpened = name->Str();
  return 1;
}

// Numbers cannot be trusted across a compaction, so the selection has to be carried over by path:
// \PLATE\HOLES is number 4 before and 2 after.
TEST(DogTree, CompressingTheBaseReadsItAnewAndSelectsTheSamePath) {
  auto add = [](int32_t n, const char* name, std::initializer_list<int16_t> subs) {
    TDogSegmentHeader h{};
    h.Code = kDogSegment;
    h.Name = name;
    int k = 0;
    for (int16_t s : subs) h.Sub[k++] = s;
    gTreeHeaders[n] = h;
  };
  gTreeHeaders.clear();
  gCloses = 0, gOpened.clear();
  add(0, "\\", {3});
  add(3, "PLATE", {4});
  add(4, "HOLES", {});
  const auto reader = [](int32_t n, TDogSegmentHeader& h) {
    const auto it = gTreeHeaders.find(n);
    if (it == gTreeHeaders.end()) return false;
    h = it->second;
    return true;
  };
  TFDogTree tree;
  // Filled before the headers are replaced, so that the tree holds the old numbers and remembers
  // the file name to open again.
  tree.FillFromPagedBase(reader, "/data/plan.dog");
  tree.Select(tree.FindNode(4));
  // Compaction renumbers the segments.
  gTreeHeaders.clear();
  // The new headers are ready before CompressBase runs, because it reads the base through the same
  // reader once the file is open again.
  add(0, "\\", {1});
  add(1, "PLATE", {2});
  add(2, "HOLES", {});
  const TKcadRuntime saved = KcadRuntimeTable();
  KcadRuntimeTable().baseClose = FakeClose;
  KcadRuntimeTable().OpenOldBase = FakeOpen;
  std::vector<std::string> status;
  tree.Status = [&](const std::string& s) { status.push_back(s); };
  std::vector<int32_t> activated;
  // Set after the first Select, so the list holds only the selection made by the compaction.
  tree.Activate = [&](int32_t id) { activated.push_back(id); };
  EXPECT_TRUE(tree.CompressBase(reader));
  // Put back before the checks, so that a failed one cannot leave the fakes installed.
  KcadRuntimeTable() = saved;
  EXPECT_EQ(gCloses, 1);
  EXPECT_EQ(gOpened, "/data/plan.dog");
  EXPECT_EQ(tree.Selected, tree.FindNode(2));
  EXPECT_EQ(activated, std::vector<int32_t>{2});
  EXPECT_FALSE(tree.IgnoreChanges);
  // The status line shows the text while the work goes on and is emptied at the end.
  EXPECT_EQ(status, (std::vector<std::string>{TreeU("Сжатие базы..."), ""}));
}

TEST(DogTree, TheFontTableOfAProjectHoldsItsFirstTenFonts) {
  kv::test::TempDir tmp;
  std::vector<tXBKavroFont> fonts;
  // Twelve fonts, two more than the table can hold. Each slant is five times the number, so entry
  // ten must show 50. The first name is longer than a table entry and must be cut to twelve
  // characters.
  for (int i = 1; i <= 12; ++i) fonts.push_back({i, i == 1 ? "A_VERY_LONG_FONT_NAME.FNT" : "F" + std::to_string(i) + ".CHR", i * 5});
  tXMLBase base((tmp / "f.sgb").string(), nullptr, [] {}, fonts);
  const TDogFontTable t = KcadProjectFontTable(base);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&t);
  EXPECT_EQ(bytes[0], 28);
  // Bytes 1 and 2 form a 16-bit number, low byte first: the record's length of 163.
  EXPECT_EQ(bytes[1] | bytes[2] << 8, 163);
  EXPECT_EQ(t.Name[0].Str(), "A_VERY_LONG_");
  EXPECT_EQ(t.Name[9].Str(), "F10.CHR");
  const int16_t first = t.Slant[0], tenth = t.Slant[9];  // copied: the record is packed
  EXPECT_EQ(first, 5);
  EXPECT_EQ(tenth, 50);
  for (uint8_t b : t.IsFnt) EXPECT_EQ(b, 0);
  // A project of two fonts leaves the other eight entries zero.
  tXMLBase two((tmp / "g.sgb").string(), nullptr, [] {}, {fonts[1], fonts[2]});
  const TDogFontTable u = KcadProjectFontTable(two);
  EXPECT_EQ(u.Name[1].Str(), "F3.CHR");
  for (int i = 2; i < 10; ++i) EXPECT_EQ(u.Name[i].Size(), 0) << i;
  // Counts the zero bytes from the third slant to the record's end. There are 163 - 133 - 4 = 26
  // of them: Slant starts at byte 133, and the two fonts present use two bytes each. Any leftover
  // value would lower the count.
  EXPECT_EQ(std::count(reinterpret_cast<const uint8_t*>(&u.Slant[2]), reinterpret_cast<const uint8_t*>(&u) + 163, 0),
            163 - 133 - 4);
}

TEST_F(DogTreeProject, ASegmentsFindFiltersAndSnapButtons) {
  tXBSegmentData& s = *base->FindSegment(plate);
  // Each set is 256 bits in 32 bytes, lowest bit first. Number 20 is bit 4 of byte 2.
  auto has = [](const std::array<uint8_t, 32>& set, int n) { return (set[n / 8] >> (n % 8) & 1) != 0; };
  TXBTypeFilter type{};
  type[1] = true;   // cuts, code 14
  type[4] = true;   // contours, code 20
  type[21] = true;  // models, code 31
  s.SetTypeFilter(type);
  TXBLineFilter line{};
  line[2] = true;
  s.SetLineFilter(line);
  TXBColorFilter colour{};
  colour[1] = true;   // 15
  // Position and colour differ: colour 0 sits at index 16, because index 0 of each filter is the
  // flag for all.
  colour[16] = true;  // 0
  s.SetColorFilter(colour);
  s.AddLayer(2);
  s.AddLayer(3);
  // A segment starts with layer 1, so the last of the three is layer 3, and freezing it must take
  // it out of the find set.
  s.GetLayer(s.LayerHigh())->SetFrozen(true);
  const TKcadFindFilters f = KcadSegmentFilters(s);
  // Goes through all 256 numbers, so a stray bit is noticed as well as a missing one.
  for (int n = 0; n < 256; ++n) {
    EXPECT_EQ(has(f.Type, n), n == 14 || n == 20 || n == 31) << n;
    EXPECT_EQ(has(f.Line, n), n == 2) << n;
    EXPECT_EQ(has(f.Colour, n), n == 15 || n == 0) << n;
  }
  EXPECT_TRUE(has(f.Layer, 1));
  EXPECT_TRUE(has(f.Layer, 2));
  EXPECT_FALSE(has(f.Layer, 3)) << "a hidden layer";
  // The flags for all: every code, kind and colour.
  type[0] = true, line[0] = true, colour[0] = true;
  s.SetTypeFilter(type), s.SetLineFilter(line), s.SetColorFilter(colour);
  const TKcadFindFilters all = KcadSegmentFilters(s);
  for (int n : {4, 5, 13, 19, 27, 29, 30, 35}) EXPECT_TRUE(has(all.Type, n)) << n;
  // Even the flag for all admits only codes that exist as types; 22 is not among them.
  EXPECT_FALSE(has(all.Type, 22));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(has(all.Line, n));
  for (int n = 0; n <= 15; ++n) EXPECT_TRUE(has(all.Colour, n));
  // Bits 0, 2 and 6 are set, so buttons 0, 2 and 6 are down. Bit n belongs to button n.
  const auto buttons = KcadSegmentSnapButtons(0b1000101);
  EXPECT_EQ(buttons[0], std::make_pair(TreeU("Привязка к геометрической точке"), true));
  EXPECT_EQ(buttons[1].second, false);
  EXPECT_EQ(buttons[2], std::make_pair(TreeU("Привязка к линии объекта"), true));
  EXPECT_EQ(buttons[5].first, TreeU("Привязка к сетке"));
  EXPECT_EQ(buttons[6], std::make_pair(TreeU("Динамическая привязка"), true));
}

TEST(DogTree, ExportNamesAndTheirExtensions) {
  EXPECT_EQ(KcadSanitizeFileName(TreeU("Деталь: 1/2")), TreeU("Деталь_ 1_2"));
  // Each forbidden character becomes one underscore, so the length stays the same; the tab is left
  // as it is.
  EXPECT_EQ(KcadSanitizeFileName("a\"b*c<d>e?f\\g|h\ti"), "a_b_c_d_e_f_g_h\ti");
  // Filters 1, 2 and 3 fix the kind as DXF, IGES and WMF, whatever the extension. An extension is
  // added only to a name without one, so part.dat stays as typed. Under index 4 the extension is
  // compared without regard to case, and an unknown or absent one means DXF.
  struct Case {
    const char* chosen;
    int filter;
    TSegmentExportKind kind;
    const char* file;
  } cases[] = {
      {"part", 2, TSegmentExportKind::Iges, "part.igs"},
      {"part.dat", 1, TSegmentExportKind::Dxf, "part.dat"},
      {"part", 3, TSegmentExportKind::Wmf, "part.wmf"},
      {"part", 1, TSegmentExportKind::Dxf, "part.dxf"},
      // The dialog's own index 4 names no filter: the extension decides.
      {"part.IGES", 4, TSegmentExportKind::Iges, "part.IGES"},
      {"part.igs", 4, TSegmentExportKind::Iges, "part.igs"},
      {"part.wmf", 4, TSegmentExportKind::Wmf, "part.wmf"},
      {"part.txt", 4, TSegmentExportKind::Dxf, "part.txt"},
      {"part", 4, TSegmentExportKind::Dxf, "part.dxf"},
  };
  for (const Case& c : cases) {
    const TSegmentExportChoice r = KcadSegmentExportChoice(c.chosen, c.filter);
    EXPECT_EQ(r.Kind, c.kind) << c.chosen << " " << c.filter;
    EXPECT_EQ(r.File, c.file) << c.chosen << " " << c.filter;
  }
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

TEST(DogTreeWindow, TheWindowShowsTheSegmentsAndAClickSelectsOrOpens) {
  kv::test::TempDir tmp;
  const test::TProjectTreeScene scene((tmp / "plan.sgb").string());
  TFDogTree tree;
  std::vector<int32_t> activated;
  tree.Activate = [&](int32_t id) { activated.push_back(id); };
  scene.Fill(tree);
  TFDogTreeForm form(tree, nullptr);
  ASSERT_EQ(form.View.Rows().size(), 6u);
  // A click on a row's text selects its segment.
  form.View.MouseDown(platform::mbLeft, 0, 60, 4 * form.View.RowHeight + 5);
  EXPECT_EQ(tree.Selected, tree.FindNode(scene.Slots));
  // Stops the test here, since back() on an empty list is undefined.
  ASSERT_FALSE(activated.empty());
  EXPECT_EQ(activated.back(), scene.Slots);
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_project_tree.png"));
  // A click on PLATE's box closes it: its three rows below go.
  form.View.MouseDown(platform::mbLeft, 0, 4 + form.View.Indent + 2, form.View.RowHeight + 9);
  EXPECT_FALSE(tree.FindNode(scene.Plate)->Expanded);
  EXPECT_EQ(form.View.Rows().size(), 3u);
  // Closing a branch does not move the selection, even though the selected row is now hidden.
  EXPECT_EQ(tree.Selected, tree.FindNode(scene.Slots));
  // The bar's buttons: expand all, collapse to level 1, delete the selected segment.
  auto index = [&](const char* name) {
    for (size_t i = 0; i < form.Bar.Buttons.size(); ++i)
      if (form.Bar.Buttons[i].Caption == name) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(index("TreeExpand"), 0);
  EXPECT_EQ(form.Bar.Buttons[index("SB_ComprBase")].Hint, TreeU("Сжатие базы"));
  form.Bar.ClickButton(index("TreeExpand"));
  EXPECT_EQ(form.View.Rows().size(), 6u);
  form.Bar.ClickButton(index("TreeCollapse"));
  EXPECT_EQ(form.View.Rows().size(), 3u);  // the root open, its children closed
  // The bar's buttons pass no base along, so deleting needs Project to be set.
  tree.Project = scene.Base.get();
  // In place before the click, so that the question is caught and answered Yes.
  Boxes boxes;
  tree.Select(tree.FindNode(scene.Slots));
  form.Bar.ClickButton(index("SB_DelSegm"));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{TreeU("Удалить сегмент \"SLOTS\"?")});
  EXPECT_EQ(scene.Base->FindSegment(scene.Slots), nullptr);
  // An unknown button name is reported as false.
  EXPECT_FALSE(form.Click("NoSuchButton"));
}


TEST(DogTreeWindow, ASegmentDraggedWithTheMouseMovesUnderTheNodeItIsDroppedOn) {
  kv::test::TempDir tmp;
  const test::TProjectTreeScene scene((tmp / "plan.sgb").string());
  TFDogTree tree;
  tree.Project = scene.Base.get();
  scene.Fill(tree);
  int aborted = 0;
  // Counts how often the tree asks for the running action to be stopped: once, when a drop is
  // carried out, and not while the mouse is still moving.
  tree.AbortAction = [&] { ++aborted; };
  TFDogTreeForm form(tree, nullptr);
  form.Form.Show();
  TDogTreeView& view = form.View;
  using K = platform::TCanvasControl::TMouseEventKind;
  // The middle of a row, so the small moves below stay inside it.
  const auto row = [&](int r) { return r * view.RowHeight + view.RowHeight / 2; };
  // A press and a move of less than five pixels: a selection, no drag.
  view.SendMouseEvent(K::Down, platform::mbLeft, 0, 80, row(4));
  EXPECT_EQ(tree.Selected, tree.FindNode(scene.Slots));
  // Three pixels each way from the press, below the threshold; the press alone has already
  // selected the segment.
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 83, row(4) + 3);
  EXPECT_FALSE(view.Dragging());
  // Over its own parent the drop is refused.
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(1));
  EXPECT_TRUE(view.Dragging());
  // The drag goes on over a refused row. Only the empty target and the cursor show that a release
  // here would do nothing.
  EXPECT_EQ(view.DropTarget(), nullptr);
  EXPECT_EQ(view.Cursor(), platform::crNoDrop);
  // Over "Сборка" it is taken: that row is lit.
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(5));
  EXPECT_EQ(view.DropTarget(), tree.FindNode(scene.Assembly));
  EXPECT_EQ(view.Cursor(), platform::crDrag);
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_project_tree_drag.png"));
  EXPECT_EQ(aborted, 0);
  view.SendMouseEvent(K::Up, platform::mbLeft, 0, 80, row(5));
  EXPECT_EQ(aborted, 1);
  EXPECT_FALSE(view.Dragging());
  EXPECT_EQ(view.Cursor(), platform::crDefault);
  EXPECT_EQ(scene.Base->GetSegmentPath(scene.Slots), TreeU("\\plan\\Сборка\\SLOTS"));
  ASSERT_NE(tree.Selected, nullptr);
  // Compared by id, because the selection must follow the segment to its new place in the tree.
  EXPECT_EQ(TFDogTree::NodeData(tree.Selected), scene.Slots);
  EXPECT_EQ(tree.Selected->Parent, tree.FindNode(scene.Assembly));
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_project_tree_moved.png"));
  // Released over its parent, or let go of without the button (a lost release), nothing moves.
  const std::string path = scene.Base->GetSegmentPath(scene.Holes);
  const auto rows = view.Rows();
  // The move has changed the order of the rows, so the row is searched for. A missing node would
  // give the row count, which the next check rejects.
  const int holesRow = static_cast<int>(std::find(rows.begin(), rows.end(), tree.FindNode(scene.Holes)) - rows.begin());
  ASSERT_LT(holesRow, static_cast<int>(rows.size()));
  view.SendMouseEvent(K::Down, platform::mbLeft, 0, 80, row(holesRow));
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(1));
  view.SendMouseEvent(K::Up, platform::mbLeft, 0, 80, row(1));
  EXPECT_EQ(scene.Base->GetSegmentPath(scene.Holes), path);
  view.SendMouseEvent(K::Down, platform::mbLeft, 0, 80, row(holesRow));
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(5));
  // A move that reports no left button means the release happened unseen. The drag ends there, so
  // the later Up drops nothing.
  view.SendMouseEvent(K::Move, platform::mbLeft, 0, 80, row(5));
  EXPECT_FALSE(view.Dragging());
  view.SendMouseEvent(K::Up, platform::mbLeft, 0, 80, row(5));
  EXPECT_EQ(scene.Base->GetSegmentPath(scene.Holes), path);
  EXPECT_EQ(aborted, 1);
  // A paged base's tree is for moving about only: nothing is dragged there.
  tree.Project = nullptr;
  view.SendMouseEvent(K::Down, platform::mbLeft, 0, 80, row(holesRow));
  view.SendMouseEvent(K::Move, platform::mbLeft, platform::ssLeft, 80, row(5));
  EXPECT_FALSE(view.Dragging());
}

}  // namespace
}  // namespace kv::cad

