// The user tool panels' file: its default contents, the readers' rules and the three writers.
#include <gtest/gtest.h>

#include "cad/editor/kcad_desk_file.h"
#include "cad/editor/kcad_tool_file.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

// Reading a path where nothing exists does two things: it writes the default text there and
// returns that text's panels. The test holds the bytes on disk and the parsed result against each
// other.
TEST(KcadToolFile, AMissingFileBecomesTheDefaultOne) {
  test::TempDir tmp;
  const auto panels = KcadReadToolFile(tmp / "kcad33tool.ini");
  const std::string bytes = test::ReadFileBytes(tmp / "kcad33tool.ini");
  EXPECT_EQ(bytes, KcadDefaultToolFileText());
  // Searching backwards from position 0 can match only at position 0, so this is a test of how the
  // file begins. The count of 5 in it must agree with the size of `panels` below.
  EXPECT_EQ(bytes.rfind("[KCADTools]\r\nPanelsCount=5\r\n\r\n[Panel1]\r\n", 0), 0u);
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);  // CR LF throughout
  // One LF written later without its CR would make the two counts differ, which the check of the
  // first line end alone would miss.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(bytes.begin(), bytes.end(), '\r'));
  EXPECT_NE(bytes.find(FromUtf8("name=Дополнительные функции\r\ntag=10000\r\nbuttonsCount=11\r\ncoolBar=2\r\nbreak=0\r\n"
                                "bandIndex=1\r\npanelIsVisible=1\r\n")),
            std::string::npos);
  EXPECT_EQ(bytes.find("left="), std::string::npos);
  ASSERT_EQ(panels.size(), 5u);
  size_t buttons = 0;
  for (const auto& p : panels) buttons += p.buttons.size();
  EXPECT_EQ(buttons, 42u);
  EXPECT_EQ(panels[0].buttons[1].lib, "DrawLIB\\DOGKAVRO.KVL");
  // The stored spelling of a path is kept as it is: BMP here and bmp in the next check both come
  // back unchanged.
  EXPECT_EQ(panels[2].buttons[16].icon, "DrawLIB\\BMP\\Hatch.bmp");
  EXPECT_EQ(panels[2].buttons[15].icon, "DrawLIB\\bmp\\Text.bmp");
  EXPECT_EQ(panels[4].buttons[3].lib, FromUtf8("{Оформление по ЕСКД}\\Технологические обозначения\\Центра.s"));
  EXPECT_TRUE(panels[2].brk);
  EXPECT_FALSE(panels[3].panelIsVisible);
  // The default has no places: visible panels come to (10, 10), hidden ones keep (1, 1).
  EXPECT_EQ(panels[0].left, 10);
  EXPECT_EQ(panels[3].left, 1);
}

// Section and key names are found whatever their case: [kcadtools], panelscount and [PANEL1] are
// read like the spellings the writers use.
TEST(KcadToolFile, ReadingRules) {
  test::TempDir tmp;
  test::WriteFileBytes(tmp / "t.ini",
                       "[kcadtools]\npanelscount=3\n[PANEL1]\nname=A\ntag=11000\nbuttonsCount=3\nleft=5\ntop=3\n"
                       "[Panel1Tool1]\nbuttonID=11006\n[Panel1Tool2]\nhint=|\n[Panel1Tool3]\nbuttonID=11006\nhint=last\n"
                       "[Panel2]\nname=B\nleft=150\ntop=3\n[Panel3]\nname=C\nleft=5\ntop=3\npanelIsVisible=0\n");
  const auto p = KcadReadToolFile(tmp / "t.ini");
  ASSERT_EQ(p.size(), 3u);
  // Of the three buttons the file announces, Tool1 and Tool2 stay in their order and Tool3, the
  // one with the hint "last", is dropped. Tool2 has no buttonID and is kept all the same.
  ASSERT_EQ(p[0].buttons.size(), 2u);  // the last 11006 of panel 11000 is gone
  EXPECT_EQ(p[0].buttons[0].buttonID, 11006);
  EXPECT_EQ(p[0].buttons[1].hint, "|");
  // Panel 1 is visible at (5, 3) and is moved to (10, 10). Panel 2 has the same top of 3 but a
  // left of 150 and stays, so a small top alone moves nothing.
  EXPECT_EQ(p[0].left, 10);
  EXPECT_EQ(p[0].top, 10);
  EXPECT_EQ(p[1].left, 150);
  EXPECT_EQ(p[1].top, 3);
  EXPECT_EQ(p[2].left, 5);  // hidden: kept
  // Panel 2 has none of these keys, so -1, 1 and 27 are what the reader fills in.
  EXPECT_EQ(p[1].bandIndex, -1);
  EXPECT_EQ(p[1].coolBar, 1);
  EXPECT_EQ(p[1].width, 27);
  // A file that says zero panels is not a missing file: it gives an empty list, not the five
  // default panels.
  test::WriteFileBytes(tmp / "z.ini", "[KCADTools]\nPanelsCount=0\n");
  EXPECT_TRUE(KcadReadToolFile(tmp / "z.ini").empty());
}

