#pragma once
// Library paths: "{alias}\rest" names a file of a model library by its alias, "{$BLOCKS$}\rest"
// one of the blocks folder; anything else is a path as it stands.
#include <optional>
#include <string>
#include <string_view>

#include "cad/editor/kcad_model_aliases.h"

namespace kv::cad {

// The path with its alias expanded (the alias name ignores letter case); an alias that names
// no library leaves the path as it was.
std::string KcadModelFullPath(std::string_view path, const tModelAliases& aliases, std::string_view blocksDir);
// The folder without its trailing separator.
std::string KcadWithoutTrailingSeparator(std::string_view folder);
// The file `rest` (a path below `folder`) when it stays inside the folder: no "..", no drive or
// absolute part; nothing otherwise.
std::optional<std::string> KcadPathInside(std::string_view folder, std::string_view rest);

}  // namespace kv::cad
