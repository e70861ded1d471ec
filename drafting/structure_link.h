#pragma once
// The program's structures as the extension reaches them: the run-time library's field
// accessors bound through the launcher's loader when the extension is loaded. Texts are
// Windows-1251, at most 255 characters; rows count from 1, element 1.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::drafting {

// Loads the run-time library from the library folder and binds its accessors (a failure is
// shown in a message box and leaves them unbound).
void BindStructureAccessors();
// Both the reading and the writing accessor are bound; without them the exports touch nothing.
bool StructureAccessorsBound();

// The text of a STRING field; empty when there is none.
std::string ReadField(int32_t structure, int32_t row, std::string_view field);
void WriteField(int32_t structure, int32_t row, std::string_view field, std::string_view text);

}  // namespace kv::drafting
