// BORDER, BORDERL, BUTTON, CHECKBUT, BUTCODE and FRAME through the module's dispatcher on the
// console's text screen (and BORDER once on the graphic screen).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "runtime/vm/variables.h"
#include "dialogs/kims/kims_buttons.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_picture_library.h"
#include "dialogs/kims/kims_state.h"
#include "graphics/kgr_view.h"
#include "graphics/wmf_bitmap.h"
#include "shell/console/console_output.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/statement_bus.h"

namespace kv::test {
namespace {

// Starts the statement module on the test console and sends it statements as the operand bus would
// carry them. The module's state, the bus and the error byte are globals, so each test sets them
// up and clears them again.
class KimsDrawing : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ErrorByte = 0;
    KimsStart();
    // Cleared again, so that nothing the start left there reaches the test.
    ErrorByte = 0;
  }
  void TearDown() override {
    KimsStop();
    Kims = {};
    ErrorByte = 0;
    ConsoleTest::TearDown();
  }
  // Runs the statement whose word and operands `cells` holds from cell 1; the error byte.
  int Run(TStatementBus& cells) {
    cells.Place();
    ErrorByte = 0;
    KimsDispatch();
    return ErrorByte;
  }
  // Reads the first argument cell, where a statement such as CHECKBUT leaves its value; it means
  // something only after a run that returned one.
  double Result() const { return OperandBus.Cells[OperandBus.ArgBase()].Number(); }
  // Row comes first here, while Cells takes the column first.
  std::string Row(int row, int column, int count) { return Cells(column, row, count); }
};

TEST_F(KimsDrawing, BorderDrawsTheStyleAtItsPlaceOrTheWholeConsole) {
  TStatementBus box;
  box.Tag(kimsstatement::Border).Num(2).Str("Box").Tag(kimsword::X, 10).Num(20).Tag(kimsword::Y, 5).Num(8);
  ASSERT_EQ(Run(box), 0) << box.Text();
  // Between the corners are 18 cells. The caption takes 3, and the 15 left over split into 7
  // before it and 8 after.
  EXPECT_EQ(Row(5, 10, 20), "\xC9" + std::string(7, '\xCD') + "Box" + std::string(8, '\xCD') + "\xBB");
  // The last row is 5 + 8 - 1 = 12 and the last column 10 + 20 - 1 = 29.
  EXPECT_EQ(Row(12, 10, 1), "\xC8");
  EXPECT_EQ(Row(12, 29, 1), "\xBC");
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << "nothing is left on the bus";

  TStatementBus whole;
  whole.Tag(kimsstatement::Border);
  ASSERT_EQ(Run(whole), 0) << whole.Text();
  // Without operands the frame has single-line corners and spans the whole console.
  EXPECT_EQ(Row(1, 1, 1), "\xDA");
  EXPECT_EQ(Row(ApIRows, ApIColumns, 1), "\xD9");
}

TEST_F(KimsDrawing, BorderLineWithBothLengthsIsHorizontal) {
  // Dots under the line's row would be overwritten by a vertical line, so a surviving dot at
  // column 5 proves the direction.
  ApIWriteAt("..........................", 1, 4, 0x07);
  TStatementBus line;
  // Length 10 from column 5 covers columns 5 to 14; the length given for Y has no effect.
  line.Tag(kimsstatement::BorderL).Tag(kimsword::X, 5).Num(10).Tag(kimsword::Y, 3).Num(4).Tag(kimsword::MenuCol, 15).Num(4);
  ASSERT_EQ(Run(line), 0) << line.Text();
  EXPECT_EQ(panel().CellAt(5, 3).Back, ApIPalette(4));
  EXPECT_EQ(panel().CellAt(14, 3).Back, ApIPalette(4));
  EXPECT_NE(panel().CellAt(15, 3).Back, ApIPalette(4));
  EXPECT_EQ(Row(4, 5, 1), ".") << "not vertical";
}

