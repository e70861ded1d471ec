// METHOD calls and the IMPORT and EXPORT bindings of a frame to its model object.
#include "runtime/model/frames_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/heap_string.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/image/kvx.h"
#include "runtime/model/class_model.h"
#include "runtime/model/rec.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr int kErrNoSub = 61;
constexpr int kFramesErrNoModel = 96;
constexpr int kErrNoObject = 97;
// Import and export use separate numbers for the same two refusals: no such property (98 and 101),
// or a property whose type or kind the variable cannot take (105 and 107).
constexpr int kErrImportProperty = 98;
constexpr int kErrNoMethod = 99;
constexpr int kErrNotName = 100;
constexpr int kErrExportProperty = 101;
// Raised by exports alone: the types agree, but a whole array meets a property that is not a list,
// or a value meets one that is not single.
constexpr int kErrNotPlain = 102;
constexpr int kErrImportKind = 105;
constexpr int kErrNoData = 106;
constexpr int kErrExportKind = 107;

TOperandBus& FramesBus() { return OperandBus; }
std::string Ansi(const char* utf8) { return platform::FromUtf8(utf8); }

void FramesReportWith(int number, const std::string& context) {
  ErrorContext = context;
  QelReportError(0, number);
}

// The class the current frame belongs to: its method's class, else the root.
TKClass* FrameClass() {
  // A negative ClassIndex and an index the model does not know both lead to the root. The result
  // can still be nullptr, so callers test it before use.
  if (!ProgramModel || !VariablesCreated || !Variables.Current) return nullptr;
  const int32_t index = Variables.Current->ClassIndex;
  TKClass* c = index >= 0 ? ProgramModel->Class(index) : nullptr;
  return c ? c : ProgramModel->Root();
}

// A null class or a negative index gives nullptr, so a failed search result, or the -1 of a
// refused or detached binding, can be passed in unchecked.
TKProperty* PropertyOf(TKClass* c, int32_t index) {
  TAbstractKClass* a = c;
  return c && index >= 0 ? a->GetProperty(index) : nullptr;
}

// The element type a binding's variable holds: 13 string, 12 integer, 11 real.
int32_t BindingType(const TModelBinding& b) {
  // For these two codes the type travels in the binding itself. For the others the code alone
  // decides: the range from GlobalStringFirst to StringStoreLast holds strings, and everything
  // else counts as real.
  if (b.Code == tag::TypedVariable || b.Code == tag::DeclaredVariable) return b.ElementType;
  if (b.Code >= tag::GlobalStringFirst && b.Code <= tag::StringStoreLast) return elem::String;
  return elem::Double;
}

// Integers and reals bind to each other in both directions, because StoreNumber converts on
// reading and WriteBinding goes through text. Strings and numbers never mix, and a record type
// falls to the default, since BindValue handles records apart.
bool TypeMatches(int32_t propertyType, int32_t elementType) {
  switch (propertyType) {
    case kRecString:
    case kRecChar:
      return elementType == elem::String;
    case kRecInteger:
    case kRecBoolean:
      return elementType == elem::Int32 || elementType == elem::Double;
    case kRecReal:
      return elementType == elem::Double || elementType == elem::Int32;
    default:
      return false;
  }
}

// A whole array binds only to a list of its own element kind: it shares or copies the list's
// items as they are.
bool ArrayTypeMatches(int32_t propertyType, int32_t elementType) {
  switch (propertyType) {
    case kRecString: return elementType == elem::String;
    case kRecInteger: return elementType == elem::Int32;
    case kRecReal: return elementType == elem::Double;
    default: return false;
  }
}

// The pointer is copied out bytewise, so the place needs no particular alignment. A null place
// reads the same as a variable that has no array yet.
TDMA* ArrayAt(void* place) {
  TDMA* a = nullptr;
  if (place) std::memcpy(&a, place, sizeof a);
  return a;
}

// The frame's descriptor of a whole declared variable's binding.
const TVarDescriptor* Descriptor(const TModelBinding& b) {
  // For a DeclaredVariable binding, ElementType is an index into the frame's descriptors and not
  // an element type; the type is in the descriptor found here. An index out of range gives
  // nullptr, which BindArray refuses and ReadArray skips.
  const auto& d = Variables.Current->Stores->Descriptors;
  return b.ElementType >= 0 && static_cast<size_t>(b.ElementType) < d.size()
             ? &d[static_cast<size_t>(b.ElementType)]
             : nullptr;
}

