/*
 * Exercises the object model and its binary file format: building trees, saving and reloading
 * them, reading older format versions, and reaching values by name or path. BuildModel makes one
 * tree with many kinds of property, and several tests save it through a TClassTable and compare
 * what comes back. Files of versions 1 to 3 are put together byte by byte with Bytes, so those
 * tests record the old layouts. Other tests cover change callbacks, import search, replacement of
 * placeholders and copying between trees. Tables do not give up their objects until DestroyAll,
 * and strings returned by the getters must be freed by the caller.
 */
#include "runtime/model/class_model.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/message_box.h"
#include "runtime/model/kmd_io.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// Frees the string after copying it, so pass results of GetStringByName or ConvertText and never a
// field that an object still holds.
std::string ModelHeapText(PHeapStr h) {
  std::string s = HeapStrToStr(h);
  HeapStrFree(h);
  return s;
}

// Collects message boxes for the test's lifetime.
struct Boxes {
  std::vector<std::string> texts;
  platform::MessageBoxResponder old;
  // The responder captures this, so a Boxes object has to stay where it was created. Boxes are
  // answered with OK at once and the previous responder is put back by the destructor.
  Boxes() {
    old = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      texts.push_back(r.text);
      return platform::IDOK;
    });
  }
  ~Boxes() { platform::SetMessageBoxResponder(old); }
};

// Root { Name: string; Count: integer; Scale: real; On: boolean; Letter: char;
//        Ints: ARRAY OF integer; Words: ARRAY OF string; Pt: RECORD X, Y: real; Tag: string
//        (2 elements); Vals: integer(1, 2, 3) }  with methods and two sub-objects.
TKClass* BuildModel(TClassTable& table) {
  // The constructor enters the object in the table, and creation order gives the indexes: the root
  // 0, A 1, B 2 and C 3. The tests rely on these numbers.
  auto* root = new TKClass(nullptr, &table);
  root->FClassName = HeapStrNew("TRoot");
  root->FObjectName = HeapStrNew("Root");
  // The folder does not survive: after a reload the name reads root.kcs.
  root->SetSourceFile("/models/root.kcs");
  root->Comment = HeapStrNew("the root");
  root->ReadOnly = 1;
  root->SetString(root->AddProperty("Name", kRecString), "\xC8\xEC\xFF");
  root->SetInteger(root->AddProperty("Count", kRecInteger), -7);
  root->SetReal(root->AddProperty("Scale", kRecReal), 2.5);
  root->SetBoolean(root->AddProperty("On", kRecBoolean), 1);
  root->SetString(root->AddProperty("Letter", kRecChar), "Q");
  const int32_t ints = root->AddProperty("Ints", kRecInteger);
  root->MakeList(ints);
  // A list has no append of its own, so the item is put at index Count(), one past the last.
  for (int32_t v : {5, 6}) static_cast<TDMA*>(root->GetProperty(ints)->Value)->PutItem(
      static_cast<TDMA*>(root->GetProperty(ints)->Value)->Count(), &v);
  const int32_t words = root->AddProperty("Words", kRecString);
  root->MakeList(words);
  for (const char* w : {"alpha", "beta"}) {
    // The list stores the pointer, not a copy of the text, so the string is not freed here.
    PHeapStr h = HeapStrNew(w);
    auto* list = static_cast<TDMA*>(root->GetProperty(words)->Value);
    list->PutItem(list->Count(), &h);
  }
  root->GetProperty(words)->Access = kAccessExport;
  root->GetProperty(words)->Inter = 1;
  const int32_t pt = root->AddProperty("Pt", kRecRecord);
  // The record type is described field by field in Records, then Rebuild is called, and the values
  // are set after that. The paths below need the finished layout. The 2 makes Pt an array of two
  // records, which is why Pt[2].Y exists.
  root->Records.AddField("Pt", 2);
  root->Records.AddRecordField("Pt", "X", kRecReal, 1);
  root->Records.AddRecordField("Pt", "Y", kRecReal, 1);
  root->Records.AddRecordField("Pt", "Tag", kRecString, 1);
  root->Records.FindField("Pt.Tag")->Comment = "label";
  root->Records.Rebuild();
  root->GetProperty(pt)->HasInitValue = 1;
  EXPECT_TRUE(root->SetRealByName("Pt[2].Y", 9.75));
  EXPECT_TRUE(root->SetTextByName("Pt[1].Tag", "first"));
  const int32_t vals = root->AddProperty("Vals", kRecInteger);
  // The value 1 is set before MakeArray and becomes the first element. The loop sets 2 and 3 as
  // the current value and appends each, giving three elements with 3 as the current one.
  root->SetInteger(vals, 1);
  root->MakeArray(vals);
  for (int32_t v : {2, 3}) {
    root->SetInteger(vals, v);
    root->AppendArrayValue(vals);
  }
  root->GetProperty(vals)->PutProc = HeapStrNew("PutVals");
  root->GetProperty(vals)->PropComment = HeapStrNew("values");

  const int32_t m = root->AddMethod("Draw");
  root->GetMethod(m)->MethodFile = HeapStrNew("draw.kvl");
  // Imports holds pointers to heap strings, hence the item size. The method has no such list until
  // one is created.
  root->GetMethod(m)->Imports = new TDMA(sizeof(PHeapStr), 4, 4, true);
  PHeapStr imp = HeapStrNew("Scale");
  root->GetMethod(m)->Imports->PutItem(0, &imp);

  TKClass* a = root->AddObject("A");
  a->FClassName = HeapStrNew("TPart");
  a->Group = 3;
  a->SetReal(a->AddProperty("Scale", kRecReal), 1.0);
  TKClass* b = a->AddObject("B");
  b->FClassName = HeapStrNew("VIRTUAL");
  TKClass* c = root->AddObject("C");
  c->FClassName = HeapStrNew("TPart");
  return root;
}

