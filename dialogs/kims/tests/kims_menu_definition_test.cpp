// Menu definitions, menu files and swapping: INPMENU, SELMENU, FIELD, MENUCOL, ENDMENU,
// SAVEMENU, LOADMENU, DELMENU.
#include <fstream>
#include <iterator>

#include "dialogs/kims/kims_menu_block.h"
#include "dialogs/kims/tests/kims_menu_fixture.h"
#include "platform/file_write.h"
#include "platform/scratch_folder.h"

namespace kv::test {
namespace {

using namespace kimsword;

class KimsMenuDefinition : public KimsStatements {
 protected:
  // INPMENU name with one text field.
  void DefineInputMenu(const std::string& name) {
    // An ASSERT that fails in here returns from this helper and not from the calling test, which
    // goes on with the menu undefined or still open.
    ASSERT_EQ(Statement(kimsstatement::InpMenu, name), 0);
    TStatementBus f;
    f.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 2).Tag(Y, 3).Tag(Length, 20);
    ASSERT_EQ(Run(f), 0) << f.Text();
    ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  }
  // Reads in binary and without skipping white space, so the size can be compared exactly. A file
  // that cannot be opened gives an empty string.
  static std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // KimsFindMenu returns 0 for an unknown name, and slot 0 holds the menu being defined. Check
  // that the name exists first, or this hands out the wrong block. Stored names are in upper case:
  // a menu defined as "big" is asked for as "BIG".
  TKimsMenuBlock& Block(const std::string& name) { return KimsMenus().Slots[static_cast<size_t>(KimsFindMenu(name))].Block; }
};

// The bytes of a stored menu, read the long way: offsets as the file format has them.
struct TDecodedItem {
  int Column, Row, Width, Kind, MaxLength;
  std::string Label;
};
// Layout: one count byte, eight header bytes, then 174 bytes for each item. There are no bounds
// checks, so the caller asserts the size first; two items need 9 + 2 * 174 = 357 bytes.
std::vector<TDecodedItem> Decode(const std::string& bytes, int& n, std::array<int, 8>& header) {
  n = static_cast<unsigned char>(bytes[0]);
  for (int k = 0; k < 8; ++k) header[static_cast<size_t>(k)] = static_cast<unsigned char>(bytes[1 + static_cast<size_t>(k)]);
  std::vector<TDecodedItem> items;
  for (int i = 0; i < n; ++i) {
    // Item 0 starts at byte 9 and item 1 at 183. Within an item, byte 3 is the label's length and
    // the label starts at 4, with the kind at 84 and the longest input at 166.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 9 + 174 * i;
    items.push_back({p[0], p[1], p[2], p[84], p[166], std::string(reinterpret_cast<const char*>(p + 4), p[3])});
  }
  return items;
}

TEST_F(KimsMenuDefinition, FieldsTakeTheirKindsWidthsAndLimitsOrDropTheItem) {
  // The definition is left open for the whole table. The rows depend on their order: the second
  // takes its width from the LENGTH of the first, and the refused choice needs input fields before
  // it.
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "m"), 0);
  struct {
    const char* what;
    std::function<void(TStatementBus&)> operands;
    int error;
  } cases[] = {
      {"text field", [](TStatementBus& c) { c.Tag(Lit).Str("Name:").Tag(X, 2).Tag(Y, 3).Tag(Length, 20); }, 0},
      {"real field, width from the last LENGTH", [](TStatementBus& c) { c.Tag(Val).Str("Size:").Tag(X, 2).Tag(Y, 5); }, 0},
      {"too narrow", [](TStatementBus& c) { c.Tag(Lit).Str("Name:").Tag(X, 2).Tag(Y, 4).Tag(Length, 5); }, 24},
      {"column 1", [](TStatementBus& c) { c.Tag(Lit).Str("A").Tag(X, 1).Tag(Y, 4); }, 20},
      {"column 160", [](TStatementBus& c) { c.Tag(Lit).Str("A").Tag(X, 160).Tag(Y, 4); }, 20},
      {"row 0", [](TStatementBus& c) { c.Tag(Lit).Str("A").Tag(X, 2).Tag(Y, 0); }, 12},
      {"no row", [](TStatementBus& c) { c.Tag(Lit).Str("A").Tag(X, 2); }, 21},
      {"unknown word", [](TStatementBus& c) { c.Str("A").Tag(X, 2).Tag(Y, 5).Tag(Full); }, 1},
      {"choice after input fields", [](TStatementBus& c) { c.Str("A").Tag(X, 2).Tag(Y, 5).Tag(RetVol).Tag(Separator).Num(1); }, 31},
      {"HELP without topic", [](TStatementBus& c) { c.Str("A").Tag(X, 2).Tag(Y, 5).Tag(kimsword::Help); }, 52},
  };
  // Counts the accepted rows. The block must agree after every statement, so a refused FIELD can
  // leave no half-filled item behind.
  int items = 0;
  for (const auto& c : cases) {
    TStatementBus cells;
    cells.Tag(kimsstatement::Field);
    c.operands(cells);
    EXPECT_EQ(Run(cells), c.error) << c.what << ": " << cells.Text();
    items += c.error == 0;
    EXPECT_EQ(KimsMenus().Slots[0].Block.Count(), items) << c.what << ": a failed FIELD drops its item";
  }
  // Items are numbered from 1.
  TKimsMenuItem name = KimsMenus().Slots[0].Block.Item(1);
  EXPECT_EQ(name.Kind(), ikString);
  // 80 is the limit when MAX is not given.
  EXPECT_EQ(name.MaxLength(), 80);
  EXPECT_EQ(name.Width(), 20);
  TKimsMenuItem size = KimsMenus().Slots[0].Block.Item(2);
  EXPECT_EQ(size.Kind(), ikReal);
  // Taken from LENGTH 20 of the first field. The LENGTH 5 that was refused comes after this field
  // and does not touch it.
  EXPECT_EQ(size.Width(), 20);
  EXPECT_EQ(size.Maximum(), 1e38);
  EXPECT_EQ(size.Minimum(), -1e38);
}

