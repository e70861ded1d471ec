/*
 * Checks how an object graph is saved to a binary stream and rebuilt from it, mostly by comparing
 * exact bytes or by inspecting the objects read back. Write and Read carry a graph through the
 * global ObjectManager: class table first, then the records, with references stored as record
 * numbers. Bytes and UsedThings build streams by hand, so that damaged, reordered or foreign input
 * can be fed to the reader. The tests share that one manager, so its registered classes and their
 * order must match kTable and kUsedThing whenever a graph is written, and its object list must be
 * empty between round trips.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/curve_library.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/tech_props.h"
#include "geometry/curves/ref_curve.h"
#include "geometry/curves/tests/test_entities.h"
#include "geometry/curves/tests/test_polyline.h"

namespace kv::test {
namespace {

// Little-endian bytes, as the stream stores them.
class Bytes {
 public:
  // Goes through uint32_t so that negative values shift as plain bit patterns, and picks bytes by
  // shifting, which gives the same order on any host: -2 becomes FE FF FF FF.
  Bytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) s_ += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return *this;
  }
  // Appends without a length; the string_view carries its own size, so zero bytes inside pass
  // through.
  Bytes& Raw(std::string_view b) {
    s_ += b;
    return *this;
  }
  // The prefix counts bytes, not characters, and no terminator follows.
  Bytes& Text(std::string_view b) { return I32(static_cast<int32_t>(b.size())).Raw(b); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// TUsedThing's class index: the library's eight classes and three test classes before it.
constexpr int32_t kUsedThing = 11;

// The names stand in registration order, so a name's position is the class index found in the
// records: TRecordEntity is 9, TShortReader 10. The table is 174 bytes long, on which the absolute
// offsets in the byte-for-byte test depend.
const std::string kTable =
    "TKTRefCurve\r\nTKTIntCurve\r\nTKTRefTechCurve\r\nTKTCrvProp\r\nTKTDiapCrvProp\r\nTKTCoordCrvProp\r\nTCircleCrvProp\r\nTKTTechCurve\r\n"
    "TTestPolyline\r\nTRecordEntity\r\nTShortReader\r\nTUsedThing\r\n";

// Saves the graph that hangs from root. Only root is added here; the entities it refers to join
// the list while bodies are being written. The reported size covers the four-byte length as well
// as the names, and the list must be empty afterwards, or the next graph would not start at record
// 0.
std::string Write(TKTEntity& root) {
  TMemoryStream stream;
  int32_t size = 0;
  EXPECT_TRUE(ObjectManager->WriteClassTable(stream, size));
  EXPECT_EQ(size, static_cast<int32_t>(kTable.size()) + 4);
  ObjectManager->AddObject(&root, false);
  ObjectManager->WriteObjects(stream);
  EXPECT_EQ(ObjectManager->ObjectCount(), 0);
  return stream.String();
}

// The objects of a stream, owned by the test.
struct ReadBack {
  // Null where a record could not be read, so positions still equal record numbers.
  std::vector<std::unique_ptr<TKTEntity>> objects;
  // Throws std::out_of_range for a missing record, while a record read as nothing gives null.
  TKTEntity* at(size_t i) const { return objects.at(i).get(); }
  template <class T>
  T* as(size_t i) const {
    // Null both for an empty record and for an object of another class.
    return dynamic_cast<T*>(at(i));
  }
};

// The class table has to be read first, since it translates the stream's class indexes for the
// records. Ownership moves to the result before ClearObjects empties the manager's list, so the
// objects outlive the manager's use of them.
ReadBack Read(const std::string& bytes) {
  TMemoryStream stream(bytes);
  int32_t size = 0;
  EXPECT_TRUE(ObjectManager->ReadClassTable(stream, size));
  ObjectManager->ReadObjects(stream);
  ReadBack back;
  for (int32_t i = 0; i < ObjectManager->ObjectCount(); ++i) back.objects.emplace_back(ObjectManager->GetObject(i));
  ObjectManager->ClearObjects();
  return back;
}

class ObjectStream : public testing::Test {
 protected:
  // The log is static and would otherwise carry entries from one test into the next.
  void SetUp() override { TRecordEntity::log.clear(); }
};

TEST_F(ObjectStream, IsWrittenByteForByte) {
  TRecordEntity root;
  root.number = 7;
  root.text = "\xC0\xE1\xE2";  // Windows-1251 "Абв"
  TUsedThing used;
  used.tag = -2;
  TShortReader shortReader;
  root.first = &used;
  root.second = &shortReader;
  // A record opens with the position where it ends, then its class index. The table's length and
  // 174 bytes reach 178, the count 182; record 0 adds 8 bytes of header, 4 of number, 4 + 3 of
  // text and two 4-byte references, hence 209. Then 209 + 12 = 221 and 221 + 18 = 239, the
  // stream's whole length.
  const std::string expected = Bytes()
                                   .Text(kTable)
                                   .I32(3)                                  // records
                                   .I32(209).I32(9).I32(7).Text("\xC0\xE1\xE2").I32(1).I32(2)
                                   .I32(221).I32(11).I32(-2)
                                   .I32(239).I32(10).Raw("0123456789")
                                   .str();
  EXPECT_EQ(Write(root), expected);

  const ReadBack back = Read(expected);
  ASSERT_EQ(back.objects.size(), 3u);
  auto* copy = back.as<TRecordEntity>(0);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->number, 7);
  EXPECT_EQ(copy->text, root.text);
  EXPECT_EQ(copy->first, back.at(1));
  EXPECT_EQ(copy->second, back.at(2));
  EXPECT_EQ(back.as<TUsedThing>(1)->tag, -2);
  EXPECT_TRUE(back.as<TShortReader>(2));
}

TEST_F(ObjectStream, PassesRunAfterReadingLastFirst) {
  TRecordEntity root, child, grandchild;
  root.number = 1;
  child.number = 2;
  grandchild.number = 3;
  root.first = &child;
  child.second = &grandchild;
  const std::string bytes = Write(root);
  // Drops whatever writing logged, so that the comparison sees the passes of reading alone.
  TRecordEntity::log.clear();
  const ReadBack back = Read(bytes);
  // Bodies are read in record order; two further passes then run over all records from last to
  // first, so a child is handled before the parent that was written ahead of it.
  EXPECT_EQ(TRecordEntity::log, "r1 r2 r3 R3 R2 R1 L3 L2 L1 ");
  EXPECT_EQ(back.as<TRecordEntity>(1)->second, back.at(2));
}

TEST_F(ObjectStream, ABodyReadShortDoesNotDisturbTheNextRecord) {
  TRecordEntity root;
  TShortReader shortReader;
  TUsedThing used;
  used.tag = 99;
  root.first = &shortReader;
  root.second = &used;
  // The record after the short reader is found by the stored end position, not by where the body's
  // reading stopped.
  const ReadBack back = Read(Write(root));
  ASSERT_EQ(back.objects.size(), 3u);
  ASSERT_TRUE(back.as<TUsedThing>(2));
  EXPECT_EQ(back.as<TUsedThing>(2)->tag, 99);
  EXPECT_EQ(back.as<TRecordEntity>(0)->second, back.at(2));
}

TEST_F(ObjectStream, ReuseWritesAnEntityOnce) {
  struct Case {
    bool reuse;
    size_t records;
  };
  for (const Case c : {Case{false, 3}, Case{true, 2}}) {
    TRecordEntity root, child;
    child.number = 5;
    root.first = root.second = &child;
    root.reuse = c.reuse;
    const ReadBack back = Read(Write(root));
    ASSERT_EQ(back.objects.size(), c.records) << c.reuse;
    auto* copy = back.as<TRecordEntity>(0);
    EXPECT_EQ(copy->first, back.at(1));
    // Without reuse the child is written once per reference, so second points to record 2; with
    // reuse both pointers share record 1.
    EXPECT_EQ(copy->second, back.at(c.records - 1));
  }
  // A used entity is written once however it is referenced.
  TRecordEntity root;
  TUsedThing used;
  root.first = root.second = &used;
  EXPECT_EQ(Read(Write(root)).objects.size(), 2u);
}

TEST_F(ObjectStream, UsedEntitiesForgetTheirRecordAfterWriting) {
  TUsedThing used;
  EXPECT_EQ(used.StreamIndex, -1);
  TRecordEntity root;
  root.first = &used;
  // A value the index never takes here, so a hook that did not run cannot pass for one that saw
  // -1.
  int32_t seen = -5;
  root.onSave = [&] { seen = used.StreamIndex; };
  Write(root);
  EXPECT_EQ(seen, -1);  // referenced only once the root's body runs
  EXPECT_EQ(ObjectManager->AddObject(&used, false), 0);
  // Adding it again returns the index it already holds instead of a second record.
  EXPECT_EQ(ObjectManager->AddObject(&used, false), 0);
  EXPECT_EQ(used.StreamIndex, 0);
  TMemoryStream stream;
  ObjectManager->WriteObjects(stream);
  // The index means something only during one write; left at 0, it would pass for a record of the
  // next stream.
  EXPECT_EQ(used.StreamIndex, -1);
  EXPECT_EQ(ObjectManager->ObjectCount(), 0);
  used.AddUse();
  used.AddUse();
  used.ReleaseUse();
  EXPECT_EQ(used.UseCount, 1);
}

TEST_F(ObjectStream, UnregisteredClassesAreWrittenWithoutBodyAndReadAsNone) {
  TRecordEntity root;
  TStranger stranger;
  root.first = &stranger;
  const std::string bytes = Write(root);
  // The last eight bytes are the whole record: its end, which equals the stream's size, and class
  // -1.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), Bytes().I32(static_cast<int32_t>(bytes.size())).I32(-1).str());
  const ReadBack back = Read(bytes);
  // The unreadable record keeps its slot, so later record numbers would not shift.
  ASSERT_EQ(back.objects.size(), 2u);
  EXPECT_EQ(back.at(1), nullptr);
  EXPECT_EQ(back.as<TRecordEntity>(0)->first, nullptr);
  EXPECT_EQ(stranger.Clone(), nullptr);
}

// A stream of one class table and TUsedThing records of the given class indexes.
std::string UsedThings(std::string_view table, std::initializer_list<int32_t> classes) {
  Bytes b;
  b.Text(table).I32(static_cast<int32_t>(classes.size()));
  // Skips the table's length, the table and the record count, 4 bytes each for the two integers. A
  // record is 12 bytes (end, class, tag), so with a 12-byte table the first starts at 20 and
  // stores 32.
  int32_t at = static_cast<int32_t>(table.size()) + 8;
  int32_t tag = 10;
  for (int32_t k : classes) {
    at += 12;
    // The tag rises for unreadable classes too, which makes it 10 plus the record number.
    b.I32(at).I32(k).I32(tag++);
  }
  return b.str();
}

TEST_F(ObjectStream, ClassTablesInAnotherOrderOrWithForeignNamesReadByName) {
  ObjectManager->AddAltName("TOldThing", kUsedThing);
  struct Case {
    std::string table;
    std::vector<int32_t> classMap;
    std::initializer_list<int32_t> records;  // their class indexes
  };
  // The rows cover names matched without regard to case, lines ended by CR, LF or both, a last
  // name without an ending, an alternative name, and indexes that are negative, unknown or past
  // the map. Unknown names map to -1 but keep their place, so the indexes after them stay right.
  for (const Case& c : std::initializer_list<Case>{
           {kTable, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {kUsedThing, kUsedThing}},
           {"tusedthing\nTKTRefCurve\rTNobody\r\n", {kUsedThing, 0, -1}, {0, 2, 7, -1}},
           {"TNobody\r\nTOLDTHING\r\nTUsedThing", {-1, kUsedThing, kUsedThing}, {1, 2, 0}},
           {std::string("TUsedThing\r\n") + '\0' + "TKTRefCurve\r\n", {kUsedThing}, {0, 1}},  // a zero byte ends it
       }) {
    const ReadBack back = Read(UsedThings(c.table, c.records));
    EXPECT_EQ(ObjectManager->ClassMap(), c.classMap) << c.table;
    ASSERT_EQ(back.objects.size(), c.records.size());
    int32_t i = 0;
    for (const int32_t k : c.records) {
      const bool used = k >= 0 && k < static_cast<int32_t>(c.classMap.size()) && c.classMap[k] == kUsedThing;
      auto* thing = back.as<TUsedThing>(i);
      EXPECT_EQ(thing != nullptr, used) << c.table << " record " << i;
      if (thing) {
        EXPECT_EQ(thing->tag, 10 + i);
      }
      ++i;
    }
  }
}

TEST_F(ObjectStream, DamagedStreamsLoseRecordsNotTheReader) {
  int32_t size;
  // Record 0 says its successor starts before it: the rest cannot be found.
  std::string backwards = UsedThings("TUsedThing\r\n", {0, 0});
  // Bytes 20 to 23 hold record 0's end, after 4 of length, 12 of table and 4 of count.
  backwards.replace(20, 4, Bytes().I32(3).str());
  ReadBack back = Read(backwards);
  ASSERT_EQ(back.objects.size(), 2u);
  EXPECT_TRUE(back.as<TUsedThing>(0));
  EXPECT_EQ(back.at(1), nullptr);

  // A body that ends with the stream: that record alone is empty.
  std::string truncated = UsedThings("TUsedThing\r\n", {0, 0});
  // Cuts 44 bytes to 42, leaving half of the second record's tag.
  truncated.resize(truncated.size() - 2);
  back = Read(truncated);
  EXPECT_TRUE(back.as<TUsedThing>(0));
  EXPECT_EQ(back.at(1), nullptr);

  // More records than the stream can hold.
  std::string many = UsedThings("TUsedThing\r\n", {0});
  // The count sits at 16, right behind the table; only 12 bytes of records follow it.
  many.replace(16, 4, Bytes().I32(1000000).str());
  TMemoryStream manyStream(many);
  ASSERT_TRUE(ObjectManager->ReadClassTable(manyStream, size));
  EXPECT_THROW(ObjectManager->ReadObjects(manyStream), StreamError);

  // A class table longer than the stream, and texts beyond it.
  TMemoryStream longTable(Bytes().I32(50).Raw("TUsedThing\r\n").str());
  // A bad table is reported by the return value, whereas the text below throws.
  EXPECT_FALSE(ObjectManager->ReadClassTable(longTable, size));
  TMemoryStream longText(Bytes().I32(7).Raw("abc").str());
  std::string text;
  EXPECT_THROW(TKTEntity::ReadText(longText, text), StreamError);
}

// The library's start-up registers the eight classes a stream's class table names, in their
// order; the NURBS, Bezier and B-spline curves are not among them and clone to nothing.
TEST(CurveLibrary, StartUpRegistersTheEightStreamClasses) {
  CurveLibraryFinalize();  // the test environment's start-up, with its test classes
  CurveLibraryInitialize();
  EXPECT_EQ(ObjectManager->ClassCount(), 8);
  TMemoryStream stream;
  int32_t size = 0;
  ASSERT_TRUE(ObjectManager->WriteClassTable(stream, size));
  const std::string names =
      "TKTRefCurve\r\nTKTIntCurve\r\nTKTRefTechCurve\r\nTKTCrvProp\r\nTKTDiapCrvProp\r\n"
      "TKTCoordCrvProp\r\nTCircleCrvProp\r\nTKTTechCurve\r\n";
  ASSERT_EQ(names.size(), 118u);
  EXPECT_EQ(stream.String(), Bytes().I32(118).Raw(names).str());
  EXPECT_EQ(size, 122);
  EXPECT_EQ(ArcPropId, 0);
  TKTNURBSCurve nurbs;
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTNURBSCurve)), -1);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTBezierCurve)), -1);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTBSpline)), -1);
  EXPECT_EQ(nurbs.Clone(), nullptr);
  // The test classes back behind the library's, as the environment registers them.
  ObjectManager->RegisterClass<TTestPolyline>();
  ObjectManager->RegisterClass<TRecordEntity>();
  ObjectManager->RegisterClass<TShortReader>();
  EXPECT_EQ(ObjectManager->RegisterClass<TUsedThing>(), kUsedThing);
}

TEST(ObjectManager, RegistryAndTables) {
  EXPECT_EQ(ObjectManager->GetClass(0).Name, "TKTRefCurve");
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTRefCurve)), 0);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TStranger)), -1);
  // A class index past the end throws, but an object index past the end gives null.
  EXPECT_THROW(ObjectManager->GetClass(ObjectManager->ClassCount()), std::out_of_range);
  EXPECT_EQ(ObjectManager->GetObject(0), nullptr);
  EXPECT_EQ(ObjectManager->AddObject(nullptr, true), -1);
  EXPECT_EQ(ObjectManager->ClassOfStreamIndex(-1), nullptr);

  // A manager without classes writes an empty table and cannot read one.
  TKTObjectManager empty;
  TMemoryStream stream;
  int32_t size = 0;
  EXPECT_TRUE(empty.WriteClassTable(stream, size));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(stream.String(), Bytes().I32(0).str());
  // Writing left the position at the end; reading has to start at the length.
  stream.SetPosition(0);
  EXPECT_FALSE(empty.ReadClassTable(stream, size));
  EXPECT_EQ(empty.RegisterClass<TRecordEntity>(), 0);
  EXPECT_EQ(empty.RegisterClass<TRecordEntity>(), 1);  // duplicates are not checked
}

TEST_F(ObjectStream, ClonesAnnounceTheLibrarysVersion) {
  TRecordEntity original;
  original.number = 3;
  // Static, so it is reset to tell the version seen by this clone from an earlier one.
  TRecordEntity::versionSeen = -1;
  std::unique_ptr<TKTEntity> copy(original.Clone());
  ASSERT_TRUE(dynamic_cast<TRecordEntity*>(copy.get()));
  EXPECT_GT(TRecordEntity::versionSeen, 228);  // the technology curve's arcs come back
  EXPECT_EQ(TRecordEntity::versionSeen, CurrentVersion);
  // The version is announced only while cloning; both readings are back at 0 afterwards.
  EXPECT_EQ(ReadVersion, 0);
  EXPECT_EQ(TKTEntity::StreamVersion(), 0);
}

TEST_F(ObjectStream, AClonePutsBackTheTablesOfTheStreamBeingWritten) {
  TTestPolyline polyline(2, {{0, 0, 0}, {1, 2, 0}});
  TKTRefCurve curve(&polyline);
  std::unique_ptr<TKTEntity> inner;
  TRecordEntity root, child;
  root.number = 1;
  child.number = 2;
  root.first = &child;
  // Cloning uses the same global manager in the middle of the root's body, before the child is
  // referenced. If the outer record list were not restored, the child's record or the link to it
  // would be lost, which the two-object check below would show.
  root.onSave = [&] { inner.reset(curve.Clone()); };  // while the outer stream is written
  const ReadBack back = Read(Write(root));
  ASSERT_TRUE(inner);
  ASSERT_EQ(back.objects.size(), 2u);
  EXPECT_EQ(back.as<TRecordEntity>(1)->number, 2);
  EXPECT_EQ(back.as<TRecordEntity>(0)->first, back.at(1));
}

}  // namespace
}  // namespace kv::test
