// GETPOS with scripted keys and clicks, GETINFO into program variables, and VECTOR.
#include <gtest/gtest.h>

#include <cmath>

#include "core/heap_string.h"
#include "errors/kgr.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"

namespace kv::test {
namespace {

using namespace kv::kgr;

// Builds GETPOS, GETINFO and VECTOR statements from operand cells, runs them and checks what they
// leave on OperandBus, in numbered variables and in the 3D view state. Input for the interactive
// statements is queued in the scripted console before Run, which then consumes it. NumVar(n)
// stands for variable 1502 + n, which is where the answers are read back. The window set in SetUp
// makes a world unit one pixel, so expected points follow directly from the key steps.
constexpr uint8_t kUp = 72, kLeft = 75, kRight = 77, kDown = 80, kHome = 71, kPgDn = 81;

class KgrQuery : public KgrFixture {
 protected:
  void SetUp() override {
    KgrFixture::SetUp();
    // One world unit a pixel, y up: pixel (px, py) is world (px, 599 - py).
    ASSERT_EQ((TStatement(code::WINDOW) << Num(0) << Num(0) << Num(799) << Num(599)).Run(), 0);
  }
  // The point written back by GETPOS into the item at cell i.
  static void Picked(int i, double& x, double& y) {
    // A point takes four cells: the word with its number, then x, y and the defined mark. With i
    // at the word, x is at i + 1 and y at i + 2.
    x = OperandBus.Cells[i + 1].Number();
    y = OperandBus.Cells[i + 2].Number();
  }
};

TEST_F(KgrQuery, ArrowKeysMoveThePointByTheStep) {
  console.Scan(kRight);
  console.Scan(kRight);
  console.Scan(kDown);
  console.Enter();
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 3, 100, 500, 0) << NumVar(0);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  // The item moved down over the statement word, the result mark after it.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase() + 4);
  EXPECT_EQ(OperandBus.Cells[1].Tag, word::P);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 3);
  EXPECT_EQ(OperandBus.Cells[5].Tag, word::Results);
  double x, y;
  Picked(1, x, y);
  // The step starts at 8 pixels: two moves right give 100 + 16 = 116, and one down gives 500 - 8 =
  // 492, since world y grows upwards.
  EXPECT_NEAR(x, 116, 1e-9);
  EXPECT_NEAR(y, 492, 1e-9);
  EXPECT_EQ(OperandBus.Cells[4].Number(), 0);  // defined from now on
  EXPECT_EQ(QelGetNumber(1502), 13);           // the key that ended it
}

TEST_F(KgrQuery, UndefinedPointStartsAtTheCentreAndStepsChange) {
  console.Key(0, '+');  // step 16
  console.Scan(kLeft);
  console.Key(4, 59);  // halved again
  console.Key(0, '-');  // 4
  console.Scan(kUp);
  console.Enter();
  TStatement pick(code::GETPOS);
  // UndefinedValue in the fourth cell makes GETPOS disregard the 0, 0 given as coordinates and
  // start at the centre pixel (399, 299).
  pick << Elem(word::P, 1, 0, 0, UndefinedValue);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  double x, y;
  Picked(1, x, y);
  // The left move was made with step 16 and the up move with step 4, so the pixel ends at (383,
  // 295), which is world (383, 304).
  EXPECT_NEAR(x, 399 - 16, 1e-9);
  EXPECT_NEAR(y, 599 - (299 - 4), 1e-9);
}

TEST_F(KgrQuery, FixedDirectionsAndTheEdgesOfTheClip) {
  console.Scan(kLeft);  // x is fixed: ignored
  console.Scan(kDown);
  console.Scan(kPgDn);
  console.Click(10, 20);  // only y follows the mouse
  console.Enter();
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 1, 100, 500, 0) << Word(word::X);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  double x, y;
  Picked(1, x, y);
  EXPECT_NEAR(x, 100, 1e-9);
  // The click sets y outright, so the Down and PgDn moves before it don't show in the result:
  // pixel row 20 is world 579. The click's column 10 is ignored because the word X holds x at 100.
  EXPECT_NEAR(y, 599 - 20, 1e-9);
}

