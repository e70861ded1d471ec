/*
 * Keeps a tree of objects whose typed properties and methods are created, read and written at run
 * time by index, name or path. A property's Type and Kind decide what its untyped Value points to,
 * so allocation in EnsureValue and release in FreeValue must branch alike. Record properties take
 * their layout from Records, where a field of the same name must be defined. Handles from 0 up are
 * property indexes, -1 means not found, and lower ones are negated field numbers. Objects own
 * their children, while TClassTable lists objects without owning them unless DestroyAll is called.
 */
#include "runtime/model/class_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/unaligned.h"
#include "platform/ansi_text.h"
#include "platform/message_box.h"

namespace kv {

namespace {

bool SameModelText(std::string_view a, std::string_view b) { return platform::AnsiSameText(a, b); }

// "Pipe[2].Len" gives "Pipe". Without a separator find_first_of returns npos, and substr then
// keeps the whole path.
std::string_view PropPart(std::string_view path) {
  return path.substr(0, path.find_first_of("[."));
}

// A closing bracket at the very end means the path picks one element instead of the whole array:
// true for "P.X[3]", false for "P[3].X".
bool EndsBracket(std::string_view path) { return !path.empty() && path.back() == ']'; }

// The element index of a "[i]" directly after the property name; 0 without one, -1 when bad.
int32_t LeadingIndex(std::string_view rest) {
  if (rest.empty() || rest[0] != '[') return 0;
  const size_t close = rest.find(']');
  if (close == std::string_view::npos) return -1;
  int32_t i = 0;
  auto r = std::from_chars(rest.data() + 1, rest.data() + close, i);
  // close == 1 is the empty "[]", and the r.ptr test refuses leftovers as in "[2x]". Indexes count
  // from 1, so "[0]" is bad too, which leaves the result 0 free to mean that no index was given.
  if (close == 1 || r.ec != std::errc() || r.ptr != rest.data() + close || i < 1) return -1;
  return i;
}

// An item size of at least 1 is forced because ModelTypeSize reports 0 for records.
TDMA* NewList(int32_t elementSize) {
  return new TDMA(static_cast<uint16_t>(elementSize > 0 ? elementSize : 1), 8, 8, true);
}

// Releases the strings the items point to but not the list itself, which FreeListCopy deletes
// afterwards. Last is the highest used index, so the loop includes it.
void FreeStringList(TDMA* list) {
  if (!list) return;
  for (int32_t i = 0; i <= list->Last; ++i) {
    PHeapStr h = LoadUnaligned<PHeapStr>(list->Data + static_cast<int64_t>(i) * list->ItemSize);
    HeapStrFree(h);
  }
}

// String items are duplicated one by one, so the copy and the source can be freed independently.
// Other items hold their value directly and are copied as they are.
TDMA* CopyList(const TDMA* src, int32_t type) {
  TDMA* copy = NewList(src->ItemSize);
  for (int32_t i = 0; i <= src->Last; ++i) {
    const uint8_t* item = src->Data + static_cast<int64_t>(i) * src->ItemSize;
    if (type == kRecString) {
      PHeapStr h = HeapStrDup(LoadUnaligned<PHeapStr>(item));
      copy->PutItem(i, &h);
    } else {
      copy->PutItem(i, item);
    }
  }
  return copy;
}

// True only when the whole trimmed text is a number in range. Without leading digits or on
// overflow from_chars leaves v alone, so the caller's starting value stays; "12x" puts 12 in v and
// still returns false.
bool ParseInt(std::string_view t, int32_t& v) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // from_chars does not accept a leading plus sign.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseReal(std::string_view t, double& v) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also reads words such as "inf" and "nan", which the finite test refuses.
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// A type without a word, including the -1 that stands for nothing found, gives an empty text.
const char* TypeWord(int32_t type) {
  switch (type) {
    case 0: return "string";
    case 1: return "integer";
    case 2: return "real";
    case 3: return "boolean";
    case 4: return "char";
    case 6: return "record";
    default: return "";
  }
}

// Text of one scalar of a type at p.
std::string ScalarText(int32_t type, const void* p, int digits) {
  switch (type) {
    // For a string, p is the address of a slot that holds the handle, not the handle itself.
    case kRecString: return HeapStrToStr(LoadUnaligned<PHeapStr>(p));
    case kRecInteger: return std::to_string(LoadUnaligned<int32_t>(p));
    case kRecReal: return ModelRealText(LoadUnaligned<double>(p), digits);
    case kRecBoolean: return LoadUnaligned<uint8_t>(p) ? "TRUE" : "FALSE";
    case kRecChar: return std::string(1, LoadUnaligned<char>(p));
    default: return {};
  }
}

}  // namespace

// Records have no fixed size; ValueSize looks theirs up in Records.
int32_t ModelTypeSize(int32_t type) { return type == 6 ? 0 : RecKindSize(type); }

// Rounds to the given number of significant digits through scientific notation, then lays the
// digits out again without trailing zeros. With 15 digits 0.1 + 0.2 prints as "0.3".
std::string ModelRealText(double v, int digits) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
  // Negative zero compares equal to 0 as well, so no "-0" comes out.
  if (v == 0) return "0";
  // The digits and the exponent after rounding to `digits` significant digits.
  char buf[64];
  // The precision counts digits after the point, so one less gives `digits` significant digits
  // together with the leading one.
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, digits - 1);
  std::string sci(buf, r.ptr);
  const size_t e = sci.find('e');
  // atoi takes the signed exponent as to_chars writes it, for example "+03" or "-05".
  int exp10 = std::atoi(sci.c_str() + e + 1);
  std::string mant = sci.substr(0, e);
  const bool neg = mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string ds;
  for (char c : mant)
    if (c != '.') ds += c;
  while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
  std::string out = neg ? "-" : "";
  // With 15 digits, 1e15 has exponent 15 and prints as "1E15". 0.00001 has exponent -5 and stays
  // "0.00001", while 0.000001 becomes "1E-6".
  if (exp10 >= digits || exp10 < -5) {
    out += ds.substr(0, 1);
    if (ds.size() > 1) out += "." + ds.substr(1);
    out += "E" + std::to_string(exp10);
    return out;
  }
  // Three layouts of the digit string: 0.0025 has digits "25" and exponent -3, so two zeros follow
  // "0."; 1200 has "12" and exponent 3, so two zeros are appended; 12.5 has "125" and exponent 1,
  // so the point goes after two digits.
  if (exp10 < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + ds;
  } else if (static_cast<int>(ds.size()) <= exp10 + 1) {
    out += ds + std::string(static_cast<size_t>(exp10 + 1) - ds.size(), '0');
  } else {
    out += ds.substr(0, static_cast<size_t>(exp10 + 1)) + "." +
           ds.substr(static_cast<size_t>(exp10 + 1));
  }
  return out;
}

// Frees a list made by NewList or CopyList. The type must be that of the items: with another type
// than string, the strings the items point to would stay allocated.
void FreeListCopy(TDMA* list, int32_t type) {
  if (!list) return;
  if (type == kRecString) FreeStringList(list);
  delete list;
}

// ---------------------------------------------------------------------------------------

TKClass::TKClass(TKClass* owner, TClassTable* table)
    : Owner(owner),
      Properties(sizeof(TKProperty), 8, 8, true),
      Methods(sizeof(TKMethod), 4, 4, true) {
  // The owner is only recorded here; AddObject or AttachObject puts the object into the owner's
  // Objects. Adding to the table sets Table and FClassIndex.
  if (table) table->Add(this);
}