TEST_F(KimsMenuDefinition, SelectionChoicesKeepOneKindAndEndMenuWantsOne) {
  ASSERT_EQ(Statement(kimsstatement::SelMenu, "sel"), 0);
  TStatementBus text;
  text.Tag(kimsstatement::Field).Str("Pick one").Tag(X, 2).Tag(Y, 2);
  ASSERT_EQ(Run(text), 0) << text.Text();
  // A text line cannot be chosen, so the menu would have nothing to select. The refusal leaves the
  // definition open and FIELD can still add a choice.
  EXPECT_EQ(Statement(kimsstatement::EndMenu), 10) << "only text lines";
  EXPECT_EQ(Kims.Defining, 102) << "the definition stays open";
  TStatementBus number;
  // The first accepted choice fixes the kind for the whole menu. It is a number here, so the
  // string choice that follows gives 31.
  number.Tag(kimsstatement::Field).Str("One").Tag(X, 2).Tag(Y, 3).Tag(RetVol).Tag(Separator).Num(1);
  ASSERT_EQ(Run(number), 0) << number.Text();
  TStatementBus string;
  string.Tag(kimsstatement::Field).Str("Two").Tag(X, 2).Tag(Y, 4).Tag(RetVol).Tag(Separator).Str("two");
  EXPECT_EQ(Run(string), 31) << string.Text();
  TStatementBus noSeparator;
  noSeparator.Tag(kimsstatement::Field).Str("Two").Tag(X, 2).Tag(Y, 4).Tag(RetVol).Num(2);
  EXPECT_EQ(Run(noSeparator), 17) << noSeparator.Text();
  TStatementBus unlabelled;
  unlabelled.Tag(kimsstatement::Field).Tag(X, 2).Tag(Y, 4).Tag(RetVol).Tag(Separator).Num(2);
  EXPECT_EQ(Run(unlabelled), 18) << unlabelled.Text();
  // No second definition can be opened inside this one, and the attempt does not disturb it:
  // ENDMENU succeeds directly afterwards.
  EXPECT_EQ(Statement(kimsstatement::InpMenu, "other"), 7);
  EXPECT_EQ(Statement(kimsstatement::EndMenu), 0);
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "choices"), 0);
  TStatementBus choice;
  choice.Tag(kimsstatement::Field).Str("One").Tag(X, 2).Tag(Y, 3).Tag(RetVol).Tag(Separator).Num(1);
  // In an input menu without fields a choice gives 19; after input fields the same operand gives
  // 31, as in the table of the test above.
  EXPECT_EQ(Run(choice), 19) << "no choices in an input menu" << ": " << choice.Text();
  // The refused choice was dropped, so the menu is empty and cannot be ended.
  EXPECT_EQ(Statement(kimsstatement::EndMenu), 10);
  KimsStop();
  EXPECT_EQ(Kims.Defining, 0) << "module stop closes the definition";
  EXPECT_EQ(Statement(kimsstatement::EndMenu), 9) << "outside a definition";
  KimsStart();
  // "sel" can be defined again because stopping the module removed the finished menu of that name
  // too.
  ASSERT_EQ(Statement(kimsstatement::SelMenu, "sel"), 0);
  TStatementBus again;
  again.Tag(kimsstatement::Field).Str("One").Tag(X, 2).Tag(Y, 3).Tag(RetVol).Tag(Separator).Num(1);
  ASSERT_EQ(Run(again), 0) << again.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  EXPECT_EQ(Statement(kimsstatement::SelMenu, "SEL"), 3) << "the name is taken (upper case)";
}

