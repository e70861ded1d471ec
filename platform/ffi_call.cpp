#include "platform/ffi_call.h"

#include <dlfcn.h>
#include <ffi.h>
#include <setjmp.h>
#include <signal.h>

#include <memory>
#include <mutex>

namespace kv::platform {

namespace {

// A fault of the called code (a bad address, an illegal instruction, an integer division by
// zero) ends that call instead of the process. The handlers are in place while a call runs;
// a fault anywhere else goes to the handler that was there before.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr int kFaultCount = sizeof kFaultSignals / sizeof kFaultSignals[0];

struct sigaction gPrevious[kFaultCount];
std::mutex gGuardLock;
int gGuardDepth = 0;
thread_local sigjmp_buf* tCallJump = nullptr;

void OnFault(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = tCallJump) {
    tCallJump = nullptr;
    siglongjmp(*jump, sig);
  }
  for (int k = 0; k < kFaultCount; ++k) {
    if (kFaultSignals[k] != sig) continue;
    const struct sigaction& before = gPrevious[k];
    if (before.sa_flags & SA_SIGINFO) {
      before.sa_sigaction(sig, info, context);
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
      before.sa_handler(sig);
    } else {
      // Back to the default: the faulting instruction runs again and ends the process.
      signal(sig, SIG_DFL);
    }
    return;
  }
}

// A call that overflows its stack faults with no stack left for the handler: the handler
// runs on a stack of its own, one per calling thread, put in place only where none is.
void EnsureFaultStack() {
  thread_local std::unique_ptr<char[]> own;
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  constexpr size_t kSize = 64 * 1024;
  if (!own) own = std::make_unique<char[]>(kSize);
  stack_t alt{};
  alt.ss_sp = own.get();
  alt.ss_size = kSize;
  sigaltstack(&alt, nullptr);
}

class TFaultGuard {
 public:
  TFaultGuard() {
    std::lock_guard lock(gGuardLock);
    if (gGuardDepth++ > 0) return;
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < kFaultCount; ++k) sigaction(kFaultSignals[k], &action, &gPrevious[k]);
  }
  ~TFaultGuard() {
    std::lock_guard lock(gGuardLock);
    if (--gGuardDepth > 0) return;
    for (int k = 0; k < kFaultCount; ++k) sigaction(kFaultSignals[k], &gPrevious[k], nullptr);
  }
};

// Calls through libffi; false when the called code faulted.
bool GuardedCall(ffi_cif* cif, void* function, void* out, void** values) {
  EnsureFaultStack();
  TFaultGuard guard;
  // Whichever way the call ends (also by an exception), a call from within a call finds
  // its own jump again.
  struct TRestore {
    sigjmp_buf* Outer;
    ~TRestore() { tCallJump = Outer; }
  } restore{tCallJump};
  sigjmp_buf jump;
  if (sigsetjmp(jump, 1) != 0) return false;
  tCallJump = &jump;
  ffi_call(cif, FFI_FN(function), out, values);
  return true;
}

}  // namespace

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
  if (!GuardedCall(&cif, function, &out, n ? values.data() : nullptr)) return false;
  if (result == TFfiResult::Double) value.D = out.d;
  if (result == TFfiResult::Int32) value.I = static_cast<int32_t>(out.i);
  return true;
}

void* OwnExecutableHandle() {
  static void* self = dlopen(nullptr, RTLD_NOW);
  return self;
}

}  // namespace kv::platform
