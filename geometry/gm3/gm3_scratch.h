#pragma once
// The GM3 module's files live in the process's scratch folder under their own names, never
// in the current folder: what a file or link of those names there points to is not touched.
#include <string>
#include <string_view>

namespace kv {

// The path (UTF-8) of the module file `name` in the scratch folder.
std::string Gm3ScratchPath(std::string_view name);
// Makes the file empty (anew when it exists); false when it cannot be written.
bool Gm3RewriteEmpty(const std::string& path);
void Gm3EraseFile(const std::string& path);

}  // namespace kv
