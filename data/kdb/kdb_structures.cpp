// The structure forms of GET, UPDATE and INSERT: the current record to and from an element of
// a SETS structure, field by field under the same name (12 characters, upper case).
#include <cmath>
#include <cstring>

#include "core/error_byte.h"
#include "data/kdb/kdb_structures.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/sets/struct_heap.h"
#include "errors/kdb.h"

namespace kv::kdb {

namespace db = platform::db;

namespace {

// Kinds held in TStructField::Type. As the functions below use them, kReal is an 8-byte double,
// kInt a 4-byte integer, and kText a length byte followed by the characters.
constexpr uint8_t kReal = 11, kInt = 12, kText = 13;

// The structure field kind a language type needs.
uint8_t KindFor(uint8_t lang) {
  if (IsTextType(lang)) return kText;
  // kLongInt travels as a double, since a kInt item has only 4 bytes. A double holds whole numbers
  // exactly up to 2^53.
  if (lang == kLongInt || lang >= kSingle) return kReal;
  return kInt;
}

const TStructField* FieldNamed(const TStructDesc& d, const std::string& name) {
  // The column name is cut and upper-cased, while the structure's name is compared as it stands.
  // Columns alike in their first 12 characters share one field: DESCRIPTION_EN and DESCRIPTION_RU
  // both look for DESCRIPTION_.
  const std::string wanted = platform::AnsiUpperCase(name.substr(0, 12));
  for (const TStructField& f : d.Fields)
    if (std::string(f.Name.View()) == wanted) return &f;
  return nullptr;
}

}  // namespace

bool KdbStructureOperands(TKdbStatement& st, int32_t& structId, int32_t& element) {
  const int16_t first = st.Has() ? st.Cell(st.Pos).Tag : 0;
  if (first == kWordStruct) {
    structId = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
    // The STRUCT cell itself carries a number: STRUCT 7 alone gives structure 7 and the default
    // element 1.
    element = st.AtTag(kWordStruct) ? static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number())) : 1;
    return true;
  }
  // The cell after the number is checked before either is consumed, so a refusal leaves st.Pos
  // where it was and the caller can try another form. Count is the index of the last cell.
  if (st.AtNumber() && st.Pos + 1 <= st.Count && st.Cell(st.Pos + 1).Tag == kWordStruct) {
    structId = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
    element = static_cast<int32_t>(std::lround(st.Cell(st.Pos++).Number()));
    return true;
  }
  return false;
}

TStructDesc* KdbStructure(int32_t structId, int32_t element) {
  TSetsStores* stores = SetsStores();
  TStructDesc* d = stores && stores->Structs ? stores->Structs->FindStruct(structId) : nullptr;
  if (!d) {
    KdbError(err::kdb::StructureMissing, "");
    return nullptr;
  }
  if (element < 1) {
    KdbError(err::kdb::StructureElementBelowOne, "");
    return nullptr;
  }
  return d;
}

void KdbRecordToStructure(TKdbAccess& a, int32_t structId, int32_t element, const TStructDesc& d) {
  TKdbChannel* c = a.CurrentChannel();
  StructHeap& heap = *SetsStores()->Structs;
  std::vector<uint8_t> record(d.RecSize, 0);
  const uint8_t saved = ErrorByte;
  // Starting from the stored element keeps the fields that no column matches. An element beyond
  // Count starts from zeros, and restoring ErrorByte hides whatever this read reports.
  if (element <= d.Count) heap.GetElement(structId, element, record.data());
  ErrorByte = saved;
  const auto& fields = c->DataSet->Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const TStructField* f = FieldNamed(d, fields[i].name);
    if (!f) continue;
    uint8_t* p = record.data() + f->Offset;
    // The size spans the whole array, so three 4-byte items are cleared as 12 bytes. A value goes
    // into the first item only.
    const size_t size = static_cast<size_t>(StructItemSize(*f)) * std::max<uint16_t>(f->Count, 1);
    const uint8_t lang = LangTypeOf(fields[i]);
    const db::TDbValue v = a.Value(static_cast<int32_t>(i), true);
    if (v.IsNull() || f->Type != KindFor(lang)) {
      std::memset(p, 0, size);  // no value, or a field of another kind
      continue;
    }
    if (f->Type == kText) {
      const std::string text = lang == kChar ? v.AsText().substr(0, 1) : v.AsText();
      SetsPutItemText(p, f->Length, text);
    } else if (f->Type == kInt) {
      const int32_t n = static_cast<int32_t>(std::lround(v.AsNumber()));
      std::memcpy(p, &n, 4);
    } else {
      const double x = v.AsNumber();
      std::memcpy(p, &x, 8);
    }
  }
  heap.PutElement(structId, element, record.data());
}

std::vector<TKdbAccess::TWrite> KdbStructureToValues(TKdbAccess& a, int32_t structId, int32_t element,
                                                     const TStructDesc& d) {
  std::vector<TKdbAccess::TWrite> writes;
  TKdbChannel* c = a.CurrentChannel();
  if (!c) {
    KdbError(err::kdb::DatabaseError, platform::FromUtf8(" Текущий канал не задан "));
    return writes;
  }
  std::vector<uint8_t> record(d.RecSize, 0);
  SetsStores()->Structs->GetElement(structId, element, record.data());
  // With an error set nothing is returned, so a caller has to look at ErrorByte to tell this from
  // an element without matching fields.
  if (ErrorByte) return writes;
  const auto& fields = c->DataSet->Fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const TStructField* f = FieldNamed(d, fields[i].name);
    const uint8_t lang = LangTypeOf(fields[i]);
    if (!f || f->Type != KindFor(lang)) continue;
    const uint8_t* p = record.data() + f->Offset;
    db::TDbValue value;
    if (f->Type == kText) {
      // The stored length byte is capped by the item's room and then by the column: 200 in a
      // 20-character item for a STRING 10 column reads 10 bytes.
      size_t n = std::min<size_t>(p[0], f->Length);
      if (lang == kChar) n = std::min<size_t>(n, 1);
      if (lang == kString && fields[i].size > 0) n = std::min<size_t>(n, static_cast<size_t>(fields[i].size));
      std::string text(reinterpret_cast<const char*>(p + 1), n);
      std::string date;
      // 5-3-2019 is passed on as 05.03.2019; text that is no date goes on unchanged.
      if (lang == kDate && KdbDateText(text, date)) text = date;
      value = db::TDbValue::Of(std::move(text));
    } else if (f->Type == kInt) {
      int32_t n;
      std::memcpy(&n, p, 4);
      value = lang == kBoolean ? db::TDbValue::Of(int64_t{n != 0}) : db::TDbValue::Of(int64_t{n});
    } else {
      double x;
      std::memcpy(&x, p, 8);
      value = lang == kLongInt ? db::TDbValue::Of(static_cast<int64_t>(std::lround(x))) : db::TDbValue::Of(x);
    }
    writes.push_back({static_cast<int32_t>(i), std::move(value)});
  }
  return writes;
}

}  // namespace kv::kdb