std::vector<uint8_t> SaveAll(TClassTable& t) {
  TMemoryStream m;
  t.SaveAll(m);
  return m.Bytes();
}

// Saves, loads and saves again, and wants the same bytes. This covers fields that no getter below
// reads; the single checks that follow make a failure easier to place.
TEST(ClassModelTest, WholeModelSavesAndReloadsEqual) {
  TClassTable table;
  TKClass* root = BuildModel(table);
  const std::vector<uint8_t> bytes = SaveAll(table);
  // The file opens with the version in byte 0 and eleven letters in bytes 1 to 11. The next field
  // therefore starts at byte 12, which DamagedModelFilesAreRefused makes use of.
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 12), "KAVRO Model");

  TClassTable back;
  TMemoryStream in(std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(back.LoadFromStream(in));
  EXPECT_EQ(back.ClassHigh(), 3);
  EXPECT_EQ(SaveAll(back), bytes);  // every stored field came back

  TKClass* r = back.Root();
  EXPECT_EQ(HeapStrToStr(r->SourceFile), "root.kcs");
  EXPECT_EQ(ModelHeapText(r->GetStringByName("Name", "")), "\xC8\xEC\xFF");
  EXPECT_EQ(r->GetIntegerByName("Count", 0), -7);
  EXPECT_EQ(r->GetRealByName("Pt[2].Y", 0), 9.75);
  EXPECT_EQ(ModelHeapText(r->GetStringByName("Pt[1].Tag", "")), "first");
  EXPECT_EQ(ModelHeapText(r->GetStringByName("Words[2]", "")), "beta");
  EXPECT_EQ(r->ArrayLengthByName("Ints"), 2);
  EXPECT_EQ(r->ArrayLengthByName("Pt"), 2);
  EXPECT_EQ(r->ArrayCount(r->FindProperty("Vals")), 3);
  std::string e;
  r->GetElementText(r->FindProperty("Vals"), 3, e);
  EXPECT_EQ(e, "3");
  EXPECT_EQ(r->Records.FindField("Pt.Tag")->Comment, "label");
  ASSERT_EQ(r->ObjectHigh(), 1);
  // Owner pointers are not stored as such; loading has to rebuild them, also below the first
  // level.
  EXPECT_EQ(r->Object(0)->Object(0)->Owner, r->Object(0));
  EXPECT_EQ(HeapStrToStr(r->Object(1)->FObjectName), "C");
  EXPECT_EQ(r->Object(0)->Group, 3);
  EXPECT_EQ(r->FindMethodByName("draw"), 0);
  back.DestroyAll();
  table.DestroyAll();
  // An emptied table reports -1 as its highest index.
  EXPECT_EQ(table.ClassHigh(), -1);
  (void)root;
}