void StoreNumber(const TModelBinding& b, double v) {
  if (b.Code == tag::TypedVariable) {
    if (!b.Address) return;
    if (b.ElementType == elem::Int32) {
      // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A value outside the
      // 32-bit range, such as 3e9, or a NaN fails the comparison and is stored as 0, because
      // casting it would be undefined.
      const double r = std::round(v);
      const int32_t x = r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int32_t>(r) : 0;
      std::memcpy(b.Address, &x, sizeof x);
    } else if (b.ElementType == elem::Double) {
      std::memcpy(b.Address, &v, sizeof v);
    }
  } else {
    // Without a typed address the code itself names the destination, so the store goes through the
    // interpreter's setter.
    QelSetNumber(b.Code, v);
  }
}

void StoreText(const TModelBinding& b, std::string_view text) {
  if (b.Code == tag::TypedVariable) {
    if (!b.Address || b.ElementType != elem::String) return;
    // The old string is freed before the new one is made, so `text` must not view the variable's
    // own string. ReadBinding passes a string it got from the class and frees afterwards. An empty
    // text is kept as a null pointer.
    PHeapStr old;
    std::memcpy(&old, b.Address, sizeof old);
    HeapStrFree(old);
    PHeapStr s = text.empty() ? nullptr : HeapStrNew(text);
    std::memcpy(b.Address, &s, sizeof s);
  } else {
    QelSetString(b.Code, text);
  }
}

// A list property's items into a dynamic array variable.
void ReadArray(const TModelBinding& b, const TKProperty& p) {
  const TVarDescriptor* d = Descriptor(b);
  TDMA* list = static_cast<TDMA*>(p.Value);
  if (!d || !b.Address || !list) return;
  TDMA* a = ArrayAt(b.Address);
  // The clearing below would otherwise empty the property's own list before anything was copied
  // from it.
  if (a == list) return;  // the variable uses the property's own array
  if (!a) {
    // A variable without an array gets one with the list's item size, so the size test further
    // down passes for it.
    a = new TDMA(list->ItemSize, 0, 16, true);
    std::memcpy(b.Address, &a, sizeof a);
  }
  // The texts must go while Last still counts them; once it is -1 nothing would lead to them any
  // more.
  if (d->ElementType == elem::String) {
    for (int32_t k = 0; k <= a->Last; ++k) {
      PHeapStr s;
      std::memcpy(&s, a->ItemPtr(k), sizeof s);
      HeapStrFree(s);
    }
  }
  a->Last = -1;
  // Items are copied as raw bytes, which needs equal sizes. On a mismatch the variable ends up
  // empty and does not keep its old items, since they are already released.
  if (a->ItemSize != list->ItemSize) return;
  for (int32_t k = 0; k <= list->Last; ++k) {
    // Last stays at -1 before this loop and is not set again here, so the copy depends on ItemPtr
    // extending the array as k grows.
    void* to = a->ItemPtr(k);
    std::memcpy(to, list->ItemPtr(k), list->ItemSize);
    if (d->ElementType == elem::String) {
      // After the raw copy both arrays hold the same string pointer. The duplicate gives the
      // variable its own text; otherwise releasing one array would leave the other with dangling
      // pointers.
      PHeapStr s;
      std::memcpy(&s, to, sizeof s);
      s = HeapStrDup(s);
      std::memcpy(to, &s, sizeof s);
    }
  }
}

// --- whole record variables -------------------------------------------------------------------

