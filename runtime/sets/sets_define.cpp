// DEFINE STRUCT: structures from field lists, other structures, element layouts of the
// graphics database, database queries and tables, and KDB tables.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "platform/ansi_text.h"
#include "runtime/sets/sets_database.h"
#include "runtime/sets/sets_statement.h"
#include "runtime/sets/struct_heap.h"
#include "errors/sets.h"

namespace kv::sets {
namespace {

// Largest record DEFINE accepts, in bytes: a size of 30720 passes, 30721 fails with BadRecordSize.
constexpr uint32_t kMaxRecord = 30720;
// DefineStatement passes the field count on as uint8_t, so 255 is the most it can hold; a 256th
// field would wrap to 0.
constexpr size_t kMaxFields = 255;

// The name is cut to 12 characters before it is stored, so two names that differ from the 13th
// character on become equal and TFieldList::Add drops the second. Length is kept for STRING fields
// alone and is 0 for the others.
TStructField MakeField(std::string_view name, uint8_t type, uint16_t count = 1, uint16_t length = 0) {
  TStructField f{};
  f.Name = platform::AnsiUpperCase(name.substr(0, 12));
  f.Type = type;
  f.Count = count;
  f.Length = type == kFieldString ? length : 0;
  return f;
}

// The field list being built: a field whose name (or, unnamed, whose type) is there already
// is not added again.
struct TFieldList {
  std::vector<TStructField> Fields;
  bool HasSetRef = false;