TEST_F(KgrQuery, OffEndsAfterTheFirstMoveWithoutACursor) {
  // The picture before picking, compared below with the one after it to show that no cursor was
  // left in the back buffer.
  const platform::TBitmap before = view->BackBuffer().Bitmap();
  console.Scan(kHome);
  console.Scan(kRight);  // never read
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 1, 100, 500, 0) << Word(word::Off);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  double x, y;
  Picked(1, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  // One entry is left in the queue, the Right key, so picking returned straight after Home had
  // taken x from 100 to the left edge.
  EXPECT_EQ(console.script.size(), 1u);
  // Compares a grid of 86 rows by 115 columns; ASSERT leaves the test at the first difference
  // instead of reporting thousands.
  for (int py = 0; py < 600; py += 7)
    for (int px = 0; px < 800; px += 7) ASSERT_EQ(view->BackBuffer().Bitmap().Pixel(px, py), before.Pixel(px, py));
}

TEST_F(KgrQuery, MouseButtonsEndWithTheirKeyCodes) {
  // Button 1 ends picking as Enter does (13) and button 2 as Esc does (27). The first pair spells
  // out its type because the list's element type is deduced from it; the second is converted to
  // it.
  for (auto [button, code] : {std::pair<uint8_t, int>{1, 13}, {2, 27}}) {
    console.Press(button);
    TStatement pick(code::GETPOS);
    pick << Elem(word::P, 1, 100, 500, 0) << NumVar(1);
    ASSERT_EQ(pick.Run(), 0) << pick.Text();
    EXPECT_EQ(QelGetNumber(1503), code);
  }
}

TEST_F(KgrQuery, TwoPointsResizeOrMoveAsABox) {
  console.Scan(kRight);
  console.Enter();
  TStatement box(code::GETPOS);
  box << Elem(word::P, 1, 100, 500, 0) << Elem(word::P, 2, 200, 400, 0);
  ASSERT_EQ(box.Run(), 0) << box.Text();
  // Both points come back, four cells each, so the second one's word is at cell 5.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase() + 8);
  double x, y;
  Picked(1, x, y);  // the anchor stays
  EXPECT_NEAR(x, 100, 1e-9);
  Picked(5, x, y);  // the second corner moved
  // Without NoModify only the second corner follows the keys: 200 + 8 = 208.
  EXPECT_NEAR(x, 208, 1e-9);
  EXPECT_NEAR(y, 400, 1e-9);

  console.Scan(kRight);
  console.Scan(kHome);  // against the left edge, the size kept
  console.Enter();
  TStatement moved(code::GETPOS);
  // NoModify makes the keys move both corners together instead of resizing the box.
  moved << Elem(word::P, 1, 100, 500, 0) << Elem(word::P, 2, 200, 400, 0) << Word(word::NoModify);
  ASSERT_EQ(moved.Run(), 0) << moved.Text();
  Picked(1, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 500, 1e-9);
  Picked(5, x, y);
  // Right shifts the box from 100..200 to 108..208, then Home takes it back by 108 to 0..100. The
  // width of 100 is kept and y isn't touched.
  EXPECT_NEAR(x, 100, 1e-9);
  EXPECT_NEAR(y, 400, 1e-9);
}

TEST_F(KgrQuery, CoordinatesLineShowsThePointInTheConsole) {
  console.Scan(kRight);
  console.Enter();
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 1, 100, 500, 0) << Word(word::Coords, 95) << Num(2) << Num(1);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  // ASSERT, because front() on an empty vector is undefined behaviour.
  ASSERT_FALSE(console.written.empty());
  // The console has 100 columns, so text starting at column 95 has room for six characters. The
  // first line written shows the starting point, before the Right key is applied.
  EXPECT_EQ(console.written.front(), "100.0 ");  // cut at the last column
  EXPECT_EQ(console.lastColumn, 95);
  EXPECT_EQ(console.lastRow, 2);
  EXPECT_EQ(console.lastAttribute, 0x1E);
  // Each write of the coordinates line is matched by one restore of the console beneath it.
  EXPECT_EQ(console.restored, static_cast<int>(console.written.size()));
}