TEST_F(KimsDrawing, ButtonsAreDefinedDrawnFoundAndReplaced) {
  TStatementBus define;
  // The tildes mark the hot letter and take no room: four letters and a blank on each side give
  // width 6. Of the colours, 0 is the text and 4 the hot letter.
  define.Tag(kimsstatement::Button).Num(3).Str("~O~pen").Tag(kimsword::X, 2).Tag(kimsword::Y, 2).Tag(kimsword::MenuCol, 0).Num(7).Num(4)
      .Tag(kimsword::RetVol, 42).Tag(kimsword::HotKey).Str("oO").Num(13).Num(1).Num(2).Num(3).Num(4);
  ASSERT_EQ(Run(define), 0) << define.Text();
  const TKimsButton& b = KimsButtons().at(3);
  EXPECT_EQ(b.Width, 6);
  // "oO" supplies two keys and the numbers 13, 1, 2 and 3 the other four, so the final 4 finds no
  // place.
  EXPECT_EQ(b.Keys, (std::array<std::uint16_t, 6>{'o', 'O', 13, 1, 2, 3})) << "a seventh key is ignored";
  TStatementBus draw;
  // A number without a text draws the button already defined under it.
  draw.Tag(kimsstatement::Button).Num(3);
  ASSERT_EQ(Run(draw), 0) << draw.Text();
  EXPECT_EQ(Row(2, 2, 6), " Open ");
  EXPECT_EQ(panel().CellAt(3, 2).Fore, ApIPalette(4)) << "the hot letter";
  EXPECT_EQ(panel().CellAt(4, 2).Fore, ApIPalette(0));

  TStatementBus click;
  // 10001 is not among the button's keys, so it is matched by place: column 3 of row 2 lies within
  // the button's columns 2 to 7. The 13 below is matched by key instead.
  click.Tag(kimsstatement::CheckBut).Num(10001).Tag(kimsword::X, 3).Tag(kimsword::Y, 2);
  ASSERT_EQ(Run(click), 0) << click.Text();
  EXPECT_EQ(Result(), 3);
  TStatementBus key;
  key.Tag(kimsstatement::CheckBut).Num(13);
  ASSERT_EQ(Run(key), 0) << key.Text();
  EXPECT_EQ(Result(), 3);
  TStatementBus none;
  none.Tag(kimsstatement::CheckBut).Num(0);
  ASSERT_EQ(Run(none), 0) << none.Text();
  EXPECT_EQ(Result(), 0);
  TStatementBus code;
  code.Tag(kimsstatement::ButCode).Num(3);
  ASSERT_EQ(Run(code), 0) << code.Text();
  EXPECT_EQ(Result(), 42);

  TStatementBus again;
  // Defining number 3 again replaces the old button, so the count stays at one.
  again.Tag(kimsstatement::Button).Num(3).Str("Close").Tag(kimsword::X, 30).Tag(kimsword::Y, 4);
  ASSERT_EQ(Run(again), 0) << again.Text();
  EXPECT_EQ(KimsButtons().size(), 1u);
  EXPECT_EQ(KimsButtons().at(3).FirstText, "Close");
}

TEST_F(KimsDrawing, ButtonErrors) {
  // In order: a text where the number belongs, two uses of an undefined button, a colour out of
  // range, and a button that starts with three columns left but needs more.
  struct TCase {
    std::function<void(TStatementBus&)> cells;
    int error;
  } cases[] = {
      {[](TStatementBus& c) { c.Tag(kimsstatement::Button).Str("x"); }, 56},
      {[](TStatementBus& c) { c.Tag(kimsstatement::Button).Num(9); }, 55},
      {[](TStatementBus& c) { c.Tag(kimsstatement::ButCode).Num(9); }, 55},
      {[](TStatementBus& c) { c.Tag(kimsstatement::Button).Num(1).Str("x").Tag(kimsword::MenuCol, 300); }, 1},
      {[](TStatementBus& c) { c.Tag(kimsstatement::Button).Num(1).Str("wide").Tag(kimsword::X, ApIColumns - 2); }, 57},
  };
  for (auto& c : cases) {
    TStatementBus cells;
    c.cells(cells);
    EXPECT_EQ(Run(cells), c.error) << cells.Text();
  }
}