// Does not take the object out of its owner's Objects. An object that has an owner must be
// detached first, as DeleteObject and Clear do, or the owner keeps a dangling pointer.
TKClass::~TKClass() {
  Clear();
  HeapStrFree(FClassName);
  HeapStrFree(FObjectName);
  HeapStrFree(SourceFile);
  HeapStrFree(Comment);
  if (Table) {
    // Looked up after Clear, because deleted children have left the same table by now and may have
    // shifted this position.
    const int32_t i = Table->IndexOf(this);
    if (i >= 0) Table->Delete(i);
  }
}

// Returns null for an index out of range, so the -1 of a failed FindProperty can be passed
// straight in. The pointer leads into the storage of Properties; do not keep it across AddProperty
// or DeleteProperty.
TKProperty* TKClass::Prop(int32_t index) {
  if (index < 0 || index > Properties.Last) return nullptr;
  return reinterpret_cast<TKProperty*>(Properties.Data +
                                       static_cast<int64_t>(index) * Properties.ItemSize);
}

TKProperty* TKClass::GetProperty(int32_t index) { return Prop(index); }

TKMethod* TKClass::GetMethod(int32_t index) {
  if (index < 0 || index > Methods.Last) return nullptr;
  return reinterpret_cast<TKMethod*>(Methods.Data + static_cast<int64_t>(index) * Methods.ItemSize);
}

TKClass* TKClass::Object(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Objects.size())) return nullptr;
  return Objects[static_cast<size_t>(index)];
}

// A shallow copy: the name, the value and the array in dest still belong to this object and must
// not be freed through dest.
void TKClass::CopyProperty(int32_t index, TKProperty* dest) {
  if (TKProperty* p = Prop(index); p && dest) *dest = *p;
}

// A record's size comes from the field in Records that has the property's name, and is 0 while
// none is defined. Kind is not considered, so for a list this is the size of one item.
int32_t TKClass::ValueSize(const TKProperty& p) const {
  if (p.Type == kRecRecord) {
    const TFldDiscriptor* f = Records.FindField(HeapStrView(p.Name));
    return f ? Records.FieldSize(f) : 0;
  }
  return ModelTypeSize(p.Type);
}

// Releases both stores a property can have, Value and ArrayData, and keeps its name, type and
// kind. The pointers are cleared, so a second call does nothing and EnsureValue can build a fresh
// value.
void TKClass::FreeValue(TKProperty& p) {
  if (p.Value) {
    // Tested before the list kind, because a record property turned into a list by MakeList still
    // holds a plain record block.
    if (p.Type == kRecRecord) {
      const std::string name = HeapStrToStr(p.Name);
      // The strings inside the block are reachable only through it, so they go before the block
      // does.
      if (TFldDiscriptor* f = Records.FindField(name)) Records.FreeFieldData(f, p.Value, name);
      std::free(p.Value);
    } else if (p.Kind == kKindList) {
      FreeListCopy(static_cast<TDMA*>(p.Value), p.Type);
    } else if (p.Type == kRecString) {
      HeapStrDispose(static_cast<PHeapStr>(p.Value));
    } else {
      std::free(p.Value);
    }
    p.Value = nullptr;
  }
  if (p.ArrayData) {
    if (p.Type == kRecString) {
      // ArrayData starts with a 4-byte count followed by the packed elements. With 8-byte handles
      // they lie at offsets 4, 12, 20 and so on, hence the unaligned loads.
      const int32_t n = LoadUnaligned<int32_t>(p.ArrayData);
      for (int32_t i = 0; i < n; ++i) {
        PHeapStr h = LoadUnaligned<PHeapStr>(p.ArrayData + 4 + static_cast<int64_t>(i) * sizeof(PHeapStr));
        HeapStrFree(h);
      }
    }
    std::free(p.ArrayData);
    p.ArrayData = nullptr;
  }
}

// Empties the object but keeps its names, its owner, its place in the table and its change
// callback. Records must be cleared after the properties, because FreeValue needs the field
// definitions to find the strings inside records.
void TKClass::Clear() {
  for (int32_t i = 0; i <= Properties.Last; ++i) {
    TKProperty* p = Prop(i);
    FreeValue(*p);
    HeapStrFree(p->Name);
    HeapStrFree(p->PutProc);
    HeapStrFree(p->PropComment);
  }
  Properties.Destroy();
  for (int32_t i = 0; i <= Methods.Last; ++i) {
    TKMethod* m = GetMethod(i);
    HeapStrFree(m->MethodName);
    HeapStrFree(m->MethodFile);
    HeapStrFree(m->MethodComment);
    FreeListCopy(m->Imports, kRecString);
    FreeListCopy(m->Exports, kRecString);
  }
  Methods.Destroy();
  std::vector<TKClass*> subs;
  // The children are taken out first and lose their Owner, so while they are being destroyed
  // neither side can reach the other.
  subs.swap(Objects);
  for (TKClass* o : subs) {
    o->Owner = nullptr;
    delete o;
  }
  ObjectHighIndex = -1;
  Records.Clear();
}

bool TKClass::IsVirtual() const { return HeapStrCompareTextStr(FClassName, "VIRTUAL") == 0; }

// The object stays where it is in the tree and in the table under its object name. The class name
// is the whole mark that IsVirtual tests, so it must be set again after the old one is freed.
void TKClass::MakeVirtual() {
  Clear();
  HeapStrFree(FClassName);
  FClassName = HeapStrNew("VIRTUAL");
  HeapStrFree(SourceFile);
  HeapStrFree(Comment);
}

// No value is allocated yet; that happens in EnsureValue. Duplicate names are not refused, and
// FindProperty then finds the first one. A record property also needs its field defined in Records
// before its value is created, since the block is sized from there.
int32_t TKClass::AddProperty(std::string_view name, int32_t type) {
  TKProperty p;
  p.Name = HeapStrNew(name);
  p.Type = type;
  const int32_t index = Properties.Last + 1;
  Properties.PutItem(index, &p);
  return index;
}

// The order matters: the value is freed while its record definition still exists, the definition
// is deleted while the name is still there, and the item goes last because p points into it.
// Properties behind it move down one index.
void TKClass::DeleteProperty(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p) return;
  FreeValue(*p);
  if (p->Type == kRecRecord) Records.DeleteField(HeapStrView(p->Name));
  HeapStrFree(p->Name);
  HeapStrFree(p->PutProc);
  HeapStrFree(p->PropComment);
  Properties.DeleteItem(index);
}

int32_t TKClass::AddMethod(std::string_view name) {
  TKMethod m;
  m.MethodName = HeapStrNew(name);
  const int32_t index = Methods.Last + 1;
  Methods.PutItem(index, &m);
  return index;
}

// The new object joins the same table as this one and belongs to this object, which deletes it in
// Clear.
TKClass* TKClass::AddObject(std::string_view objectName) {
  auto* o = new TKClass(this, Table);
  o->FObjectName = HeapStrNew(objectName);
  Objects.push_back(o);
  // Kept equal to the size of Objects minus one, so it is -1 without children. Each change to
  // Objects has to update it.
  ObjectHighIndex = static_cast<int32_t>(Objects.size()) - 1;
  return o;
}