TEST_F(KgrQuery, PickingErrorsDropTheStatement) {
  // Elem returns a vector of four cells, so the cases index into it to splice single cells into
  // longer or damaged operand lists. The limits are met from just outside: column 0 where columns
  // start at 1, and row 38 on a console of 37 rows.
  struct Case {
    std::vector<TOperandCell> ops;
    int error;
  } cases[] = {
      {{Num(1)}, err::kgr::FirstNotPoint},
      {{Elem(word::C, 1, 1, 1, 1)}, err::kgr::FirstNotPoint},
      {{Elem(word::P, 1, 1, 1, 0)[0], Elem(word::P, 1, 1, 1, 0)[1], Elem(word::P, 1, 1, 1, 0)[2],
        Elem(word::P, 1, 1, 1, 0)[3], Word(word::Coords, 0)},
       err::kgr::ColumnOffScreen},
      {{Elem(word::P, 1, 1, 1, 0)[0], Elem(word::P, 1, 1, 1, 0)[1], Elem(word::P, 1, 1, 1, 0)[2],
        Elem(word::P, 1, 1, 1, 0)[3], Word(word::Coords, 1), Num(38)},
       err::kgr::RowOffScreen},
      // Strings where picking writes numbers (a damaged program) are left alone.
      {{Elem(word::P, 1, 1, 1, 0)[0], Num(1), Str("y"), Num(0)}, err::kgr::FirstNotPoint},
      {{Elem(word::P, 1, 1, 1, 0)[0], Elem(word::P, 1, 1, 1, 0)[1], Elem(word::P, 1, 1, 1, 0)[2],
        Elem(word::P, 1, 1, 1, 0)[3], Elem(word::P, 2, 1, 1, 0)[0], Str("x"), Num(1), Num(0)},
       err::kgr::FirstNotPoint},
  };
  for (const Case& c : cases) {
    TStatement pick(code::GETPOS);
    pick << c.ops;
    EXPECT_EQ(pick.Run(), c.error) << pick.Text();
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
    // The statement's cells were dropped, strings freed, none overwritten by a number.
    for (size_t i = 1; i < pick.Cells().size(); ++i) {
      // Cells() counts from 0 with the statement word first, while the bus counts from 1, hence
      // the offset of one. The loop starts at 1 to pass over the statement word.
      if (pick.Cells()[i].Tag == tag::String) {
        EXPECT_EQ(OperandBus.Cells[i + 1].HeapStr(), nullptr) << i;
      }
    }
  }
}

// --- GETINFO ---

TEST_F(KgrQuery, InfoNumbersGoIntoTheirVariables) {
  view->SetPenColorIndex(6);
  // Each question is a list of variables, a separator and the word asked about, and the next
  // question's variables follow directly. Window yields left, bottom, right and top, so 1512 and
  // 1513 get the right and top edges.
  ASSERT_EQ((TStatement(code::GETINFO) << NumVar(0) << Word(word::Separator) << Word(word::Grcol) << NumVar(1)
                                       << NumVar(2) << NumVar(3) << Word(word::Separator) << Word(word::Display)
                                       << NumVar(8) << NumVar(9) << NumVar(10) << NumVar(11)
                                       << Word(word::Separator) << Word(word::Window))
                .Run(),
            0);
  // Numbers are stored into their variables by the statement itself, leaving nothing on the bus. A
  // string answer, as for Drive, stays there to be written back.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  EXPECT_EQ(QelGetNumber(1502), 6);
  EXPECT_EQ(QelGetNumber(1503), 800);
  EXPECT_EQ(QelGetNumber(1504), 600);
  EXPECT_EQ(QelGetNumber(1505), 256);
  EXPECT_EQ(QelGetNumber(1512), 799);
  EXPECT_EQ(QelGetNumber(1513), 599);
}

TEST_F(KgrQuery, InfoDriveTextOnAnEightHundredBySixHundredConsole) {
  TStatement info(code::GETINFO);  // kept: its end frees the bus the answer is read from
  info << StrVar(0) << Word(word::Separator) << Word(word::Drive);
  ASSERT_EQ(info.Run(), 0);
  const int base = OperandBus.ArgBase();
  ASSERT_EQ(OperandBus.ArgEnd(), base + 1);
  // The answer cell keeps the tag 1001 of the string variable it is meant for.
  EXPECT_EQ(OperandBus.Cells[base].Tag, 1001);
  EXPECT_EQ(HeapStrToStr(OperandBus.Cells[base].HeapStr()), "DISP,SuperVGA,100,37");
  EXPECT_EQ(OperandBus.Cells[base + 1].Tag, word::Results);
  // The bus top is moved to the result mark first; BusWriteBack then stores the string into
  // variable 1001.
  OperandBus.BusTop = base + 1;
  BusWriteBack();
  EXPECT_EQ(HeapStrToStr(QelGetString(1001)), "DISP,SuperVGA,100,37");
}

