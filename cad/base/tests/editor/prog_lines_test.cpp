/*
 * Checks the parsing of attribute statements in a drawing program and the line map that keeps the
 * program's lines linked. Each line stores the numbers of the attribute statements in force for
 * it, and defining lines also list the lines that depend on them. Since links are plain line
 * numbers, inserting, deleting and moving must renumber them together with the lines. The tests
 * load small programs, set element codes and references by hand where parsing does not supply
 * them, and then follow the links. The last tests cover the lists of lines to erase and the
 * references to lock.
 */
#include "cad/base/prog_lines.h"

#include <gtest/gtest.h>

#include <array>

namespace kv::cad {
namespace {

// A statement with a bad or out-of-range value is not an error: it falls back to kLineOther. For
// example "grcol 5" style statements are known, but "grcol 16" and "fontsize 8" are not. Blank
// lines and comments count as kLineEmpty.
TEST(AttributeStatement, KindsAndValues) {
  const struct {
    const char* text;
    uint8_t kind;
  } cases[] = {
      {"GrCol(5)", kLineColour},        {"Layer N.3", kLineLayer},
      {"font \"Arial\", ang 30", kLineFont}, {"fontsize real 2.5", kLineFontSizeReal},
      {"fontsize 4", kLineFontSizeIndex}, {"setline 7", kLineOther},
      {"! comment", kLineEmpty},        {"", kLineEmpty},
      {"   ", kLineEmpty},              {"SETLINE(2)", kLineLineType},
      {"grcol 16", kLineOther},         {"layer n.0", kLineOther},
      {"fontsize real -1", kLineOther}, {"fontsize 0", kLineOther},
      {"fontsize 8", kLineOther},       {"font Arial", kLineOther},
      {"P1 = 3, 4", kLineOther},        {"line", kLineOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TAttributeValues v;
    EXPECT_EQ(ParseAttributeStatement(c.text, v), c.kind);
  }
  // One value record goes through all the calls, so each statement changes its own fields and
  // leaves the rest as they were.
  TAttributeValues v;
  ParseAttributeStatement("GrCol(5)", v);
  EXPECT_EQ(v.Colour, 5);
  ParseAttributeStatement("Layer N.3", v);
  EXPECT_EQ(v.Layer, 3);
  ParseAttributeStatement("font \"Arial\", ang 30", v);
  // The name comes back in lower case from the statement parser, while ReadQuotedName on its own
  // keeps the case, as "Times" shows below.
  EXPECT_EQ(v.FontName, "arial");
  EXPECT_EQ(v.FontAngle, 30);
  ParseAttributeStatement("fontsize real 2.5", v);
  EXPECT_EQ(v.FontSize, 2.5);
  ParseAttributeStatement("fontsize 4", v);
  // The number here is an index into a set of sizes and not a size: index 4 stands for size 5.
  EXPECT_EQ(v.FontSize, 5);
  ParseAttributeStatement("setline 7", v);
  EXPECT_EQ(v.LineType, 1);  // unchanged
}

// The readers skip leading blanks, commas and brackets, take what they can and return the second
// argument when no value is found. "x7" fails at the letter, and "-1" fails as a real because the
// sign is not accepted. "2.5.1" stops at the second point. A layer number needs its leading n, and
// a name needs its closing quote.
TEST(AttributeStatement, FieldReaders) {
  EXPECT_EQ(ReadLeadingInt(" (12)", 0), 12);
  EXPECT_EQ(ReadLeadingInt(", 7x", 0), 7);
  EXPECT_EQ(ReadLeadingInt("x7", -1), -1);
  EXPECT_EQ(ReadLeadingInt("", 9), 9);
  EXPECT_EQ(ReadLeadingReal("2.5.1", 0), 2.5);
  EXPECT_EQ(ReadLeadingReal("-1", -7), -7);
  EXPECT_EQ(ReadLayerNumber("n (4", 0), 4);
  EXPECT_EQ(ReadLayerNumber("4", 0), 0);
  EXPECT_EQ(ReadQuotedName(", \"Times\" x", "d"), "Times");
  EXPECT_EQ(ReadQuotedName("\"open", "d"), "d");
}

// A map filled with lines as the editor loads a program.
tProgLines& Load(tProgLines& m, std::initializer_list<const char*> lines) {
  // Clearing first lets one test load several programs into the same map, with numbering starting
  // at 0 each time.
  m.Clear();
  for (const char* t : lines) m.Add(t);
  return m;
}

TEST(ProgLines, AppendedColourStatementsLinkTheLinesAfterThem) {
  tProgLines m;
  Load(m, {"P1 = 1, 2", "grcol(3)", "line P1, P2", "line P2, P3", "grcol 4", "line P3, P1"});
  // -1 means that no colour statement comes before the line. The statement itself links to its own
  // number, so a lookup needs no special case for it.
  EXPECT_EQ(m.GetLine(0)->ColourLine(), -1);
  EXPECT_EQ(m.GetLine(1)->ColourLine(), 1);  // its own number
  EXPECT_EQ(m.GetLine(2)->ColourLine(), 1);
  EXPECT_EQ(m.GetLine(3)->ColourLine(), 1);
  EXPECT_EQ(m.GetLine(4)->ColourLine(), 4);
  EXPECT_EQ(m.GetLine(5)->ColourLine(), 4);
  EXPECT_EQ(m.GetLine(5)->Values.Colour, 4);
  for (int i = 0; i <= m.High(); ++i) EXPECT_EQ(m.GetLine(i)->Number, i);
}

TEST(ProgLines, InsertHandsTheLayerOver) {
  tProgLines m;
  Load(m, {"layer n.1", "line 1", "line 2", "layer n.5", "line 3"});
  // The dependents are set by hand to see them renumbered: inserting at 1 turns the dependent 2 of
  // the first line into 3 and the dependent 4 of the next line into 5.
  m.GetLine(0)->AddDependent(2);
  m.GetLine(1)->AddDependent(4);
  m.Insert(1, "layer n.2", true);
  ASSERT_EQ(m.High(), 5);
  EXPECT_EQ(m.GetLine(1)->LayerLine(), 1);
  EXPECT_EQ(m.GetLine(2)->LayerLine(), 1);  // taken over up to the next layer statement
  EXPECT_EQ(m.GetLine(3)->LayerLine(), 1);
  EXPECT_EQ(m.GetLine(4)->LayerLine(), 4);  // whose own link, like every later link, moved up
  EXPECT_EQ(m.GetLine(5)->LayerLine(), 4);
  EXPECT_EQ(m.GetLine(0)->Dependents[0], 3);
  EXPECT_EQ(m.GetLine(2)->Dependents[0], 5);
  for (int i = 0; i <= m.High(); ++i) EXPECT_EQ(m.GetLine(i)->Number, i);
  // At the start, lines without a layer link keep none.
  Load(m, {"line 1", "layer n.5", "line 2"});
  m.Insert(0, "layer n.2", true);
  EXPECT_EQ(m.GetLine(1)->LayerLine(), -1);
  EXPECT_EQ(m.GetLine(2)->LayerLine(), 2);
  EXPECT_EQ(m.GetLine(3)->LayerLine(), 2);
  // Without the hand-over only the links at or after the place move up.
  Load(m, {"layer n.5", "line 1"});
  m.Insert(0, "layer n.2", false);
  EXPECT_EQ(m.GetLine(2)->LayerLine(), 1);
}

TEST(ProgLines, DeleteAndMove) {
  tProgLines m;
  Load(m, {"only"});
  m.GetLine(0);
  m.Delete(0);
  EXPECT_EQ(m.High(), -1);
  // LastLine must not keep pointing to a line that has been deleted, even when that line was read
  // just before.
  EXPECT_EQ(m.LastLine, nullptr);

  Load(m, {"l0", "l1", "l2", "l3", "l4", "l5", "l6"});
  m.GetLine(0)->Dependents = {5, 2, 3, 4, 6};
  // Moving 5 to 2 maps 5 to 2, 2 to 3, 3 to 4 and 4 to 5, while 6 stays. Applied to the dependents
  // 5, 2, 3, 4, 6 this gives 2, 3, 4, 5, 6.
  m.Move(5, 2);
  const char* order[] = {"l0", "l1", "l5", "l2", "l3", "l4", "l6"};
  for (int i = 0; i <= m.High(); ++i) {
    EXPECT_EQ(m.GetLine(i)->Text, order[i]);
    EXPECT_EQ(m.GetLine(i)->Number, i);
  }
  EXPECT_EQ(m.GetLine(0)->Dependents, (std::vector<int32_t>{2, 3, 4, 5, 6}));

  // Deleting a line: its defining lines lose it as a dependent, later numbers move down.
  Load(m, {"P1 = 1, 2", "grcol 3", "line P1", "line P2"});
  m.SetLineGeomElem(0, 1, 1);
  TProgLineRef ref;
  ref.Ordinal = 1;
  ref.Code = kRefPoint;
  ref.Number = 1;
  m.GetLine(2)->Refs.push_back(ref);
  m.GetLine(0)->Dependents = {2, 3};
  m.Delete(2);
  // The entry 2 goes with the deleted line and the entry 3 becomes 2, so the single 2 left is the
  // former last line.
  EXPECT_EQ(m.GetLine(0)->Dependents, (std::vector<int32_t>{2}));
  EXPECT_EQ(m.GetLine(2)->Number, 2);
  EXPECT_EQ(m.GetLine(2)->ColourLine(), 1);
  // With a hand-over line the deleted statement's followers take its link.
  Load(m, {"grcol 1", "grcol 2", "line"});
  // The second argument names the line whose link is taken over. Without it the last line would be
  // left with the number of a statement that is gone.
  m.Delete(1, 0);
  EXPECT_EQ(m.GetLine(1)->ColourLine(), 0);
}

TEST(ProgLines, SearchesAndAttributesInEffect) {
  tProgLines m;
  Load(m, {"P1 = 1, 2", "layer n.4", "line b", "line c", ""});
  m.SetLineElement(0, 99, 0, 0);  // not a drawn element
  m.SetLineElement(2, 14, 1, 1);
  m.SetLineElement(3, 19, 2, 3);
  m.TrimEmptyTail();
  EXPECT_EQ(m.High(), 3);
  m.SetSearchMethod(1);
  EXPECT_EQ(m.FindByRecords(2, 3), m.GetLine(3));
  EXPECT_EQ(m.FindByRecords(1, 1), m.GetLine(2));
  EXPECT_EQ(m.FindByRecords(9, 9), nullptr);
  int32_t link = 0;
  // A pointer that is not null, and is not dereferenced, proves that GetLayerAt writes null when
  // it finds nothing. The link starts at 0 for the same reason, since -1 is expected.
  tProgLine* source = reinterpret_cast<tProgLine*>(1);
  EXPECT_EQ(m.GetLayerAt(0, link, source), -1);  // before any layer statement
  EXPECT_EQ(link, -1);
  EXPECT_EQ(source, nullptr);
  EXPECT_EQ(m.GetLayerAt(3, link, source), 4);
  EXPECT_EQ(link, 1);
  EXPECT_EQ(source, m.GetLine(2));  // the drawing line in between passes the layer on
  tProgLine* next = nullptr;
  EXPECT_EQ(m.NextLayer(0, next), 4);
  EXPECT_EQ(next, m.GetLine(1));
  TProgLineRef r;
  // A failed search also resets the output record, so a caller does not see values from an earlier
  // call.
  EXPECT_EQ(m.GetLine(3)->FindRefByOrdinal(2, r), -1);
  EXPECT_EQ(r.Code, kRefNone);
  EXPECT_EQ(r.Number, 0);
}

// AddRefs takes two references and a starting ordinal, and the element code decides what becomes
// of them. Code 18 stores none. Code 16 ignores the 5 and counts on from the list, giving 1, 2, 3,
// with the reference numbered 0 left out. Code 14 keeps the given ordinals, so the pair gets 7 and
// 8.
TEST(ProgLines, ReferencesOfDrawingStatements) {
  tProgLine l(0, kLineDrawing, "x");
  l.ElemCode = 18;
  l.AddRefs(kRefPoint, 1, 0, 0, kRefPoint, 2, 0, 0, 1);
  EXPECT_EQ(l.RefHigh(), -1);
  l.ElemCode = 16;
  l.AddRefs(kRefPoint, 1, 0, 0, kRefPoint, 2, 0, 0, 5);
  l.AddRefs(kRefPoint, 3, 0, 0, kRefPoint, 0, 0, 0, 5);
  ASSERT_EQ(l.RefHigh(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.Refs[i].Ordinal, i + 1);
  l.ElemCode = 14;
  l.AddRefs(kRefPoint, 4, 0, 0, kRefPoint, 5, 0, 0, 7);
  EXPECT_EQ(l.Refs[4].Ordinal, 8);
}

// GetSub finds a child or appends it. The sign of the kind is kept apart from its magnitude, so
// the same line with the opposite sign is a child of its own.
TEST(ProgLines, GeometricObjectsMatchByMagnitudeAndSign) {
  tGeomExtElem e(kRefContour, 11);
  tGeomExtElem* a = e.GetSub(kRefLine, 4);
  EXPECT_EQ(e.GetSub(kRefLine, 4), a);  // present: not appended
  tGeomExtElem* b = e.GetSub(-kRefLine, 4);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->Sign, -1);
  EXPECT_EQ(b->Kind, kRefLine);
  EXPECT_EQ(e.GetSub(-kRefLine, 4), b);  // found again, no duplicate
  EXPECT_EQ(e.SubHigh(), 1);
  // The pointer from the first GetSub is used after another child was appended, so children must
  // not move in memory when the list grows.
  a->GetSub(kRefPoint, 9);
  EXPECT_TRUE(e.HasSub(kRefPoint, 9));
  // Both HasSub and RemoveSub look below the direct children: point 9 belongs to a, yet it is
  // found and removed through e.
  e.RemoveSub(kRefPoint, 9);
  EXPECT_FALSE(e.HasSub(kRefPoint, 9));
  EXPECT_EQ(e.SubHigh(), 1);  // a keeps its number, so it stays
  EXPECT_EQ(ProgRefKindOfElemType(-3), kRefCircle);
  EXPECT_EQ(ProgRefKindOfElemType(4), 0);
}

// The lists come out with the highest line number first. Deleting in that order keeps the
// remaining numbers valid, because a deletion shifts just the lines after it.
TEST(ProgLines, EraseLists) {
  tProgLines m;
  // A layer statement used by one drawing line only, then one putting the layer back.
  Load(m, {"layer n.1", "line a", "layer n.2", "line b", "layer n.1", "line c"});
  for (int i : {1, 3, 5}) m.SetLineElement(i, 14, i, i);
  tLinesToDelete list;
  m.RedundantAttrLines(3, list);
  EXPECT_EQ(list, (tLinesToDelete{4, 2}));
  EXPECT_EQ(m.GetLine(5)->LayerLine(), 0);

  // Table rows follow their table up to the next table.
  Load(m, {"table", "row", "row", "table", "row"});
  const int codes[] = {8, 9, 9, 8, 9};
  for (int i = 0; i < 5; ++i) m.GetLine(i)->ElemCode = codes[i];
  list.clear();
  m.TableRowLines(0, list);
  EXPECT_EQ(list, (tLinesToDelete{2, 1}));

  // A point used by one line only goes with it; one used twice stays.
  Load(m, {"P1", "P2", "line P1, P2", "line P2"});
  m.SetLineGeomElem(0, 1, 1);
  m.SetLineGeomElem(1, 1, 2);
  TProgLineRef r1, r2;
  r1.Code = r2.Code = kRefPoint;
  r1.Number = 1;
  r2.Number = 2;
  r1.Ordinal = 1;
  r2.Ordinal = 2;
  m.GetLine(2)->Refs = {r1, r2};
  m.GetLine(0)->Dependents = {2};
  m.GetLine(1)->Dependents = {2, 3};
  list.clear();
  m.SoleUseDefiningLines(2, list);
  EXPECT_EQ(list, (tLinesToDelete{0}));
}

TEST(ProgLines, LockReferencesKeepToTheSlotsGiven) {
  tProgLines m;
  Load(m, {"P1", "line"});
  m.SetLineGeomElem(0, 1, 1);
  // Two dependents make the point shared, which is the condition for a lock. With a single one,
  // GetLockRefs returns false at the end.
  m.GetLine(0)->Dependents = {1, 5};
  TProgLineRef r;
  r.Code = kRefPoint;
  r.Number = 1;
  for (int i = 0; i < 30; ++i) {
    r.Ordinal = i + 1;
    m.GetLine(1)->Refs.push_back(r);
  }
  // Thirty references are offered to twenty slots. The call fills as many as fit, in order, and
  // still returns true; the same holds for two slots.
  std::array<TProgLineRef, 20> slots{};
  EXPECT_TRUE(m.GetLockRefs(1, slots));
  EXPECT_EQ(slots[19].Ordinal, 20);
  std::array<TProgLineRef, 2> few{};
  EXPECT_TRUE(m.GetLockRefs(1, few));
  EXPECT_EQ(few[1].Ordinal, 2);
  m.GetLine(0)->Dependents = {1};
  EXPECT_FALSE(m.GetLockRefs(1, slots));  // not shared: no lock
}

}  // namespace
}  // namespace kv::cad
