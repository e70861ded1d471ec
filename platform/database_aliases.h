#pragma once
// Where named databases live: the alias table, an ini file with one section per alias
//   [NAME]
//   Driver=FIREBIRD | SQLITE | FOLDER
//   Path=the database file, or the folder of local tables
//   User=the database account (Firebird entries)
//   PasswordFile=a file holding that account's password on its first line (Firebird entries);
//                only its owner may read it
// read from $KV_DB_ALIASES, else $XDG_CONFIG_HOME/kavro3/aliases.ini (~/.config when unset).
// A folder of local tables: its dBASE files (NAME.dbf is table NAME) and one SQLite file,
// kavro.sqlite, for the tables made there; SQL over the folder runs in SQLite.
//
// Also the connection-string grammar ("key=value;key=value", a value in double or single
// quotes may hold ";" and doubles its own quote).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/database.h"

namespace kv::platform::db {

enum class TDbDriver : uint8_t { Firebird, Sqlite, Folder, Jet };

struct TDbAlias {
  std::string name;
  TDbDriver driver = TDbDriver::Folder;
  std::string path;  // native
  std::string user;
  std::string passwordFile;  // native; empty when none
  std::string role;          // the SQL role a Firebird attachment takes; empty when none
};

std::string AliasFilePath();
// Aliases in file order.
std::vector<TDbAlias> ReadAliases();
std::optional<TDbAlias> FindAlias(std::string_view name);  // letter case ignored

// The password of the entry's PasswordFile, empty when it names none. A file that is no regular
// file, that another user owns or that anyone but its owner may read or write throws TDbError,
// naming the file and never its content.
std::string ReadAliasPassword(const TDbAlias& alias);

using TConnectionPairs = std::vector<std::pair<std::string, std::string>>;
// Keys keep their spelling; values lose their quotes. A malformed text throws TDbError.
TConnectionPairs ParseConnectionString(std::string_view text);
// The value as the grammar reads it back unchanged.
std::string QuoteConnectionValue(std::string_view value);
// The last value of a key (letter case ignored), empty when absent.
std::string ConnectionValue(const TConnectionPairs& pairs, std::string_view key);

// A connection to the target (no attachment made yet).
std::unique_ptr<TDbConnection> NewConnection(TDbDriver driver, const std::string& path, const std::string& user,
                                             const std::string& password, const std::string& role = {});

}  // namespace kv::platform::db
