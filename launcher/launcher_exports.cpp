// The launcher's set, structure and module-table exports: each hands its arguments to the
// run-time library's export of the same name, so callers reach the running program's own sets
// and structures. Without the run-time (or that export) the answer is 0 and nothing is called.
#include "launcher/binding/qel_binding.h"
#include "launcher/start_body.h"
#include "platform/export.h"
#include "runtime/sets/sets_exports.h"

namespace {

template <typename F>
F Bound(const char* name) {
  return kv::launcher::QelBinding().EntryAs<F>(name);
}

template <typename F>
F Looked(const char* name) {
  return reinterpret_cast<F>(kv::launcher::QelBinding().Lookup(name));
}

}  // namespace

KV_EXPORT int32_t GetStructFldStr(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  uint8_t* Dest, int32_t Max, int32_t Element) {
  const auto f = Bound<decltype(&GetStructFldStr)>("GetStructFldStr");
  return f ? f(StructHandle, Index, FieldName, Dest, Max, Element) : 0;
}

KV_EXPORT int32_t GetStructFldInt(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  int32_t* Value, int32_t Element) {
  const auto f = Bound<decltype(&GetStructFldInt)>("GetStructFldInt");
  return f ? f(StructHandle, Index, FieldName, Value, Element) : 0;
}

KV_EXPORT int32_t GetStructFldReal(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                   double* Value, int32_t Element) {
  const auto f = Bound<decltype(&GetStructFldReal)>("GetStructFldReal");
  return f ? f(StructHandle, Index, FieldName, Value, Element) : 0;
}

KV_EXPORT int32_t PutStructFldStr(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  const kv::ShortString* Text, int32_t Element) {
  const auto f = Bound<decltype(&PutStructFldStr)>("PutStructFldStr");
  if (!f) return 0;
  const kv::ShortString copy = Text ? *Text : kv::ShortString();  // the callee gets a private copy
  return f(StructHandle, Index, FieldName, Text ? &copy : nullptr, Element);
}

KV_EXPORT int32_t PutStructFldInt(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                  int32_t Value, int32_t Element) {
  const auto f = Bound<decltype(&PutStructFldInt)>("PutStructFldInt");
  return f ? f(StructHandle, Index, FieldName, Value, Element) : 0;
}

KV_EXPORT int32_t PutStructFldReal(int32_t StructHandle, int32_t Index, const kv::ShortString* FieldName,
                                   double Value, int32_t Element) {
  const auto f = Bound<decltype(&PutStructFldReal)>("PutStructFldReal");
  return f ? f(StructHandle, Index, FieldName, Value, Element) : 0;
}

KV_EXPORT void KV_GetSet(kv::PLongStr* Text, int32_t SetId, int32_t From, int32_t Count) {
  if (const auto f = Bound<decltype(&KV_GetSet)>("KV_GetSet")) f(Text, SetId, From, Count);
}

KV_EXPORT int32_t KV_GetLenOfSet(int32_t SetId) {
  const auto f = Bound<decltype(&KV_GetLenOfSet)>("KV_GetLenOfSet");
  return f ? f(SetId) : 0;
}

KV_EXPORT void KV_GetStruct(kv::PLongStr* Text, int32_t StructId, int32_t Index, const kv::ShortString* FieldName) {
  if (const auto f = Bound<decltype(&KV_GetStruct)>("KV_GetStruct")) f(Text, StructId, Index, FieldName);
}

KV_EXPORT void* KV_GetStructX() {
  const auto f = Bound<decltype(&KV_GetStructX)>("KV_GetStructX");
  return f ? f() : nullptr;
}

KV_EXPORT int32_t GetSetSize(int32_t SetId) {
  const auto f = Looked<decltype(&GetSetSize)>("GetSetSize");
  return f ? f(SetId) : 0;
}

KV_EXPORT int32_t GetSetEl(int32_t SetId, int32_t Index, void* Dst) {
  const auto f = Looked<decltype(&GetSetEl)>("GetSetEl");
  return f ? f(SetId, Index, Dst) : 0;
}

KV_EXPORT int32_t PutSetEl(int32_t SetId, int32_t Index, const void* Src) {
  const auto f = Looked<decltype(&PutSetEl)>("PutSetEl");
  return f ? f(SetId, Index, Src) : 0;
}

KV_EXPORT int32_t GetSetObjBlock(int32_t SetId, int32_t Index, kv::TOperandCell* Cell) {
  const auto f = Looked<decltype(&GetSetObjBlock)>("GetSetObjBlock");
  return f ? f(SetId, Index, Cell) : 0;
}

KV_EXPORT int32_t PutSetObjBlock(int32_t SetId, int32_t Index, kv::TOperandCell Cell) {
  const auto f = Looked<decltype(&PutSetObjBlock)>("PutSetObjBlock");
  return f ? f(SetId, Index, Cell) : 0;
}

KV_EXPORT int32_t SetFreeId() {
  const auto f = Looked<decltype(&SetFreeId)>("SetFreeId");
  return f ? f() : 0;
}

KV_EXPORT int32_t SetErase(int32_t SetId) {
  const auto f = Looked<decltype(&SetErase)>("SetErase");
  return f ? f(SetId) : 0;
}

KV_EXPORT int32_t GetSubSysIsRun(const char* name) {
  using F = int32_t (*)(const char*);
  const auto f = Looked<F>("GetSubSysIsRun");
  return f ? f(name) : 0;
}

// The CAD editor link gives the focus back to the program's main window.
KV_EXPORT void KX_SetFocus() {
  try {
    if (kv::launcher::TLauncherForm* form = kv::launcher::CurrentMainForm()) form->Focus();
  } catch (...) {
  }
}