// String places (offsets within the record) of the frame's record variable at `offset`, read
// from the record descriptions its code carries ahead of the release list. `name`, when
// given, must be the variable's name as well. Code without descriptions has no record with
// string fields; false when the descriptions exist but name no such record.
bool VariableStringPlaces(std::string_view name, int32_t offset, std::vector<int32_t>& places) {
  places.clear();
  // True with no places means "no strings", so RecordsAgree can then accept only a property record
  // that has no strings either.
  if (!Code.ReadAt || !Variables.Current) return true;
  const int32_t start = Variables.Current->Stores->ReleaseListIndex;
  TOperandCell cell{};
  // The descriptions start with a header cell whose Word(0) is 0 and whose Offset() is the length
  // of the whole block in cells, header included. A block of length 1 would hold nothing.
  if (start <= 0 || !Code.ReadAt(start, cell) || cell.Tag != tag::BlockHeader ||
      cell.Word(0) != 0 || cell.Offset() <= 1)
    return true;
  const int64_t end = int64_t{start} + cell.Offset();
  const std::string wanted = platform::AnsiUpperCase(name);
  // Each description is a header cell (its cell count, and where its string fields are listed), a
  // base cell (field count and record offset) and then name cells. With start 100 and length 9,
  // descriptions fill cells 101 to 108; one of 4 cells at 101 has its name in 103 and 104, and the
  // next begins at 105.
  int64_t at = int64_t{start} + 1;
  while (at < end) {
    TOperandCell head{}, base{};
    if (!Code.ReadAt(static_cast<int32_t>(at), head) || head.Tag != tag::BlockHeader) break;
    const int32_t cells = head.Word(0);
    // Three cells are the least a description can have. The test also keeps the walk moving, since
    // a count of zero would leave `at` where it is.
    if (cells < 3 || at + cells > end) break;
    if (!Code.ReadAt(static_cast<int32_t>(at + 1), base)) break;
    std::string typeName;
    for (int32_t k = 2; k < cells; ++k) {
      TOperandCell n{};
      if (!Code.ReadAt(static_cast<int32_t>(at + k), n)) return false;
      const char* text = reinterpret_cast<const char*>(n.Payload);
      // A cell carries up to six characters of the name, and a shorter piece ends it: "TOTALSUM"
      // is stored as "TOTALS" and "UM".
      typeName.append(text, strnlen(text, 6));
      if (strnlen(text, 6) < 6) break;
    }
    // An empty `name` matches every description, which leaves the offset alone to decide.
    // ReadRecord and WriteRecord call it so, because the name was compared when the binding was
    // made.
    const bool sameName = wanted.empty() || platform::AnsiUpperCase(typeName) == wanted;
    if (sameName && base.Offset() == offset) {
      const int32_t list = head.Offset();
      const int32_t count = base.Word(0);
      if (count < 0) return false;
      for (int32_t k = 0; k < count; ++k) {
        TOperandCell f{};
        if (!Code.ReadAt(list + k, f) || f.Tag != elem::String) return false;
        // The listed offsets count from the same origin as the record's own offset: for a record
        // at 40, a string field at 48 gives place 8.
        places.push_back(f.Offset() - base.Offset());
      }
      return true;
    }
    at += cells;
  }
  return false;
}

// The record type of a record property and its value's size, with the string places a value
// of it has; nullptr when the class does not describe it.
TFldDiscriptor* PropertyRecord(TKClass& c, const TKProperty& p, int32_t& size,
                               std::vector<int32_t>& places) {
  places.clear();
  TFldDiscriptor* f = c.Records.FindField(HeapStrView(p.Name));
  size = f ? c.ValueSize(p) : 0;
  if (!f || size <= 0) return nullptr;
  // The string places are found by walking a zeroed dummy value. ForEachString hands out the
  // address of each string field, and its distance from the buffer's start is the offset within
  // the record.
  std::vector<uint8_t> probe(static_cast<size_t>(size));
  struct Collect {
    uint8_t* base;
    int32_t size;
    std::vector<int32_t>* out;
    bool inside = true;
  } collect{probe.data(), size, &places};
  c.Records.ForEachString(
      probe.data(), f,
      [](void* obj, PHeapStr* place) {
        auto* k = static_cast<Collect*>(obj);
        const auto at = reinterpret_cast<uint8_t*>(place) - k->base;
        // A place that does not lie wholly inside the value makes the whole description unusable,
        // and the caller gets nullptr.
        if (at < 0 || at + static_cast<int64_t>(sizeof(PHeapStr)) > k->size) k->inside = false;
        else k->out->push_back(static_cast<int32_t>(at));
      },
      &collect, f->Count);
  if (!collect.inside) return nullptr;
  // RecordsAgree compares this list with the variable's by plain equality, so both must be in
  // ascending order.
  std::sort(places.begin(), places.end());
  return f;
}

