#pragma once
// The system's texts are 8-bit: Windows-1251 ("ANSI") everywhere, 866 ("OEM") where a stored
// format or the console asks for it. UTF-8 is met only at the edges: the screen, file-system
// names and the terminal.
#include <string>
#include <string_view>

namespace kv::platform {

enum class CodePage { Ansi1251, Oem866 };

std::string ToUtf8(std::string_view text, CodePage page = CodePage::Ansi1251);
// Characters the code page cannot hold become '?'; malformed UTF-8 bytes become '?' too.
std::string FromUtf8(std::string_view utf8, CodePage page = CodePage::Ansi1251);

std::string AnsiToOem(std::string_view ansi);
std::string OemToAnsi(std::string_view oem);

}  // namespace kv::platform