// A library with an uncompressed picture "ONE" and a compressed one "TWO".
std::string Library() {
  auto u16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
  auto entry = [&](std::string name, std::string record) {
    // The head is 12 bytes: 2 for the length, 1 for the name's length, 8 for the name and 1 zero.
    // "ONE" with its record of 9 bytes gives 21.
    std::string head = u16(static_cast<int>(12 + record.size()));
    // Taken before the name is padded to 8 bytes, or it would always be 8.
    head += static_cast<char>(name.size());
    name.resize(8, '\0');
    return head + name + '\0' + record;
  };
  // Row 2, column 3: "AB" in 0x1E.
  const std::string one = u16(160 + 4) + u16(9) + '\x04' + "A\x1E" "B\x1E";
  // Row 1, column 1, compressed: "X" and five blanks, all in 0x4F.
  const std::string two = u16(1) + u16(0) + '\x0C' + std::string("X\0\x05 \0\0", 6) + std::string("\0\x06\x4F\0\0", 5);
  // A zero length ends the library.
  return entry("ONE", one) + entry("TWO", two) + u16(0);
}

TEST_F(KimsDrawing, FrameShowsAPictureByNameOrNumber) {
  // The process number keeps runs at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kims_frame_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Stored as PICS.FRL but asked for as pics.dat: the extension is replaced and the case of the
  // name does not matter.
  std::ofstream(dir / "PICS.FRL", std::ios::binary) << Library();
  const std::string name = (dir / "pics.dat").string();

  TStatementBus byNumber;
  byNumber.Tag(kimsstatement::Frame).Str(name).Num(2);
  ASSERT_EQ(Run(byNumber), 0) << byNumber.Text();
  // The seventh cell is compared with itself, so the picture's six cells are what is tested.
  EXPECT_EQ(Row(1, 1, 7), "X     " + Row(1, 7, 1));
  // The high half of 0x4F is background 4.
  EXPECT_EQ(panel().CellAt(2, 1).Back, ApIPalette(4));

  TStatementBus byName;
  // The name matches in either case, and the given place overrides the picture's own row 2, column
  // 3.
  byName.Tag(kimsstatement::Frame).Str(name).Str("one").Tag(kimsword::X, 10).Tag(kimsword::Y, 6);
  ASSERT_EQ(Run(byName), 0) << byName.Text();
  EXPECT_EQ(Row(6, 10, 2), "AB");
  // The low half of 0x1E is colour 14.
  EXPECT_EQ(panel().CellAt(11, 6).Fore, ApIPalette(14));

  // 49 is a picture the library lacks, by number or name; 48 a library that cannot be found; 50 a
  // wrong operand.
  struct TCase {
    std::function<void(TStatementBus&)> cells;
    int error;
  } cases[] = {
      {[&](TStatementBus& c) { c.Tag(kimsstatement::Frame).Str(name).Num(3); }, 49},
      {[&](TStatementBus& c) { c.Tag(kimsstatement::Frame).Str(name).Str("NONE"); }, 49},
      {[&](TStatementBus& c) { c.Tag(kimsstatement::Frame).Str((dir / "missing").string()); }, 48},
      {[&](TStatementBus& c) { c.Tag(kimsstatement::Frame).Num(1); }, 50},
      {[&](TStatementBus& c) { c.Tag(kimsstatement::Frame).Str(name).Tag(kimsword::X, 500); }, 50},
  };
  for (auto& c : cases) {
    TStatementBus cells;
    c.cells(cells);
    EXPECT_EQ(Run(cells), c.error) << cells.Text();
  }
  std::filesystem::remove_all(dir);
}

