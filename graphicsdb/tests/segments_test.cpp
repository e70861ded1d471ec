// Segments of a .dog base: paths, the segment functions and statements, the segment list.
#include <gtest/gtest.h>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/vm/error_reports.h"

namespace kv::test {
namespace {

class Segments : public DogTest {
 protected:
  void SetUp() override {
    DogTest::SetUp();
    // The segment list, the working segment and the error context are global and would carry over
    // from the test before, so they are reset once the base is set up.
    DogFreeSegmentList(1);
    DogSegments.Working = DogSegments.Addressed = 0;
    ErrorContext.clear();
  }
  int32_t Make(int32_t parent, const std::string& name) {
    int32_t made = -1;
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A failure
    // is therefore reported with the name, and the test goes on.
    EXPECT_EQ(DogMakeSegm(parent, made, name), 0) << name;
    return made;
  }
  // The segment a path resolves to, or -(error).
  int32_t Resolve(const std::string& path) {
    // The error byte is cleared first so that an old error is not taken for this one, and again at
    // the end so that it does not reach later calls. Segment numbers and negated errors share one
    // result: 0 is the root, -90 a path that was not found.
    ErrorByte = 0;
    DogSegments.Operand = path;
    const bool ok = DogFindSegmentPath(true);
    const int32_t r = ok ? DogSegments.Addressed : -ErrorByte;
    ErrorByte = 0;
    return r;
  }
};

TEST_F(Segments, PathsResolveFromTheRootOrTheWorkingSegment) {
  const int32_t a = Make(0, "A"), b = Make(0, "B"), c = Make(a, "C");
  EXPECT_EQ(Resolve("\\"), 0);
  EXPECT_EQ(Resolve("\\A\\C"), c);
  // From here on the paths without a leading backslash start at A. So C is its child, and ..\B
  // goes up to the root and down to B.
  DogSegments.Working = a;
  EXPECT_EQ(Resolve("C"), c);
  EXPECT_EQ(Resolve("..\\B"), b);
  EXPECT_EQ(Resolve("ABCDEFGH"), -90) << "8 characters are a name, not found here";
  // Nine characters are more than a name may have, which is a different error from a name that is
  // not found. The empty level in the next path has its own error too.
  EXPECT_EQ(Resolve("ABCDEFGHI"), -75);
  EXPECT_EQ(Resolve("A\\\\C"), -76);
  DogSegments.Working = 0;
  // The root has no parent, so going up from it finds nothing.
  EXPECT_EQ(Resolve(".."), -90);
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "\\A";
  EXPECT_EQ(Resolve(deep), -90) << "beyond 100 levels";
}

TEST_F(Segments, ThirtyThreeChildrenAreOneTooMany) {
  // These fill all 32 places under the root, so the next new name gets the answer 2.
  for (int i = 0; i < 32; ++i) Make(0, "S" + std::to_string(i));
  int32_t made = -1;
  EXPECT_EQ(DogMakeSegm(0, made, "S32"), 2);
  // The root is still full, yet the answer is 1: an existing name is reported ahead of the lack of
  // room.
  EXPECT_EQ(DogMakeSegm(0, made, "S5"), 1) << "that name and comment exist";
}

TEST_F(Segments, LongNamesSplitIntoNameAndComment) {
  // The twelve characters split after the eighth, into a name of 8 and a comment of 4.
  const int32_t s = Make(0, "ABCDEFGHijkl");
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(s, h));
  EXPECT_EQ(h.Name.Str(), "ABCDEFGH");
  EXPECT_EQ(h.Comment.Str(), "ijkl");
  int32_t made = -1;
  EXPECT_EQ(DogMakeSegm(0, made, "ABCDEFGHijkl"), 1);
  // The same name with another comment counts as a different segment, so this one is made.
  EXPECT_EQ(DogMakeSegm(0, made, "ABCDEFGHmnop"), 0);
  EXPECT_EQ(Resolve("\\ABCDEFGH"), -90) << "typed levels carry no comment";
}

TEST_F(Segments, RenamedSegmentIsFoundByItsNewNameOnly) {
  const int32_t a = Make(0, "A");
  EXPECT_EQ(Resolve("\\A"), a);
  ShortString x("X");
  EXPECT_EQ(RenSegm(a, &x), 0);
  EXPECT_EQ(Resolve("\\A"), -90);
  // The number is unchanged, so just the name is replaced and references by number stay valid.
  EXPECT_EQ(Resolve("\\X"), a);
}

TEST_F(Segments, DeleteUnlinksOnlyLeaves) {
  const int32_t a = Make(0, "A");
  Make(a, "C");
  // The root is refused with 1 and a segment that has children with 2. After the refusal A is
  // still linked under its parent.
  EXPECT_EQ(DogDeleteSegm(0), 1);
  EXPECT_EQ(DogDeleteSegm(a), 2);
  EXPECT_TRUE(DogSubSegmExists(a));
}

TEST_F(Segments, ClearingTheRootKeepsItsFontTableAndLayers) {
  Append(Line(0, 0, 1, 1));
  // One layer gets its own name and is saved, so that the clearing has something to set back to
  // the default.
  TDogLayerRecord l = Dog.Base[1].Layers[3];
  l.Name = "mine";
  l.InUse = 1;
  DogReadPage(0);
  ASSERT_TRUE(DogSaveLayer(l));
  DogClearSegm(0);
  EXPECT_EQ(DogCode(), kDogEnd) << "the position is at the root's end";
  const std::vector<int> codes = WalkCodes();
  // What remains is one record in front, the font table, 255 layers and the end marker, 258 in
  // all. That puts the font table at index 1 and the end at 257, and the line is gone.
  ASSERT_EQ(codes.size(), 1u + 1 + 255 + 1);
  EXPECT_EQ(codes[1], kDogFontTable);
  EXPECT_EQ(codes[257], kDogEnd);
  EXPECT_EQ(Dog.Base[1].Layers[3].Name.Str().substr(0, 4), "\xD1\xEB\xEE\xE9") << "back to its default";
}

TEST_F(Segments, ListOfASelfReferencingTreeEnds) {
  const int32_t a = Make(0, "A");
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(a, h));
  // A now names itself as a child, then the root above it, then a page the base does not have. A
  // walk that followed these references without a check would not end.
  h.Sub[0] = static_cast<int16_t>(a);
  h.Sub[1] = 0;  // root
  h.Sub[2] = 30000;  // no such page
  ASSERT_TRUE(DogPutSegmHeader(a, h));
  DogBuildSegmentList(1);
  const TDogSegmentList& list = DogSegmentListOf(1);
  // The root and A are listed once each; none of the three references adds a node.
  ASSERT_EQ(list.Nodes.size(), 2u);
  // The header is read again because the repair was made in the base, not in this copy.
  ASSERT_TRUE(DogGetSegmHeader(a, h));
  EXPECT_EQ(int(h.Sub[2]), 0) << "the stale reference is repaired";
}

