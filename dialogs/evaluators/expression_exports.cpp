// The CAD editor's build of the evaluator for the editor library, which reaches the run-time
// by C names only: the short string becomes its value; 0 when it cannot be evaluated (the
// text is then empty).
#include "core/short_string.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "platform/export.h"

KV_EXPORT uint8_t KcadCalcExpression(kv::ShortString* text) {
  if (!text) return 0;
  try {
    std::string value = text->Str();
    const bool ok = kv::CalcExpression(value, 255);
    *text = value;
    return ok ? 1 : 0;
  } catch (...) {
    *text = "";
    return 0;
  }
}