TEST(KcadToolFile, TheConfirmationAndClosingWritersKeepEveryPanel) {
  test::TempDir tmp;
  std::vector<tUserPanels> panels(2);
  panels[0].name = "P";
  panels[0].tag = 10000;
  // The reader moves a visible panel lying too close to the corner, so a left of 5 here would not
  // come back equal. 120 and 300 are out of that rule's reach.
  panels[0].left = 120;
  panels[0].buttons = {{"i.bmp", "l.kvl", "f", "h", 10001}};
  panels[1].name = "Q";
  panels[1].tag = 11000;
  panels[1].left = 300;
  panels[1].top = 40;
  ASSERT_TRUE(KcadWriteToolFile(tmp / "a.ini", panels));
  EXPECT_EQ(KcadReadToolFile(tmp / "a.ini"), panels);
  EXPECT_NE(test::ReadFileBytes(tmp / "a.ini")
                .find("[Panel1]\r\nname=P\r\ntag=10000\r\nbandIndex=-1\r\nbuttonsCount=1\r\nleft=120\r\ntop=1\r\nwidth=27\r\n"
                      "coolBar=1\r\nbreak=1\r\npanelIsVisible=1\r\n\r\n[Panel1Tool1]\r\nicon=i.bmp\r\n"),
            std::string::npos);
  // Panel P floats at (400, 50); Q's tool bar is gone and keeps its stored fields.
  ASSERT_TRUE(KcadSaveToolFileWithPlaces(tmp / "b.ini", panels, [](const tUserPanels& p) -> std::optional<TToolBarPlace> {
    // The callback's first field says that the bar floats. Its place replaces the stored one, so
    // left goes from 120 to 400, and coolBar is written as 0.
    if (p.tag == 10000) return TToolBarPlace{true, 400, 50, 60, std::nullopt, -1};
    // No place means that no tool bar exists for the panel. It must still be written, with its old
    // left of 300, or closing the editor would lose it.
    return std::nullopt;
  }));
  const auto back = KcadReadToolFile(tmp / "b.ini");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].left, 400);
  EXPECT_EQ(back[0].coolBar, 0);
  EXPECT_EQ(back[0].bandIndex, -1);
  EXPECT_EQ(back[1].name, "Q");
  EXPECT_EQ(back[1].tag, 11000);
  EXPECT_EQ(back[1].left, 300);
  // Docked in band 2 with a break.
  ASSERT_TRUE(KcadSaveToolFileWithPlaces(tmp / "c.ini", panels, [](const tUserPanels&) {
    return std::optional<TToolBarPlace>(TToolBarPlace{false, 3, 4, 80, true, 2});
  }));
  const auto docked = KcadReadToolFile(tmp / "c.ini");
  EXPECT_EQ(docked[1].coolBar, 2);
  EXPECT_EQ(docked[1].bandIndex, 2);
  EXPECT_TRUE(docked[1].brk);
}

