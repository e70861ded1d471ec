// The type information of one interface of a type library: names to ids, and calls of its
// members through the call table of an implementation.
#include <utility>

#include "platform/ansi_text.h"
#include "platform/type_library_data.h"

namespace kv::platform {
namespace {

class TTypeInfo final : public TRefCounted<ITypeInfo, IID_ITypeInfo> {
 public:
  TTypeInfo(std::shared_ptr<const TTypeLibraryData> library, size_t index)
      : library_(std::move(library)), type_((*library_)[index]) {}

  TGUID Guid() override { return type_.guid; }

  HRESULT GetIDsOfNames(const std::string* names, uint32_t count, int32_t* memberIds) override {
    if (count == 0) return S_OK;
    if (!names || !memberIds) return E_POINTER;
    for (uint32_t i = 0; i < count; ++i) memberIds[i] = DISPID_UNKNOWN;
    HRESULT hr = DISP_E_UNKNOWNNAME;
    for (const TTypeMember& m : type_.members) {
      if (!AnsiSameText(m.name, names[0])) continue;
      memberIds[0] = m.id;
      hr = S_OK;
      // Parameters are named by their position, in any member of that name.
      for (uint32_t i = 1; i < count; ++i)
        for (size_t p = 0; p < m.params.size(); ++p)
          if (AnsiSameText(m.params[p].name, names[i])) memberIds[i] = static_cast<int32_t>(p);
    }
    for (uint32_t i = 1; i < count && hr == S_OK; ++i)
      if (memberIds[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    return hr;
  }

  HRESULT Invoke(IDispatchTarget* instance, int32_t memberId, uint16_t flags, TDispParams* params, TVariant* result,
                 TExcepInfo* excepInfo, uint32_t* argErr) override {
    if (!instance) return E_INVALIDARG;
    size_t slot = 0;
    const TTypeMember* member = Find(memberId, flags, slot);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    const IDispatchTarget::CallTable calls = instance->Calls();
    if (slot >= calls.count || !calls.members[slot]) return DISP_E_MEMBERNOTFOUND;

    const TDispParams none;
    const TDispParams& given = params ? *params : none;
    std::vector<TVariant> args(member->params.size());
    HRESULT hr = Arrange(*member, given, args, argErr);
    if (Failed(hr)) return hr;

    TVariant value;
    ClearErrorInfo();
    try {
      hr = calls.members[slot](instance, args.data(), static_cast<uint32_t>(args.size()), &value);
    } catch (...) {
      hr = HandleSafeCallException(type_.guid, {}, type_.name);
    }
    if (Failed(hr)) return Report(hr, excepInfo);
    if (result) {
      *result = TVariant();
      if (member->result != VT_VOID) {
        hr = VariantChangeType(*result, value, member->result);
        if (Failed(hr)) return hr;
      }
    }
    return S_OK;
  }

 private:
  // The first member with that id whose kind the flags name, and its call-table entry.
  const TTypeMember* Find(int32_t memberId, uint16_t flags, size_t& slot) const {
    for (size_t i = 0; i < type_.members.size(); ++i)
      if (type_.members[i].id == memberId && (type_.members[i].kind & flags)) {
        slot = i;
        return &type_.members[i];
      }
    return nullptr;
  }

  // The arguments in declared order, each of its declared type.
  static HRESULT Arrange(const TTypeMember& member, const TDispParams& given, std::vector<TVariant>& args,
                         uint32_t* argErr) {
    if (given.cNamedArgs > given.cArgs || (given.cArgs && !given.rgvarg) ||
        (given.cNamedArgs && !given.rgdispidNamedArgs))
      return E_INVALIDARG;
    if (given.cArgs != args.size()) return DISP_E_BADPARAMCOUNT;
    std::vector<bool> filled(args.size(), false);
    for (uint32_t k = 0; k < given.cArgs; ++k) {
      size_t param;
      if (k < given.cNamedArgs) {
        const int32_t id = given.rgdispidNamedArgs[k];
        if (id == DISPID_PROPERTYPUT && (member.kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
          param = args.size() - 1;
        else if (id >= 0 && static_cast<size_t>(id) < args.size())
          param = static_cast<size_t>(id);
        else
          return Blame(argErr, k, DISP_E_PARAMNOTFOUND);
      } else {
        param = given.cArgs - 1 - k;  // the last argument comes first
      }
      if (filled[param]) return Blame(argErr, k, DISP_E_PARAMNOTFOUND);
      filled[param] = true;
      const HRESULT hr = VariantChangeType(args[param], given.rgvarg[k], member.params[param].type);
      if (Failed(hr)) return Blame(argErr, k, hr);
    }
    return S_OK;
  }

  static HRESULT Blame(uint32_t* argErr, uint32_t k, HRESULT hr) {
    if (argErr) *argErr = k;
    return hr;
  }

  // A member that failed with error information reports it as an exception.
  static HRESULT Report(HRESULT hr, TExcepInfo* excepInfo) {
    TErrorInfo info;
    if (!GetErrorInfo(info)) return hr;
    if (excepInfo) {
      *excepInfo = TExcepInfo();
      excepInfo->bstrSource = std::move(info.source);
      excepInfo->bstrDescription = std::move(info.description);
      excepInfo->bstrHelpFile = std::move(info.helpFile);
      excepInfo->dwHelpContext = info.helpContext;
      excepInfo->scode = hr;
    }
    return DISP_E_EXCEPTION;
  }

  std::shared_ptr<const TTypeLibraryData> library_;
  const TInterfaceType& type_;
};

}  // namespace

ITypeInfo* NewTypeInfo(std::shared_ptr<const TTypeLibraryData> library, size_t index) {
  return new TTypeInfo(std::move(library), index);
}

}  // namespace kv::platform
