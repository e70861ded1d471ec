// GETDATA, PUTDATA and UpdateStruct: element records as program structures and back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/library_folder.h"
#include "core/unaligned.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_set_values.h"
#include "platform/paths.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/sets/sets_exports.h"
#include "runtime/sets/sets_module.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/variables.h"

// Runs GETDATA and PUTDATA against records written into a test drawing and compares both sides:
// the structure's fields by name and the record's raw bytes. A test declares a structure, appends
// a record, loads it, changes fields in memory and writes them back; the declaration has to come
// first, and the load gives the element the address that an update goes to. The statements share
// the current record position, the active set, the last PUTDATA target and the structure stores,
// so the order of calls inside a test matters. UpdateStruct is declared here by hand and works on
// that last target without naming a structure.
KV_EXPORT void UpdateStruct(int32_t page, int32_t offset);

namespace kv::test {
namespace {

using namespace vez;

class VezElementData : public VezTest {
 protected:
  // The start word goes out before anything else uses the set stores: Define, the field helpers
  // and the tests reach structures through SetsStores(), which has to exist by then.
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
    Sets({MakeCell(module::StartWord, 0)});
    ASSERT_NE(SetsStores(), nullptr);
    TDogFontTable fonts = Dog.FontTable;
    // Table slots count from 0 but records count fonts from 1: a record with font 2 reads as slot
    // 1, so FONT gives "GOST" and FANG gives 15.
    fonts.Name[0] = "SIMPLEX";
    fonts.Slant[0] = 0;
    fonts.Name[1] = "GOST";
    fonts.Slant[1] = 15;
    DogSetFontTable(fonts);
  }
  // Undoes SetUp in reverse: structures first, then variables, then the base fixture.
  void TearDown() override {
    Sets({MakeCell(module::StopWord, 0)});
    QelFreeVariables();
    VezTest::TearDown();
  }
  // Hands the cells to the sets module as the interpreter would. Bus positions start at 1, so the
  // five cells of Define fill 1 to 5 and both the argument end and the top become 5. ErrorByte is
  // cleared before the call and again after reading it, so an error expected in one call cannot
  // show up in the next.
  static int Sets(std::vector<TOperandCell> cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      OperandBus.Cells[i + 1] = cells[i];
      OperandBus.BusElementType[i + 1] = 0;
    }
    OperandBus.SetArgBase(1);
    OperandBus.SetArgEnd(static_cast<int>(cells.size()));
    OperandBus.BusTop = static_cast<int>(cells.size());
    ErrorByte = 0;
    SetsDispatch();
    const int e = ErrorByte;
    ErrorByte = 0;
    return e;
  }
  // DEFINE STRUCT n; GETDATA "kind".
  static void Define(int n, const char* kind) {
    // A failed assertion here leaves Define alone; the calling test runs on without its structure.
    ASSERT_EQ(Sets({MakeCell(kSetsDefine, 0), MakeCell(kSetsStruct, n), MakeCell(kSeparator, 0), MakeCell(kGetData, 0),
                    StrCell(kind)}),
              0)
        << kind;
  }
  // Returns the statement's error number, 0 on success. Index 1 is left out of the statement, so
  // the tests exercise the short form; another index adds a second STRUCT cell before the address.
  static int GetAt(int n, TDogAddress at, int index = 1) {
    TVezStatement s(kGetData);
    s << WordCell(kSetsStruct, n);
    if (index != 1) s << WordCell(kSetsStruct, index);
    s << NumCell(at.Page) << NumCell(at.Offset);
    return s.Run();
  }
  // With no words the element is appended as a new record; UPDATE writes over the record it came
  // from and ERASE removes it. Returns the error number.
  static int Put(int n, std::vector<TOperandCell> words = {}) {
    TVezStatement s(kPutData);
    s << WordCell(kSetsStruct, n) << words;
    return s.Run();
  }
  // Moves the current position to the record first, because both the pointer and the length are
  // taken from there. The bytes are copied out, so a result kept from before a PUTDATA still shows
  // the old state.
  static std::vector<uint8_t> RecordAt(TDogAddress at) {
    EXPECT_TRUE(DogSetPointer(at.Page, at.Offset));
    return {DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset)};
  }
  // Reads from element 1 of structure n. The last argument picks a member of an array field:
  // HANDLE holds the page in 1 and the offset in 2.
  static int32_t Int(int n, const char* field, int element = 1) {
    ShortString name(field);
    int32_t v = 0;
    EXPECT_EQ(GetStructFldInt(n, 1, &name, &v, element), 1) << field;
    return v;
  }
  static double Real(int n, const char* field) {
    ShortString name(field);
    double v = 0;
    EXPECT_EQ(GetStructFldReal(n, 1, &name, &v, 1), 1) << field;
    return v;
  }
  // Changes the structure in memory; the record in the drawing stays as it is until a PUTDATA.
  static void PutInt(int n, const char* field, int32_t v) {
    ShortString name(field);
    EXPECT_EQ(PutStructFldInt(n, 1, &name, v, 1), 1) << field;
  }
  static void PutReal(int n, const char* field, double v) {
    ShortString name(field);
    EXPECT_EQ(PutStructFldReal(n, 1, &name, v, 1), 1) << field;
  }
  static std::string Str(int n, const char* field) {
    ShortString name(field);
    // A length byte and up to 255 characters, which is why the string starts at text + 1.
    uint8_t text[256] = {};
    EXPECT_EQ(GetStructFldStr(n, 1, &name, text, 255, 1), 1) << field;
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
};

