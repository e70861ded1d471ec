#pragma once
// Automation over the object model of interfaces.h: late binding by name through type
// information, with the argument, result and exception blocks of a dispatch call and the
// error information a failed call leaves behind.
//
// A call goes IDispatch::Invoke -> ITypeInfo::Invoke -> the member's entry in the call table
// of the interface the type information describes (IDispatchTarget). Member k of an interface
// in its type library is entry k of that table; the type information checks the argument
// count and converts every argument to the member's declared type before the entry runs.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/interfaces.h"

namespace kv::platform {

inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
inline constexpr HRESULT TYPE_E_INVDATAREAD = static_cast<HRESULT>(0x80028018u);
inline constexpr HRESULT TYPE_E_UNSUPFORMAT = static_cast<HRESULT>(0x80028019u);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);

inline bool Failed(HRESULT hr) { return hr < 0; }

// Invoke's flags; a member's kind is one of them.
enum : uint16_t {
  DISPATCH_METHOD = 0x1,
  DISPATCH_PROPERTYGET = 0x2,
  DISPATCH_PROPERTYPUT = 0x4,
  DISPATCH_PROPERTYPUTREF = 0x8,
};
// The named argument that carries a property put's value; an unknown name's id.
inline constexpr int32_t DISPID_PROPERTYPUT = -3;
inline constexpr int32_t DISPID_UNKNOWN = -1;

// The types an argument or a result may have.
enum VARTYPE : uint16_t {
  VT_EMPTY = 0,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_VARIANT = 12,  // declared type only: any of the above is taken as it is
  VT_VOID = 24,     // declared result type only: none
};

struct TVariant {
  VARTYPE vt = VT_EMPTY;
  int32_t lVal = 0;      // VT_I4
  double dblVal = 0;     // VT_R8
  bool boolVal = false;  // VT_BOOL
  std::string bstrVal;   // VT_BSTR, a Windows-1251 text

  static TVariant Int(int32_t v);
  static TVariant Real(double v);
  static TVariant Bool(bool v);
  static TVariant Text(std::string v);
};

// S_OK with `dst` holding `src` as type `vt`; DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW when it
// cannot (`dst` is then left as it was). Reals become integers rounded half to even; texts
// convert to and from numbers in the locale-free form with "."; VT_VARIANT copies.
HRESULT VariantChangeType(TVariant& dst, const TVariant& src, VARTYPE vt);

// The arguments of a call, the last one first (rgvarg[cArgs - 1] is the first argument). The
// first cNamedArgs of rgvarg are named: rgdispidNamedArgs[i] is the parameter rgvarg[i] goes
// to (its position, or DISPID_PROPERTYPUT for a put's value).
struct TDispParams {
  TVariant* rgvarg = nullptr;
  const int32_t* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

// What a member that failed with DISP_E_EXCEPTION reports.
struct TExcepInfo {
  uint16_t wCode = 0;
  std::string bstrSource;
  std::string bstrDescription;
  std::string bstrHelpFile;
  uint32_t dwHelpContext = 0;
  HRESULT scode = S_OK;
};

// The error information of the calling thread: set by a method that fails, taken (and
// cleared) by the caller that wants the details.
struct TErrorInfo {
  TGUID guid{};
  std::string source;
  std::string description;
  std::string helpFile;
  uint32_t helpContext = 0;
};
void SetErrorInfo(const TErrorInfo& info);
void ClearErrorInfo();
// False when none is set.
bool GetErrorInfo(TErrorInfo& info);

// Call inside a catch block: the exception being handled becomes E_UNEXPECTED, its text the
// thread's error information for the interface `iid`, with the help file and source given.
HRESULT HandleSafeCallException(const TGUID& iid, std::string_view helpFile = {},
                                std::string_view source = {}) noexcept;

class ITypeInfo;

inline constexpr TGUID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr TGUID IID_ITypeInfo{0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr TGUID IID_ITypeLib{0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr TGUID IID_IProvideClassInfo{0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr TGUID IID_ISupportErrorInfo{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
inline constexpr TGUID GUID_NULL{};

// Late binding: member ids by name, and calls of members by id.
class IDispatch : public IInterface {
 public:
  virtual HRESULT GetTypeInfoCount(uint32_t* count) = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, uint32_t locale, ITypeInfo** typeInfo) = 0;
  // names[0] is a member, the others its parameters; an unknown name gets DISPID_UNKNOWN.
  virtual HRESULT GetIDsOfNames(const TGUID& iid, const std::string* names, uint32_t count, uint32_t locale,
                                int32_t* dispIds) = 0;
  virtual HRESULT Invoke(int32_t dispId, const TGUID& iid, uint32_t locale, uint16_t flags, TDispParams* params,
                         TVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

class IProvideClassInfo : public IInterface {
 public:
  virtual HRESULT GetClassInfo(ITypeInfo** typeInfo) = 0;

 protected:
  ~IProvideClassInfo() = default;
};

class ISupportErrorInfo : public IInterface {
 public:
  // S_OK when the object leaves error information for failures of that interface.
  virtual HRESULT InterfaceSupportsErrorInfo(const TGUID& iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// An interface that automation calls into: entry k of its call table is member k of the
// interface in its type library. An entry gets the arguments in declared order, converted to
// their declared types, and leaves the result (if any) in `result`.
class IDispatchTarget : public IInterface {
 public:
  using Member = HRESULT (*)(IDispatchTarget* self, TVariant* args, uint32_t count, TVariant* result);
  struct CallTable {
    const Member* members;
    uint32_t count;
  };
  virtual CallTable Calls() = 0;

 protected:
  ~IDispatchTarget() = default;
};

// The description of one interface.
class ITypeInfo : public IInterface {
 public:
  virtual TGUID Guid() = 0;
  virtual HRESULT GetIDsOfNames(const std::string* names, uint32_t count, int32_t* memberIds) = 0;
  // Calls member `memberId` of the kind `flags` selects on `instance`, an implementation of
  // the interface this describes.
  virtual HRESULT Invoke(IDispatchTarget* instance, int32_t memberId, uint16_t flags, TDispParams* params,
                         TVariant* result, TExcepInfo* excepInfo, uint32_t* argErr) = 0;

 protected:
  ~ITypeInfo() = default;
};

class ITypeLib : public IInterface {
 public:
  virtual uint32_t GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo** typeInfo) = 0;
  // TYPE_E_ELEMENTNOTFOUND when the library describes no interface of that identifier.
  virtual HRESULT GetTypeInfoOfGuid(const TGUID& guid, ITypeInfo** typeInfo) = 0;

 protected:
  ~ITypeLib() = default;
};

}  // namespace kv::platform