TEST(KimsPictureLibrary, StreamsExpandAndAreBounded) {
  std::string out;
  size_t used = 0;
  // A plain byte stands for itself, a zero starts a count and the byte to repeat, and two zeros
  // end the stream. The end mark counts as used, hence 6.
  ASSERT_TRUE(KimsExpandStream(std::string("\x41\x00\x05\x20\x00\x00", 6), used, out, 2000));
  EXPECT_EQ(out, "A     ");
  EXPECT_EQ(used, 6u);
  out.clear();
  ASSERT_TRUE(KimsExpandStream(std::string("\0\x02x\0\0", 5), used, out, 2000));
  EXPECT_EQ(out, std::string(512, 'x')) << "counts 1 to 3 are multiples of 256";
  out.clear();
  // Three runs of 3 * 256 = 768 make 2304, over the limit of 2000.
  EXPECT_FALSE(KimsExpandStream(std::string("\0\x03x\0\x03x\0\x03x\0\0", 11), used, out, 2000))
      << "a picture past 4,000 bytes of cells";
  TKimsPicture p;
  // The entry claims 10 bytes, fewer than the 12 of its head.
  EXPECT_EQ(KimsFindPicture(std::string("\x0A\x00", 2), "", 1, p), kFrlNoPicture) << "an entry shorter than its head";
}

TEST_F(KimsDrawing, PictureButtonsTakeTheirSizeFromThePictureAndDrawIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kims_picture_button_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The pictures differ in size and colour, so a pixel tells which one is shown and the button's
  // size tells which one set it.
  platform::TBitmap red(10, 6), green(4, 4);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) red.SetPixel(x, y, platform::RGB(255, 0, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) green.SetPixel(x, y, platform::RGB(0, 255, 0));
  ASSERT_TRUE(red.SaveToFile((dir / "RED.BMP").string()));
  ASSERT_TRUE(green.SaveToFile((dir / "GREEN.BMP").string()));
  // One name has no extension and the other a wrong one; both must lead to the BMP files.
  const std::string redName = (dir / "red").string(), greenName = (dir / "green.pic").string();
  ApISetScreenMode(1);
  TStatementBus define;
  // Pixel places count from 1, so 101 is pixel 100 of the bitmap.
  define.Tag(kimsstatement::Button).Num(1).Tag(kimsword::Bmp).Str(redName).Str(greenName).Tag(kimsword::X, 101).Tag(kimsword::Y, 101)
      .Tag(kimsword::M, 2).Tag(kimsword::Pixel);
  ASSERT_EQ(Run(define), 0) << define.Text();
  const TKimsButton& b = KimsButtons().at(1);
  EXPECT_EQ(b.Width, 10 + 4 - 1) << "the larger picture and its bevels";
  EXPECT_EQ(b.Height, 6 + 4 - 1);
  TStatementBus released;
  released.Tag(kimsstatement::Button).Num(1);
  ASSERT_EQ(Run(released), 0) << released.Text();
  const platform::TBitmap& shot = view().BackBuffer().Bitmap();
  EXPECT_EQ(shot.Pixel(100 + 7, 100 + 4), platform::RGB(255, 0, 0)) << "centred in the button";
  TStatementBus pressed;
  pressed.Tag(kimsstatement::Button).Num(1).Tag(kimsword::Down);
  ASSERT_EQ(Run(pressed), 0) << pressed.Text();
  // This pixel falls inside both centred pictures, so the change of colour comes from the pressed
  // state alone.
  EXPECT_EQ(view().BackBuffer().Bitmap().Pixel(100 + 7, 100 + 4), platform::RGB(0, 255, 0)) << "the second picture";

  TStatementBus stretched;
  stretched.Tag(kimsstatement::Button).Num(2).Tag(kimsword::Bmp).Str(greenName).Tag(kimsword::X, 301).Num(40)
      .Tag(kimsword::Y, 301).Num(30).Tag(kimsword::Pixel).Tag(kimsword::Menu);
  ASSERT_EQ(Run(stretched), 0) << stretched.Text();
  TStatementBus draw;
  draw.Tag(kimsstatement::Button).Num(2);
  ASSERT_EQ(Run(draw), 0) << draw.Text();
  // The 4 by 4 picture would not reach (35, 25) unless stretched over the 40 by 30 button.
  EXPECT_EQ(view().BackBuffer().Bitmap().Pixel(300 + 35, 300 + 25), platform::RGB(0, 255, 0)) << "over the button";

  TStatementBus missing;
  // A picture file that does not exist and a missing file name give the same error.
  missing.Tag(kimsstatement::Button).Num(3).Tag(kimsword::Bmp).Str((dir / "none").string());
  EXPECT_EQ(Run(missing), 58) << missing.Text();
  TStatementBus noFile;
  noFile.Tag(kimsstatement::Button).Num(3).Tag(kimsword::Bmp);
  EXPECT_EQ(Run(noFile), 58) << noFile.Text();
  std::filesystem::remove_all(dir);
}

