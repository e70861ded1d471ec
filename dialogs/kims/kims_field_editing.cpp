#include "dialogs/kims/kims_field_editing.h"

#include "core/string_helpers.h"
#include "platform/virtual_keys.h"

namespace kv {

TKimsFieldEditing KimsFieldEditing(TKimsEntry entry) {
  TKimsFieldEditing e;
  for (int key : {platform::VK_RETURN, platform::VK_ESCAPE, platform::VK_UP, platform::VK_DOWN})
    e.Exits.set(static_cast<size_t>(key));
  for (int k = platform::VK_F1; k <= platform::VK_F12; ++k) e.Exits.set(static_cast<size_t>(k));
  switch (entry) {
    case TKimsEntry::Real:
      e.KeyFilter = KeyFilterFloat;
      e.TextFilter = [](const std::string& t, std::string& out) { out = StrKeepFloatChars(t); };
      break;
    case TKimsEntry::Integer:
      e.KeyFilter = KeyFilterInteger;
      e.TextFilter = [](const std::string& t, std::string& out) { out = StrKeepIntChars(t); };
      break;
    case TKimsEntry::Date:
      e.KeyFilter = KeyFilterDate;
      break;
    case TKimsEntry::Text:
      break;
  }
  return e;
}

}  // namespace kv
