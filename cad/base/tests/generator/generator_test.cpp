// Segments of a .dog base as program text: the statement forms, the settings and their
// post-pass, hatches, tables and models, checked line by line.
#include <gtest/gtest.h>

#include <cmath>

#include "cad/base/tests/generator/dog_source.h"
#include "cad/base/xb_program_text.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "platform/codepage.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

TEST(XbLiterals, StoredTextsAndNamesStayOneLiteral) {
  // Element texts: the quote joined in, the codec's escapes for the rest (866 -> 1251).
  EXPECT_EQ(XbOemToLiteral("a\"b"), "a\"+chr(34)+\"b");
  // This byte is a box-drawing character in code page 866 with no counterpart in 1251, so it is
  // kept as its OEM code in hex.
  EXPECT_EQ(XbOemToLiteral("\xB3"), "%B3");
  // Left alone, %41 would decode to the letter A; escaping the percent itself as %25 prevents
  // that.
  EXPECT_EQ(XbOemToLiteral("%41"), "%2541") << "read back as the three characters";
  EXPECT_EQ(XbOemToLiteral("1\r\n2"), "1%0D%0A2");
  EXPECT_EQ(XbOemToLiteral("\x8F\xE0"), "\xCF\xF0") << "OEM Cyrillic";
  // The way back: the literal x%2541%B3%0A gives the OEM bytes it was made from.
  EXPECT_EQ(DogTextEncode(XbOemToLiteral("x%41\xB3\n")), "x%41\xB3\n");
  // Names: read as they stand, so only the quote and control characters are joined in.
  EXPECT_EQ(XbNameLiteral("plan \"1\".bmp"), "plan \"+chr(34)+\"1\"+chr(34)+\".bmp");
  EXPECT_EQ(XbNameLiteral("a\nb%"), "a\"+chr(10)+\"b%");
  // Text kinds of the parameter dialogs.
  EXPECT_TRUE(IsStringVarName("name$"));
  EXPECT_FALSE(IsStringVarName("name"));
  EXPECT_TRUE(IsListText("1,2"));
  // A list needs something before its first comma, and a comma inside quotes does not separate
  // items.
  EXPECT_FALSE(IsListText(",2"));
  EXPECT_FALSE(IsListText("\"a,b\""));
  // Only the outer pair of quotes may be there; one in the middle, as in the next case, would end
  // the literal early.
  EXPECT_TRUE(XbQuoteFreeInside("\"abc\""));
  EXPECT_FALSE(XbQuoteFreeInside("\"a\"c\""));
}

// Trailing zeros and a needless decimal point are left out and long fractions are cut. Angles are
// held in radians and written in degrees, so half of pi becomes 90.
TEST(XbLiterals, Numbers) {
  EXPECT_EQ(XbFloatToText(5), "5");
  EXPECT_EQ(XbFloatToText(0.5), "0.5");
  EXPECT_EQ(XbFloatToText(1.0 / 3), "0.33333333333");
  EXPECT_EQ(XbAngleToText(M_PI / 2), "90");
}

class Generator : public DogSourceTest {};

// No setting is in force at the start of a program, so the first element writes its layer, colour
// and line type ahead of itself.
TEST_F(Generator, OneLineSegmentWithItsSettings) {
  Add(Cut(10, 20, 30.5, 40, 2, 3, 1));
  EXPECT_EQ(Generate(), (Lines{"layer n.2", "grCol 3", "setLine 1", "cut p[x(10), y(20)], p[x(30.5), y(40)]"}));
  // The header's shell with a twentieth on every side.
  ASSERT_GE(segment_->LayerHigh(), 0);
}

// The second cut shares all settings of the first and adds only its own line. The arc differs in
// line type alone, so setLine 2 is the one setting before it. Its negative radius is written with
// its sign.
TEST_F(Generator, SettingsWrittenOnceAndNumbersInTheirShortestForm) {
  Add(Cut(0, 0, 1, 1));
  Add(Cut(1, 1, 2, 2));
  TDogCrk c = Circle(5, 0.5, 1.0 / 3);
  c.Axis = 1;
  Add(c);
  TDogArc a{};
  a.Head.Code = kDogArc, a.Head.Layer = 1, a.Head.Color = 7, a.Head.LineType = 2;
  a.StartAngle = R48(0), a.EndAngle = R48(M_PI / 2), a.CX = R48(1), a.CY = R48(2), a.Radius = R48(-3);
  Add(a);
  EXPECT_EQ(Generate(), (Lines{"layer n.1", "grCol 7", "setLine 1", "cut p[x(0), y(0)], p[x(1), y(1)]",
                               "cut p[x(1), y(1)], p[x(2), y(2)]", "crk p[x(5), y(0.5)], 0.33333333333, axis",
                               "setLine 2", "arc p[x(1), y(2)], -3, a(0), a(90)"}));
}