// The record variable of binding `b` and the property's record agree: the value fits the
// variable's place in the data block and both keep their strings at the same places.
bool RecordsAgree(TKClass& c, const TKProperty& p, const TModelBinding& b, std::string_view name,
                  int32_t& size, std::vector<int32_t>& places) {
  TNextSub& frame = *Variables.Current;
  if (!b.Address || !frame.Stores->DataBlock) return false;
  // The address becomes an offset into the frame's data block, the form in which both the block's
  // limits and the record descriptions are expressed.
  const int64_t offset = static_cast<uint8_t*>(b.Address) - frame.Stores->DataBlock;
  if (offset < 0 || offset >= frame.Stores->DataBlockSize) return false;
  std::vector<int32_t> own;
  if (!PropertyRecord(c, p, size, places)) return false;
  // The value must fit the variable itself, not only the block (older code gives no size).
  if (offset + size > frame.Stores->DataBlockSize || (b.Size > 0 && size > b.Size)) return false;
  if (!VariableStringPlaces(name, static_cast<int32_t>(offset), own)) return false;
  std::sort(own.begin(), own.end());
  // The lists must be identical: {8, 16} against {8} is refused, because string pointers would
  // otherwise be copied as plain bytes, or plain bytes freed as strings.
  return own == places && QelRecordPlaces(frame, frame.Stores->DataBlock + offset, size, places);
}

// Each pointer is replaced by what `change` returns, so FreeString leaves nulls behind and
// CopyString leaves separate duplicates.
void ForPlaces(uint8_t* data, const std::vector<int32_t>& places, PHeapStr (*change)(PHeapStr)) {
  for (int32_t at : places) {
    PHeapStr s;
    std::memcpy(&s, data + at, sizeof s);
    s = change(s);
    std::memcpy(data + at, &s, sizeof s);
  }
}

PHeapStr FreeString(PHeapStr s) {
  HeapStrFree(s);
  return nullptr;
}

PHeapStr CopyString(PHeapStr s) { return s ? HeapStrDup(s) : nullptr; }

// The property's record value into the record variable (cleared when the property has none).
void ReadRecord(TKClass& c, const TKProperty& p, const TModelBinding& b) {
  int32_t size = 0;
  std::vector<int32_t> places;
  // The agreement is tested again on each read, not just at binding; a record that no longer fits
  // is left alone without an error.
  if (!RecordsAgree(c, p, b, {}, size, places)) return;
  auto* data = static_cast<uint8_t*>(b.Address);
  // The order matters: the old texts are freed while their pointers are still there, then the
  // bytes are overwritten, and last the copied pointers are replaced by duplicates so that
  // property and variable do not own the same text.
  ForPlaces(data, places, FreeString);
  if (!p.Value) {
    std::memset(data, 0, static_cast<size_t>(size));
    return;
  }
  std::memcpy(data, p.Value, static_cast<size_t>(size));
  ForPlaces(data, places, CopyString);
}

void WriteRecord(TKClass& c, const TModelBinding& b) {
  TKProperty* p = PropertyOf(&c, b.Property);
  int32_t size = 0;
  std::vector<int32_t> places;
  if (!p || !RecordsAgree(c, *p, b, {}, size, places)) return;
  c.SetPropertyData(b.Property, b.Address, false);
}

bool IsRecordBinding(const TModelBinding& b) {
  return b.Code == tag::TypedVariable && b.ElementType == elem::Record;
}

void ReadBinding(TKClass& c, const TModelBinding& b) {
  TKProperty* p = PropertyOf(&c, b.Property);
  if (!p) return;
  // Records come first because they carry the TypedVariable code too and would otherwise be taken
  // for single values below.
  if (IsRecordBinding(b)) {
    if (p->Type == kRecRecord) ReadRecord(c, *p, b);
    return;
  }
  if (b.Code == tag::DeclaredVariable) {
    // A list property without data is reported and the array keeps its contents, whereas a single
    // variable is quietly set to "" or 0 further down.
    if (!p->Value) {
      QelReportError(0, kErrNoData);
      return;
    }
    ReadArray(b, *p);
    return;
  }
  if (!p->Value) {
    if (BindingType(b) == elem::String) StoreText(b, "");
    else StoreNumber(b, 0);
    return;
  }
  switch (p->Type) {
    case kRecString: {
      // The string returned here belongs to this function. StoreText makes its own copy, so it is
      // freed straight after.
      PHeapStr s = c.GetString(b.Property, "");
      StoreText(b, HeapStrView(s));
      HeapStrFree(s);
      break;
    }
    case kRecInteger: StoreNumber(b, c.GetInteger(b.Property, 0)); break;
    case kRecReal: StoreNumber(b, c.GetReal(b.Property, 0)); break;
    case kRecBoolean: StoreNumber(b, c.GetBoolean(b.Property, 0) ? 1 : 0); break;
    case kRecChar: {
      const char ch = *static_cast<const char*>(p->Value);
      StoreText(b, std::string_view(&ch, 1));
      break;
    }
    default: break;
  }
}