// Saving from the index of A writes A and its child B but not the sibling C, so the loaded table
// ends at index 1. A had an owner in the source model and must have none after loading, because it
// is now the root.
TEST(ClassModelTest, SubtreeSavesAsModelWithOwnRoot) {
  TClassTable table;
  TKClass* root = BuildModel(table);
  TMemoryStream m;
  const int64_t end = table.SaveToStream(m, root->Object(0)->ClassIndex());
  EXPECT_EQ(end, static_cast<int64_t>(m.Bytes().size()));
  m.SetPosition(0);
  TClassTable sub;
  ASSERT_TRUE(sub.LoadFromStream(m));
  ASSERT_EQ(sub.ClassHigh(), 1);
  EXPECT_EQ(sub.Root()->Owner, nullptr);
  EXPECT_EQ(HeapStrToStr(sub.Root()->FObjectName), "A");
  EXPECT_EQ(sub.Root()->Object(0), sub.Class(1));
  sub.DestroyAll();
  table.DestroyAll();
}

TEST(ClassModelTest, DamagedModelFilesAreRefused) {
  TClassTable table;
  BuildModel(table);
  std::vector<uint8_t> good = SaveAll(table);
  table.DestroyAll();
  Boxes boxes;
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;  // nullptr: quietly refused
  };
  std::vector<uint8_t> badMagic = good, newer = good, hugeCount = good;
  // Byte 3 lies inside the eleven letters, byte 0 is the version, and byte 12 is the low byte of
  // the object count, which then promises more objects than the file holds. The first two are
  // refused with their own message, the third without one.
  badMagic[3] = 'x';
  newer[0] = 9;
  hugeCount[12] = 0x7F;
  const char* format = "\xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 "
                       "\xEC\xEE\xE4\xE5\xEB\xE8. \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0 \xED\xE5\xE2"
                       "\xEE\xE7\xEC\xEE\xE6\xED\xE0.";
  const char* version = "\xC2\xE5\xF0\xF1\xE8\xFF \xEF\xF0\xE5\xE4\xF1\xF2\xE0\xE2\xEB\xE5\xED"
                        "\xE8\xFF \xEC\xEE\xE4\xE5\xEB\xE8 \xED\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6"
                        "\xE8\xE2\xE0\xE5\xF2\xF1\xFF \xE4\xE0\xED\xED\xEE\xE9 \xE2\xE5\xF0\xF1"
                        "\xE8\xE5\xE9 \xCA\xC0\xC2\xD0\xCE.";
  for (const Case& c : {Case{badMagic, format}, Case{newer, version}, Case{hugeCount, nullptr}}) {
    boxes.texts.clear();
    TClassTable t;
    TMemoryStream in(std::string(c.bytes.begin(), c.bytes.end()));
    EXPECT_FALSE(t.LoadFromStream(in));
    // A refused load must leave the table empty; objects read before the damage was noticed may
    // not stay behind.
    EXPECT_EQ(t.ClassHigh(), -1);
    if (c.message) {
      ASSERT_EQ(boxes.texts.size(), 1u);
      EXPECT_EQ(boxes.texts[0], c.message);
    } else {
      EXPECT_TRUE(boxes.texts.empty());
    }
  }
  // Every cut of a good file is refused without reading past its end.
  for (size_t n = 12; n < good.size(); ++n) {
    TClassTable t;
    TMemoryStream in(std::string(good.begin(), good.begin() + static_cast<long>(n)));
    EXPECT_FALSE(t.LoadFromStream(in)) << n;
    EXPECT_EQ(t.ClassHigh(), -1);
  }
}

