#pragma once
// TObjMapper: the root of objects that live two lives at once. Their owner creates and frees
// them like any object, and they may also be handed out as interfaces, whose references must
// not free an object the owner still holds.
//
// Invariant: RefCount = (SelfReferenced ? 1 : 0) + interface references handed out.
// Construction starts at 1 with SelfReferenced set. FreeMapper drops the self reference and
// destroys the object when nothing else holds it; otherwise the last Release does. Deleting
// the object directly is allowed too (the self reference is dropped without the usual check
// that no interface still holds it).
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/interfaces.h"

namespace kv {

using platform::HRESULT;
using platform::IInterface;
using platform::TGUID;

class TObjMapper;

inline constexpr TGUID IID_IMapperNotify{0xBD9B0A70, 0x8021, 0x43D5, {0x84, 0x66, 0xAE, 0x4B, 0x1A, 0xE1, 0xFE, 0x64}};
inline constexpr TGUID IID_IMapperObject{0x9648D0C4, 0xA42D, 0x46AC, {0x91, 0x6E, 0xEB, 0x46, 0x6B, 0x01, 0xB1, 0xE2}};
// Interfaces by which an object takes its own release over (ReleaseMapper asks for them).
inline constexpr TGUID IID_IMapperReleaseHandler{0x2BCD5FCD, 0xB06A, 0x4BDB, {0xB4, 0x76, 0x55, 0xD7, 0x28, 0x17, 0x10, 0x1F}};
inline constexpr TGUID IID_IMapperSelfRelease{0x5F6EFD5F, 0x847C, 0x4722, {0x89, 0xA8, 0x3A, 0x42, 0x14, 0x13, 0x7D, 0xD9}};

// Calls the object's InterfaceHook.
class IMapperNotify : public IInterface {
 public:
  virtual void Notify() = 0;
};

// The object behind the interface.
class IMapperObject : public IInterface {
 public:
  virtual TObjMapper* MapperObject() = 0;
};

// Gives the handler ReleaseMapper calls in place of freeing the object (none: left alone).
class IMapperReleaseHandler : public IInterface {
 public:
  virtual std::function<void()> ReleaseHandler() = 0;
};

// Releases the object by itself.
class IMapperSelfRelease : public IInterface {
 public:
  virtual void ReleaseSelf() = 0;
};

class TObjMapper : public IMapperNotify, public IMapperObject {
 public:
  TObjMapper();
  virtual ~TObjMapper();
  TObjMapper(const TObjMapper&) = delete;
  TObjMapper& operator=(const TObjMapper&) = delete;

  // Virtual operations in their slot order.
  virtual bool SupportsIid(const TGUID& iid);
  uint32_t AddRef() override;
  uint32_t Release() override;  // the last reference frees the object
  virtual void InterfaceHook();
  HRESULT QueryInterface(const TGUID& iid, void** out) override;

  // No effect when the flag has that value already. Setting it adds a reference through
  // AddRef; clearing it takes one away without ever freeing the object.
  void SetSelfReference(bool flag);
  bool SelfReferenced() const { return selfReferenced_; }
  int32_t RefCount() const { return refCount_.load(); }

  // The object's root interface.
  IInterface* Unknown() { return static_cast<IMapperObject*>(this); }

 protected:
  // The interface table: the interface for `iid` without a reference added, null when the
  // class has none. A derived class answers its own identifiers and hands the rest to its base.
  virtual void* GetInterface(const TGUID& iid);

 private:
  void Notify() override { InterfaceHook(); }
  TObjMapper* MapperObject() override { return this; }

  std::atomic<int32_t> refCount_{0};
  bool selfReferenced_ = false;
};

// Frees a mapper the right way: the self reference goes, and the object with it unless
// interfaces still hold it (the last Release frees it then). Null does nothing.
void FreeMapper(TObjMapper* object);
// Takes the object out of the variable first, then: an object with IMapperReleaseHandler has
// its handler called (and is otherwise left alone), one with IMapperSelfRelease releases
// itself, any other goes through FreeMapper.
void ReleaseMapper(TObjMapper*& object);
void MapperAddRef(TObjMapper* object);
void MapperRelease(TObjMapper* object);

}  // namespace kv
