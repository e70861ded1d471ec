#include "geometry/curves/dispatch_info.h"

#include "geometry/curves/dispatched_obj_mapper.h"
#include "platform/paths.h"
#include "platform/type_library.h"

namespace kv {

using namespace platform;

TKTDispatchInfoList* DispatchInfoList = nullptr;

TKTDispatchInfo::~TKTDispatchInfo() {
  if (TypeInfo) TypeInfo->Release();
}

TKTDispatchInfoList::~TKTDispatchInfoList() {
  while (!items_.empty()) {
    TKTDispatchInfo* last = items_.back();
    items_.pop_back();
    FreeMapper(last);
  }
}

int32_t TKTDispatchInfoList::IndexOfClass(std::type_index classRef) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->ClassRef == classRef) return static_cast<int32_t>(i);
  return -1;
}

int32_t TKTDispatchInfoList::Register(TDispatchedObjMapper& object) {
  auto* info = new TKTDispatchInfo(typeid(object));
  try {
    info->Guid = object.DispatchGuid();
    std::string file = object.TypeLibraryName();
    if (file.empty()) file = ModuleFileName();
    ITypeLib* library = nullptr;
    if (!Failed(LoadTypeLib(file, &library))) {
      const HRESULT hr = library->GetTypeInfoOfGuid(info->Guid, &info->TypeInfo);
      library->Release();
      if (!Failed(hr)) info->HasInterfaceEntry = object.InterfaceOffset(info->Guid, info->InterfaceOffset);
    }
  } catch (...) {
    // A failed lookup leaves the class without automation.
    if (info->TypeInfo) info->TypeInfo->Release();
    info->TypeInfo = nullptr;
  }
  if (!info->TypeInfo) info->HasInterfaceEntry = false;
  items_.push_back(info);
  return static_cast<int32_t>(items_.size()) - 1;
}

}  // namespace kv
