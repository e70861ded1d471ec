#pragma once
// What the console's line editor is given for a KIMS input field: the keys that end the edit
// and the filters of the field's kind of value.
#include "shell/console/line_edit.h"

namespace kv {

enum class TKimsEntry { Text, Real, Integer, Date };

struct TKimsFieldEditing {
  TConsoleExitKeys Exits;  // Enter, Escape, up, down and F1..F12
  TLineTextFilter TextFilter;
  TLineKeyFilter KeyFilter;
};

TKimsFieldEditing KimsFieldEditing(TKimsEntry entry);

}  // namespace kv