// A record of the code whose every byte reads back unchanged: reals of exponent 3 (values
// near 1e-38, kept exactly), the font slot 2, texts of letters where the layout has texts.
std::vector<uint8_t> Fixture(uint8_t code) {
  std::vector<uint8_t> r(static_cast<size_t>(kDogRecordSize[code]), 3);
  r[0] = code;
  // Writes a length byte and then letters from A: text(70, 5) puts 5 at byte 70 and "ABCDE" at 71
  // to 75. Bytes behind the letters keep the filler 3, and the round trip has to preserve them
  // too.
  auto text = [&](size_t at, size_t n) {
    r[at] = static_cast<uint8_t>(n);
    for (size_t k = 0; k < n; ++k) r[at + 1 + k] = static_cast<uint8_t>('A' + k % 26);
  };
  switch (code) {
    case 4: text(70, 5), text(111, 2); break;
    case 5: text(41, 3), text(82, 40); break;
    case 6: text(69, 1), text(110, 4); break;
    case 7:
      // Fifteen texts 41 bytes apart with lengths 0 to 14, so the first is empty and the last
      // starts at byte 627.
      for (size_t k = 0; k < 15; ++k) text(53 + 41 * k, k);
      break;
    case 9: text(24, 80); break;
    case 10:
      for (size_t k = 0; k < 6; ++k) text(35 + 5 * k, 4);
      break;
    case 11: r[10] = 'L'; break;
    case 13: text(22, 20); break;
    case 19: text(33, 7); break;
    case 20: r[11] = r[12] = 0; break;  // no contour elements behind it
    default: break;
  }
  const bool textRecord = (code >= 4 && code <= 7) || (code >= 9 && code <= 13) || code == 19;
  // The filler 3 would name a font that SetUp does not set; 2 names GOST.
  if (textRecord) r[8] = 2;
  return r;
}

// Appends raw bytes as they are, without a record type. The address starts as -1, -1, which is
// what a caller gets if the append fails without setting it.
TDogAddress AppendBytes(const std::vector<uint8_t>& bytes) {
  TDogAddress at{-1, -1};
  DogReadPage(Dog.Segment);
  EXPECT_TRUE(DogAppendBytes(bytes.data(), static_cast<int>(bytes.size()), at));
  return at;
}

struct TKindCase {
  uint8_t Code;
  const char* Kind;
};
// Codes that PUTDATA refuses with 127, such as 21 to 24, 28 and 31, have their own test below.
const TKindCase kWritable[] = {{4, "SIZEL"}, {5, "SIZER"}, {6, "SIZEA"}, {7, "FORMAT"}, {8, "GTABL"},
                               {9, "GTABLOUT"}, {10, "POZ"}, {11, "TRS"}, {13, "SHER"}, {14, "CUT"},
                               {15, "CRK"}, {16, "ARC"}, {17, "BOX"}, {19, "STRING"}, {20, "K"},
                               {30, "HATCH"}, {35, "BITMAP"}};

