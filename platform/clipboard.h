#pragma once
// The system clipboard's plain text. Texts are Windows-1251; what is put there belongs to the
// clipboard and outlives whoever put it.
#include <string>
#include <string_view>

namespace kv::platform {

// False when the clipboard cannot take the text (it is then left as it was).
bool SetClipboardText(std::string_view text);
// Empty when the clipboard holds no text.
std::string GetClipboardText();

}  // namespace kv::platform
