#pragma once
// What a type library file holds once read (type_library.h has the format), shared by the
// library and the type information of each of its interfaces.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation.h"

namespace kv::platform {

struct TTypeParam {
  std::string name;
  VARTYPE type;
};

struct TTypeMember {
  int32_t id;
  uint16_t kind;  // one DISPATCH_ flag
  std::string name;
  VARTYPE result;
  std::vector<TTypeParam> params;
};

// Member k is entry k of the implementation's call table.
struct TInterfaceType {
  TGUID guid;
  std::string name;
  std::vector<TTypeMember> members;
};

using TTypeLibraryData = std::vector<TInterfaceType>;

// An implementation of one interface `I` (identifier `iid`) that frees itself with its last
// reference.
template <class I, const TGUID& iid>
class TRefCounted : public I {
 public:
  virtual ~TRefCounted() = default;
  HRESULT QueryInterface(const TGUID& wanted, void** out) override {
    if (!out) return E_POINTER;
    if (wanted != IID_IUnknown && wanted != iid) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<I*>(this);
    AddRef();
    return S_OK;
  }
  uint32_t AddRef() override { return ++count_; }
  uint32_t Release() override {
    const uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<uint32_t> count_{1};
};

// The type information of interface `index` of `library`, with one reference.
ITypeInfo* NewTypeInfo(std::shared_ptr<const TTypeLibraryData> library, size_t index);

}  // namespace kv::platform