// Takes over ownership. The object must already be detached from a former owner, otherwise both
// would delete it. Its table entry is not touched.
void TKClass::AttachObject(TKClass* object) {
  object->Owner = this;
  Objects.push_back(object);
  ObjectHighIndex = static_cast<int32_t>(Objects.size()) - 1;
}

// Hands ownership back to the caller and leaves the table entry in place. An object that is not a
// direct child is ignored.
void TKClass::DetachObject(TKClass* object) {
  auto it = std::find(Objects.begin(), Objects.end(), object);
  if (it == Objects.end()) return;
  Objects.erase(it);
  object->Owner = nullptr;
  ObjectHighIndex = static_cast<int32_t>(Objects.size()) - 1;
}

void TKClass::DeleteObject(std::string_view objectName) {
  const int32_t i = FindObject(objectName);
  if (i < 0) return;
  TKClass* o = Objects[static_cast<size_t>(i)];
  // Detaching comes first because the destructor does not remove the object from Objects.
  DetachObject(o);
  delete o;
}

// Looks at direct children only and returns the first match; FindObjectByPath goes deeper.
int32_t TKClass::FindObject(std::string_view objectName) const {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (HeapStrCompareTextStr(Objects[i]->FObjectName, objectName) == 0)
      return static_cast<int32_t>(i);
  return -1;
}

int32_t TKClass::FindProperty(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i <= Properties.Last; ++i)
    if (HeapStrCompareTextStr(Prop(i)->Name, name) == 0) return i;
  return -1;
}

// Stored names are cut to 8 characters but the argument is not, so pass at most 8: "Temperat"
// finds a property called "Temperature".
int32_t TKClass::FindPropertyPrefix8(std::string_view name) {
  for (int32_t i = 0; i <= Properties.Last; ++i)
    if (SameModelText(HeapStrView(Prop(i)->Name).substr(0, 8), name)) return i;
  return -1;
}

// What follows the property name is not checked, so "Pipe[2].Len" finds Pipe whether or not the
// field exists.
int32_t TKClass::FindPropertyByPath(const char* path) {
  if (!path) return -1;
  return FindProperty(std::string(PropPart(path)).c_str());
}

// Turns a field path into a handle: field number 7 gives -7, which ResolveField turns back into
// the field.
int32_t TKClass::PathFieldInfo(const char* path) {
  if (!path) return -1;
  const TFldDiscriptor* f = Records.FindField(path);
  return f ? -f->Number : -1;
}

int32_t TKClass::FindMethod(PHeapStr name) {
  for (int32_t i = 0; i <= Methods.Last; ++i)
    if (HeapStrCompareText(GetMethod(i)->MethodName, name) == 0) return i;
  return -1;
}

int32_t TKClass::FindMethodByName(const char* name) {
  PHeapStr h = HeapStrNew(name ? name : "");
  const int32_t r = FindMethod(h);
  HeapStrFree(h);
  return r;
}

// Searches this object and then its owners upward. classIndex is set at each step, so after a
// failed search it holds the index of the topmost owner; check the result before using it.
int32_t TKClass::FindMethodInherited(const char* name, int32_t& classIndex) {
  for (TKClass* o = this; o; o = o->Owner) {
    classIndex = o->FClassIndex;
    const int32_t r = o->FindMethodByName(name);
    if (r >= 0) return r;
  }
  return -1;
}

// Creates the default value on first use: a zeroed block, an empty list or an empty string. The
// branches follow the same order as in FreeValue, so each value is released the way it was made.
// No notification is sent.
void* TKClass::EnsureValue(TKProperty& p) {
  if (p.Value) return p.Value;
  if (p.Type == kRecRecord) {
    // At least one byte is asked for, because calloc may return null for a size of 0.
    p.Value = std::calloc(static_cast<size_t>(std::max(ValueSize(p), 1)), 1);
  } else if (p.Kind == kKindList) {
    p.Value = NewList(ModelTypeSize(p.Type));
  } else if (p.Type == kRecString) {
    p.Value = HeapStrNew("");
  } else {
    p.Value = std::calloc(static_cast<size_t>(std::max(ModelTypeSize(p.Type), 1)), 1);
  }
  return p.Value;
}

// Goes from a handle to the field's number, its full path, the property that heads the path, and
// finally the address inside that property's block. Creates the block if the property has none
// yet, so reading a field can allocate.
bool TKClass::ResolveField(int32_t handle, TKProperty*& prop, TFldDiscriptor*& field,
                           uint8_t*& place) {
  // -1 is reserved for not found, so field handles start at -2.
  if (handle >= -1) return false;
  field = Records.FieldByNumber(-handle);
  if (!field) return false;
  const std::string path = Records.FieldPath(field);
  prop = Prop(FindProperty(std::string(PropPart(path)).c_str()));
  if (!prop || prop->Type != kRecRecord) return false;
  auto* value = static_cast<uint8_t*>(EnsureValue(*prop));
  const int32_t off = Records.OffsetOf(path);
  // The element must lie wholly within the declared size of the record, otherwise place would
  // point past the block.
  if (off < 0 || off + Records.OneElementSize(field) > ValueSize(*prop)) return false;
  place = value + off;
  return true;
}

// Gives an empty text for lists, whole records, unknown handles and properties without a value. A
// plain property is not given a value by being read.
void TKClass::GetValueText(int32_t handle, std::string& text) {
  text.clear();
  if (handle < -1) {
    TKProperty* p;
    TFldDiscriptor* f;
    uint8_t* place;
    if (ResolveField(handle, p, f, place) && !f->HasSubFields())
      text = ScalarText(f->Kind, place, 15);
    return;
  }
  TKProperty* p = Prop(handle);
  if (!p || !p->Value || p->Kind == kKindList || p->Type == kRecRecord) return;
  // A string property's Value is the handle itself, while ScalarText expects the address of a slot
  // holding one.
  if (p->Type == kRecString) {
    text = HeapStrToStr(static_cast<PHeapStr>(p->Value));
    return;
  }
  text = ScalarText(p->Type, p->Value, 15);
}

// text is purely an output: it is overwritten, and the new string belongs to the caller.
void TKClass::GetValueBlock(int32_t handle, PHeapStr& text) {
  std::string s;
  GetValueText(handle, s);
  text = HeapStrNew(s);
}

// Type -1 together with an empty type name means the handle was not found. typeName is a new
// string that the caller frees.
void TKClass::GetPropertyType(int32_t handle, int32_t& type, PHeapStr& typeName, int32_t& kind) {
  type = -1;
  kind = 0;
  if (handle < -1) {
    TFldDiscriptor* f = Records.FieldByNumber(-handle);
    if (f) {
      type = f->HasSubFields() ? kRecRecord : f->Kind;
      kind = f->Count > 1 ? 1 : 0;
    }
  } else if (TKProperty* p = Prop(handle)) {
    type = p->Type;
    kind = p->Kind;
  }
  typeName = HeapStrNew(TypeWord(type));
}

