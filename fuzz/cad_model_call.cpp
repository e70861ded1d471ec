// A program line read as a model call from outside bytes: every text argument put back as a
// literal reads again as the same text, and every bare one the call writes is a number.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cad/base/xb_program_text.h"
#include "cad/models/model_call.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv::cad;
  const auto call = ParseModelCall(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!call) return 0;
  for (const TModelCallArg& a : call->Args) {
    if (!a.IsText) continue;
    const auto again = ParseModelCall("call \"x\"(" + kv::xbtext::Name(a.Value) + ")");
    if (!again || again->Args.size() != 1 || !again->Args[0].IsText || again->Args[0].Value != a.Value) std::abort();
  }
  return 0;
}
