/*
 * Tests the base in memory: the segment tree, paths, layers, models, fonts, getters that repair
 * bad values, and blocks read from text files. Most tests start from Fixture, whose counter shows
 * how often the base reported a change; a refused or empty operation is expected to leave it
 * alone. The ids 1 to 4 follow from the order in which the fixture adds its segments.
 */
#include "graphicsdb/xml/xml_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::FromUtf8;

std::vector<tXBKavroFont> Fonts() { return {{1, "A.FNT", 0}, {2, "B.FNT", 90}}; }

// A base "Plate" with \A (id 2), \A\B (3) and \C (4), counting its change calls.
struct Fixture {
  int calls = 0;
  // The callback holds this, so a Fixture must not be copied or moved. The counter is declared
  // before the base and therefore exists before the base can call back.
  tXMLBase base{"C:\\Work\\Plate.sgb", nullptr, [this] { ++calls; }, Fonts()};
  Fixture() {
    EXPECT_EQ(base.AddSegment(1, "A", nullptr), 2);
    EXPECT_EQ(base.AddSegment(2, "B", nullptr), 3);
    EXPECT_EQ(base.AddSegment(1, "C", nullptr), 4);
    // The three additions were reported as well; tests count from here.
    calls = 0;
  }
};

// Takes the lower corner, then the upper one, and compares exactly.
void ExpectBox(const TKTBox& box, double x1, double y1, double x2, double y2) {
  EXPECT_FALSE(box.Empty);
  EXPECT_EQ(box.Min[0], x1);
  EXPECT_EQ(box.Min[1], y1);
  EXPECT_EQ(box.Max[0], x2);
  EXPECT_EQ(box.Max[1], y2);
}

TEST(XmlBase, NewBaseHasOneRootSegmentNamedAfterTheFile) {
  int calls = 0;
  tXMLBase base("/work/\xCF\xEB\xE8\xF2\xE0.sgb", nullptr, [&] { ++calls; }, Fonts());  // Плита
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(base.Modified());
  EXPECT_TRUE(base.IsNew());
  // The version is 0 in a base that was not read from a file.
  EXPECT_EQ(base.Version(), 0);
  EXPECT_EQ(base.BaseName(), "\xCF\xEB\xE8\xF2\xE0");
  EXPECT_EQ(base.HighestId(), 1);
  ASSERT_EQ(base.SegmentCount(), 1);
  tXBSegmentData* root = base.FindSegment(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), base.BaseName());
  EXPECT_EQ(base.RootItem()->Text, base.BaseName());
  // The tree item carries its segment's id as text.
  EXPECT_EQ(base.RootItem()->DataStrings.at(0), "1");
  EXPECT_TRUE(base.RootItem()->Children.empty());
  EXPECT_TRUE(base.IsRootSegment(1));
  ASSERT_EQ(root->LayerHigh(), 0);
  EXPECT_EQ(root->GetLayer(0)->Number, 1);
  EXPECT_EQ(root->GetLayer(0)->Name, FromUtf8("Слой 1"));
  ExpectBox(root->Shell(), 0, 0, 420, 297);
  ExpectBox(root->GetCurrentView(), 0, 0, 420, 297);
  ExpectBox(root->GetSavedView(), 0, 0, 420, 297);
  EXPECT_EQ(root->MaxKontId(), 1);
  EXPECT_EQ(root->Snaps(), 30);
  EXPECT_EQ(calls, 0);  // reading repaired nothing
  root->SetColor(3);
  EXPECT_EQ(calls, 1);  // the callback is in place once the base is made
}