namespace {
// Stores text into a scalar place of a type; returns the text as stored, and whether the
// stored value differs from an existing one (`existed` false: never a change).
std::string StoreScalar(int32_t type, void* place, std::string_view text, bool existed,
                        bool& changed) {
  changed = false;
  switch (type) {
    case kRecString: {
      PHeapStr old = LoadUnaligned<PHeapStr>(place);
      // Compared before the assignment, which replaces the old text.
      changed = existed && old && HeapStrView(old) != text;
      HeapStrAssign(old, text);
      // Assigning may give a different handle, so it has to be written back to the slot.
      StoreUnaligned(place, old);
      return std::string(text);
    }
    case kRecInteger: {
      int32_t v = 0;
      // Text that holds no number leaves v at 0. That 0 is stored, and the empty result tells the
      // caller that the text was not accepted.
      const bool ok = ParseInt(text, v);
      changed = existed && LoadUnaligned<int32_t>(place) != v;
      StoreUnaligned(place, v);
      return ok ? std::to_string(v) : std::string();
    }
    case kRecReal: {
      double v = 0;
      const bool ok = ParseReal(text, v);
      // A difference of up to 1e-9 is stored but not reported as a change.
      changed = existed && std::fabs(LoadUnaligned<double>(place) - v) > 1e-9;
      StoreUnaligned(place, v);
      return ok ? ModelRealText(v, 15) : std::string();
    }
    case kRecBoolean: {
      // Every text other than TRUE counts as FALSE, so this type has no rejected input.
      const uint8_t v = platform::AnsiUpperCase(text) == "TRUE" ? 1 : 0;
      changed = existed && LoadUnaligned<uint8_t>(place) != v;
      StoreUnaligned(place, v);
      return v ? "TRUE" : "FALSE";
    }
    case kRecChar: {
      const char v = text.empty() ? '\0' : text[0];
      changed = existed && LoadUnaligned<char>(place) != v;
      StoreUnaligned(place, v);
      return text.empty() ? std::string() : std::string(1, v);
    }
    default: return {};
  }
}
}  // namespace

// Stores text into a scalar property or record field and returns what was stored, so " +7 " on an
// integer comes back as "7". The caller frees the result. Lists, whole records and unknown handles
// store nothing and give an empty string.
PHeapStr TKClass::ConvertText(int32_t handle, const char* text, bool notify) {
  const std::string_view t = text ? text : "";
  if (handle < -1) {
    TKProperty* p;
    TFldDiscriptor* f;
    uint8_t* place;
    if (!ResolveField(handle, p, f, place) || f->HasSubFields()) return HeapStrNew("");
    bool changed = false;
    const std::string stored = StoreScalar(f->Kind, place, t, true, changed);
    // A change in a record field is reported under the object's name, one in a plain property
    // under the property's name.
    if (notify && changed) Notify(HeapStrView(FObjectName));
    return HeapStrNew(stored);
  }
  TKProperty* p = Prop(handle);
  if (!p || p->Kind == kKindList || p->Type == kRecRecord) return HeapStrNew("");
  // Must be read before EnsureValue creates a default, since the first value of a property is not
  // reported as a change.
  const bool existed = p->Value != nullptr;
  bool changed = false;
  std::string stored;
  if (p->Type == kRecString) {
    // The handle is kept directly in Value, so it goes through a local slot and is written back
    // afterwards.
    PHeapStr h = static_cast<PHeapStr>(p->Value);
    stored = StoreScalar(kRecString, &h, t, existed, changed);
    p->Value = h;
  } else {
    stored = StoreScalar(p->Type, EnsureValue(*p), t, existed, changed);
  }
  if (notify && changed) Notify(HeapStrView(p->Name));
  return HeapStrNew(stored);
}

// Writes to the property and may notify, besides replacing text with its stored form.
void TKClass::NormaliseText(int32_t handle, std::string& text) {
  PHeapStr h = ConvertText(handle, text.c_str(), true);
  text = HeapStrToStr(h);
  HeapStrFree(h);
}

void TKClass::Notify(std::string_view name) {
  // The temporary string supplies the terminating zero and lives until the callback returns, so
  // the callback must copy a name it wants to keep.
  if (OnChangeCode) OnChangeCode(OnChangeData, std::string(name).c_str());
}

void TKClass::SetChangeCallback(TChangeProc code, void* data) {
  OnChangeCode = code;
  OnChangeData = data;
}

// The getters by index return def when the property has no value and do not create one. On an
// array property they read the current single value, not the elements.
uint8_t TKClass::GetBoolean(int32_t index, uint8_t def) {
  TKProperty* p = Prop(index);
  if (!p || !p->Value || p->Kind == kKindList || p->Type != kRecBoolean) return def;
  return LoadUnaligned<uint8_t>(p->Value);
}

double TKClass::GetReal(int32_t index, double def) {
  TKProperty* p = Prop(index);
  if (!p || !p->Value || p->Kind == kKindList) return def;
  if (p->Type == kRecReal) return LoadUnaligned<double>(p->Value);
  // Integers are widened to real here, but GetInteger does not read reals.
  if (p->Type == kRecInteger) return LoadUnaligned<int32_t>(p->Value);
  return def;
}

int32_t TKClass::GetInteger(int32_t index, int32_t def) {
  TKProperty* p = Prop(index);
  if (!p || !p->Value || p->Kind == kKindList || p->Type != kRecInteger) return def;
  return LoadUnaligned<int32_t>(p->Value);
}

// Other scalar types are converted to text too. The result is a new string in every case, and the
// caller frees it.
PHeapStr TKClass::GetString(int32_t index, const char* def) {
  TKProperty* p = Prop(index);
  if (!p || !p->Value || p->Kind == kKindList || p->Type == kRecRecord)
    return HeapStrNew(def ? def : "");
  std::string s;
  GetValueText(index, s);
  return HeapStrNew(s);
}

// The getters by name go through GetDataByPath, which creates missing values. An integer property
// that was never set therefore gives 0 here, while GetInteger gives def for it.
uint8_t TKClass::GetBooleanByName(const char* path, uint8_t def) {
  int32_t type, kind;
  void* p = path ? GetDataByPath(path, type, false, kind) : nullptr;
  return p && type == kRecBoolean && kind == 0 ? LoadUnaligned<uint8_t>(p) : def;
}

double TKClass::GetRealByName(const char* path, double def) {
  int32_t type, kind;
  void* p = path ? GetDataByPath(path, type, false, kind) : nullptr;
  if (!p || kind != 0) return def;
  if (type == kRecReal) return LoadUnaligned<double>(p);
  if (type == kRecInteger) return LoadUnaligned<int32_t>(p);
  return def;
}

int32_t TKClass::GetIntegerByName(const char* path, int32_t def) {
  int32_t type, kind;
  void* p = path ? GetDataByPath(path, type, false, kind) : nullptr;
  return p && type == kRecInteger && kind == 0 ? LoadUnaligned<int32_t>(p) : def;
}

PHeapStr TKClass::GetStringByName(const char* path, const char* def) {
  int32_t type = -1, kind = 0;
  void* p = path ? GetDataByPath(path, type, false, kind) : nullptr;
  // p is the string handle itself and can be null in a zeroed record, so the test is on type
  // instead. A null path skips the call, which is why type starts at -1.
  if (type == kRecString && kind == 0) return HeapStrDup(static_cast<PHeapStr>(p));
  return HeapStrNew(def ? def : "");
}

// Converts to the property's own numeric type before the bytes are copied. lround rounds halves
// away from zero, so 2.5 becomes 3 and -2.5 becomes -3. The notification is sent even if the value
// stays the same.
bool TKClass::SetReal(int32_t index, double value) {
  TKProperty* p = Prop(index);
  if (!p || p->Kind == kKindList) return false;
  if (p->Type == kRecReal) {
    SetPropertyData(index, &value, true);
  } else if (p->Type == kRecInteger) {
    const int32_t v = static_cast<int32_t>(std::lround(value));
    SetPropertyData(index, &v, true);
  } else {
    return false;
  }
  return true;
}

