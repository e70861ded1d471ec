#pragma once
// Builds the message file from its text table.
//
// Table (UTF-8): '#' starts a comment line; "[NAME]" starts a module's section; every
// other non-blank line is "<number> <text>". Texts become Windows-1251, at most 80 bytes.
// Module names keep their letter case: lookups are exact.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

class MessageTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Module name -> (number -> text), all Windows-1251.
using TMessageTable = std::map<std::string, std::map<int, std::string>>;

// Throws MessageTableError naming the line at fault.
TMessageTable ParseMessageTable(std::string_view utf8);
// The message file's bytes: header, the blocks, then the index sorted by name.
std::string WriteMessageFile(const TMessageTable& table);

}  // namespace kv
