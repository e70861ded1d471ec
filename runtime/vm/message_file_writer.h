#pragma once
// Builds the message file from its text table.
//
// Table (UTF-8): '#' starts a comment line; "[NAME]" starts a module's section; every
// other non-blank line is "<number> <text>" or "<number> <Name> = <text>", the Name a C++
// identifier that the code raises the message by; "<number> <Name> =" names an error that has
// no message. Texts become Windows-1251, at most 80 bytes. Module names keep their letter
// case: lookups are exact.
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

// Module name -> (number -> the message's name), for the messages that have one.
using TMessageNames = std::map<std::string, std::map<int, std::string>>;

// Throws MessageTableError naming the line at fault (also a name given twice in a module).
// The names go to `names` when given.
TMessageTable ParseMessageTable(std::string_view utf8, TMessageNames* names = nullptr);
// The message file's bytes: header, the blocks, then the index sorted by name.
std::string WriteMessageFile(const TMessageTable& table);
// The header of one module's error names: namespace kv::err::<module in lower case>, one
// constant a message, its text (UTF-8) beside it. Throws MessageTableError when a message of
// the module has no name or the module's name is no identifier.
std::string WriteErrorNamesHeader(const std::string& module, const std::map<int, std::string>& texts,
                                  const TMessageNames& names);
// The reference of every module's errors for readers (Markdown, UTF-8): a table a module,
// each row its number, name and text.
std::string WriteErrorReference(const TMessageTable& table, const TMessageNames& names);

}  // namespace kv