// Little byte builder for hand-made old files.
struct Bytes {
  // The methods return the builder so that fields can be chained in file order. Numbers are
  // appended as they lie in memory, so the bytes match the format on a little-endian machine.
  std::string b;
  Bytes& u8(uint8_t v) {
    b += static_cast<char>(v);
    return *this;
  }
  Bytes& i32(int32_t v) {
    b.append(reinterpret_cast<const char*>(&v), 4);
    return *this;
  }
  Bytes& u16(uint16_t v) {
    b.append(reinterpret_cast<const char*>(&v), 2);
    return *this;
  }
  Bytes& str(const std::string& s) {
    // A text is stored as a four-byte length followed by its bytes, without a terminator.
    i32(static_cast<int32_t>(s.size()));
    b += s;
    return *this;
  }
  // Writes the 16 bytes in front of a stored list. The fourth field is the highest index, so one
  // item gives 0 and an empty list gives -1. For header(36, 1) the fields are 36, 144, 4, 0 and 4.
  Bytes& header(int itemSize, int32_t count) {
    return u16(static_cast<uint16_t>(itemSize)).i32(itemSize * 4).i32(4).i32(count - 1).u16(4);
  }
  // One integer property with a value.
  Bytes& intProperty(const std::string& name, int32_t value) {
    header(36, 1);
    // Four words, four bytes and four more words make 16 + 4 + 16 = 36 bytes, the item size
    // announced in the header. The texts and the value follow after the fixed part.
    i32(1).i32(1).i32(1).i32(1).u8(0).u8(1).u8(0).u8(0).i32(0).i32(0).i32(0).i32(0);
    return str(name).str("").str("").i32(value);
  }
};

// Writes the part of an object that versions 2 and 3 share. The link to the owner differs between
// them, so the caller appends it after each object.
Bytes OldObject(int version, const std::string& cls, const std::string& name, int32_t value) {
  Bytes o;
  o.str(cls).str(name).str(cls + ".kcs").str("").u8(0).i32(0).i32(0).u8(1);
  o.intProperty("Size", value);
  o.header(20, 0);
  (void)version;
  return o;
}

TEST(ClassModelTest, VersionTwoLinksOwnersByName) {
  Bytes f;
  f.u8(2).b += "KAVRO Model";
  // The highest object index, so 2 announces three objects.
  f.i32(2);
  // Version 2: no owner index; the highest sub-object index is followed by that many + 1
  // words; the owner's name comes after the record.
  f.b += OldObject(2, "TRoot", "Top", 1).b;
  // The root has two sub-objects: highest index 1, followed by 1 + 1 = 2 words, then an empty
  // owner name. Left and Right give -1, which means no words, and then the name of their owner.
  f.i32(1).i32(0).i32(0).str("");
  f.b += OldObject(2, "TPart", "Left", 2).b;
  f.i32(-1).str("Top");
  f.b += OldObject(2, "TPart", "Right", 3).b;
  // Written in capitals on purpose: the owner's name is matched without regard to case.
  f.i32(-1).str("TOP");
  TClassTable t;
  TMemoryStream in(f.b);
  ASSERT_TRUE(t.LoadFromStream(in));
  // Nothing may be left over. A reader that took a field for too short could still build a
  // plausible tree, but it would stop before the end.
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(t.Version, 2);
  TKClass* root = t.Root();
  ASSERT_EQ(root->ObjectHigh(), 1);
  EXPECT_EQ(HeapStrToStr(root->Object(1)->FObjectName), "Right");
  EXPECT_EQ(root->Object(1)->GetIntegerByName("Size", 0), 3);
  EXPECT_EQ(root->Object(1)->Owner, root);
  t.DestroyAll();
}

