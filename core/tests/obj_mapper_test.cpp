/*
 * Checks how a mapper object counts its references and when it is destroyed. Probe raises a
 * counter in the test's frame from its destructor, so a test can tell a mere release from
 * destruction. An object starts with one reference, its own, and Query adds one for an interface
 * it hands out; after FreeMapper the object lasts until the last such interface is released. The
 * two derived probes answer one more interface each, through which ReleaseMapper leaves the
 * release to the object.
 */
#include "core/obj_mapper.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Counts the destructions, to see when the object really goes.
class Probe : public TObjMapper {
 public:
  explicit Probe(int& destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++destroyed_; }
  void InterfaceHook() override { ++hooks; }
  int hooks = 0;

 private:
  // A reference to the test's variable, because the count is read after the object is gone.
  int& destroyed_;
};

IInterface* Query(TObjMapper* object, const TGUID& iid) {
  // Starts as a non-null junk pointer, so a QueryInterface that fails without clearing the output
  // is caught by the check below.
  void* out = reinterpret_cast<void*>(1);
  const HRESULT hr = object->QueryInterface(iid, &out);
  EXPECT_EQ(hr == platform::S_OK, out != nullptr);
  return static_cast<IInterface*>(out);
}

TEST(ObjMapper, StartsHoldingItself) {
  int destroyed = 0;
  auto* p = new Probe(destroyed);
  EXPECT_TRUE(p->SelfReferenced());
  EXPECT_EQ(p->RefCount(), 1);
  p->SetSelfReference(true);  // already set: no second reference
  EXPECT_EQ(p->RefCount(), 1);
  // Interface references come and go without freeing the owner's object.
  IInterface* unknown = Query(p, platform::IID_IUnknown);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(p->RefCount(), 2);
  unknown->Release();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(p->RefCount(), 1);
  // Clearing the self reference never frees, even at zero.
  p->SetSelfReference(false);
  EXPECT_EQ(p->RefCount(), 0);
  EXPECT_EQ(destroyed, 0);
  p->SetSelfReference(true);
  FreeMapper(p);
  EXPECT_EQ(destroyed, 1);
}

TEST(ObjMapper, FreedObjectLivesWhileAnInterfaceHoldsIt) {
  int destroyed = 0;
  auto* p = new Probe(destroyed);
  auto* notify = static_cast<IMapperNotify*>(Query(p, IID_IMapperNotify));
  ASSERT_TRUE(notify);
  // Gives up the object's own reference only; the one taken by Query keeps the destructor from
  // running until Release.
  FreeMapper(p);
  EXPECT_EQ(destroyed, 0);
  notify->Notify();  // still alive and reachable
  EXPECT_EQ(p->hooks, 1);
  notify->Release();
  EXPECT_EQ(destroyed, 1);
}

TEST(ObjMapper, InterfaceTable) {
  int destroyed = 0;
  auto* p = new Probe(destroyed);
  auto* object = static_cast<IMapperObject*>(Query(p, IID_IMapperObject));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->MapperObject(), p);
  object->Release();
  EXPECT_TRUE(p->SupportsIid(IID_IMapperNotify));
  EXPECT_FALSE(p->SupportsIid(IID_IMapperSelfRelease));
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(p->QueryInterface(IID_IMapperReleaseHandler, &out), platform::E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(p->QueryInterface(IID_IMapperNotify, nullptr), platform::E_POINTER);
  EXPECT_EQ(p->RefCount(), 1);
  MapperAddRef(p);
  // The pair brings the count back to 1, the self reference, so this Release must not destroy the
  // object.
  MapperRelease(p);
  EXPECT_EQ(destroyed, 0);
  delete p;  // direct destruction by the owner is allowed
  EXPECT_EQ(destroyed, 1);
}

class WithHandler : public Probe, public IMapperReleaseHandler {
 public:
  using Probe::Probe;
  // AddRef, Release and QueryInterface are declared by both bases. One override each sends calls
  // through either base to Probe, so there is a single count.
  HRESULT QueryInterface(const TGUID& iid, void** out) override { return Probe::QueryInterface(iid, out); }
  uint32_t AddRef() override { return Probe::AddRef(); }
  uint32_t Release() override { return Probe::Release(); }
  std::function<void()> ReleaseHandler() override { return handler; }
  std::function<void()> handler;

 protected:
  void* GetInterface(const TGUID& iid) override {
    // The cast moves the pointer to the second base; the caller receives a void* and could not
    // adjust it any more.
    if (iid == IID_IMapperReleaseHandler) return static_cast<IMapperReleaseHandler*>(this);
    return Probe::GetInterface(iid);
  }
};

class SelfReleasing : public Probe, public IMapperSelfRelease {
 public:
  using Probe::Probe;
  HRESULT QueryInterface(const TGUID& iid, void** out) override { return Probe::QueryInterface(iid, out); }
  uint32_t AddRef() override { return Probe::AddRef(); }
  uint32_t Release() override { return Probe::Release(); }
  // May destroy the object, so nothing here may touch a member after the call.
  void ReleaseSelf() override { FreeMapper(this); }

 protected:
  void* GetInterface(const TGUID& iid) override {
    if (iid == IID_IMapperSelfRelease) return static_cast<IMapperSelfRelease*>(this);
    return Probe::GetInterface(iid);
  }
};

TEST(ObjMapper, ReleaseMapperLetsObjectsTakeTheirReleaseOver) {
  TObjMapper* none = nullptr;
  ReleaseMapper(none);
  EXPECT_EQ(none, nullptr);

  int destroyed = 0;
  TObjMapper* plain = new Probe(destroyed);
  ReleaseMapper(plain);
  EXPECT_EQ(plain, nullptr);
  EXPECT_EQ(destroyed, 1);

  auto* handled = new WithHandler(destroyed);
  TObjMapper* var = handled;
  ReleaseMapper(var);  // no handler assigned: left alone
  EXPECT_EQ(var, nullptr);
  EXPECT_EQ(destroyed, 1);
  // The test still owns the object, and the count of 1 shows that ReleaseMapper left no reference
  // behind.
  EXPECT_EQ(handled->RefCount(), 1);
  // Begins non-null, so a null seen afterwards can only have been copied from var by the handler.
  TObjMapper* seenInHandler = handled;
  handled->handler = [&] { seenInHandler = var; FreeMapper(handled); };
  var = handled;
  ReleaseMapper(var);
  EXPECT_EQ(seenInHandler, nullptr);  // the variable was cleared before the handler ran
  EXPECT_EQ(destroyed, 2);

  TObjMapper* self = new SelfReleasing(destroyed);
  ReleaseMapper(self);
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace kv
