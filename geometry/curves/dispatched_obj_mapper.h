#pragma once
// Automation for mapper objects: IDispatch answered from the type information that a type
// library gives for the object's class. A class names the interface that describes it
// (DispatchGuid) and the file of its type library (TypeLibraryName); both are looked up once
// per class, on the first automation call that needs them (dispatch_info.h).
//
// No automation method lets an exception out: it becomes an HRESULT, its text the thread's
// error information for the class's interface.
#include <cstddef>
#include <string>

#include "core/obj_mapper.h"
#include "platform/automation.h"

namespace kv {

class TKTDispatchInfo;

class TDispatchedObjMapper : public TObjMapper,
                             public platform::IProvideClassInfo,
                             public platform::ISupportErrorInfo,
                             public platform::IDispatch {
 public:
  // One reference count behind every interface.
  HRESULT QueryInterface(const TGUID& iid, void** out) override { return TObjMapper::QueryInterface(iid, out); }
  uint32_t AddRef() override { return TObjMapper::AddRef(); }
  uint32_t Release() override { return TObjMapper::Release(); }

  HRESULT GetClassInfo(platform::ITypeInfo** typeInfo) override;
  HRESULT InterfaceSupportsErrorInfo(const TGUID& iid) override;
  HRESULT GetTypeInfoCount(uint32_t* count) override;
  HRESULT GetTypeInfo(uint32_t index, uint32_t locale, platform::ITypeInfo** typeInfo) override;
  HRESULT GetIDsOfNames(const TGUID& iid, const std::string* names, uint32_t count, uint32_t locale,
                        int32_t* dispIds) override;
  HRESULT Invoke(int32_t dispId, const TGUID& iid, uint32_t locale, uint16_t flags, platform::TDispParams* params,
                 platform::TVariant* result, platform::TExcepInfo* excepInfo, uint32_t* argErr) override;

  // Class-level: the interface whose type information describes the class (null: none), and
  // the file of its type library (empty: the file of the library module this code is in).
  virtual TGUID DispatchGuid() const;
  virtual std::string TypeLibraryName() const;

  // The class's dispatch information, registered on first use; null before the curve library
  // is initialised.
  TKTDispatchInfo* DispatchInfo();
  platform::ITypeInfo* TypeInfo();  // no reference added
  TGUID InterfaceGuid();

 protected:
  void* GetInterface(const TGUID& iid) override;

 private:
  friend class TKTDispatchInfoList;
  // The interface the class gives for `iid`, as its distance from the object's mapper part.
  bool InterfaceOffset(const TGUID& iid, std::ptrdiff_t& offset);
  // Inside a catch block: the exception as an HRESULT with error information for the class.
  HRESULT SafeCallFailure() noexcept;
};

// Curve-library objects: their type libraries are looked for in the folder "TypeLibraries"
// beside the host executable.
class TKTTypesDispObjMapper : public TDispatchedObjMapper {
 public:
  std::string TypeLibraryName() const override;
};

}  // namespace kv
