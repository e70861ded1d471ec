#pragma once
// The variable store: global and frame numbers and strings, the V array, the element
// variables and the declared variables of a frame's data block. One store per process,
// from QelStart to QelStop.
//
// Codes:   1001..1100 global strings      1101..1401 strings of the frame
//          1501..1598 global numbers      1601..2000 numbers of the frame
//          2000 + n   V variable n of the frame
// Element numbers count from 1 in each kind and stop below MaxElementNumber; an element
// record ends with its defined byte.
//
// Data block of a frame: a zero-filled block of declared variables described by its
// descriptor table. A string slot holds a PHeapStr and a dynamic array slot a TDMA*, each
// pointer-sized; every access is checked against the block's size and the kind of its place.
//
// Place kinds: the block is followed in the same allocation by one kind byte per data byte.
//
//   data  | DataBlockSize bytes ...                 | kinds | DataBlockSize bytes ...     |
//   kind  0 plain (numbers, bytes)   k | 0x80 first byte of a pointer place of kind k,
//         k on its other bytes       (k: TPlace: a string, a module's value, a dynamic
//                                    array of numbers, of strings or of module values)
//
// Every byte starts plain and zero. A place becomes a pointer place when a pointer is first
// asked of it while all its bytes are still zero (a null pointer) and stays one for the
// block's life; numbers are read and written only where no pointer place lies. So whatever
// numbers compiled code writes, a damaged module's included, none is ever taken for a
// string or an array, and every pointer read from a block is one the run-time put there.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/heap_string.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

class TDMA;
class tGeomExtElem;
struct TParamEntry;    // the subroutine calls' parameter list (frames.h)

// A variable of a frame bound to a property of the model object by IMPORT or EXPORT.
struct TModelBinding {
  int32_t Code = 0;          // variable code, or 1598/1600 for declared variables
  void* Address = nullptr;   // the declared variable's place in the data block
  int32_t ElementType = 0;   // element type, or the descriptor index of a 1598 variable
  int32_t Property = -1;
  int32_t Size = 0;          // a whole record's own size; 0 where the code does not say
};

inline constexpr int MaxElementNumber = 32767;

// The store's code ranges (the header above); compiled code uses the narrower ones of
// instruction_codes.h.
inline constexpr int StoreGlobalNumberLast = 1598;
inline constexpr int StoreFrameNumberLast = 2000;
inline constexpr int StoreFrameStringLast = tag::StringStoreLast;

#pragma pack(push, 1)
struct TPointElement {
  double X, Y;
  uint8_t Defined;
};
struct TThreeValueElement {
  double V[3];
  uint8_t Defined;
};
struct TKElement {
  int32_t A, B;
  uint8_t Defined;
};
struct TTwoPointElement {
  double V[4];  // x1, y1, x2, y2
  uint8_t Defined;
};
struct TFiveValueElement {
  double V[5];
  uint8_t Defined;
};
// A declared variable's description: the layout of a compiled instruction.
struct TVarDescriptor {
  uint16_t ElementType;
  uint16_t ModuleIndex;
  int32_t Count;  // -1: a dynamic array
  uint16_t Spare;
};
#pragma pack(pop)
static_assert(sizeof(TVarDescriptor) == 10 && sizeof(TOperandCell) == 10);

// The variables of a subroutine frame: its number, string, V and element stores, its model
// bindings and its data block. An inner procedure works on its caller's: its frame's Stores
// points at them while its own stay empty.
struct TFrameStores {
  std::vector<TPointElement> Points;
  std::vector<double> Values;  // V; index n - 1
  std::vector<TThreeValueElement> Lines, Circles, Others;
  std::vector<TFiveValueElement> FiveValueElements;
  std::vector<TTwoPointElement> TwoPointElements;
  std::vector<double> Numbers;     // codes 1601..
  std::vector<PHeapStr> Strings;   // codes 1101..; owned
  int32_t HighestString = tag::FrameStringFirst - 1, HighestNumber = tag::FrameNumberFirst - 1;  // none yet
  std::vector<TModelBinding> Exports, Imports;
  uint8_t* DataBlock = nullptr;    // calloc
  int32_t DataBlockSize = 0;
  std::vector<TVarDescriptor> Descriptors;
  int32_t ReleaseListIndex = 0;
  int16_t ReleaseCount = 0;
};

// A frame: one per active call. PROC frames (Kind 1) share their caller's stores.
// Serials of frames: a frame is told apart from a later one at the same address.
inline uint64_t LastFrameSerial = 0;

struct TNextSub {
  TNextSub() = default;
  TNextSub(const TNextSub&) = delete;  // Stores may point into the frame itself
  TNextSub& operator=(const TNextSub&) = delete;