TEST_F(VezElementData, EveryWritableCodeComesBackByteForByte) {
  // Each kind gets its own structure number, as the earlier definitions stay in place until
  // TearDown.
  int n = 1;
  for (const TKindCase& c : kWritable) {
    SCOPED_TRACE(c.Kind);
    Define(n, c.Kind);
    const TDogAddress at = AppendBytes(Fixture(c.Code));
    const std::vector<uint8_t> before = RecordAt(at);
    // The image fills the structure that DEFINE ... GETDATA declares, field by field.
    std::vector<uint8_t> image;
    // The image is made from the current record, so the position has to be on it. A size different
    // from RecSize would mean that fields land at the wrong places.
    ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
    ASSERT_TRUE(DogCurrentRecordImage(TDogImageForm::Data, image));
    EXPECT_EQ(image.size(), SetsStores()->Structs->FindStruct(n)->RecSize);

    ASSERT_EQ(GetAt(n, at), 0);
    EXPECT_EQ(Int(n, "HANDLE", 1), at.Page);
    EXPECT_EQ(Int(n, "HANDLE", 2), at.Offset);
    EXPECT_EQ(Int(n, "CODE"), c.Code);
    // Nothing was changed since the load, so writing back has to reproduce the record exactly,
    // including bytes that no field check looks at.
    ASSERT_EQ(Put(n, {WordCell(kUpdate)}), 0);
    EXPECT_EQ(RecordAt(at), before);

    // COLOR is byte 6 of the record, and 200 needs its full unsigned range.
    PutInt(n, "COLOR", 200);
    ASSERT_EQ(Put(n, {WordCell(kUpdate)}), 0);
    EXPECT_EQ(RecordAt(at)[6], 200);
    ++n;
  }
}

TEST_F(VezElementData, FieldsReadAsTheProgramSeesThem) {
  Define(1, "SIZEL");
  std::vector<uint8_t> r = Fixture(4);
  // 1.5 has an exact Real48 form, so the comparison below can be an exact one.
  StoreUnaligned(r.data() + 16, Real48Encode(1.5));  // the angle
  // A box-drawing byte of code page 866 reads as "%" and its hexadecimal value.
  r[70] = 3, r[71] = 'X', r[72] = 0xC4, r[73] = '1';
  const TDogAddress at = AppendBytes(r);
  ASSERT_EQ(GetAt(1, at), 0);
  EXPECT_EQ(Str(1, "FONT"), "GOST");
  EXPECT_EQ(Int(1, "FANG"), 15);
  EXPECT_EQ(Real(1, "ANG"), 1.5);
  EXPECT_EQ(Str(1, "TX1"), "X%C41");
  ASSERT_EQ(Put(1, {WordCell(kUpdate)}), 0);
  EXPECT_EQ(RecordAt(at)[72], 0xC4);
}

TEST_F(VezElementData, PutdataChecksWhatItWrites) {
  Define(1, "CUT");
  const TDogAddress at = AppendBytes(Fixture(14));
  ASSERT_EQ(GetAt(1, at), 0);

  PutReal(1, "KDBLABEL", -3);
  ASSERT_EQ(Put(1, {WordCell(kUpdate)}), 0);
  EXPECT_EQ(LoadUnaligned<uint16_t>(RecordAt(at).data() + 3), 3) << "the block number's absolute value";

  // Real48 ends near 1.7e38, so 2e38 fits the structure's field but not the record.
  PutReal(1, "X1", 2e38);
  EXPECT_EQ(Put(1, {WordCell(kUpdate)}), 126);
  // X1 is made valid again so that the next 126 can come from LAYER alone; 256 is one more than a
  // byte holds.
  PutReal(1, "X1", 1);
  PutInt(1, "LAYER", 256);
  EXPECT_EQ(Put(1, {WordCell(kUpdate)}), 126);
  PutInt(1, "LAYER", 1);

  // Loads the element afresh, dropping the refused values, before the code is changed from 14 to
  // 15.
  ASSERT_EQ(GetAt(1, at), 0);
  const std::vector<uint8_t> kept = RecordAt(at);
  PutInt(1, "CODE", 15);
  EXPECT_EQ(Put(1, {WordCell(kUpdate)}), 121);
  EXPECT_EQ(RecordAt(at), kept) << "a changed code leaves the record";
  // UPDATE and ERASE exclude each other. CODE still differs from the record here, yet the answer
  // is 113 and not 121: the words are checked before the record is compared.
  EXPECT_EQ(Put(1, {WordCell(kUpdate), WordCell(kErase)}), 113);
  EXPECT_EQ(Put(1, {WordCell(999)}), 113);
  // No structure named at all gives 114; a structure number that was never defined gives 124.
  TVezStatement none(kPutData);
  EXPECT_EQ(none.Run(), 114) << none.Text();
  EXPECT_EQ(Put(77, {WordCell(kUpdate)}), 124);
}