bool TKClass::SetInteger(int32_t index, int32_t value) {
  TKProperty* p = Prop(index);
  if (!p || p->Kind == kKindList) return false;
  if (p->Type == kRecInteger) {
    SetPropertyData(index, &value, true);
  } else if (p->Type == kRecReal) {
    const double v = value;
    SetPropertyData(index, &v, true);
  } else {
    return false;
  }
  return true;
}

bool TKClass::SetBoolean(int32_t index, uint8_t value) {
  TKProperty* p = Prop(index);
  if (!p || p->Kind == kKindList || p->Type != kRecBoolean) return false;
  SetPropertyData(index, &value, true);
  return true;
}

// Accepts text for each scalar type, not just strings. True means that the property exists;
// ConvertText stores nothing in lists and whole records.
bool TKClass::SetString(int32_t index, const char* text) {
  if (!Prop(index)) return false;
  PHeapStr stored = ConvertText(index, text, true);
  HeapStrFree(stored);
  return true;
}

bool TKClass::SetRealByName(const char* path, double value) {
  int32_t type, kind;
  if (!path) return false;
  // The type has to be known first, because SetDataByPath copies raw bytes in the target's format
  // and cannot tell what data points to. An unknown path leaves type at -1 and ends in false.
  PathTypeInfo(path, type, kind);
  if (type == kRecReal) return SetDataByPath(path, &value, false, true);
  if (type == kRecInteger) {
    const int32_t v = static_cast<int32_t>(std::lround(value));
    return SetDataByPath(path, &v, false, true);
  }
  return false;
}

bool TKClass::SetIntegerByName(const char* path, int32_t value) {
  int32_t type, kind;
  if (!path) return false;
  PathTypeInfo(path, type, kind);
  if (type == kRecInteger) return SetDataByPath(path, &value, false, true);
  if (type == kRecReal) {
    const double v = value;
    return SetDataByPath(path, &v, false, true);
  }
  return false;
}

bool TKClass::SetBooleanByName(const char* path, uint8_t value) {
  int32_t type, kind;
  if (!path) return false;
  PathTypeInfo(path, type, kind);
  return type == kRecBoolean && SetDataByPath(path, &value, false, true);
}

bool TKClass::SetStringByName(const char* path, const char* text) {
  return path && SetTextByName(path, text);
}

// For a string property the result is the handle itself; for a string field of a record it is the
// address of the slot holding the handle. The memory stays with the property, and a property
// without a value gives null with a valid type.
void* TKClass::GetPropertyData(int32_t handle, int32_t& type) {
  type = -1;
  if (handle < -1) {
    TKProperty* p;
    TFldDiscriptor* f;
    uint8_t* place;
    if (!ResolveField(handle, p, f, place)) return nullptr;
    type = f->HasSubFields() ? kRecRecord : f->Kind;
    return place;
  }
  TKProperty* p = Prop(handle);
  if (!p) return nullptr;
  type = p->Type;
  return p->Value;
}

// Copies data, so the caller keeps its own string, list or record, unlike string data given to
// SetDataByPath. Null empties a list or a string and leaves other types unchanged. Writes to
// record fields return before the notification.
void TKClass::SetPropertyData(int32_t handle, const void* data, bool notify) {
  if (handle < -1) {
    TKProperty* p;
    TFldDiscriptor* f;
    uint8_t* place;
    if (!data || !ResolveField(handle, p, f, place) || f->HasSubFields()) return;
    if (f->Kind == kRecString) {
      PHeapStr old = LoadUnaligned<PHeapStr>(place);
      HeapStrFree(old);
      StoreUnaligned(place, HeapStrDup(static_cast<PHeapStr>(const_cast<void*>(data))));
    } else {
      std::memcpy(place, data, static_cast<size_t>(RecKindSize(f->Kind)));
    }
    return;
  }
  TKProperty* p = Prop(handle);
  if (!p) return;
  if (p->Type == kRecRecord) {
    if (!data) return;
    const std::string name = HeapStrToStr(p->Name);
    TFldDiscriptor* f = Records.FindField(name);
    if (!f) return;
    void* value = EnsureValue(*p);
    // Strings held by the old contents are freed first, because the copy overwrites their handles.
    Records.FreeFieldData(f, value, name);
    Records.CopyFieldData(data, value, name, f);
  } else if (p->Kind == kKindList) {
    // data must not be the list the property already holds, since that one is freed before the
    // copy is made.
    if (p->Value) FreeListCopy(static_cast<TDMA*>(p->Value), p->Type);
    p->Value = data ? CopyList(static_cast<const TDMA*>(data), p->Type)
                    : NewList(ModelTypeSize(p->Type));
  } else if (p->Type == kRecString) {
    HeapStrDispose(static_cast<PHeapStr>(p->Value));
    p->Value = data ? HeapStrDup(static_cast<PHeapStr>(const_cast<void*>(data))) : nullptr;
  } else if (data) {
    std::memcpy(EnsureValue(*p), data, static_cast<size_t>(ModelTypeSize(p->Type)));
  }
  if (notify) Notify(HeapStrView(p->Name));
}

bool TKClass::SetPropertyDataByName(const char* path, const void* data, bool wholeRecord,
                                    bool notify) {
  return path && SetDataByPath(path, data, wholeRecord, notify);
}

// What comes back depends on the target: the handle for a single string, the TDMA for a whole
// list, and the address of the first or chosen element otherwise. kind is 1 for a whole list or
// array. The memory stays with the property, and a missing value is created on the way.
void* TKClass::GetDataByPath(std::string_view path, int32_t& type, bool, int32_t& kind) {
  type = -1;
  kind = 0;
  const std::string_view part = PropPart(path);
  TKProperty* p = Prop(FindProperty(std::string(part).c_str()));
  if (!p) return nullptr;
  const std::string_view rest = path.substr(part.size());
  if (p->Type == kRecRecord) {
    const TFldDiscriptor* f = Records.FindField(path);
    if (!f) return nullptr;
    auto* value = static_cast<uint8_t*>(EnsureValue(*p));
    const int32_t off = Records.OffsetOf(path);
    // For a field X of 3 elements, "P.X" gives kind 1 and "P.X[2]" gives kind 0.
    const bool one = EndsBracket(path);
    if (off < 0 || off + Records.OneElementSize(f) > ValueSize(*p)) return nullptr;
    type = f->HasSubFields() ? kRecRecord : f->Kind;
    kind = f->Elements() > 1 && !one ? 1 : 0;
    if (type == kRecString && kind == 0) return LoadUnaligned<PHeapStr>(value + off);
    return value + off;
  }
  if (p->Kind == kKindList) {
    auto* list = static_cast<TDMA*>(EnsureValue(*p));
    type = p->Type;
    const int32_t i = LeadingIndex(rest);
    // LeadingIndex also returns 0 for a rest such as ".X", so the rest must be empty before the
    // whole list is returned.
    if (i == 0 && rest.empty()) {
      kind = 1;
      return list;
    }
    if (i < 1 || i > list->Count()) return nullptr;
    // Path indexes start at 1 and list items at 0, so "L[3]" reads the item at offset 2 *
    // ItemSize.
    uint8_t* item = list->Data + static_cast<int64_t>(i - 1) * list->ItemSize;
    return type == kRecString ? static_cast<void*>(LoadUnaligned<PHeapStr>(item)) : item;
  }
  type = p->Type;
  // A plain property has neither elements nor fields, so nothing may follow its name.
  if (!rest.empty()) return nullptr;
  if (p->Type == kRecString) return EnsureValue(*p);
  return EnsureValue(*p);
}