  uint64_t Serial = ++LastFrameSerial;
  uint8_t Kind = 0;
  // Entered by a CALL or PROC whose every argument is a number into a number parameter of the
  // frame: the tags of its arguments' cells and of the parameters they went into are then held
  // here, in argument order, and Params stays empty (the general ways list them first).
  bool NumbersOnly = false;
  static constexpr int NumberArgumentsHeld = 8;
  uint8_t NumberArguments = 0;
  int16_t ArgumentTags[NumberArgumentsHeld] = {};
  int16_t ParameterTags[NumberArgumentsHeld] = {};
  std::string Name;
  // Which name Name holds, where a CALL set it from a name it resolved (see QelNewFrame): the
  // serial of that name's slot; 0 when unknown.
  uint64_t NameKey = 0;
  int64_t CallerCodeBase = 0;
  int32_t CallerPc = 0, CallerLibrary = 0;
  int32_t ClassIndex = -1;
  // The variables the frame works on: Own, or an inner procedure's caller's.
  TFrameStores* Stores = &Own;
  TParamEntry* Params = nullptr;
  TNextSub* Caller = nullptr;
  int32_t BodyPc = 0;
  uint32_t ModelId = 0;  // the model header recorded at its call; 0 none
  TFrameStores Own;
};

// Reads instruction `index` of the running code; false when it lies outside.
using TCodeReader = bool (*)(int32_t index, TOperandCell& cell);

struct TVariableStore {
  std::vector<double> GlobalNumbers;     // 1501..
  std::vector<PHeapStr> GlobalStrings;   // 1001..; owned
  int32_t HighestGlobalString = 0;       // 1000 once grown
  std::vector<TKElement> KElements;      // global
  TNextSub* Root = nullptr;
  TNextSub* Current = nullptr;
  int32_t CallDepth = 0, FrameCount = 0, RunBaseLevel = 0;
};

extern TVariableStore Variables;
extern bool VariablesCreated;

// Callbacks of an attached CAD editor: the element display and the geometric object usage.
using TDataDefProc = void (*)(int32_t kind, int32_t number, const double* values,
                              const char* subName, int32_t statementPc);
extern TDataDefProc DataDefProc;
extern tGeomExtElem* GeomUsageRoot;
// The editor's kcadSetGeomObjectPoints takes the root untyped; the pointer has its type.
using TGeomObjectPointsProc = void (*)(void* root);
extern TGeomObjectPointsProc GeomObjectPointsProc;
// Hands the usage root to the editor when it lists the assigned object first; clears it.
void QelNoteElementAssigned(int kind, int number);

void QelInitVariables();
void QelFreeVariables();
// Frees a popped frame with everything it owns (its parameter list too).
void QelFreeFrame(TNextSub* frame);

double QelGetNumber(int code);
void QelSetNumber(int code, double value);
void QelStoreNumber(int code, void* target, int32_t elementType, double value);
void QelStoreCell(int busIndex);

// The stored text (nil for the empty one); the store keeps it, the caller copies.
PHeapStr QelGetString(int code);
PHeapStr* QelStringSlot(int code);
void QelSetStringBlock(int code, PHeapStr value);  // stores a copy
void QelSetString(int code, std::string_view text);
// Stores `value` itself (ownership passes to the store).
void QelTakeString(int code, PHeapStr value);

void QelGetV(int n, double& value);
void QelSetV(int n, double value);

// The store as the bus sees it; the interpreter reads number variables directly only while
// this one is installed (tests install others).
extern TBusVariables* const QelStoreBusVariables;
[[gnu::always_inline]] inline bool QelBusReadsStore() {
  return VariablesCreated && InstalledBusVariables == QelStoreBusVariables;
}

// The reads and writes of the plain number codes (1501..1594 global, 1601..2000 of the frame)
// and of V variables, inline for the interpreter's loop; QelGetNumber and QelGetV read through
// them. They need VariablesCreated. A write that would grow the store takes the full path.
[[gnu::always_inline]] inline double QelNumberAt(int code) {
  if (code <= tag::GlobalNumberLast) {
    const size_t i = static_cast<size_t>(code - tag::LastErrorNumber);
    return i < Variables.GlobalNumbers.size() ? Variables.GlobalNumbers[i] : 0;
  }
  const TFrameStores& f = *Variables.Current->Stores;
  if (code > f.HighestNumber) return 0;
  const size_t i = static_cast<size_t>(code - tag::FrameNumberFirst);
  return i < f.Numbers.size() ? f.Numbers[i] : 0;
}
[[gnu::always_inline]] inline void QelNumberPut(int code, double value) {
  if (code <= tag::GlobalNumberLast) {
    const size_t i = static_cast<size_t>(code - tag::LastErrorNumber);
    if (i < Variables.GlobalNumbers.size()) Variables.GlobalNumbers[i] = value;
    else QelSetNumber(code, value);
    return;
  }
  TFrameStores& f = *Variables.Current->Stores;
  const size_t i = static_cast<size_t>(code - tag::FrameNumberFirst);
  if (i >= f.Numbers.size()) {
    QelSetNumber(code, value);
    return;
  }
  f.Numbers[i] = value;
  if (code > f.HighestNumber) f.HighestNumber = code;
}
[[gnu::always_inline]] inline double QelVAt(int n) {
  const std::vector<double>& v = Variables.Current->Stores->Values;
  return static_cast<size_t>(n) <= v.size() ? v[static_cast<size_t>(n) - 1] : 0;
}
[[gnu::always_inline]] inline void QelVPut(int n, double value) {
  std::vector<double>& v = Variables.Current->Stores->Values;
  if (n > 0 && static_cast<size_t>(n) <= v.size()) v[static_cast<size_t>(n) - 1] = value;
  else QelSetV(n, value);
}

