/*
 * Writes model objects to a binary stream and rebuilds them from it, for whole tables and for one
 * object with everything below it. A header with version, signature and last object index is
 * followed by the objects, owners before what they own. Within an object, fixed-size records for
 * all properties come first, then their texts and values, and methods follow the same pattern. The
 * reader must take fields in exactly the writer's order and also understands older versions.
 * Damage is signalled by a StreamError, on which ReadModel deletes everything it built; objects
 * are linked to owners only after all were read.
 */
#include "runtime/model/kmd_io.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/stream.h"
#include "core/unaligned.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

namespace kv {

namespace {

// There is no terminating zero, so sizeof is 11. With the version byte in front, the object index
// that follows starts at byte 12 of the model.
const char kMagic[11] = {'K', 'A', 'V', 'R', 'O', ' ', 'M', 'o', 'd', 'e', 'l'};

[[noreturn]] void Damaged(const char* what) { throw StreamError(std::string("model file: ") + what); }

// Both helpers move the pointer on, so the order of the calls is the record's layout.
void Put8(uint8_t*& p, uint8_t v) { *p++ = v; }
void Put32(uint8_t*& p, int32_t v) {
  std::memcpy(p, &v, 4);
  p += 4;
}
int32_t Flag(const void* ptr) { return ptr ? 1 : 0; }
// Readers create every text, empty ones too; an empty text is stored as no text.
int32_t TextFlag(PHeapStr h) { return HeapStrLength(h) > 0 ? 1 : 0; }

// An empty array is written with capacity 1 and last index -1. Three items of 36 bytes give 36,
// 108, 3, 2 and 8, which are 16 bytes in all.
void WriteArrayHeader(TStream& s, int itemSize, int32_t count) {
  const int32_t capacity = count > 0 ? count : 1;
  s.WriteLE<uint16_t>(static_cast<uint16_t>(itemSize));
  s.WriteLE<int32_t>(capacity * itemSize);
  s.WriteLE<int32_t>(capacity);
  s.WriteLE<int32_t>(count - 1);
  s.WriteLE<uint16_t>(8);
}

// Returns the item count; the items follow.
int32_t ReadArrayHeader(TStream& s, int itemSize) {
  const uint16_t size = s.ReadLE<uint16_t>();
  // Total size, capacity and the final field are read only to keep the position right; item size
  // and last index are what counts.
  s.ReadLE<int32_t>();
  s.ReadLE<int32_t>();
  const int32_t last = s.ReadLE<int32_t>();
  s.ReadLE<uint16_t>();
  if (size != itemSize) Damaged("bad record size");
  // The product is taken in 64 bits, so a huge index cannot wrap round and pass. Callers size
  // their storage by the count returned.
  if (last < -1 || (static_cast<int64_t>(last) + 1) * itemSize > s.Remaining())
    Damaged("record count past the end");
  return last + 1;
}

// The form takes 256 bytes whatever the text: "ABC" is a 3, the three letters and 252 zeros. Text
// beyond 255 bytes is cut off.
void WriteShortString(TStream& s, PHeapStr h) {
  uint8_t buf[256] = {};
  const std::string_view v = HeapStrView(h);
  const size_t n = v.size() < 255 ? v.size() : 255;
  buf[0] = static_cast<uint8_t>(n);
  std::memcpy(buf + 1, v.data(), n);
  s.WriteBuffer(buf, sizeof buf);
}

PHeapStr ReadShortString(TStream& s) {
  uint8_t buf[256];
  s.ReadBuffer(buf, sizeof buf);
  // The length is a single byte, at most 255, so the view cannot reach past the buffer.
  return HeapStrNew(std::string_view(reinterpret_cast<char*>(buf + 1), buf[0]));
}

PHeapStr ReadStr(TStream& s) {
  PHeapStr h = nullptr;
  HeapStrRead(s, h);
  return h;
}

void ReadDropStr(TStream& s) {
  PHeapStr h = ReadStr(s);
  HeapStrFree(h);
}

// The last index is stored, not the count, and a missing list is written as an empty one with -1.
void WriteStringList(TStream& s, const TDMA* list) {
  const int32_t n = list ? list->Count() : 0;
  s.WriteLE<int32_t>(n - 1);
  for (int32_t i = 0; i < n; ++i)
    HeapStrWrite(s, LoadUnaligned<PHeapStr>(list->Data + static_cast<int64_t>(i) * list->ItemSize));
}

TDMA* ReadStringList(TStream& s) {
  const int32_t high = s.ReadLE<int32_t>();
  // Each string is reckoned at four bytes at least, so a last index of 9 needs 40 bytes left in
  // the stream. This stops an absurd count before the loop begins.
  if (high < -1 || (static_cast<int64_t>(high) + 1) * 4 > s.Remaining())
    Damaged("string count past the end");
  auto* list = new TDMA(sizeof(PHeapStr), 8, 8, true);
  try {
    for (int32_t i = 0; i <= high; ++i) {
      PHeapStr h = ReadStr(s);
      list->PutItem(i, &h);
    }
  } catch (...) {
    // The list already owns the strings read so far, and no property or method has received it
    // yet, so it must be released here.
    FreeListCopy(list, kRecString);
    throw;
  }
  return list;
}

// --- record values in the stored layout ---

int64_t StoredSize(const TRec& rec, const TFldDiscriptor* f) {
  // Counts the bytes the scalars take in the stream: sub-fields that store 4 and 8 bytes in a
  // field of 10 elements give 120. ReadValue uses it to refuse a truncated record before
  // allocating.
  int64_t one = 0;
  if (f->HasSubFields()) {
    for (const auto& s : *f->SubFields) one += StoredSize(rec, s.get());
  } else {
    one = RecStoredKindSize(f->Kind);
  }
  return one * f->Elements();
}

// Visits the stored scalars of `count` elements of `f` at `data`, sub-fields in their order.
// Fields of no bytes are not stored, however many elements they have.
template <class Byte, class Visit>
void EachStoredScalar(const TRec& rec, const TFldDiscriptor* f, Byte* data, int32_t count, const Visit& visit) {
  if (f->HasSubFields()) {
    // Sub-field offsets share the origin of `f` itself, while `data` points at its first element,
    // hence the subtraction. With `f` at 16, elements of 12 bytes and a sub-field at 20, element 2
    // has that sub-field at data + 28.
    const int32_t size = rec.ElementSize(f);
    if (size <= 0) return;
    for (int32_t e = 0; e < count; ++e)
      for (const auto& sub : *f->SubFields)
        EachStoredScalar(rec, sub.get(), data + static_cast<int64_t>(e) * size + (sub->Offset - f->Offset),
                         sub->Elements(), visit);
    return;
  }
  const int32_t size = RecKindSize(f->Kind);
  if (size <= 0) return;
  for (int32_t e = 0; e < count; ++e) visit(f->Kind, data + static_cast<int64_t>(e) * size, size);
}

void WriteStoredRecord(TStream& s, const TRec& rec, const TFldDiscriptor* f, const uint8_t* data,
                       int32_t count) {
  EachStoredScalar(rec, f, data, count, [&s](int32_t kind, const uint8_t* p, int32_t size) {
    if (kind == kRecString)
      s.WriteLE<int32_t>(0);  // the text follows among the record's strings
    else
      s.WriteBuffer(p, static_cast<size_t>(size));
  });
}

void ReadStoredRecord(TStream& s, const TRec& rec, const TFldDiscriptor* f, uint8_t* data,
                      int32_t count) {
  EachStoredScalar(rec, f, data, count, [&s](int32_t kind, uint8_t* p, int32_t size) {
    // The placeholder is skipped and the string's place stays as it was. It must already be null,
    // which ReadValue ensures by zeroing the block, so a record cut off halfway can still be
    // released.
    if (kind == kRecString)
      s.ReadLE<int32_t>();
    else
      s.ReadBuffer(p, static_cast<size_t>(size));
  });
}

void WriteStringPlace(void* stream, PHeapStr* place) {
  HeapStrWrite(*static_cast<TStream*>(stream), LoadUnaligned<PHeapStr>(place));
}
void ReadStringPlace(void* stream, PHeapStr* place) {
  // The place is overwritten without freeing what it held, so this suits only freshly zeroed
  // records.
  StoreUnaligned(place, ReadStr(*static_cast<TStream*>(stream)));
}

// One scalar of a non-record type.
void WriteScalar(TStream& s, int32_t type, const void* p, int version) {
  // Strings have two stored forms, the fixed 256-byte one in version 1 and the variable one after
  // it. ReadScalar makes the same choice, and the two must stay in step.
  if (type == kRecString) {
    PHeapStr h = LoadUnaligned<PHeapStr>(p);
    if (version == 1)
      WriteShortString(s, h);
    else
      HeapStrWrite(s, h);
    return;
  }
  s.WriteBuffer(p, static_cast<size_t>(ModelTypeSize(type)));
}

void ReadScalar(TStream& s, int32_t type, void* p, int version) {
  if (type == kRecString) {
    StoreUnaligned(p, version == 1 ? ReadShortString(s) : ReadStr(s));
    return;
  }
  s.ReadBuffer(p, static_cast<size_t>(ModelTypeSize(type)));
}

// Tested as soon as a property record is read, because the code that reads values takes their size
// from the type.
bool KnownType(int32_t type) { return (type >= 0 && type <= 4) || type == kRecRecord; }

void WriteValue(TStream& s, TKClass& o, TKProperty& p) {
  if (p.Type == kRecRecord) {
    const std::string name = HeapStrToStr(p.Name);
    const TFldDiscriptor* f = o.Records.FindField(name);
    if (!f) Damaged("record property without its record type");
    // A record is stored in two passes, first all scalars with placeholders for strings, then all
    // the strings in ForEachString order. ReadValue repeats both passes.
    WriteStoredRecord(s, o.Records, f, static_cast<uint8_t*>(p.Value), f->Elements());
    o.Records.ForEachString(p.Value, f, &WriteStringPlace, &s, f->Elements());
    return;
  }
  if (p.Kind == kKindList) {
    const auto* list = static_cast<TDMA*>(p.Value);
    // Lists of strings go item by item, since their items are pointers; other lists are saved by
    // TDMA in its own format.
    if (p.Type == kRecString)
      WriteStringList(s, list);
    else if (!list->SaveToStream(s))
      Damaged("write failed");
    return;
  }
  // Single value (kind 0) and the current value of an array of values (kind 5).
  if (p.Type == kRecString) {
    // For a string, Value is the heap string itself; for the other types it points to a block
    // holding the value.
    HeapStrWrite(s, static_cast<PHeapStr>(p.Value));
  } else {
    s.WriteBuffer(p.Value, static_cast<size_t>(ModelTypeSize(p.Type)));
  }
  if (p.Kind == kKindArray) {
    // ArrayData begins with a 4-byte count, and the elements follow without gaps: element 2 of 8
    // bytes each lies at 4 + 16 = 20. Without data a count of 0 is written.
    const int32_t n = p.ArrayData ? LoadUnaligned<int32_t>(p.ArrayData) : 0;
    s.WriteLE<int32_t>(n);
    const int32_t size = ModelTypeSize(p.Type);
    for (int32_t i = 0; i < n; ++i)
      WriteScalar(s, p.Type, p.ArrayData + 4 + static_cast<int64_t>(i) * size, 8);
  }
}

void ReadArrayElements(TStream& s, TKProperty& p, int32_t n, int version) {
  const int32_t size = ModelTypeSize(p.Type);
  // The least an element can take in the stream: version 1 strings are 256 bytes each, so ten of
  // them need 2560 bytes left. The count is checked against this before memory is allocated.
  const int64_t minStored = p.Type == kRecString ? (version == 1 ? 256 : 4) : size;
  if (n < 0 || n * minStored > s.Remaining()) Damaged("array count past the end");
  p.ArrayData = static_cast<uint8_t*>(std::calloc(4 + static_cast<size_t>(n) * size, 1));
  if (!p.ArrayData) throw std::bad_alloc();
  for (int32_t i = 0; i < n; ++i) {
    ReadScalar(s, p.Type, p.ArrayData + 4 + static_cast<int64_t>(i) * size, version);
    StoreUnaligned(p.ArrayData, i + 1);  // freed correctly even when a later element fails
  }
}

void ReadSingle(TStream& s, TKProperty& p, int version) {
  if (p.Type == kRecString) {
    p.Value = version == 1 ? ReadShortString(s) : ReadStr(s);
  } else {
    // The block is handed to the property before it is filled, so a failed read leaves it with an
    // owner that can release it.
    p.Value = std::calloc(static_cast<size_t>(ModelTypeSize(p.Type)), 1);
    if (!p.Value) throw std::bad_alloc();
    s.ReadBuffer(p.Value, static_cast<size_t>(ModelTypeSize(p.Type)));
  }
}

void ReadValue(TStream& s, TKClass& o, TKProperty& p, int version) {
  if (p.Type == kRecRecord) {
    if (version <= 4) return;  // no record types stored: no record bytes either
    const std::string name = HeapStrToStr(p.Name);
    const TFldDiscriptor* f = o.Records.FindField(name);
    if (!f) Damaged("record property without its record type");
    if (StoredSize(o.Records, f) > s.Remaining()) Damaged("record past the end");
    const int32_t size = o.Records.FieldSize(f);
    // Zeroed memory keeps the string places null until their texts arrive, and a record of no
    // bytes still gets a block, so Value is not null.
    p.Value = std::calloc(static_cast<size_t>(size > 0 ? size : 1), 1);
    if (!p.Value) throw std::bad_alloc();
    ReadStoredRecord(s, o.Records, f, static_cast<uint8_t*>(p.Value), f->Elements());
    o.Records.ForEachString(p.Value, f, &ReadStringPlace, &s, f->Elements());
    return;
  }
  if (p.Kind == kKindList) {
    if (p.Type == kRecString) {
      p.Value = ReadStringList(s);
      return;
    }
    auto* list = new TDMA(static_cast<uint16_t>(ModelTypeSize(p.Type)), 8, 8, true);
    // The item size comes from the stream, so it is compared with the type's size; otherwise later
    // access by type could reach past an item.
    if (!list->LoadFromStream(s) || list->ItemSize != ModelTypeSize(p.Type)) {
      delete list;
      Damaged("bad list");
    }
    p.Value = list;
    return;
  }
  // Version 1 puts the element count before the current value, later versions put it after.
  if (p.Kind == kKindArray && version == 1) {
    const int32_t n = s.ReadLE<int32_t>();
    ReadSingle(s, p, version);
    ReadArrayElements(s, p, n, version);
    return;
  }
  ReadSingle(s, p, version);
  if (p.Kind == kKindArray) ReadArrayElements(s, p, s.ReadLE<int32_t>(), version);
}

}  // namespace

void WriteKmdObject(TStream& s, TKClass& o, int32_t classIndex, int32_t ownerIndex) {
  HeapStrWrite(s, o.FClassName);
  HeapStrWrite(s, o.FObjectName);
  HeapStrWrite(s, o.SourceFile);
  HeapStrWrite(s, o.Comment);
  s.WriteLE<uint8_t>(o.ReadOnly);
  s.WriteLE<int32_t>(classIndex);
  s.WriteLE<int32_t>(o.Group);
  s.WriteLE<uint8_t>(o.Active);
  // Pending changes to the record types are settled before they are saved, since the values below
  // are laid out by them.
  if (o.Records.Dirty) o.Records.Rebuild();
  o.Records.SaveToStream(s);

  const int32_t np = o.PropertyHigh() + 1;
  // A record value without its record type cannot be stored: it is left out.
  auto stored = [&](const TKProperty& p) {
    return p.Value && (p.Type != kRecRecord || o.Records.FindField(HeapStrView(p.Name)));
  };
  // All fixed records are written before the first text or value, and the reader needs the same
  // two loops in the same order.
  WriteArrayHeader(s, kKmdPropertyRecordSize, np);
  for (int32_t i = 0; i < np; ++i) {
    const TKProperty& p = *o.GetProperty(i);
    uint8_t rec[kKmdPropertyRecordSize];
    uint8_t* q = rec;
    Put32(q, TextFlag(p.Name));
    Put32(q, p.Type);
    Put32(q, stored(p) ? 1 : 0);
    Put32(q, p.Access);
    Put8(q, p.HasInitValue);
    Put8(q, 1);
    Put8(q, p.Inter);
    Put8(q, 0);
    Put32(q, p.Kind);
    Put32(q, Flag(p.ArrayData));
    Put32(q, TextFlag(p.PutProc));
    Put32(q, TextFlag(p.PropComment));
    s.WriteBuffer(rec, sizeof rec);
  }
  for (int32_t i = 0; i < np; ++i) {
    TKProperty& p = *o.GetProperty(i);
    HeapStrWrite(s, p.Name);
    HeapStrWrite(s, p.PutProc);
    HeapStrWrite(s, p.PropComment);
    // The same test set the flag in the fixed record. If the two differed, the reader would expect
    // a value that is not there, or miss one, and lose its place for the rest of the stream.
    if (stored(p)) WriteValue(s, o, p);
  }

  const int32_t nm = o.MethodHigh() + 1;
  WriteArrayHeader(s, kKmdMethodRecordSize, nm);
  for (int32_t i = 0; i < nm; ++i) {
    const TKMethod& m = *o.GetMethod(i);
    uint8_t rec[kKmdMethodRecordSize];
    uint8_t* q = rec;
    Put32(q, TextFlag(m.MethodName));
    Put32(q, TextFlag(m.MethodFile));
    Put32(q, TextFlag(m.MethodComment));
    // The flags say whether the lists have items, yet both lists are written below in any case,
    // empty ones as -1, and the reader reads them without looking at the flags.
    Put32(q, m.Imports && m.Imports->Count() > 0);
    Put32(q, m.Exports && m.Exports->Count() > 0);
    s.WriteBuffer(rec, sizeof rec);
  }
  for (int32_t i = 0; i < nm; ++i) {
    const TKMethod& m = *o.GetMethod(i);
    HeapStrWrite(s, m.MethodName);
    HeapStrWrite(s, m.MethodFile);
    HeapStrWrite(s, m.MethodComment);
    WriteStringList(s, m.Imports);
    WriteStringList(s, m.Exports);
  }
  // Owned objects are not nested here. They are linked by the owner's number, and the last index
  // of the object list closes the record.
  s.WriteLE<int32_t>(ownerIndex);
  s.WriteLE<int32_t>(o.ObjectHigh());
}

void ReadKmdObject(TStream& s, int version, TKClass& o, int32_t& ownerIndex) {
  // Versions below 3 hold no index, so -1 stays and ReadModel finds the owner by name.
  ownerIndex = -1;
  o.FClassName = ReadStr(s);
  o.FObjectName = ReadStr(s);
  o.SourceFile = ReadStr(s);
  o.Comment = ReadStr(s);
  o.ReadOnly = s.ReadLE<uint8_t>();
  s.ReadLE<int32_t>();  // the class index is the table's to give
  o.Group = s.ReadLE<int32_t>();
  o.Active = s.ReadLE<uint8_t>();
  // The record types must be complete before the properties, because ReadValue takes the layout of
  // record values from them.
  if (version > 4) {
    o.Records.LoadFromStream(s, version);
    // Each record property's value is a block of its own, addressed from 0.
    for (auto& f : o.Records.Fields) f->Offset = 0;
    o.Records.Rebuild();
  }

  const int32_t np = ReadArrayHeader(s, kKmdPropertyRecordSize);
  std::vector<uint8_t> hasValue(static_cast<size_t>(np));
  for (int32_t i = 0; i < np; ++i) {
    uint8_t rec[kKmdPropertyRecordSize];
    s.ReadBuffer(rec, sizeof rec);
    TKProperty p;
    p.Type = LoadUnaligned<int32_t>(rec + 4);
    // Whether a value follows is remembered apart from the property, because the value itself
    // comes only in the second loop.
    hasValue[static_cast<size_t>(i)] = LoadUnaligned<int32_t>(rec + 8) != 0;
    p.Access = LoadUnaligned<int32_t>(rec + 12);
    p.HasInitValue = rec[16];
    p.Inter = rec[18];
    p.Kind = LoadUnaligned<int32_t>(rec + 20);
    // Type and kind are settled before any value is read, since they decide how many bytes belong
    // to it.
    if (!KnownType(p.Type)) Damaged("unknown property type");
    if (p.Kind != kKindSingle && p.Kind != kKindList && p.Kind != kKindArray)
      Damaged("unknown property kind");
    if (p.Kind == kKindArray && p.Type == kRecRecord) Damaged("array of records with a count");
    o.Properties.PutItem(i, &p);
  }
  for (int32_t i = 0; i < np; ++i) {
    TKProperty& p = *o.GetProperty(i);
    p.Name = ReadStr(s);
    // Version 1 has one more string between the name and PutProc; it is read and dropped to keep
    // the position.
    if (version == 1) ReadDropStr(s);
    p.PutProc = ReadStr(s);
    p.PropComment = ReadStr(s);
    if (hasValue[static_cast<size_t>(i)]) ReadValue(s, o, p, version);
  }

  const int32_t nm = ReadArrayHeader(s, kKmdMethodRecordSize);
  for (int32_t i = 0; i < nm; ++i) {
    uint8_t rec[kKmdMethodRecordSize];
    s.ReadBuffer(rec, sizeof rec);
    TKMethod m;
    // Empty methods are entered first and filled in the next loop. The flags in the stored record
    // are not used.
    o.Methods.PutItem(i, &m);
  }
  for (int32_t i = 0; i < nm; ++i) {
    TKMethod& m = *o.GetMethod(i);
    m.MethodName = ReadStr(s);
    m.MethodFile = ReadStr(s);
    m.MethodComment = ReadStr(s);
    m.Imports = ReadStringList(s);
    m.Exports = ReadStringList(s);
  }
  if (version >= 3) ownerIndex = s.ReadLE<int32_t>();
  const int32_t high = s.ReadLE<int32_t>();
  // Before version 4 the last index is followed by one 4-byte number for each owned object. They
  // are skipped, so an index of 2 passes over 12 bytes; the links are made from the owners
  // instead.
  if (version < 4) {
    if (high < -1 || (static_cast<int64_t>(high) + 1) * 4 > s.Remaining())
      Damaged("object count past the end");
    for (int32_t i = 0; i <= high; ++i) s.ReadLE<int32_t>();
  }
}

// ---------------------------------------------------------------------------------------

namespace {

// "Неправильный формат модели. Загрузка невозможна."
const char kBadFormat[] =
    "\xCD\xE5\xEF\xF0\xE0\xE2\xE8\xEB\xFC\xED\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 \xEC\xEE\xE4\xE5"
    "\xEB\xE8. \xC7\xE0\xE3\xF0\xF3\xE7\xEA\xE0 \xED\xE5\xE2\xEE\xE7\xEC\xEE\xE6\xED\xE0.";
// "Версия представления модели не поддерживается данной версией КАВРО."
const char kBadVersion[] =
    "\xC2\xE5\xF0\xF1\xE8\xFF \xEF\xF0\xE5\xE4\xF1\xF2\xE0\xE2\xEB\xE5\xED\xE8\xFF \xEC\xEE\xE4"
    "\xE5\xEB\xE8 \xED\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xF2\xF1\xFF \xE4\xE0\xED"
    "\xED\xEE\xE9 \xE2\xE5\xF0\xF1\xE8\xE5\xE9 \xCA\xC0\xC2\xD0\xCE.";
const char kErrorCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0";  // "Ошибка"

void WriteHeader(TStream& s, int32_t high) {
  s.WriteLE<uint8_t>(kKmdVersion);
  s.WriteBuffer(kMagic, sizeof kMagic);
  s.WriteLE<int32_t>(high);
}

// Reads the objects of one model file, registered in `table` and linked among themselves.
// On damage everything read is destroyed and false returned.
bool ReadModel(TStream& s, TClassTable& table, std::vector<TKClass*>& objects, uint8_t& version) {
  objects.clear();
  uint8_t magic[sizeof kMagic];
  try {
    version = s.ReadLE<uint8_t>();
    s.ReadBuffer(magic, sizeof magic);
  } catch (const StreamError&) {
    platform::MessageBox(kBadFormat, kErrorCaption, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  // The signature is tested before the version limit, so a foreign file is called a bad format and
  // not an unsupported version. Version 0 counts as a bad format too.
  if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || version == 0) {
    platform::MessageBox(kBadFormat, kErrorCaption, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  if (version > kKmdVersion) {
    platform::MessageBox(kBadVersion, kErrorCaption, platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  std::vector<int32_t> owners;
  try {
    const int32_t high = s.ReadLE<int32_t>();
    // An object record takes at least 16 + 10 + 32 bytes.
    if (high < -1 || (static_cast<int64_t>(high) + 1) * 58 > s.Remaining())
      Damaged("object count past the end");
    for (int32_t i = 0; i <= high; ++i) {
      auto* o = new TKClass(nullptr, &table);
      // The object is listed before it is read, so the cleanup below also reaches one that fails
      // halfway.
      objects.push_back(o);
      int32_t owner = -1;
      ReadKmdObject(s, version, *o, owner);
      // Old versions store the owner's name after each object. Only the objects before it are
      // searched, the first match wins, and an unknown name leaves the object without an owner.
      if (version < 3) {
        PHeapStr ownerName = ReadStr(s);
        owner = -1;
        for (int32_t j = 0; j < i; ++j)
          if (HeapStrCompareText(objects[static_cast<size_t>(j)]->FObjectName, ownerName) == 0) {
            owner = j;
            break;
          }
        HeapStrFree(ownerName);
      }
      // Owners come first; anything else would make a cycle.
      if (owner < -1 || owner >= i) Damaged("bad owner index");
      owners.push_back(owner);
    }
  } catch (const StreamError&) {
    // No object is attached to an owner yet, so each is deleted exactly once.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) delete *it;
    objects.clear();
    return false;
  }
  // Objects are attached in stream order, so an owner's list keeps the order in which its objects
  // were written.
  for (size_t i = 0; i < objects.size(); ++i)
    for (size_t j = i + 1; j < objects.size(); ++j)
      if (owners[j] == static_cast<int32_t>(i)) objects[i]->AttachObject(objects[j]);
  return true;
}

}  // namespace

bool TClassTable::LoadFromStream(TStream& stream) {
  std::vector<TKClass*> objects;
  uint8_t version = 0;
  if (!ReadModel(stream, *this, objects, version)) return false;
  // Set only after a successful read, so a refused stream leaves the table's version alone. The
  // objects need no further step, as each was created with this table.
  Version = version;
  return true;
}

void TClassTable::SaveAll(TStream& stream) {
  WriteHeader(stream, ClassHigh());
  for (int32_t i = 0; i <= ClassHigh(); ++i) {
    TKClass* o = Class(i);
    // Owner numbers are table positions here. ReadModel accepts an object only if its owner's
    // number is lower than its own.
    WriteKmdObject(stream, *o, i, o->Owner ? IndexOf(o->Owner) : -1);
  }
}

int64_t TClassTable::SaveToStream(TStream& stream, int32_t index) {
  TKClass* root = Class(index);
  const int64_t start = stream.Position();
  // The number of objects is known only after the walk, so -1 holds the place until the end.
  WriteHeader(stream, -1);
  int32_t counter = 0;
  std::function<void(TKClass*, int32_t)> write = [&](TKClass* o, int32_t owner) {
    // Numbers are given on the way down, so an owner always has a lower one than its objects. A
    // root with two objects, the first owning one itself, is numbered root 0, first 1, its own 2,
    // second 3 with owner 0.
    const int32_t number = counter++;
    WriteKmdObject(stream, *o, number, owner);
    for (TKClass* sub : o->Objects) write(sub, number);
  };
  if (root) write(root, -1);
  const int64_t end = stream.Position();
  // The last index is 12 bytes into the header, counted from where this model began, as the stream
  // may already hold other data. Four objects give 3; a missing root leaves -1, an empty model.
  stream.SetPosition(start + 12);
  stream.WriteLE<int32_t>(counter - 1);
  stream.SetPosition(end);
  // This is the stream position after the model, not the model's length.
  return end;
}

bool TClassTable::LoadIntoObject(TStream& stream, TKClass*& object) {
  std::vector<TKClass*> objects;
  uint8_t version = 0;
  if (!ReadModel(stream, *this, objects, version)) return false;
  Version = version;
  // A model without objects counts as loaded, and the caller's object stays in place.
  if (objects.empty()) return true;
  TKClass* root = objects.front();
  if (!object) {
    object = root;
    return true;
  }
  if (HeapStrLength(object->FObjectName) == 0) {
    HeapStrFree(object->FObjectName);
    object->FObjectName = HeapStrNew("***<<Name of deleting object>>***");
  }
  // The replacement of a virtual object takes over its name, and must do so before the old object
  // is deleted below.
  if (object->IsVirtual()) {
    HeapStrFree(root->FObjectName);
    root->FObjectName = HeapStrDup(object->FObjectName);
  }
  if (TKClass* owner = object->Owner) {
    // The new root takes the old object's slot, so the order in the owner's list does not change.
    // The old object's Owner is cleared before it is deleted, because the slot is no longer its
    // own.
    auto it = std::find(owner->Objects.begin(), owner->Objects.end(), object);
    *it = root;
    root->Owner = owner;
    object->Owner = nullptr;
  }
  delete object;
  object = root;
  return true;
}

}  // namespace kv