  // Duplicates are looked for before the limit is tested, so repeating a known field in a full
  // list is ignored and does not fail. The first definition wins, even where the later one has
  // another type or count.
  void Add(const TStructField& f) {
    for (const TStructField& g : Fields) {
      if (!f.Name.Empty() && g.Name == f.Name) return;
      if (f.Name.Empty() && g.Name.Empty() && g.Type == f.Type) return;
    }
    if (Fields.size() >= kMaxFields) Fail(err::sets::BadRecordSize);
    Fields.push_back(f);
    // Set here and not in ExplicitFields, so that a set reference copied in by STRUCT m counts
    // too: a SET word after it then fails with SetRefTwice. Two structures that both carry a
    // reference merge quietly, since the second is an unnamed field of a type already there.
    if (f.Type == kFieldSetRef) HasSetRef = true;
  }
  // Copies the fields of an existing structure one by one through Add, so overlapping names merge.
  // The copies still carry the offsets of their old record; DefineStatement computes them anew
  // once the list is complete.
  void AddStruct(TSetsStores& stores, double value) {
    int64_t m = 0;
    if (!RoundedIn(value, 1, kMaxId, m)) Fail(err::sets::StructureNumberRange);
    const TStructDesc* d = stores.Structs->FindStruct(static_cast<int32_t>(m));
    if (!d) Fail(err::sets::StructureMissing);
    for (uint8_t i = 0; i < d->FieldCount; ++i) Add(d->Fields[i]);
  }
};

// Form 1: ": [name ;] type [count] | SET | STRUCT m, ..."
void ExplicitFields(TStatement& st, TFieldList& list) {
  while (st.Has()) {
    std::string name;
    // The optional name must be followed by a semicolon and then a type word; a name at the end of
    // the statement is an error, not an untyped field.
    const bool named = st.AtString();
    if (named) {
      name = st.Text(err::sets::IndexOutOfRange);
      if (!st.AtTag(kSemicolon)) Fail(err::sets::IndexOutOfRange);
      ++st.Pos;
      if (!st.Has()) Fail(err::sets::UnknownFieldType);
    }
    const int16_t t = st.Tag();
    if (t == kWordSet) {
      if (named) Fail(err::sets::SetRefNamed);
      if (list.HasSetRef) Fail(err::sets::SetRefTwice);
      ++st.Pos;
      if (st.AtNumber()) Fail(err::sets::SetRefWithNumber);
      list.Add(MakeField("", kFieldSetRef));
      continue;
    }
    // STRUCT with a name in front does not enter here but goes on to the field type lookup below.
    // The cell index is taken before Pos moves on, because WordValue needs the word's own cell.
    if (t == kWordStruct && !named) {
      const int cell = st.Pos++;
      list.AddStruct(st.Stores, st.WordValue(cell, err::sets::StructureNumberRange));
      continue;
    }
    const uint8_t type = FieldTypeOfWord(t);
    if (!type) Fail(err::sets::UnknownFieldType);
    const int cell = st.Pos++;
    uint16_t length = 0;
    if (type == kFieldString) {
      const TOperandCell& w = st.Cell(cell);
      // For STRING the number belonging to the word is the length, not the count. STRING 20 gives
      // 20, STRING 0 or a bare STRING gives 255, and STRING 300 is refused.
      int64_t len = 0;
      if (w.HasOperand() && !RoundedIn(w.Number(), 0, 255, len)) Fail(err::sets::IndexOutOfRange);
      length = static_cast<uint16_t>(len == 0 ? 255 : len);
    }
    // The count is the number after the word (INTEGER 3 is one cell), or one after the
    // STRING length; 0 or none is one item.
    int64_t count = 0;
    const TOperandCell& w = st.Cell(cell);
    if (type != kFieldString && w.HasOperand() && !RoundedIn(w.Number(), 0, kMaxId, count)) Fail(err::sets::IndexOutOfRange);
    // A separate number cell overrides a count taken from the word's own cell. For STRING it is
    // the one source of the count: length 20 followed by 5 makes five items of up to 20 characters
    // each.
    if (st.AtNumber() && !RoundedIn(st.Number(err::sets::IndexOutOfRange), 0, kMaxId, count)) Fail(err::sets::IndexOutOfRange);
    list.Add(MakeField(name, type, static_cast<uint16_t>(count == 0 ? 1 : count), length));
  }
}

// --- built-in element layouts -------------------------------------------------------------

struct TLayoutField {
  // One row of a layout table: Count is the number of items in the field and Length the longest
  // text of one item, 0 for numbers. {"TxtFld", S, 15, 40} is thus 15 strings of up to 40
  // characters.
  const char* Name;
  uint8_t Type;
  uint16_t Count;
  uint16_t Length;
};
constexpr uint8_t R = kFieldReal, I = kFieldInteger, S = kFieldString;

struct TLayout {
  const char* Kind;
  // True where the fields of ElementHead come before the layout's own. ELEMKON and MODEL have
  // false, and MODEL lists its own Handle, Code and Size.
  bool Head;
  std::vector<TLayoutField> Fields;
};

// Built on the first call and shared from then on. Kind must be written in capitals, because
// LayoutFields compares it with an upper-cased name; field names may be in mixed case, since
// MakeField converts them. The rows are added in the order given, so moving one changes the field
// order of structures defined from it.
const std::vector<TLayout>& Layouts() {
  static const std::vector<TLayout> layouts = {
      {"SIZEL", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"SFract", I, 1, 0}, {"Wl", R, 1, 0},
                       {"Ang", R, 1, 0}, {"ValSize", R, 1, 0}, {"O", R, 2, 0}, {"X", R, 2, 0}, {"Y", R, 2, 0},
                       {"Ux", I, 1, 0}, {"Uy", I, 1, 0}, {"TxShift", I, 1, 0}, {"Tx1", S, 1, 40},
                       {"Tx2", S, 1, 40}, {"H1", R, 1, 0}, {"H2", R, 1, 0}}},
      {"SIZER", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"Tip", I, 1, 0}, {"SFract", I, 1, 0},
                       {"Xc", R, 1, 0}, {"Yc", R, 1, 0}, {"Rc", R, 1, 0}, {"Ang", R, 1, 0}, {"ValSize", R, 1, 0},
                       {"Tx1", S, 1, 40}, {"Tx2", S, 1, 40}, {"O", R, 2, 0}, {"Ux", I, 1, 0}, {"Uy", I, 1, 0},
                       {"Wl", I, 1, 0}, {"TxShift", I, 1, 0}, {"H1", R, 1, 0}, {"H2", R, 1, 0}}},
      {"SIZEA", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"xt", R, 2, 0}, {"yt", R, 2, 0}, {"a", R, 2, 0},
                       {"r", R, 2, 0}, {"AngG", I, 1, 0}, {"AngM", I, 1, 0}, {"AngS", I, 1, 0},
                       {"SFract", I, 1, 0}, {"Pol", I, 1, 0}, {"Ux", I, 1, 0}, {"Uy", I, 1, 0},
                       {"Tx1", S, 1, 40}, {"Tx2", S, 1, 40}, {"TxShift", I, 1, 0}, {"H1", R, 1, 0},
                       {"H2", R, 1, 0}}},
      {"FORMAT", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"FormSize", I, 1, 0}, {"Rot", I, 1, 0},
                        {"xt", R, 1, 0}, {"yt", R, 1, 0}, {"Flag", I, 15, 0}, {"High", I, 15, 0},
                        {"TxtFld", S, 15, 40}}},
      {"GTABL", true, {{"name", R, 1, 0}, {"TNx", I, 1, 0}, {"TNy", I, 1, 0}, {"TpX", R, 1, 0},
                       {"TpY", R, 1, 0}, {"StepX", I, 30, 0}, {"StepY", I, 30, 0}}},
      {"GTABLOUT", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"Tabl_name", R, 1, 0}, {"HTx", R, 1, 0},
                          {"Mode", I, 1, 0}, {"TablAdr", I, 2, 0}, {"Line", I, 1, 0}, {"Clm", I, 1, 0},
                          {"Tx", S, 1, 80}}},
      {"POZ", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"Num", I, 1, 0}, {"xt", R, 2, 0}, {"yt", R, 2, 0},
                     {"RGT", I, 1, 0}, {"TxPoz", S, 6, 4}, {"H", R, 1, 0}}},
      {"TRS", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"Num", I, 1, 0}, {"Lab", S, 1, 1},
                     {"RGT", I, 1, 0}, {"xt", R, 20, 0}, {"yt", R, 20, 0}, {"H", R, 1, 0}}},
      {"SHER", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"Mode", I, 1, 0}, {"X", R, 1, 0}, {"Y", R, 1, 0},
                      {"TxSher", S, 1, 20}, {"Ang", R, 1, 0}, {"H", R, 1, 0}}},
      {"CUT", true, {{"name", R, 1, 0}, {"LTyp", I, 1, 0}, {"x1", R, 1, 0}, {"x2", R, 1, 0}, {"y1", R, 1, 0},
                     {"y2", R, 1, 0}}},
      {"CRK", true, {{"name", R, 1, 0}, {"LTyp", I, 1, 0}, {"Axis", I, 1, 0}, {"Xc", R, 1, 0}, {"Yc", R, 1, 0},
                     {"Rc", R, 1, 0}}},
      {"ARC", true, {{"name", R, 1, 0}, {"LTyp", I, 1, 0}, {"A1", R, 1, 0}, {"A2", R, 1, 0}, {"Xc", R, 1, 0},
                     {"Yc", R, 1, 0}, {"Rc", R, 1, 0}}},
      {"BOX", true, {{"name", R, 1, 0}, {"LTyp", I, 1, 0}, {"xt", R, 1, 0}, {"yt", R, 1, 0}, {"Ang", R, 1, 0},
                     {"LX", I, 1, 0}, {"LY", I, 1, 0}, {"a", R, 1, 0}, {"b", R, 1, 0}}},
      {"STROKE", true, {{"Ang", R, 1, 0}, {"step", R, 1, 0}, {"NumEl", R, 1, 0}}},
      {"STRING", true, {{"Font", S, 1, 12}, {"FAng", I, 1, 0}, {"X", R, 1, 0}, {"Y", R, 1, 0}, {"Ang", R, 1, 0},
                        {"H", R, 1, 0}, {"Tx", S, 1, 80}, {"Reserved", I, 1, 0}}},
      {"K", true, {{"name", R, 1, 0}, {"LTyp", I, 1, 0}, {"NumEl", R, 1, 0}}},
      {"FILL", true, {{"NumEl", R, 1, 0}}},
      {"STROKEU", true, {{"Ang", R, 1, 0}, {"name", S, 1, 8}, {"koef", R, 1, 0}, {"NumEl", R, 1, 0}}},
      {"HATCH", true, {{"typ", I, 1, 0}, {"X", R, 1, 0}, {"Y", R, 1, 0}, {"Ang", R, 1, 0}, {"step", R, 1, 0},
                       {"koef", R, 1, 0}, {"name", S, 1, 8}, {"ZoneIsLock", I, 1, 0}, {"Reserved", I, 4, 0}}},
      {"BITMAP", true, {{"X", R, 1, 0}, {"Y", R, 1, 0}, {"Width", R, 1, 0}, {"Height", R, 1, 0},
                        {"FileName", S, 1, 255}, {"scale", R, 1, 0}, {"visible", I, 1, 0},
                        {"Transparent", I, 1, 0}, {"TransparentC", R, 1, 0}, {"IgnoreScale", I, 1, 0},
                        {"PixelsPerMet", I, 1, 0}}},
      {"ELEMKON", false, {{"Code", I, 1, 0}, {"Size", R, 1, 0}, {"Reserved", I, 2, 0}, {"X", R, 1, 0},
                          {"Y", R, 1, 0}, {"a", R, 1, 0}, {"b", R, 1, 0}, {"r", R, 1, 0}}},
      {"MODEL", false, {{"Handle", I, 2, 0}, {"Code", I, 1, 0}, {"Size", R, 1, 0}, {"name", S, 1, 255},
                        {"id", R, 1, 0}, {"Num", R, 1, 0}, {"ILSize", R, 1, 0}, {"ArrSize", R, 1, 0}}},
  };
  return layouts;
}