// Ownership depends on the target: a string handle passed as data is kept by the property once the
// call returns true, while lists, records and other scalars are copied. After false the caller
// still owns the string.
bool TKClass::SetDataByPath(std::string_view path, const void* data, bool, bool notify) {
  const std::string_view part = PropPart(path);
  TKProperty* p = Prop(FindProperty(std::string(part).c_str()));
  if (!p) return false;
  const std::string_view rest = path.substr(part.size());
  if (p->Type == kRecRecord) {
    const TFldDiscriptor* f = Records.FindField(path);
    if (!f) return false;
    auto* value = static_cast<uint8_t*>(EnsureValue(*p));
    const int32_t off = Records.OffsetOf(path);
    if (off < 0 || off + Records.OneElementSize(f) > ValueSize(*p)) return false;
    uint8_t* place = value + off;
    const bool one = EndsBracket(path);
    if (f->HasSubFields()) {
      if (!data) return false;
      const std::string sp(path);
      Records.FreeFieldData(f, place, sp);
      Records.CopyFieldData(data, place, sp, f);
    } else if (f->Kind == kRecString) {
      PHeapStr old = LoadUnaligned<PHeapStr>(place);
      HeapStrFree(old);
      StoreUnaligned(place, static_cast<PHeapStr>(const_cast<void*>(data)));
    } else if (data) {
      // Without an index the whole array is written, so data must then hold f->Elements() values
      // in a row.
      const int32_t n = one ? 1 : f->Elements();
      std::memcpy(place, data, static_cast<size_t>(n * RecKindSize(f->Kind)));
    }
  } else if (p->Kind == kKindList) {
    const int32_t i = LeadingIndex(rest);
    if (i == 0 && rest.empty()) {
      if (p->Value) FreeListCopy(static_cast<TDMA*>(p->Value), p->Type);
      p->Value = data ? CopyList(static_cast<const TDMA*>(data), p->Type)
                      : NewList(ModelTypeSize(p->Type));
    } else {
      auto* list = static_cast<TDMA*>(EnsureValue(*p));
      if (i < 1 || i > list->Count()) return false;
      uint8_t* item = list->Data + static_cast<int64_t>(i - 1) * list->ItemSize;
      if (p->Type == kRecString) {
        PHeapStr old = LoadUnaligned<PHeapStr>(item);
        HeapStrFree(old);
        StoreUnaligned(item, static_cast<PHeapStr>(const_cast<void*>(data)));
      } else if (data) {
        std::memcpy(item, data, static_cast<size_t>(list->ItemSize));
      }
    }
  } else {
    if (!rest.empty()) return false;
    if (p->Type == kRecString) {
      HeapStrDispose(static_cast<PHeapStr>(p->Value));
      // The handle is stored without duplication, so the caller must not free it afterwards.
      p->Value = const_cast<void*>(data);
    } else if (data) {
      std::memcpy(EnsureValue(*p), data, static_cast<size_t>(ModelTypeSize(p->Type)));
    }
  }
  // Only the property name is reported: a write to "Pipe.Len" notifies "Pipe".
  if (notify) Notify(part);
  return true;
}

// Converts text to the target's type and writes it by path. Unlike ConvertText it does not compare
// with the old value, so each successful write notifies. Whole records, lists and arrays are
// refused.
bool TKClass::SetTextByName(std::string_view path, const char* text) {
  int32_t type, kind;
  PathTypeInfo(path, type, kind);
  if (type < 0 || type == kRecRecord || (kind == 1 && type != kRecString)) return false;
  const std::string_view t = text ? text : "";
  if (type == kRecString) {
    if (kind == 1) return false;
    PHeapStr h = HeapStrNew(t);
    // On success the property has taken over h, so it is freed here only after a failure.
    if (!SetDataByPath(path, h, false, true)) {
      HeapStrFree(h);
      return false;
    }
    return true;
  }
  // Eight bytes hold the widest scalar, a double.
  uint8_t buf[8] = {};
  bool changed;
  StoreScalar(type, buf, t, false, changed);
  return SetDataByPath(path, buf, false, true);
}

bool TKClass::SetDataByName(std::string_view path, const void* data) {
  return SetDataByPath(path, data, false, true);
}

bool TKClass::SetRecordByName(std::string_view path, std::string_view signature,
                              const void* data) {
  // The block is read by the layout of the target field, so a different signature would make other
  // bytes pass for string handles.
  if (!Records.FindField(path) || !Records.SameType(path, signature)) return false;
  return SetDataByPath(path, data, true, true);
}

// Reports type and kind without creating a value, and leaves type at -1 when the path is unknown.
void TKClass::PathTypeInfo(std::string_view path, int32_t& type, int32_t& kind) {
  type = -1;
  kind = 0;
  // Without a dot the property itself answers, which covers properties that are not records. A
  // path with a dot can only name a record field.
  if (path.find('.') == std::string_view::npos) {
    TKProperty* p = Prop(FindProperty(std::string(PropPart(path)).c_str()));
    if (!p) return;
    type = p->Type;
    kind = EndsBracket(path) ? 0 : p->Kind;
    if (p->Type == kRecRecord && !EndsBracket(path)) {
      const TFldDiscriptor* f = Records.FindField(path);
      if (f && f->Elements() > 1) kind = 1;
    }
    return;
  }
  const TFldDiscriptor* f = Records.FindField(path);
  if (!f) return;
  type = f->HasSubFields() ? kRecRecord : f->Kind;
  kind = f->Elements() > 1 && !EndsBracket(path) ? 1 : 0;
}