// Version 1: a dropped text after each property name, strings as 256-byte short strings and
// the count of an array of values before its current value.
TEST(ClassModelTest, VersionOneReadsShortStringsAndCountFirst) {
  // One length byte, the text, and zeros up to 256 bytes in all. The text may have at most 255
  // characters.
  auto shortString = [](const std::string& t) {
    std::string b(256, '\0');
    b[0] = static_cast<char>(t.size());
    b.replace(1, t.size(), t);
    return b;
  };
  Bytes f;
  f.u8(1).b += "KAVRO Model";
  f.i32(0);
  f.str("TOld").str("Old").str("").str("").u8(0).i32(0).i32(0).u8(1);
  f.header(36, 2);
  f.i32(1).i32(0).i32(1).i32(0).u8(0).u8(1).u8(0).u8(0).i32(0).i32(0).i32(0).i32(0);
  f.i32(1).i32(0).i32(1).i32(0).u8(0).u8(1).u8(0).u8(0).i32(5).i32(0).i32(0).i32(0);
  f.str("Title").str("dropped").str("").str("");
  f.b += shortString("Hello");
  f.str("Words").str("dropped").str("").str("");
  // The count 2 covers the elements but not the current value, so three short strings follow: cur,
  // one and two. That is 4 + 3 * 256 = 772 bytes.
  f.i32(2);
  f.b += shortString("cur");
  f.b += shortString("one");
  f.b += shortString("two");
  f.header(20, 0);
  f.i32(-1).str("");
  TClassTable t;
  TMemoryStream in(f.b);
  ASSERT_TRUE(t.LoadFromStream(in));
  EXPECT_EQ(in.Remaining(), 0);
  TKClass* o = t.Root();
  EXPECT_EQ(ModelHeapText(o->GetStringByName("Title", "")), "Hello");
  // The bare name gives the current value, which was stored apart from the elements; element 2 is
  // read through GetElementText.
  EXPECT_EQ(ModelHeapText(o->GetStringByName("Words", "")), "cur");
  EXPECT_EQ(o->ArrayCount(1), 2);
  std::string e;
  o->GetElementText(1, 2, e);
  EXPECT_EQ(e, "two");
  t.DestroyAll();
}

TEST(ClassModelTest, VersionThreeLinksOwnersByIndex) {
  Bytes f;
  f.u8(3).b += "KAVRO Model";
  f.i32(2);
  f.b += OldObject(3, "TRoot", "Top", 1).b;
  // Version 3 puts the owner's index first, then the highest sub-object index with that many + 1
  // words. Mid names owner 0 and the last object names owner 1, so the three form a chain.
  f.i32(-1).i32(0).i32(0);  // owner -1, highest index 0 and its dropped word
  f.b += OldObject(3, "TPart", "Mid", 2).b;
  f.i32(0).i32(0).i32(0);
  f.b += OldObject(3, "TPart", "Top", 3).b;  // same name as the root: the index decides
  f.i32(1).i32(-1);
  TClassTable t;
  TMemoryStream in(f.b);
  ASSERT_TRUE(t.LoadFromStream(in));
  EXPECT_EQ(in.Remaining(), 0);
  TKClass* root = t.Root();
  ASSERT_EQ(root->ObjectHigh(), 0);
  ASSERT_EQ(root->Object(0)->ObjectHigh(), 0);
  EXPECT_EQ(root->Object(0)->Object(0)->GetIntegerByName("Size", 0), 3);
  t.DestroyAll();
}

// The callback gets its context as an untyped pointer, which must be the vector registered along
// with it. The name is copied into the vector, so it need not stay valid after the call.
void Remember(void* data, const char* name) {
  static_cast<std::vector<std::string>*>(data)->push_back(name);
}

TEST(ClassModelTest, ConvertTextStoresAndNotifies) {
  TClassTable table;
  // This object is a local, not a heap object left to DestroyAll. The table is declared before it
  // and so is destroyed after it.
  TKClass o(nullptr, &table);
  o.FObjectName = HeapStrNew("Obj");
  std::vector<std::string> changes;
  o.SetChangeCallback(&Remember, &changes);
  const int32_t i = o.AddProperty("I", kRecInteger);
  const int32_t r = o.AddProperty("R", kRecReal);
  const int32_t b = o.AddProperty("B", kRecBoolean);
  const int32_t c = o.AddProperty("C", kRecChar);
  // The rows depend on their order, because each store is compared with the value left by the row
  // before. For R, 1.5000000001 differs from 1.5 by 1e-10, so it is stored without a notice, and 2
  // then gives one. Text that is no integer stores 0 and returns an empty text; a boolean text
  // such as yes becomes FALSE, and a character property keeps the first letter.
  struct Case {
    int32_t index;
    const char* text;
    const char* stored;
    const char* value;
    bool notified;
  } cases[] = {
      {i, "12", "12", "12", false},  // first store is no change
      {i, "13", "13", "13", true},
      {i, "x1", "", "0", true},
      {r, "1.5", "1.5", "1.5", false},
      {r, "1.5000000001", "1.5000000001", "1.5000000001", false},  // within 1e-9
      {r, "2", "2", "2", true},
      {b, "true", "TRUE", "TRUE", false},
      {b, "yes", "FALSE", "FALSE", true},
      {c, "Zed", "Z", "Z", false},
  };
  for (const Case& k : cases) {
    changes.clear();
    EXPECT_EQ(ModelHeapText(o.ConvertText(k.index, k.text, true)), k.stored) << k.text;
    std::string v;
    o.GetValueText(k.index, v);
    EXPECT_EQ(v, k.value) << k.text;
    EXPECT_EQ(changes.size(), k.notified ? 1u : 0u) << k.text;
  }
  changes.clear();
  EXPECT_TRUE(o.SetReal(r, 2.0));  // notifies even when equal
  EXPECT_EQ(changes, std::vector<std::string>{"R"});
  EXPECT_FALSE(o.SetReal(-1, 1.0));
  EXPECT_FALSE(o.SetRealByName("Nope", 1.0));
  // An index that leads to no value returns the caller's default.
  EXPECT_EQ(o.GetReal(-3, 4.5), 4.5);
}