std::string IntegerText(int32_t v) { return std::to_string(v); }

void WriteBinding(TKClass& c, const TModelBinding& b) {
  // Bindings that were refused or detached carry Property -1, for which PropertyOf gives nullptr,
  // so they are passed over here.
  TKProperty* p = PropertyOf(&c, b.Property);
  if (!p || b.Code == tag::DeclaredVariable) return;  // arrays share the property's list
  if (IsRecordBinding(b)) {
    if (p->Type == kRecRecord && p->Kind == kKindSingle) WriteRecord(c, b);
    return;
  }
  // Numbers and strings alike are turned into text and handed to NormaliseText with the property's
  // index, so a real variable can feed an integer property without a separate path for each pair
  // of types.
  std::string text;
  if (b.Code == tag::TypedVariable) {
    if (!b.Address) return;
    if (b.ElementType == elem::String) {
      PHeapStr s;
      std::memcpy(&s, b.Address, sizeof s);
      text = HeapStrToStr(s);
    } else if (b.ElementType == elem::Int32) {
      int32_t x;
      std::memcpy(&x, b.Address, sizeof x);
      text = IntegerText(x);
    } else if (b.ElementType == elem::Double) {
      double x;
      std::memcpy(&x, b.Address, sizeof x);
      text = ModelRealText(x, 15);
    } else {
      return;
    }
  } else if (b.Code >= tag::GlobalStringFirst && b.Code <= tag::StringStoreLast) {
    text = HeapStrToStr(QelGetString(b.Code));
  } else {
    text = ModelRealText(QelGetNumber(b.Code), 15);
  }
  c.NormaliseText(b.Property, text);
}

// The dynamic array at `place` is the one the caller passed (the caller keeps it).
bool SharedWithCaller(const TNextSub& frame, const void* place, const TDMA* array) {
  // All three must hold: the parameter is a whole array, it landed at this place, and the caller's
  // variable still points at the same array. If the caller's variable holds another array by now,
  // this one is not shared.
  for (const TParamEntry* e = frame.Params; e; e = e->Next)
    if (e->CalleeTag == tag::DeclaredVariable && e->CalleeAddress == place && e->CallerAddress &&
        ArrayAt(e->CallerAddress) == array)
      return true;
  return false;
}

// A whole dynamic array bound to a list property: 0, or the error that refuses it. An
// exported array becomes the property's list (its own array goes, unless the caller passed it
// and still uses it).
int BindArray(TNextSub& frame, const TModelBinding& b, TKProperty& p, bool exporting, int kindErr) {
  const TVarDescriptor* d = Descriptor(b);
  // An import from a property that is not a list is refused here with kindErr, while an export
  // with the right element type passes and gets kErrNotPlain two lines on.
  if (!d || d->Count != -1 || d->ModuleIndex != 0 || !ArrayTypeMatches(p.Type, d->ElementType) ||
      (!exporting && p.Kind != kKindList))
    return kindErr;
  if (!exporting) return 0;
  if (p.Kind != kKindList) return kErrNotPlain;
  TDMA* list = static_cast<TDMA*>(p.Value);
  // A property without a list gets an empty one, so that there is something for the variable to
  // share.
  if (!list) {
    list = new TDMA(static_cast<uint16_t>(std::max(ModelTypeSize(p.Type), 1)), 0, 16, true);
    p.Value = list;
  }
  TDMA* own = ArrayAt(b.Address);
  // An array that is already the property's list, as after a second EXPORT of the same variable,
  // must not be deleted, nor one the caller still points at.
  if (own && own != list && !SharedWithCaller(frame, b.Address, own)) {
    if (d->ElementType == elem::String)
      for (int32_t k = 0; k <= own->Last; ++k) {
        PHeapStr s;
        std::memcpy(&s, own->ItemPtr(k), sizeof s);
        HeapStrFree(s);
      }
    delete own;
  }
  // From here the variable and the property use one array, so the method's changes reach the
  // property at once. The variable's former items are not carried over.
  if (b.Address) std::memcpy(b.Address, &list, sizeof list);
  return 0;
}

