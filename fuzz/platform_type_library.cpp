// Type libraries from outside bytes. Whatever the bytes, the reader loads a library or refuses
// it; every interface it loads answers names and calls without reading past anything.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/type_library.h"

namespace {

using namespace kv::platform;

// Answers every member it is given with a value of the declared kind's liking.
class AnyTarget : public IDispatchTarget {
 public:
  HRESULT QueryInterface(const TGUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  CallTable Calls() override {
    static const Member members[] = {&Answer, &Answer, &Answer, &Answer, &Answer, &Answer, &Answer, &Answer};
    return {members, 8};
  }

 private:
  static HRESULT Answer(IDispatchTarget*, TVariant* args, uint32_t count, TVariant* result) {
    for (uint32_t i = 0; i < count; ++i)
      if (args[i].vt == VT_EMPTY) std::abort();  // every argument arrives converted
    *result = TVariant::Int(static_cast<int32_t>(count));
    return S_OK;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ITypeLib* library = reinterpret_cast<ITypeLib*>(1);
  const HRESULT hr = LoadTypeLibFromText(text, &library);
  if (Failed(hr) != (library == nullptr)) std::abort();
  if (!library) return 0;
  AnyTarget target;
  const std::string names[] = {"Value", "value", "x", "Scale", ""};
  for (uint32_t i = 0; i < library->GetTypeInfoCount(); ++i) {
    ITypeInfo* info = nullptr;
    if (library->GetTypeInfo(i, &info) != S_OK || !info) std::abort();
    int32_t ids[5];
    info->GetIDsOfNames(names, 5, ids);
    // Calls of small ids with every kind, a few arguments of each type, positional and named.
    TVariant args[] = {TVariant::Int(1), TVariant::Text("2.5"), TVariant::Real(3), TVariant::Bool(true)};
    const int32_t named[] = {DISPID_PROPERTYPUT, 0, 1, 7};
    for (int32_t id = -1; id < 4; ++id)
      for (uint16_t flags = 1; flags < 16; ++flags)
        for (uint32_t count = 0; count <= 4; ++count)
          for (uint32_t namedCount = 0; namedCount <= count; namedCount += 2) {
            TDispParams params{args, named, count, namedCount};
            TVariant result;
            uint32_t argErr = 99;
            const HRESULT call = info->Invoke(&target, id, flags, &params, &result, nullptr, &argErr);
            if (call == S_OK && argErr != 99) std::abort();
          }
    info->Release();
  }
  library->Release();
  return 0;
}