TEST(ClassModelTest, PathsIntoListsAndRecords) {
  TClassTable table;
  TKClass* root = BuildModel(table);
  EXPECT_EQ(root->GetBooleanByName("Ints", 7), 7);  // a list is no single boolean
  EXPECT_EQ(root->GetBooleanByName("On", 0), 1);
  EXPECT_EQ(root->GetIntegerByName("Ints[2]", 0), 6);
  // Ints has two elements, counted from 1, so [3] falls back to the default.
  EXPECT_EQ(root->GetIntegerByName("Ints[3]", -1), -1);
  int32_t type, kind;
  root->PathTypeInfo("Pt", type, kind);
  EXPECT_EQ(type, kRecRecord);
  EXPECT_EQ(kind, 1);
  root->PathTypeInfo("Pt[1].Tag", type, kind);
  EXPECT_EQ(type, kRecString);
  EXPECT_EQ(kind, 0);
  root->PathTypeInfo("Missing", type, kind);
  EXPECT_EQ(type, -1);

  // A field handle reads and writes inside the record value.
  const int32_t h = root->PathFieldInfo("Pt.X");
  // Handles for fields lie below -1, which keeps them apart from property indexes, 0 and up, and
  // from -1 for not found. The path has no element number and leads to the first record, as the
  // read through Pt[1].X shows.
  EXPECT_LT(h, -1);
  PHeapStr stored = root->ConvertText(h, "3.25", false);
  HeapStrFree(stored);
  EXPECT_EQ(root->GetRealByName("Pt[1].X", 0), 3.25);
  PHeapStr name;
  root->GetPropertyType(h, type, name, kind);
  EXPECT_EQ(ModelHeapText(name), "real");

  // Whole-record copies carry their type signature and own their strings.
  std::string sig;
  int32_t size = 0;
  // The copy belongs to the caller and has strings of its own. The signature describes the field
  // types and must match when the copy is written back, so F99 is refused.
  void* copy = root->GetRecordCopy("Pt", sig, size);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(sig, root->Records.TypeSignature("Pt"));
  EXPECT_FALSE(root->SetRecordByName("Pt", "F99", copy));
  EXPECT_TRUE(root->SetRecordByName("Pt", sig, copy));
  EXPECT_EQ(ModelHeapText(root->GetStringByName("Pt[1].Tag", "")), "first");
  // The strings are freed first, while the block still holds their pointers; the block itself goes
  // after them.
  root->Records.FreeFieldData(root->Records.FindField("Pt"), copy, "Pt");
  std::free(copy);
  root->GetRecordCopy("Name", sig, size);
  EXPECT_EQ(sig, "empty");

  Boxes boxes;
  root->FreeRecordStrings("Pt.Nothing");
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "\xCE\xF8\xE8\xE1\xEA\xE0 FreeRecordStrings Pt.Nothing");
  table.DestroyAll();
}

