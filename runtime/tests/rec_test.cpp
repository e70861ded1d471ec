/*
 * Checks how a record description is built, searched, measured, saved and loaded, and how it
 * drives work on raw value buffers. BuildR and BuildPos describe two sample records; the tests
 * then turn paths such as R[2].S[2] into byte offsets and use these to place values in plain byte
 * vectors. String fields hold heap pointers, so a buffer owns its strings and must be released
 * with FreeFieldData. Streams and XML are tested as round trips, and damaged streams must throw
 * and leave the description empty.
 */
#include "runtime/model/rec.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "core/dma.h"
#include "core/stream.h"
#include "runtime/model/xml_writer.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// A string takes one pointer in a record, so the expected offsets depend on the platform: 8 bytes
// each on a 64-bit build.
constexpr int32_t kHeapStrSize = static_cast<int32_t>(sizeof(PHeapStr));

// R (Offset 100, Count 3) { A: integer; S: ARRAY 2 OF string; D: real }
void BuildR(TRec& rec) {
  rec.AddField("R", 3);
  // A start other than zero shows that OffsetOf adds the field's own Offset to each path.
  rec.FindField("R")->Offset = 100;
  rec.AddRecordField("R", "A", kRecInteger, 1);
  rec.AddRecordField("R", "S", kRecString, 2);
  rec.AddRecordField("R", "D", kRecReal, 1);
}

// Pos (Count 3) { Id: integer; Point { X: real; Y: real }; Name: string }
void BuildPos(TRec& rec) {
  rec.AddField("Pos", 3);
  rec.AddRecordField("Pos", "Id", kRecInteger, 1);
  rec.AddRecordField("Pos", "Point", kRecRecord, 1);
  // The parent is named by its dotted path and must exist already; with an unknown parent
  // AddRecordField returns null.
  rec.AddRecordField("Pos.Point", "X", kRecReal, 1);
  rec.AddRecordField("Pos.Point", "Y", kRecReal, 1);
  rec.AddRecordField("Pos", "Name", kRecString, 1);
}

TEST(RecTest, NumbersStartAtTwoAndFieldsAreFoundIgnoringCase) {
  TRec rec;
  EXPECT_TRUE(rec.IsEmpty());
  // AddField returns the new number, while AddRecordField returns the descriptor that carries it.
  EXPECT_EQ(rec.AddField("R", 1), 2);
  EXPECT_EQ(rec.AddRecordField("r", "A", kRecInteger, 1)->Number, 3);
  EXPECT_EQ(rec.AddRecordField("Missing", "A", kRecInteger, 1), nullptr);
  EXPECT_EQ(rec.FindField("r.a"), rec.FindField("R.A"));
  // FindField skips a well-formed index, since all elements of an array share one descriptor. An
  // unclosed bracket, as in R[1.A, finds nothing.
  EXPECT_NE(rec.FindField("R[1].A"), nullptr);
  EXPECT_EQ(rec.FindField("R.B.A"), nullptr);
  EXPECT_EQ(rec.FindField("R[1.A"), nullptr);
  EXPECT_EQ(rec.FieldPath(rec.FindField("R.A")), "R.A");
  // Lookup by number works both before and after the rebuild.
  EXPECT_EQ(rec.FieldByNumber(3), rec.FindField("R.A"));
  rec.Rebuild();
  EXPECT_EQ(rec.FieldByNumber(3), rec.FindField("R.A"));
  EXPECT_EQ(rec.FieldByNumber(9), nullptr);
  rec.DeleteField("A");  // not top-level: nothing happens
  EXPECT_NE(rec.FindField("R.A"), nullptr);
  rec.DeleteField("r");
  EXPECT_TRUE(rec.IsEmpty());
}