// A record's group (block) comes before the first statement of another group; the segment's
// program ends back in group 0.
TEST_F(Generator, GroupsBecomeDefBlockStatements) {
  TDogCut grouped = Cut(0, 0, 1, 0);
  grouped.Head.Block = 7;
  Add(Cut(0, 1, 1, 1));
  Add(grouped);
  // Still group 7, so no second defBlock comes between the two cuts.
  grouped.Y1 = grouped.Y2 = R48(2);
  Add(grouped);
  TDogCrk circle = Circle(5, 5, 1);
  // The highest 16-bit group has to come out as 65535; read as a signed number it would be -1.
  circle.Head.Block = 65535;
  Add(circle);
  EXPECT_EQ(Generate(), (Lines{"layer n.1", "grCol 7", "setLine 1", "cut p[x(0), y(1)], p[x(1), y(1)]", "defBlock n.7",
                               "cut p[x(0), y(0)], p[x(1), y(0)]", "cut p[x(0), y(2)], p[x(1), y(2)]",
                               "defBlock n.65535", "crk p[x(5), y(5)], 1", "defBlock n.0"}));
}

TEST_F(Generator, TextWithQuoteControlAndPercentStaysALiteral) {
  // One text with all the cases: the quote is joined in as chr(34), byte B3 becomes %B3, the
  // percent %25 and the line feed %0A.
  Add(Text(1, 2, 5, "a\"b\xB3%41\n"));
  // Font number 1 is the slot Text uses by default, which is how the record gets the name
  // KAVRO.FNT.
  const Lines lines = Generate(0, {{1, "KAVRO.FNT", 0}});
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "string p[x(1), y(2)], h(5), \"a\"+chr(34)+\"b%B3%2541%0A\"");
  EXPECT_EQ(lines[lines.size() - 2], "font \"KAVRO.FNT\"") << "the size in force: no fontSize";
}

TEST_F(Generator, NamesFromTheBaseCannotEndTheirLiteral) {
  TDogBitmap b{};
  b.Head.Code = kDogBitmap, b.Head.Layer = 3;
  // Scale 1 and this transparent colour are left out of the statement. The second bitmap, with
  // scale 2 and colour 255, has both written.
  b.X = R48(1), b.Y = R48(2), b.Scale = R48(1), b.Visible = 1, b.Transparent = 1, b.TransparentColor = 3330710;
  // Copied as it stands, the quote would close the literal and the line break would start a
  // savewind statement of its own.
  b.FileName = "a\"\r\nsavewind \"x.bmp";
  Add(b);
  b.Scale = R48(2), b.Visible = 0, b.TransparentColor = 255, b.NoScale = 1, b.FileName = "plan.bmp";
  Add(b);
  TDogHatch h{};
  h.Head.Code = kDogHatch, h.Head.Layer = 3, h.Head.Color = 1;
  // A hatch at 45 degrees with step 6 is written without either value. The next one, at angle 0
  // with step 2.5, names both.
  h.X = R48(5), h.Y = R48(6), h.Angle = R48(0.78539816339744830963), h.Step = R48(6);
  Add(h);
  h.Angle = R48(0), h.Step = R48(2.5);
  Add(h);
  EXPECT_EQ(Generate(), (Lines{"layer n.3", "bitmap \"a\"+chr(34)+\"\"+chr(13)+\"\"+chr(10)+\"savewind \"+chr(34)+\"x.bmp\", x(1), y(2), visible, transparent",
                               "bitmap \"plan.bmp\", x(1), y(2), m(2), transparent, 255, noScale", "grCol 1",
                               "hatch p[x(5), y(6)]", "hatch p[x(5), y(6)], step 2.5, a(0)"}));
}

