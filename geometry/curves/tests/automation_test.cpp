/*
 * Drives automation end to end: a gauge class is found by name through its type library, called
 * through IDispatch, and its results, errors and lifetime are checked. A call goes from the Invoke
 * helper to the mapper, on to the type information and through the IGauge call table into TGauge.
 * In that library id 1 is Scale, id 2 reads and writes the value, and id 3 is Fail. Lookups are
 * kept by class in the process-wide DispatchInfoList, so the tests of failed lookups bring classes
 * of their own.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/curves/dispatch_info.h"
#include "geometry/curves/dispatched_obj_mapper.h"
#include "geometry/curves/ref_curve.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace platform;

constexpr TGUID kGaugeIid{0x5D1E0C2A, 0x7B3F, 0x4C21, {0x9A, 0x8E, 0x2F, 0x6B, 0x4D, 0x0C, 0x1E, 0x37}};

// The interface of tests/data/curves/gauge.kvtlb; its call table lists the members in order.
class IGauge : public IDispatchTarget {
 public:
  virtual double Scale(double factor, int32_t times) = 0;
  virtual double Value() = 0;
  virtual void SetValue(double value) = 0;
  virtual void Fail() = 0;

  // Slots go by member, not by id: Value and SetValue have one each though both are reached as id
  // 2. A new member needs its slot in the library's order, and the count returned below must grow
  // with it. The array is static because the returned table refers to it.
  CallTable Calls() override {
    static const Member members[] = {
        [](IDispatchTarget* self, TVariant* args, uint32_t, TVariant* result) {
          *result = TVariant::Real(static_cast<IGauge*>(self)->Scale(args[0].dblVal, args[1].lVal));
          return S_OK;
        },
        [](IDispatchTarget* self, TVariant*, uint32_t, TVariant* result) {
          *result = TVariant::Real(static_cast<IGauge*>(self)->Value());
          return S_OK;
        },
        [](IDispatchTarget* self, TVariant* args, uint32_t, TVariant*) {
          static_cast<IGauge*>(self)->SetValue(args[0].dblVal);
          return S_OK;
        },
        [](IDispatchTarget* self, TVariant*, uint32_t, TVariant*) {
          // Nothing is caught here: an exception leaves the slot, and the calling side has to turn
          // it into DISP_E_EXCEPTION.
          static_cast<IGauge*>(self)->Fail();
          return S_OK;
        },
    };
    return {members, 4};
  }

 protected:
  ~IGauge() = default;
};

// A class that reports an identifier and a type library of its own.
class TGauge : public TDispatchedObjMapper, public IGauge {
 public:
  ~TGauge() override { ++destroyed; }
  // Whichever base a call comes in through, it ends in the mapper's implementation, so the object
  // has one reference count and one interface table.
  HRESULT QueryInterface(const TGUID& iid, void** out) override { return TDispatchedObjMapper::QueryInterface(iid, out); }
  uint32_t AddRef() override { return TDispatchedObjMapper::AddRef(); }
  uint32_t Release() override { return TDispatchedObjMapper::Release(); }

  TGUID DispatchGuid() const override { return kGaugeIid; }
  std::string TypeLibraryName() const override {
    return PathTextFromNative(std::string(KV_TEST_DATA) + "/curves/gauge.kvtlb");
  }

  double Scale(double factor, int32_t times) override { return value * factor * times; }
  double Value() override { return value; }
  void SetValue(double v) override { value = v; }
  void Fail() override { throw std::runtime_error("gauge stuck"); }

  double value = 2;
  static inline int destroyed = 0;

 protected:
  void* GetInterface(const TGUID& iid) override {
    // The cast must come before the conversion to void*: IGauge is the second base, so its part of
    // the object normally has another address than the object itself.
    if (iid == kGaugeIid) return static_cast<IGauge*>(this);
    return TDispatchedObjMapper::GetInterface(iid);
  }
};

IDispatch* DispatchOf(TObjMapper* object) {
  void* out = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IDispatch, &out), S_OK);
  return static_cast<IDispatch*>(out);
}

// Arguments are passed last first, as IDispatch expects: Scale(0.5, 3) goes in as {Int(3),
// Real(0.5)}, and the call table finds 0.5 in args[0]. A property put must also name its value
// argument DISPID_PROPERTYPUT, so either put bit, alone or mixed with others, adds one named
// argument.
HRESULT Invoke(IDispatch* d, int32_t id, uint16_t flags, std::vector<TVariant> args, TVariant* result = nullptr,
               TExcepInfo* excep = nullptr) {
  const int32_t put = DISPID_PROPERTYPUT;
  const bool isPut = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  TDispParams params{args.data(), isPut ? &put : nullptr, static_cast<uint32_t>(args.size()), isPut ? 1u : 0u};
  return d->Invoke(id, GUID_NULL, 0, flags, &params, result, excep, nullptr);
}

TEST(Automation, AClassWithATypeLibraryIsReachedByName) {
  auto* gauge = new TGauge();
  IDispatch* d = DispatchOf(gauge);
  uint32_t count = 0;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  // A dummy non-null value, so that the null check shows a failed GetTypeInfo clearing its output.
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(d->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(d->GetTypeInfo(0, 0, &info), S_OK);
  EXPECT_EQ(info->Guid(), kGaugeIid);
  info->Release();
  EXPECT_EQ(gauge->InterfaceGuid(), kGaugeIid);
  EXPECT_EQ(gauge->InterfaceSupportsErrorInfo(kGaugeIid), S_OK);
  EXPECT_EQ(gauge->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  ASSERT_EQ(gauge->GetClassInfo(&info), S_OK);
  ASSERT_TRUE(info);
  info->Release();

  // Case does not matter in the lookup. The first name yields the member's id, the second the
  // parameter's place counted from 0: times follows factor, hence 1 again.
  const std::string names[] = {"SCALE", "times"};
  int32_t ids[2];
  ASSERT_EQ(d->GetIDsOfNames(GUID_NULL, names, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 1);
  TVariant result;
  EXPECT_EQ(Invoke(d, ids[0], DISPATCH_METHOD, {TVariant::Int(3), TVariant::Real(0.5)}, &result), S_OK);
  EXPECT_DOUBLE_EQ(result.dblVal, 2 * 0.5 * 3);
  d->Release();
  FreeMapper(gauge);
}

TEST(Automation, PropertyPutsReachTheTypeInformationAsPutAndPutRef) {
  auto* gauge = new TGauge();
  IDispatch* d = DispatchOf(gauge);
  // With the get bit as well the type information would take the get (its first member of id
  // 2); the mapper hands it exactly the two put bits.
  for (const uint16_t flags : {uint16_t{DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYGET},
                               uint16_t{DISPATCH_PROPERTYPUT | DISPATCH_METHOD}, uint16_t{DISPATCH_PROPERTYPUTREF}}) {
    // Each pass writes a number the gauge does not hold yet (3, 4, then 5), so a put that went
    // astray would show.
    const double v = gauge->value + 1;
    EXPECT_EQ(Invoke(d, 2, flags, {TVariant::Real(v)}), S_OK) << flags;
    EXPECT_EQ(gauge->value, v) << flags;
  }
  TVariant result;
  EXPECT_EQ(Invoke(d, 2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.dblVal, gauge->value);
  d->Release();
  FreeMapper(gauge);
}

TEST(Automation, AnExceptionInAMemberComesBackAsAnError) {
  auto* gauge = new TGauge();
  IDispatch* d = DispatchOf(gauge);
  TExcepInfo excep;
  EXPECT_EQ(Invoke(d, 3, DISPATCH_METHOD, {}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.bstrDescription, "gauge stuck");
  EXPECT_EQ(Invoke(d, 1, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT);
  d->Release();
  FreeMapper(gauge);
}

TEST(Automation, AnObjectHandedOutAsAnInterfaceOutlivesFreeMapper) {
  const int before = TGauge::destroyed;
  auto* gauge = new TGauge();
  IDispatch* d = DispatchOf(gauge);
  // One reference from creation and one from DispatchOf; FreeMapper gives up the first, and the
  // object lives until d is released.
  EXPECT_EQ(gauge->RefCount(), 2);
  FreeMapper(gauge);
  EXPECT_EQ(TGauge::destroyed, before);
  TVariant result;
  EXPECT_EQ(Invoke(d, 2, DISPATCH_PROPERTYGET, {}, &result), S_OK);  // still whole
  EXPECT_EQ(result.dblVal, 2);
  d->Release();
  EXPECT_EQ(TGauge::destroyed, before + 1);
}

TEST(Automation, CurveObjectsHaveNoTypeInformation) {
  TKTRefCurve curve;
  EXPECT_EQ(curve.TypeLibraryName(), IncludeTrailingSlash(ExecutableFolder()) + "TypeLibraries/");
  IDispatch* d = DispatchOf(&curve);
  uint32_t count = 7;
  EXPECT_EQ(d->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  // Without type information the index makes no difference: 0 and 1 both give E_NOTIMPL, where the
  // gauge answers index 1 with DISP_E_BADINDEX.
  EXPECT_EQ(d->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(d->GetTypeInfo(1, 0, &info), E_NOTIMPL);
  const std::string name = "SpanCount";
  int32_t id = 0;
  EXPECT_EQ(d->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), E_NOTIMPL);
  EXPECT_EQ(Invoke(d, 1, DISPATCH_METHOD, {}), E_NOTIMPL);
  // Unlike GetTypeInfo this succeeds and hands out null, so a caller has to test the pointer as
  // well as the result.
  EXPECT_EQ(curve.GetClassInfo(&info), S_OK);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(curve.InterfaceGuid(), GUID_NULL);
  d->Release();
}

// Its type library is wherever the test says, read once.
class TLateGauge : public TGauge {
 public:
  std::string TypeLibraryName() const override { return file; }
  // Has to be set before the first object of the class is asked for type information, since that
  // one lookup decides for all later objects.
  static inline std::string file;
};

// Its interface table refuses with an exception.
class TBrokenGauge : public TGauge {
 protected:
  void* GetInterface(const TGUID& iid) override {
    if (iid == kGaugeIid) throw std::runtime_error("no table");
    return TGauge::GetInterface(iid);
  }
};

TEST(Automation, AClassIsLookedUpOnceAndAFailedLookupStays) {
  TempDir dir;
  TLateGauge::file = PathTextFromNative((dir / "late.kvtlb").string());
  const int32_t entries = DispatchInfoList->Count();
  auto* late = new TLateGauge();
  uint32_t count = 7;
  EXPECT_EQ(late->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);  // no file yet
  WriteFileBytes(dir / "late.kvtlb", ReadFileBytes(std::string(KV_TEST_DATA) + "/curves/gauge.kvtlb"));
  auto* another = new TLateGauge();
  EXPECT_EQ(another->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);  // not looked for again
  EXPECT_EQ(DispatchInfoList->Count(), entries + 1);
  EXPECT_GE(DispatchInfoList->IndexOfClass(typeid(TLateGauge)), 0);

  auto* broken = new TBrokenGauge();
  // The library name is TGauge's working one, so the missing type information comes from the
  // throwing GetInterface alone; the exception does not reach the caller.
  EXPECT_EQ(broken->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(broken->Invoke(1, GUID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);
  for (TObjMapper* object : {static_cast<TObjMapper*>(late), static_cast<TObjMapper*>(another),
                             static_cast<TObjMapper*>(broken)})
    FreeMapper(object);
}

TEST(Automation, TheListFreesItsEntriesWithTheirTypeInformation) {
  // A list apart from DispatchInfoList, so the first class registered gets index 0 whatever ran
  // before.
  auto* list = new TKTDispatchInfoList();
  TGauge gauge;
  const int32_t index = list->Register(gauge);
  ASSERT_EQ(index, 0);
  ITypeInfo* info = list->Items(0)->TypeInfo;
  ASSERT_TRUE(info);
  // Release returns the count that is left, so this pair reads the count without changing it.
  info->AddRef();
  EXPECT_EQ(info->Release(), 1u);  // the entry's own reference
  EXPECT_TRUE(list->Items(0)->HasInterfaceEntry);
  EXPECT_EQ(list->IndexOfClass(typeid(TGauge)), 0);
  EXPECT_EQ(list->IndexOfClass(typeid(TKTRefCurve)), -1);
  TObjMapper* owner = list;
  ReleaseMapper(owner);
}

}  // namespace
}  // namespace kv::test
