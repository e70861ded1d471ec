#include "core/obj_mapper.h"

namespace kv {

TObjMapper::TObjMapper() { SetSelfReference(true); }

TObjMapper::~TObjMapper() {
  // Destroyed directly by its owner: the self reference simply goes.
  if (selfReferenced_) {
    selfReferenced_ = false;
    refCount_.fetch_sub(1);
  }
}

bool TObjMapper::SupportsIid(const TGUID& iid) { return GetInterface(iid) != nullptr; }

uint32_t TObjMapper::AddRef() { return static_cast<uint32_t>(refCount_.fetch_add(1) + 1); }

uint32_t TObjMapper::Release() {
  const int32_t left = refCount_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return static_cast<uint32_t>(left);
}

void TObjMapper::InterfaceHook() {}

HRESULT TObjMapper::QueryInterface(const TGUID& iid, void** out) {
  if (!out) return platform::E_POINTER;
  *out = GetInterface(iid);
  if (!*out) return platform::E_NOINTERFACE;
  AddRef();
  return platform::S_OK;
}

void* TObjMapper::GetInterface(const TGUID& iid) {
  if (iid == platform::IID_IUnknown || iid == IID_IMapperObject) return static_cast<IMapperObject*>(this);
  if (iid == IID_IMapperNotify) return static_cast<IMapperNotify*>(this);
  return nullptr;
}

void TObjMapper::SetSelfReference(bool flag) {
  if (selfReferenced_ == flag) return;
  selfReferenced_ = flag;
  if (flag)
    AddRef();
  else
    refCount_.fetch_sub(1);
}

void FreeMapper(TObjMapper* object) {
  if (!object) return;
  object->SetSelfReference(false);
  if (object->RefCount() == 0) delete object;
}

void ReleaseMapper(TObjMapper*& object) {
  TObjMapper* taken = object;
  object = nullptr;
  if (!taken) return;
  // The interface reference taken here keeps the object alive while it releases itself.
  void* found = nullptr;
  if (taken->QueryInterface(IID_IMapperReleaseHandler, &found) == platform::S_OK) {
    auto* takeover = static_cast<IMapperReleaseHandler*>(found);
    if (auto handler = takeover->ReleaseHandler()) handler();
    takeover->Release();
    return;
  }
  if (taken->QueryInterface(IID_IMapperSelfRelease, &found) == platform::S_OK) {
    auto* self = static_cast<IMapperSelfRelease*>(found);
    self->ReleaseSelf();
    self->Release();
    return;
  }
  FreeMapper(taken);
}

void MapperAddRef(TObjMapper* object) {
  if (object) object->AddRef();
}

void MapperRelease(TObjMapper* object) {
  if (object) object->Release();
}

}  // namespace kv