const std::vector<TLayoutField>& ElementHead() {
  static const std::vector<TLayoutField> head = {
      {"Handle", I, 2, 0}, {"Code", I, 1, 0}, {"Size", R, 1, 0}, {"KDBLabel", R, 1, 0},
      {"Layer", I, 1, 0},  {"Color", I, 1, 0}, {"Block", I, 1, 0}};
  return head;
}

// A kind name that matches no layout is not an error: the structure then gets the common head
// fields alone. The head goes in first, so a layout field with the same name as a head field would
// be dropped by Add.
void LayoutFields(std::string_view kindName, TFieldList& list) {
  const std::string kind = platform::AnsiUpperCase(kindName);
  const TLayout* layout = nullptr;
  for (const TLayout& l : Layouts())
    if (kind == l.Kind) layout = &l;
  auto add = [&](const std::vector<TLayoutField>& fields) {
    for (const TLayoutField& f : fields) list.Add(MakeField(f.Name, f.Type, f.Count, f.Length));
  };
  if (!layout || layout->Head) add(ElementHead());
  if (layout) add(layout->Fields);
}

}  // namespace

// Dataset type names: the structure field type, 0 for none; STRING lengths in `length`.
uint8_t DatasetFieldType(std::string_view typeName, int32_t size, uint16_t& length) {
  // Cleared first so that the numeric and unknown types return with length 0 whatever the caller
  // had in it. The type names are compared exactly, including case.
  length = 0;
  if (typeName == "String" || typeName == "WideString") {
    // A text longer than a ShortString keeps its first 255 characters.
    length = static_cast<uint16_t>(std::clamp<int32_t>(size, 1, 255));
    return kFieldString;
  }
  // Dates, times and booleans become texts of a fixed length, and the size reported by the dataset
  // is not used for them.
  if (typeName == "Date") return length = 10, kFieldString;
  if (typeName == "Time") return length = 8, kFieldString;
  if (typeName == "DateTime") return length = 19, kFieldString;
  if (typeName == "Boolean") return length = 1, kFieldString;
  if (typeName == "Smallint") return kFieldInteger;
  // Integer, Largeint and the other types here go into a REAL field, unlike Smallint. A double
  // holds whole numbers exactly up to 2^53, which covers the full 32-bit range.
  if (typeName == "Float" || typeName == "Integer" || typeName == "Largeint" || typeName == "Word" ||
      typeName == "AutoInc" || typeName == "BCD")
    return kFieldReal;
  return 0;
}

