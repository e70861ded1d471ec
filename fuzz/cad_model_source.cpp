// A model's program text from outside bytes: the parameter section gives bounded rows, its
// header record keeps its length fields, its call statement reads back with every text as it
// was, and its raw values read back as they were packed (also from the input's own bytes).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cad/models/model_call.h"
#include "cad/models/model_records.h"
#include "cad/models/model_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv::cad;
  const auto lines = SplitModelLines(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto m = ParseModelSource(lines, 10, 20);
  if (!m) return 0;
  for (const TModelParam& p : m->Params)
    if (p.Caption.size() > 20 || p.Offset < 0 || static_cast<size_t>(p.Offset) > m->RawValues.size()) std::abort();
  const auto entries = ModelHeaderEntries(m->Params, 0, 0);
  if (const auto r = ModelHeaderRecord(":lib\\m.s", 1, static_cast<uint32_t>(m->Params.size()), entries)) {
    const auto u16 = [&](size_t at) { return static_cast<uint8_t>((*r)[at]) | static_cast<uint8_t>((*r)[at + 1]) << 8; };
    if (r->size() > kModelHeaderMax || static_cast<size_t>(u16(1)) != r->size() ||
        static_cast<size_t>(u16(267)) != entries.size())
      std::abort();
  }
  const auto call = MakeModelCall("{lib}\\m", m->Params);
  if (!call) std::abort();
  const auto back = ParseModelCall(*call);
  if (!back || back->Args.size() != m->Params.size()) std::abort();
  for (size_t i = 0; i < m->Params.size(); ++i)
    if (m->Params[i].Type == kParamText && (!back->Args[i].IsText || back->Args[i].Value != m->Params[i].Text)) std::abort();
  // The values as the inspector hands them back: the packed bytes give the same bytes again,
  // any other bytes are taken only within their size.
  auto again = *m;
  if (!again.UnpackRawValues(m->RawValues.data(), m->RawValues.size())) std::abort();
  again.PackRawValues();
  if (again.RawValues != m->RawValues) std::abort();
  again.UnpackRawValues(data, size);
  again.PackRawValues();
  for (const TModelParam& p : again.Params)
    if (static_cast<size_t>(p.Offset) > again.RawValues.size()) std::abort();
  return 0;
}