// A value or a record bound to a property: 0, or the error that refuses it.
int BindValue(TKClass& c, const TKProperty& p, const TModelBinding& b, const std::string& name,
              bool exporting, int kindErr) {
  if (IsRecordBinding(b)) {
    int32_t size = 0;
    std::vector<int32_t> places;
    // The name from the bus is passed here, so the record description must carry that name as well
    // as the right offset.
    if (p.Type != kRecRecord || !RecordsAgree(c, p, b, name, size, places)) return kindErr;
  } else if (p.Type == kRecRecord || !TypeMatches(p.Type, BindingType(b))) {
    return kindErr;
  }
  // Imports are not held to the single kind. The type is tested first, so a wrong type on a
  // property of another kind reports kindErr.
  if (exporting && p.Kind != kKindSingle) return kErrNotPlain;
  return 0;
}

// The bus pairs (name, variable) into bindings of the current frame.
void Bind(bool exporting) {
  TOperandBus& bus = FramesBus();
  const int importErr = exporting ? kErrExportProperty : kErrImportProperty;
  const int kindErr = exporting ? kErrExportKind : kErrImportKind;
  TKClass* c = FrameClass();
  if (!c) {
    QelClearBus();
    QelReportError(0, kFramesErrNoModel);
    return;
  }
  TNextSub& frame = *Variables.Current;
  // Names sit in odd cells and variables in even ones: with BusTop 4 the pairs are (1, 2) and (3,
  // 4), and with BusTop 5 the last name has no partner and is ignored. An error in one pair does
  // not stop the next.
  for (int i = 1; i + 1 <= bus.BusTop; i += 2) {
    const int v = i + 1;
    if (bus.Cells[i].Tag != tag::String) {
      QelReportError(0, kErrNotName);
      continue;
    }
    const std::string name = HeapStrToStr(bus.Cells[i].HeapStr());
    const std::string context = Ansi(" (Свойство: ") + name + ")";
    TModelBinding b;
    b.Code = bus.Cells[v].Tag;
    b.Address = bus.BusAddress[v];
    // ElementType is filled in two ways: the scalar type for a typed variable, but the descriptor
    // index for a whole array. Size is set for records only.
    if (b.Code == tag::TypedVariable) b.ElementType = bus.BusElementType[v];
    if (IsRecordBinding(b)) b.Size = bus.Cells[v].RecordSize();
    else if (b.Code == tag::DeclaredVariable) b.ElementType = bus.Cells[v].Word(0);
    // Exported whole arrays are left out of the frame's release list (the model owns them);
    // one the model did not take is remembered so that the frame's end frees it.
    auto refuse = [&](int err) {
      FramesReportWith(err, context);
      // An address is entered only if it is not there yet, because one array must not be released
      // twice at the frame's end.
      if (exporting && b.Code == tag::DeclaredVariable && b.Address &&
          std::none_of(frame.Stores->Exports.begin(), frame.Stores->Exports.end(),
                       [&](const TModelBinding& x) { return x.Address == b.Address; }))
      {
        TModelBinding refused = b;
        refused.Property = -1;  // not bound
        frame.Stores->Exports.push_back(refused);
      }
    };
    // The full name is tried first. Only then is one trailing '$' dropped, so "TOTAL$" becomes
    // "TOTAL", and the looser prefix search used.
    int32_t index = c->FindProperty(name.c_str());
    if (index < 0) {
      std::string cut = name;
      if (!cut.empty() && cut.back() == '$') cut.pop_back();
      index = c->FindPropertyPrefix8(cut);
    }
    TKProperty* p = PropertyOf(c, index);
    if (!p) {
      refuse(importErr);
      continue;
    }
    b.Property = index;
    const int err = b.Code == tag::DeclaredVariable ? BindArray(frame, b, *p, exporting, kindErr)
                                                     : BindValue(*c, *p, b, name, exporting, kindErr);
    if (err) {
      refuse(err);
      continue;
    }
    // An earlier refusal of the same variable left an entry with Property -1. It has to go now
    // that the property owns the array, or the frame's end would free the model's list.
    if (exporting && b.Code == tag::DeclaredVariable)
      std::erase_if(frame.Stores->Exports, [&](const TModelBinding& x) {
        return x.Address == b.Address && x.Property < 0;
      });
    (exporting ? frame.Stores->Exports : frame.Stores->Imports).push_back(b);
  }
  QelClearBus();
}

}  // namespace