// The dataset must be found before its fields are counted, and both failures leave through Fail,
// so a constructed object has a Count of 0 or more. Db is bound here: the object goes on using the
// services installed at this moment even if others are installed later.
TDataset::TDataset(bool table, int32_t number) : Db(KbdeServices()), Table(table), Number(number) {
  if ((Table ? Db.KbdeFindTable(Number) : Db.KbdeFindQuery(Number)) < 0) Fail(Table ? 29 : 32);
  Count = Table ? Db.KbdeTableFieldCount(Number) : Db.KbdeQueryFieldCount(Number);
  if (Count < 0) Fail(err::sets::FieldsUnavailable);
}

std::string TDataset::FieldName(int32_t n) const {
  return Table ? Db.KbdeTableFieldName(Number, n) : Db.KbdeQueryFieldName(Number, n);
}

uint8_t TDataset::FieldType(int32_t n, uint16_t& length) const {
  int32_t size = 0;
  const std::string type = Table ? Db.KbdeTableFieldTypeName(Number, n, size) : Db.KbdeQueryFieldTypeName(Number, n, size);
  return DatasetFieldType(type, size, length);
}

void TDataset::FieldValue(tFieldMark& mark, std::string& text, double& value) const {
  if (Table) Db.KbdeTableFieldValue(Number, mark, text, value);
  else Db.KbdeQueryFieldValue(Number, mark, text, value);
}