TEST(ClassModelTest, ImportSearchAndObjectPaths) {
  // Top { V: EXPORT } — Mid { V } — Leaf { V: IMPORT }; Top's other child Side exports V,
  // Top's child Empty lacks V.
  TClassTable table;
  auto* top = new TKClass(nullptr, &table);
  top->FObjectName = HeapStrNew("Top");
  TKClass* mid = top->AddObject("Mid");
  TKClass* leaf = mid->AddObject("Leaf");
  TKClass* empty = top->AddObject("Empty");
  TKClass* side = top->AddObject("Side");
  auto add = [](TKClass* o, int32_t access, int32_t value) {
    const int32_t i = o->AddProperty("V", kRecInteger);
    o->GetProperty(i)->Access = access;
    o->SetInteger(i, value);
  };
  add(leaf, kAccessImport, 0);
  add(mid, kAccessImport, 1);
  add(top, kAccessImport, 2);
  add(side, kAccessExport, 42);
  int32_t type;
  void* value;
  // Leaf, Mid and Top all have a V, but theirs are imports and cannot supply a value. The search
  // has to go on past them to Side, which exports 42. The name is matched without regard to case.
  ASSERT_TRUE(leaf->FindBinding("v", type, value));
  EXPECT_EQ(type, kRecInteger);
  int32_t got;
  std::memcpy(&got, value, 4);
  EXPECT_EQ(got, 42);
  // An inactive object no longer supplies its export, and no other exporter is left.
  side->Active = 0;
  EXPECT_FALSE(leaf->FindBinding("V", type, value));
  EXPECT_FALSE(empty->FindBinding("V", type, value));

  std::string path;
  table.ObjectPath(0, leaf->ClassIndex(), path);
  // ObjectPath ends with a backslash, ready for a property name. FindObjectByPath takes a path
  // without it, with or without the root's own name in front.
  EXPECT_EQ(path, "Top\\Mid\\Leaf\\");
  EXPECT_EQ(top->FindObjectByPath("Top\\Mid\\Leaf"), leaf);
  EXPECT_EQ(top->FindObjectByPath("Mid\\leaf"), leaf);
  EXPECT_EQ(top->FindObjectByPath("Top\\Nope"), nullptr);

  leaf->GetProperty(0)->Inter = 1;
  side->GetProperty(0)->Inter = 1;
  int32_t cls = 0, prop = 0;
  // The class and property numbers go in as the starting point and come back as the place of the
  // hit. Raising the property number by one continues behind it: first Leaf, then Side. Mid and
  // Top are passed over because their V is not marked with Inter.
  table.FindInterfaceProperty(0, cls, path, "V", prop);
  EXPECT_EQ(path, "Top\\Mid\\Leaf\\V");
  ++prop;
  table.FindInterfaceProperty(0, cls, path, "V", prop);
  EXPECT_EQ(path, "Top\\Side\\V");
  side->Group = 1;  // grouped and inactive: skipped
  ++prop;
  // The start is set back to just behind Leaf's V, so Side is the one candidate. It was found
  // before while inactive; being in a group as well now rules it out.
  cls = leaf->ClassIndex();
  prop = 1;
  table.FindInterfaceProperty(0, cls, path, "V", prop);
  EXPECT_EQ(path, "");

  // Destroying a sub-object takes it out of the table and renumbers the rest.
  top->DeleteObject("Mid");
  // Mid takes Leaf with it. Top, Empty and Side remain and move up to 0, 1 and 2.
  EXPECT_EQ(table.ClassHigh(), 2);
  EXPECT_EQ(side->ClassIndex(), 2);
  table.DestroyAll();
}

TEST(ClassModelTest, LoadIntoObjectReplacesPlaceholder) {
  TClassTable parts;
  auto* part = new TKClass(nullptr, &parts);
  part->FClassName = HeapStrNew("TWheel");
  part->FObjectName = HeapStrNew("Wheel");
  part->SetInteger(part->AddProperty("Size", kRecInteger), 17);
  part->AddObject("Hub")->FClassName = HeapStrNew("THub");
  TMemoryStream m;
  parts.SaveToStream(m, 0);
  // The source table is emptied before the load, so the part can come from the stream alone.
  parts.DestroyAll();

  TClassTable table;
  auto* car = new TKClass(nullptr, &table);
  car->FObjectName = HeapStrNew("Car");
  TKClass* slot = car->AddObject("Front");
  slot->MakeVirtual();
  m.SetPosition(0);
  ASSERT_TRUE(table.LoadIntoObject(m, slot));
  // The placeholder is filled, not exchanged: its address, its owner and the name Front stay, so
  // pointers to it remain valid. Its class, properties and children come from the file, and Hub
  // joins the table at index 2, after Car and Front.
  EXPECT_EQ(car->Object(0), slot);
  EXPECT_EQ(slot->Owner, car);
  EXPECT_EQ(HeapStrToStr(slot->FObjectName), "Front");
  EXPECT_EQ(HeapStrToStr(slot->FClassName), "TWheel");
  EXPECT_EQ(slot->GetIntegerByName("Size", 0), 17);
  EXPECT_EQ(table.ClassHigh(), 2);
  EXPECT_EQ(table.IndexOf(slot->Object(0)), 2);
  table.DestroyAll();
}