// Releases the strings below a path but keeps the record block itself. A path that is unknown or
// has no value yet brings up a message instead.
void TKClass::FreeRecordStrings(std::string_view path) {
  const TFldDiscriptor* f = Records.FindField(path);
  TKProperty* p = Prop(FindProperty(std::string(PropPart(path)).c_str()));
  void* place = p && p->Value && f ? Records.FieldPtr(path, p->Value) : nullptr;
  if (!place) {
    // "Ошибка FreeRecordStrings "
    platform::MessageBox("\xCE\xF8\xE8\xE1\xEA\xE0 FreeRecordStrings " + std::string(path),
                         "\xCE\xF8\xE8\xE1\xEA\xE0", platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  Records.FreeFieldData(f, place, path);
}

void TKClass::SetSourceFile(std::string_view fileName) {
  FileName = std::string(fileName);
  // FileName keeps the full path and SourceFile the part after the last slash of either kind, so
  // "lib\pump.txt" gives "pump.txt". fileName must not be a view of SourceFile, which is freed
  // before the new text is made.
  const size_t cut = fileName.find_last_of("\\/");
  HeapStrFree(SourceFile);
  SourceFile = HeapStrNew(cut == std::string_view::npos ? fileName : fileName.substr(cut + 1));
}

// The caller owns the copy and releases it with FreeListCopy and the property's type. A list
// without a value yet gives an empty copy, and a property that is not a list gives null.
TDMA* TKClass::GetListCopy(std::string_view path) {
  TKProperty* p = Prop(FindProperty(std::string(PropPart(path)).c_str()));
  if (!p || p->Kind != kKindList || p->Type == kRecRecord) return nullptr;
  return CopyList(static_cast<TDMA*>(EnsureValue(*p)), p->Type);
}

// Returns a separate block with its own contents, which the caller has to release. On failure the
// result is null, with the signature "empty" and size 0.
void* TKClass::GetRecordCopy(std::string_view path, std::string& signature, int32_t& size) {
  signature = "empty";
  size = 0;
  TKProperty* p = Prop(FindProperty(std::string(PropPart(path)).c_str()));
  const TFldDiscriptor* f = Records.FindField(path);
  if (!p || p->Type != kRecRecord || !f || !f->HasSubFields()) return nullptr;
  void* place = Records.FieldPtr(path, EnsureValue(*p));
  if (!place) return nullptr;
  const std::string sp(path);
  // A path ending in an index copies one element, otherwise the size covers the whole field.
  size = EndsBracket(path) ? Records.ElementSize(f) : Records.FieldSize(f);
  void* block = std::calloc(static_cast<size_t>(std::max(size, 1)), 1);
  Records.CopyFieldData(place, block, sp, f);
  signature = Records.TypeSignature(path);
  return block;
}

// Indexes are stripped for records, so "P.X[2]" gives the length of X. A list without a value
// counts as 0. Properties that are neither lists nor records give -1; ArrayCount serves those made
// by MakeArray.
int32_t TKClass::ArrayLengthByName(const char* path) {
  if (!path) return -1;
  TKProperty* p = Prop(FindPropertyByPath(path));
  if (!p) return -1;
  if (p->Type == kRecRecord) {
    const TFldDiscriptor* f = Records.FindField(StripPathIndexes(path));
    return f ? f->Elements() : -1;
  }
  if (p->Kind == kKindList) return p->Value ? static_cast<TDMA*>(p->Value)->Count() : 0;
  return -1;
}

int32_t TKClass::ArrayCount(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p || !p->ArrayData) return -1;
  return LoadUnaligned<int32_t>(p->ArrayData);
}

void TKClass::GetElementText(int32_t index, int32_t element, std::string& text) {
  text.clear();
  TKProperty* p = Prop(index);
  if (!p || !p->ArrayData) return;
  const int32_t n = LoadUnaligned<int32_t>(p->ArrayData);
  if (element < 1 || element > n) return;
  const int32_t size = ModelTypeSize(p->Type);
  // Elements count from 1 and follow the 4-byte count, so with 4-byte integers element 3 lies at
  // offset 4 + 2 * 4 = 12. Reals are shown with 11 significant digits here, against 15 in
  // GetValueText.
  text = ScalarText(p->Type, p->ArrayData + 4 + static_cast<int64_t>(element - 1) * size, 11);
}

void TKClass::MakeList(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p) return;
  // A record keeps its block and merely changes kind. Other types lose their old value below and
  // start with an empty list.
  if (p->Type == kRecRecord) {
    p->Kind = kKindList;
    return;
  }
  FreeValue(*p);
  p->Kind = kKindList;
  p->Value = NewList(ModelTypeSize(p->Type));
}

// Drops the value, the list or the array, so the property is without a value afterwards.
void TKClass::MakeSingle(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p) return;
  FreeValue(*p);
  p->Kind = kKindSingle;
}

void TKClass::MakeArray(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p || p->Type == kRecRecord || p->Kind == kKindList) return;
  // Set before AppendArrayValue is called, which refuses properties of another kind.
  p->Kind = kKindArray;
  // An existing array keeps its elements. A new one starts with count 0 and takes the current
  // value, if there is one, as its first element.
  if (p->ArrayData) return;
  p->ArrayData = static_cast<uint8_t*>(std::calloc(4, 1));
  if (p->Value) AppendArrayValue(index);
}

// Adds a copy of the current Value as the last element. With 4-byte integers and 2 elements the
// block grows to 4 + 3 * 4 = 16 bytes, the new slot is at offset 12 and the count becomes 3.
void TKClass::AppendArrayValue(int32_t index) {
  TKProperty* p = Prop(index);
  if (!p || p->Kind != kKindArray || p->Type == kRecRecord) return;
  const int32_t size = ModelTypeSize(p->Type);
  const int32_t n = p->ArrayData ? LoadUnaligned<int32_t>(p->ArrayData) : 0;
  auto* grown = static_cast<uint8_t*>(
      std::realloc(p->ArrayData, 4 + static_cast<size_t>(n + 1) * static_cast<size_t>(size)));
  // A failed realloc leaves the old block valid, so ArrayData is replaced only after this test.
  if (!grown) throw std::bad_alloc();
  p->ArrayData = grown;
  uint8_t* slot = grown + 4 + static_cast<int64_t>(n) * size;
  if (p->Type == kRecString) {
    // The element gets its own string, because Value may be changed or freed later.
    StoreUnaligned(slot, HeapStrDup(static_cast<PHeapStr>(p->Value)));
  } else if (p->Value) {
    std::memcpy(slot, p->Value, static_cast<size_t>(size));
  } else {
    std::memset(slot, 0, static_cast<size_t>(size));
  }
  StoreUnaligned(grown, n + 1);
}

// Decides whether this object may supply a value for the name. Internal properties count unless
// exportOnly is set, and an inactive object never answers. The value is the property's own pointer
// and may be null; the outputs are written only on success.
bool TKClass::AnswersImport(std::string_view name, bool exportOnly, int32_t& type, void*& value) {
  if (!Active) return false;
  const int32_t i = FindProperty(std::string(name).c_str());
  TKProperty* p = Prop(i);
  if (!p) return false;
  const bool allowed = exportOnly ? p->Access == kAccessExport
                                  : p->Access == kAccessInternal || p->Access == kAccessExport;
  if (!allowed) return false;
  type = p->Type;
  value = p->Value;
  return true;
}

// Searches the children depth first, taking exported properties only. A child that does not
// declare the name closes off its whole subtree, even if an object further down exports it.
bool TKClass::SearchDown(std::string_view name, TKClass* skip, int32_t& type, void*& value) {
  const std::string n(name);
  for (TKClass* o : Objects) {
    if (o == skip || o->FindProperty(n.c_str()) < 0) continue;
    if (o->AnswersImport(name, true, type, value)) return true;
    // No skip is needed further down, since the skipped object is a direct child of the object
    // where the search began.
    if (o->SearchDown(name, nullptr, type, value)) return true;
  }
  return false;
}

// Searches from near to far: this object, then each owner followed by that owner's other branches,
// and finally this object's own descendants. On failure type stays -1 and value null.
bool TKClass::FindBinding(std::string_view name, int32_t& type, void*& value) {
  type = -1;
  value = nullptr;
  const std::string n(name);
  if (FindProperty(n.c_str()) < 0) return false;
  if (AnswersImport(name, false, type, value)) return true;
  TKClass* child = this;
  // child is the branch the walk came from, so SearchDown on the owner does not enter it again.
  for (TKClass* o = Owner; o; child = o, o = o->Owner) {
    // An owner that does not declare the name ends the climb, even if a higher one has it.
    if (o->FindProperty(n.c_str()) < 0) break;
    if (o->AnswersImport(name, false, type, value)) return true;
    if (o->SearchDown(name, child, type, value)) return true;
  }
  return SearchDown(name, nullptr, type, value);
}