void QelElementVarAccess(bool write, int kind, int number, double& first, double& second,
                         double& third);
void QelPutTwoPointElement(int number, const TTwoPointElement& rec);
void QelGetTwoPointElement(int number, TTwoPointElement& rec);
void QelPutFiveValueElement(int number, const TFiveValueElement& rec);
void QelGetFiveValueElement(int number, TFiveValueElement& rec);
void QelKillElements(int kind);
void QelResetElement(int kind, int number);

// Declared variables. The address of `size` bytes at `offset` of the current frame's data
// block; nullptr when they do not lie inside it. Only for the place of a whole variable that
// is then read by its kind below.
[[gnu::always_inline]] inline uint8_t* QelDataBlockAddress(int32_t offset, int32_t size) {
  if (!VariablesCreated) return nullptr;
  const TFrameStores& f = *Variables.Current->Stores;
  if (!f.DataBlock || offset < 0 || size < 0 || int64_t{offset} + size > int64_t{f.DataBlockSize})
    return nullptr;
  return f.DataBlock + offset;
}

enum class TPlace : uint8_t { Plain = 0, String = 1, Value = 2, Array = 3, StringArray = 4, ValueArray = 5 };
// Reported when compiled code asks a place for another kind than it holds.
inline constexpr int QelErrDamagedProgram = 194;

// The kind bytes of a frame's data block (see above).
inline uint8_t* QelPlaceKinds(const TNextSub& f) { return f.Stores->DataBlock + f.Stores->DataBlockSize; }

// `size` bytes (at most 8) of a number at `offset` of the current block: nullptr when they
// do not lie inside it or overlap a pointer place (inline: every declared number asks it).
[[gnu::always_inline]] inline uint8_t* QelDataBlockNumber(int32_t offset, int32_t size) {
  uint8_t* a = QelDataBlockAddress(offset, size);
  if (!a) return nullptr;
  const uint8_t* k = a + Variables.Current->Stores->DataBlockSize;
  // The kinds of a number's bytes, all at once for the two sizes numbers have.
  if (size == 8) {
    uint64_t m;
    std::memcpy(&m, k, sizeof m);
    return m ? nullptr : a;
  }
  if (size == 4) {
    uint32_t m;
    std::memcpy(&m, k, sizeof m);
    return m ? nullptr : a;
  }
  uint8_t any = 0;
  for (int32_t i = 0; i < size; ++i) any |= k[i];
  return any ? nullptr : a;
}

// The pointer place of `kind` at `address` in frame f (`size` bytes, a pointer's unless a
// module says otherwise); made one when its bytes are still plain zeros. nullptr when it
// lies outside the block or holds anything else.
uint8_t* QelPointerPlace(TNextSub& f, void* address, TPlace kind, int32_t size = sizeof(void*));
uint8_t* QelDataBlockPointer(int32_t offset, TPlace kind, int32_t size = sizeof(void*));
// Whether a pointer place of `kind` already starts at `address` of frame f (nothing is made).
bool QelHoldsPointer(const TNextSub& f, const void* address, TPlace kind);
// `count` elements of `size` bytes from `address` of frame f, each a place of `kind`
// (Plain: no pointer place among them); false when any is not.
bool QelPlacesHold(TNextSub& f, void* address, int64_t count, int32_t size, TPlace kind);
// A record's `size` bytes at `base` of frame f, with strings at the sorted offsets `strings`
// (from base) and plain bytes elsewhere; false when the places hold other kinds.
bool QelRecordPlaces(TNextSub& f, uint8_t* base, int32_t size, const std::vector<int32_t>& strings);
// The kind that holds a declared element of `type` of `module` (0: the core types), and the
// kind of a dynamic array of them.
TPlace QelPlaceOfType(int32_t type, int32_t module);
TPlace QelArrayPlaceOf(int32_t type, int32_t module);
// The dynamic array of any kind at `address` of frame f; nullptr when none is there.
TDMA* QelArrayIn(const TNextSub& f, const void* address);
// Item `element` (from 0) of array a when it holds at least `bytes` bytes; else nullptr.
uint8_t* QelArrayItem(TDMA* a, int64_t element, int32_t bytes);
// A fresh zero-filled data block of `size` bytes for the current frame (none for 0 or less).
void QelSetDataBlock(int32_t size);
// Releases the frame's declared variables through its release list.
void QelReleaseDeclared(TNextSub& frame, TCodeReader read);

// Handlers of COMMON, BEGIN and KILL.
void QelOpCommon();
void QelOpCreateArray();
void QelOpKill();

// The current subroutine's name.
std::string QelCurrentSubName();

}  // namespace kv
