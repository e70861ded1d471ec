#pragma once
// The dialogs' own texts are written here in UTF-8 and used in Windows-1251.
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace kv::planning {

inline std::string W(std::string_view utf8) { return platform::FromUtf8(utf8); }
// The caption of the module's message boxes (its resource text).
inline std::string ModuleCaption() { return W("КАВРО ТП"); }

}  // namespace kv::planning
