#pragma once
// The library's string resources: texts of the library looked up by identifier, as a module's
// string table. A host can give other texts for the same identifiers as resources of type
// "STRING" named by the decimal identifier in its resource bundle; they take precedence.
#include <cstdint>
#include <string>

namespace kv {

// Identifiers of the message dialog's captions, by dialog type.
inline constexpr std::uint32_t kStrDialogWarning = 65120;
inline constexpr std::uint32_t kStrDialogError = 65121;
inline constexpr std::uint32_t kStrDialogInformation = 65122;
inline constexpr std::uint32_t kStrDialogConfirmation = 65123;

// The text of a string resource (Windows-1251), empty when there is none. Loading goes
// through a buffer of 1024 bytes, so at most 1023 characters come back.
std::string LoadLibraryString(std::uint32_t id);

}  // namespace kv