TEST_F(VezElementData, PutdataOfACodeThatCannotBeWrittenAppendsNothing) {
  Define(1, "CUT");
  const TDogAddress at = AppendBytes(Fixture(14));
  ASSERT_EQ(GetAt(1, at), 0);
  // Without UPDATE a PUTDATA appends, so an unchanged walk over the drawing's codes shows that the
  // refusal came before anything was written.
  const std::vector<int> walk = WalkCodes();
  for (int code : {21, 22, 23, 24, 28, 31, 99}) {
    PutInt(1, "CODE", code);
    EXPECT_EQ(Put(1), 127) << code;
    EXPECT_EQ(WalkCodes(), walk) << code;
  }
}

TEST_F(VezElementData, PutdataAppendsErasesAndRemembersItsTarget) {
  Define(1, "CUT");
  const TDogAddress at = AppendBytes(Fixture(14));
  ASSERT_EQ(GetAt(1, at), 0);
  PutReal(1, "X2", 42);
  ASSERT_EQ(Put(1), 0);
  // PUTDATA puts the new record's address into HANDLE, so from here on the element names the copy
  // and no longer the record it was loaded from.
  const TDogAddress made{Int(1, "HANDLE", 1), Int(1, "HANDLE", 2)};
  EXPECT_FALSE(made.Page == at.Page && made.Offset == at.Offset);
  std::vector<uint8_t> copy = RecordAt(made);
  EXPECT_EQ(Real48Decode(LoadUnaligned<Real48>(copy.data() + offsetof(TDogCut, X2))), 42);
  EXPECT_EQ(DogLastPutTarget.Struct, 1);
  EXPECT_EQ(DogLastPutTarget.Index, 1);

  // A new record joins the active set when asked.
  DogSelection.ActiveSet = 0;
  ASSERT_EQ(Put(1, {WordCell(kKcadActSet)}), 0);
  const TDogAddress again{Int(1, "HANDLE", 1), Int(1, "HANDLE", 2)};
  ASSERT_NE(DogSelection.ActiveSet, 0);
  const std::vector<TDogAddress> active = DogSetAddresses(DogSelection.ActiveSet);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].Offset, again.Offset);

  const size_t cuts = Records().size();
  // ERASE acts on the latest copy, since HANDLE moved on with each append. The record keeps its
  // place in the page and its code turns into the filler, so its address can still be visited.
  ASSERT_EQ(Put(1, {WordCell(kErase)}), 0);
  EXPECT_EQ(Records().size(), cuts - 1);
  ASSERT_TRUE(DogSetPointer(again.Page, again.Offset));
  EXPECT_EQ(DogCode(), kDogFiller) << "the record the element names now";
}

