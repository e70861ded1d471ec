// STRUCT: reading and writing fields of a record, copying records, filling records from a
// database query or table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/unaligned.h"
#include "runtime/sets/sets_database.h"
#include "runtime/sets/sets_statement.h"
#include "runtime/sets/struct_heap.h"
#include "errors/sets.h"

namespace kv::sets {
namespace {

constexpr int64_t kMaxRecordNumber = 0x7FFFFFFF;
// Elements of a referenced set are pushed up to this cell.
constexpr int kLastSetRefCell = 295;

struct TTarget {
  int32_t Id;
  int32_t Record;
  TStructDesc* Desc;
};

// The record in its page, for writing (the page is marked modified).
uint8_t* RecordForWrite(TSetsStores& stores, const TTarget& t) {
  TVMAPageEntry* e = nullptr;
  const uint8_t saved = ErrorByte;
  uint8_t* p = stores.Structs->ElementAddress(t.Id, t.Record, &e);
  ErrorByte = saved;
  if (!p) Fail(err::sets::OutOfRange);
  e->State = TVMA::kPageModified;
  return p;
}

std::vector<uint8_t> RecordCopy(TSetsStores& stores, const TTarget& t) {
  TVMAPageEntry* e = nullptr;
  const uint8_t saved = ErrorByte;
  const uint8_t* p = stores.Structs->ElementAddress(t.Id, t.Record, &e);
  ErrorByte = saved;
  if (!p) Fail(err::sets::OutOfRange);
  return std::vector<uint8_t>(p, p + t.Desc->RecSize);
}

// Here SET and TOSET name the set-reference field.
uint8_t TypeOfFieldWord(int16_t t) {
  return t == kWordSet || t == kWordToSet ? uint8_t{kFieldSetRef} : FieldTypeOfWord(t);
}

// The field's first item must lie inside the record.
void CheckFieldPlace(const TStructDesc& d, const TStructField& f) {
  if (f.Count == 0 || static_cast<uint32_t>(f.Offset) + StructItemSize(f) > d.RecSize) Fail(err::sets::IndexOutOfRange);
}

// The field operand: a name or a field-type word.
const TStructField& FieldOperand(TStatement& st, const TStructDesc& d) {
  int k = 0;
  if (st.AtString()) {
    const std::string name = st.Text(err::sets::UnknownStatement);
    k = name.empty() ? 0 : StructFindField(d.Fields.data(), d.FieldCount, kFieldCell, name);
  } else if (const uint8_t type = st.Has() ? TypeOfFieldWord(st.Tag()) : 0) {
    ++st.Pos;
    k = StructFindField(d.Fields.data(), d.FieldCount, type, "");
  } else {
    Fail(err::sets::UnknownStatement);
  }
  if (!k) Fail(err::sets::FieldNotFound);
  CheckFieldPlace(d, d.Fields[k - 1]);
  return d.Fields[k - 1];
}

// Item number 1..Count (0 taken as 1); a field declared with no items has none to reach.
uint16_t ItemOperand(TStatement& st, const TStructField& f) {
  int64_t item = 1;
  if (st.AtNumber() && !RoundedIn(st.Number(err::sets::IndexOutOfRange), 0, f.Count, item)) Fail(err::sets::IndexOutOfRange);
  item = std::max<int64_t>(item, 1);
  if (item > f.Count) Fail(err::sets::IndexOutOfRange);
  return static_cast<uint16_t>(item);
}


uint8_t* ItemAt(uint8_t* rec, const TStructField& f, uint16_t item) {
  return rec + f.Offset + static_cast<size_t>(item - 1) * StructItemSize(f);
}

// --- read ----------------------------------------------------------------------------------

void PushGroup(TStatement& st, int16_t head, double a, double b, double c) {
  st.PushNumber(0, head);
  st.PushNumber(a);
  st.PushNumber(b);
  st.PushNumber(c);
}

void ReadSetRef(TStatement& st, const uint8_t* item) {
  int64_t from = 0, size = -1;
  bool haveFrom = false;
  if (st.AtNumber()) {
    if (!RoundedIn(st.Number(err::sets::IndexOutOfRange), 0, 32767, from)) Fail(err::sets::IndexOutOfRange);
    haveFrom = true;
  }
  if (st.AtTag(kWordSize)) {
    const int cell = st.Pos++;
    if (!RoundedIn(st.WordValue(cell, err::sets::IndexOutOfRange), 0, 65535, size)) Fail(err::sets::IndexOutOfRange);
  }
  const int16_t setId = LoadUnaligned<int16_t>(item);
  if (setId == 0) Fail(err::sets::FieldHoldsNoSet);
  const TSetDesc* d = st.Stores.Sets->FindSet(setId);
  const int64_t count = d ? d->Count : 0;
  const int64_t first = std::max<int64_t>(from, 1);
  int64_t last = count;
  if (size >= 0) last = std::min<int64_t>(first + size - 1, count);
  else if (haveFrom) last = std::min<int64_t>(first, count);
  for (int64_t i = first; i <= last; ++i) {
    if (st.Word + static_cast<int>(st.Results.size()) > kLastSetRefCell) break;
    TOperandCell c{};
    if (!ReadValueCell(st.Stores, setId, i, c)) Fail(err::sets::OutOfRange);
    st.Results.push_back(c);
  }
}

void ReadField(TStatement& st, const TTarget& t) {
  const TStructField& f = FieldOperand(st, *t.Desc);
  std::vector<uint8_t> rec = RecordCopy(st.Stores, t);
  if (f.Type == kFieldSetRef) {
    ReadSetRef(st, rec.data() + f.Offset);
    return;
  }
  const uint16_t item = ItemOperand(st, f);
  const uint8_t* p = ItemAt(rec.data(), f, item);
  auto d = [&](int i) { return LoadUnaligned<double>(p + 8 * i); };
  switch (f.Type) {
    case kFieldCell: {
      TOperandCell c = LoadUnaligned<TOperandCell>(p);
      if (c.Tag == tag::String) {
        // A text stored in a cell field lives in the structures' pool.
        std::string text;
        SetsPoolGet(st.Stores, TSetsStores::kStructPool, static_cast<uint16_t>(c.Word(0)), text);
        st.PushString(text);
      } else {
        st.Results.push_back(c);
      }
      break;
    }
    case kFieldReal: st.PushNumber(d(0)); break;
    case kFieldInteger: st.PushNumber(LoadUnaligned<int32_t>(p)); break;
    case kFieldString:
      st.PushString(std::string_view(reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], f.Length)));
      break;
    case kFieldPoint: PushGroup(st, 1, d(0), d(1), 0); break;
    case kFieldLine: PushGroup(st, 2, d(0), d(1), d(2)); break;
    case kFieldCircle: PushGroup(st, 3, d(0), d(1), d(2)); break;
    case kFieldRange:
      PushGroup(st, 12, LoadUnaligned<int32_t>(p), LoadUnaligned<int32_t>(p + 4), 0);
      break;
    default: Fail(err::sets::FieldNotFound);
  }
}