TEST(KcadToolFile, NewTagsNamesAndIdentifiers) {
  std::vector<tUserPanels> panels(5);
  for (int i = 0; i < 5; ++i) panels[i].tag = 10000 + 1000 * i;
  EXPECT_EQ(KcadNewPanelTag(panels), 15000);
  EXPECT_EQ(KcadNewPanelTag({}), 10000);
  // The new name comes from the highest number in use, 2, and not from the five panels, which
  // would give 6. The ending "x" is no number and is passed over.
  panels[1].name = FromUtf8("Панель 2");
  panels[2].name = FromUtf8("Панель x");
  EXPECT_EQ(KcadNewPanelName(panels), FromUtf8("Панель 3"));
  EXPECT_EQ(KcadNewPanelName({}), FromUtf8("Панель 1"));
  for (int id = 12001; id <= 12019; ++id) panels[2].buttons.push_back({"", "", "", "", id});
  EXPECT_EQ(KcadNewButtonID(panels, panels[2]), 12020);
  // Identifiers are unique over all panels: 12020 placed in panel 14000 pushes the next one for
  // panel 12000 on to 12021. A panel without buttons starts at its tag plus one.
  panels[4].buttons.push_back({"", "", "", "", 12020});
  EXPECT_EQ(KcadNewButtonID(panels, panels[2]), 12021);
  EXPECT_EQ(KcadNewButtonID(panels, panels[0]), 10001);
  EXPECT_EQ(KcadFindFuncButton(panels, 12005).buttonID, 12005);
  // No panel here holds 11009, yet it is found with its function, so the search also knows buttons
  // outside the list it is given. An unknown number gives a button whose identifier is -1.
  EXPECT_EQ(KcadFindFuncButton(panels, 11009).func, "blkEntry");
  EXPECT_EQ(KcadFindFuncButton(panels, 99).buttonID, -1);
}

TEST(KcadDeskFile, BlocksRoundTripAndShortFilesAreRefused) {
  TDeskFile d;
  d.FormState = std::string("\x01\x02state", 7);
  d.WindowRect = {10, 20, 810, 620};
  d.LibraryPanel = {200, 300, 1};
  d.SearchOptions = {1, 0, 1, 1};
  d.FindHistory[0] = "one";
  d.FindHistory[1] = "two";
  d.FindHistory[2] = std::string(70, 'x');  // cut to 60
  d.ReplaceHistory[0] = "r";
  for (size_t i = 0; i < KcadDeskToolBarNames().size(); ++i) SetToolBarEntryName(d.ToolBars[i], KcadDeskToolBarNames()[i]);
  d.ToolBars[3].Visible = 1;
  d.ToolBars[3].Left = -5;
  const std::string bytes = KcadWriteDeskFile(d);
  // The state's length takes 4 bytes and the state 7, then come the rectangle (16), the library
  // panel (12) and the options (4). Each history is ten slots of 61 bytes, a length byte and 60
  // characters.
  ASSERT_EQ(bytes.size(), 4 + 7 + 16 + 12 + 4 + 610 + 610 + 640u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4 + 7 + 32 + 61 * 3]), 0);  // an empty fourth slot
  const auto back = KcadReadDeskFile(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FormState, d.FormState);
  EXPECT_EQ(back->WindowRect, d.WindowRect);
  EXPECT_EQ(back->FindHistory[2], std::string(60, 'x'));
  EXPECT_EQ(back->FindHistory[3], "");
  EXPECT_EQ(ToolBarEntryName(back->ToolBars[10]), "TB_DogSetUp");
  EXPECT_EQ(back->ToolBars[3].Left, -5);
  // The cut falls inside the first history slot, which covers bytes 43 to 103. One byte too many
  // is refused as well, so the size must fit exactly.
  EXPECT_FALSE(KcadReadDeskFile(bytes.substr(0, 100)));
  EXPECT_FALSE(KcadReadDeskFile(bytes + "x"));
  // Read as a length, these four bytes announce a state of 2147483647 bytes with nothing behind
  // it.
  EXPECT_FALSE(KcadReadDeskFile(std::string("\xff\xff\xff\x7f", 4)));
  std::string badHistory = bytes;
  // Byte 43 is the length of the first history entry; 61 is one more than a slot can hold. The
  // file's size is still right, so only a check of the length itself can refuse it.
  badHistory[4 + 7 + 32] = 61;
  EXPECT_FALSE(KcadReadDeskFile(badHistory));
}

}  // namespace
}  // namespace kv::cad