TEST(RecTest, StripPathIndexes) {
  EXPECT_EQ(StripPathIndexes("Pos[2].Point[1].X"), "Pos.Point.X");
  EXPECT_EQ(StripPathIndexes("A"), "A");
  // An unclosed bracket gives an error text between asterisks in place of a path.
  EXPECT_EQ(StripPathIndexes("A[2"), "*\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED\xE0 \xE7\xE0\xEA\xF0\xFB"
                                     "\xE2\xE0\xFE\xF9\xE0\xFF \xF1\xEA\xEE\xE1\xEA\xE0!*");
}

TEST(RecTest, OffsetsAndSizesOfRecordWithArrays) {
  TRec rec;
  BuildR(rec);
  const TFldDiscriptor* r = rec.FindField("R");
  // Fields are packed without padding: integer 4, two string pointers, real 8. With 8-byte
  // pointers that is 28 bytes, so the three elements of R take 84.
  const int32_t element = 4 + 2 * kHeapStrSize + 8;
  EXPECT_EQ(rec.ElementSize(r), element);
  EXPECT_EQ(rec.FieldSize(r), 3 * element);
  // A path to a sub-field gives the size of the whole top-level field, here all three elements of
  // R.
  EXPECT_EQ(rec.FieldSizeByPath("R.A"), 3 * element);
  EXPECT_EQ(rec.FieldSizeByPath("Q"), -1);
  // A path without an index means the first element. With 8-byte pointers R[2].S[2] lies at 100 +
  // 28 + 4 + 8 = 140. Indexes run from 1 to Count, and a wrong index or name gives -1.
  struct Case {
    const char* path;
    int32_t offset;
  } cases[] = {
      {"R", 100},
      {"R.A", 100},
      {"R.S", 104},
      {"R.D", 104 + 2 * kHeapStrSize},
      {"R[2].S[2]", 100 + element + 4 + kHeapStrSize},
      {"R[3].D", 100 + 2 * element + 4 + 2 * kHeapStrSize},
      {"R[4].A", -1},
      {"R[0].A", -1},
      {"R[x].A", -1},
      {"R.S[3]", -1},
      {"R.Q", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(rec.OffsetOf(c.path), c.offset) << c.path;
  EXPECT_EQ(rec.FieldSizeByNumber(rec.FindField("R")->Number), 3 * element);
  uint8_t block[400];
  // FieldPtr adds the offset to the base. A null base or a bad path gives null, so the -1 of
  // OffsetOf does not turn into an address before the block.
  EXPECT_EQ(rec.FieldPtr("R[2].A", block), block + 100 + element);
  EXPECT_EQ(rec.FieldPtr("R[2].A", nullptr), nullptr);
  EXPECT_EQ(rec.FieldPtr("R[5].A", block), nullptr);
}

TEST(RecTest, OffsetsOfNestedRecord) {
  TRec rec;
  BuildPos(rec);
  // Id 4, Point 16 for its two reals, then the Name pointer: 28 bytes with 8-byte pointers.
  // Pos[2].Point.Y is then at 28 + 4 + 8 = 40.
  const int32_t element = 4 + 16 + kHeapStrSize;
  EXPECT_EQ(rec.ElementSize(rec.FindField("Pos")), element);
  EXPECT_EQ(rec.OffsetOf("Pos[2].Point.X"), element + 4);
  EXPECT_EQ(rec.OffsetOf("Pos[2].Point.Y"), element + 12);
  EXPECT_EQ(rec.OffsetOf("Pos[3].Name"), 2 * element + 20);
  // Point has a Count of 1, so index 2 is out of range although Pos itself has three elements.
  EXPECT_EQ(rec.OffsetOf("Pos.Point[2].X"), -1);
  EXPECT_EQ(rec.FindField("Pos.Point")->Size, 16);
}

TEST(RecTest, TypeSignatures) {
  TRec rec;
  BuildR(rec);
  BuildPos(rec);
  // Each field adds F, its count and its kind digit, parents before their sub-fields. R gives F36
  // (3 records), A F11 (integer), S F20 (2 strings), D F12 (real).
  EXPECT_EQ(rec.TypeSignature("R"), "F36F11F20F12");
  // An index picks one element, so the leading count falls from 3 to 1.
  EXPECT_EQ(rec.TypeSignature("R[1]"), "F16F11F20F12");
  EXPECT_EQ(rec.TypeSignature("Pos"), "F36F11F16F12F12F10");
  EXPECT_EQ(rec.TypeSignature("Nothing"), "");
  EXPECT_TRUE(rec.SameType("R", "f36f11f20f12"));
  EXPECT_FALSE(rec.SameType("Pos", "F36F11F20F12"));
}

TEST(RecTest, CopyAndFreeOwnTheirStrings) {
  TRec rec;
  BuildR(rec);
  // The vectors below hold just the field's bytes. With the offset of 100 from BuildR, OffsetOf
  // would point past their end.
  rec.FindField("R")->Offset = 0;
  rec.Rebuild();
  const TFldDiscriptor* r = rec.FindField("R");
  // Zero bytes are null string pointers, so FreeFieldData can later pass over slots that were not
  // filled.
  std::vector<uint8_t> src(rec.FieldSize(r), 0), dst(rec.FieldSize(r), 0);
  // The string slots start at byte 4 of an element and may be unaligned for a pointer, hence
  // memcpy. The buffer owns the string from here on.
  auto put = [&](std::vector<uint8_t>& b, const char* path, PHeapStr h) {
    std::memcpy(b.data() + rec.OffsetOf(path), &h, sizeof h);
  };
  auto get = [&](std::vector<uint8_t>& b, const char* path) {
    PHeapStr h;
    std::memcpy(&h, b.data() + rec.OffsetOf(path), sizeof h);
    return h;
  };
  put(src, "R[1].S[1]", HeapStrNew("one"));
  put(src, "R[1].S[2]", HeapStrNew("two"));
  put(src, "R[3].S[2]", HeapStrNew("six"));
  int32_t a = 77;
  std::memcpy(src.data() + rec.OffsetOf("R[1].A"), &a, 4);

  rec.CopyFieldData(src.data(), dst.data(), "R", r);
  // The copy must have its own strings; with shared pointers the two releases at the end would
  // free the same memory twice.
  EXPECT_NE(get(dst, "R[1].S[1]"), get(src, "R[1].S[1]"));
  EXPECT_EQ(HeapStrToStr(get(dst, "R[3].S[2]")), "six");

  // One element: its two strings go, the other bytes and elements stay.
  rec.FreeFieldData(r, dst.data(), "R[1]");
  EXPECT_EQ(get(dst, "R[1].S[1]"), nullptr);
  EXPECT_EQ(get(dst, "R[1].S[2]"), nullptr);
  EXPECT_EQ(HeapStrToStr(get(dst, "R[3].S[2]")), "six");
  std::memcpy(&a, dst.data() + rec.OffsetOf("R[1].A"), 4);
  EXPECT_EQ(a, 77);
  // This covers R[1] once more, which works because the first release set its slots to null.
  rec.FreeFieldData(r, dst.data(), "R");
  rec.FreeFieldData(r, src.data(), "R");
  EXPECT_EQ(get(dst, "R[3].S[2]"), nullptr);
  EXPECT_EQ(get(src, "R[1].S[1]"), nullptr);
}

TEST(RecTest, StreamRoundTripRenumbersDepthFirst) {
  TRec rec;
  BuildPos(rec);
  rec.FindField("Pos.Point")->Comment = "where";
  rec.FindField("Pos")->Offset = 12;
  rec.DeleteField("Missing");
  TMemoryStream m;
  rec.SaveToStream(m);

  TRec back;
  back.AddField("Old", 1);  // replaced by the load
  // Writing left the position at the end, so it must go back before the load.
  m.SetPosition(0);
  // The second argument is the format version: 7 stores a comment with each field, 6 does not.
  back.LoadFromStream(m, 7);
  EXPECT_EQ(m.Remaining(), 0);
  EXPECT_EQ(back.FindField("Old"), nullptr);
  const char* order[] = {"Pos", "Pos.Id", "Pos.Point", "Pos.Point.X", "Pos.Point.Y", "Pos.Name"};
  for (int i = 0; i < 6; ++i) {
    const TFldDiscriptor* a = rec.FindField(order[i]);
    const TFldDiscriptor* b = back.FindField(order[i]);
    ASSERT_NE(b, nullptr) << order[i];
    // Numbers follow the depth-first order: Point is 4, its X and Y are 5 and 6, and Name comes
    // after them as 7.
    EXPECT_EQ(b->Number, 2 + i) << order[i];
    EXPECT_EQ(b->Kind, a->Kind);
    EXPECT_EQ(b->Count, a->Count);
    EXPECT_EQ(b->Comment, a->Comment);
    EXPECT_EQ(back.OffsetOf(order[i]), rec.OffsetOf(order[i]));
    EXPECT_EQ(back.FieldByNumber(2 + i), b);
  }
  EXPECT_EQ(back.TypeSignature("Pos"), rec.TypeSignature("Pos"));

  // SaveToDMA writes the same bytes at the given place.
  TDMA dma(1, 16, 16, true);
  // The position is passed by reference: it says where writing starts and comes back just past the
  // last byte.
  int32_t pos = 3;
  rec.SaveToDMA(dma, pos);
  TMemoryStream again;
  rec.SaveToStream(again);
  EXPECT_EQ(pos, 3 + static_cast<int32_t>(again.Bytes().size()));
  EXPECT_EQ(std::memcmp(dma.Data + 3, again.Bytes().data(), again.Bytes().size()), 0);
}

TEST(RecTest, VersionSixStreamHasNoComments) {
  TMemoryStream m;
  // A stream starts with the field count. Each field is then name length, name bytes, kind, count,
  // offset and sub-field count, followed by its sub-fields.
  m.WriteLE<int32_t>(1);
  m.WriteLE<int32_t>(1);
  m.WriteBuffer("R", 1);
  for (int32_t v : {6, 2, 0, 1}) m.WriteLE<int32_t>(v);  // kind, count, offset, one sub-field
  m.WriteLE<int32_t>(1);
  m.WriteBuffer("X", 1);
  for (int32_t v : {1, 1, 0, 0}) m.WriteLE<int32_t>(v);
  m.SetPosition(0);
  TRec rec;
  rec.LoadFromStream(m, 6);
  EXPECT_EQ(m.Remaining(), 0);
  EXPECT_EQ(rec.TypeSignature("R"), "F26F11");
  EXPECT_EQ(rec.FieldSize(rec.FindField("R")), 8);
}

TEST(RecTest, DamagedStreamsThrowAndLeaveNothing) {
  // Version 7 words: field count, then for each field name length, kind, count, offset, comment
  // length and sub-field count. In the sixth row 268435455 reals take 2147483640 bytes and two
  // more reals bring the sum to 2147483648, one more than an int32_t holds. The seventh row
  // reaches the same value through its offset, and the last has a negative offset.
  std::vector<std::vector<int32_t>> damaged = {
      {1000000},                 // more fields than bytes
      {1, -5},                   // negative name length
      {1, 500},                  // name past the end
      {1, 0, 6, 1, 0, 0, 9999},  // sub-field count past the end
      // layouts past 2 GB: element counts that multiply over it, an offset that starts there
      {1, 0, 6, 100000, 0, 0, 1, 0, 2, 100000, 0, 0, 0},
      {1, 0, 6, 1, 0, 0, 2, 0, 2, 268435455, 0, 0, 0, 0, 1, 2, 0, 0, 0},
      {1, 0, 6, 1, 2147483640, 0, 1, 0, 2, 1, 0, 0, 0},
      {1, 0, 6, 1, -8, 0, 1, 0, 2, 1, 0, 0, 0},
  };
  for (const auto& words : damaged) {
    TMemoryStream m;
    for (int32_t w : words) m.WriteLE<int32_t>(w);
    m.SetPosition(0);
    TRec rec;
    EXPECT_THROW(rec.LoadFromStream(m, 7), StreamError);
    EXPECT_TRUE(rec.IsEmpty());
  }
  // Endless nesting is refused before the stack runs out.
  TMemoryStream deep;
  deep.WriteLE<int32_t>(1);
  // Each round writes a nameless record that announces one sub-field, namely the record of the
  // next round.
  for (int i = 0; i < 200; ++i) {
    deep.WriteLE<int32_t>(0);
    for (int32_t v : {6, 1, 0, 0, 1}) deep.WriteLE<int32_t>(v);
  }
  // Padding, so that the data does not simply end where the innermost record asks for its
  // sub-field.
  for (int i = 0; i < 8; ++i) deep.WriteLE<int32_t>(0);
  deep.SetPosition(0);
  TRec rec;
  EXPECT_THROW(rec.LoadFromStream(deep, 7), StreamError);
}

TEST(RecTest, XmlValuesRoundTrip) {
  TRec rec;
  BuildPos(rec);
  rec.Rebuild();
  const TFldDiscriptor* pos = rec.FindField("Pos");
  std::vector<uint8_t> value(rec.FieldSize(pos), 0);
  int32_t id = -42;
  // Values with a fraction and a negative exponent; the exact comparisons below need the XML text
  // to keep every digit that matters.
  double x = 1.25, y = -3e-5;
  std::memcpy(value.data() + rec.OffsetOf("Pos[2].Id"), &id, 4);
  std::memcpy(value.data() + rec.OffsetOf("Pos[2].Point.X"), &x, 8);
  std::memcpy(value.data() + rec.OffsetOf("Pos[3].Point.Y"), &y, 8);
  PHeapStr name = HeapStrNew("\xC4\xEE\xEC <&>");  // Cyrillic and markup
  std::memcpy(value.data() + rec.OffsetOf("Pos[1].Name"), &name, sizeof name);

  test::TempDir dir;
  const std::string file = (dir.path() / "rec.xml").string();
  {
    // The inner block destroys the writer before the file is read back.
    TXMLWriter w;
    w.SetFileName(file);
    w.SetIndent(true);
    w.SetActive(true);
    w.StartNode("Root");
    const uint8_t* p = value.data();
    rec.WriteFieldXml(w, pos, p);
    // WriteFieldXml moves the pointer past what it wrote, so it must end exactly behind the third
    // element. ReadFieldValues does the same below.
    EXPECT_EQ(p, value.data() + value.size());
    w.EndNode();
  }
  xmlDoc* doc = xmlReadFile(file.c_str(), nullptr, 0);
  ASSERT_NE(doc, nullptr);
  std::vector<uint8_t> back(value.size(), 0);
  uint8_t* p = back.data();
  // The reader gets the root's first child. In an indented file that can be a whitespace text
  // node, so the field's element need not come first.
  rec.ReadFieldValues(xmlDocGetRootElement(doc)->children, pos, p);
  xmlFreeDoc(doc);
  EXPECT_EQ(p, back.data() + back.size());
  int32_t id2;
  double x2, y2;
  std::memcpy(&id2, back.data() + rec.OffsetOf("Pos[2].Id"), 4);
  std::memcpy(&x2, back.data() + rec.OffsetOf("Pos[2].Point.X"), 8);
  std::memcpy(&y2, back.data() + rec.OffsetOf("Pos[3].Point.Y"), 8);
  EXPECT_EQ(id2, id);
  EXPECT_EQ(x2, x);
  EXPECT_EQ(y2, y);
  PHeapStr name2;
  std::memcpy(&name2, back.data() + rec.OffsetOf("Pos[1].Name"), sizeof name2);
  EXPECT_EQ(HeapStrToStr(name2), HeapStrToStr(name));
  // Both buffers hold strings of their own, so each needs its own release.
  rec.FreeFieldData(pos, back.data(), "Pos");
  rec.FreeFieldData(pos, value.data(), "Pos");
}

}  // namespace
}  // namespace kv
