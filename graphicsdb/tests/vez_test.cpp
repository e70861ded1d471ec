// The VEZ module's dispatcher and the geometric drawing statements.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/kgr_module.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/module_table.h"

namespace kv::test {
namespace {

using Vez = VezTest;
using vez::kA;
using vez::kAxis;
using vez::kC;
using vez::kN;
using vez::kR;
using vez::kRgt;
using vez::kTypl;

// Puts statements on the operand bus, runs them through the module's dispatcher and compares the
// error number, the records written, the drawing and the recorded program text. Records are taken
// as raw bytes, with the element number at byte 8 and the line type at byte 10. Further on,
// recorded text is saved when the module ends, read back from its file and translated again. The
// view's line style, the hooks and the XML base are shared between statements, so tests that
// disturb them check or restore them.
int16_t NumberOf(const std::vector<uint8_t>& r) { return LoadUnaligned<int16_t>(r.data() + 8); }
// The offset comes from the layout of one record type, so it is valid only for a record of that
// code.
double RecordRealAt(const std::vector<uint8_t>& r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r.data() + at)); }

TEST_F(Vez, ModuleIsEntrySixAndAnswers55ForWhatItDoesNotDo) {
  EXPECT_EQ(ModuleTable[kVezModuleIndex].Name.Str(), "VEZ");
  EXPECT_EQ(ModuleTable[kVezModuleIndex].Dispatcher, &VezDispatch);
  // 55 answers a code without an action, whether it lies among the known statements or past the
  // last one.
  EXPECT_EQ(TVezStatement(vez::kTrs + 1).Run(), 55);
  EXPECT_EQ(TVezStatement(vez::kOutTree).Run(), 55);
  EXPECT_EQ(TVezStatement(vez::kLastStatement + 1).Run(), 55);
  EXPECT_EQ(TVezStatement(vez::kUpdate).Run(), 0);
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << "the operands are consumed";
}

// Starting the module hooks the model eraser and the hatch parts into the store; a test that
// ran it hands the next one the store it found (a later pick test erasing a model header
// would otherwise erase to the segment's end through a hook it never asked for).
TEST(VezHooks, ATestThatStartsTheModuleLeavesTheStoreAsItFoundIt) {
  // The empty body makes the fixture a concrete class, and the using lines make its protected
  // steps callable, so a plain TEST can run set-up and tear-down by hand.
  struct TOne : VezTest {
    void TestBody() override {}
    using VezTest::SetUp;
    using VezTest::TearDown;
  };
  // The hooks are saved and then cleared. Hooks still set by something earlier would make the
  // checks after set-up pass without the module having done anything.
  const TDogHooks before = TDogHooks::Now();
  DogDeleteHatchCuts = nullptr;
  EraseModel = nullptr;
  DrawHatch = nullptr;
  {
    TOne one;
    one.SetUp();
    EXPECT_NE(EraseModel, nullptr);
    EXPECT_NE(DogDeleteHatchCuts, nullptr);
    EXPECT_NE(DrawHatch, nullptr);
    one.TearDown();
  }
  // The fixture is already destroyed here, so the checks cover its whole life, and null means that
  // the state it found has come back.
  EXPECT_EQ(EraseModel, nullptr);
  EXPECT_EQ(DogDeleteHatchCuts, nullptr);
  EXPECT_EQ(DrawHatch, nullptr);
  before.Restore();
}