TEST(XmlBase, PathLookup) {
  Fixture f;
  // Letter case is ignored. An empty path gives -1, one without a leading backslash -2, an empty
  // name inside it -3 and an unknown name -10. The root's name may be left out. A first name that
  // is not a child of the root is passed over if more follows, so \Z\C finds C (4), but \A\C fails
  // because A is found and has no C.
  const struct {
    const char* path;
    int32_t id;
  } cases[] = {
      {"", -1},           {"x", -2},          {"\\", 1},          {"\\plate", 1},
      {"\\PLATE", 1},     {"\\\\", -3},       {"\\A\\\\B", -3},   {"\\A\\", -3},
      {"\\Z", -10},       {"\\A\\Z", -10},    {"\\A", 2},         {"\\a\\b", 3},
      {"\\Plate\\A", 2},  {"\\Plate\\A\\B", 3}, {"\\Z\\C", 4},     {"\\A\\C", -10},
  };
  for (const auto& c : cases) EXPECT_EQ(f.base.FindSegmentIdByPath(c.path), c.id) << c.path;
  EXPECT_EQ(f.base.GetSegmentPath(3), "\\Plate\\A\\B");
  EXPECT_EQ(f.base.GetSegmentPath(1), "\\Plate");
  // An unknown id gives a bare backslash, not an error.
  EXPECT_EQ(f.base.GetSegmentPath(99), "\\");
}

TEST(XmlBase, AddingRefusesTakenNamesAndUnknownParents) {
  Fixture f;
  // -2 stands for a name that is empty or taken by a sibling in any letter case, -3 for an unknown
  // parent. A refusal must not use up an id or report a change.
  const struct {
    int32_t parent;
    const char* name;
    int32_t result;
  } cases[] = {{1, "A", -2}, {1, "a", -2}, {2, "B", -2}, {99, "X", -3}, {1, "", -2}};
  for (const auto& c : cases) {
    EXPECT_EQ(f.base.AddSegment(c.parent, c.name, nullptr), c.result) << c.name;
    EXPECT_EQ(f.base.SegmentCount(), 4);
    EXPECT_EQ(f.base.HighestId(), 4);
  }
  EXPECT_EQ(f.calls, 0);
  EXPECT_EQ(f.base.AddSegment(2, "C", nullptr), 5);  // the same name under another parent
  EXPECT_EQ(f.calls, 1);
  EXPECT_EQ(f.base.FindSegment(5)->Name(), "C");
  EXPECT_EQ(f.base.FindSegment(5)->LayerHigh(), 0);
  EXPECT_TRUE(f.base.HasSubSegments(2));
  EXPECT_FALSE(f.base.HasSubSegments(4));
  EXPECT_FALSE(f.base.HasSubSegments(99));
}

TEST(XmlBase, DeletingKeepsTheRootAndParentsAndReusesTheHighestId) {
  Fixture f;
  // Both have sub-segments. For the root this is checked first: its own message appears further
  // down, once it is the last segment left.
  for (int32_t id : {1, 2}) {
    try {
      f.base.DeleteSegment(id);
      ADD_FAILURE() << id;
    } catch (const eXMLBaseException& e) {
      EXPECT_EQ(e.what(), FromUtf8("Сегмент имеет подуровни, удаление невозможно."));
    }
    EXPECT_EQ(f.base.SegmentCount(), 4);
    EXPECT_NE(f.base.FindTreeItem(id), nullptr);
  }
  f.base.DeleteSegment(99);  // unknown: nothing
  EXPECT_EQ(f.calls, 0);

  f.base.SetCurrentSegment(f.base.FindSegment(4));
  f.base.DeleteSegment(4);
  // The base must forget the current segment when it is deleted, or it would keep a pointer to an
  // object that is gone.
  EXPECT_EQ(f.base.CurrentSegment(), nullptr);
  EXPECT_EQ(f.base.FindSegment(4), nullptr);
  EXPECT_EQ(f.base.FindTreeItem(4), nullptr);
  EXPECT_EQ(f.base.HighestId(), 3);
  EXPECT_EQ(f.base.AddSegment(1, "D", nullptr), 4);
  // Deleting the highest id lowers it by one, without a search for the highest one left. Here 3
  // and 2 go while 4 is the highest, which changes nothing; then 4 goes and the value becomes 3,
  // although only segment 1 remains.
  f.base.DeleteSegment(3);
  f.base.DeleteSegment(2);
  f.base.DeleteSegment(4);
  EXPECT_EQ(f.base.HighestId(), 3);  // 2 was not the highest when it went
  try {
    f.base.DeleteSegment(1);
    ADD_FAILURE();
  } catch (const eXMLBaseException& e) {
    EXPECT_EQ(e.what(), FromUtf8("Корневой сегмент не может быть удален."));
  }
  EXPECT_EQ(f.base.SegmentCount(), 1);
}