TEST_F(Segments, ListingPrefixesDrawTheTree) {
  const int32_t a = Make(0, "A");
  Make(a, "C");
  Make(0, "B");
  DogBuildSegmentList(1);
  const TDogSegmentList& list = DogSegmentListOf(1);
  ASSERT_EQ(list.Nodes.size(), 4u);
  EXPECT_EQ(list.Nodes[0].Prefix.Str(), " ");
  EXPECT_EQ(list.Nodes[1].Prefix.Str(), "\xC3\xC4");      // A: B follows it
  EXPECT_EQ(list.Nodes[2].Prefix.Str(), "\xB3 \xC0\xC4");  // C under A
  EXPECT_EQ(list.Nodes[3].Prefix.Str(), "\xC0\xC4");      // B, the last
  TDogSubSegments subs;
  // Just the direct children are given: C, which lies under A, is not among them, and the first
  // slot behind the last child has the number 0.
  DogGetSubSegments(DogSegmentListOf(1), 0, subs);
  EXPECT_EQ(subs.Name[0].Str(), "A");
  EXPECT_EQ(subs.Name[1].Str(), "B");
  EXPECT_EQ(subs.Number[2], 0);
}

using SegmentStatements = VezTest;

TEST_F(SegmentStatements, MkSegmReCreatesAnExistingNameKeepingItsChildrenAndComment) {
  DogXml.Base.reset();
  DogSetRecording(false);
  TVezStatement mk(vez::kMkSegm);
  mk << StrCell("A");
  ASSERT_EQ(mk.Run(), 0) << mk.Text();
  // The statement makes the new segment the working one. The line below therefore goes into A, and
  // the C made after it becomes a child of A.
  const int32_t a = DogSegments.Working;
  TVezStatement cut(vez::kCut);
  cut << Pt(0, 0) << Pt(1, 1);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  TVezStatement child(vez::kMkSegm);
  child << StrCell("C");
  ASSERT_EQ(child.Run(), 0) << child.Text();
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(a, h));
  h.Comment = "note";
  ASSERT_TRUE(DogPutSegmHeader(a, h));
  // Working from the root again, the path \A names the segment that exists already. Its number,
  // children and comment stay, its records go, and the point (5, 6) becomes its base point.
  DogSegments.Working = 0;
  TVezStatement again(vez::kMkSegm);
  again << StrCell("\\A") << Pt(5, 6);
  ASSERT_EQ(again.Run(), 0) << again.Text();
  EXPECT_EQ(DogSegments.Working, a) << "in place";
  ASSERT_TRUE(DogGetSegmHeader(a, h));
  EXPECT_EQ(h.Comment.Str(), "note");
  EXPECT_NE(h.Sub[0], 0);
  EXPECT_EQ(Real48Decode(h.BaseX), 5);
  int lines = 0;
  DogReadPage(a);
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) lines += c == kDogCut;
  EXPECT_EQ(lines, 0) << "its records are dropped";
  // The parent is made first, as the second path goes through it. With Q below it, deleting P is
  // then refused with 93.
  for (const char* path : {"\\P", "\\P\\Q"}) {
    TVezStatement s(vez::kMkSegm);
    s << StrCell(path);
    ASSERT_EQ(s.Run(), 0) << path << " " << s.Text();
  }
  TVezStatement del(vez::kDelSegm);
  del << StrCell("\\P");
  EXPECT_EQ(del.Run(), 93) << del.Text();
  TVezStatement mk33(vez::kMkSegm);
  // The root already has A and P, so 30 more fill its 32 places and the one after them fails with
  // 92.
  for (int i = 0; i < 30; ++i) {
    TVezStatement s(vez::kMkSegm);
    s << StrCell("\\S" + std::to_string(i));
    ASSERT_EQ(s.Run(), 0) << i << " " << s.Text();
  }
  mk33 << StrCell("\\S99");
  EXPECT_EQ(mk33.Run(), 92) << mk33.Text();
}