TEST_F(Vez, CutWritesAndRecordsEachPairWithItsOwnNumber) {
  LogExports();
  view->SetLineStyle(3);
  TVezStatement s(vez::kCut);
  // N stands between the two pairs and counts only for the pair after it, so the first line has
  // number 0 and the second has 5.
  s << Pt(0, 0) << Pt(10, 0) << WordCell(kN, 5) << Pt(10, 10) << Pt(0, 10);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][0], kDogCut);
  EXPECT_EQ(NumberOf(records[0]), 0);
  EXPECT_EQ(NumberOf(records[1]), 5);
  EXPECT_EQ(records[1][10], 3) << "the view's line style";
  EXPECT_EQ(RecordRealAt(records[1], offsetof(TDogCut, Y1)), 10);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 10 0", "line 10 10 0 10"}));
  // One statement with two pairs is recorded as two statements, and a number is written only where
  // one was given.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"cut p[x(0), y(0)], p[x(10), y(0)]",
                                                "cut n.5, p[x(10), y(10)], p[x(0), y(10)]"}));
  EXPECT_EQ(view->lineType, 3);
}

TEST_F(Vez, LineTypeBetweenTwoLinesChangesTheSecondOnly) {
  view->SetLineStyle(1);
  TVezStatement s(vez::kCut);
  s << Pt(0, 0) << Pt(10, 0) << WordCell(kTypl, 2) << Pt(10, 10) << Pt(0, 10);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][10], 1);
  EXPECT_EQ(records[1][10], 2);
  // The change of line type is recorded as a statement of its own between the two cuts, so running
  // the text again restyles the second line only.
  ASSERT_EQ(Recorded().size(), 3u);
  EXPECT_EQ(Recorded()[1], "setLine 2");
  EXPECT_EQ(view->lineType, 1) << "restored after the statement";
}

TEST_F(Vez, CircleOfTheLargestRadiusBeforeAxisGetsCentreLines) {
  LogExports();
  TVezStatement s(vez::kCrk);
  // Two radii behind one centre draw two circles, and AXIS marks only the larger one.
  s << Pt(0, 0) << NumCell(10) << NumCell(20) << WordCell(kAxis);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][offsetof(TDogCrk, Axis)], 0);
  EXPECT_EQ(records[1][offsetof(TDogCrk, Axis)], 1);
  // The centre line runs from -22 to 22, which is 2 past the radius of 20 at each end.
  EXPECT_EQ(log.items.back(), "line 0 -22 0 22");
  EXPECT_EQ(Recorded().back(), "crk p[x(0), y(0)], 20, axis");
}

TEST_F(Vez, ThreadArcAndCircleOperandAndArcByAngles) {
  TVezStatement crk(vez::kCrk);
  // R behind a centre draws a thread arc, which takes N, while the circle operand brings its own
  // centre and radius. This one statement therefore leaves two records of different codes.
  crk << Pt(1, 2) << WordCell(kN, 3) << WordCell(kR, 4) << ElemCells(kC, 5, 6, 7);
  ASSERT_EQ(crk.Run(), 0) << crk.Text();
  TVezStatement arc(vez::kArc);
  // The second angle comes from a point: (-1, 0) seen from the centre (0, 0) is at 180 degrees,
  // stored as pi.
  arc << Pt(0, 0, 9) << NumCell(-5) << WordCell(kA, 90) << Pt(-1, 0);
  ASSERT_EQ(arc.Run(), 0) << arc.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0][0], kDogArc);
  EXPECT_EQ(records[0][10], 2) << "a thread arc is thin";
  EXPECT_EQ(NumberOf(records[0]), 3);
  EXPECT_EQ(records[1][0], kDogCrk);
  EXPECT_EQ(RecordRealAt(records[1], offsetof(TDogCrk, Radius)), 7);
  EXPECT_EQ(RecordRealAt(records[2], offsetof(TDogArc, Radius)), 5) << "the radius's absolute value";
  EXPECT_NEAR(RecordRealAt(records[2], offsetof(TDogArc, EndAngle)), M_PI, 1e-9);
  // The text holds the values after they were worked out: -5 appears as 5, and the point as
  // a(180).
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"crk n.3, p[x(1), y(2)], r(4)", "crk p[x(5), y(6)], 7",
                                                "arc p[x(0), y(0)], 5, a(90), a(180)"}));
}