// A setting goes when another of its kind replaces it before a statement uses it, or when it
// repeats the value in force. In the fourth case grCol 3 is dropped because font does not use a
// colour, while grCol 4 stays for sizeL.
TEST_F(Generator, UselessSettingsAreRemovedAndUsedOnesKept) {
  struct Case {
    Lines In, Out;
  } cases[] = {
      {{"layer n.1", "layer n.2", "cut p"}, {"layer n.2", "cut p"}},                         // replaced before use
      {{"layer n.1", "cut p", "layer n.1", "cut q"}, {"layer n.1", "cut p", "cut q"}},       // same value again
      {{"fontSize real 5", "cut p", "cut q"}, {"fontSize real 5", "cut p", "cut q"}},        // nothing replaces it
      {{"grCol 3", "font \"A\"", "grCol 4", "sizeL p"}, {"font \"A\"", "grCol 4", "sizeL p"}},  // other kinds pass
      {{"setLine 2", "string p", "setLine 1", "cut p"}, {"string p", "setLine 1", "cut p"}},          // a text uses no line type
      {{"grCol 3", "call \"m\"", "grCol 4", "cut p"}, {"grCol 3", "call \"m\"", "grCol 4", "cut p"}},  // models draw
  };
  for (Case& c : cases) {
    // Works on the list in place, so In holds the result afterwards.
    tXBDogConverter::RemoveUselessSettings(c.In, nullptr);
    EXPECT_EQ(c.In, c.Out);
  }
}

// An element named by a hatch gets a number, and one named by two hatches keeps the same number in
// both. Numbers follow the order of drawing, not of the lists: c is the third cut and is cut 3,
// though the fill names it first.
TEST_F(Generator, HatchesShareTheirNumberedElements) {
  const TDogAddress a = Add(Cut(0, 0, 10, 0));
  const TDogAddress b = Add(Cut(10, 0, 10, 10));
  const TDogAddress c = Add(Cut(10, 10, 0, 0));
  TDogStroke s{};
  s.Head.Code = kDogStroke, s.Head.Layer = 1, s.Head.Color = 7;
  s.Angle = R48(M_PI / 4), s.Step = R48(2);
  Add(s);
  // The boundary list has to come directly behind its stroke or fill, since the record there is
  // taken for the boundary.
  AddRefList({{kDogCut, a}, {kDogCut, b}});
  TDogFill f{};
  f.Head.Code = kDogFill, f.Head.Layer = 1, f.Head.Color = 7;
  Add(f);
  AddRefList({{kDogCut, c}, {kDogCut, b}});
  EXPECT_EQ(Generate(), (Lines{"layer n.1", "grCol 7", "setLine 1", "cut n.1, p[x(0), y(0)], p[x(10), y(0)]",
                               "cut n.2, p[x(10), y(0)], p[x(10), y(10)]", "cut n.3, p[x(10), y(10)], p[x(0), y(0)]",
                               "stroke a(45), step 2, cut 1, cut 2", "fill cut 3, cut 2"}));
  // The highest number given to a cut, not the count of references: four entries name three cuts.
  EXPECT_EQ(segment_->MaxCutId(), 3);
}

TEST_F(Generator, AHatchWhoseBoundaryIsNotWrittenIsDropped) {
  TDogStroke s{};
  s.Head.Code = kDogStroke, s.Head.Layer = 1, s.Head.Color = 7;
  s.Step = R48(2);
  Add(s);
  // No cut is written for this address, so the stroke has no boundary to name and is left out. The
  // cut added next is named by no hatch and therefore gets no number.
  AddRefList({{kDogCut, {0, 200}}});
  Add(Cut(0, 0, 1, 1));
  EXPECT_EQ(Generate(), (Lines{"layer n.1", "grCol 7", "setLine 1", "cut p[x(0), y(0)], p[x(1), y(1)]"}));
}

TEST_F(Generator, ContourWithArcSpans) {
  TDogKont k{};
  k.Head.Code = kDogKont, k.Head.Layer = 1, k.Head.Color = 7, k.Head.LineType = 1;
  // The number of element records that follow; they are appended separately behind this one.
  k.Count = 3;
  Add(k);
  TDogContourElement e{};
  e.Code = kDogContourLine, e.X = R48(0), e.Y = R48(0);
  Add(e);
  e = {};
  // Each element holds the point where its span begins, and the span ends at the next element's
  // point. A, B and C are the arc's centre and radius: from (10, 0) around (10, 5) with radius 5
  // to (10, 10).
  e.Code = kDogContourArc, e.X = R48(10), e.Y = R48(0), e.A = R48(10), e.B = R48(5), e.C = R48(5);
  Add(e);
  // Cleared so that the arc's A, B and C do not carry over into the last element.
  e = {};
  e.Code = kDogContourLast, e.X = R48(10), e.Y = R48(10);
  Add(e);
  EXPECT_EQ(Generate(), (Lines{"layer n.1", "grCol 7", "setLine 1", "p1=x(0), y(0)", "p.2=x(10), y(0)",
                               "l.1=p.1, p.2", "p.3=x(10), y(10)", "c.1=p[x(10), y(5)], r(5)",
                               "k.1=p1, l.1, c.1, p.3", "outKont k.1"}));
}

