#include "platform/ffi_call.h"

#include <dlfcn.h>
#include <ffi.h>

namespace kv::platform {

bool FfiCall(void* function, const std::vector<TFfiArg>& args, TFfiResult result,
             TFfiValue& value) {
  if (!function) return false;
  const size_t n = args.size();
  std::vector<ffi_type*> types(n);
  std::vector<void*> values(n);
  for (size_t k = 0; k < n; ++k) {
    const TFfiArg& a = args[k];
    switch (a.Type) {
      case TFfiArg::Kind::Double:
        types[k] = &ffi_type_double;
        values[k] = const_cast<double*>(&a.D);
        break;
      case TFfiArg::Kind::Int32:
        types[k] = &ffi_type_sint32;
        values[k] = const_cast<int32_t*>(&a.I);
        break;
      case TFfiArg::Kind::Pointer:
        types[k] = &ffi_type_pointer;
        values[k] = const_cast<void**>(&a.P);
        break;
    }
  }
  ffi_type* rtype = result == TFfiResult::Double  ? &ffi_type_double
                    : result == TFfiResult::Int32 ? &ffi_type_sint32
                                                  : &ffi_type_void;
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(n), rtype,
                   n ? types.data() : nullptr) != FFI_OK)
    return false;
  // Integer results come back widened to a full register.
  union {
    double d;
    ffi_arg i;
  } out{};
  ffi_call(&cif, FFI_FN(function), &out, n ? values.data() : nullptr);
  if (result == TFfiResult::Double) value.D = out.d;
  if (result == TFfiResult::Int32) value.I = static_cast<int32_t>(out.i);
  return true;
}

void* OwnExecutableHandle() {
  static void* self = dlopen(nullptr, RTLD_NOW);
  return self;
}

}  // namespace kv::platform
