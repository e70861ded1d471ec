#include "geometry/curves/dispatched_obj_mapper.h"

#include <typeindex>

#include "geometry/curves/dispatch_info.h"
#include "platform/paths.h"

namespace kv {

using namespace platform;

TGUID TDispatchedObjMapper::DispatchGuid() const { return GUID_NULL; }

std::string TDispatchedObjMapper::TypeLibraryName() const { return {}; }

void* TDispatchedObjMapper::GetInterface(const TGUID& iid) {
  if (iid == IID_IDispatch) return static_cast<IDispatch*>(this);
  if (iid == IID_IProvideClassInfo) return static_cast<IProvideClassInfo*>(this);
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return TObjMapper::GetInterface(iid);
}

bool TDispatchedObjMapper::InterfaceOffset(const TGUID& iid, std::ptrdiff_t& offset) {
  void* found = GetInterface(iid);
  if (!found) return false;
  offset = static_cast<char*>(found) - reinterpret_cast<char*>(static_cast<TObjMapper*>(this));
  return true;
}

HRESULT TDispatchedObjMapper::SafeCallFailure() noexcept {
  TGUID guid = GUID_NULL;
  try {
    guid = InterfaceGuid();
  } catch (...) {
    // The exception being handled is the one to report.
  }
  return HandleSafeCallException(guid);
}

TKTDispatchInfo* TDispatchedObjMapper::DispatchInfo() {
  if (!DispatchInfoList) return nullptr;
  int32_t index = DispatchInfoList->IndexOfClass(typeid(*this));
  if (index < 0) index = DispatchInfoList->Register(*this);
  return DispatchInfoList->Items(index);
}

ITypeInfo* TDispatchedObjMapper::TypeInfo() {
  const TKTDispatchInfo* info = DispatchInfo();
  return info ? info->TypeInfo : nullptr;
}

TGUID TDispatchedObjMapper::InterfaceGuid() {
  const TKTDispatchInfo* info = DispatchInfo();
  return info ? info->Guid : GUID_NULL;
}

HRESULT TDispatchedObjMapper::GetClassInfo(ITypeInfo** typeInfo) {
  try {
    if (!typeInfo) return E_POINTER;
    *typeInfo = TypeInfo();
    if (*typeInfo) (*typeInfo)->AddRef();
    return S_OK;
  } catch (...) {
    return SafeCallFailure();
  }
}

HRESULT TDispatchedObjMapper::InterfaceSupportsErrorInfo(const TGUID& iid) {
  try {
    return iid == InterfaceGuid() ? S_OK : S_FALSE;
  } catch (...) {
    return SafeCallFailure();
  }
}

HRESULT TDispatchedObjMapper::GetTypeInfoCount(uint32_t* count) {
  try {
    if (!count) return E_POINTER;
    *count = TypeInfo() ? 1 : 0;
    return S_OK;
  } catch (...) {
    return SafeCallFailure();
  }
}

HRESULT TDispatchedObjMapper::GetTypeInfo(uint32_t index, uint32_t, ITypeInfo** typeInfo) {
  try {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    ITypeInfo* own = TypeInfo();
    if (!own) return E_NOTIMPL;
    if (index != 0) return DISP_E_BADINDEX;
    own->AddRef();
    *typeInfo = own;
    return S_OK;
  } catch (...) {
    return SafeCallFailure();
  }
}

HRESULT TDispatchedObjMapper::GetIDsOfNames(const TGUID&, const std::string* names, uint32_t count, uint32_t,
                                            int32_t* dispIds) {
  try {
    ITypeInfo* own = TypeInfo();
    if (!own) return E_NOTIMPL;
    return own->GetIDsOfNames(names, count, dispIds);
  } catch (...) {
    return SafeCallFailure();
  }
}

HRESULT TDispatchedObjMapper::Invoke(int32_t dispId, const TGUID&, uint32_t, uint16_t flags, TDispParams* params,
                                     TVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) {
  try {
    const TKTDispatchInfo* info = DispatchInfo();
    if (!info || !info->TypeInfo || !info->HasInterfaceEntry) return E_NOTIMPL;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) flags = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
    auto* entry = static_cast<IInterface*>(
        static_cast<void*>(reinterpret_cast<char*>(static_cast<TObjMapper*>(this)) + info->InterfaceOffset));
    auto* target = dynamic_cast<IDispatchTarget*>(entry);
    if (!target) return E_NOTIMPL;
    return info->TypeInfo->Invoke(target, dispId, flags, params, result, excepInfo, argErr);
  } catch (...) {
    return SafeCallFailure();
  }
}

std::string TKTTypesDispObjMapper::TypeLibraryName() const {
  return ExpandPathText(IncludeTrailingSlash(ExecutableFolder()) + "TypeLibraries\\");
}

}  // namespace kv
