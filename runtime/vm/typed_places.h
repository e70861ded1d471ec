#pragma once
// The places of declared variables and the loading of their values onto the bus: one
// definition for the variable store's LoadTyped and for the interpreter's loop, which reads
// REAL and INTEGER variables and array elements in place.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>

#include "core/dma.h"
#include "core/heap_string.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

// The bytes a value of element type `type` takes when loaded.
[[gnu::always_inline]] inline int32_t QelLoadSize(int32_t type) {
  if (type == elem::Int32) return 4;
  if (type == elem::String) return static_cast<int32_t>(sizeof(PHeapStr));
  if (type == elem::Record) return 0;
  return 8;
}

// Loads the value at `address` of element type `type` into bus cell i (a string as a copy
// the cell owns) and notes where it came from.
[[gnu::always_inline]] inline void QelLoadValue(int i, uint8_t* address, int32_t type) {
  TOperandBus& bus = OperandBus;
  bus.BusAddress[i] = address;
  bus.BusElementType[i] = type;
  TOperandCell& c = bus.Cells[i];
  if (type == elem::Int32) {
    int32_t v;
    std::memcpy(&v, address, sizeof v);
    c.SetNumber(v);
  } else if (type == elem::String) {
    PHeapStr s;
    std::memcpy(&s, address, sizeof s);
    c.SetPointer(HeapStrDup(s));
  } else if (type == elem::Record) {
    c.SetNumber(0);
  } else {
    std::memcpy(c.Payload, address, sizeof c.Payload);
  }
}

// The place of a declared element of `type` (of `module`, `size` bytes) at `offset`: a
// string's pointer place, a module value's place, or plain bytes for a number; nullptr when
// the place holds another kind (or lies outside the block).
inline uint8_t* QelTypedPlace(int32_t offset, int32_t type, int32_t module = 0, int32_t size = 0) {
  const TPlace kind = QelPlaceOfType(type, module);
  if (kind == TPlace::Plain) return QelDataBlockNumber(offset, QelLoadSize(type));
  return QelDataBlockPointer(offset, kind, kind == TPlace::Value ? std::max(size, 1) : int32_t{sizeof(void*)});
}

// The place of element `element` (counting from 0) of the declared array `desc` whose
// variable lies at `offset` in the data block, for elements of `size` bytes loaded as
// `loadSize`; nullptr when the element lies outside the array, and then `damaged` says
// whether the places hold another kind than the array's.
inline uint8_t* QelArrayElementPlace(const TVarDescriptor& desc, int32_t offset, int32_t element,
                                     int32_t size, int32_t loadSize, bool& damaged) {
  damaged = false;
  if (element < 0) return nullptr;
  if (desc.Count == -1) {
    uint8_t* slot = QelDataBlockAddress(offset, sizeof(TDMA*));
    if (!slot) return nullptr;
    if (!QelPointerPlace(*Variables.Current, slot, QelArrayPlaceOf(desc.ElementType, desc.ModuleIndex))) {
      damaged = true;
      return nullptr;
    }
    TDMA* array = nullptr;
    std::memcpy(&array, slot, sizeof array);
    if (!array || element > array->Last) return nullptr;
    uint8_t* item = QelArrayItem(array, element, loadSize);
    damaged = !item;
    return item;
  }
  if (element >= desc.Count) return nullptr;
  const int64_t at = int64_t{offset} + int64_t{element} * size;
  if (at > INT32_MAX || !QelDataBlockAddress(static_cast<int32_t>(at), std::max(size, loadSize))) return nullptr;
  uint8_t* place = QelTypedPlace(static_cast<int32_t>(at), desc.ElementType, desc.ModuleIndex, size);
  damaged = !place;
  return place;
}

// The place of element `index` (rounded, counting from 1) of the REAL or INTEGER array of
// descriptor `d` whose variable lies at `offset` of the frame's data block, and the element
// type; nullptr for every other array or element, and for one outside the array (the store's
// LoadTyped then reads or reports it).
[[gnu::always_inline]] inline uint8_t* QelNumberElementPlace(int d, int32_t offset, double index, int32_t& type) {
  const TNextSub& f = *Variables.Current;
  if (d < 0 || static_cast<size_t>(d) >= f.Stores->Descriptors.size()) return nullptr;
  const TVarDescriptor& desc = f.Stores->Descriptors[static_cast<size_t>(d)];
  type = desc.ElementType;
  if ((type != elem::Double && type != elem::Int32) || (desc.Count != -1 && desc.ModuleIndex != 0)) return nullptr;
  const double x = std::round(index);
  if (!(x >= 1 && x <= 2147483647.0)) return nullptr;
  const int32_t size = QelLoadSize(type);
  bool damaged = false;
  return QelArrayElementPlace(desc, offset, static_cast<int32_t>(x) - 1, size, size, damaged);
}

}  // namespace kv
