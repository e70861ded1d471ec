#pragma once
// The places of declared variables and the loading of their values onto the bus: one
// definition for the variable store's LoadTyped and for the interpreter's loop, which reads
// REAL and INTEGER variables and array elements in place.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/dma.h"
#include "core/heap_string.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

// The bytes a value of element type `type` takes when loaded.
inline int32_t QelLoadSize(int32_t type) {
  if (type == elem::Int32) return 4;
  if (type == elem::String) return static_cast<int32_t>(sizeof(PHeapStr));
  if (type == elem::Record) return 0;
  return 8;
}

// Loads the value at `address` of element type `type` into bus cell i (a string as a copy
// the cell owns) and notes where it came from.
inline void QelLoadValue(int i, uint8_t* address, int32_t type) {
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

// The place of element `element` (counting from 0) of the declared array `desc` whose
// variable lies at `offset` in the data block, for elements of `size` bytes loaded as
// `loadSize`; nullptr when the element lies outside the array.
inline uint8_t* QelArrayElementPlace(const TVarDescriptor& desc, int32_t offset, int32_t element,
                                     int32_t size, int32_t loadSize) {
  if (element < 0) return nullptr;
  if (desc.Count == -1) {
    uint8_t* slot = QelDataBlockAddress(offset, sizeof(TDMA*));
    TDMA* array = nullptr;
    if (slot) std::memcpy(&array, slot, sizeof array);
    if (!array || element > array->Last) return nullptr;
    return static_cast<uint8_t*>(array->ItemPtr(element));
  }
  if (element >= desc.Count) return nullptr;
  const int64_t at = int64_t{offset} + int64_t{element} * size;
  if (at > INT32_MAX) return nullptr;
  return QelDataBlockAddress(static_cast<int32_t>(at), std::max(size, loadSize));
}

}  // namespace kv