TEST_F(KgrQuery, InfoVectorGivesAxesAndAngles) {
  ASSERT_EQ((TStatement(code::VECTOR) << Word(word::A, 30) << Word(word::A, 45)).Run(), 0);
  // Fills the variables with -1, a value that no expected answer has, so one that GETINFO leaves
  // alone can be told from one it wrote.
  for (int i = 1502; i <= 1509; ++i) QelSetNumber(i, -1);
  ASSERT_EQ((TStatement(code::GETINFO) << NumVar(0) << NumVar(1) << NumVar(2) << NumVar(3) << NumVar(4)
                                       << NumVar(5) << Word(word::Separator) << Word(word::Vector))
                .Run(),
            0);
  double tx, ty, tz, ex, ey, ez;
  View3DGetAxes(tx, ty, tz, ex, ey, ez);
  EXPECT_NEAR(QelGetNumber(1502), tx, 1e-9);
  EXPECT_NEAR(QelGetNumber(1504), tz, 1e-9);
  EXPECT_EQ(QelGetNumber(1508), -1);  // six variables take six values
  ASSERT_EQ((TStatement(code::GETINFO) << NumVar(0) << NumVar(1) << NumVar(2) << NumVar(3) << NumVar(4)
                                       << NumVar(5) << NumVar(6) << NumVar(7) << Word(word::Separator)
                                       << Word(word::Vector))
                .Run(),
            0);
  // With eight variables the two angles set by VECTOR follow the six axis values.
  EXPECT_NEAR(QelGetNumber(1508), 30, 1e-9);
  EXPECT_NEAR(QelGetNumber(1509), 45, 1e-9);
}

TEST_F(KgrQuery, InfoErrorsLeaveTheBus) {
  struct Case {
    std::vector<TOperandCell> ops;
    int error;
  } cases[] = {
      {{NumVar(0), NumVar(1), NumVar(2), Word(word::Separator), Word(word::Window)}, err::kgr::WrongVariableCount},
      {{StrVar(0), Word(word::Separator), Word(word::Grcol)}, err::kgr::ExpectedNumberVariable},
      {{NumVar(0), Word(word::Separator), Word(word::Font)}, err::kgr::ExpectedStringVariable},
      {{StrVar(0), StrVar(1), Word(word::Separator), Word(word::Font)}, err::kgr::WrongVariableCount},
      {{NumVar(0), Word(word::Separator), Word(word::Scale)}, err::kgr::BadOperand},
  };
  for (const Case& c : cases) {
    TStatement s(code::GETINFO);
    s << c.ops;
    EXPECT_EQ(s.Run(), c.error) << s.Text();
    // Unlike GETPOS, a failing GETINFO keeps its operands on the bus: the end equals the number of
    // cells the statement pushed.
    EXPECT_EQ(OperandBus.ArgEnd(), static_cast<int>(s.Cells().size()));
  }
  // Answers before the error stay.
  view->SetPenColorIndex(9);
  // Questions are answered from left to right, so the pen colour is already stored when the
  // unknown word Shift is reached.
  EXPECT_EQ((TStatement(code::GETINFO) << NumVar(0) << Word(word::Separator) << Word(word::Grcol) << NumVar(1)
                                       << Word(word::Separator) << Word(word::Shift))
                .Run(),
            err::kgr::BadOperand);
  EXPECT_EQ(QelGetNumber(1502), 9);
}

// --- VECTOR ---

