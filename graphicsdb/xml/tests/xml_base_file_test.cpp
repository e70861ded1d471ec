/*
 * Tests the file form of the graphics base: saving, reading back, defaults for unreadable values,
 * error messages, failed saves and the sgbtool program. Tests write small documents or saved bases
 * into a TempDir of their own, read them through tXMLBase and compare the getters. Texts inside
 * the base are windows-1251 bytes, which is why Cyrillic is given as escapes or passed through
 * FromUtf8 before it is compared.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphicsdb/xml/xml_base.h"
#include "graphicsdb/xml/xml_base_values.h"
#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::FromUtf8;

// Takes the place of the editor and counts how often reading a base asks it to forget its undo
// history.
class CountingMemo : public platform::TUndoMemo {
 public:
  void ClearUndo() override { ++clears; }
  int clears = 0;
};

// Lets eXMLBaseException through; the tests of failing files depend on that.
std::unique_ptr<tXMLBase> Read(const std::string& file, platform::TUndoMemo* memo = nullptr) {
  return tXMLBase::CreateFromFile(file, memo, nullptr);
}

// Reads a document given as text; the message of the failure, or "" when it reads.
std::string ReadError(const test::TempDir& dir, const std::string& xml) {
  // The same file is overwritten by each call, so one TempDir serves a whole table of cases.
  const std::string file = (dir / "case.sgb").string();
  test::WriteFileBytes(file, xml);
  try {
    // The base read is dropped at once, since what counts is whether reading throws. An exception
    // of another type is not caught here and fails the test.
    Read(file);
    return "";
  } catch (const eXMLBaseException& e) {
    return e.what();
  }
}

// Gives 0 when xmllint finds the document well-formed, and -1 when the process could not be
// started, so a test that expects 0 needs xmllint installed.
int RunXmllint(const std::string& file) {
  const int64_t pid = platform::StartProcess({"xmllint", "--noout", file});
  return pid < 0 ? -1 : platform::WaitProcess(pid, 100, [] {});
}

// A base with everything the file holds: segments \A and \A\B, layers, models with list
// parameters, blocks, filters, snaps, undo items and program lines with empty lines.
std::unique_ptr<tXMLBase> RichBase(const std::string& file, const std::string& blockFile) {
  // The second font name is in capital Cyrillic letters and the segment's font below is the same
  // name in small ones, so finding its index needs a comparison that ignores Cyrillic letter case.
  auto base = std::make_unique<tXMLBase>(file, nullptr, nullptr,
                                         std::vector<tXBKavroFont>{{1, "KAVRO.FNT", 0}, {2, "\xC3\xCE\xD1\xD2.FNT", -30}});
  // The root has id 1, so a becomes 2 and b becomes 3; the tests that read this base back use
  // these numbers directly.
  const int32_t a = base->AddSegment(1, "A", nullptr);
  const int32_t b = base->AddSegment(a, "\xC4\xE5\xF2\xE0\xEB\xFC & <B>", nullptr);  // Деталь
  // Opposite states, so that a reader which gives both items one default cannot pass.
  base->FindTreeItem(a)->Expanded = true;
  base->FindTreeItem(b)->Expanded = false;

  tXBSegmentData& s = *base->FindSegment(b);
  s.SetBasePoint(12.5, -0.125);
  // Very small and very large numbers, here and in the view below, check that the text form of a
  // double reads back to exactly the same value.
  s.SetShell(0, 0, 1e-7, 297);
  s.SetCurrentView(1.25e-5, 2, 3000000, 4);
  s.SetSavedView(5, 6, 7, 8);
  // Seen later through Notch(), which must be true after reading.
  s.SetOptionByte(1);
  s.SetAutoLock(false);
  // Layers go in as 3, then 2, beside the layer 1 that a new segment has. They are kept by number,
  // so layer 3 is found at index 2 afterwards.
  s.AddLayer(3)->SetName("\xD1\xEB\xEE\xE9 \"3\"");
  s.FindLayer(3)->SetFrozen(true);
  s.AddLayer(2)->SetFiltred(true);
  s.SetLineType(4);
  s.SetColor(12);
  s.SetFontName("\xE3\xEE\xF1\xF2.fnt");
  s.SetFontSize(3.5);
  s.SetCurrentLayer(3);
  TXBTypeFilter types{};
  types[1] = types[21] = true;
  s.SetTypeFilter(types);
  // A filter with no entry set. It has to be written out as such, because a filter element without
  // attributes reads with entry 0 set.
  TXBLineFilter lines{};
  s.SetLineFilter(lines);
  TXBColorFilter colors{};
  colors[16] = true;
  s.SetColorFilter(colors);
  s.SetShowGeometry(true);
  s.SetShowGraphics(false);
  s.SetSnaps(kSnapGeomPoint | kSnapGrid | kSnapSmart);
  // One cut id and two box ids are taken, so the highest ids to be read back are 1 and 2. No
  // contour call is made, and MaxKontId keeps its starting value of 1.
  s.NextCutId();
  s.NextBoxId();
  s.NextBoxId();
  // Empty lines in the middle and at the end and a line of blanks: a reader that trims the text or
  // drops the last empty line would change the program and shift the line numbers that models
  // depend on.
  s.ProgramLines() = {"P1 = POINT(0, 0)", "", "  ", "CALL MODEL(\"X\")", "", "S = \"<&>\"", ""};
  tModelData* m = s.FindOrAddModel("M\\GEAR.KMD", 3);
  m->SetSetup({2, 7, "G.FNT", 2.5, 3});
  tModelParam* list = m->AddParam("TEETH", true);
  // Values that are easily confused in a text form: empty, blanks, a quoted text, a lone quote and
  // a text with blanks around it. Each has to come back as a separate, unchanged value.
  for (const char* v : {"12", "", "   ", "\"quoted\"", "\"", " x "}) list->AddValue(v);
  m->AddParam("D", false);
  s.FindOrAddModel("OTHER.KMD", 0);

  TSynEditUndoItems items;
  auto record = std::make_unique<platform::TSynEditUndoItem>();
  record->ChangeReason = 2;
  // The line end matters: XML parsers turn a raw line break inside an attribute into a space, so
  // it survives only if it is written as a character reference.
  record->ChangeStr = "S = \"<&>\"\n";
  record->ChangeStartPos = {1, 6};
  record->ChangeEndPos = {10, 6};
  record->ChangeNumber = 41;
  items.push_back(std::move(record));
  s.Undo().UndoList.Add(std::move(items));

  base->FindSegment(a)->ProgramLines() = {"ONE"};
  // With an empty prefix the block keeps its full path as its name.
  base->LoadBlock(blockFile, "");
  return base;
}

TEST(XmlBaseFile, NewBaseSavesAWellFormedDocument) {
  test::TempDir dir;
  const std::string file = (dir / "Plate.sgb").string();
  // The empty font list is written too, and FontCount is 0 after reading; a file with no Fonts
  // element at all gives ten unused entries instead.
  tXMLBase base(file, nullptr, nullptr, {});
  base.SaveToFile();
  EXPECT_FALSE(base.Modified());
  EXPECT_FALSE(base.IsNew());
  const std::string bytes = test::ReadFileBytes(file);
  // rfind with start position 0 can match only at the beginning, so this checks how the file
  // starts, down to the indentation.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Root>\n  <Base version=\"15000\">", 0), 0u)
      << bytes;
  // The layer name is in the encoding that the first line of the file declares.
  EXPECT_NE(bytes.find("<Layer num=\"1\" name=\"\xD1\xEB\xEE\xE9 1\" frozen=\"False\" filtred=\"False\"/>"), std::string::npos);
  EXPECT_NE(bytes.find("<Commands/>"), std::string::npos);
  EXPECT_EQ(RunXmllint(file), 0);

  // A base just read counts as neither modified nor new, though the same base did before it was
  // saved.
  auto read = Read(file);
  EXPECT_EQ(read->Version(), 15000);
  EXPECT_FALSE(read->Modified());
  EXPECT_FALSE(read->IsNew());
  ASSERT_EQ(read->SegmentCount(), 1);
  EXPECT_EQ(read->FindSegment(1)->Name(), "Plate");
  EXPECT_EQ(read->FindSegment(1)->GetLayer(0)->Name, FromUtf8("Слой 1"));
  EXPECT_EQ(read->FontCount(), 0);
  EXPECT_EQ(read->HighestId(), 1);
}

TEST(XmlBaseFile, EverythingReadsBackEqualAndSavesToTheSameBytes) {
  test::TempDir dir;
  const std::string blockFile = (dir / "hole.blk").string();
  test::WriteFileBytes(blockFile, "CIRCLE(0, 0, 5)\r\n\r\nEND\r\n");
  const std::string first = (dir / "first.sgb").string();
  auto base = RichBase(first, blockFile);
  base->SaveToFile();
  EXPECT_EQ(RunXmllint(first), 0);

  const std::string written = test::ReadFileBytes(first);
  // Reads the file and saves it over itself. A value lost or altered by reading would show up as a
  // difference in the bytes, even if no getter below looks at it.
  Read(first)->SaveToFile();
  EXPECT_EQ(test::ReadFileBytes(first), written);
  auto again = Read(first);
  EXPECT_FALSE(again->Modified());

  EXPECT_EQ(again->Version(), 15000);
  EXPECT_EQ(again->HighestId(), 3);
  // The root is named after the file, "first", and the markup characters in the last name come
  // back unescaped.
  EXPECT_EQ(again->GetSegmentPath(3), "\\first\\A\\\xC4\xE5\xF2\xE0\xEB\xFC & <B>");
  EXPECT_TRUE(again->FindTreeItem(2)->Expanded);
  EXPECT_FALSE(again->FindTreeItem(3)->Expanded);
  ASSERT_EQ(again->FontCount(), 2);
  tXBKavroFont font;
  again->GetFont(1, font);
  EXPECT_EQ(font.Number, 2);
  EXPECT_EQ(font.Name, "\xC3\xCE\xD1\xD2.FNT");
  EXPECT_EQ(font.Angle, -30);

  tXBSegmentData& s = *again->FindSegment(3);
  EXPECT_EQ(s.BasePointX(), 12.5);
  EXPECT_EQ(s.BasePointY(), -0.125);
  // Compared exactly, without a tolerance: the number written must give back the same double.
  EXPECT_EQ(s.Shell().Max[0], 1e-7);
  EXPECT_EQ(s.GetCurrentView().Min[0], 1.25e-5);
  EXPECT_EQ(s.GetCurrentView().Max[0], 3000000);
  EXPECT_EQ(s.GetSavedView().Max[1], 8);
  EXPECT_TRUE(s.Notch());
  EXPECT_FALSE(s.AutoLock());
  ASSERT_EQ(s.LayerHigh(), 2);
  EXPECT_EQ(s.GetLayer(2)->Name, "\xD1\xEB\xEE\xE9 \"3\"");
  EXPECT_TRUE(s.GetLayer(2)->Frozen);
  EXPECT_TRUE(s.GetLayer(1)->Filtred);
  EXPECT_EQ(s.HighestLayerNumber(), 3);
  EXPECT_EQ(s.GetLineType(), 4);
  EXPECT_EQ(s.GetColor(), 12);
  EXPECT_EQ(s.GetFontName(), "\xE3\xEE\xF1\xF2.fnt");
  EXPECT_EQ(s.GetFontIndex(), 1);  // one of the fonts, Cyrillic letter case ignored
  EXPECT_EQ(s.GetFontSize(), 3.5);
  EXPECT_EQ(s.GetCurrentLayer(), 3);
  TXBTypeFilter types{};
  types[1] = types[21] = true;
  EXPECT_EQ(s.TypeFilter(), types);
  // Entry 0 must stay false here, although a missing "all" attribute reads as true.
  EXPECT_EQ(s.LineFilter(), TXBLineFilter{});
  TXBColorFilter colors{};
  colors[16] = true;
  EXPECT_EQ(s.ColorFilter(), colors);
  EXPECT_TRUE(s.ShowGeometry());
  EXPECT_FALSE(s.ShowGraphics());
  EXPECT_EQ(s.Snaps(), kSnapGeomPoint | kSnapGrid | kSnapSmart);
  EXPECT_EQ(s.MaxCutId(), 1);
  EXPECT_EQ(s.MaxBoxId(), 2);
  EXPECT_EQ(s.MaxKontId(), 1);
  EXPECT_EQ(s.ProgramLines(),
            (std::vector<std::string>{"P1 = POINT(0, 0)", "", "  ", "CALL MODEL(\"X\")", "", "S = \"<&>\"", ""}));
  ASSERT_EQ(s.ModelCount(), 2);
  // The argument is the program line, not the position in the list of models.
  tModelData* m = s.FindModel(3);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(s.ProgramLines()[static_cast<size_t>(m->Line)], "CALL MODEL(\"X\")");  // the call line it keys
  EXPECT_EQ(m->Name, "M\\GEAR.KMD");
  EXPECT_EQ(m->Setup.LineStyle, 2);
  EXPECT_EQ(m->Setup.Color, 7);
  EXPECT_EQ(m->Setup.FontName, "G.FNT");
  EXPECT_EQ(m->Setup.FontSize, 2.5);
  EXPECT_EQ(m->Setup.Layer, 3);
  ASSERT_EQ(m->ParamHigh(), 1);
  EXPECT_TRUE(m->GetParam(0)->IsList);
  EXPECT_EQ(m->GetParam(0)->Values, (std::vector<std::string>{"12", "", "   ", "\"quoted\"", "\"", " x "}));
  EXPECT_FALSE(m->GetParam(1)->IsList);
  EXPECT_EQ(s.FindModel(0)->Name, "OTHER.KMD");

  // The list hands out the base type, and the cast gives null for an item of another kind.
  auto* change = dynamic_cast<tUndoItemSynEditChange*>(s.Undo().UndoList.Item(0));
  ASSERT_NE(change, nullptr);
  ASSERT_EQ(change->Items.size(), 1u);
  EXPECT_EQ(change->Items[0]->ChangeStr, "S = \"<&>\"\n");
  EXPECT_EQ(change->Items[0]->ChangeNumber, 41);

  // BlockHigh is the last index, so 0 means one block.
  ASSERT_EQ(again->BlockHigh(), 0);
  EXPECT_EQ(again->GetBlock(0)->Name, blockFile);
  // The CR LF ends are gone and the empty line is kept, while the line end after END does not
  // start a fourth line.
  EXPECT_EQ(again->GetBlock(0)->Lines, (std::vector<std::string>{"CIRCLE(0, 0, 5)", "", "END"}));
  // The date goes through its text form and must come back equal, or the next LoadBlock would take
  // the unchanged file for a changed one.
  EXPECT_EQ(again->GetBlock(0)->FileDate, base->GetBlock(0)->FileDate);
  again->LoadBlock(blockFile, "");  // the same file date: kept, not read twice
  EXPECT_EQ(again->BlockHigh(), 0);
  EXPECT_EQ(again->FindSegment(2)->ProgramLines(), (std::vector<std::string>{"ONE"}));
}

TEST(XmlBaseFile, FilterAttributes) {
  test::TempDir dir;
  // Attributes that are absent leave their entries false, except "all", which is then true. Here a
  // value that is neither true nor false counts as true, letter case and attribute order do not
  // matter, and unknown names are ignored. So all="False" cut="True" arc="yes" sets entries 1 and
  // 3, and cut="True" alone sets 0 and 1.
  const struct {
    const char* attributes;
    std::vector<int> set;  // entries that end up true
  } cases[] = {
      {"all=\"True\" cut=\"False\"", {0}},
      {"all=\"False\" cut=\"True\" arc=\"yes\"", {1, 3}},
      {"all=\"false\" crk=\"TRUE\" model=\"False\" other=\"True\"", {2}},
      {"cut=\"True\" all=\"False\" box=\"True\"", {5}},
      {"cut=\"True\"", {0, 1}},
      {"all=\"maybe\"", {0}},
      {"", {0}},
  };
  for (const auto& c : cases) {
    // About the least that reads without an error: Base, Tree and Data must be there, and the root
    // segment needs an id and a name.
    const std::string xml = std::string("<Root><Base/><Tree><Segment id=\"1\" name=\"R\"/></Tree><Data>"
                                        "<Segment id=\"1\" name=\"R\"><Filter><ByType ") +
                            c.attributes + "/></Filter></Segment></Data></Root>";
    const std::string file = (dir / "f.sgb").string();
    test::WriteFileBytes(file, xml);
    auto base = Read(file);
    TXBTypeFilter expected{};
    for (int i : c.set) expected[static_cast<size_t>(i)] = true;
    EXPECT_EQ(base->FindSegment(1)->TypeFilter(), expected) << c.attributes;
    EXPECT_TRUE(base->FindSegment(1)->LineFilter()[0]);  // absent: as it was
  }
}

TEST(XmlBaseFile, SnapsFontsAndMinimalFiles) {
  test::TempDir dir;
  const std::string file = (dir / "m.sgb").string();
  // The Base element is left open, so that a case can put its Fonts inside before closing it.
  const std::string head = "<Root><Base version=\"14.5\">";
  const std::string tree = "<Tree><Segment id=\"1\" name=\"R\"><Segment id=\"7\" name=\"S\"/></Segment></Tree>";

  // Only the tree: a base with no segment data and ten unused font entries.
  test::WriteFileBytes(file, head + "</Base>" + tree + "<Data/></Root>");
  auto minimal = Read(file);
  // Counts segments with data, not tree items: the tree has two, but Data is empty. The highest id
  // still comes from the tree.
  EXPECT_EQ(minimal->SegmentCount(), 0);
  EXPECT_EQ(minimal->HighestId(), 7);
  EXPECT_EQ(minimal->Version(), 14.5);
  ASSERT_EQ(minimal->FontCount(), 10);
  for (int32_t i = 0; i < 10; ++i) {
    tXBKavroFont font;
    minimal->GetFont(i, font);
    EXPECT_EQ(font.Number, -1);
    EXPECT_EQ(font.Name, "");
  }

  // The fonts stand out of order with another element between them. Each lands at the index of its
  // id, so ids 3, 1 and 2 make a table of four whose entry 0 is a nameless filler. The unreadable
  // angle does not cost font 1 its place.
  test::WriteFileBytes(file, head +
                                 "<Fonts><Font id=\"3\" name=\"C\"/><Font id=\"1\" name=\"A\" angle=\"x\"/>"
                                 "<Other/><Font id=\"2\" name=\"B\" angle=\"45\"/></Fonts></Base>" +
                                 tree +
                                 "<Data><Segment id=\"1\" name=\"R\"><Snaps/></Segment>"
                                 "<Segment id=\"7\" name=\"S\"><Snaps grid=\"True\" smart=\"1\"/></Segment>"
                                 "<Segment id=\"8\" name=\"T\"/></Data></Root>");
  auto base = Read(file);
  // Collected into one vector, so a single comparison covers the length, the order and the
  // contents of the table.
  std::vector<std::pair<int32_t, std::string>> fonts;
  for (int32_t i = 0; i < base->FontCount(); ++i) {
    tXBKavroFont font;
    base->GetFont(i, font);
    fonts.emplace_back(font.Number, font.Name);
  }
  EXPECT_EQ(fonts, (std::vector<std::pair<int32_t, std::string>>{{0, ""}, {1, "A"}, {2, "B"}, {3, "C"}}));
  // An empty Snaps element switches all snaps off, unlike a missing one.
  EXPECT_EQ(base->FindSegment(1)->Snaps(), 0);
  // "1" is not read as true here, so smart stays off and grid is the one snap set.
  EXPECT_EQ(base->FindSegment(7)->Snaps(), kSnapGrid);
  // Segment 8 has no item in the tree, and its data is read all the same.
  EXPECT_EQ(base->FindSegment(8)->Snaps(), 30);  // no Snaps element: the default
}

TEST(XmlBaseFile, ReaderErrorsCarryTheirMessages) {
  test::TempDir dir;
  const std::string tree = "<Tree><Segment id=\"1\" name=\"R\"/></Tree>";
  // Each document lacks one needed thing. In the tree a segment needs both a name and an id that
  // is not negative, at deeper levels as well; in Data a missing or unreadable id is refused.
  const struct {
    std::string xml;
    const char* message;
  } cases[] = {
      {"<Other/>", "Корневой узел \"Root\" не найден"},
      {"<Root>" + tree + "<Data/></Root>", "Не найден узел \"Base\""},
      {"<Root><Base/><Data/></Root>", "Не найден узел \"Tree\""},
      {"<Root><Base/>" + tree + "</Root>", "Не найден узел \"Data\""},
      {"<Root><Base/><Tree><Other/></Tree><Data/></Root>", "Не найден корневой сегмент"},
      {"<Root><Base/><Tree><Segment id=\"1\"/></Tree><Data/></Root>", "Не хватает данных о структуре"},
      {"<Root><Base/><Tree><Segment name=\"R\"/></Tree><Data/></Root>", "Не хватает данных о структуре"},
      {"<Root><Base/><Tree><Segment id=\"1\" name=\"R\"><Segment id=\"-2\" name=\"S\"/></Segment></Tree><Data/></Root>",
       "Не хватает данных о структуре"},
      {"<Root><Base/>" + tree + "<Data><Segment name=\"R\"/></Data></Root>", "Нет индентификатора сегмента"},
      {"<Root><Base/>" + tree + "<Data><Segment id=\"x\"/></Data></Root>", "Нет индентификатора сегмента"},
  };
  // Messages are compared whole, so a change of wording in the reader has to be repeated in this
  // table.
  for (const auto& c : cases) EXPECT_EQ(ReadError(dir, c.xml), FromUtf8(c.message)) << c.xml;

  const std::string missing = (dir / "missing.sgb").string();
  try {
    Read(missing);
    // Reached only when Read does not throw.
    ADD_FAILURE();
  } catch (const eXMLBaseException& e) {
    // The path goes into the message as it is; only the literal parts around it are converted.
    EXPECT_EQ(e.what(), FromUtf8("Графическая база \"") + missing + FromUtf8("\" не найдена"));
  }
  // A document that is not well-formed, or brings a document type, fails with the parser's
  // reason.
  EXPECT_NE(ReadError(dir, "<Root><Base>"), "");
  EXPECT_NE(ReadError(dir, "<!DOCTYPE Root [<!ENTITY e SYSTEM \"/etc/passwd\">]><Root>&e;</Root>"), "");
}

TEST(XmlBaseFile, UnreadableValuesTakeTheirDefaults) {
  test::TempDir dir;
  const std::string file = (dir / "v.sgb").string();
  // One document with many unreadable values, each of which must fall back by itself without
  // spoiling its neighbours: x="1,5" gives 0 because of the comma, while y in the same element
  // still reads as 2.
  test::WriteFileBytes(
      file,
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
      "<Root><Base version=\"new\"/><Tree><Segment id=\"1\" name=\"R\" expanded=\"no\"/></Tree><Data>"
      "<Segment id=\"1\" name=\"R\"><BasePoint x=\"1,5\" y=\"2\"/><Notch>yes</Notch><autoLock/>"
      "<DrawSettings lineType=\"300\" color=\"red\" fontSize=\"\"/>"
      "<MaxIDs maxKontID=\"?\" maxArcID=\"4\"/>"
      "<Models><ModelData modelName=\"N\"/><ModelData modelName=\"K\" modelLine=\"2\">"
      "<ModelSetup lineStyle=\"x\"/></ModelData></Models>"
      "<Commands>\nA\n\n</Commands><Commands>B</Commands></Segment></Data>"
      "<Blocks><Block name=\"b1\" dateTime=\"31.02.2020 1:00:00\"><Commands/></Block>"
      "<Block name=\"b2\" dateTime=\"05.03.2021 7:08:09\"><Commands>\nX\n</Commands></Block>"
      "<Block name=\"b3\" dateTime=\"5.3.2021\"><Commands/></Block><Block name=\"none\"/></Blocks></Root>");
  auto base = Read(file);
  EXPECT_EQ(base->Version(), 0);
  // The default of a truth value depends on the field: "no" leaves an item expanded and "yes"
  // leaves Notch false, while an empty autoLock gives true.
  EXPECT_TRUE(base->RootItem()->Expanded);
  tXBSegmentData& s = *base->FindSegment(1);
  EXPECT_EQ(s.BasePointX(), 0);
  EXPECT_EQ(s.BasePointY(), 2);
  EXPECT_FALSE(s.Notch());
  EXPECT_TRUE(s.AutoLock());
  // 300 converts, so no default applies, and 300 - 256 = 44 remains.
  EXPECT_EQ(s.GetLineType(), 44);  // kept as a byte
  EXPECT_EQ(s.GetColor(), 15);
  EXPECT_EQ(s.GetFontSize(), 5);
  EXPECT_EQ(s.MaxKontId(), 0);
  EXPECT_EQ(s.MaxArcId(), 4);
  // The model without a modelLine is left out, as it has no line to be keyed by.
  ASSERT_EQ(s.ModelCount(), 1);
  EXPECT_EQ(s.Model(0)->Setup.LineStyle, 0);
  EXPECT_EQ(s.Model(0)->Setup.Color, 15);
  // The line break right after the opening tag is not a line, and the one before the closing tag
  // ends the last line. So the first element gives "A" and "", and the second Commands element
  // adds "B" behind them.
  EXPECT_EQ(s.ProgramLines(), (std::vector<std::string>{"A", "", "B"}));
  // Three blocks: the one named "none" has no Commands and is passed over.
  ASSERT_EQ(base->BlockHigh(), 2);
  EXPECT_EQ(base->GetBlock(0)->FileDate, 0);  // not a date: 0, the load goes on
  // Day and month are written with two digits, the hour without a leading zero.
  EXPECT_EQ(XbDateTimeText(base->GetBlock(1)->FileDate), "05.03.2021 7:08:09");
  EXPECT_EQ(base->GetBlock(1)->Lines, (std::vector<std::string>{"X"}));
  // A date without a time reads as midnight, and single digits are accepted.
  EXPECT_EQ(XbDateTimeText(base->GetBlock(2)->FileDate), "05.03.2021 0:00:00");
}

// Writes half of what it is given, then fails as a full disk does.
long HalfThenFull(int fd, const void* data, size_t size) {
  // Stays set for the rest of the process, so the branch below is taken once; another test that
  // needs a short write needs a state of its own.
  static bool wrote = false;
  if (!wrote) {
    wrote = true;
    return platform::SetFileWrite(nullptr)(fd, data, size / 2);
  }
  // Reports the failure as write does: -1, with the reason in errno.
  errno = ENOSPC;
  return -1;
}

TEST(XmlBaseFile, AFailedSaveKeepsTheOldFileAndTheChanges) {
  test::TempDir dir;
  const std::string file = (dir / "keep.sgb").string();
  int calls = 0;
  tXMLBase base(file, nullptr, [&] { ++calls; }, {});
  base.SaveToFile();
  const std::string saved = test::ReadFileBytes(file);
  base.AddSegment(1, "NEW", nullptr);
  ASSERT_TRUE(base.Modified());

  platform::SetFileWrite(&HalfThenFull);
  // An EXPECT and not an ASSERT: a fatal check would leave the test before the next line and keep
  // the failing writer in place for the tests that follow.
  EXPECT_THROW(base.SaveToFile(), eXMLBaseException);
  platform::SetFileWrite(nullptr);
  // The half that was written must not have reached the file under its real name.
  EXPECT_EQ(test::ReadFileBytes(file), saved);
  EXPECT_TRUE(base.Modified());
  // Adding the segment has already called the callback, so the count starts again.
  calls = 0;
  base.FindSegment(2)->SetColor(1);
  EXPECT_EQ(calls, 1);  // the callback came back after the failure

  // The same object can be saved again after a failure, and this time the added segment reaches
  // the file.
  base.SaveToFile();
  EXPECT_FALSE(base.Modified());
  EXPECT_EQ(Read(file)->SegmentCount(), 2);

  try {
    // A base may be made without a file name; the error is expected from saving.
    tXMLBase unnamed("", nullptr, nullptr, {});
    unnamed.SaveToFile();
    ADD_FAILURE();
  } catch (const eXMLBaseException& e) {
    EXPECT_EQ(e.what(), FromUtf8("Не назначено имя файла графической базы"));
  }
  bool renamed = true;
  try {
    base.SaveAs("", renamed);
    ADD_FAILURE();
  } catch (const eXMLBaseException& e) {
    EXPECT_EQ(e.what(), FromUtf8("Попытка назначить пустое имя файла графической базы"));
  }
  // The refused SaveAs must leave the old name in place.
  EXPECT_EQ(base.FileName(), file);
  // The folder "no" does not exist, so the file cannot be created.
  EXPECT_THROW(base.SaveAs((dir / "no" / "folder.sgb").string(), renamed), eXMLBaseException);
}

TEST(XmlBaseFile, SaveAsRenamesOnlyARootNamedAfterTheBase) {
  test::TempDir dir;
  tXMLBase base((dir / "one.sgb").string(), nullptr, nullptr, {});
  bool renamed = false;
  base.SaveAs((dir / "two.sgb").string(), renamed);
  // The root was called "one" like the base, so it follows the new file name in the segment and in
  // the tree item alike.
  EXPECT_TRUE(renamed);
  EXPECT_EQ(base.BaseName(), "two");
  EXPECT_EQ(base.FindSegment(1)->Name(), "two");
  EXPECT_EQ(base.RootItem()->Text, "two");
  base.RenameSegment(1, "Sheet");
  base.SaveAs((dir / "three.sgb").string(), renamed);
  // The variable is still true from the first call, so SaveAs has to set it to false and not
  // merely leave it alone.
  EXPECT_FALSE(renamed);
  EXPECT_EQ(base.FindSegment(1)->Name(), "Sheet");
  EXPECT_EQ(Read((dir / "three.sgb").string())->RootItem()->Text, "Sheet");
}

TEST(XmlBaseFile, AnOldHistoryTooLongIsDropped) {
  test::TempDir dir;
  std::string undo = "<UndoList>";
  // Each item counts 2, the change and its one record, so 510 items give 1020, exactly
  // kOldFormLimit.
  for (int i = 0; i < 510; ++i) undo += "<UndoItem reason=\"synMemoChange\"><synMemoUndoItem/></UndoItem>";
  undo += "</UndoList>";
  const std::string file = (dir / "old.sgb").string();
  // The same history under two versions: the limit applies to the old one, and the newer one keeps
  // all 510 changes.
  for (const char* version : {"1.4", "15000"}) {
    test::WriteFileBytes(file, std::string("<Root><Base version=\"") + version +
                                   "\"/><Tree><Segment id=\"1\" name=\"R\"/></Tree><Data><Segment id=\"1\" name=\"R\">" +
                                   undo + "</Segment></Data></Root>");
    CountingMemo memo;
    auto base = Read(file, &memo);
    const bool old = std::string(version) == "1.4";
    EXPECT_EQ(base->FindSegment(1)->Undo().UndoList.LastIndex(), old ? -1 : 509) << version;
    EXPECT_EQ(memo.clears, old ? 1 : 0);
    // Dropping the history makes the base differ from its file, so it counts as modified.
    EXPECT_EQ(base->Modified(), old);
    EXPECT_EQ(base->FindSegment(1)->Undo().Owner, &memo);
  }
}

#ifdef KV_SGBTOOL
// Arguments go to the shell in single quotes, so they may hold blanks and backslashes but no
// single quote. The code returned is the raw status from std::system; 0 is success, and another
// value needs WEXITSTATUS.
std::string RunTool(const std::vector<std::string>& args, const test::TempDir& dir, int& code) {
  const std::string out = (dir / "tool.out").string();
  std::string command = std::string(KV_SGBTOOL);
  for (const std::string& a : args) command += " '" + a + "'";
  // The order of the redirections matters: errors join the output only because 2>&1 comes after
  // the output was sent to the file.
  code = std::system((command + " > '" + out + "' 2>&1").c_str());
  return test::ReadFileBytes(out);
}

TEST(XmlBaseFile, Sgbtool) {
  test::TempDir dir;
  const std::string plate = (dir / "Plate.sgb").string();
  int code = -1;
  RunTool({"new", plate}, dir, code);
  EXPECT_EQ(code, 0);
  auto base = Read(plate);
  // The inner call runs first and returns 2, which becomes the parent of B.
  base->AddSegment(base->AddSegment(1, "A", nullptr), "B", nullptr);
  base->SaveToFile();
  const std::string copy = (dir / "Copy.sgb").string();
  RunTool({"copy", plate, copy}, dir, code);
  EXPECT_EQ(code, 0);
  // Copying renames the root, since it was named after its base; the ids stay as they were.
  EXPECT_EQ(RunTool({"tree", copy}, dir, code), "\\Copy 1\n\\Copy\\A 2\n\\Copy\\A\\B 3\n");
  EXPECT_EQ(code, 0);
  // The tool prints UTF-8, so the expected message is converted back from the base's encoding.
  EXPECT_EQ(RunTool({"tree", (dir / "none.sgb").string()}, dir, code),
            "sgbtool: " + platform::ToUtf8(FromUtf8("Графическая база \"") + (dir / "none.sgb").string() +
                                           FromUtf8("\" не найдена")) +
                "\n");
  EXPECT_EQ(WEXITSTATUS(code), 1);
}
#endif

}  // namespace
}  // namespace kv