TEST(XmlBase, RenamingAndMoving) {
  Fixture f;
  EXPECT_TRUE(f.base.ChildNameFree(4, "B"));
  EXPECT_FALSE(f.base.ChildNameFree(4, "a"));  // a sibling's name
  EXPECT_TRUE(f.base.ChildNameFree(4, "C"));   // its own
  EXPECT_TRUE(f.base.ChildNameFree(1, "A"));   // the root has no siblings
  EXPECT_FALSE(f.base.ChildNameFree(99, "Q"));

  EXPECT_TRUE(f.base.RenameSegment(4, "E"));
  EXPECT_EQ(f.base.FindSegment(4)->Name(), "E");
  EXPECT_EQ(f.base.FindSegmentIdByPath("\\E"), 4);
  EXPECT_FALSE(f.base.RenameSegment(99, "Q"));
  EXPECT_FALSE(f.base.RenameSegment(4, ""));

  const struct {
    int32_t id, parent;
    bool can;
  } moves[] = {
      {4, 2, true},   {3, 1, true},  {2, 3, false},  // into its own sub-segment
      {2, 2, false},  {3, 2, false},                 // a child of that name is there (itself)
      {1, 2, false},  {1, 1, false},                 // the root stays where it is
      {99, 1, false}, {2, 99, false},
  };
  for (const auto& m : moves) EXPECT_EQ(f.base.CanMoveSegment(m.id, m.parent), m.can) << m.id << " to " << m.parent;

  // After this, segment 4 lies below 3 and 3 below 2, so the next move would close a ring.
  f.base.MoveSegment(4, 3);
  EXPECT_EQ(f.base.GetSegmentPath(4), "\\Plate\\A\\B\\E");
  EXPECT_EQ(f.calls, 2);  // the rename and the move
  // Refused moves neither throw nor call back, so a caller who needs to know asks CanMoveSegment
  // first.
  f.base.MoveSegment(2, 4);  // under its own sub-segment: refused
  f.base.MoveSegment(1, 2);
  EXPECT_EQ(f.base.GetSegmentPath(4), "\\Plate\\A\\B\\E");
  EXPECT_EQ(f.calls, 2);

  EXPECT_TRUE(f.base.RootItem()->Expanded);  // made open, as a read item without a state
  EXPECT_TRUE(f.base.FindTreeItem(3)->Expanded);
  f.base.SetSegmentExpanded(3, false);
  EXPECT_FALSE(f.base.FindTreeItem(3)->Expanded);
  EXPECT_EQ(f.calls, 3);
}