TEST_F(Generator, ACellBehindOtherStatementsGoesBehindItsTableInItsOwnSettings) {
  TDogTable t{};
  t.Head.Code = kDogTable, t.Head.Layer = 1, t.Head.Color = 7;
  t.Columns = 2, t.Rows = 2;
  // Equal neighbours are written as one run: two widths of 20 give x(20), n(2), while heights 8
  // and 10 are two runs of one.
  t.Width[0] = t.Width[1] = 20;
  t.Height[0] = 8, t.Height[1] = 10;
  const TDogAddress at = Add(t);
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell, cell.Head.Layer = 1, cell.Head.Color = 7, cell.Head.FontSlot = 1;
  cell.Height = R48(3.5), cell.Align = 1;
  // A cell finds its table by the address of the table's record, not by its place in the segment.
  cell.OwnerPage = static_cast<int16_t>(at.Page), cell.OwnerOffset = static_cast<int16_t>(at.Offset);
  cell.Row = 1, cell.Column = 1, cell.Text = "A";
  Add(cell);
  Add(Cut(0, 0, 1, 1));
  // Stored behind the cut but written before it, next to its table. Its colour 5 and second font
  // are set for this one cell, then colour 7 and the first font are put back so that the cut is
  // drawn as stored.
  cell.Head.Color = 5, cell.Head.FontSlot = 2, cell.Column = 2, cell.Align = 2, cell.Text = "B";
  Add(cell);
  // Rows count from 1 and the table has two, so this cell leaves no statement.
  cell.Row = 3;  // outside the table
  Add(cell);
  EXPECT_EQ(Generate(0, {{1, "KAVRO.FNT", 0}, {2, "GOST.FNT", 0}}),
            (Lines{"layer n.1", "grCol 7", "gTabl p[x(0), y(0)], x(20), n(2), y(8), n(1), y(10), n(1)",
                   "font \"KAVRO.FNT\"", "gTablOut h(3.5), 1, 1, \"A\"", "font \"GOST.FNT\"", "grCol 5",
                   "gTablOut h(3.5), mode 2, 1, 2, \"B\"", "grCol 7", "font \"KAVRO.FNT\"", "setLine 1",
                   "cut p[x(0), y(0)], p[x(1), y(1)]"}));
}

TEST_F(Generator, LayersComeFromVisibleLayerRecords) {
  TDogLayerRecord l{};
  l.Code = kDogLayer, l.Length = sizeof l, l.Number = 4, l.Name = "Axes", l.InUse = 1, l.Frozen = 1;
  Add(l);
  l.Number = 5, l.InUse = 0;
  Add(l);
  // The returned lines do not matter here; the call fills segment_ with the layers checked below.
  Generate();
  ASSERT_NE(segment_->FindLayer(4), nullptr);
  EXPECT_EQ(segment_->FindLayer(4)->Name, "Axes");
  EXPECT_TRUE(segment_->FindLayer(4)->Frozen);
  EXPECT_EQ(segment_->FindLayer(5), nullptr) << "an invisible layer is not taken over";
}

class GeneratorModels : public DogSourceTest {
 protected:
  // A model file; its name in the records without the folder's case.
  std::string ModelFile(const std::string& text) {
    const std::string file = (dir_.path() / "m.kmd").string();
    WriteFileBytes(file, text);
    return file;
  }
  // Settings of a hatch without boundary, which the post-pass removes, then the model.
  void AddModelDrawing(const std::string& file) {
    // The settings of the stroke, layer 4 and colour 9, go with the dropped hatch. A model's line
    // number recorded before that has to move up along with its call.
    Add(Cut(5, 5, 6, 6, 9));
    TDogStroke s{};
    s.Head.Code = kDogStroke, s.Head.Layer = 4, s.Head.Color = 9;
    Add(s);
    AddModelEnd(0);  // taken for the boundary, and passed over
    AddModel(file, 77, {"25", "ab\"c"});
    modelCut_ = Add(Cut(0, 0, 1, 1, 1, 7, 1));
    AddModelEnd(77);
    TDogFill f{};
    f.Head.Code = kDogFill, f.Head.Layer = 1, f.Head.Color = 7;
    Add(f);
    // This boundary lies inside the model. If the model becomes a call, its cut is never written
    // and the fill is dropped; converted element by element, the cut gets a number and the fill
    // stays.
    AddRefList({{kDogCut, modelCut_}});
  }
  TDogAddress modelCut_{};
};

