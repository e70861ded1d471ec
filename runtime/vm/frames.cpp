#include "runtime/vm/frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frame_pool.h"
#include "runtime/vm/frames_recording.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/model_aliases.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/running_calls.h"

namespace kv {

namespace {
TFrameModelLinks gModelLinks;
}  // namespace

void QelSetFrameModelLinks(const TFrameModelLinks& links) { gModelLinks = links; }


TClassTable* ProgramModel = nullptr;

namespace {

constexpr int kErrOutsideSub = 54;
constexpr int kErrKinds = 60;
constexpr int kErrNoSub = 61;
constexpr int kErrTooFew = 62;
constexpr int kErrTooMany = 63;
constexpr int kErrNoCaller = 91;

TOperandBus& FramesBus() { return OperandBus; }

// Names are short: a plain loop, eight bytes a step, beats the library's compare.
bool SameBytes(const char* a, const char* b, size_t n) {
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    if (x != y) return false;
  }
  for (; k < n; ++k)
    if (a[k] != b[k]) return false;
  return true;
}
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

int32_t FramesRoundInt(double v) {
  const double r = std::round(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<int32_t>(r);
}

bool IsElementTag(int t) { return (t >= 1 && t <= 4) || (t >= -4 && t <= -1); }
bool IsStringCode(int t) { return t >= tag::GlobalStringFirst && t <= tag::StringStoreLast; }
bool IsNumberCode(int t) {
  return (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
         (t >= tag::FrameNumberFirst && t <= tag::VVariableFromBus);
}
bool IsStringKind(int t) { return t == tag::String || IsStringCode(t) || t == tag::StringByRef; }

std::string FramesAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

void FramesReportWith(int number, const std::string& context) {
  ErrorContext = context;
  QelReportError(0, number);
}

std::string SubContext(std::string_view name) { return FramesAnsi(" (Подпрограмма ") + std::string(name) + ")"; }

std::string TypesContext(int caller, int callee) {
  return FramesAnsi(" (Типы ") + std::to_string(caller) + FramesAnsi(" и ") + std::to_string(callee) + ")";
}

// The innermost subroutine frame (inner procedure frames skipped).
TNextSub* SubFrame() {
  TNextSub* f = Variables.Current;
  while (f && f->Kind == 1) f = f->Caller;
  return f;
}

// Pushes an inner procedure frame over the current one, which it shares the name, class and
// variable stores of; the caller goes on at `callerPc` when the procedure returns.
[[gnu::always_inline]] inline TNextSub* PushProcFrame(int32_t callerPc) {
  TVariableStore& v = Variables;
  TNextSub& caller = *v.Current;
  caller.CallerPc = callerPc;
  ++v.FrameCount;
  TNextSub* f = QelNewFrame();
  f->Kind = 1;
  if (!SameName(f->Name, caller.Name)) f->Name = caller.Name;
  f->ClassIndex = caller.ClassIndex;
  f->Caller = &caller;
  f->Stores = caller.Stores;
  v.Current = f;
  return f;
}

// Pops the current inner procedure frame; its parameter list is handed to the caller.
[[gnu::always_inline]] inline TParamEntry* PopProcFrame() {
  TNextSub* f = Variables.Current;
  TNextSub* caller = f->Caller;
  TParamEntry* list = f->Params;
  f->Params = nullptr;
  Variables.Current = caller;
  --Variables.FrameCount;
  QelRecycleFrame(f);
  return list;
}

// The name part that names the library: before the second ":" when there are two ("C:\LIB:SUB"),
// else before the first; empty when there is none.
std::string LibraryPart(std::string_view name) {
  const size_t first = name.find(':');
  if (first == std::string_view::npos) return {};
  const size_t second = name.find(':', first + 1);
  return std::string(name.substr(0, second == std::string_view::npos ? first : second));
}

// Moves the argument in bus cell i into a new entry.
TParamEntry* ArgumentEntry(int i) {
  TOperandBus& bus = FramesBus();
  TOperandCell& c = bus.Cells[i];
  TParamEntry* e = QelNewParamEntry();
  const int t = c.Tag;
  e->CallerTag = e->CalleeTag = t;
  // A number or number variable first: its value as it stands.
  if (t == tag::Number || (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast)) {
    std::memcpy(e->Value, c.Payload, sizeof e->Value);
    return e;
  }
  if (t == tag::TypedVariable) {
    e->CallerAddress = bus.BusAddress[i];
    const int32_t type = bus.BusElementType[i];
    if (type == elem::Int32) {
      e->CallerTag = e->CalleeTag = tag::IntegerByRef;
      e->SetNumber(c.Number());
    } else if (type == elem::String) {
      e->CallerTag = e->CalleeTag = tag::StringByRef;
      e->SetText(c.HeapStr());
      c.SetPointer(nullptr);
    } else {
      std::memcpy(e->Value, c.Payload, sizeof e->Value);
    }
  } else if (t == tag::DeclaredVariable) {
    e->CallerAddress = bus.BusAddress[i];
    e->SetFirst(c.Word(0));
  } else if (BusCellIsString(i)) {
    e->SetText(c.HeapStr());
    c.SetPointer(nullptr);
  } else if (IsElementTag(t)) {
    e->SetFirst(FramesRoundInt(c.Number()));
  } else {
    std::memcpy(e->Value, c.Payload, sizeof e->Value);
  }
  return e;
}

// The arguments of a model call as its header keeps them: numbers as text, texts as they stand;
// what is neither (elements, arrays) leaves its entry empty.
std::vector<std::string> ArgumentTexts(int first) {
  TOperandBus& bus = FramesBus();
  std::vector<std::string> out;
  for (int i = first; i <= bus.BusTop; ++i) {
    const TOperandCell& c = bus.Cells[i];
    if (BusCellIsString(i)) out.emplace_back(HeapStrView(c.HeapStr()));
    else if (c.Tag == tag::DeclaredVariable || IsElementTag(c.Tag)) out.emplace_back();
    else {
      // Written as the program would write the number: "10", not "10.".
      std::string number = FloatToShortText(c.Number());
      if (number.size() > 1 && number.back() == '.') number.pop_back();
      out.push_back(std::move(number));
    }
  }
  return out;
}

// QelClearBus for a statement of its own, whose bus is most often empty already.
void ClearBusAtStatement() {
  TOperandBus& bus = FramesBus();
  if (bus.BusTop != 0) QelClearBus();
  else bus.ExtraCells = 0;
}

// Empties the bus once its strings have moved into a call's entries (none is left to free).
void ClearMovedBus() {
  TOperandBus& bus = FramesBus();
  const int top = std::min(bus.BusTop, BusCells - 1);
  for (int i = 1; i <= top; ++i) bus.Cells[i].Tag = 0;
  bus.BusTop = 0;
  bus.ExtraCells = 0;
}

// Bus cells top .. first become the frame's parameter list, in argument order.
void CollectArguments(TNextSub& frame, int first) {
  TOperandBus& bus = FramesBus();
  for (int i = bus.BusTop; i >= first; --i) {
    TParamEntry* e = ArgumentEntry(i);
    e->Next = frame.Params;
    frame.Params = e;
  }
}

// --- whole declared arrays -------------------------------------------------------------------

struct TArraySide {
  const TVarDescriptor* Desc = nullptr;
  uint8_t* Place = nullptr;  // the variable in the data block
  TDMA* Dynamic() const {
    TDMA* a = nullptr;
    if (Place) std::memcpy(&a, Place, sizeof a);
    return a;
  }
  void SetDynamic(TDMA* a) const { std::memcpy(Place, &a, sizeof a); }
  bool IsDynamic() const { return Desc->Count == -1; }
};

bool ArraySide(const TNextSub* frame, int32_t descriptor, void* place, TArraySide& side) {
  if (!frame || !place || descriptor < 0 ||
      static_cast<size_t>(descriptor) >= frame->Stores->Descriptors.size())
    return false;
  side.Desc = &frame->Stores->Descriptors[static_cast<size_t>(descriptor)];
  side.Place = static_cast<uint8_t*>(place);
  TNextSub& f = const_cast<TNextSub&>(*frame);
  // A dynamic array's place holds its pointer, which must lie whole inside the data block;
  // a fixed array's elements inside it hold their element type's kind.
  if (side.IsDynamic())
    return QelPointerPlace(f, side.Place, QelArrayPlaceOf(side.Desc->ElementType, side.Desc->ModuleIndex));
  const TVarDescriptor& d = *side.Desc;
  const int32_t size = QelTypeElementSize(d.ElementType, d.ModuleIndex);
  if (size <= 0 || !f.Stores->DataBlock || side.Place < f.Stores->DataBlock) return true;
  const int64_t inside = (f.Stores->DataBlock + f.Stores->DataBlockSize - side.Place) / size;
  return QelPlacesHold(f, side.Place, std::min<int64_t>(d.Count, inside), size,
                       QelPlaceOfType(d.ElementType, d.ModuleIndex));
}

// Elements that copy safely: numbers by bytes, strings as fresh copies.
bool CopyableType(const TVarDescriptor& d) {
  return d.ModuleIndex == 0 && (d.ElementType == elem::Double || d.ElementType == elem::Int32 ||
                                d.ElementType == elem::String);
}

void CopyElements(uint8_t* to, const uint8_t* from, int32_t count, const TVarDescriptor& d) {
  if (d.ElementType == elem::String) {
    for (int32_t k = 0; k < count; ++k) {
      PHeapStr s, old;
      std::memcpy(&s, from + k * sizeof s, sizeof s);
      std::memcpy(&old, to + k * sizeof old, sizeof old);
      HeapStrFree(old);
      s = HeapStrDup(s);
      std::memcpy(to + k * sizeof s, &s, sizeof s);
    }
    return;
  }
  const int32_t size = d.ElementType == elem::Int32 ? 4 : 8;
  std::memmove(to, from, static_cast<size_t>(count) * static_cast<size_t>(size));
}

void FreeArray(TDMA* a, const TVarDescriptor& d) {
  if (!a) return;
  if (d.ModuleIndex == 0 && d.ElementType == elem::String) {
    for (int32_t k = 0; k <= a->Last; ++k) {
      PHeapStr s;
      std::memcpy(&s, a->ItemPtr(k), sizeof s);
      HeapStrFree(s);
    }
  }
  delete a;
}

int32_t FixedBytesAvailable(const TNextSub* frame, const uint8_t* place) {
  return static_cast<int32_t>(frame->Stores->DataBlock + frame->Stores->DataBlockSize - place);
}

// Count of elements of a fixed array that lie inside its frame's data block.
int32_t FixedCount(const TNextSub* frame, const TArraySide& s) {
  const int32_t size = QelTypeElementSize(s.Desc->ElementType, s.Desc->ModuleIndex);
  if (size <= 0 || !frame->Stores->DataBlock || s.Place < frame->Stores->DataBlock) return 0;
  // The descriptor is packed: its count is taken by value, never bound by reference.
  return std::max(0, std::min(int32_t{s.Desc->Count}, FixedBytesAvailable(frame, s.Place) / size));
}

TDMA* NewArray(const TVarDescriptor& d) {
  const int32_t size = QelTypeElementSize(d.ElementType, d.ModuleIndex);
  return new TDMA(static_cast<uint16_t>(std::clamp(size, 1, 65535)), 0, 16, true);
}

// The caller's array into the callee's (direction 1).
int PassArrayIn(TParamEntry& e) {
  TNextSub* callee = Variables.Current;
  TNextSub* caller = callee ? callee->Caller : nullptr;
  TArraySide from, to;
  if (!ArraySide(caller, e.First(), e.CallerAddress, from) ||
      !ArraySide(callee, e.Second(), e.CalleeAddress, to))
    return kErrKinds;
  if (from.Desc->ElementType != to.Desc->ElementType ||
      from.Desc->ModuleIndex != to.Desc->ModuleIndex)
    return kErrKinds;
  if (from.IsDynamic() && to.IsDynamic()) {
    TDMA* own = to.Dynamic();
    TDMA* shared = from.Dynamic();
    if (own != shared) FreeArray(own, *to.Desc);
    to.SetDynamic(shared);
    return 0;
  }
  if (!CopyableType(*to.Desc)) return kErrKinds;
  const int32_t size = QelTypeElementSize(to.Desc->ElementType, 0);
  if (from.IsDynamic()) {
    TDMA* a = from.Dynamic();
    const int32_t n = std::min(FixedCount(callee, to), a ? a->Count() : 0);
    for (int32_t k = 0; k < n; ++k)
      CopyElements(to.Place + k * size, static_cast<uint8_t*>(a->ItemPtr(k)), 1, *to.Desc);
  } else if (to.IsDynamic()) {
    TDMA* a = to.Dynamic();
    if (!a) {
      a = NewArray(*to.Desc);
      to.SetDynamic(a);
    }
    const int32_t n = FixedCount(caller, from);
    for (int32_t k = 0; k < n; ++k)
      CopyElements(static_cast<uint8_t*>(a->ItemPtr(k)), from.Place + k * size, 1, *to.Desc);
  } else {
    const int32_t n = std::min(FixedCount(caller, from), FixedCount(callee, to));
    CopyElements(to.Place, from.Place, n, *to.Desc);
  }
  return 0;
}

// The callee's array back into the caller's (before the return).
void CollectArray(TParamEntry& e) {
  TNextSub* callee = Variables.Current;
  TNextSub* caller = callee ? callee->Caller : nullptr;
  TArraySide to, from;
  if (!ArraySide(caller, e.First(), e.CallerAddress, to) ||
      !ArraySide(callee, e.Second(), e.CalleeAddress, from))
    return;
  if (to.Desc->ElementType != from.Desc->ElementType ||
      to.Desc->ModuleIndex != from.Desc->ModuleIndex || !CopyableType(*to.Desc))
    return;
  if (to.IsDynamic() && from.IsDynamic()) return;  // shared
  const int32_t size = QelTypeElementSize(to.Desc->ElementType, 0);
  if (to.IsDynamic()) {
    TDMA* a = to.Dynamic();
    if (!a) {
      a = NewArray(*to.Desc);
      to.SetDynamic(a);
    }
    const int32_t n = FixedCount(callee, from);
    for (int32_t k = 0; k < n; ++k)
      CopyElements(static_cast<uint8_t*>(a->ItemPtr(k)), from.Place + k * size, 1, *to.Desc);
  } else if (from.IsDynamic()) {
    TDMA* a = from.Dynamic();
    const int32_t n = std::min(FixedCount(caller, to), a ? a->Count() : 0);
    for (int32_t k = 0; k < n; ++k)
      CopyElements(to.Place + k * size, static_cast<uint8_t*>(a->ItemPtr(k)), 1, *to.Desc);
    FreeArray(a, *from.Desc);
    from.SetDynamic(nullptr);
  } else {
    const int32_t n = std::min(FixedCount(caller, to), FixedCount(callee, from));
    CopyElements(to.Place, from.Place, n, *to.Desc);
  }
}

// A dynamic array the callee shares with its caller stays the caller's: the callee's slot
// lets go of it before the callee's variables are released.
void ForgetSharedArrays(TNextSub& frame) {
  for (TParamEntry* e = frame.Params; e; e = e->Next) {
    if (e->CalleeTag != tag::DeclaredVariable) continue;
    TArraySide mine, theirs;
    if (!ArraySide(&frame, e->Second(), e->CalleeAddress, mine) ||
        !ArraySide(frame.Caller, e->First(), e->CallerAddress, theirs) || !mine.IsDynamic() ||
        !theirs.IsDynamic())
      continue;
    TDMA* own = mine.Dynamic();
    if (own && own == theirs.Dynamic()) mine.SetDynamic(nullptr);
  }
}

// Exported whole arrays are not on the frame's release list; the arrays of those the model
// refused are still the frame's own and go with it.
void FreeRefusedExports(TNextSub& frame) {
  for (const TModelBinding& b : frame.Stores->Exports) {
    if (b.Code != tag::DeclaredVariable || b.Property >= 0 || !b.Address) continue;
    TArraySide side;
    if (!ArraySide(&frame, b.ElementType, b.Address, side) || !side.IsDynamic()) continue;
    FreeArray(side.Dynamic(), *side.Desc);
    side.SetDynamic(nullptr);
  }
}

// --- the return --------------------------------------------------------------------------------

// A number argument whose result, if any, goes into a number variable.
bool IsPlainNumberArgument(const TParamEntry& e) {
  const int t = e.CallerTag;
  return !e.HoldsString && (t == tag::Number || (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
                            (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast));
}

void ResumeCallerCode(const TNextSub& c);

bool IsPlainNumberParameter(const TParamEntry& e) {
  return e.CalleeTag >= tag::FrameNumberFirst && e.CalleeTag <= tag::FrameNumberLast && IsPlainNumberArgument(e);
}

// The return of a subroutine frame (current, no inner procedure open) that holds nothing but
// numbers: no model call or binding, no declared variable, every argument a number into a
// number parameter. What the general return does, without what such a frame cannot need;
// false, with nothing done, for any other frame.
bool ReturnPlainly(TVariableStore& v) {
  TNextSub* const f = v.Current;
  TNextSub* const caller = f->Caller;
  TFrameStores& s = *f->Stores;
  if (f->Kind != 0 || !caller || f->ModelId != 0 || s.DataBlock || !s.Exports.empty() || !s.Imports.empty() ||
      ErrorByte != 0)
    return false;
  if (!f->NumbersOnly)
    for (const TParamEntry* e = f->Params; e; e = e->Next)
      if (!IsPlainNumberParameter(*e)) return false;
  const bool imports = gModelLinks.ReadImports && !caller->Stores->Imports.empty();
  // The callee's number `code` (of the frame), read as QelNumberAt reads it there.
  const auto result = [&s](int code) {
    if (code > s.HighestNumber) return 0.0;
    const size_t i = static_cast<size_t>(code - tag::FrameNumberFirst);
    return i < s.Numbers.size() ? s.Numbers[i] : 0.0;
  };
  TParamEntry* list = f->Params;
  f->Params = nullptr;
  --v.CallDepth;
  --v.FrameCount;
  v.Current = caller;
  // A caller with imports reads them first, and a fault there keeps the results back: they
  // wait in the entries (or `held`). Any other caller takes each result at once, in the
  // arguments' order.
  double held[TNextSub::NumberArgumentsHeld];
  const int count = f->NumbersOnly ? f->NumberArguments : 0;
  for (int k = 0; k < count; ++k) {
    const double r = result(f->ParameterTags[k]);
    if (imports) held[k] = r;
    else if (f->ArgumentTags[k] != tag::Number) QelNumberPut(f->ArgumentTags[k], r);
  }
  // Read before the frame goes back to the pool.
  int16_t argumentTags[TNextSub::NumberArgumentsHeld];
  if (imports) std::copy(f->ArgumentTags, f->ArgumentTags + count, argumentTags);
  for (TParamEntry* e = list; e; e = e->Next) {
    const double r = result(e->CalleeTag);
    if (imports) std::memcpy(e->Value, &r, sizeof r);  // the entry holds no string
    else if (e->CallerTag != tag::Number) QelNumberPut(e->CallerTag, r);
  }
  // What freeing the frame leaves to do without a data block or a parameter list.
  for (PHeapStr& text : s.Strings) HeapStrFree(text);
  QelRecycleFrame(f);
  // A call within one file most often: its store stays current.
  TKVX* const p = Program.get();
  const int32_t lib = caller->CallerLibrary;
  if (p && lib == p->Current && lib >= 0 && lib <= p->FileHigh && p->CodeStore &&
      p->CodeStore == p->Files[static_cast<size_t>(lib)].Store.get()) {
    p->CodeBase = caller->CallerCodeBase;
    p->PC = caller->CallerPc;
  } else {
    ResumeCallerCode(*caller);
  }
  if (imports) {
    gModelLinks.ReadImports();
    const bool pass = ErrorByte == 0;
    for (int k = 0; k < count; ++k)
      if (pass && argumentTags[k] != tag::Number) QelNumberPut(argumentTags[k], held[k]);
    for (const TParamEntry* e = list; e; e = e->Next)
      if (pass && e->CallerTag != tag::Number) QelNumberPut(e->CallerTag, e->Number());
  }
  while (list) {
    TParamEntry* next = list->Next;
    QelRecycleParamEntry(list);
    list = next;
  }
  return true;
}

// The arguments a number CALL or PROC kept in the frame, made its parameter list for the ways
// that read one (each entry as the call would have made it, its value the parameter's now).
void ListNumberArguments(TNextSub& f) {
  if (!f.NumbersOnly) return;
  f.NumbersOnly = false;
  TParamEntry** link = &f.Params;
  while (*link) link = &(*link)->Next;
  const TFrameStores& s = *f.Stores;
  for (int k = 0; k < f.NumberArguments; ++k) {
    TParamEntry* e = QelNewParamEntry();
    e->CallerTag = f.ArgumentTags[k];
    e->CalleeTag = f.ParameterTags[k];
    const int code = e->CalleeTag;
    const size_t i = static_cast<size_t>(code - tag::FrameNumberFirst);
    e->SetNumber(code <= s.HighestNumber && i < s.Numbers.size() ? s.Numbers[i] : 0.0);
    *link = e;
    link = &e->Next;
  }
  f.NumberArguments = 0;
}

void ReturnFromSub(bool pass) {
  TVariableStore& v = Variables;
  if (v.CallDepth == v.RunBaseLevel) {
    EndOfWork = 1;
    return;
  }
  if (pass && v.CallDepth > 1 && ReturnPlainly(v)) return;
  // Only a frame that exports or imports has anything to pass to the model.
  if (gModelLinks.WriteExports && !v.Current->Stores->Exports.empty()) gModelLinks.WriteExports();
  if (v.CallDepth <= 1) {
    FramesReportWith(kErrOutsideSub, SubContext(QelCurrentSubName()));
    return;
  }
  TNextSub* frame = SubFrame();
  if (!frame) return;
  ListNumberArguments(*frame);
  if (pass && ErrorByte == 0) QelCollectResults(*frame);
  ForgetSharedArrays(*frame);
  TParamEntry* list = frame->Params;
  frame->Params = nullptr;
  const uint32_t model = frame->ModelId;
  QelLeaveSubFrame();
  if (gModelLinks.ReadImports && !v.Current->Stores->Imports.empty()) gModelLinks.ReadImports();
  if (pass && ErrorByte == 0) {
    const int err = QelPassParameters(0, list);
    if (err) {
      QelFreeParamList(list);
      list = nullptr;
      QelReportError(0, err);
    }
  }
  QelFreeParamList(list);
  // Only a recorded model call has a header to close.
  if (model != 0) DogRecordSubReturn(model);
}

}  // namespace

// --- parameter entries -------------------------------------------------------------------------

double TParamEntry::Number() const {
  double v;
  std::memcpy(&v, Value, sizeof v);
  return v;
}
void TParamEntry::SetNumber(double v) {
  if (HoldsString) SetText(nullptr);
  HoldsString = false;
  std::memcpy(Value, &v, sizeof v);
}
PHeapStr TParamEntry::Text() const {
  if (!HoldsString) return nullptr;
  PHeapStr s;
  std::memcpy(&s, Value, sizeof s);
  return s;
}
void TParamEntry::SetText(PHeapStr s) {
  if (HoldsString) {
    PHeapStr old = Text();
    if (old != s) HeapStrFree(old);
  }
  std::memset(Value, 0, sizeof Value);
  std::memcpy(Value, &s, sizeof s);
  HoldsString = true;
}
int32_t TParamEntry::First() const {
  int32_t v;
  std::memcpy(&v, Value, sizeof v);
  return v;
}
int32_t TParamEntry::Second() const {
  int32_t v;
  std::memcpy(&v, Value + 4, sizeof v);
  return v;
}
void TParamEntry::SetFirst(int32_t v) { std::memcpy(Value, &v, sizeof v); }
void TParamEntry::SetSecond(int32_t v) { std::memcpy(Value + 4, &v, sizeof v); }

void QelFreeParamList(TParamEntry* list) {
  while (list) {
    TParamEntry* next = list->Next;
    if (list->HoldsString) {
      PHeapStr s = list->Text();
      HeapStrFree(s);
    }
    QelRecycleParamEntry(list);
    list = next;
  }
}

// --- frames ----------------------------------------------------------------------------------

bool QelEnterSubFrame(std::string_view name) { return QelEnterSubFrame(name, nullptr); }

namespace {

// A new frame over the current one, which keeps where its code stands; its name is left to
// the caller.
[[gnu::always_inline]] inline TNextSub* PushSubFrame(TVariableStore& v, const TKVX& p) {
  return QelPushCallFrame(v, p, p.PC);
}

// The frame of a plain name found before (in upper case); its code is left to the caller.
// `key` tells the name apart from every other a frame may hold (0: none).
[[gnu::always_inline]] inline TNextSub* PushNamedFrame(TVariableStore& v, const TKVX& p, std::string_view name,
                                                       uint64_t key) {
  TNextSub* f = PushSubFrame(v, p);
  // A recycled frame most often has the name already.
  if (key == 0 || f->NameKey != key) {
    if (!SameName(f->Name, name)) f->Name.assign(name);
    f->NameKey = key;
  }
  return f;
}

// The same with the target's code made current.
[[gnu::always_inline]] inline TNextSub* EnterPlainFrame(TVariableStore& v, TKVX& p, std::string_view name,
                                                        uint64_t key, const TKVX::TPlainTarget& target) {
  TNextSub* f = PushNamedFrame(v, p, name, key);
  p.EnterPlainCode(target);
  return f;
}

}  // namespace

bool QelEnterSubFrame(std::string_view name, const TKVX::TPlainTarget* target) {
  if (!VariablesCreated || !Program) return false;
  if (target) {
    EnterPlainFrame(Variables, *Program, name, 0, *target);
    return true;
  }
  TNextSub* f = PushSubFrame(Variables, *Program);
  std::string frameName = platform::AnsiUpperCase(name);
  if (!frameName.empty() && frameName.front() == ':') frameName.erase(0, 1);
  f->Name = std::move(frameName);
  f->NameKey = 0;
  const bool switched = Program->SwitchLibrary(name);
  if (!switched && Program->Current != TKVX::ObjectModule) {
    QelLeaveSubFrame();
    return false;
  }
  return true;
}

void QelUnwindProcFrames() {
  if (!VariablesCreated) return;
  while (Variables.Current && Variables.Current->Kind == 1 && Variables.Current->Caller)
    QelFreeParamList(PopProcFrame());
}

void QelLeaveSubFrame() {
  if (!VariablesCreated) return;
  QelUnwindProcFrames();
  TVariableStore& v = Variables;
  TNextSub* f = v.Current;
  if (!f || !f->Caller) return;  // the root frame stays until the variables go
  --v.CallDepth;
  --v.FrameCount;
  ForgetSharedArrays(*f);
  FreeRefusedExports(*f);
  // The release list lies in the frame's own code, which is still current.
  if (Code.ReadAt) {
    try {
      QelReleaseDeclared(*f, Code.ReadAt);
    } catch (...) {
    }
  }
  v.Current = f->Caller;
  QelFreeFrame(f);
  ResumeCallerCode(*v.Current);
}

namespace {

// The code of the frame that called (now current) runs on where it called.
void ResumeCallerCode(const TNextSub& c) {
  if (!Program) return;
  TKVX& p = *Program;
  const int32_t lib = c.CallerLibrary;
  if (lib == TKVX::ObjectModule) {
    p.SetCurrent(TKVX::ObjectModule, LibraryPart(c.Name).empty() ? c.Name : LibraryPart(c.Name));
  } else if (lib >= 0 && lib <= p.FileHigh && p.Files[static_cast<size_t>(lib)].Store) {
    // A call within one file leaves its store current.
    if (lib != p.Current || p.CodeStore != p.Files[static_cast<size_t>(lib)].Store.get()) p.SetCurrent(lib);
  } else {
    // The caller's file has been unloaded: nothing of it can run any more.
    p.Current = TKVX::NoFile;
    p.CodeStore = nullptr;
    p.CodeStream = nullptr;
  }
  p.CodeBase = c.CallerCodeBase;
  p.PC = c.CallerPc;
}

}  // namespace

void QelLeaveProcFrame() {
  if (!VariablesCreated || !Variables.Current || Variables.Current->Kind != 1) return;
  QelFreeParamList(PopProcFrame());
}

// --- CALL --------------------------------------------------------------------------------------

namespace {

constexpr int32_t kFrameCell = sizeof(TOperandCell);
constexpr int kPrologueParams = 16;

// The start of a subroutine's code as it was read last: its header's three cells, then the
// parameter cells up to its SUB. Plain when every parameter is a number variable of the frame:
// a CALL run from the decoded form then does the work of those cells itself.
struct TPrologue {
  const TKVXAbstract* Store = nullptr;
  uint64_t Serial = 0;
  int64_t Base = -1;
  bool Plain = false;
  bool Bare = false;  // the header declares no variables: a new frame's block stays empty
  TOperandCell Head[3] = {};
  TOperandCell SubCell = {};
  int32_t SubIndex = 0;
  int32_t Count = 0;
  int16_t Params[kPrologueParams] = {};
  // The parameters are the frame's first numbers in order (1601, 1602, ...).
  bool InOrder = false;
};

// The subroutines CALL named last, in upper case and resolved: a program calls the same few
// over and over, and a plain name found once stays found while the running file and the
// program's keep their stores.
struct TCallTarget {
  std::string Raw, Upper;
  const TKVX* Program = nullptr;
  int32_t From = TKVX::NoFile;  // the file current at the call
  TKVX::TPlainTarget Target;
  bool Found = false;
  TPrologue Prologue;
  uint64_t Serial = 0;  // a new one whenever the slot takes another name
};
constexpr size_t kCallTargets = 8;
TCallTarget gCallTargets[kCallTargets];
size_t gNextCallTarget = 0;

TCallTarget& CallTargetOf(std::string_view raw) {
  for (TCallTarget& t : gCallTargets)
    if (t.Raw.size() == raw.size() && SameBytes(t.Raw.data(), raw.data(), raw.size())) return t;
  static uint64_t serial = 0;
  TCallTarget& t = gCallTargets[gNextCallTarget++ % kCallTargets];
  t.Serial = ++serial;
  // The calls kept with the slot's name go their long way again.
  QelNoteCodeChange();
  t.Raw.assign(raw);
  t.Upper = platform::AnsiUpperCase(raw);
  t.Program = nullptr;
  t.Found = false;
  return t;
}

// Where the plain name of `t` leads from the running file; nullptr when the long way is to be
// taken.
const TKVX::TPlainTarget* Resolve(TCallTarget& t) {
  TKVX& p = *Program;
  if (!(t.Found && t.Program == &p && t.From == p.Current && p.PlainTargetHolds(t.Target))) {
    t.Program = &p;
    t.From = p.Current;
    t.Found = p.FindPlainCode(t.Upper, t.Target);
    // A call kept as one into the code found before is to be looked at again.
    QelNoteCodeChange();
  }
  return t.Found ? &t.Target : nullptr;
}

// Reads the prologue of the code the program object has just made current.
void ReadPrologue(TPrologue& pr, const TKVX& p) {
  // A call kept with the prologue read before is to be looked at again.
  QelNoteCodeChange();
  const TKVXAbstract* s = p.CodeStore;
  pr.Store = s;
  pr.Serial = s ? s->Serial : 0;
  pr.Base = p.CodeBase;
  pr.Plain = false;
  pr.Count = 0;
  if (!s || !s->Direct || p.CodeBase < 0 || s->Size < p.CodeBase) return;
  const int64_t cells = (s->Size + 1 - p.CodeBase) / kFrameCell;
  const uint8_t* code = s->Direct + p.CodeBase;
  for (int k = 0; k < 3; ++k) {
    if (k >= cells) return;
    CopyCell(pr.Head[k], code + k * kFrameCell);
    if (pr.Head[k].Tag != op::CodeHeader) return;
  }
  if (!QelCodeHeaderPlain(pr.Head[0])) return;
  pr.Bare = pr.Head[0].Offset() <= 0;
  for (int64_t k = 3; k < cells; ++k) {
    TOperandCell c;
    CopyCell(c, code + k * kFrameCell);
    if (c.Tag == op::Sub) {
      pr.SubCell = c;
      pr.SubIndex = static_cast<int32_t>(k);
      pr.Plain = true;
      pr.InOrder = true;
      for (int n = 0; n < pr.Count; ++n) pr.InOrder &= pr.Params[n] == tag::FrameNumberFirst + n;
      return;
    }
    if (c.Tag < tag::FrameNumberFirst || c.Tag > tag::FrameNumberLast || pr.Count == kPrologueParams) return;
    pr.Params[pr.Count++] = c.Tag;
  }
}

// Whether the header's and SUB's handlers are the usual ones, looked at again only when the
// table changes.
[[gnu::always_inline]] inline bool PrologueHandlersHold() {
  static uint32_t seen = 0;
  static bool hold = false;
  if (seen != OpcodeTableVersion) {
    hold = OpcodeEntry(op::CodeHeader) == &QelOpCodeHeader && OpcodeEntry(op::Sub) == &QelOpSub;
    seen = OpcodeTableVersion;
  }
  return hold;
}

// The callee's header, parameter cells and SUB run as one, where all of them take their usual
// way: the frame entered with its arguments, numbers only, as many as the parameters.
void RunPlainPrologue(TCallTarget& t) {
  TKVX& p = *Program;
  TPrologue& pr = t.Prologue;
  const TKVXAbstract* s = p.CodeStore;
  if (pr.Store != s || !s || pr.Serial != s->Serial || pr.Base != p.CodeBase) ReadPrologue(pr, p);
  if (!pr.Plain || p.PC != 0 || !PrologueHandlersHold()) return;
  TNextSub& f = *Variables.Current;
  int n = 0;
  for (const TParamEntry* e = f.Params; e; e = e->Next, ++n)
    if (n >= pr.Count || !IsPlainNumberArgument(*e)) return;
  if (n != pr.Count) return;
  QelRunCodeHeader(pr.Head[0], pr.Head[1], pr.Head[2]);
  // What SUB's matching and passing in do with such a list.
  n = 0;
  for (TParamEntry* e = f.Params; e; e = e->Next) {
    e->CalleeTag = pr.Params[n++];
    QelNumberPut(e->CalleeTag, e->Number());
  }
  ErrorContext.clear();
  CopyCell(FramesBus().CurrentInstruction, &pr.SubCell);
  p.PC = (pr.SubIndex + 1) * kFrameCell;
}

// The callee's header, parameters and SUB as one for frame f, just entered with `count`
// number arguments that fit its prologue: the arguments' tags stay in the frame, no entry
// made (see ListNumberArguments), and the counter goes on after the SUB. WholeTags: `tags`
// holds as many as the frame does (those past `count` are copied with them, never read).
template <bool WholeTags = false>
[[gnu::always_inline]] inline void RunFusedPrologue(TNextSub& f, const TPrologue& pr, int count, const int16_t* tags,
                                                    const double* values, TKVX& p) {
  if (pr.Bare) {
    // What the header does for a new frame (no data block, no descriptors) that declares
    // nothing: its release list.
    f.Own.ReleaseCount = pr.Head[2].Word(0);
    f.Own.ReleaseListIndex = pr.Head[2].Offset();
  } else {
    QelRunCodeHeader(pr.Head[0], pr.Head[1], pr.Head[2]);
  }
  static_assert(sizeof f.ParameterTags <= sizeof pr.Params);
  if constexpr (WholeTags) {
    std::memcpy(f.ArgumentTags, tags, sizeof f.ArgumentTags);
    std::memcpy(f.ParameterTags, pr.Params, sizeof f.ParameterTags);
  } else {
    for (int k = 0; k < count; ++k) {
      f.ArgumentTags[k] = tags[k];
      f.ParameterTags[k] = pr.Params[k];
    }
  }
  QelPutNumberArguments(*f.Stores, pr.InOrder, pr.Params, count, values);
  f.NumberArguments = static_cast<uint8_t>(count);
  f.NumbersOnly = true;
  ErrorContext.clear();
  CopyCell(FramesBus().CurrentInstruction, &pr.SubCell);
  p.PC = (pr.SubIndex + 1) * kFrameCell;
}

}  // namespace

bool QelCallMayFuse = false;

namespace {

// The call of `called` (nullptr: no name) with its arguments in bus cells first .. top.
void CallTarget(TCallTarget* called, int flag, int first, bool fuse) {
  // `name` is the kept target's upper-case name, or `expanded` for a model call.
  std::string_view name = called ? std::string_view(called->Upper) : std::string_view();
  std::string written, expanded;
  const bool model = EditorCallActive && !name.empty() && name.front() == '{';
  if (model) {
    written = called->Raw;
    expanded = platform::AnsiUpperCase(ExpandModelAlias(name));
    name = expanded;
    called = nullptr;
  }
  bool entered = false;
  if (!name.empty() && VariablesCreated && Program) {
    const TKVX::TPlainTarget* target = called ? Resolve(*called) : nullptr;
    if (target || Program->ResourceExists(name, 99)) {
      if (flag != CallNoExport && Variables.Current->ClassIndex >= 0 && gModelLinks.WriteExports)
        gModelLinks.WriteExports();
      // Recorded once the model is known to run, so that every header gets its end.
      const std::vector<std::string> arguments = model ? ArgumentTexts(first) : std::vector<std::string>();
      entered = QelEnterSubFrame(name, target);
      if (entered) {
        if (model) Variables.Current->ModelId = DogRecordSubCall(written, arguments);
        CollectArguments(*Variables.Current, first);
      }
    }
  }
  if (entered) ClearMovedBus();
  else QelClearBus();
  if (!entered) {
    FramesReportWith(kErrNoSub, FramesAnsi(" (Подпрограмма: ") + std::string(name) + ")");
    return;
  }
  if (fuse && called && called->Found) RunPlainPrologue(*called);
}

}  // namespace

void QelCallSubByName(int flag) {
  // Read at once: a run nested inside this call must not take it for its own.
  const bool fuse = QelCallMayFuse;
  QelCallMayFuse = false;
  TOperandBus& bus = FramesBus();
  TCallTarget* called = nullptr;
  if (bus.BusTop >= 1 && BusCellIsString(1)) {
    PHeapStr s = bus.Cells[1].HeapStr();
    called = &CallTargetOf(HeapStrView(s));
    QelGiveBackLiteral(s);
    bus.Cells[1].SetPointer(nullptr);
  }
  CallTarget(called, flag, 2, fuse);
}

void QelCallSubNamed(std::string_view name, TCallHint& hint) {
  auto* t = static_cast<TCallTarget*>(const_cast<void*>(hint.Target));
  if (!t || t->Serial != hint.Serial) {
    t = &CallTargetOf(name);
    hint.Target = t;
    hint.Serial = t->Serial;
    // A call found not to go anywhere it keeps, for want of a hint, is looked at again.
    QelNoteCodeChange();
  }
  CallTarget(t, 0, 1, true);
}

bool QelCallSubWithNumbers(const TCallHint& hint, int count, const int16_t* tags, const double* values) {
  auto* t = static_cast<TCallTarget*>(const_cast<void*>(hint.Target));
  if (!t || t->Serial != hint.Serial || !VariablesCreated || !Program) return false;
  TKVX& p = *Program;
  // What CallTarget would find again without a look-up, and nothing it does for the model.
  if (!(t->Found && t->Program == &p && t->From == p.Current && p.PlainTargetHolds(t->Target))) return false;
  if (EditorCallActive && !t->Upper.empty() && t->Upper.front() == '{') return false;
  TVariableStore& v = Variables;
  if (v.Current->ClassIndex >= 0 && gModelLinks.WriteExports) return false;
  // The callee's prologue as read at an earlier call of its code, when it still holds and fits
  // these arguments: its header, parameters and SUB are then done here, each argument put
  // into its parameter as its entry is made.
  const TPrologue& pr = t->Prologue;
  const TKVX::TPlainTarget& to = t->Target;
  const TKVXAbstract* store = to.File >= 0 && to.File <= p.FileHigh ? p.Files[static_cast<size_t>(to.File)].Store.get() : nullptr;
  const bool fused = pr.Plain && pr.Count == count && count <= TNextSub::NumberArgumentsHeld && store && pr.Store == store && pr.Serial == store->Serial &&
                     pr.Base == to.CodeBase && PrologueHandlersHold();
  TNextSub& f = *EnterPlainFrame(v, p, t->Upper, t->Serial, to);
  TOperandBus& bus = FramesBus();
  bus.BusTop = 0;
  bus.ExtraCells = 0;
  TParamEntry** link = &f.Params;
  if (fused && p.CodeStore == store && p.CodeBase == to.CodeBase) {
    RunFusedPrologue(f, pr, count, tags, values, p);
    return true;
  }
  // The entries in argument order, as CollectArguments makes them of such cells.
  for (int k = 0; k < count; ++k) {
    TParamEntry* e = QelNewParamEntry();
    e->CallerTag = e->CalleeTag = tags[k];
    std::memcpy(e->Value, &values[k], sizeof e->Value);
    *link = e;
    link = &e->Next;
  }
  RunPlainPrologue(*t);
  return true;
}

bool QelCallIntoRunningCodeHolds(const TCallHint& hint, int count) {
  auto* t = static_cast<TCallTarget*>(const_cast<void*>(hint.Target));
  if (!t || t->Serial != hint.Serial || !VariablesCreated || !Program) return false;
  TKVX& p = *Program;
  const TKVX::TPlainTarget& to = t->Target;
  const TPrologue& pr = t->Prologue;
  const TKVXAbstract* const store = p.CodeStore;
  // Found from the running file into its running code, whose prologue was read and takes
  // these arguments. A name in braces (a model call the editor records) is never a plain one.
  return t->Found && t->Program == &p && t->From == p.Current && to.File == p.Current &&
         to.CodeBase == p.CodeBase && pr.Plain && pr.Count == count && count <= TNextSub::NumberArgumentsHeld &&
         store && pr.Store == store && pr.Serial == store->Serial && pr.Base == to.CodeBase &&
         p.PlainTargetHolds(to) && p.Files[static_cast<size_t>(to.File)].Store.get() == store &&
         PrologueHandlersHold();
}

bool QelCallIntoRunningCodeHolds(const TCallHint& hint, int count, TRunningCallee& callee) {
  if (!QelCallIntoRunningCodeHolds(hint, count)) return false;
  const auto* t = static_cast<const TCallTarget*>(hint.Target);
  const TPrologue& pr = t->Prologue;
  callee.Usable = pr.Bare;
  callee.InOrder = pr.InOrder;
  callee.Name = &t->Upper;
  callee.NameKey = t->Serial;
  callee.ReleaseCount = pr.Head[2].Word(0);
  callee.ReleaseListIndex = pr.Head[2].Offset();
  callee.After = pr.SubIndex + 1;
  static_assert(sizeof callee.Params <= sizeof pr.Params);
  std::memcpy(callee.Params, pr.Params, sizeof callee.Params);
  callee.SubCell = pr.SubCell;
  return true;
}

void QelNameRunningFrame(TNextSub& f, const TRunningCallee& callee) {
  if (!SameName(f.Name, *callee.Name)) f.Name.assign(*callee.Name);
  f.NameKey = callee.NameKey;
}

int32_t QelEnterRunningCode(const TCallHint& hint, int32_t callerPc, int count, const int16_t* tags,
                            const double* values) {
  TVariableStore& v = Variables;
  // A method's frame writes its exports first.
  if (v.Current->ClassIndex >= 0 && gModelLinks.WriteExports) return -1;
  const auto* t = static_cast<const TCallTarget*>(hint.Target);
  TKVX& p = *Program;
  p.PC = callerPc;
  // The callee's code is the one running: it stays current.
  TNextSub& f = *PushNamedFrame(v, p, t->Upper, t->Serial);
  TOperandBus& bus = FramesBus();
  bus.BusTop = 0;
  bus.ExtraCells = 0;
  RunFusedPrologue<true>(f, t->Prologue, count, tags, values, p);
  return t->Prologue.SubIndex + 1;
}

int32_t QelReturnToRunningCode() {
  TVariableStore& v = Variables;
  TNextSub* const f = v.Current;
  TNextSub* const caller = f ? f->Caller : nullptr;
  TKVX* const p = Program.get();
  if (v.CallDepth == v.RunBaseLevel || v.CallDepth <= 1 || !caller || !p || f->Kind != 0 || !f->NumbersOnly ||
      f->Params || f->ModelId != 0 || ErrorByte != 0)
    return -1;
  TFrameStores& s = *f->Stores;
  const int32_t lib = caller->CallerLibrary;
  if (s.DataBlock || !s.Exports.empty() || !s.Imports.empty() || !caller->Stores->Imports.empty() ||
      lib != p->Current || lib < 0 || lib > p->FileHigh || !p->CodeStore ||
      p->CodeStore != p->Files[static_cast<size_t>(lib)].Store.get() || caller->CallerCodeBase != p->CodeBase ||
      caller->CallerPc < 0 || caller->CallerPc % kFrameCell != 0)
    return -1;
  return QelReturnIntoRunningCode<false>(v, *f, *p);
}

void QelCallSubStatement() { QelCallSubByName(0); }

void QelOpCall() { QelCallSubStatement(); }

// --- SUB ---------------------------------------------------------------------------------------

namespace {

// Matches the parameter cells on the bus with the frame's list; 0 or an error number.
int MatchParameters(TNextSub& frame, std::string& context) {
  TOperandBus& bus = FramesBus();
  TParamEntry* e = frame.Params;
  // Built only for a report: every call passes here.
  const auto subContext = [&frame] { return SubContext(frame.Name); };
  for (int i = 1; i <= bus.BusTop; ++i) {
    const TOperandCell& c = bus.Cells[i];
    const int t = c.Tag;
    if (!e) {
      context = subContext();
      return kErrTooFew;
    }
    if (IsElementTag(t) != IsElementTag(e->CallerTag) ||
        (IsElementTag(t) && t != e->CallerTag)) {
      context = TypesContext(e->CallerTag, t);
      return kErrKinds;
    }
    e->CalleeTag = t;
    if (t == tag::DeclaredVariable) {
      if (e->CallerTag != tag::DeclaredVariable) return kErrKinds;
      e->CalleeAddress = bus.BusAddress[i];
      e->SetSecond(c.Word(0));
    } else if (t == tag::TypedVariable) {
      e->CalleeAddress = bus.BusAddress[i];
      if (bus.BusElementType[i] == elem::Int32) e->CalleeTag = tag::IntegerByRef;
      else if (bus.BusElementType[i] == elem::String) e->CalleeTag = tag::StringByRef;
      else if (bus.BusElementType[i] != elem::Double) return kErrKinds;
    } else if (IsElementTag(t)) {
      e->SetSecond(FramesRoundInt(c.Number()));
      for (int k = 0; k < 3; ++k) {
        e = e->Next;
        if (!e) {
          context = subContext();
          return kErrTooFew;
        }
      }
      i += 3;
    }
    e = e->Next;
  }
  if (e) {
    context = subContext();
    return kErrTooMany;
  }
  return 0;
}

}  // namespace

void QelOpSub() {
  if (!VariablesCreated || Variables.CallDepth <= 1) {
    QelClearBus();
    QelReportError(0, kErrNoCaller);
    EndOfWork = 1;
    return;
  }
  TNextSub& frame = *Variables.Current;
  // A SUB met again in a frame a number CALL entered matches the arguments it took.
  ListNumberArguments(frame);
  std::string context;
  int err = 0;
  try {
    err = MatchParameters(frame, context);
    if (!err) err = QelPassParameters(1, frame.Params);
    if (err && context.empty()) context = ErrorContext;
  } catch (...) {
  }
  ErrorContext.clear();
  QelClearBus();
  if (err) {
    ReturnFromSub(false);
    FramesReportWith(err, context);
  }
}

// --- passing -----------------------------------------------------------------------------------

int QelPassParameters(int direction, TParamEntry* list) {
  const bool in = direction == 1;
  for (TParamEntry* e = list; e; e = e->Next) {
    const int t = in ? e->CalleeTag : e->CallerTag;
    // The common cases first: a frame's number variable, a literal.
    if (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast && !e->HoldsString) {
      QelNumberPut(t, e->Number());
      continue;
    }
    if (t == tag::Number) continue;
    void* address = in ? e->CalleeAddress : e->CallerAddress;
    if (IsElementTag(t)) {
      if (e->CallerTag != e->CalleeTag) {
        ErrorContext = TypesContext(e->CallerTag, e->CalleeTag);
        return kErrKinds;
      }
      TParamEntry* v1 = e->Next;
      TParamEntry* v2 = v1 ? v1->Next : nullptr;
      TParamEntry* v3 = v2 ? v2->Next : nullptr;
      if (!v3) return 0;
      // An element that was not defined (third value undefined) is left alone.
      if (v3->Number() != UndefinedValue) {
        double a = v1->Number(), b = v2->Number(), c = v3->Number();
        QelElementVarAccess(true, t, in ? e->Second() : e->First(), a, b, c);
      }
      e = v3;
      continue;
    }
    if (in && (IsStringCode(t) || t == tag::StringByRef) && !IsStringKind(e->CallerTag))
      return kErrKinds;
    if (in && (t == tag::TypedVariable || t == tag::IntegerByRef || IsNumberCode(t) || t > tag::VVariableFromBus) &&
        e->HoldsString)
      return kErrKinds;
    if (t == tag::TypedVariable) {
      if (address) std::memcpy(address, e->Value, 8);
    } else if (t == tag::IntegerByRef) {
      if (address) {
        const int32_t x = FramesRoundInt(e->Number());
        std::memcpy(address, &x, sizeof x);
      }
    } else if (t == tag::StringByRef) {
      if (address && e->HoldsString) {
        PHeapStr old;
        std::memcpy(&old, address, sizeof old);
        HeapStrFree(old);
        PHeapStr s = e->Text();
        std::memcpy(address, &s, sizeof s);
        e->HoldsString = false;
      }
    } else if (t == tag::DeclaredVariable) {
      if (in) {
        const int err = PassArrayIn(*e);
        if (err) return err;
      }
    } else if (IsStringCode(t)) {
      if (e->HoldsString) {
        QelTakeString(t, e->Text());
        e->HoldsString = false;
      }
    } else if (IsNumberCode(t)) {
      QelNumberPut(t, e->Number());
    } else if (t > tag::VVariableFromBus) {
      if (e->Number() != UndefinedValue) QelSetV(t - tag::VVariableFromBus, e->Number());
    }
    // Anything else is a literal: nothing receives it.
  }
  return 0;
}

void QelCollectResults(TNextSub& frame) {
  for (TParamEntry* e = frame.Params; e; e = e->Next) {
    const int t = e->CalleeTag;
    if (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast) {
      e->SetNumber(QelNumberAt(t));
      continue;
    }
    if (IsElementTag(t)) {
      TParamEntry* v1 = e->Next;
      TParamEntry* v2 = v1 ? v1->Next : nullptr;
      TParamEntry* v3 = v2 ? v2->Next : nullptr;
      if (!v3) return;
      double a = 0, b = 0, c = 0;
      QelElementVarAccess(false, t, e->Second(), a, b, c);
      v1->SetNumber(a);
      v2->SetNumber(b);
      v3->SetNumber(c);
      e = v3;
    } else if (t > tag::VVariableFromBus) {
      double x = 0;
      QelGetV(t - tag::VVariableFromBus, x);
      e->SetNumber(x);
    } else if (t == tag::TypedVariable) {
      if (e->CalleeAddress) {
        double x;
        std::memcpy(&x, e->CalleeAddress, sizeof x);
        e->SetNumber(x);
      }
    } else if (t == tag::IntegerByRef) {
      if (e->CalleeAddress) {
        int32_t x;
        std::memcpy(&x, e->CalleeAddress, sizeof x);
        e->SetNumber(x);
      }
    } else if (IsNumberCode(t)) {
      e->SetNumber(QelNumberAt(t));
    } else if (IsStringCode(t)) {
      if (e->CallerTag != tag::String) e->SetText(HeapStrDup(QelGetString(t)));
    } else if (t == tag::StringByRef) {
      if (e->CallerTag != tag::String && e->CalleeAddress) {
        PHeapStr s;
        std::memcpy(&s, e->CalleeAddress, sizeof s);
        e->SetText(HeapStrDup(s));
      }
    } else if (t == tag::DeclaredVariable) {
      CollectArray(*e);
    }
  }
}

// Called with the list detached from the frame; see ReturnFromSub.
void QelReturnFromSub() { ReturnFromSub(true); }

bool QelReturnFromNumberSub() {
  TVariableStore& v = Variables;
  // As ReturnFromSub: the end of a run's own frame, or a return with no caller, goes its way.
  if (v.CallDepth == v.RunBaseLevel || v.CallDepth <= 1) return false;
  // The bus is empty: what SUBEND's clearing of it leaves to do.
  FramesBus().ExtraCells = 0;
  return ReturnPlainly(v);
}

void QelOpSubEnd() {
  ClearBusAtStatement();
  QelReturnFromSub();
}

// --- PROC and RETURN ---------------------------------------------------------------------------

void QelOpProc() {
  // From the decoded form the code is the program's own, read here without the access table.
  const bool programCode = QelCallMayFuse && Program;
  QelCallMayFuse = false;
  if (!VariablesCreated || !Code.Index || !Code.SetIndex || !Code.Fetch) {
    QelClearBus();
    return;
  }
  TOperandBus& bus = FramesBus();
  const int32_t body = AddressOf(bus.CurrentInstruction);
  TNextSub* f = PushProcFrame(programCode ? Program->PC / kFrameCell : Code.Index());
  // An element's number is rounded as its entry takes it.
  CollectArguments(*f, 1);
  ClearMovedBus();
  if (programCode) Program->SetInstructionIndex(body);
  else Code.SetIndex(body);
  f->BodyPc = body;
  // The instructions at the body name the receiving variables, one per argument entry.
  for (TParamEntry* e = f->Params; e; e = e->Next) {
    if (!(programCode ? Program->ReadInstruction(bus.CurrentInstruction) : Code.Fetch())) break;
    const TOperandCell in = bus.CurrentInstruction;
    e->CalleeTag = in.Tag;
    if (in.Tag == tag::TypedVariable) {
      const int32_t type = in.Word(0);
      e->CalleeAddress = type == elem::String ? QelDataBlockPointer(in.Offset(), TPlace::String)
                                              : QelDataBlockNumber(in.Offset(), type == elem::Int32 ? 4 : 8);
      if (type == elem::Int32) e->CalleeTag = tag::IntegerByRef;
      else if (type == elem::String) e->CalleeTag = tag::StringByRef;
    } else if (IsElementTag(in.Tag)) {
      e->SetSecond(FramesRoundInt(in.Number()));
      for (int k = 0; k < 3 && e->Next; ++k) e = e->Next;
    }
  }
  f->BodyPc = programCode ? Program->PC / kFrameCell : Code.Index();
  const int err = QelPassParameters(1, f->Params);
  if (err) QelReportError(0, err);
  bus.BusTop = 0;
}

bool QelEnterPlainProc(const int16_t* tags, int count, int32_t body, int32_t callerPc) {
  TOperandBus& bus = FramesBus();
  const int n = bus.BusTop;
  if (n < 0 || n > count || n > kPlainProcArguments) return false;
  int16_t callerTags[kPlainProcArguments];
  double values[kPlainProcArguments];
  for (int i = 1; i <= n; ++i) {
    const int t = bus.Cells[i].Tag;
    if (!(t == tag::Number || (t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast)) &&
        !(t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast && !BusCellIsString(i)))
      return false;
    callerTags[i - 1] = static_cast<int16_t>(t);
    values[i - 1] = bus.Cells[i].Number();
  }
  if (!QelEnterPlainProcWith(callerTags, values, n, tags, body, callerPc)) return false;
  ClearMovedBus();
  return true;
}

bool QelEnterPlainProcWith(const int16_t* callerTags, const double* values, int n, const int16_t* tags,
                           int32_t body, int32_t callerPc) {
  if (!VariablesCreated || !Program || !Code.Index || !Code.SetIndex || !Code.Fetch) return false;
  static_assert(kPlainProcArguments <= TNextSub::NumberArgumentsHeld);
  TNextSub* f = PushProcFrame(callerPc);
  // The arguments' tags stay in the frame, as a number CALL keeps them (see
  // ListNumberArguments): no entry made.
  for (int k = 0; k < n; ++k) {
    f->ArgumentTags[k] = callerTags[k];
    f->ParameterTags[k] = tags[k];
  }
  f->NumberArguments = static_cast<uint8_t>(n);
  f->NumbersOnly = true;
  f->BodyPc = body + n;
  Program->SetInstructionIndex(f->BodyPc);
  for (int k = 0; k < n; ++k) QelNumberPut(tags[k], values[k]);
  return true;
}

namespace {

// The return of an inner procedure whose arguments are all numbers into number parameters:
// what the general return does, without what such a list cannot need; false, with nothing
// done, for any other.
bool ReturnFromPlainProc() {
  TNextSub& f = *Variables.Current;
  if (f.NumbersOnly) {
    // Read before the frame goes back to the pool, every result before any is written.
    const int n = f.NumberArguments;
    int16_t to[TNextSub::NumberArgumentsHeld];
    double results[TNextSub::NumberArgumentsHeld];
    for (int k = 0; k < n; ++k) {
      to[k] = f.ArgumentTags[k];
      results[k] = QelNumberAt(f.ParameterTags[k]);
    }
    PopProcFrame();
    for (int k = 0; k < n; ++k)
      if (to[k] != tag::Number) QelNumberPut(to[k], results[k]);
    return true;
  }
  for (const TParamEntry* e = f.Params; e; e = e->Next)
    if (!IsPlainNumberParameter(*e)) return false;
  // Every result is read before any is written: the procedure shares its caller's variables.
  for (TParamEntry* e = f.Params; e; e = e->Next) e->SetNumber(QelNumberAt(e->CalleeTag));
  TParamEntry* list = PopProcFrame();
  while (list) {
    TParamEntry* next = list->Next;
    if (list->CallerTag != tag::Number) QelNumberPut(list->CallerTag, list->Number());
    QelRecycleParamEntry(list);
    list = next;
  }
  return true;
}

}  // namespace

bool QelReturnFromPlainProc(int32_t& pc) {
  TOperandBus& bus = FramesBus();
  if (!VariablesCreated || !Variables.Current || Variables.Current->Kind != 1 || !Code.SetIndex ||
      bus.BusTop != 0)
    return false;
  bus.ExtraCells = 0;
  if (!ReturnFromPlainProc()) return false;
  pc = Variables.Current->CallerPc;
  return true;
}

void QelOpReturn() {
  if (!VariablesCreated || !Variables.Current || Variables.Current->Kind != 1) {
    QelClearBus();
    return;
  }
  ClearBusAtStatement();
  if (!ReturnFromPlainProc()) {
    ListNumberArguments(*Variables.Current);
    QelCollectResults(*Variables.Current);
    TParamEntry* list = PopProcFrame();
    const int err = QelPassParameters(0, list);
    QelFreeParamList(list);
    if (err) QelReportError(0, err);
  }
  if (Code.SetIndex) Code.SetIndex(Variables.Current->CallerPc);
}

// --- current library ---------------------------------------------------------------------------

std::string QelCurrentLibName() { return Program ? Program->CurrentFileName() : std::string(); }

int32_t QelUnlinkLib(std::string_view fileName) {
  if (!Program) return 0;
  try {
    const std::string wanted = fname::ChangeFileExt(platform::AnsiUpperCase(fileName), "");
    if (VariablesCreated && Variables.Current && Variables.Current->Caller) {
      const std::string part =
          fname::ChangeFileExt(platform::AnsiUpperCase(LibraryPart(Variables.Current->Name)), "");
      // The frame goes first, while its code (and release list) can still be read.
      if (!part.empty() && part == wanted) {
        TNextSub* frame = SubFrame();
        if (frame) {
          ForgetSharedArrays(*frame);
          QelFreeParamList(frame->Params);
          frame->Params = nullptr;
        }
        QelLeaveSubFrame();
      }
    }
    return Program->UnloadFile(fileName);
  } catch (...) {
    return -1;
  }
}

}  // namespace kv

// --- exports -----------------------------------------------------------------------------------

KV_EXPORT const char* GetCurrentLibName() {
  static std::string name;
  try {
    name = kv::QelCurrentLibName();
    return name.empty() ? nullptr : name.c_str();
  } catch (...) {
    return nullptr;
  }
}

KV_EXPORT int32_t UnlinkLib(const char* fileName) {
  try {
    return kv::QelUnlinkLib(fileName ? std::string_view(fileName) : std::string_view());
  } catch (...) {
    return -1;
  }
}