// The stored item count is a single byte, so 255 items are the most a menu can hold.
TEST_F(KimsMenuDefinition, TheTwoHundredFiftySixthFieldIsRefused) {
  ASSERT_EQ(Statement(kimsstatement::SelMenu, "big"), 0);
  for (int k = 1; k <= 255; ++k) {
    TStatementBus f;
    f.Tag(kimsstatement::Field).Str("x").Tag(X, 2).Tag(Y, k).Tag(RetVol).Tag(Separator).Num(k);
    ASSERT_EQ(Run(f), 0) << k << ": " << f.Text();
  }
  TStatementBus f;
  f.Tag(kimsstatement::Field).Str("x").Tag(X, 2).Tag(Y, 1).Tag(RetVol).Tag(Separator).Num(256);
  // The refusal costs nothing but this item. The menu can still be ended, with its 255 items in 9
  // + 174 * 255 = 44379 bytes.
  EXPECT_EQ(Run(f), 25) << f.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  EXPECT_EQ(Block("BIG").Bytes().size(), 9u + 174u * 255u);
}

TEST_F(KimsMenuDefinition, MenuColoursPackPairsAndAnOddLastTextColour) {
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "c"), 0);
  TStatementBus colours;
  // 1 and 2 form the first pair, text colour in the low four bits and background above them: 0x21.
  // The 3 has no partner and changes just the text part of the second pair.
  colours.Tag(kimsstatement::MenuCol).Num(1).Num(2).Num(3);
  ASSERT_EQ(Run(colours), 0) << colours.Text();
  const TKimsMenuBlock& b = KimsMenus().Slots[0].Block;
  EXPECT_EQ(b.Colour(0), 0x21);
  // 0x1B is the second pair's default. Its background 0x10 is kept and the text colour becomes 3,
  // giving 0x13.
  EXPECT_EQ(b.Colour(1), (0x1B & 0x70) | 3) << "only the text colour; the background stays";
  TStatementBus nine;
  // A menu has four colour pairs, so eight numbers are the most that fit.
  nine.Tag(kimsstatement::MenuCol).Num(1).Num(2).Num(3).Num(4).Num(5).Num(6).Num(7).Num(8).Num(9);
  EXPECT_EQ(Run(nine), 2) << nine.Text();
  TStatementBus word;
  word.Tag(kimsstatement::MenuCol).Num(1).Str("x");
  EXPECT_EQ(Run(word), 5) << word.Text();
}