// --- write ---------------------------------------------------------------------------------

double ElementValue(TStatement& st, int i) {
  return BusCellIsNumber(i) || std::abs(st.Cell(i).Tag) < 100 ? st.Cell(i).Number() : 0.0;
}

// The three values of an element operand of kind `kind` (P 1, L 2, C 3, K 12).
void ElementOperand(TStatement& st, int kind, double v[3]) {
  if (!st.Has() || std::abs(st.Tag()) != kind || st.Pos + 3 > st.Count) Fail(err::sets::FieldNotFound);
  for (int k = 0; k < 3; ++k) v[k] = ElementValue(st, st.Pos + 1 + k);
  st.Pos += 4;
}

void WriteSetRef(TStatement& st, const TTarget& t, const TStructField& f, uint16_t item, bool haveItem) {
  uint8_t* rec = RecordForWrite(st.Stores, t);
  int16_t setId = LoadUnaligned<int16_t>(rec + f.Offset);
  if (setId == 0 || !st.Stores.Sets->FindSet(setId)) {
    if (setId == 0) {
      setId = NewInternalSet(st.Stores, err::sets::NoFreeInternalSet);
    } else {
      // The record names a set that was removed: it is declared again.
      const uint8_t saved = ErrorByte;
      st.Stores.Sets->NewSet(setId, sizeof(TOperandCell));
      ErrorByte = saved;
    }
    rec = RecordForWrite(st.Stores, t);
    StoreUnaligned<int16_t>(rec + f.Offset, setId);
  }
  const TSetDesc* d = st.Stores.Sets->FindSet(setId);
  int64_t index = haveItem ? item : (d ? d->Count : 0) + 1;
  for (; st.Has(); ++st.Pos, ++index) {
    if (index > 65534) Fail(err::sets::OutOfRange);
    PutValueCell(st.Stores, setId, static_cast<uint16_t>(index), st.Pos);
  }
}