TEST_F(Vez, BoxRecordsItsCornerAngleSizesAndAxisFlags) {
  TVezStatement s(vez::kBox);
  // The angle is stored in radians, 30 degrees as pi/6, but recorded in degrees. The height keeps
  // its minus sign, unlike the radius of an arc.
  s << Pt(1, 1) << WordCell(kA, 30) << NumCell(20) << NumCell(-10) << WordCell(vez::kLY);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(RecordRealAt(records[0], offsetof(TDogBox, Angle)), M_PI / 6, 1e-9);
  EXPECT_EQ(RecordRealAt(records[0], offsetof(TDogBox, Height)), -10);
  EXPECT_EQ(records[0][offsetof(TDogBox, AxisY)], 1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"box p[x(1), y(1)], a(30), 20, -10, ly"}));
}

TEST_F(Vez, PositionAndSectionLineRecordTheirTextsAsLiterals) {
  TVezStatement poz(vez::kPoz);
  // %41 is decoded to A before the text is cut, so five characters remain and the first four are
  // kept. Cutting first would have split the escape.
  poz << Pt(0, 0) << Pt(10, 10) << StrCell("a\"b%41x") << NumCell(12) << WordCell(kRgt);
  ASSERT_EQ(poz.Run(), 0) << poz.Text();
  TVezStatement trs(vez::kTrs);
  trs << StrCell("B") << Pt(0, 0) << Pt(5, 0) << WordCell(vez::kLeft);
  ASSERT_EQ(trs.Run(), 0) << trs.Text();
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  // The record's bytes need not be aligned for the struct, so they are copied into one and not
  // read through a cast.
  TDogPoz p;
  std::memcpy(&p, records[0].data(), sizeof p);
  EXPECT_EQ(p.Count, 2);
  EXPECT_EQ(p.Text[0].Str(), "a\"bA") << "the first 4 characters, stored";
  EXPECT_EQ(p.Text[1].Str(), "12");
  EXPECT_EQ(p.Right, 1);
  // The quote is written as %22 so that it cannot close the literal early, and rgt stands before
  // the texts although it was given last.
  EXPECT_EQ(Recorded()[0], "poz p[x(0), y(0)], p[x(10), y(10)], rgt, \"a%22bA\", \"12\"");
  EXPECT_EQ(Recorded()[1], "trs \"B\", left, p[x(0), y(0)], p[x(5), y(0)]");
}

TEST_F(Vez, FrozenLayerGetsItsRecordsAndTextButNoDrawing) {
  // The frozen flag is set on a copy of the layer and saved through the store; changing the copy
  // alone would have no effect.
  TDogLayerRecord l = Dog.Base[1].Layers[1];
  l.Frozen = 1;
  ASSERT_TRUE(DogSaveLayer(l));
  LogExports();
  TVezStatement cut(vez::kCut);
  cut << Pt(0, 0) << Pt(1, 1);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  TVezStatement poz(vez::kPoz);
  poz << Pt(0, 0) << Pt(1, 1) << StrCell("1");
  ASSERT_EQ(poz.Run(), 0) << poz.Text();
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_TRUE(log.items.empty());
  EXPECT_EQ(Recorded().size(), 2u) << "a rebuilt base keeps them";
}

TEST_F(Vez, RecordingWithoutAnXmlBaseWritesNothing) {
  // Recording is still switched on here. Without an XML base the statement then returns 0 but
  // leaves out its record too, not just the text.
  DogXml.Base.reset();
  TVezStatement s(vez::kCut);
  s << Pt(0, 0) << Pt(1, 1);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_TRUE(Records().empty());
  EXPECT_TRUE(Recorded().empty());
}

// One row of the error table: the name appears only in a failure message, and the operands are the
// complete cell list in bus order.
struct ErrorCase {
  const char* what;
  int code;
  std::vector<TOperandCell> operands;
  int error;
};