TEST_F(KimsMenuDefinition, SavedMenuFileHoldsTheHeaderAndItemsAtTheirOffsets) {
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "file"), 0);
  TStatementBus title;
  // Without a kind word or a choice value this is a plain text line: kind 0, as wide as its label.
  title.Tag(kimsstatement::Field).Str("Title").Tag(X, 10).Tag(Y, 5);
  ASSERT_EQ(Run(title), 0) << title.Text();
  TStatementBus name;
  name.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 12).Tag(Y, 7).Tag(Length, 30).Tag(Max, 25);
  ASSERT_EQ(Run(name), 0) << name.Text();
  ASSERT_EQ(Statement(kimsstatement::EndMenu), 0);
  EXPECT_EQ(Statement(kimsstatement::SaveMenu, "nothing"), 8);
  ASSERT_EQ(Statement(kimsstatement::SaveMenu, "file"), 0);
  const std::string bytes = FileBytes(Dir() / "FILE.MNU");
  ASSERT_EQ(bytes.size(), 9u + 174u * 2u);
  int n;
  std::array<int, 8> h;
  const auto items = Decode(bytes, n, h);
  EXPECT_EQ(n, 2);
  // Four colour pairs, then the bounds of all items: first column, last column, first row, last
  // row. The last column comes from the name field, 12 + 30 - 1 = 41; the title ends at 14.
  EXPECT_EQ(h, (std::array<int, 8>{0x79, 0x1B, 0x3E, 0x4F, 10, 41, 5, 7}));
  EXPECT_EQ(items[0].Label, "Title");
  EXPECT_EQ(items[0].Kind, 0);
  EXPECT_EQ(items[0].Width, 5);
  EXPECT_EQ(items[1].Label, "Name:");
  EXPECT_EQ(items[1].Column, 12);
  EXPECT_EQ(items[1].Row, 7);
  EXPECT_EQ(items[1].Width, 30);
  EXPECT_EQ(items[1].Kind, 1);
  EXPECT_EQ(items[1].MaxLength, 25);

  // Deleted and read back from its file, by a path whose folder part is split off.
  ASSERT_EQ(Statement(kimsstatement::DelMenu, "FILE"), 0);
  EXPECT_EQ(KimsFindMenu("FILE"), 0);
  std::filesystem::create_directories(Dir() / "MENUS");
  // With the file moved, LOADMENU can find it only through the folder part of the path.
  std::filesystem::rename(Dir() / "FILE.MNU", Dir() / "MENUS" / "FILE.MNU");
  ASSERT_EQ(Statement(kimsstatement::LoadMenu, "MENUS\\FILE"), 0);
  ASSERT_NE(KimsFindMenu("FILE"), 0);
  // Loading gives back exactly the bytes that were saved.
  EXPECT_EQ(Block("FILE").Bytes(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  EXPECT_TRUE(Kims.DirectoryPrefix.empty()) << "the prefix serves one LOADMENU";
  EXPECT_EQ(Statement(kimsstatement::LoadMenu, "MENUS\\FILE"), 3);
  EXPECT_EQ(Statement(kimsstatement::LoadMenu, "D:\\MENUS\\MISSING"), 46);
  EXPECT_EQ(KimsMenus().Count, 1) << "a failed load adds no menu";
}

TEST_F(KimsMenuDefinition, LoadMenuSplitsTheFolderOffADrivePath) {
  // The result is not checked, as the load is bound to fail; what matters is the name and prefix
  // it leaves behind.
  Statement(kimsstatement::LoadMenu, "D:\\MENUS\\MAIN");
  // The file is not there, but the name was taken from behind the last separator.
  EXPECT_EQ(Kims.MenuName, "MAIN");
  EXPECT_TRUE(Kims.DirectoryPrefix.empty());
}

// Each copy has one thing wrong and must be refused with 46, without leaving a menu under its
// name.
TEST_F(KimsMenuDefinition, DamagedMenuFilesAreRefused) {
  DefineInputMenu("good");
  ASSERT_EQ(Statement(kimsstatement::SaveMenu, "good"), 0);
  const std::string good = FileBytes(Dir() / "GOOD.MNU");
  auto write = [&](const std::string& name, std::string bytes) {
    std::ofstream(Dir() / (name + ".MNU"), std::ios::binary) << bytes;
  };
  // The size must be exactly 9 + 174 * count, so one byte less and one byte more are both refused.
  // A count of 2 over the bytes of one item breaks the same rule.
  std::string shortFile = good.substr(0, good.size() - 1);
  std::string longer = good + '\0';
  std::string badCount = good;
  badCount[0] = 2;
  std::string badColumn = good;
  // Byte 9 is the first item's column. The offsets added to 9 below are places within that item:
  // width 2, label length 3, kind 84.
  badColumn[9] = static_cast<char>(200);
  std::string badWidth = good;
  badWidth[9 + 2] = 3;  // narrower than the label and its value
  std::string badLabel = good;
  badLabel[9 + 3] = 72;
  std::string badKind = good;
  badKind[9 + 84] = 7;
  std::string badBounds = good;
  // The header's first column, which must match the items: the one field starts in column 2, not
  // 1.
  badBounds[5] = 1;
  const std::pair<const char*, std::string> damaged[] = {
      {"SHORT", shortFile}, {"LONGER", longer},   {"COUNT", badCount}, {"COLUMN", badColumn},
      {"WIDTH", badWidth},  {"LABEL", badLabel},   {"KIND", badKind},   {"BOUNDS", badBounds},
  };
  for (const auto& [name, bytes] : damaged) {
    write(name, bytes);
    EXPECT_EQ(Statement(kimsstatement::LoadMenu, name), 46) << name;
    EXPECT_EQ(KimsFindMenu(name), 0) << name;
  }
  // The unchanged bytes load under a new name. This shows that the refusals above come from the
  // altered bytes and that the menu's name is taken from the file name.
  write("COPY", good);
  EXPECT_EQ(Statement(kimsstatement::LoadMenu, "COPY"), 0);
}

// Eight menus stay in memory. A ninth pushes the oldest out to a scratch file; the menu keeps its
// slot and can still be found, but its block is empty until it is needed.
TEST_F(KimsMenuDefinition, ANinthMenuSwapsTheLeastRecentlyUsedOut) {
  for (int k = 1; k <= 8; ++k) DefineInputMenu("M" + std::to_string(k));
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(Block("M" + std::to_string(k)).Empty());
  // A copy, taken while M1 is still in memory, to compare with what comes back from the swap file.
  const std::vector<std::uint8_t> first = Block("M1").Bytes();
  DefineInputMenu("M9");
  TKimsMenuSlot& m1 = KimsMenus().Slots[static_cast<size_t>(KimsFindMenu("M1"))];
  EXPECT_TRUE(m1.Block.Empty());
  EXPECT_EQ(m1.Age, kSwappedOut);
  EXPECT_TRUE(std::filesystem::exists(KimsSwapPath("M1")));
  EXPECT_EQ(KimsSwapPath("M1"), (platform::ScratchFolder() / "M1.SWP").string()) << "a scratch file";
  EXPECT_FALSE(std::filesystem::exists(Dir() / "M1.SWP"));

  // Saving it brings it back and swaps the next oldest out.
  ASSERT_EQ(Statement(kimsstatement::SaveMenu, "M1"), 0);
  EXPECT_EQ(KimsMenus().Slots[static_cast<size_t>(KimsFindMenu("M1"))].Block.Bytes(), first);
  EXPECT_TRUE(Block("M2").Empty());
  EXPECT_TRUE(std::filesystem::exists(KimsSwapPath("M1"))) << "kept until DELMENU";
  ASSERT_EQ(Statement(kimsstatement::DelMenu, "M1"), 0);
  EXPECT_FALSE(std::filesystem::exists(KimsSwapPath("M1")));
  KimsStop();
  EXPECT_FALSE(std::filesystem::exists(KimsSwapPath("M2"))) << "module stop erases the swap files";
  EXPECT_EQ(KimsMenus().Count, 0);
}

// Takes the place of the file write and fails as on a full disk: -1 with errno set to ENOSPC.
long FailingWrite(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

TEST_F(KimsMenuDefinition, AFailedSwapWriteKeepsTheMenuInMemory) {
  for (int k = 1; k <= 8; ++k) DefineInputMenu("M" + std::to_string(k));
  // M9 is defined step by step because DefineInputMenu expects ENDMENU to succeed, and here it
  // must not.
  ASSERT_EQ(Statement(kimsstatement::InpMenu, "M9"), 0);
  TStatementBus f;
  f.Tag(kimsstatement::Field).Tag(Lit).Str("Name:").Tag(X, 2).Tag(Y, 3).Tag(Length, 20);
  ASSERT_EQ(Run(f), 0) << f.Text();
  // Swapped in around ENDMENU alone, the statement that has to push M1 out, and put back before
  // the checks.
  const auto old = platform::SetFileWrite(FailingWrite);
  EXPECT_EQ(Statement(kimsstatement::EndMenu), 46);
  platform::SetFileWrite(old);
  // The block may be released only after its copy is on disk. With the write failed, M1 in memory
  // is the sole copy.
  EXPECT_FALSE(Block("M1").Empty()) << "not lost";
  // The error does not undo the definition: M9 is entered although nothing could be swapped out
  // for it.
  EXPECT_NE(KimsFindMenu("M9"), 0);
}

}  // namespace
}  // namespace kv::test