void WriteGroup(TStatement& st, const TTarget& t) {
  const TStructField& f = FieldOperand(st, *t.Desc);
  if (f.Type == kFieldSetRef) {
    // The number after a set reference is the set element to write from.
    int64_t from = 0;
    const bool haveFrom = st.AtNumber();
    if (haveFrom && !RoundedIn(st.Number(err::sets::IndexOutOfRange), 0, 65534, from)) Fail(err::sets::IndexOutOfRange);
    if (!st.AtTag(kSemicolon)) Fail(err::sets::StructFieldWithoutSemicolon);
    ++st.Pos;
    WriteSetRef(st, t, f, static_cast<uint16_t>(std::max<int64_t>(from, 1)), haveFrom);
    return;
  }
  const uint16_t item = ItemOperand(st, f);
  if (!st.AtTag(kSemicolon)) Fail(err::sets::StructFieldWithoutSemicolon);
  ++st.Pos;
  if (!st.Has()) Fail(err::sets::FieldNotFound);
  const int i = st.Pos;
  const int16_t vt = st.Tag();
  switch (f.Type) {
    case kFieldCell: {
      TOperandCell c = st.Cell(i);
      if (BusCellIsString(i)) {
        // The text goes to the pool: a heap pointer must not outlive its cell in a record.
        PHeapStr s = c.HeapStr();
        st.Cell(i).SetHeapStr(nullptr);
        const uint16_t at = SetsPoolPut(st.Stores, TSetsStores::kStructPool, HeapStrView(s));
        HeapStrFree(s);
        if (!at) Fail(err::sets::OutOfRange);
        c = TOperandCell{};
        c.Tag = tag::String;
        c.SetWord(0, static_cast<int16_t>(at));
      } else if (st.IsNumberVariableAt(i)) {
        c = MakeCell(tag::Number, c.Number());
      }
      ++st.Pos;
      std::memcpy(ItemAt(RecordForWrite(st.Stores, t), f, item), &c, sizeof c);
      return;
    }
    case kFieldReal:
      if (!BusCellIsNumber(i) && !(vt >= 5 && vt <= 11)) Fail(err::sets::FieldNotFound);
      ++st.Pos;
      StoreUnaligned<double>(ItemAt(RecordForWrite(st.Stores, t), f, item), st.Cell(i).Number());
      return;
    case kFieldInteger: {
      if (!BusCellIsNumber(i) && vt != 11) Fail(err::sets::FieldNotFound);
      ++st.Pos;
      int32_t v = 0;
      if (!RoundToInt32(st.Cell(i).Number(), v)) Fail(err::sets::IndexOutOfRange);
      StoreUnaligned<int32_t>(ItemAt(RecordForWrite(st.Stores, t), f, item), v);
      return;
    }
    case kFieldString: {
      if (!BusCellIsString(i)) Fail(err::sets::FieldNotFound);
      const std::string text = st.Text(err::sets::FieldNotFound);
      SetsPutItemText(ItemAt(RecordForWrite(st.Stores, t), f, item), f.Length, text);
      return;
    }
    case kFieldPoint:
    case kFieldLine:
    case kFieldCircle: {
      double v[3];
      ElementOperand(st, f.Type - kFieldPoint + 1, v);
      uint8_t* p = ItemAt(RecordForWrite(st.Stores, t), f, item);
      const int n = f.Type == kFieldPoint ? 2 : 3;
      for (int k = 0; k < n; ++k) StoreUnaligned<double>(p + 8 * k, v[k]);
      return;
    }
    case kFieldRange: {
      double v[3];
      ElementOperand(st, 12, v);
      int32_t a = 0, b = 0;
      if (!RoundToInt32(v[0], a) || !RoundToInt32(v[1], b)) Fail(err::sets::IndexOutOfRange);
      uint8_t* p = ItemAt(RecordForWrite(st.Stores, t), f, item);
      StoreUnaligned<int32_t>(p, a);
      StoreUnaligned<int32_t>(p + 4, b);
      return;
    }
    default: Fail(err::sets::FieldNotFound);
  }
}

void WriteFields(TStatement& st, const TTarget& t) {
  while (st.Has()) {
    if (st.AtTag(kColon)) {
      ++st.Pos;
      continue;
    }
    WriteGroup(st, t);
  }
}

// --- copy ----------------------------------------------------------------------------------