TEST_F(VezElementData, GetdataSelectsByNumberAndReportsItsErrors) {
  Define(1, "CRK");
  Append(Line(0, 0, 1, 1));
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Layer = 1;
  c.Radius = Real48Encode(4);
  Append(c);
  TVezStatement second(kGetData);
  // Numbers count records from 1: the line is 1 and the circle 2, so 3 below runs past the end and
  // gives 121.
  second << WordCell(kSetsStruct, 1) << WordCell(kN, 2);
  ASSERT_EQ(second.Run(), 0) << second.Text();
  EXPECT_EQ(Int(1, "CODE"), kDogCrk);
  EXPECT_EQ(Real(1, "RC"), 4);

  TVezStatement third(kGetData);
  third << WordCell(kSetsStruct, 1) << WordCell(kN, 3);
  EXPECT_EQ(third.Run(), 121) << third.Text();
  TVezStatement noStruct(kGetData);
  noStruct << WordCell(kN, 1);
  EXPECT_EQ(noStruct.Run(), 114) << noStruct.Text();
  TVezStatement big(kGetData);
  // 40000 is refused as a number with 122, while 9 is an acceptable number without a definition
  // and gives 124.
  big << WordCell(kSetsStruct, 40000) << WordCell(kN, 1);
  EXPECT_EQ(big.Run(), 122) << big.Text();
  TVezStatement missing(kGetData);
  missing << WordCell(kSetsStruct, 9) << WordCell(kN, 1);
  EXPECT_EQ(missing.Run(), 124) << missing.Text();
  // A pick with a code word searches; the code goes into the variable.
  TVezStatement pick(kGetData);
  // The point lies about 4.0003 from the origin, practically on the circle of radius 4.
  pick << WordCell(kSetsStruct, 1) << Pt(4, 0.05) << WordCell(kCrk) << MakeCell(tag::GlobalNumberFirst, 0);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), kDogCrk);
  EXPECT_EQ(Real(1, "RC"), 4);
  TVezStatement far(kGetData);
  far << WordCell(kSetsStruct, 1) << Pt(40, 40) << WordCell(kCrk);
  // A pick that hits nothing is no error, unlike a number past the end; the caller has to look at
  // FindedFlag.
  ASSERT_EQ(far.Run(), 0) << far.Text();
  EXPECT_EQ(DogFind.FindedFlag, 0) << "nothing found, nothing read";

  TVezStatement undefinedPick(kGetData);
  undefinedPick << WordCell(kSetsStruct, 1) << NoPoint();
  EXPECT_EQ(undefinedPick.Run(), 111) << undefinedPick.Text();
}

TEST_F(VezElementData, UpdateStructCopiesTheRecordIntoTheLastTarget) {
  Define(1, "STROKE");
  TDogStroke stroke{};
  stroke.Head.Code = kDogStroke;
  stroke.Head.Layer = 1;
  stroke.Angle = Real48Encode(0.5);
  const TDogAddress at = Append(stroke);
  // A stroke's points are in a reference list that has to follow it directly. Bytes 1 and 2 hold
  // the list's whole length, from which NUMEL is worked out.
  std::vector<uint8_t> list(38, 0);
  list[0] = kDogRefList;
  StoreUnaligned<uint16_t>(list.data() + 1, 38);
  AppendBytes(list);
  ASSERT_EQ(GetAt(1, at), 0);
  EXPECT_EQ(Real(1, "NUMEL"), 4) << "(38 - 3) div 7 - 1 points";

  // A stroke cannot be written, but the element stays the inspector's target.
  EXPECT_EQ(Put(1, {WordCell(kUpdate)}), 127);
  // Zeroed so that the 4 read afterwards can come from UpdateStruct alone.
  PutReal(1, "NUMEL", 0);
  UpdateStruct(at.Page, at.Offset);
  EXPECT_EQ(Real(1, "NUMEL"), 4);
  // The angle in its stored form: the 6 bytes of the record at the start of the field.
  uint8_t element[64] = {};
  SetsStores()->Structs->GetElement(1, 1, element);
  EXPECT_EQ(std::memcmp(element + kDogImageHead, &stroke.Angle, sizeof stroke.Angle), 0);
  EXPECT_EQ(Dog.Offset, at.Offset + static_cast<int>(sizeof stroke)) << "on the point list behind it";
}