// An error (-1) counts as the end as well, so a loop that runs until Eof stops on a dataset that
// has failed.
bool TDataset::Eof() const { return (Table ? Db.KbdeTableEof(Number) : Db.KbdeQueryEof(Number)) != 0; }

void TDataset::Next() const {
  if (Table) Db.KbdeTableNext(Number);
  else Db.KbdeQueryNext(Number);
}

namespace {

// Form 4: "; QUERY q" or "; TABL t".
void DatasetFields(TStatement& st, TFieldList& list) {
  // The word decides between table and query and has to be read before Pos moves past it.
  const bool table = st.Tag() == kWordTabl;
  const int cell = st.Pos++;
  int64_t q = 0;
  if (!RoundedIn(st.WordValue(cell, err::sets::StructureNumberRange), 1, 0x7FFFFFFF, q)) Fail(err::sets::StructureNumberRange);
  // Tested before the dataset is looked up, so a statement with surplus operands is reported as
  // such even when the query or table does not exist.
  if (st.Has()) Fail(err::sets::ExtraOperands);
  const TDataset data(table, static_cast<int32_t>(q));
  // Dataset fields are numbered from 1. One field with a type that has no counterpart fails the
  // whole DEFINE instead of being left out.
  for (int32_t n = 1; n <= data.FieldCount(); ++n) {
    uint16_t length = 0;
    const uint8_t t = data.FieldType(n, length);
    if (!t) Fail(err::sets::FieldTypeHasNoKind);
    list.Add(MakeField(data.FieldName(n), t, 1, length));
  }
}

// Form 5: "; BASE database TABLE table".
void KdbFields(TStatement& st, TFieldList& list) {
  ++st.Pos;
  if (!st.AtString()) Fail(err::sets::BaseNeedsTwoStrings);
  const std::string database = st.Text(err::sets::BaseNeedsTwoStrings);
  if (!st.AtTag(kWordTable)) Fail(err::sets::BaseNeedsTwoStrings);
  ++st.Pos;
  if (!st.AtString()) Fail(err::sets::BaseNeedsTwoStrings);
  const std::string table = st.Text(err::sets::BaseNeedsTwoStrings);
  TFldList fields;
  // The provider may set ErrorByte by itself. The caller's value is put back before the result is
  // tested, so a failure is reported through Fail alone and a success leaves no trace.
  const uint8_t saved = ErrorByte;
  ErrorByte = 0;
  const bool ok = DBAccess().TableFieldList(database, table, fields);
  ErrorByte = saved;
  if (!ok) Fail(err::sets::OutOfRange);
  for (const TFldEntry& f : fields) {
    // Kinds 1 to 4 become INTEGER, 5 to 11 REAL and 12 a text of the declared length brought into
    // 1..255: a length of 0 gives 1 and one of 300 gives 255.
    if (f.Kind >= 1 && f.Kind <= 4) list.Add(MakeField(f.Name, kFieldInteger));
    else if (f.Kind >= 5 && f.Kind <= 11) list.Add(MakeField(f.Name, kFieldReal));
    else if (f.Kind == 12)
      list.Add(MakeField(f.Name, kFieldString, 1, static_cast<uint16_t>(std::clamp<int>(f.Length, 1, 255))));
    else if (f.Kind == 13) list.Add(MakeField(f.Name, kFieldString, 1, 10));
    // Kind 0 and kinds this module does not know keep their place as a one-character text.
    else list.Add(MakeField(f.Name, kFieldString, 1, 1));
  }
}

}  // namespace