TEST(XmlBase, ChangesNotifyOnlyWhenSomethingChanges) {
  Fixture f;
  tXBSegmentData& s = *f.base.FindSegment(2);
  // Runs one change and returns how many times it was reported.
  auto calls = [&](auto change) {
    f.calls = 0;
    change();
    return f.calls;
  };
  // 15 is the colour a segment starts with, so nothing changes.
  EXPECT_EQ(calls([&] { s.SetColor(15); }), 0);
  EXPECT_EQ(calls([&] { s.SetColor(4); }), 1);
  EXPECT_EQ(calls([&] { s.SetFontName("kavro.fnt"); }), 0);  // letter case ignored
  // Setting a name or a layer's frozen state reports a change even when the value is the same,
  // unlike the colour and the filters.
  EXPECT_EQ(calls([&] { s.SetName(s.Name()); }), 1);
  EXPECT_EQ(calls([&] { s.GetLayer(0)->SetFrozen(false); }), 1);
  EXPECT_EQ(calls([&] { s.SetTypeFilter(s.TypeFilter()); }), 0);
  EXPECT_EQ(calls([&] {
              TXBTypeFilter t{};
              t[3] = true;
              s.SetTypeFilter(t);
            }),
            1);
  // The highest contour id starts at 1, so the first one handed out is 2.
  EXPECT_EQ(calls([&] { EXPECT_EQ(s.NextKontId(), 2); }), 1);
  EXPECT_EQ(calls([&] { s.SetSnaps(30); }), 0);
  // The table has two entries; index 4 makes it grow to five, with entries 2 and 3 empty.
  EXPECT_EQ(calls([&] { f.base.SetFont(4, {7, "C.FNT", 0}); }), 1);
  ASSERT_EQ(f.base.FontCount(), 5);
  // Filled beforehand, so that a call which leaves it untouched can be told from one that writes
  // an empty entry.
  tXBKavroFont font{9, "kept", 9};
  f.base.GetFont(2, font);  // an entry the table grew by
  EXPECT_EQ(font.Name, "");
  font.Name = "kept";
  f.base.GetFont(5, font);
  f.base.GetFont(-1, font);
  EXPECT_EQ(font.Name, "kept");  // outside the table: unchanged
  f.base.SetFont(-1, font);
  EXPECT_EQ(f.base.FontCount(), 5);
}

TEST(XmlBase, RepairingGetters) {
  Fixture f;
  tXBSegmentData& s = *f.base.FindSegment(2);
  s.SetFontName("b.fnt");
  EXPECT_EQ(s.GetFontIndex(), 1);
  EXPECT_EQ(s.GetFontName(), "b.fnt");  // found: kept as written
  s.SetFontName("X.FNT");
  f.calls = 0;
  // The font is not in the table, so the getter stores the first font in its place. That repair is
  // one reported change; GetFontIndex after it finds the name already repaired.
  EXPECT_EQ(s.GetFontName(), "A.FNT");
  EXPECT_EQ(s.GetFontIndex(), 0);
  EXPECT_EQ(f.calls, 1);

  tXMLBase bare("b.sgb", nullptr, nullptr, {});
  // Without fonts there is nothing to repair with: the index is -1 and the default name stays.
  EXPECT_EQ(bare.FindSegment(1)->GetFontIndex(), -1);
  EXPECT_EQ(bare.FindSegment(1)->GetFontName(), "KAVRO.FNT");

  // The two values mark a border: 0xFFFFFFF0 is replaced by 15, and the value one below it is
  // kept.
  s.SetColor(static_cast<int32_t>(0xFFFFFFF0u));
  EXPECT_EQ(s.GetColor(), 15);
  s.SetColor(static_cast<int32_t>(0xFFFFFFEFu));
  EXPECT_EQ(s.GetColor(), static_cast<int32_t>(0xFFFFFFEFu));
  s.SetFontSize(0.0009);
  EXPECT_EQ(s.GetFontSize(), 5);

  s.SetCurrentLayer(9);
  EXPECT_EQ(s.GetCurrentLayer(), 1);
  s.AddLayer(5);
  s.AddLayer(3);
  s.DeleteLayer(1);
  s.SetCurrentLayer(9);
  // Layers 3 and 5 are left, in that order, though 5 was added first.
  EXPECT_EQ(s.GetCurrentLayer(), 3);  // the first layer
  s.DeleteLayer(3);
  s.DeleteLayer(5);
  EXPECT_EQ(s.LayerHigh(), -1);
  // The getter itself makes layer 1, so it has to run before the layer is looked up below.
  EXPECT_EQ(s.GetCurrentLayer(), 1);  // no layers: layer 1 is made
  ASSERT_NE(s.FindLayer(1), nullptr);
  EXPECT_EQ(s.FindLayer(1)->Name, FromUtf8("Слой 1"));

  s.SetCurrentView(0, 0, 0, 0);
  // A view without extent is replaced by 420 by 300, not by the 420 by 297 of a new base.
  ExpectBox(s.GetCurrentView(), 0, 0, 420, 300);
  // Corners may come in any order: x 10 and -5 become -5 to 10, y 20 and 8 become 8 to 20.
  s.SetCurrentView(10, 20, -5, 8);
  ExpectBox(s.GetCurrentView(), -5, 8, 10, 20);
  s.SetSavedView(0, 0, 0, 0);
  // An empty saved view gives the current view instead.
  ExpectBox(s.GetSavedView(), -5, 8, 10, 20);
  s.SetShell(1, 2, 3, 4);
  s.SetShell(-1, 0, 0, 9);  // grows, not replaced
  ExpectBox(s.Shell(), -1, 0, 3, 9);
}