TEST_F(VezElementData, AModelGivesItsParametersAndItsElementAddresses) {
  // The library folder is shared by the whole process, so the old one is kept and put back at the
  // end.
  const std::string previous = LibraryFolder();
  const std::string lib = (dir_ / "lib").string();
  platform::ForceDirectories(lib + "/Model");
  SetLibraryFolder(lib);
  // The parameter names come from this file and their values from the model record, matched by
  // order.
  WriteFileBytes(std::filesystem::path(lib) / "Model" / "bolt.kmd",
                 "{$DEFVAR}\r\nd=10\r\nname$=M10\r\nw=1\r\n{$ENDDEF}\r\n");
  // Four value entries: d, an array of two for name$ (the second passed over), w.
  const std::vector<std::pair<uint8_t, std::string>> entries = {{255, "12.5"}, {7, "007"}, {7, "x"}, {255, "abc"}};
  // Builds the record as header, entries of 6 bytes, then texts. The header's place is reserved
  // with zeros and filled last, when the three sizes are known.
  std::vector<uint8_t> model(sizeof(TDogModel), 0), texts;
  for (const auto& [group, text] : entries) {
    // Byte 4 is where the entry's text starts in the text block, so it is taken before the text is
    // added: 0, 5, 9 and 11 for the four entries. Equal group numbers tie the two 7s into one
    // array.
    const uint8_t entry[6] = {0, group, 0, 0, static_cast<uint8_t>(texts.size()), 0};
    model.insert(model.end(), entry, entry + 6);
    texts.push_back(static_cast<uint8_t>(text.size()));
    texts.insert(texts.end(), text.begin(), text.end());
  }
  model.insert(model.end(), texts.begin(), texts.end());
  TDogModel head = ModelHeader(5, "\\bolt.kmd");
  head.Length = static_cast<uint16_t>(model.size());
  head.EntryCount = static_cast<uint16_t>(entries.size());
  head.TextLength = static_cast<uint16_t>(texts.size());
  std::memcpy(model.data(), &head, sizeof head);
  // Lies before the model header and must not turn up among the model's addresses.
  Append(Line(9, 9, 8, 8));
  const TDogAddress header = AppendBytes(model);
  const TDogAddress inside = Append(Line(0, 0, 1, 1));
  TDogModelEnd end{};
  end.Code = kDogModelEnd;
  end.Id = 5;
  const TDogAddress last = Append(end);

  Define(1, "MODEL");
  TVezStatement s(kGetData);
  // Set 2 receives the parameters and set 3 the addresses.
  s << WordCell(kSetsStruct, 1) << WordCell(kGetModel, 5) << WordCell(kSetsSet, 2) << WordCell(kSetsSet, 3);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_EQ(Str(1, "NAME"), "\\bolt.kmd");
  EXPECT_EQ(Real(1, "ID"), 5);
  EXPECT_EQ(Real(1, "NUM"), 0);
  EXPECT_EQ(Real(1, "ILSIZE"), 4);

  std::vector<vez::TSetValue> params;
  ASSERT_TRUE(vez::ReadValueSet(2, params));
  // Name and value alternate, so three parameters make six values.
  ASSERT_EQ(params.size(), 6u);
  EXPECT_EQ(params[0].Text, "d");
  EXPECT_EQ(params[1].Number, 12.5);
  EXPECT_EQ(params[2].Text, "name$");
  EXPECT_TRUE(params[3].IsText) << "a name ending in $ keeps its text";
  EXPECT_EQ(params[3].Text, "007");
  EXPECT_EQ(params[4].Text, "w");
  EXPECT_FALSE(params[5].IsText);
  EXPECT_EQ(params[5].Number, 0) << "a text that is no number";

  std::vector<vez::TSetValue> addresses;
  ASSERT_TRUE(vez::ReadValueSet(3, addresses));
  std::vector<double> got;
  for (const auto& v : addresses) got.push_back(v.Number);
  // Page and offset in turn for each record from the header to the model end, both included.
  EXPECT_EQ(got, (std::vector<double>{double(header.Page), double(header.Offset), double(inside.Page),
                                      double(inside.Offset), double(last.Page), double(last.Offset)}));

  TVezStatement missing(kGetData);
  missing << WordCell(kSetsStruct, 1) << WordCell(kGetModel, 6);
  EXPECT_EQ(missing.Run(), 121) << missing.Text();
  SetLibraryFolder(previous);
}

