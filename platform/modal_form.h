#pragma once
// A form shown modally: it stays until its modal result becomes non-zero or it hides.
// Answerable without a person: a responder installed by a test acts on the form, else a
// scripted answer (KV_ANSWERS) is the result, else on a screen the events are pumped, else
// the form ends at once with the cancel result 2 (the question goes to standard error).
#include <functional>

#include "platform/form.h"

namespace kv::platform {

// Acts on the shown form: sets `result` (a button's modal result) or closes the form.
using TModalFormResponder = std::function<void(TForm& form, int& result)>;
TModalFormResponder SetModalFormResponder(TModalFormResponder responder);
bool ModalFormResponderInstalled();

// `result` is the form's modal result field, which its buttons set; it starts at 0.
int ShowModalForm(TForm& form, int& result);

}  // namespace kv::platform