TEST(XmlBase, LayersKeepTheirOrderAndTheHighestNumber) {
  Fixture f;
  tXBSegmentData& s = *f.base.FindSegment(2);
  s.AddLayer(7);
  s.AddLayer(4);
  s.FindLayer(4)->SetName("old");
  s.AddLayer(4);  // takes the place of the old layer 4
  EXPECT_EQ(s.FindLayer(4)->Name, FromUtf8("Слой 4"));
  ASSERT_EQ(s.LayerHigh(), 2);
  EXPECT_EQ(s.GetLayer(0)->Number, 1);
  EXPECT_EQ(s.GetLayer(1)->Number, 4);
  EXPECT_EQ(s.GetLayer(2)->Number, 7);
  EXPECT_EQ(s.HighestLayerNumber(), 7);
  s.FindLayer(7)->SetNumber(2);
  // Renumbering sorts the layer to its new place, so the order is now 1, 2, 4 and an index taken
  // earlier may mean another layer.
  EXPECT_EQ(s.GetLayer(1)->Number, 2);
  EXPECT_EQ(s.HighestLayerNumber(), 7);
  s.DeleteLayer(7);  // no such layer, still the highest number: lowered
  EXPECT_EQ(s.HighestLayerNumber(), 6);
  s.DeleteLayer(4);
  // Layer 4 was below the highest number, so that number stays at 6 even though no layer has it.
  EXPECT_EQ(s.HighestLayerNumber(), 6);
  EXPECT_EQ(s.LayerHigh(), 1);
  s.SetAllLayersFiltred(true);
  EXPECT_TRUE(s.GetLayer(0)->Filtred && s.GetLayer(1)->Filtred);
  EXPECT_EQ(s.GetLayer(5), nullptr);
  EXPECT_EQ(s.GetLayer(-1), nullptr);
  s.GetLayer(0)->SetNumber(12);
  EXPECT_EQ(s.HighestLayerNumber(), 12);  // a layer renumbered above the highest raises it
  EXPECT_EQ(s.GetLayer(1)->Number, 12);
}