TEST_F(VezElementData, GetkcadelRedrawsByMode) {
  Define(1, "CUT");
  const TDogAddress at = Append(Line(0, 0, 4, 0));
  ASSERT_EQ(GetAt(1, at), 0);
  LogExports();
  ASSERT_EQ(Put(1, {WordCell(kUpdate), WordCell(kGetKcadEl), WordCell(kMode, 1)}), 0);
  EXPECT_EQ(log.items, std::vector<std::string>{"line 0 0 4 0"});
  log.items.clear();
  ASSERT_EQ(Put(1, {WordCell(kUpdate), WordCell(kGetKcadEl), WordCell(kMode, 7)}), 0);
  EXPECT_TRUE(log.items.empty()) << "another mode draws nothing";
  EXPECT_EQ(Dog.LastWritten.Offset, at.Offset);

  AttachStub();
  // The log was empty after mode 7, so the two pictures belong to this statement.
  ASSERT_EQ(Put(1, {WordCell(kUpdate), WordCell(kGetKcadEl), WordCell(kMode, 12)}), 0);
  EXPECT_EQ(log.items.size(), 2u) << "the XOR picture taken off, then drawn again";
  ASSERT_EQ(Put(1, {WordCell(kUpdate), WordCell(kGetKcadEl), WordCell(kMode, 3)}), 0);
  EXPECT_EQ(Dog.LastWritten.Page, -1);
  ASSERT_EQ(Put(1, {WordCell(kUpdate), WordCell(kGetKcadEl), WordCell(kMode, 4)}), 0);
  // The stub's log is read once after modes 12, 3 and 4, so it shows that the calls were made but
  // not which mode made them.
  const std::string calls = StubLog();
  EXPECT_NE(calls.find("CallUpdateObject\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("CallLoadObject\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("CallResetObject\n"), std::string::npos) << calls;
}

TEST_F(VezElementData, ContourElementsGoThroughASecondStructure) {
  Define(1, "K");
  Define(2, "ELEMKON");
  TDogKont head{};
  head.Head.Code = kDogKont;
  head.Head.Layer = 1;
  // The count has to match the element records appended right behind the head, as they are found
  // by position.
  head.Count = 2;
  const TDogAddress at = Append(head);
  TDogContourElement e{};
  e.Code = kDogContourLine;
  e.Kind = 2;
  e.X = Real48Encode(1);
  e.Y = Real48Encode(2);
  const TDogAddress first = Append(e);
  e.Code = kDogContourLast;
  e.Kind = 1;
  e.X = Real48Encode(5);
  Append(e);

  TVezStatement get(kGetData);
  // The address is that of the head, but structure 2 receives the elements, one structure element
  // for each: X is 1 in the first and 5 in the second.
  get << WordCell(kSetsStruct, 2) << ElemCells(kK, 0, 0, 0) << NumCell(at.Page) << NumCell(at.Offset);
  ASSERT_EQ(get.Run(), 0) << get.Text();
  ASSERT_EQ(SetsStores()->Structs->FindStruct(2)->Count, 2);
  ShortString x("X");
  double v = 0;
  ASSERT_EQ(GetStructFldReal(2, 2, &x, &v, 1), 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(Int(2, "CODE"), kDogContourLine);

  // The head from structure 1, its elements overwritten from structure 2.
  ASSERT_EQ(GetAt(1, at), 0);
  ASSERT_EQ(PutStructFldReal(2, 1, &x, 7, 1), 1);
  TVezStatement put(kPutData);
  put << WordCell(kSetsStruct, 1) << WordCell(kUpdate) << ElemCells(kK, 0, 0, 0) << WordCell(kSetsStruct, 2);
  ASSERT_EQ(put.Run(), 0) << put.Text();
  EXPECT_EQ(Real48Decode(LoadUnaligned<Real48>(RecordAt(first).data() + offsetof(TDogContourElement, X))), 7);
  TVezStatement notAContour(kGetData);
  // The address of a contour element instead of a head is refused with 119.
  notAContour << WordCell(kSetsStruct, 2) << ElemCells(kK, 0, 0, 0) << NumCell(first.Page) << NumCell(first.Offset);
  EXPECT_EQ(notAContour.Run(), 119) << notAContour.Text();
}

}  // namespace
}  // namespace kv::test
