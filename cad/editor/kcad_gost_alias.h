#pragma once
// The database alias "gost" of the normal linear sizes' tables: the folder "bases" of the
// library folder, in the user's own alias table. It is written only when missing or
// different, and every other alias of the table stays as it was.
#include <string_view>

namespace kv::cad {

// False when the folder is missing or the table cannot be written.
bool KcadRegisterGostAlias(std::string_view libraryDir);

}  // namespace kv::cad