TEST(XmlBase, ModelsFollowTheirLinesAndResetClearsTheSheet) {
  Fixture f;
  tXBSegmentData& s = *f.base.FindSegment(2);
  tModelData* a = s.FindOrAddModel("A.KMD", 2);
  tModelData* b = s.FindOrAddModel("B.KMD", 5);
  EXPECT_EQ(s.FindOrAddModel("other", 5), b);
  EXPECT_EQ(b->Name, "B.KMD");
  s.ShiftModelLines(3, 2);
  EXPECT_EQ(a->Line, 2);
  EXPECT_EQ(b->Line, 7);
  EXPECT_EQ(s.FindModel(7), b);
  EXPECT_EQ(s.FindModel(5), nullptr);
  s.DeleteModel(2);
  EXPECT_EQ(s.ModelCount(), 1);
  EXPECT_EQ(s.Model(0), b);

  tModelParam* list = b->AddParam("L", true);
  list->AddValue("1");
  tModelParam* single = b->AddParam("S", false);
  try {
    single->AddValue("x");
    ADD_FAILURE();
  } catch (const eXMLBaseException& e) {
    EXPECT_EQ(e.what(), FromUtf8("Попытка занести значение в параметр, не являющийся списком"));
  }
  // The refused value must not have been stored before the exception.
  EXPECT_TRUE(single->Values.empty());
  EXPECT_EQ(b->GetParam(1), single);
  EXPECT_EQ(b->GetParam(2), nullptr);
  b->ClearParams();
  EXPECT_EQ(b->ParamHigh(), -1);

  s.ProgramLines() = {"a", "b"};
  // A change without records is still an entry, enough to see that Reset empties the list.
  s.Undo().UndoList.Add({});
  s.NextCutId();
  s.SetColor(4);
  s.SetCurrentView(1, 1, 2, 2);
  f.calls = 0;
  s.Reset();
  // One report for the whole reset, not one for each part it clears.
  EXPECT_EQ(f.calls, 1);
  EXPECT_TRUE(s.ProgramLines().empty());
  EXPECT_EQ(s.Undo().UndoList.LastIndex(), -1);
  EXPECT_EQ(s.ModelCount(), 0);
  EXPECT_TRUE(s.TextChanged());
  EXPECT_EQ(s.MaxCutId(), 0);
  // The two counters restart at different values, 0 for cuts and 1 for contours.
  EXPECT_EQ(s.MaxKontId(), 1);
  EXPECT_TRUE(s.Shell().Empty);
  ExpectBox(s.GetCurrentView(), 0, 0, 420, 300);
  EXPECT_EQ(s.GetColor(), 4);  // settings stay
  EXPECT_EQ(s.LayerHigh(), 0);
}

TEST(XmlBase, BlocksAreReadAgainOnlyWhenTheirFileChanged) {
  test::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  const std::string file = folder + "part.blk";
  // Mixed line ends and a last line without one; all four lines must be found, the empty one
  // included.
  test::WriteFileBytes(file, "LINE 1\r\n\r\nLINE 3\nLINE 4");
  tXMLBase base("b.sgb", nullptr, nullptr, {});
  base.LoadBlock(folder + "missing.blk", folder);
  // A missing file adds no block and throws nothing.
  EXPECT_EQ(base.BlockHigh(), -1);
  base.LoadBlock(file, folder);
  base.LoadBlock(file, folder);
  ASSERT_EQ(base.BlockHigh(), 0);
  // The second argument is cut from the front of the path, so the folder has to end with its
  // slash.
  EXPECT_EQ(base.GetBlock(0)->Name, "part.blk");
  EXPECT_EQ(base.GetBlock(0)->Lines, (std::vector<std::string>{"LINE 1", "", "LINE 3", "LINE 4"}));
  EXPECT_GT(base.GetBlock(0)->FileDate, 40000);

  test::WriteFileBytes(file, "NEW\n");
  // Both writes can fall into the same moment, so the time is moved by an hour to make the dates
  // differ for certain.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::hours(1));
  base.LoadBlock(file, "");  // without the prefix: another name, a second block
  ASSERT_EQ(base.BlockHigh(), 1);
  base.LoadBlock(file, folder);
  // Still two blocks: the outdated "part.blk" was at index 0, and the one read again now stands
  // last.
  ASSERT_EQ(base.BlockHigh(), 1);
  EXPECT_EQ(base.GetBlock(1)->Name, "part.blk");
  EXPECT_EQ(base.GetBlock(1)->Lines, (std::vector<std::string>{"NEW"}));
  EXPECT_EQ(base.GetBlock(2), nullptr);
}

}  // namespace
}  // namespace kv