TEST_F(KimsDrawing, BorderOnTheGraphicScreenIsARaisedFrame) {
  ApISetScreenMode(1);
  TStatementBus box;
  box.Tag(kimsstatement::Border).Num(2).Tag(kimsword::X, 2).Num(10).Tag(kimsword::Y, 2).Num(4).Tag(kimsword::MenuCol, 15).Num(1);
  ASSERT_EQ(Run(box), 0) << box.Text();
  const platform::TBitmap& b = view().BackBuffer().Bitmap();
  // Column 2 starts one cell width in, and ten columns from there end at pixel 11 * ApICellWidth -
  // 1.
  const int x = ApICellWidth, y = ApICellHeight;
  EXPECT_EQ(b.Pixel(x, y + 5), ApIPalette(9)) << "light on the left";
  EXPECT_EQ(b.Pixel(11 * ApICellWidth - 1, y + 5), ApIPalette(0)) << "dark on the right";
  EXPECT_EQ(b.Pixel(x + 5, y + 5), ApIPalette(1)) << "filled in the background";
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(KimsDrawing, MessageDialogWordsChooseIconAndButtons) {
  platform::MessageBoxRequest asked;
  // Answers in place of a real message box and records what was asked. It refers to the local
  // above, so it has to be removed before the test ends.
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r;
    return platform::IDNO;
  });
  // The answer goes into a string variable, so the variables must exist before the statement runs.
  QelInitVariables();
  const std::int16_t answer = tag::GlobalStringFirst;
  TStatementBus dialog;
  // The third text selects the icon and the fourth the buttons; the cell after them names the
  // variable for the answer.
  dialog.Tag(kimsstatement::MessDlg).Str("Save?").Str("Title").Str(platform::FromUtf8("Подтверждение")).Str(platform::FromUtf8("да, нет"))
      .Tag(answer);
  ASSERT_EQ(Run(dialog), 0) << dialog.Text();
  EXPECT_EQ(asked.text, "Save?");
  EXPECT_EQ(asked.flags, platform::MB_ICONQUESTION | platform::MB_YESNO | platform::MB_TASKMODAL | platform::MB_TOPMOST);
  EXPECT_EQ(std::string(HeapStrView(QelGetString(answer))), platform::FromUtf8("Нет"));

  TStatementBus okCancel;
  okCancel.Tag(kimsstatement::MessDlg).Str("x").Str("y").Str("nothing").Str("ok cancel");
  ASSERT_EQ(Run(okCancel), 0) << okCancel.Text();
  // The mask keeps the icon bits too, so this also shows that an unknown icon word sets no icon.
  EXPECT_EQ(asked.flags & 0xFFu, platform::MB_OKCANCEL);

  TStatementBus literal;
  // The fifth operand has to be a variable that can take the answer, so a literal text is refused.
  literal.Tag(kimsstatement::MessDlg).Str("x").Str("y").Str("error").Str("ok").Str("not a variable");
  EXPECT_EQ(Run(literal), 41) << literal.Text();
  TStatementBus short_;
  // A number stands where the third text is expected.
  short_.Tag(kimsstatement::MessDlg).Str("x").Str("y").Num(1);
  EXPECT_EQ(Run(short_), 6) << short_.Text();
  platform::SetMessageBoxResponder(nullptr);
  QelFreeVariables();
}

}  // namespace
}  // namespace kv::test