TEST_F(GeneratorModels, AModelBecomesACallWithTheHeadersArguments) {
  const std::string file =
      ModelFile("{$DEFVAR}\r\n  L = 10 {$X}\r\nname$=\"abc\" ! Title\r\n{$ENDDEF}\r\ncut p[x(0), y(0)], p[x(L), y(0)]\r\n");
  AddModelDrawing(file);
  // The call names the file without its four-character extension. The number 25 goes in bare, the
  // text in quotes.
  const std::string call = "call \"" + file.substr(0, file.size() - 4) + "\"(25,\"ab\"+chr(34)+\"c\")";
  const Lines lines = Generate();
  EXPECT_EQ(lines, (Lines{"layer n.9", "grCol 7", "setLine 1", "cut p[x(5), y(5)], p[x(6), y(6)]", "layer n.1", call}))
      << "the hatch over the model's element is dropped";
  ASSERT_EQ(segment_->ModelCount(), 1);
  const tModelData* m = segment_->Model(0);
  // Lines count from 0, so 5 is the sixth and last line of the program.
  EXPECT_EQ(m->Line, 5) << "on its call line after the post-pass";
  ASSERT_EQ(m->ParamHigh(), 1);
  EXPECT_EQ(m->Params[0]->Name, "L");
  // A title behind the exclamation mark names the parameter; without one, as for L, the variable's
  // own name is used.
  EXPECT_EQ(m->Params[1]->Name, "Title");
  // The header search by id: the record's own length, its address; none for another id.
  uint8_t header[kDogPageSize];
  int32_t page = 0, offset = 0;
  ASSERT_NE(GetModelHeader(77, header, &page, &offset), nullptr);
  EXPECT_EQ(header[0], kDogModel);
  // The header takes 271 bytes and the two items 12, so this is the length byte of the first text,
  // "25".
  EXPECT_EQ(header[271 + 12], 2) << "the names block behind the items";
  EXPECT_GT(offset, 0);
  EXPECT_EQ(GetModelHeader(78, header, &page, &offset), nullptr);
  // A failed search does not leave the address of the previous hit behind: both are set to -1.
  EXPECT_EQ(page, -1);
  EXPECT_EQ(offset, -1);
}

// The same drawing with a file that has no $DEFVAR block: the header and end leave no line, and
// the cut between them is written like any other.
TEST_F(GeneratorModels, AModelWithoutParameterBlockIsConvertedElementByElement) {
  AddModelDrawing(ModelFile("cut p[x(0), y(0)], p[x(1), y(0)]\r\n"));
  const Lines lines = Generate();
  EXPECT_EQ(lines, (Lines{"layer n.9", "grCol 7", "setLine 1", "cut p[x(5), y(5)], p[x(6), y(6)]", "layer n.1",
                          "cut n.1, p[x(0), y(0)], p[x(1), y(1)]", "fill cut 1"}));
  EXPECT_EQ(segment_->ModelCount(), 0);
}

TEST_F(GeneratorModels, AnAliasNamesTheModelsFolder) {
  const std::string file = ModelFile("{$DEFVAR}\nL=10\n{$ENDDEF}\n");
  // Alias names match without regard to case: Lib here serves :LIB in the record and comes out as
  // {LIB}.
  aliases_ = {{"Lib", "", dir_.path().string()}};
  AddModel(":LIB\\m.kmd", 5, {"7"});
  AddModelEnd(5);
  AddModel(":OTHER\\m.kmd", 6, {"7"});
  Add(Cut(0, 0, 1, 1));
  AddModelEnd(6);
  EXPECT_EQ(Generate(), (Lines{"call \"{LIB}\\m\"(7)", "layer n.1", "grCol 7", "setLine 1",
                               "cut p[x(0), y(0)], p[x(1), y(1)]"}))
      << "an unknown alias: the model's elements";
  EXPECT_EQ(file, (dir_.path() / "m.kmd").string());
}

TEST_F(GeneratorModels, AnArgumentThatIsNoNumberIsQuoted) {
  const std::string file = ModelFile("{$DEFVAR}\nL=10\n{$ENDDEF}\n");
  // Put in bare, the parenthesis would close the argument list and the line feed would start a
  // second call. Quoted, the whole value stays one argument on one line.
  AddModel(file, 5, {"1)\ncall \"x"});
  AddModelEnd(5);
  const Lines lines = Generate();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "call \"" + file.substr(0, file.size() - 4) + "\"(\"1)\"+chr(10)+\"call \"+chr(34)+\"x\")");
}

}  // namespace
}  // namespace kv::test
