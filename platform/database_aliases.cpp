/*
 * Turns names and texts into what a database connection needs: an ini section becomes an alias,
 * its password file gives the password, and a connection string becomes key and value pairs. The
 * functions keep no state between calls; each alias lookup reads the ini file again. A caller
 * finds an alias or parses a string, fetches the password, then hands driver, path and account to
 * NewConnection, which picks the engine. Malformed strings and refused password files throw
 * TDbError, whereas an alias file that does not load yields no aliases.
 */
#include "platform/database_aliases.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv::platform::db {

std::string AliasFilePath() {
  // An empty variable counts as unset.
  if (const char* v = std::getenv("KV_DB_ALIASES"); v && *v) return v;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME is taken: with "cfg" in it the path starts from HomeFolder()
  // + "/.config" instead.
  const std::string base = config && *config == '/' ? config : HomeFolder() + "/.config";
  return base + "/kavro3/aliases.ini";
}

std::vector<TDbAlias> ReadAliases() {
  IniFile ini;
  std::vector<TDbAlias> out;
  if (!ini.Load(AliasFilePath())) return out;
  for (const std::string& section : ini.Sections()) {
    TDbAlias a;
    a.name = section;
    const std::string driver = AnsiUpperCase(ini.ReadString(section, "Driver", "FOLDER"));
    // An absent or unknown driver name ends as Folder. "sqlite" in small letters still matches,
    // since the text was upper-cased first.
    a.driver = driver == "FIREBIRD" ? TDbDriver::Firebird
               : driver == "SQLITE" ? TDbDriver::Sqlite
               : driver == "JET"    ? TDbDriver::Jet
                                    : TDbDriver::Folder;
    a.path = NativePath(ini.ReadString(section, "Path", ""));
    a.user = ini.ReadString(section, "User", "");
    if (const std::string file = ini.ReadString(section, "PasswordFile", ""); !file.empty()) a.passwordFile = NativePath(file);
    a.role = ini.ReadString(section, "Role", "");
    out.push_back(std::move(a));
  }
  return out;
}

std::optional<TDbAlias> FindAlias(std::string_view name) {
  // The first matching section wins when two names differ only in letter case.
  for (auto& a : ReadAliases())
    if (AnsiUpperCase(a.name) == AnsiUpperCase(name)) return a;
  return std::nullopt;
}

std::string ReadAliasPassword(const TDbAlias& alias) {
  if (alias.passwordFile.empty()) return {};
  const std::string& file = alias.passwordFile;
  // Opened without following a link, then judged by what was opened.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw TDbError(FromUtf8("Файл пароля не читается: ") + file);
  struct stat st {};
  std::string text;
  // The tests run on the open descriptor, so they concern the very file that is read below. Mode
  // 0600 passes and 0640 does not.
  bool private_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                  (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
  if (private_) {
    char buf[512];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < 4096;) text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!private_) throw TDbError(FromUtf8("Файл пароля доступен не только владельцу: ") + file);
  // The password ends at the first CR or LF, so a closing line break does not become part of it.
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

TConnectionPairs ParseConnectionString(std::string_view t) {
  TConnectionPairs out;
  size_t i = 0;
  auto blanks = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  while (i < t.size()) {
    blanks();
    if (i < t.size() && t[i] == ';') {
      ++i;
      continue;
    }
    if (i >= t.size()) break;
    // Blanks around the key and before the value are dropped: " User = bob ;" gives the pair User,
    // bob.
    const size_t eq = t.find('=', i);
    if (eq == std::string_view::npos) throw TDbError(FromUtf8("Ошибка в строке соединения: ") + std::string(t));
    std::string key(t.substr(i, eq - i));
    while (!key.empty() && key.back() == ' ') key.pop_back();
    i = eq + 1;
    blanks();
    std::string value;
    if (i < t.size() && (t[i] == '"' || t[i] == '\'')) {
      const char q = t[i++];
      for (;;) {
        if (i >= t.size()) throw TDbError(FromUtf8("Ошибка в строке соединения: ") + std::string(t));
        if (t[i] == q) {
          // Inside quotes a doubled quote stands for one character and a single one ends the
          // value: "a;""b" reads as a;"b.
          if (i + 1 < t.size() && t[i + 1] == q) {
            value += q;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += t[i++];
      }
      blanks();
      if (i < t.size() && t[i] != ';') throw TDbError(FromUtf8("Ошибка в строке соединения: ") + std::string(t));
    } else {
      const size_t end = std::min(t.find(';', i), t.size());
      value = std::string(t.substr(i, end - i));
      while (!value.empty() && value.back() == ' ') value.pop_back();
      i = end;
    }
    // A repeated key is kept as a further pair; ConnectionValue is where the last one wins.
    out.emplace_back(std::move(key), std::move(value));
  }
  return out;
}

std::string QuoteConnectionValue(std::string_view value) {
  // The reader skips blanks and tabs before a value and cuts blanks after an unquoted one.
  const bool plain = value.find_first_of(";'\"") == std::string_view::npos && !value.empty() &&
                     value.front() != ' ' && value.front() != '\t' && value.back() != ' ';
  if (plain) return std::string(value);
  // The value a"b;c goes out as "a""b;c", and an empty value as a bare pair of quotes.
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string ConnectionValue(const TConnectionPairs& pairs, std::string_view key) {
  std::string value;
  for (const auto& [k, v] : pairs)
    if (AnsiUpperCase(k) == AnsiUpperCase(key)) value = v;
  return value;
}

std::unique_ptr<TDbConnection> NewConnection(TDbDriver driver, const std::string& path, const std::string& user,
                                             const std::string& password, const std::string& role) {
  switch (driver) {
    case TDbDriver::Firebird: return NewFirebirdConnection(path, user, password, false, role);
    case TDbDriver::Sqlite: return NewSqliteConnection(path);
    case TDbDriver::Folder: {
      // An empty path means the current folder.
      const std::string folder = NativePath(path.empty() ? std::string_view(".") : std::string_view(path));
      return NewSqliteConnection(folder + "/kavro.sqlite", folder);
    }
    case TDbDriver::Jet: return NewJetConnection(path);
  }
  // Reached only by a driver number outside the enumeration, since each named driver returns
  // above.
  throw TDbError("unknown database driver");
}

}  // namespace kv::platform::db
