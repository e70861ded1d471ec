/*
 * Holds the interpreter's variables: numbers, strings and K elements shared by all frames, and the
 * stores of the current frame, reached through Variables.Current. Numbers and strings are
 * addressed by code; the operand bus reads and writes them through one adapter object, which
 * QelInitVariables installs. Declared variables lie instead in a raw data block with one kind byte
 * for each data byte, and a pointer is taken from the block only where those kind bytes mark its
 * place. Strings have one owner at a time, so each store either copies a text or takes it over.
 * QelInitVariables must run first; until then, and after QelFreeVariables, the accessors by code
 * or number do nothing or give zero.
 */
#include "runtime/vm/variables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/dma.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/message_box.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frame_pool.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/geo_usage.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/typed_places.h"

namespace kv {

TVariableStore Variables;
// Set near the end of QelInitVariables and cleared last in QelFreeVariables. The accessors test it
// before they touch a frame, because Variables.Current is null outside that span.
bool VariablesCreated = false;
TDataDefProc DataDefProc = nullptr;
// Collects the elements read while EditorDebugOn is set; the next assignment of an element clears
// it. Null turns the collecting off.
tGeomExtElem* GeomUsageRoot = nullptr;
TGeomObjectPointsProc GeomObjectPointsProc = nullptr;

namespace {

constexpr int kVarErrIndex = 116;
constexpr int kVarErrConstruct = 1;
// Both end codes are included, hence the 1. Slot 0 of GlobalNumbers belongs to code
// LastErrorNumber, and this is the largest size the vector may reach.
constexpr int kGlobalNumberSlots = StoreGlobalNumberLast - tag::LastErrorNumber + 1;
constexpr int kFrameNumberLast = StoreFrameNumberLast;
constexpr int kFrameStringLast = StoreFrameStringLast;
// The element kinds of the two-point and five-value records.
constexpr int kTwoPointKind = 103, kFiveValueKind = 104;
// A dynamic array grows by this many items at a time.
constexpr uint16_t kArrayStep = 16;
// On the kind byte of a pointer place's first byte.
constexpr uint8_t kPlaceStart = 0x80;

void Box(const char* utf8) {
  platform::MessageBox(platform::FromUtf8(utf8), "", platform::MB_OK | platform::MB_ICONERROR);
}

// Dereferences without a test, so the caller must already know that a frame is current.
TNextSub& Frame() { return *Variables.Current; }

// Element `number` (1-based) of a frame's array, grown to hold it.
template <class T>
T& Slot(std::vector<T>& v, int number) {
  // Number 3 on a vector of one item grows it to three and gives index 2; the new items are blank.
  // Growing may move the vector, so a reference from an earlier call must not be kept. The number
  // must be at least 1, since 0 would wrap to a huge index.
  if (static_cast<size_t>(number) > v.size()) v.resize(static_cast<size_t>(number), T{});
  return v[static_cast<size_t>(number) - 1];
}

// The upper bound also limits how much memory one number can make Slot allocate.
bool ValidNumber(int number) { return number > 0 && number < MaxElementNumber; }

// Null means that the kind does not keep three values; QelElementVarAccess then goes on to its
// other kinds.
std::vector<TThreeValueElement>* ThreeValueArray(int kind) {
  switch (kind) {
    case 2: return &Frame().Stores->Lines;
    case 3: return &Frame().Stores->Circles;
    case 4: return &Frame().Stores->Others;
    default: return nullptr;
  }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The comparison is written negated so
// that NaN fails it too; NaN and values outside the 32-bit range give 0.
int32_t VarRoundInt(double v) {
  const double r = std::round(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0;
  return static_cast<int32_t>(r);
}

void FreeStrings(std::vector<PHeapStr>& v) {
  for (PHeapStr& s : v) HeapStrFree(s);
  v.clear();
}


// The store seen from the operand bus.
class TStoreOnBus final : public TBusVariables {
 public:
  // The slot keeps its string and the cell gets a copy of its own, so both can be freed
  // independently. TakeString goes the other way and hands over the string itself.
  PHeapStr CopyString(int code) override { return HeapStrDup(QelGetString(code)); }
  void TakeString(int code, PHeapStr s) override { QelTakeString(code, s); }
  double GetNumber(int code) override { return QelGetNumber(code); }
  void SetNumber(int code, double value) override { QelSetNumber(code, value); }
  // QelGetV leaves its argument alone for a number it refuses, so the 0 set here is what the bus
  // then sees.
  double GetV(int n) override {
    double v = 0;
    QelGetV(n, v);
    return v;
  }
  void SetV(int n, double value) override { QelSetV(n, value); }
  // Takes over s on both paths: it is disposed of when there is no address, otherwise it replaces
  // the old string. The pointers are moved with memcpy because a place in the data block need not
  // be aligned.
  void StoreTypedString(void* address, PHeapStr s) override {
    if (!address) {
      HeapStrDispose(s);
      return;
    }
    PHeapStr old;
    std::memcpy(&old, address, sizeof old);
    HeapStrFree(old);
    std::memcpy(address, &s, sizeof s);
  }
  // The values are copied to locals because QelElementVarAccess takes references, and the cells
  // are const.
  void SetElement(int kind, int number, const TOperandCell* values) override {
    double a = values[0].Number(), b = values[1].Number(), c = values[2].Number();
    QelElementVarAccess(true, kind, number, a, b, c);
  }
  bool LoadTyped(const TOperandCell& in, int index) override;
};

TStoreOnBus gStoreOnBus;

// Leaves the cell as a plain 0 without an address, so that a later store through it finds no place
// to write, then reports the error. The false result lets LoadTyped return it directly.
bool Fail(int i, int number) {
  OperandBus.BusAddress[i] = nullptr;
  OperandBus.Cells[i].SetNumber(0);
  QelReportError(0, number);
  return false;
}

// For an offset or an array element, cell i holds the offset or index on entry and the loaded
// value on exit. False means either a reported failure or a tag that is not handled here, which is
// not reported.
bool TStoreOnBus::LoadTyped(const TOperandCell& in, int i) {
  if (!VariablesCreated) return false;
  TOperandBus& bus = OperandBus;
  TNextSub& f = Frame();
  const int32_t offset = in.Offset();
  switch (in.Tag) {
    case tag::TypedAtOffset: {
      // Word 0 of the instruction selects the type: 0 a string, 1 an INTEGER, 2 a REAL.
      static const int32_t kTypes[] = {elem::String, elem::Int32, elem::Double};
      const int w = in.Word(0);
      if (w < 0 || w > 2) return Fail(i, kVarErrConstruct);
      const int32_t type = kTypes[w];
      const int32_t at = VarRoundInt(bus.Cells[i].Number());
      // The range is tested apart from the kind, because QelTypedPlace gives null for both: an
      // offset outside the block is an index error, a place of another kind a damaged program.
      if (!QelDataBlockAddress(at, QelLoadSize(type))) return Fail(i, kVarErrIndex);
      uint8_t* a = QelTypedPlace(at, type);
      if (!a) return Fail(i, QelErrDamagedProgram);
      QelLoadValue(i, a, type);
      return true;
    }
    // No value is loaded here. The cell only gets the address and element type, and whatever takes
    // the array works on the block itself.
    case tag::DeclaredVariable: {
      const int d = in.Word(0);
      if (d < 0 || static_cast<size_t>(d) >= f.Stores->Descriptors.size()) return Fail(i, kVarErrConstruct);
      uint8_t* a = QelDataBlockAddress(offset, 1);
      if (!a) return Fail(i, kVarErrIndex);
      // The whole array: its pointer place, or every element's place.
      const TVarDescriptor& desc = f.Stores->Descriptors[static_cast<size_t>(d)];
      // A dynamic array needs one array pointer place. A fixed one needs room for all its
      // elements, each with a place of the element's kind.
      const bool fits =
          desc.Count == -1
              ? QelPointerPlace(f, a, QelArrayPlaceOf(desc.ElementType, desc.ModuleIndex)) != nullptr
              : QelPlacesHold(f, a, desc.Count, QelTypeElementSize(desc.ElementType, desc.ModuleIndex),
                              QelPlaceOfType(desc.ElementType, desc.ModuleIndex));
      if (!fits) return Fail(i, QelErrDamagedProgram);
      bus.BusAddress[i] = a;
      bus.BusElementType[i] = desc.ElementType;
      return true;
    }
    case tag::ArrayElement: {
      const int d = in.Word(0);
      if (d < 0 || static_cast<size_t>(d) >= f.Stores->Descriptors.size()) return Fail(i, kVarErrConstruct);
      const TVarDescriptor& desc = f.Stores->Descriptors[static_cast<size_t>(d)];
      const int32_t type = desc.ElementType;
      // An index of 2.6 rounds to 3 and gives element 2. An index of 0.4, or one outside the
      // 32-bit range, rounds to 0 and gives -1, which QelArrayElementPlace refuses.
      const int32_t element = VarRoundInt(bus.Cells[i].Number()) - 1;  // the index counts from 1
      // A dynamic array steps by the item size it keeps itself, so the size matters only for a
      // fixed array laid out in the block.
      const int32_t size = desc.Count == -1 ? 0 : QelTypeElementSize(type, desc.ModuleIndex);
      bool damaged = false;
      uint8_t* a = QelArrayElementPlace(desc, offset, element, size, QelLoadSize(type), damaged);
      if (!a) return Fail(i, damaged ? QelErrDamagedProgram : kVarErrIndex);
      QelLoadValue(i, a, type);
      return true;
    }
    case tag::TypedVariable: {
      const int32_t type = in.Word(0);
      if (!QelDataBlockAddress(offset, QelLoadSize(type))) return Fail(i, kVarErrIndex);
      // A whole record is read by the layout of whatever takes it.
      uint8_t* a = type == elem::Record ? QelDataBlockAddress(offset, 0) : QelTypedPlace(offset, type);
      if (!a) return Fail(i, QelErrDamagedProgram);
      QelLoadValue(i, a, type);
      // QelLoadValue puts just a 0 into the cell for a record, so its size must be added after
      // that call.
      if (type == elem::Record) bus.Cells[i].SetRecordSize(in.RecordSize());
      // With this tag QelStoreCell writes the cell back through BusAddress and BusElementType.
      bus.Cells[i].Tag = tag::TypedVariable;
      return true;
    }
    default:
      return false;
  }
}

// Among the types of module 0 only a string owns memory. Values of other modules go to their
// provider; where the module is not in the table or has no provider, the value is left alone.
void ReleaseValue(int32_t type, int module, uint8_t* address) {
  if (module == 0) {
    if (type == elem::String) {
      PHeapStr s;
      std::memcpy(&s, address, sizeof s);
      HeapStrFree(s);
      // HeapStrFree worked on the local copy of the pointer. The place itself must become null, or
      // FreeUnreleased would find the freed string there again.
      std::memset(address, 0, sizeof s);
    }
    return;
  }
  if (module < ModuleCount && ModuleTable[module].TypeProvider)
    ModuleTable[module].TypeProvider->FreeValue(type, address);
}

}  // namespace

TBusVariables* const QelStoreBusVariables = &gStoreOnBus;

namespace {

// Pointers the run-time put into the block that no release took (a damaged module's BEGIN
// or string at a place its release list does not name) go with the block; a whole array the
// model took through EXPORT stays the model's.
void FreeUnreleased(TNextSub& f) {
  if (!f.Stores->DataBlock) return;
  const uint8_t* kinds = QelPlaceKinds(f);
  for (int32_t at = 0; at < f.Stores->DataBlockSize; ++at) {
    // Only the first byte of a place carries the start bit, so each pointer is met once. With
    // 8-byte pointers, a string at offset 16 has the bit at 16 and the bare kind at 17 to 23.
    if (!(kinds[at] & kPlaceStart)) continue;
    const auto kind = static_cast<TPlace>(kinds[at] & ~kPlaceStart);
    // Places of kind Value are passed over: the kind byte records neither the module nor the type
    // that ReleaseValue would need.
    const bool owning = kind == TPlace::String || kind == TPlace::Array || kind == TPlace::StringArray ||
                        kind == TPlace::ValueArray;
    // A module's place may be narrower than a pointer; the block's end cuts nothing read here.
    if (!owning || at > f.Stores->DataBlockSize - static_cast<int32_t>(sizeof(void*))) continue;
    uint8_t* place = f.Stores->DataBlock + at;
    void* p;
    std::memcpy(&p, place, sizeof p);
    if (!p) continue;
    const bool exported = std::any_of(f.Stores->Exports.begin(), f.Stores->Exports.end(), [&](const TModelBinding& b) {
      return b.Property >= 0 && b.Address == place;
    });
    if (kind == TPlace::String) {
      ReleaseValue(elem::String, 0, place);
    } else if ((kind == TPlace::Array || kind == TPlace::StringArray || kind == TPlace::ValueArray) &&
               !exported) {
      auto* a = static_cast<TDMA*>(p);
      // The strings belong to the items, so they are released while the array still exists. Last
      // is the index of the last item, hence the inclusive bound.
      if (kind == TPlace::StringArray)
        for (int32_t e = 0; e <= a->Last; ++e) ReleaseValue(elem::String, 0, static_cast<uint8_t*>(a->ItemPtr(e)));
      delete a;
    }
  }
}

}  // namespace

void QelFreeFrame(TNextSub* f) {
  // An inner procedure's frame owns no variables: its stores are its caller's.
  if (f->Stores == &f->Own) {
    FreeStrings(f->Own.Strings);
    // An exception while releasing must not keep the block from being freed or the frame from
    // being recycled. This walk reads both the block and its kinds, so it has to come before the
    // free.
    try {
      FreeUnreleased(*f);
    } catch (...) {
    }
    std::free(f->Own.DataBlock);
  }
  // The parameter list is the frame's own even when its stores are borrowed, so it is freed in
  // both cases.
  QelFreeParamList(f->Params);
  QelRecycleFrame(f);
}

// Gives the current frame a new zeroed block and drops the descriptors of the old one. A size of 0
// or less leaves the frame without a block.
void QelSetDataBlock(int32_t size) {
  TNextSub& f = Frame();
  FreeUnreleased(f);  // a header run again (damaged code jumping back to it)
  std::free(f.Stores->DataBlock);
  // Pointer and size are cleared before the allocation, so if that throws the frame has no block
  // rather than a freed one.
  f.Stores->DataBlock = nullptr;
  f.Stores->DataBlockSize = 0;
  f.Stores->Descriptors.clear();
  // Two bytes are allocated for each data byte: a size of 100 takes 200 bytes, with the kinds in
  // the second hundred. The zeros matter in both halves, since QelPointerPlace gives a place only
  // to unmarked bytes that hold zero.
  if (size > 0) {
    // The data, then its place kinds.
    f.Stores->DataBlock = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 2));
    if (!f.Stores->DataBlock) throw std::bad_alloc();
    f.Stores->DataBlockSize = size;
  }
}

// Confirms that the address is a place of this kind, or makes it one if its bytes are still
// unused; null means neither. Once marked, a place cannot pass as another kind, so number bytes
// are not later followed as a pointer.
uint8_t* QelPointerPlace(TNextSub& f, void* address, TPlace kind, int32_t size) {
  auto* a = static_cast<uint8_t*>(address);
  // The size is subtracted from the block size in 64 bits, so nothing overflows: in a block of 20
  // bytes, an 8-byte place may start at offset 12 at the latest.
  if (!a || !f.Stores->DataBlock || size < 1 || a < f.Stores->DataBlock ||
      a - f.Stores->DataBlock > int64_t{f.Stores->DataBlockSize} - size)
    return nullptr;
  uint8_t* k = QelPlaceKinds(f) + (a - f.Stores->DataBlock);
  const auto mark = static_cast<uint8_t>(kind);
  if (k[0] == (mark | kPlaceStart)) {
    // The bytes after the first must carry the bare kind. This refuses a place made shorter than
    // now asked for, and one where another place begins inside the range.
    for (int32_t i = 1; i < size; ++i)
      if (k[i] != mark) return nullptr;
    return a;
  }
  // A nonzero byte means that a number was already stored here, and its bits must not be taken for
  // a pointer. A new place therefore starts out as null.
  for (int32_t i = 0; i < size; ++i)
    if (k[i] != 0 || a[i] != 0) return nullptr;
  k[0] = mark | kPlaceStart;
  std::memset(k + 1, mark, static_cast<size_t>(size - 1));
  return a;
}

uint8_t* QelDataBlockPointer(int32_t offset, TPlace kind, int32_t size) {
  uint8_t* a = QelDataBlockAddress(offset, size);
  return a ? QelPointerPlace(*Variables.Current, a, kind, size) : nullptr;
}

// Only asks and never marks, unlike QelPointerPlace. Releasing code uses it so that bytes which
// never held a pointer stay as they are.
bool QelHoldsPointer(const TNextSub& f, const void* address, TPlace kind) {
  const auto* a = static_cast<const uint8_t*>(address);
  if (!a || !f.Stores->DataBlock || a < f.Stores->DataBlock || a >= f.Stores->DataBlock + f.Stores->DataBlockSize) return false;
  return QelPlaceKinds(f)[a - f.Stores->DataBlock] == (static_cast<uint8_t>(kind) | kPlaceStart);
}

bool QelPlacesHold(TNextSub& f, void* address, int64_t count, int32_t size, TPlace kind) {
  auto* a = static_cast<uint8_t*>(address);
  // An empty array fits anywhere, even at a null address.
  if (count <= 0 || size <= 0) return true;
  // Dividing the remaining bytes avoids the overflow that count * size could have: with 50 bytes
  // left and elements of 8, six fit and a count of 7 is refused.
  if (!a || !f.Stores->DataBlock || a < f.Stores->DataBlock || count > (int64_t{f.Stores->DataBlockSize} - (a - f.Stores->DataBlock)) / size)
    return false;
  // Plain data has no mark of its own; it is enough that no pointer place touches the range.
  if (kind == TPlace::Plain) {
    const uint8_t* k = QelPlaceKinds(f) + (a - f.Stores->DataBlock);
    return std::all_of(k, k + count * size, [](uint8_t b) { return b == 0; });
  }
  for (int64_t i = 0; i < count; ++i)
    if (!QelPointerPlace(f, a + i * size, kind, size)) return false;
  return true;
}

// Checks a record in the block against its layout, where `strings` lists the offsets of its string
// fields in ascending order. With size 24, a string at 8 and 8-byte pointers, bytes 0 to 7 and 16
// to 23 must be plain and 8 to 15 become a string place.
bool QelRecordPlaces(TNextSub& f, uint8_t* base, int32_t size, const std::vector<int32_t>& strings) {
  if (size <= 0) return true;
  if (!base || !f.Stores->DataBlock || base < f.Stores->DataBlock || base - f.Stores->DataBlock > int64_t{f.Stores->DataBlockSize} - size)
    return false;
  const uint8_t* kinds = QelPlaceKinds(f) + (base - f.Stores->DataBlock);
  constexpr int32_t kPtr = sizeof(void*);
  int32_t at = 0;
  for (int32_t s : strings) {
    // The first test refuses offsets that are out of order or overlap the previous string, the
    // second a pointer that would run past the record's end.
    if (s < at || s > size - kPtr) return false;
    for (; at < s; ++at)
      if (kinds[at] != 0) return false;
    if (!QelPointerPlace(f, base + s, TPlace::String)) return false;
    at = s + kPtr;
  }
  for (; at < size; ++at)
    if (kinds[at] != 0) return false;
  return true;
}

// A module's value gets the same kind whatever its type number, since only that module can
// interpret it.
TPlace QelPlaceOfType(int32_t type, int32_t module) {
  if (module != 0) return TPlace::Value;
  return type == elem::String ? TPlace::String : TPlace::Plain;
}

// Arrays of strings have a kind of their own because FreeUnreleased must free their items before
// the array, with nothing but the kind to go by.
TPlace QelArrayPlaceOf(int32_t type, int32_t module) {
  if (module != 0) return TPlace::ValueArray;
  return type == elem::String ? TPlace::StringArray : TPlace::Array;
}

// Null stands both for a place that is not marked as an array and for a marked place where no
// array has been created yet.
TDMA* QelArrayIn(const TNextSub& f, const void* address) {
  for (TPlace k : {TPlace::Array, TPlace::StringArray, TPlace::ValueArray}) {
    if (!QelHoldsPointer(f, address, k)) continue;
    TDMA* a;
    std::memcpy(&a, address, sizeof a);
    return a;
  }
  return nullptr;
}

// The item size is compared as well: reading 8 bytes from an array of 4-byte items would run into
// the next item. The element is checked as 64 bits before it is narrowed.
uint8_t* QelArrayItem(TDMA* a, int64_t element, int32_t bytes) {
  if (!a || element < 0 || element > a->Last || a->ItemSize < bytes) return nullptr;
  return static_cast<uint8_t*>(a->ItemPtr(static_cast<int32_t>(element)));
}

void QelInitVariables() {
  if (VariablesCreated) QelFreeVariables();
  TVariableStore& s = Variables;
  // Slot 0, the last error number, exists from the start.
  s.GlobalNumbers.assign(1, 0.0);
  s.GlobalStrings.clear();
  s.HighestGlobalString = 0;
  s.RunBaseLevel = 0;
  // The root frame is also the first current one, and the depth and frame count of 1 set below
  // include it.
  s.Root = new TNextSub();
  s.Current = s.Root;
  s.KElements.clear();
  s.CallDepth = 1;
  s.FrameCount = 1;
  VariablesCreated = true;
  SetBusVariables(&gStoreOnBus);
}

// The order matters: running calls are left first, since their release lists are read from their
// own code, then the PROC frames, then the root's declared variables, and last the frames
// themselves. Exceptions are swallowed along the way so that the later steps still run.
void QelFreeVariables() {
  if (!VariablesCreated) return;
  TVariableStore& s = Variables;
  FreeStrings(s.GlobalStrings);
  s.GlobalNumbers.clear();
  s.HighestGlobalString = 0;
  ModelFileName.clear();
  // Calls still running are left one by one, each releasing its declared variables through
  // its own code (inner procedures give their caller's stores back first).
  try {
    while (s.Current && s.Current->Caller) QelLeaveSubFrame();
  } catch (...) {
  }
  QelUnwindProcFrames();
  // The running code describes the current frame's declared variables.
  if (s.Current && Code.ReadAt) {
    try {
      QelReleaseDeclared(*s.Current, Code.ReadAt);
    } catch (...) {
    }
  }
  // Pop every frame; PROC frames share their caller's arrays and own none of them.
  TNextSub* f = s.Current;
  while (f) {
    // The caller is read first, because recycling gives the frame away.
    TNextSub* caller = f->Caller;
    if (f->Kind == 1) QelRecycleFrame(f);
    else QelFreeFrame(f);
    f = caller;
  }
  // The frames above went back to the pools, so the pools can be emptied only now.
  QelDrainFramePools();
  s.Root = s.Current = nullptr;
  s.KElements.clear();
  s.CallDepth = s.FrameCount = 0;
  VariablesCreated = false;
}

double QelGetNumber(int code) {
  if (!VariablesCreated) return 0;
  if (code == tag::ArrayElement || code == tag::TypedVariable) {
    Box("Попытка чтения по коду 1600. Зафиксируйте ситуацию и сообщите разработчикам");
    return 0;
  }
  if ((code >= tag::LastErrorNumber && code <= tag::GlobalNumberLast) ||
      (code >= tag::FrameNumberFirst && code <= kFrameNumberLast))
    return QelNumberAt(code);
  // Reached by codes above GlobalNumberLast, which QelNumberAt is not asked for. One beyond the
  // vector's present size was never assigned and reads as 0.
  if (code >= tag::LastErrorNumber && code <= StoreGlobalNumberLast) {
    const size_t i = static_cast<size_t>(code - tag::LastErrorNumber);
    return i < Variables.GlobalNumbers.size() ? Variables.GlobalNumbers[i] : 0;
  }
  return 0;
}

void QelSetNumber(int code, double value) {
  if (!VariablesCreated) return;
  if (code == tag::ArrayElement || code == tag::TypedVariable) {
    Box("Попытка записи по коду 1600. Зафиксируйте ситуацию и сообщите разработчикам");
    return;
  }
  if (code >= tag::LastErrorNumber && code <= StoreGlobalNumberLast) {
    // Beyond the size COMMON gave the block grows: compiled code stays within it anyway.
    std::vector<double>& g = Variables.GlobalNumbers;
    const size_t i = static_cast<size_t>(code - tag::LastErrorNumber);
    if (i >= g.size()) g.resize(std::min<size_t>(i + 1, kGlobalNumberSlots), 0.0);
    g[i] = value;
  } else if (code >= tag::FrameNumberFirst && code <= kFrameNumberLast) {
    TNextSub& f = Frame();
    const size_t i = static_cast<size_t>(code - tag::FrameNumberFirst);
    // All the room a recycled frame's store keeps at once: most calls then grow it only once.
    if (i >= f.Stores->Numbers.size()) f.Stores->Numbers.resize(std::max(i + 1, f.Stores->Numbers.capacity()), 0.0);
    f.Stores->Numbers[i] = value;
    // HighestNumber keeps the code itself, not the index into Numbers.
    f.Stores->HighestNumber = std::max(f.Stores->HighestNumber, code);
  }
}

// The target and element type count only for a typed variable. Codes above the frame's numbers are
// V variables, whose number is the distance from VVariableFromBus; the rest go by code.
void QelStoreNumber(int code, void* target, int32_t elementType, double value) {
  if (code == tag::TypedVariable) {
    if (!target) return;
    if (elementType == elem::Int32) {
      const int32_t v = VarRoundInt(value);
      std::memcpy(target, &v, sizeof v);
    } else if (elementType == elem::Double) {
      std::memcpy(target, &value, sizeof value);
    }
  } else if (code > kFrameNumberLast) {
    QelSetV(code - tag::VVariableFromBus, value);
  } else {
    QelSetNumber(code, value);
  }
}

// Writes a cell back to where its tag says it belongs. Cell 0 is refused along with those past the
// end.
void QelStoreCell(int i) {
  if (i < 1 || i >= BusCells) return;
  TOperandBus& bus = OperandBus;
  TOperandCell& c = bus.Cells[i];
  const int t = c.Tag;
  if (t == tag::TypedVariable) {
    void* a = bus.BusAddress[i];
    const int32_t type = bus.BusElementType[i];
    if (type == elem::String) {
      // The store takes the string over, so the cell must let go of it or the same string would be
      // freed twice.
      gStoreOnBus.StoreTypedString(a, c.HeapStr());
      c.SetPointer(nullptr);
    } else if (a && type == elem::Double) {
      const double v = c.Number();
      std::memcpy(a, &v, sizeof v);
    } else if (a && type == elem::Int32) {
      const int32_t v = VarRoundInt(c.Number());
      std::memcpy(a, &v, sizeof v);
    }
  } else if (t >= tag::GlobalStringFirst && t <= kFrameStringLast) {
    PHeapStr s = static_cast<PHeapStr>(c.Pointer());
    // This call copies the text, unlike the typed store above, so the cell's own string is freed
    // afterwards.
    QelSetStringBlock(t, s);
    HeapStrFree(s);
    c.SetPointer(nullptr);
  } else if (t >= tag::LastErrorNumber && t <= tag::ArrayElement) {  // the number store refuses 1599
    QelSetNumber(t, c.Number());
  } else if (t >= tag::FrameNumberFirst && t <= kFrameNumberLast) {
    QelSetNumber(t, c.Number());
  } else if (t > kFrameNumberLast) {
    QelSetV(t - tag::VVariableFromBus, c.Number());
  }
}

// Null means that nothing was stored under the code. The address is good only until the vector
// grows, which QelTakeString may cause.
PHeapStr* QelStringSlot(int code) {
  if (!VariablesCreated) return nullptr;
  if (code >= tag::GlobalStringFirst && code <= tag::GlobalStringLast) {
    const size_t i = static_cast<size_t>(code - tag::GlobalStringFirst);
    return i < Variables.GlobalStrings.size() ? &Variables.GlobalStrings[i] : nullptr;
  }
  // The limit is the highest code stored in this frame, so a slot beyond it is not given out even
  // if the vector is longer.
  if (code >= tag::FrameStringFirst && code <= Frame().Stores->HighestString) {
    const size_t i = static_cast<size_t>(code - tag::FrameStringFirst);
    return i < Frame().Stores->Strings.size() ? &Frame().Stores->Strings[i] : nullptr;
  }
  return nullptr;
}

// The string still belongs to its slot. A caller that keeps it beyond the next store needs a copy.
PHeapStr QelGetString(int code) {
  PHeapStr* slot = QelStringSlot(code);
  return slot ? *slot : nullptr;
}

// The value belongs to the store from the call on: it ends up in a slot, or is disposed of when
// the code is refused. The caller must not free it in either case.
void QelTakeString(int code, PHeapStr value) {
  if (!VariablesCreated || code == tag::ArrayElement || code == tag::TypedVariable) {
    if (VariablesCreated)
      Box("Попытка записи по коду 1600. Зафиксируйте ситуацию и сообщите разработчикам");
    HeapStrDispose(value);
    return;
  }
  std::vector<PHeapStr>* v = nullptr;
  size_t i = 0;
  if (code >= tag::GlobalStringFirst && code <= tag::GlobalStringLast) {
    v = &Variables.GlobalStrings;
    i = static_cast<size_t>(code - tag::GlobalStringFirst);
    Variables.HighestGlobalString = std::max({Variables.HighestGlobalString, tag::GlobalStringFirst - 1, code});
  } else if (code >= tag::FrameStringFirst && code <= kFrameStringLast) {
    v = &Frame().Stores->Strings;
    i = static_cast<size_t>(code - tag::FrameStringFirst);
    Frame().Stores->HighestString = std::max(Frame().Stores->HighestString, code);
  } else {
    HeapStrDispose(value);
    return;
  }
  // The strings below a new highest code read as empty texts (nil).
  if (i >= v->size()) v->resize(i + 1, nullptr);
  HeapStrFree((*v)[i]);
  (*v)[i] = value;
}

// The copy is made before QelTakeString frees the old string, so a variable can be assigned its
// own value.
void QelSetStringBlock(int code, PHeapStr value) { QelTakeString(code, HeapStrDup(value)); }

void QelSetString(int code, std::string_view text) { QelTakeString(code, HeapStrNew(text)); }

// For a number it refuses, `value` keeps what the caller put there.
void QelGetV(int n, double& value) {
  if (!VariablesCreated || n <= 0) return;
  value = QelVAt(n);
}

void QelSetV(int n, double value) {
  if (!VariablesCreated || n <= 0 || n >= MaxElementNumber) return;
  Slot(Frame().Stores->Values, n) = value;
}

// Assigning an element closes the list of elements read before it. The callback needs that list,
// so it runs before Clear, and only if FirstIs accepts this element.
void QelNoteElementAssigned(int kind, int number) {
  if (!GeomUsageRoot) return;
  if (GeomUsageRoot->FirstIs(kind, number) && GeomObjectPointsProc)
    GeomObjectPointsProc(GeomUsageRoot);
  GeomUsageRoot->Clear();
}

// Reads or writes one element through the same three references. On reading, `third` also tells
// whether the element is defined: it becomes UndefinedValue if not, and 0 for a defined kind 1 or
// 12, which have no third value.
void QelElementVarAccess(bool write, int kind, int number, double& first, double& second,
                         double& third) {
  const int k = std::abs(kind);
  if (!VariablesCreated || !ValidNumber(number)) {
    if (!write) third = UndefinedValue;
    return;
  }
  if (!write) {
    if (EditorDebugOn && GeomUsageRoot) GeomUsageRoot->GetSubElem(k, number);
    bool defined = false;
    double stored3 = 0;
    if (k == 1) {
      // Reading goes through Slot too, so a number not used before grows the array and gives a
      // blank element instead of failing.
      const TPointElement& e = Slot(Frame().Stores->Points, number);
      first = e.X;
      second = e.Y;
      defined = e.Defined;
    } else if (auto* arr = ThreeValueArray(k)) {
      const TThreeValueElement& e = Slot(*arr, number);
      first = e.V[0];
      second = e.V[1];
      stored3 = e.V[2];
      defined = e.Defined;
    } else if (k == 12) {
      const TKElement& e = Slot(Variables.KElements, number);
      first = e.A;
      second = e.B;
      defined = e.Defined;
    } else if (k == 80) {
      Box("REVER * Обращение по коду 80");
      return;
    } else {
      Box("REVER * Недопустимый код ");
      return;
    }
    third = defined ? stored3 : UndefinedValue;
    return;
  }
  if (k == 1) {
    Slot(Frame().Stores->Points, number) = TPointElement{first, second, 1};
  } else if (auto* arr = ThreeValueArray(k)) {
    Slot(*arr, number) = TThreeValueElement{{first, second, third}, 1};
  } else if (k == 12) {
    // K elements hold integers, so a written 2.5 is kept as 3.
    Slot(Variables.KElements, number) = TKElement{VarRoundInt(first), VarRoundInt(second), 1};
  } else if (k == 80) {
    Box("REVER * Обращение по коду 80");
    return;
  } else if (k == 104) {
    return;
  } else {
    platform::MessageBox(platform::FromUtf8("REVER * Недопустимый код ") + std::to_string(k),
                         "", platform::MB_OK | platform::MB_ICONERROR);
    return;
  }
  // Reached only after a real store; the refused kinds returned earlier and are not announced.
  if (EditorDebugOn) {
    if (DataDefProc) {
      const double values[3] = {first, second, third};
      // A local copy keeps the text behind c_str alive during the call.
      const std::string sub = QelCurrentSubName();
      DataDefProc(k, number, values, sub.c_str(), StatementPc);
    }
    QelNoteElementAssigned(k, number);
  }
}

void QelPutTwoPointElement(int number, const TTwoPointElement& rec) {
  if (!VariablesCreated || !ValidNumber(number)) return;
  TTwoPointElement e = rec;
  e.Defined = 1;
  // The point with the smaller x first; on equal x the smaller y.
  if (e.V[2] < e.V[0] || (e.V[2] == e.V[0] && e.V[3] < e.V[1])) {
    // Both coordinates move together: the points (5, 1) and (2, 7) are stored as (2, 7) and (5,
    // 1).
    std::swap(e.V[0], e.V[2]);
    std::swap(e.V[1], e.V[3]);
  }
  Slot(Frame().Stores->TwoPointElements, number) = e;
}

void QelGetTwoPointElement(int number, TTwoPointElement& rec) {
  if (!VariablesCreated || !ValidNumber(number)) return;
  rec = Slot(Frame().Stores->TwoPointElements, number);
}

// Stores the record as given, its Defined flag included, whereas QelPutTwoPointElement sets the
// flag itself.
void QelPutFiveValueElement(int number, const TFiveValueElement& rec) {
  if (!VariablesCreated || !ValidNumber(number)) return;
  Slot(Frame().Stores->FiveValueElements, number) = rec;
}

void QelGetFiveValueElement(int number, TFiveValueElement& rec) {
  if (!VariablesCreated || !ValidNumber(number)) return;
  rec = Slot(Frame().Stores->FiveValueElements, number);
}

// Empties a whole kind and asks for its memory back; the next access by number starts from blank
// elements. K elements are shared, so killing them affects all frames, while the other kinds go
// only from the current one.
void QelKillElements(int kind) {
  if (!VariablesCreated) return;
  TNextSub& f = Frame();
  switch (kind) {
    case op::Point: f.Stores->Points.clear(); f.Stores->Points.shrink_to_fit(); break;
    case op::Line: f.Stores->Lines.clear(); f.Stores->Lines.shrink_to_fit(); break;
    case op::Circle: f.Stores->Circles.clear(); f.Stores->Circles.shrink_to_fit(); break;
    case op::Contour: f.Stores->Others.clear(); f.Stores->Others.shrink_to_fit(); break;
    case op::KElement: Variables.KElements.clear(); Variables.KElements.shrink_to_fit(); break;
    case tag::VVariableFromBus: f.Stores->Values.clear(); f.Stores->Values.shrink_to_fit(); break;
    default: break;
  }
}

// Lowers only the Defined flag: the values stay, and a number beyond the array does not make it
// grow.
void QelResetElement(int kind, int number) {
  if (!VariablesCreated || !ValidNumber(number)) return;
  TNextSub& f = Frame();
  auto clear = [number](auto& v) {
    if (static_cast<size_t>(number) <= v.size()) v[static_cast<size_t>(number) - 1].Defined = 0;
  };
  switch (std::abs(kind)) {
    case op::Point: clear(f.Stores->Points); break;
    case op::Line: clear(f.Stores->Lines); break;
    case op::Circle: clear(f.Stores->Circles); break;
    case op::Contour: clear(f.Stores->Others); break;
    case op::KElement: clear(Variables.KElements); break;
    case kTwoPointKind: clear(f.Stores->TwoPointElements); break;
    case kFiveValueKind: clear(f.Stores->FiveValueElements); break;
    default: break;
  }
}

// Walks the release list that the compiled code carries and frees what each entry names. An entry
// gives a module, an array flag and an offset; its tag is the type of a single variable, or the
// descriptor number of an array.
void QelReleaseDeclared(TNextSub& frame, TCodeReader read) {
  if (frame.Stores->ReleaseCount <= 0 || !frame.Stores->DataBlock) return;
  int32_t index = frame.Stores->ReleaseListIndex;
  TOperandCell cell;
  // A block header at the start of the list is skipped by the distance it states itself.
  if (read(index, cell) && cell.Tag == tag::BlockHeader) index += cell.Offset();
  for (int n = 0; n < frame.Stores->ReleaseCount; ++n) {
    if (!read(index + n, cell)) break;
    const int module = cell.Payload[0];
    const bool isArray = cell.Payload[1] == 1;
    const int32_t offset = cell.Offset();
    int32_t type = static_cast<uint16_t>(cell.Tag);
    int32_t count = 1;
    int typeModule = module;
    if (isArray) {
      const size_t d = static_cast<size_t>(cell.Tag);
      // The cast makes a negative number huge, so one comparison refuses both ends.
      if (d >= frame.Stores->Descriptors.size()) continue;
      type = frame.Stores->Descriptors[d].ElementType;
      typeModule = frame.Stores->Descriptors[d].ModuleIndex;
      count = frame.Stores->Descriptors[d].Count;
    }
    const int32_t size = QelTypeElementSize(type, typeModule);
    // Works in 64 bits, so an offset near the 32-bit limit plus a size cannot wrap back into the
    // block.
    auto inBlock = [&frame](int64_t at, int64_t bytes) {
      return at >= 0 && bytes >= 0 && at + bytes <= frame.Stores->DataBlockSize;
    };
    // Each entry has its own try, so one that fails does not keep the rest from being released.
    try {
      if (isArray && count == -1) {
        // Only a pointer the run-time put there (a damaged list may name anything).
        if (!inBlock(offset, sizeof(TDMA*)) ||
            !QelHoldsPointer(frame, frame.Stores->DataBlock + offset, QelArrayPlaceOf(type, typeModule)))
          continue;
        TDMA* array;
        std::memcpy(&array, frame.Stores->DataBlock + offset, sizeof array);
        if (array) {
          // The inner try lets the array itself be deleted even when releasing one of its items
          // throws.
          try {
            for (int32_t e = 0; e <= array->Last; ++e)
              ReleaseValue(type, typeModule, static_cast<uint8_t*>(array->ItemPtr(e)));
          } catch (...) {
            Box(typeModule == 0 ? "Ошибка освобождения строки из массива"
                                : "Ошибка освобождения динамического массива");
          }
          delete array;
          // Null tells FreeUnreleased, which walks the same block later, that this array is gone.
          std::memset(frame.Stores->DataBlock + offset, 0, sizeof array);
        }
      } else {
        // Elements without a size (a type no module knows) are one place, not `count`.
        if (size <= 0) count = std::min(count, 1);
        const TPlace kind = QelPlaceOfType(type, typeModule);
        // Plain numbers own nothing, so the loop does not run for them.
        for (int32_t e = 0; e < count && kind != TPlace::Plain; ++e) {
          const int64_t at = int64_t{offset} + int64_t{e} * size;
          if (!inBlock(at, std::max<int32_t>(size, 1))) break;
          // A place without the mark never received a value, so there is nothing to release.
          if (QelHoldsPointer(frame, frame.Stores->DataBlock + at, kind))
            ReleaseValue(type, typeModule, frame.Stores->DataBlock + at);
        }
      }
    } catch (...) {
      if (typeModule != 0) {
        const std::string name =
            typeModule < ModuleCount ? ModuleTable[typeModule].Name.Str() : std::string();
        platform::MessageBox(platform::FromUtf8("Ошибка освобождения переменной в подсистеме ") +
                                 name,
                             "", platform::MB_OK | platform::MB_ICONERROR);
      } else {
        Box("Ошибка освобождения строковой переменной");
      }
    }
  }
}

void QelOpCommon() {
  if (!VariablesCreated) return;
  const TOperandCell& in = OperandBus.CurrentInstruction;
  const int n = in.Word(0), s = in.Word(1);
  std::vector<double>& g = Variables.GlobalNumbers;
  // Word 0 is the first code past the shared numbers: LastErrorNumber + 5 asks for 5 slots. The
  // vector only grows, so values already stored are kept.
  const int slots = std::min(n - tag::LastErrorNumber, kGlobalNumberSlots);
  if (slots > 0 && g.size() < static_cast<size_t>(slots)) g.resize(static_cast<size_t>(slots), 0.0);
  if (s > tag::GlobalStringFirst && Variables.HighestGlobalString < s - 1) {
    const int last = std::min(s - 1, static_cast<int>(tag::GlobalStringLast));
    // Word 1 is likewise one past the last string: GlobalStringFirst + 3 gives 3 strings. The new
    // ones are null and read as empty texts.
    Variables.GlobalStrings.resize(static_cast<size_t>(last - (tag::GlobalStringFirst - 1)), nullptr);
    Variables.HighestGlobalString = last;
  }
  QelClearBus();
}

// Puts a new dynamic array into its declared place in the data block. Each way out after the first
// test clears the bus, also when an error was reported.
void QelOpCreateArray() {
  if (!VariablesCreated) return;
  const TOperandCell& in = OperandBus.CurrentInstruction;
  TNextSub& f = Frame();
  const size_t d = static_cast<size_t>(in.Word(0));
  uint8_t* slot = QelDataBlockAddress(in.Offset(), sizeof(TDMA*));
  // Only a dynamic array has a place for an array pointer, which its release frees.
  if (d >= f.Stores->Descriptors.size() || !slot || f.Stores->Descriptors[d].Count != -1) {
    QelReportError(0, kVarErrConstruct);
    QelClearBus();
    return;
  }
  const TVarDescriptor& desc = f.Stores->Descriptors[d];
  if (!QelPointerPlace(f, slot, QelArrayPlaceOf(desc.ElementType, desc.ModuleIndex))) {
    QelReportError(0, QelErrDamagedProgram);
    QelClearBus();
    return;
  }
  const int32_t size = QelTypeElementSize(desc.ElementType, desc.ModuleIndex);
  TDMA* old;
  std::memcpy(&old, slot, sizeof old);
  delete old;
  // The item size is passed as 16 bits, where 70000 would wrap to 4464, so it is clamped first. A
  // type without a size gets items of 1 byte.
  TDMA* array = new TDMA(static_cast<uint16_t>(std::clamp(size, 1, 65535)), 0, kArrayStep, true);
  std::memcpy(slot, &array, sizeof array);
  QelClearBus();
}

void QelOpKill() {
  QelKillElements(OperandBus.CurrentInstruction.Word(0));
  QelClearBus();
}

// Gives an empty name when no frame is current, so it can be called at any time.
std::string QelCurrentSubName() {
  return VariablesCreated && Variables.Current ? Variables.Current->Name : std::string();
}

}  // namespace kv

// Exceptions stop here, because they must not cross the exported boundary into a caller that may
// not be C++.
KV_EXPORT void ResetEl(int32_t kind, int32_t number) {
  try {
    kv::QelResetElement(kind, number);
  } catch (...) {
  }
}