TEST(ClassModelTest, CopyValuesFollowsNamesTypesAndAccess) {
  TClassTable table;
  TKClass* src = BuildModel(table);
  TClassTable other;
  auto* dst = new TKClass(nullptr, &other);
  // Count matches in name and type and is copied. Scale is an import in the target, so its value
  // stays unset, and On differs in type. Sub-objects are matched by name without regard to case,
  // so a receives the values of A.
  dst->SetInteger(dst->AddProperty("Count", kRecInteger), 0);
  const int32_t imp = dst->AddProperty("Scale", kRecReal);
  dst->GetProperty(imp)->Access = kAccessImport;
  dst->AddProperty("On", kRecInteger);  // another type: left alone
  const int32_t w = dst->AddProperty("Words", kRecString);
  dst->MakeList(w);
  TKClass* a = dst->AddObject("a");
  a->AddProperty("Scale", kRecReal);
  dst->CopyValues(*src);
  EXPECT_EQ(dst->GetIntegerByName("Count", 0), -7);
  EXPECT_EQ(dst->GetProperty(imp)->Value, nullptr);
  EXPECT_EQ(dst->GetProperty(dst->FindProperty("On"))->Value, nullptr);
  EXPECT_EQ(ModelHeapText(dst->GetStringByName("Words[1]", "")), "alpha");
  EXPECT_EQ(a->GetRealByName("Scale", 0), 1.0);
  other.DestroyAll();
  table.DestroyAll();
}

// The second number limits the significant digits: 1/3 with 11 gives eleven threes. With the same
// limit 99999999999.9 has one digit too many, rounds up and turns into 1E11. Small values show the
// switch too: 0.0001 stays plain while 2.5e-7 gets an exponent, written without padding.
TEST(ClassModelTest, RealTexts) {
  struct Case {
    double v;
    int digits;
    const char* text;
  } cases[] = {
      {0, 11, "0"},          {1.5, 11, "1.5"},         {-2, 15, "-2"},
      {0.1, 15, "0.1"},      {1.0 / 3, 11, "0.33333333333"},
      {1e20, 15, "1E20"},    {2.5e-7, 11, "2.5E-7"},   {123456.75, 11, "123456.75"},
      {0.0001, 11, "0.0001"}, {99999999999.9, 11, "1E11"},
  };
  for (const Case& c : cases) EXPECT_EQ(ModelRealText(c.v, c.digits), c.text) << c.v;
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The stored seed files of every version load, with the sub-object under its owner.
TEST(ClassModelTest, StoredFixturesOfEachVersionLoad) {
  for (const char* name : {"model_v2.kmd", "model_v3.kmd", "model_v8.kmd"}) {
    const std::string bytes =
        test::ReadFileBytes(std::string(KV_TEST_DATA) + "/fuzz/runtime_kmd_load/" + name);
    // Stops at an empty read, so missing test data is not mistaken for a model that fails to load.
    ASSERT_FALSE(bytes.empty()) << name;
    TMemoryStream in(bytes);
    TClassTable t;
    ASSERT_TRUE(t.LoadFromStream(in)) << name;
    EXPECT_EQ(in.Remaining(), 0) << name;
    // Each stored model holds two objects, at indexes 0 and 1. Versions 2 and 3 record the owner
    // in different ways, but the loaded link must be the same.
    ASSERT_EQ(t.ClassHigh(), 1) << name;
    EXPECT_EQ(t.Class(1)->Owner, t.Root()) << name;
    t.DestroyAll();
  }
}

}  // namespace
}  // namespace kv