// A point or circle takes four cells and a number or word one, so operand lists of different
// lengths are joined into the flat list the bus expects.
std::vector<TOperandCell> Join(std::initializer_list<std::vector<TOperandCell>> parts) {
  std::vector<TOperandCell> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(Vez, StatementsReportTheirErrorNumbers) {
  // An undefined point or circle is one whose last value is 1e37. Some rows aim at a less obvious
  // path: the cut without a partner has four loose numbers behind its point, as many cells as a
  // second point needs, yet it reports 24 because they are not a point.
  const ErrorCase cases[] = {
      {"cut too short", vez::kCut, Pt(0, 0), 24},
      {"cut point without partner", vez::kCut, Join({Pt(0, 0), {NumCell(1), NumCell(2), NumCell(3), NumCell(4)}}), 24},
      {"cut undefined point", vez::kCut, Join({Pt(0, 0), NoPoint()}), 26},
      {"cut bad operand", vez::kCut, Join({{NumCell(1)}, Pt(0, 0), Pt(1, 1)}), 113},
      {"cut bad line type", vez::kCut, Join({{WordCell(kTypl, 5)}, Pt(0, 0), Pt(1, 1)}), 78},
      {"crk first operand", vez::kCrk, {NumCell(5)}, 14},
      {"crk undefined centre", vez::kCrk, Join({NoPoint(), {NumCell(5)}}), 15},
      {"crk undefined circle", vez::kCrk, ElemCells(kC, 0, 0, 1e37), 16},
      {"crk bad operand", vez::kCrk, Join({Pt(0, 0), {StrCell("x")}}), 17},
      {"crk bad line type", vez::kCrk, Join({Pt(0, 0), {WordCell(kTypl, 0)}}), 77},
      {"arc bad operand", vez::kArc, {StrCell("x")}, 2},
      {"arc undefined point", vez::kArc, NoPoint(), 97},
      {"arc undefined circle", vez::kArc, ElemCells(kC, 0, 0, 1e37), 98},
      {"arc no centre", vez::kArc, {NumCell(5)}, 102},
      {"arc no radius", vez::kArc, Pt(0, 0), 103},
      {"arc one angle", vez::kArc, Join({Pt(0, 0), {NumCell(5), WordCell(kA, 1)}}), 87},
      {"arc bad line type", vez::kArc, {WordCell(kTypl, 9)}, 128},
      {"box undefined corner", vez::kBox, NoPoint(), 19},
      {"box third size", vez::kBox, Join({Pt(0, 0), {NumCell(1), NumCell(2), NumCell(3)}}), 20},
      {"box one size", vez::kBox, Join({Pt(0, 0), {NumCell(1)}}), 21},
      {"box bad operand", vez::kBox, {StrCell("x")}, 22},
      {"box no corner", vez::kBox, {NumCell(1), NumCell(2)}, 23},
      {"box bad line type", vez::kBox, {WordCell(kTypl, 0)}, 79},
      {"poz undefined point", vez::kPoz, NoPoint(), 10},
      {"poz third point", vez::kPoz, Join({Pt(0, 0), Pt(1, 1), Pt(2, 2)}), 11},
      {"poz seventh text", vez::kPoz,
       {NumCell(1), NumCell(2), NumCell(3), NumCell(4), NumCell(5), NumCell(6), NumCell(7)}, 11},
      {"poz bad operand", vez::kPoz, {WordCell(kAxis)}, 12},
      {"poz one point", vez::kPoz, Pt(0, 0), 13},
      {"trs undefined point", vez::kTrs, NoPoint(), 27},
      {"trs bad operand", vez::kTrs, {NumCell(1)}, 28},
      {"trs one point", vez::kTrs, Pt(0, 0), 31},
      {"outbmp three numbers", vez::kOutBmp, {StrCell("a.bmp"), NumCell(1), NumCell(2), NumCell(3)}, 112},
      {"outbmp bad operand", vez::kOutBmp, {WordCell(kAxis)}, 113},
      {"outbmp no file", vez::kOutBmp, {NumCell(1), NumCell(2)}, 114},
  };
  // Each row gets a statement of its own, so the operands of a failed one cannot reach the next.
  for (const ErrorCase& c : cases) {
    TVezStatement s(c.code);
    s << c.operands;
    EXPECT_EQ(s.Run(), c.error) << c.what << " " << s.Text();
  }
  std::vector<TOperandCell> many;
  // Twenty-one points exceed what one section line can take, which has an error number of its own.
  for (int i = 0; i < 21; ++i) many = Join({many, Pt(i, 0)});
  TVezStatement trs(vez::kTrs);
  trs << many;
  EXPECT_EQ(trs.Run(), 32) << trs.Text();
}

TEST_F(Vez, FailedStatementLeavesTheLineStyleAndTheWrittenRecords) {
  view->SetLineStyle(3);
  TVezStatement s(vez::kCut);
  // The first pair is already stored when the undefined point stops the statement with 26. Nothing
  // is rolled back except the line style, which TYPL had changed to 2 by then.
  s << Pt(0, 0) << Pt(1, 1) << WordCell(kTypl, 2) << Pt(2, 2) << NoPoint();
  EXPECT_EQ(s.Run(), 26) << s.Text();
  EXPECT_EQ(view->lineType, 3);
  EXPECT_EQ(Records().size(), 1u) << "the first line stays";
}

TEST_F(Vez, OutsegmDrawsTheSegmentAPathNames) {
  TVezStatement cut(vez::kCut);
  cut << Pt(-50, 0) << Pt(50, 0);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  // CUT has already drawn the line, so the view is cleared first; otherwise the picture could look
  // the same before and after OUTSEGM.
  view->ClearViewport();
  const std::string before = Pixels();
  TVezStatement out(vez::kOutSegm);
  // A single backslash is the path of the root segment, the one that holds the line.
  out << StrCell("\\");
  ASSERT_EQ(out.Run(), 0) << out.Text();
  EXPECT_NE(Pixels(), before);
  TVezStatement missing(vez::kOutSegm);
  missing << StrCell("\\NOSUCH");
  EXPECT_EQ(missing.Run(), 90) << missing.Text();
  TVezStatement tooLong(vez::kOutSegm);
  // Nine characters are too long for a segment name, which is reported as 75 and not as the 90 of
  // a segment that was not found.
  tooLong << StrCell("ABCDEFGHI");
  EXPECT_EQ(tooLong.Run(), 75) << tooLong.Text();
}

TEST_F(Vez, SimpleModelModeLetsOnlyLayerRun) {
  AttachStub();
  StubCall<void (*)(bool)>("StubSetSimpleModel")(true);
  TVezStatement s(vez::kCut);
  s << Pt(0, 0) << Pt(1, 1);
  EXPECT_EQ(s.Run(), 55) << s.Text();
  EXPECT_TRUE(Records().empty());
  StubCall<void (*)(bool)>("StubSetSimpleModel")(false);
  // The same statement with the same operands succeeds once the mode is off, so the 55 came from
  // the mode alone.
  EXPECT_EQ(s.Run(), 0) << s.Text();
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST_F(Vez, RecordedLinesAndKgrsReachTheBaseWhichTheModuleEndSaves) {
  TVezStatement cut(vez::kCut);
  cut << Pt(0, 0) << Pt(10, 0);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  ASSERT_NE(KgrRecordProc, nullptr);
  // The recording hook is called by hand, as a KGR statement would do it. The line must land in
  // the same segment text, behind the cut.
  KgrRecordProc("grcol 4");
  EXPECT_TRUE(DogXml.Base->Modified());
  // The name is copied now because ending the module drops the base, and the file is needed
  // afterwards to read the text back.
  const std::string file = DogXml.Base->FileName();
  TVezStatement(vez::kEnd).Run();
  EXPECT_EQ(DogXml.Base, nullptr);
  EXPECT_EQ(KgrRecordProc, nullptr) << "recording ends with the module";
  auto back = tXMLBase::CreateFromFile(file, nullptr, nullptr);
  EXPECT_EQ(back->FindSegment(1)->ProgramLines(),
            (std::vector<std::string>{"cut p[x(0), y(0)], p[x(10), y(0)]", "grcol 4"}));
  // The module is started again because tear-down ends it once more.
  TVezStatement(vez::kStart).Run();
}

TEST_F(Vez, FailedSaveIsReportedAndTheBaseStaysChanged) {
  // The folder does not exist, so the save has to fail. A new base already counts as changed, and
  // it must still do so afterwards, or the failed save would pass for a finished one.
  DogXml.Base = DogNewXmlBase((dir_ / "no such folder" / "drawing.sgb").string());
  ASSERT_TRUE(DogXml.Base->Modified());
  // The dialog handler captures nothing, so the text it receives needs static storage; it is
  // cleared because it survives a repeated run.
  static std::string shown;
  shown.clear();
  const uint8_t messages = MessagesOn;
  // Messages are switched on so that the report reaches the dialog, and the former setting is put
  // back with the former dialog.
  MessagesOn = 1;
  auto previous = SetErrorDialog([](const std::string& text, const std::vector<std::string>&, int) {
    shown = text;
    return 1;
  });
  EXPECT_FALSE(DogXmlSave());
  SetErrorDialog(previous);
  MessagesOn = messages;
  EXPECT_NE(shown.find(" 1 VEZ : "), std::string::npos) << shown;
  EXPECT_TRUE(DogXml.Base->Modified());
  // The base is dropped here so that the module's end in tear-down does not try to save it to the
  // missing folder again.
  DogXml.Base.reset();
}

TEST_F(Vez, RecordedTextTranslatesAgain) {
  TVezStatement cut(vez::kCut);
  // A negative fraction, a very small number and one with many digits test that numbers are
  // recorded in a form the translator can read.
  cut << WordCell(kN, 5) << Pt(0.5, -1.25) << Pt(1e-7, 12345.678901234);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  TVezStatement crk(vez::kCrk);
  crk << Pt(1, 2) << NumCell(10) << WordCell(kAxis) << WordCell(kR, 3);
  ASSERT_EQ(crk.Run(), 0) << crk.Text();
  TVezStatement box(vez::kBox);
  box << Pt(1, 1) << WordCell(kA, 30) << NumCell(20) << NumCell(-10) << WordCell(vez::kLX);
  ASSERT_EQ(box.Run(), 0) << box.Text();
  TVezStatement arc(vez::kArc);
  arc << Pt(0, 0) << NumCell(5) << WordCell(kA, 0) << WordCell(kA, 90) << WordCell(kTypl, 3);
  ASSERT_EQ(arc.Run(), 0) << arc.Text();
  TVezStatement poz(vez::kPoz);
  // A quote, a percent sign and a line break would each damage the literal or its line if they
  // were recorded as they are.
  poz << Pt(0, 0) << Pt(10, 10) << StrCell("\"%\nx") << WordCell(kRgt);
  ASSERT_EQ(poz.Run(), 0) << poz.Text();
  TVezStatement trs(vez::kTrs);
  trs << StrCell("\"") << Pt(0, 0) << Pt(5, 0);
  ASSERT_EQ(trs.Run(), 0) << trs.Text();
  // The recorded text is bare statements, so the test supplies the frame of a program: the system
  // lines for the modules in front and END behind.
  std::vector<std::string> lines{"system kgr", "system gps", "system vez", "positiv off"};
  for (const std::string& l : Recorded()) {
    // A recorded statement has to stay on one line, because the translator receives the program as
    // a list of lines.
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
    lines.push_back(l);
  }
  lines.push_back("END");
  // The streamed part runs only if the check fails, and it then prints the whole program beside
  // the translator's messages.
  EXPECT_EQ(TranslationErrors(lines), std::vector<std::string>{}) << [&] {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }();
}

}  // namespace
}  // namespace kv::test