TEST_F(KgrQuery, VectorOperandErrors) {
  // The four numbers of View are left, bottom, right and top as fractions. For example 0.5, 0,
  // 0.4, 1 has its right edge left of its left one, and 1.5 lies outside 0 to 1.
  struct Case {
    std::vector<TOperandCell> ops;
    int error;
  } cases[] = {
      {{Num(1), Num(1), Num(1), Word(word::A, 30), Word(word::A, 40)}, err::kgr::DirectionAndAngles},
      {{Word(word::A, 30), Num(1)}, err::kgr::SecondAngleMissing},
      {{Word(word::View, 0), Num(0), Num(1.5), Num(1)}, err::kgr::ValueOutOfRange},
      {{Word(word::View, 0.5), Num(0), Num(0.4), Num(1)}, err::kgr::RightLeftOfLeft},
      {{Word(word::View, 0), Num(0.5), Num(1), Num(0.4)}, err::kgr::BottomAboveTop},
      {{Word(word::View, 0), Num(0), Str("x"), Num(1)}, err::kgr::NotANumber},
      {{Word(word::Into, 1), Num(2)}, err::kgr::NotANumber},
      {{Num(1), Num(2)}, err::kgr::NotANumber},
      {{Word(word::M, 1)}, err::kgr::BadOperand},
  };
  View3DState before;
  View3DGetState(before);
  for (const Case& c : cases) EXPECT_EQ((TStatement(code::VECTOR) << c.ops).Run(), c.error);
  // Compared once after the whole table: not one of the refused statements may have changed part
  // of the state before its error was found.
  EXPECT_TRUE(View3DSameState(before));
}

TEST_F(KgrQuery, VectorSetsEyeModeWindowAndDirection) {
  ASSERT_EQ((TStatement(code::VECTOR) << Word(word::Into, 1) << Num(2) << Num(3) << Word(word::Y)
                                      << Word(word::View, 0.1) << Num(0.2) << Num(0.3) << Num(0.4) << Num(1)
                                      << Num(2) << Num(13))
                .Run(),
            0);
  View3DState s;
  View3DGetState(s);
  EXPECT_EQ(s.AxisMode, 2);
  EXPECT_EQ(s.EyeX, 1);
  EXPECT_EQ(s.EyeZ, 3);
  double tx, ty, tz, ex, ey, ez;
  View3DGetAxes(tx, ty, tz, ex, ey, ez);
  // From the eye (1, 2, 3) to (1, 2, 13) is (0, 0, 10), which becomes the unit vector (0, 0, 1),
  // so the z components differ by 1.
  EXPECT_NEAR(tz - ez, 1, 1e-6);  // looking from the eye towards (1, 2, 13)
  // Fractions held as 6-byte reals.
  EXPECT_NEAR(Real48Decode(View3DAxesWindow[0]), 0.1, 1e-11);
  // The operands come as left, bottom, right, top, but the array keeps the right edge next to the
  // left one, so index 1 holds 0.3 and not 0.2. The tolerance allows for the 40-bit significand of
  // a 6-byte real.
  EXPECT_NEAR(Real48Decode(View3DAxesWindow[1]), 0.3, 1e-11);
}

TEST_F(KgrQuery, VectorWithOnlyANameRotatesWithTheMouse) {
  // Static, so that the lambda can count without a capture. It is set to zero separately because a
  // static keeps its value if the test is repeated in one process.
  static int redraws;
  redraws = 0;
  KgrRunSubProc = [](std::string_view) { ++redraws; };
  console.Click(50, 0);  // the mouse moves while the button is held
  console.held = 1;
  View3DState before;
  View3DGetState(before);
  ASSERT_EQ((TStatement(code::VECTOR) << Str("REDRAW")).Run(), 0);
  EXPECT_EQ(std::string(LongStrView(KgrRedrawSubName)), "REDRAW");
  EXPECT_EQ(redraws, 1);
  View3DState after;
  View3DGetState(after);
  EXPECT_NE(after.Azimuth, before.Azimuth);
  // With output off the rotation is skipped.
  GraphOutputMode = 0;
  console.Click(90, 0);
  console.held = 1;
  ASSERT_EQ((TStatement(code::VECTOR) << Str("REDRAW")).Run(), 0);
  // Still 1 from the first run: with output mode 0 the redraw subroutine isn't called.
  EXPECT_EQ(redraws, 1);
  // Drops any input that the skipped rotation left in the queue.
  console.script.clear();
}

}  // namespace
}  // namespace kv::test
