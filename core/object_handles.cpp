/*
 * Keeps two hash maps that mirror each other, one per lookup direction; ObjectHandle fills both
 * and ForgetObjectHandle clears both, so an entry in one has its partner in the other.
 */
#include "core/object_handles.h"

#include <unordered_map>

namespace kv {

namespace {

struct THandles {
  std::unordered_map<const void*, int32_t> byObject;
  std::unordered_map<int32_t, const void*> byHandle;
  int32_t next = 1;
};

THandles& Handles() {
  static THandles h;
  return h;
}

}  // namespace

int32_t ObjectHandle(const void* object) {
  if (!object) return 0;
  THandles& h = Handles();
  auto it = h.byObject.find(object);
  if (it != h.byObject.end()) return it->second;
  if (h.next == INT32_MAX) return 0;  // no handle left: as if unknown
  // The counter only rises: an object forgotten under handle 1 and asked for again gets a new
  // number, say 2.
  const int32_t handle = h.next++;
  h.byObject.emplace(object, handle);
  h.byHandle.emplace(handle, object);
  return handle;
}

void* ObjectOfHandle(int32_t handle) {
  THandles& h = Handles();
  auto it = h.byHandle.find(handle);
  return it == h.byHandle.end() ? nullptr : const_cast<void*>(it->second);
}

void ForgetObjectHandle(const void* object) {
  THandles& h = Handles();
  auto it = h.byObject.find(object);
  if (it == h.byObject.end()) return;
  h.byHandle.erase(it->second);
  h.byObject.erase(it);
}

}  // namespace kv
