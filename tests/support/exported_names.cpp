/*
 * Lets nm write the library's dynamic symbols to a temporary file and collects the last word of
 * each line whose type letter is not lower case.
 */
#include "tests/support/exported_names.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace kv::test {

std::set<std::string> ExportedNames(const std::filesystem::path& library) {
  TempDir dir;
  const std::filesystem::path list = dir / "nm.txt";
  const std::string command = "nm -D --defined-only '" + library.string() + "' > '" + list.string() + "'";
  std::set<std::string> names;
  if (std::system(command.c_str()) != 0) return names;
  std::istringstream in(ReadFileBytes(list));
  for (std::string line; std::getline(in, line);) {
    // "address type name"; a lower-case type is a local symbol.
    const size_t blank = line.rfind(' ');
    // In "0000 T foo" the last blank is at 6 and the type letter at 5.
    if (blank == std::string::npos || blank < 2 || std::islower(static_cast<unsigned char>(line[blank - 1]))) continue;
    names.insert(line.substr(blank + 1));
  }
  return names;
}

}  // namespace kv::test