TEST_F(SegmentStatements, ShelSegmLeavesTheExtentInTwoPoints) {
  DogXml.Base.reset();
  DogSetRecording(false);
  TVezStatement cut(vez::kCut);
  cut << Pt(-5, 2) << Pt(20, 7);
  ASSERT_EQ(cut.Run(), 0) << cut.Text();
  TVezStatement shel(vez::kShelSegm);
  // The two point operands are there to be filled: the statement writes the lower corner of the
  // extent into the first and the upper corner into the second.
  shel << StrCell("\\") << ElemCells(vez::kP, 0, 0, 1e37, 1) << ElemCells(vez::kP, 0, 0, 1e37, 2);
  ASSERT_EQ(shel.Run(), 0) << shel.Text();
  // Each point takes four cells, 1 to 4 and 5 to 8, with x and y in its second and third. The
  // arguments thus end at 9, where the open list mark stands.
  EXPECT_EQ(OperandBus.ArgEnd(), 1 + 8);
  EXPECT_EQ(OperandBus.Cells[9].Tag, tag::OpenArgList);
  EXPECT_EQ(OperandBus.Cells[2].Number(), -5);
  EXPECT_EQ(OperandBus.Cells[3].Number(), 2);
  EXPECT_EQ(OperandBus.Cells[6].Number(), 20);
  EXPECT_EQ(OperandBus.Cells[7].Number(), 7);
  EXPECT_EQ(OperandBus.Cells[4].Number(), 0) << "defined";
  TVezStatement few(vez::kShelSegm);
  // With a single point there is no place for the second corner, and the statement fails with 100.
  few << StrCell("\\") << ElemCells(vez::kP, 0, 0, 0, 1);
  EXPECT_EQ(few.Run(), 100) << few.Text();
}

}  // namespace
}  // namespace kv::test
