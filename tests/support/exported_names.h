#pragma once
// The names a shared library exports, as `nm -D --defined-only` lists them (local entries,
// which the sanitizers' builds leave in the dynamic table, are no exports).
#include <filesystem>
#include <set>
#include <string>

namespace kv::test {

// Empty when nm cannot read the library.
std::set<std::string> ExportedNames(const std::filesystem::path& library);

}  // namespace kv::test