void QelReadImports() {
  if (!VariablesCreated || !Variables.Current) return;
  TKClass* c = FrameClass();
  if (!c) return;
  for (const TModelBinding& b : Variables.Current->Stores->Imports) {
    // Each binding has its own guard, so a failing one does not keep the rest from being read.
    // Nothing is reported for an exception caught here.
    try {
      ReadBinding(*c, b);
    } catch (...) {
    }
  }
}

void QelWriteExports() {
  if (!VariablesCreated || !Variables.Current || Variables.Current->Stores->Exports.empty()) return;
  TKClass* c = FrameClass();
  if (!c) return;
  for (const TModelBinding& b : Variables.Current->Stores->Exports) {
    try {
      WriteBinding(*c, b);
    } catch (...) {
    }
  }
}

void QelDetachModelArrays() {
  if (!VariablesCreated) return;
  // The whole chain of callers is walked, since a frame that is waiting may share an array with
  // the same objects.
  for (TNextSub* f = Variables.Current; f; f = f->Caller) {
    if (f->Stores != &f->Own) continue;  // an inner procedure's: its caller's, looked at below
    for (TModelBinding& b : f->Stores->Exports) {
      if (b.Code != tag::DeclaredVariable || b.Property < 0 || !b.Address) continue;
      b.Property = -1;  // no longer the model's: the frame's end frees it
      TDMA* shared = ArrayAt(b.Address);
      if (!shared) continue;
      const auto& ds = f->Stores->Descriptors;
      const bool strings = b.ElementType >= 0 && static_cast<size_t>(b.ElementType) < ds.size() &&
                           ds[static_cast<size_t>(b.ElementType)].ElementType == elem::String;
      // The copy is made while the model's list still exists, and string items are duplicated
      // because the model will free its own. The shared array itself is not released here; it
      // stays the property's.
      TDMA* own = new TDMA(shared->ItemSize, 0, 16, true);
      for (int32_t k = 0; k <= shared->Last; ++k) {
        void* to = own->ItemPtr(k);
        std::memcpy(to, shared->ItemPtr(k), shared->ItemSize);
        if (strings) {
          PHeapStr s;
          std::memcpy(&s, to, sizeof s);
          s = HeapStrDup(s);
          std::memcpy(to, &s, sizeof s);
        }
      }
      std::memcpy(b.Address, &own, sizeof own);
    }
  }
}

void QelOpImport() {
  if (!ProgramModel) {
    QelClearBus();
    QelReportError(0, kFramesErrNoModel);
    return;
  }
  Bind(false);
  // This reads all imports of the frame, not only those just bound, so variables imported earlier
  // are refreshed too.
  QelReadImports();
}

void QelOpExport() {
  if (!ProgramModel) {
    QelClearBus();
    QelReportError(0, kFramesErrNoModel);
    return;
  }
  // No single value is written yet. Arrays are joined to their lists during binding; the rest
  // waits for QelWriteExports, which a later method call runs.
  Bind(true);
}

// --- METHOD ------------------------------------------------------------------------------------