// "; m, j [, count]" with the STRUCT word's cell at the end (or at the front).
void CopyRecords(TStatement& st, const TTarget& t) {
  std::vector<double> values;
  bool sawWord = false;
  const int first = st.Pos;
  for (; st.Has(); ++st.Pos) {
    const int16_t tg = st.Tag();
    if (tg == kWordStruct) {
      if (sawWord || (st.Pos != first && st.Pos != st.Count)) Fail(err::sets::OtherKind);
      sawWord = true;
      if (st.Cell(st.Pos).HasOperand()) values.push_back(st.Cell(st.Pos).Number());
    } else if (st.AtNumber()) {
      values.push_back(st.Cell(st.Pos).Number());
    } else {
      Fail(err::sets::OtherKind);
    }
  }
  if (!sawWord || values.size() < 2 || values.size() > 3) Fail(err::sets::OtherKind);
  int64_t m = 0, j = 0, count = 1;
  if (!RoundedIn(values[0], 1, kMaxId, m)) Fail(err::sets::StructureNumberRange);
  if (!st.Stores.Structs->FindStruct(static_cast<int32_t>(m))) Fail(err::sets::StructureMissing);
  if (!RoundedIn(values[1], 1, kMaxRecordNumber, j)) Fail(err::sets::RecordNumberRange);
  if (values.size() == 3 && !RoundedIn(values[2], 1, 65535, count)) Fail(err::sets::CopyCountRange);
  const uint8_t e = SetsCopyRecords(st.Stores, t.Id, t.Record, static_cast<int32_t>(m), static_cast<int32_t>(j),
                                    static_cast<int32_t>(count));
  if (e) Fail(e);
}

// --- fill from a dataset -------------------------------------------------------------------

void FillFromDataset(TStatement& st, const TTarget& t) {
  const bool table = st.Tag() == kWordTabl;
  const int cell = st.Pos++;
  int64_t q = 0, count = 1;
  if (!RoundedIn(st.WordValue(cell, err::sets::CopyCountRange), 1, kMaxRecordNumber, q)) Fail(err::sets::CopyCountRange);
  if (st.AtNumber() && !RoundedIn(st.Number(err::sets::CopyCountRange), 1, kMaxRecordNumber, count)) Fail(err::sets::CopyCountRange);
  if (st.Has()) Fail(err::sets::ExtraOperands);
  const TDataset data(table, static_cast<int32_t>(q));
  struct TMapped {
    tFieldMark Mark;
    TStructField Field;
  };
  std::vector<TMapped> mapped;
  const TStructDesc& d = *t.Desc;
  for (int32_t n = 1; n <= data.FieldCount(); ++n) {
    const std::string name = data.FieldName(n);
    uint16_t length = 0;
    if (!data.FieldType(n, length)) continue;
    const int k = name.empty() ? 0 : StructFindField(d.Fields.data(), d.FieldCount, kFieldCell, name);
    if (!k) continue;
    const TStructField& f = d.Fields[k - 1];
    if (f.Type != kFieldReal && f.Type != kFieldInteger && f.Type != kFieldString) continue;
    mapped.push_back({tFieldMark{n, name}, f});
  }
  for (int64_t r = 0; r < count && !data.Eof(); ++r) {
    const int64_t record = static_cast<int64_t>(t.Record) + r;
    if (record > kMaxRecordNumber) Fail(err::sets::RecordNumberRange);
    const TTarget target{t.Id, static_cast<int32_t>(record), t.Desc};
    for (TMapped& m : mapped) {
      std::string text;
      double value = 0;
      data.FieldValue(m.Mark, text, value);
      uint8_t* p = RecordForWrite(st.Stores, target) + m.Field.Offset;
      if (m.Field.Type == kFieldReal) {
        StoreUnaligned<double>(p, value);
      } else if (m.Field.Type == kFieldInteger) {
        int32_t v = 0;
        if (RoundToInt32(value, v)) StoreUnaligned<int32_t>(p, v);
      } else {
        SetsPutItemText(p, m.Field.Length, text);
      }
    }
    data.Next();
  }
}

}  // namespace

void StructStatement(TStatement& st) {
  int64_t n = 0;
  if (!RoundedIn(st.WordValue(st.Word, err::sets::StructureNumberRange), 1, kMaxId, n)) Fail(err::sets::StructureNumberRange);
  TStructDesc* d = st.Stores.Structs->FindStruct(static_cast<int32_t>(n));
  if (!d) Fail(err::sets::StructureMissing);
  int64_t record = 1;
  if (st.AtNumber() && !RoundedIn(st.Number(err::sets::RecordNumberRange), 1, kMaxRecordNumber, record)) Fail(err::sets::RecordNumberRange);
  const TTarget t{static_cast<int32_t>(n), static_cast<int32_t>(record), d};
  if (st.AtTag(kColon)) {
    WriteFields(st, t);
  } else if (st.AtTag(kSemicolon)) {
    ++st.Pos;
    if (st.AtTag(kWordQuery) || st.AtTag(kWordTabl)) FillFromDataset(st, t);
    else CopyRecords(st, t);
  } else {
    ReadField(st, t);
  }
}

}  // namespace kv::sets