// Parses the whole statement into a local field list and touches the store in the last step, so an
// error on the way leaves no half-made structure. The word after STRUCT n picks the form: a colon
// starts explicit fields, a semicolon a source to copy fields from.
void DefineStatement(TStatement& st) {
  if (!st.AtTag(kWordStruct)) Fail(err::sets::DefineWithoutStruct);
  const int cell = st.Pos++;
  int64_t n = 0;
  if (!RoundedIn(st.WordValue(cell, err::sets::StructureNumberRange), 1, kMaxId, n)) Fail(err::sets::StructureNumberRange);
  StructHeap& heap = *st.Stores.Structs;
  // Structure n does not exist while its list is being built, so a STRUCT n inside its own
  // definition fails with StructureMissing.
  if (heap.FindStruct(static_cast<int32_t>(n))) Fail(err::sets::StructureExists);
  TFieldList list;
  if (st.AtTag(kColon)) {
    ++st.Pos;
    ExplicitFields(st, list);
  } else if (st.AtTag(kSemicolon)) {
    ++st.Pos;
    switch (st.Tag()) {
      case kWordStruct:
        // Several structures may follow each other and are merged in the order written; anything
        // else after them makes the statement invalid.
        while (st.AtTag(kWordStruct)) {
          const int c = st.Pos++;
          list.AddStruct(st.Stores, st.WordValue(c, err::sets::StructureNumberRange));
        }
        if (st.Has()) Fail(err::sets::BadDefine);
        break;
      case kWordGetData:
        ++st.Pos;
        list.Fields.clear();
        LayoutFields(st.Text(err::sets::BadDefine), list);
        break;
      case kWordQuery:
      case kWordTabl: DatasetFields(st, list); break;
      case kWordBase: KdbFields(st, list); break;
      default: Fail(err::sets::BadDefine);
    }
  } else {
    Fail(err::sets::BadDefine);
  }
  // Offsets are computed over the finished list, replacing those that AddStruct copied from other
  // structures. The casts to uint8_t lose nothing because Add stops at kMaxFields.
  StructFieldOffsets(list.Fields.data(), static_cast<uint8_t>(list.Fields.size()));
  const uint16_t size = StructRecordSize(static_cast<uint8_t>(list.Fields.size()), list.Fields.data());
  if (size == 0 || size > kMaxRecord) Fail(err::sets::BadRecordSize);
  const uint8_t saved = ErrorByte;
  // Read before the call, since list.Fields is moved from in the argument list and its size could
  // no longer be relied on there.
  const auto count = static_cast<uint8_t>(list.Fields.size());
  heap.NewStruct(static_cast<int32_t>(n), count, std::move(list.Fields));
  ErrorByte = saved;
}

}  // namespace kv::sets