namespace {

// The file the class's methods live in: "<library>.KVL", found as given, else beside the
// class's own file.
std::string MethodLibrary(const TKClass& c, const TKMethod& m) {
  std::string library = HeapStrToStr(m.MethodFile);
  if (library.empty()) library = HeapStrToStr(c.FClassName);
  // The extension is cut before ".KVL" is tried, and the result goes back without one because the
  // caller appends it. With MethodFile "STOCK.X" and no STOCK.KVL at hand, a class folder
  // "MODELS\" gives "MODELS\STOCK", whose existence is not tested here.
  library = fname::ChangeFileExt(library, "");
  const std::string file = library + ".KVL";
  if (platform::FileExists(file)) return library;
  const std::string folder = fname::ExtractFilePath(c.FileName);
  if (!folder.empty()) return folder + library;
  return library;
}

void MarkActive(TKClass& c) {
  // Within one owner, objects of the same nonzero group exclude each other: calling a method of
  // one switches the others in its group off. Group 0 takes no part.
  if (c.Group != 0 && c.Owner)
    for (TKClass* o : c.Owner->Objects)
      if (o != &c && o->Group == c.Group) o->Active = 0;
  c.Active = 1;
}

}  // namespace

void QelCallMethodByName(int flag) {
  TOperandBus& bus = FramesBus();
  std::string text;
  // The name is copied out first because it lives in a bus cell, and the bus is cleared on every
  // path.
  if (bus.BusTop >= 1 && BusCellIsString(1))
    text = platform::AnsiUpperCase(HeapStrView(bus.Cells[1].HeapStr()));
  QelClearBus();
  if (!ProgramModel || !ProgramModel->Root() || !VariablesCreated) {
    QelReportError(0, kFramesErrNoModel);
    return;
  }
  // ".PRINT" and "PRINT" both mean the current class, and "STOCK.PRINT" names an object. Only the
  // first dot splits, so "A.B.C" is object A and method "B.C".
  if (!text.empty() && text.front() == '.') text.erase(0, 1);
  std::string object, method = text;
  const size_t dot = text.find('.');
  if (dot != std::string::npos) {
    object = text.substr(0, dot);
    method = text.substr(dot + 1);
  }
  TNextSub& frame = *Variables.Current;
  TKClass* cls = nullptr;
  bool inherited = false;
  if (object.empty()) {
    cls = FrameClass();
    inherited = true;
  } else if (frame.ClassIndex < 0) {
    TKClass* root = ProgramModel->Root();
    if (HeapStrCompareTextStr(root->FObjectName, object) == 0) cls = root;
  } else {
    TKClass* own = ProgramModel->Class(frame.ClassIndex);
    if (own && HeapStrCompareTextStr(own->FObjectName, object) == 0) {
      cls = own;
    } else if (own) {
      cls = own->Object(own->FindObject(object));
    }
  }
  if (!cls) {
    FramesReportWith(kErrNoObject, " (" + object + ")");
    return;
  }
  const std::string context =
      Ansi(" (объект:") + object + Ansi(" метод:") + method + ")";
  // The inherited search may change classIndex to the class that really has the method, so the
  // owner is looked up from it afterwards. A method of a named object is sought in that object's
  // class alone.
  int32_t classIndex = cls->FClassIndex;
  int32_t m = inherited ? cls->FindMethodInherited(method.c_str(), classIndex)
                        : cls->FindMethodByName(method.c_str());
  TKClass* owner = ProgramModel->Class(classIndex);
  if (m < 0 || !owner) {
    FramesReportWith(kErrNoMethod, context);
    ErrorByte = kErrNoMethod;
    return;
  }
  TAbstractKClass* a = owner;
  TKMethod* record = a->GetMethod(m);
  if (!record) {
    FramesReportWith(kErrNoMethod, context);
    return;
  }
  const std::string name = MethodLibrary(*owner, *record) + ".KVL:" +
                           platform::AnsiUpperCase(HeapStrView(record->MethodName));
  MarkActive(*owner);
  // Exports are written before the new frame is entered, because QelWriteExports works on the
  // current frame and the called method's imports should find the caller's latest values.
  if (flag != CallNoExport && frame.ClassIndex >= 0) QelWriteExports();
  if (Program && Program->ResourceExists(name, 99) && QelEnterSubFrame(name)) {
    // QelEnterSubFrame has made the called method's frame current, so this marks the new frame,
    // and FrameClass finds its class from here on.
    Variables.Current->ClassIndex = owner->FClassIndex;
    return;
  }
  FramesReportWith(kErrNoSub, context);
}

void QelCallMethodStatement() { QelCallMethodByName(0); }

void QelOpMethod() { QelCallMethodStatement(); }

}  // namespace kv