// Copies values by property name into what already exists here, then does the same for children
// with equal object names; nothing is added. Properties without a value in the source, imported
// ones and those of another type or kind keep what they have. No notification is sent. source must
// be another object, because old values are freed before the new ones are copied.
void TKClass::CopyValues(TKClass& source) {
  for (int32_t i = 0; i <= source.Properties.Last; ++i) {
    TKProperty* sp = source.Prop(i);
    if (!sp->Value) continue;
    TKProperty* dp = Prop(FindProperty(HeapStrChars(sp->Name) ? HeapStrChars(sp->Name) : ""));
    if (!dp || dp->Access == kAccessImport || dp->Type != sp->Type || dp->Kind != sp->Kind)
      continue;
    if (sp->Type == kRecRecord) {
      const std::string name = HeapStrToStr(dp->Name);
      TFldDiscriptor* df = Records.FindField(name);
      TFldDiscriptor* sf = source.Records.FindField(name);
      // df describes this object's layout but is used to read the source's block, so both
      // signatures must agree.
      if (!df || !sf || Records.TypeSignature(name) != source.Records.TypeSignature(name))
        continue;
      void* value = EnsureValue(*dp);
      Records.FreeFieldData(df, value, name);
      Records.CopyFieldData(sp->Value, value, name, df);
    } else if (sp->Kind == kKindList) {
      FreeListCopy(static_cast<TDMA*>(dp->Value), dp->Type);
      dp->Value = CopyList(static_cast<TDMA*>(sp->Value), sp->Type);
    } else if (sp->Type == kRecString) {
      HeapStrDispose(static_cast<PHeapStr>(dp->Value));
      dp->Value = HeapStrDup(static_cast<PHeapStr>(sp->Value));
    } else {
      std::memcpy(EnsureValue(*dp), sp->Value, static_cast<size_t>(ModelTypeSize(sp->Type)));
    }
  }
  for (TKClass* so : source.Objects) {
    TKClass* mine = Object(FindObject(HeapStrView(so->FObjectName)));
    if (mine) mine->CopyValues(*so);
  }
}

// The path starts at the table's root, or at the topmost owner when there is none, and not at this
// object. An unknown part gives null.
TKClass* TKClass::FindObjectByPath(std::string_view path) {
  TKClass* cur = Table && Table->Root() ? Table->Root() : this;
  if (!Table || !Table->Root())
    while (cur->Owner) cur = cur->Owner;
  size_t start = 0;
  while (start <= path.size()) {
    // Without a further backslash find returns npos and min cuts it to the length, so the last
    // part is taken and start then passes the end.
    const size_t end = std::min(path.find('\\', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    // Leading, trailing and doubled backslashes give empty parts, which are skipped.
    if (part.empty()) continue;
    // A part equal to the current object's name stays there, so a path may begin with the root's
    // name or leave it out.
    if (HeapStrCompareTextStr(cur->FObjectName, part) == 0) continue;
    cur = cur->Object(cur->FindObject(part));
    if (!cur) return nullptr;
  }
  return cur;
}

// ---------------------------------------------------------------------------------------

TClassTable::~TClassTable() { Detach(); }

TKClass* TClassTable::Class(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(Classes.size())) return nullptr;
  return Classes[static_cast<size_t>(index)];
}

// Keeps FClassIndex equal to the position in Classes, which ObjectPath and callers of
// FindMethodInherited rely on. Null and objects already listed are ignored.
void TClassTable::Add(TKClass* object) {
  if (!object || IndexOf(object) >= 0) return;
  Classes.push_back(object);
  object->Table = this;
  object->FClassIndex = static_cast<int32_t>(Classes.size()) - 1;
}

// Takes the entry out without deleting the object. The entries behind it move down and are
// renumbered to match their positions.
void TClassTable::Delete(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Classes.size())) return;
  Classes[static_cast<size_t>(index)]->Table = nullptr;
  Classes.erase(Classes.begin() + index);
  for (size_t i = static_cast<size_t>(index); i < Classes.size(); ++i)
    Classes[i]->FClassIndex = static_cast<int32_t>(i);
}

int32_t TClassTable::IndexOf(const TKClass* object) const {
  auto it = std::find(Classes.begin(), Classes.end(), object);
  return it == Classes.end() ? -1 : static_cast<int32_t>(it - Classes.begin());
}

bool TClassTable::FindClass(const char* objectName, int32_t& index) {
  index = -1;
  if (!objectName) return false;
  for (size_t i = 0; i < Classes.size(); ++i)
    if (HeapStrCompareTextStr(Classes[i]->FObjectName, objectName) == 0) {
      index = static_cast<int32_t>(i);
      return true;
    }
  return false;
}

bool TClassTable::FindClassByClassName(std::string_view className, int32_t& index) const {
  index = -1;
  for (size_t i = 0; i < Classes.size(); ++i)
    if (HeapStrCompareTextStr(Classes[i]->FClassName, className) == 0) {
      index = static_cast<int32_t>(i);
      return true;
    }
  return false;
}

// Prepends owner names up to the first object whose index is not above level, that one included.
// With Main at 0, Pump at 3 and Valve at 5, index 5 gives "Main\Pump\Valve\" for level 0 and
// "Pump\Valve\" for level 3. The closing backslash lets a property name be appended.
void TClassTable::ObjectPath(int32_t level, int32_t index, std::string& text) const {
  text.clear();
  for (TKClass* o = Class(index); o; o = o->Owner) {
    text = HeapStrToStr(o->FObjectName) + "\\" + text;
    if (o->FClassIndex <= level) break;
  }
}

// Can be resumed: classPos and propertyPos say where to start and receive the place of the match.
// The start is included, so raise propertyPos by one to find the next match. An empty path means
// nothing was found, and the positions are then unchanged.
void TClassTable::FindInterfaceProperty(int32_t level, int32_t& classPos, std::string& path,
                                        const char* name, int32_t& propertyPos) {
  path.clear();
  if (!name) return;
  for (int32_t c = std::max(classPos, 0); c <= ClassHigh(); ++c) {
    TKClass* o = Class(c);
    // Objects in group 0 take part even while inactive.
    if (o->Group != 0 && !o->Active) continue;
    // The starting property applies to the first object alone; later ones are searched from 0.
    for (int32_t i = c == classPos ? std::max(propertyPos, 0) : 0; i <= o->Properties.Last;
         ++i) {
      TKProperty* p = o->GetProperty(i);
      if (!p->Inter || HeapStrCompareTextStr(p->Name, name) != 0) continue;
      ObjectPath(level, c, path);
      path += name;
      classPos = c;
      propertyPos = i;
      return;
    }
  }
}

// The objects live on. Their Table is cleared so that their destructors do not reach into a table
// that is gone.
void TClassTable::Detach() {
  for (TKClass* c : Classes) c->Table = nullptr;
  Classes.clear();
}

void TClassTable::DestroyAll() {
  while (!Classes.empty()) {
    // Deleting a child directly would leave its pointer in the owner's Objects, so the top of its
    // tree is deleted instead. The destructors shrink Classes, which is why the loop runs until it
    // is empty.
    TKClass* top = Classes.back();
    while (top->Owner) top = top->Owner;
    delete top;  // takes its subtree out of the table with it
  }
}

}  // namespace kv
