// mkplanning: makes a process-planning database with its first administrator, and adds users
// to one as an administrator of it. See planning/README.md.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/users.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "platform/database_aliases.h"
#include "platform/machine_identity.h"
#include "platform/md5_digest.h"
#include "platform/process.h"
#include "platform/terminal_secret.h"
#include "tools/common/standard_options.h"
#include "tools/mkplanning/planning_schema.h"

namespace fs = std::filesystem;
namespace db = kv::platform::db;

namespace {

// Runs one of three commands chosen by the first argument: Create makes a database through isql-fb
// scripts and then stores the administrator's row over a direct connection, AddUser works through
// the metadata library as a logged-in administrator, and Secure runs only the rights script. Each
// checks its names and collects its passwords before it changes anything. Errors travel as
// TFailure or std::exception up to main, which prints them and returns 1. Command-line text is
// UTF-8 and is converted to Windows-1251 on its way to the database and the alias table, then back
// for messages.
const char* const kName = "mkplanning";

const char* const kUsage =
    "usage: mkplanning create --admin NAME [options] DATABASE\n"
    "       mkplanning add-user --admin NAME [options] USER\n"
    "       mkplanning secure [--alias NAME]\n"
    "       mkplanning --help | --version\n"
    "\n"
    "create makes a process-planning database from the schema, with NAME as its first\n"
    "administrator, and writes its alias entry. DATABASE is a file (opened with the embedded\n"
    "engine) or host/port:/path/file.fdb (a Firebird server). An existing database is never\n"
    "overwritten.\n"
    "  --admin NAME               the first administrator's user name\n"
    "  --full-name TEXT           the administrator's full name (NAME unless given)\n"
    "  --password-file FILE       the administrator's password on the file's first line; only\n"
    "                             its owner may read the file. Without it the password is typed\n"
    "                             twice at the terminal, without echo.\n"
    "  --alias NAME               the alias entry (PLANNING unless given)\n"
    "  --print-alias              print the entry instead of adding it to the alias table\n"
    "  --owner ACCOUNT            the database account that owns the database (embedded: the\n"
    "                             login name unless given; a server: required)\n"
    "  --owner-password-file FILE that account's password (a server), as for --password-file;\n"
    "                             the alias entry names the file\n"
    "\n"
    "add-user adds USER to the database of the alias, logged in as the administrator NAME\n"
    "(--admin, --password-file and --alias as above).\n"
    "  --full-name TEXT           the new user's full name\n"
    "  --user-password-file FILE  the new user's password; typed twice otherwise\n"
    "  --group                    USER is a group (it has no password)\n"
    "  --administrator            USER is an administrator too\n"
    "  --in-group GROUP           USER becomes a member of the group GROUP\n"
    "  --account-password-file FILE  (a database on a server) the password of USER's own\n"
    "                             server account, which the command makes under USER's name\n"
    "                             through the alias's account (one the server let manage\n"
    "                             accounts: its admin role); the planner's alias entry, printed,\n"
    "                             names that account and the file\n"
    "\n"
    "secure puts the rights the database holds itself into the database of the alias (one made\n"
    "before they existed), as the alias's account, which must own the database.\n"
    "\n"
    "The alias table is $KV_DB_ALIASES, else $XDG_CONFIG_HOME/kavro3/aliases.ini.\n";

// Not derived from std::exception on purpose of the handlers here: a catch of std::exception lets
// it pass, so its text reaches main without a second prefix.
struct TFailure {
  std::string text;  // UTF-8
};

// Being noreturn, it lets functions such as ReadPrivateFile end in a handler that calls it without
// returning a value.
[[noreturn]] void Fail(const std::string& text) { throw TFailure{text}; }

// The command line: the command, its options (name -> value; flags hold "") and one operand.
struct TCommandLine {
  std::string command;
  std::map<std::string, std::string> options;
  std::string operand;
  bool Has(const std::string& name) const { return options.count(name) != 0; }
  // The fallback stands in only for an option that is absent. One given as "" yields "", so
  // --alias "" does not become PLANNING but is refused later by IsPlainName.
  std::string Value(const std::string& name, const std::string& fallback = {}) const {
    auto it = options.find(name);
    return it == options.end() ? fallback : it->second;
  }
};

// Gives nothing for any wrong usage, which main answers with status 2. Options may stand before or
// after the operand, and one given twice keeps its last value.
std::optional<TCommandLine> ParseCommandLine(int argc, char** argv) {
  static const std::vector<std::string> valued = {"--admin", "--full-name", "--password-file", "--alias", "--owner",
                                                  "--owner-password-file", "--user-password-file", "--in-group",
                                                  "--account-password-file"};
  static const std::vector<std::string> flags = {"--print-alias", "--group", "--administrator"};
  if (argc < 2) return std::nullopt;
  TCommandLine line;
  line.command = argv[1];
  if (line.command != "create" && line.command != "add-user" && line.command != "secure") return std::nullopt;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
      if (i + 1 >= argc) return std::nullopt;
      // The next argument is taken as the value even if it begins with '-', so a full name may do
      // so.
      line.options[a] = argv[++i];
    } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
      line.options[a] = "";
    } else if (!a.empty() && a[0] == '-') {
      return std::nullopt;
    } else if (line.operand.empty()) {
      line.operand = a;
    } else {
      return std::nullopt;
    }
  }
  // The command secure logs in as the alias's account, so it takes neither an operand nor an
  // administrator; the other two commands need both.
  if (line.command == "secure") return line.operand.empty() && !line.Has("--admin") ? std::optional(line) : std::nullopt;
  if (line.operand.empty() || !line.Has("--admin")) return std::nullopt;
  return line;
}

// A text of the command line or a file as the database keeps it (Windows-1251); a character
// that code page lacks is refused rather than stored as '?'.
std::string Ansi(const std::string& utf8, const char* what) {
  std::string ansi = kv::platform::FromUtf8(utf8);
  // Converting back must give the very same bytes. A character that was lost comes back as
  // something else and is caught here.
  if (kv::platform::ToUtf8(ansi) != utf8) Fail(std::string(what) + " holds a character Windows-1251 has not");
  return ansi;
}

// Names that enter an ini section, a connection text or an isql-fb statement.
bool IsPlainName(const std::string& s) {
  if (s.empty() || s.size() > 31) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Wraps the file name in an otherwise empty alias, so that db::ReadAliasPassword applies the same
// reading rules as for a PasswordFile entry. Its error text is Windows-1251 and is converted for
// TFailure.
std::string ReadPrivateFile(const std::string& file) {
  db::TDbAlias holder;
  holder.passwordFile = file;
  try {
    return db::ReadAliasPassword(holder);
  } catch (const db::TDbError& e) {
    Fail(kv::platform::ToUtf8(e.what()));
  }
}

// A password from the file the option names, else typed twice at the terminal.
std::string Password(const TCommandLine& line, const std::string& option, const std::string& whose) {
  std::string password;
  if (line.Has(option)) {
    password = ReadPrivateFile(line.Value(option));
  } else {
    auto first = kv::platform::ReadSecretFromTerminal("Password for " + whose + ": ");
    if (!first) Fail("no terminal to type the password of " + whose + " at; give " + option);
    auto second = kv::platform::ReadSecretFromTerminal("The same password again: ");
    // The second entry may be missing altogether, so it is tested before it is compared, and again
    // before it is wiped.
    if (!second || *second != *first) {
      kv::platform::WipeSecret(*first);
      if (second) kv::platform::WipeSecret(*second);
      Fail("the two passwords differ");
    }
    kv::platform::WipeSecret(*second);
    password = std::move(*first);
  }
  if (password.empty()) Fail("the password of " + whose + " is empty");
  std::string ansi = Ansi(password, "the password");
  kv::platform::WipeSecret(password);
  return ansi;
}

// A folder only this user may enter, removed with what it holds.
class TPrivateFolder {
 public:
  TPrivateFolder() {
    std::random_device random;
    // create_directory returns false when the name is taken, so a folder that already exists is
    // never adopted; another random name is tried, up to 20 times.
    for (int attempt = 0; attempt < 20; ++attempt) {
      path_ = fs::temp_directory_path() / ("mkplanning-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(path_, ec)) {
        fs::permissions(path_, fs::perms::owner_all, ec);
        return;
      }
    }
    Fail("cannot make a private temporary folder");
  }
  ~TPrivateFolder() {
    // With an error code remove_all reports failure without throwing, which matters when the
    // destructor runs while a TFailure is unwinding.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// isql-fb on `script`, the account's name and password in its environment (never on its
// command line); its messages go to standard error as they come.
int RunIsql(const std::vector<std::string>& arguments, const std::string& user, const std::string& password) {
  const std::string isql = kv::platform::FindProgram("isql-fb");
  if (isql.empty()) Fail("isql-fb (the package firebird3.0-utils) is not installed");
  // The child inherits these variables from this process, so they are set before the start and
  // removed again once it has ended.
  setenv("ISC_USER", user.c_str(), 1);
  // Without a password the variable is removed, so that one inherited from the caller's shell is
  // not used by mistake.
  if (password.empty()) unsetenv("ISC_PASSWORD");
  else setenv("ISC_PASSWORD", password.c_str(), 1);
  std::vector<std::string> argv = {isql, "-q", "-bail", "-ch", "WIN1251"};
  for (const std::string& a : arguments) argv.push_back(kv::platform::FromUtf8(a));
  const int64_t pid = kv::platform::StartProcess(argv);
  if (pid < 0) Fail("cannot start isql-fb: " + kv::platform::LastProcessError());
  const int code = kv::platform::WaitProcess(pid, 200, {});
  unsetenv("ISC_PASSWORD");
  unsetenv("ISC_USER");
  return code;
}

// "host/port:/path" names a database on a server; anything else is a file.
bool OnServer(const std::string& database) {
  const size_t colon = database.find(':');
  return colon != std::string::npos && colon > 0 && database[0] != '/';
}

// Makes an SQL string literal by doubling each quote: it's becomes 'it''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// Builds one ini section. Without a password file the PasswordFile line is left out, as for a
// database opened with the embedded engine.
std::string AliasEntry(const std::string& alias, const std::string& database, const std::string& owner,
                       const std::string& ownerPasswordFile) {
  std::string entry = "[" + alias + "]\nDriver=FIREBIRD\nPath=" + database + "\nUser=" + owner + "\n";
  if (!ownerPasswordFile.empty()) entry += "PasswordFile=" + ownerPasswordFile + "\n";
  return entry;
}

// Appends to the table and leaves what it holds untouched; a table that does not exist reads as
// empty and is created. The caller must have checked that the alias is new.
void AddAliasEntry(const std::string& entry) {
  const fs::path table = db::AliasFilePath();
  std::error_code ec;
  if (table.has_parent_path()) fs::create_directories(table.parent_path(), ec);
  std::string before;
  {
    std::ifstream in(table, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream out(table, std::ios::binary | std::ios::app);
  // If the last line has no line break, the new "[alias]" header would join it and not start a
  // section.
  if (!before.empty() && before.back() != '\n') out << "\n";
  out << entry;
  // The flush brings out write errors, and it also fails if the file could not be opened, so a
  // folder that could not be made is reported here.
  if (!out.flush()) Fail("cannot write the alias table " + table.string());
}

// Order matters: checks and password first, then the database, its schema and rights, then the
// administrator, and the alias entry last. A failure before that last step therefore leaves no
// entry pointing to an unfinished database.
void Create(const TCommandLine& line) {
  const std::string database = line.operand;
  const std::string alias = line.Value("--alias", "PLANNING");
  if (!IsPlainName(alias)) Fail("the alias must be letters, digits and '_' (at most 31)");
  const std::string admin = Ansi(line.Value("--admin"), "the administrator's name");
  if (admin.empty() || admin.size() > 32) Fail("the administrator's name must have 1 to 32 characters");
  const std::string fullName = Ansi(line.Value("--full-name", line.Value("--admin")), "the full name");
  const bool server = OnServer(database);
  if (!server && !fs::path(database).is_absolute()) Fail("give the database file with its full path");
  // symlink_status does not follow links, so a dangling link at that path counts as existing too.
  if (!server && fs::exists(fs::symlink_status(database)))
    Fail("the database " + database + " exists already; it is left as it is");
  // With --print-alias the table is not touched, so an entry of the same name does not matter.
  if (!line.Has("--print-alias") && db::FindAlias(alias))
    Fail("the alias table " + db::AliasFilePath() + " has an entry " + alias + " already");

  std::string owner = line.Value("--owner");
  std::string ownerPassword, ownerPasswordFile;
  if (server) {
    if (owner.empty() || !line.Has("--owner-password-file"))
      Fail("a database on a server needs --owner and --owner-password-file");
    // Made absolute because the alias entry keeps this path and will be read from other working
    // folders.
    ownerPasswordFile = fs::absolute(line.Value("--owner-password-file")).string();
    ownerPassword = ReadPrivateFile(ownerPasswordFile);
  } else if (owner.empty()) {
    owner = kv::platform::EffectiveUserName();
  }
  // Firebird folds unquoted account names to upper case, so the entry and the login use that form.
  // The login builder becomes BUILDER; build-bot is refused below for its '-', and --owner must
  // then name another.
  for (char& c : owner) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!IsPlainName(owner)) Fail("the owner account must be letters, digits and '_' (at most 31); give --owner");

  std::string password = Password(line, "--password-file", "the administrator " + line.Value("--admin"));

  if (!server) {
    std::error_code ec;
    fs::create_directories(fs::path(database).parent_path(), ec);
    if (ec) Fail("cannot make the folder of " + database + ": " + ec.message());
  }
  // Its destructor removes the scripts on every way out of this function, including a Fail, which
  // main catches.
  TPrivateFolder work;
  const fs::path create = work.Path() / "create.sql";
  const fs::path schema = work.Path() / "planning.sql";
  const fs::path rights = work.Path() / "server_rights.sql";
  // Each temporary stream is closed at the end of its statement, so the scripts are complete on
  // disk before isql-fb reads them.
  std::ofstream(create, std::ios::binary) << "create database " << Quoted(kv::platform::FromUtf8(database))
                                          << " page_size 8192 default character set WIN1251;\n";
  std::ofstream(schema, std::ios::binary) << kv::tools::PlanningSchema();
  std::ofstream(rights, std::ios::binary) << kv::tools::ServerRightsSchema();
  // No database is named on this command line, because the script itself creates it; the two later
  // runs connect to it.
  if (RunIsql({"-i", create.string()}, owner, ownerPassword) != 0)
    Fail("the database " + database + " was not made (isql-fb said why above)");
  // Undoes the creation for a file. It may be called only after the first script succeeded, so
  // that it deletes a database made by this run.
  auto removeMade = [&] {
    std::error_code ec;
    if (!server) fs::remove(database, ec);
  };
  // Narrowed to the owner before the schema and the administrator's digest go in.
  if (!server) fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write);
  // The rights script runs only if the schema succeeded, as || stops at the first failure.
  if (RunIsql({"-i", schema.string(), database}, owner, ownerPassword) != 0 ||
      RunIsql({"-i", rights.string(), database}, owner, ownerPassword) != 0) {
    removeMade();
    Fail("the schema failed on " + database + (server ? " (the database stays on the server)" : "; removed it"));
  }

  // The administrator's row, through the same connection the libraries open.
  try {
    // The connection lives inside the try block, so it is destroyed before the handler deletes the
    // database file.
    auto connection = db::NewConnection(db::TDbDriver::Firebird, database, owner, ownerPassword);
    connection->Open();
    connection->StartTransaction();
    // The row is inserted directly, so StoredDigest is applied here; AddUser instead gives the
    // library the plain Md5Hex. The texts are bound as parameters and need no quoting.
    connection->Execute("insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values (?, ?, 'ADMIN', ?)",
                        {db::TDbValue::Of(admin), db::TDbValue::Of(fullName),
                         db::TDbValue::Of(kv::planning::StoredDigest(kv::platform::Md5Hex(password)))});
    connection->Commit();
    connection->Close();
  } catch (const std::exception& e) {
    kv::platform::WipeSecret(password);
    removeMade();
    Fail("the administrator was not stored: " + kv::platform::ToUtf8(e.what()));
  }
  kv::platform::WipeSecret(password);

  const std::string entry = AliasEntry(alias, kv::platform::FromUtf8(database), owner, ownerPasswordFile);
  if (line.Has("--print-alias")) {
    // Only the entry goes to standard output, so the output can be added to an alias table as it
    // stands.
    std::fputs(kv::platform::ToUtf8(entry).c_str(), stdout);
  } else {
    AddAliasEntry(entry);
    std::printf("made %s with the administrator %s; alias %s in %s\n", database.c_str(), line.Value("--admin").c_str(),
                alias.c_str(), db::AliasFilePath().c_str());
  }
}

// The metadata library's last error (Windows-1251) as this tool prints it.
std::string LastError() {
  char* text = nullptr;
  kvGetLastError(&text);
  std::string out = text ? kv::platform::ToUtf8(text) : std::string();
  if (out.empty()) out = kv::platform::ToUtf8(kv::platform::TakeCallFailure().value_or("unknown failure"));
  // Discards a failure still recorded when the text came from the library.
  kv::platform::TakeCallFailure();
  return out;
}

// Turns the database layer's error into a TFailure with UTF-8 text, as ReadPrivateFile does for a
// bare file.
std::string ReadAliasPasswordOf(const db::TDbAlias& entry) {
  try {
    return db::ReadAliasPassword(entry);
  } catch (const db::TDbError& e) {
    Fail(kv::platform::ToUtf8(e.what()));
  }
}

// The server's accounts are managed under its admin role, which the alias's account must hold.
std::unique_ptr<db::TDbConnection> AccountManager(const db::TDbAlias& entry) {
  std::string password = ReadAliasPasswordOf(entry);
  auto connection = db::NewFirebirdConnection(entry.path, entry.user, password, false, "RDB$ADMIN");
  kv::platform::WipeSecret(password);
  connection->Open();
  return connection;
}

// The account must have passed IsPlainName and be in upper case: it is put between double quotes
// unescaped, and quoted names are case-sensitive. The secret is a literal made by Quoted, because
// such statements take no parameters.
void MakeServerAccount(const db::TDbAlias& entry, const std::string& account, const std::string& secret, bool administrator) {
  try {
    auto connection = AccountManager(entry);
    connection->StartTransaction();
    // Quoted, so that a name the server reserves (ADMIN) is an account's name too; it is upper case.
    connection->Execute("create user \"" + account + "\" password " + Quoted(secret) + " using plugin Srp");
    // Granted in the same transaction as the account, so one commit covers both.
    if (administrator) connection->Execute("grant PLANNING_ADMIN to \"" + account + "\"");
    connection->Commit();
    connection->Close();
  } catch (const std::exception& e) {
    Fail("the server account " + account + " was not made: " + kv::platform::ToUtf8(e.what()));
  }
}

// Takes back what MakeServerAccount did when the user could not be stored. Errors derived from
// std::exception are dropped, so that the caller can report why the user was not stored.
void DropServerAccount(const db::TDbAlias& entry, const std::string& account) {
  try {
    auto connection = AccountManager(entry);
    connection->StartTransaction();
    connection->Execute("drop user \"" + account + "\" using plugin Srp");
    connection->Commit();
  } catch (const std::exception&) {
  }
}

// Checks options and names, then reads the secrets, then logs in, makes the server account if one
// was asked for, stores the user and last joins the group. After a successful login each failure
// handled below calls Logout before it throws.
void AddUser(const TCommandLine& line) {
  std::string accountEntry;
  const std::string alias = line.Value("--alias", "PLANNING");
  if (!IsPlainName(alias)) Fail("the alias must be letters, digits and '_' (at most 31)");
  if (!db::FindAlias(alias)) Fail("the alias table " + db::AliasFilePath() + " has no entry " + alias);
  const std::string code = Ansi(line.operand, "the user's name");
  if (code.size() > 32) Fail("the user's name must have at most 32 characters");
  const bool group = line.Has("--group");
  if (group && (line.Has("--user-password-file") || line.Has("--administrator")))
    Fail("a group has no password and is no administrator");

  const db::TDbAlias entry = *db::FindAlias(alias);
  const bool server = entry.driver == db::TDbDriver::Firebird && OnServer(entry.path);
  std::string account;
  if (server && !group && line.Has("--account-password-file")) {
    account = code;
    // The account gets the upper-case form of the user's name, while the user keeps the name as
    // typed: planner1 has the account PLANNER1.
    for (char& c : account) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!IsPlainName(account)) Fail("on a server a user's name is its account's: letters, digits and '_' (at most 31)");
  } else if (line.Has("--account-password-file")) {
    Fail(group ? "a group has no account of its own" : "--account-password-file is for a database on a server");
  }

  std::string adminPassword = Password(line, "--password-file", "the administrator " + line.Value("--admin"));
  // A group is asked for no password; for a user both passwords are collected before the library
  // is started.
  std::string userPassword = group ? std::string() : Password(line, "--user-password-file", "the user " + line.operand);
  std::string accountSecret;
  if (!account.empty()) accountSecret = ReadPrivateFile(line.Value("--account-password-file"));

  // Declared before InitTav, so DestroyTav runs on every way out, even when starting the library
  // fails halfway.
  struct TSession {
    ~TSession() { DestroyTav(); }
  } session;
  const std::string init = "Alias=" + alias;
  // The three calls depend on their order, and || stops at the first that fails, so LastError
  // speaks of that one.
  if (InitTav(init.c_str()) != 1 || ConnectTav() != 1 || LoadUserList() == nullptr) Fail(LastError());
  const std::string admin = Ansi(line.Value("--admin"), "the administrator's name");
  const int32_t connected = Login(admin.c_str(), adminPassword.c_str(), 0, 0);
  kv::platform::WipeSecret(adminPassword);
  if (connected == -1) Fail(LastError());
  // The account is made only for an administrator who logged in, before the user is stored.
  if (!account.empty()) {
    const std::string file = fs::absolute(line.Value("--account-password-file")).string();
    try {
      MakeServerAccount(entry, account, accountSecret, line.Has("--administrator"));
    } catch (...) {
      kv::platform::WipeSecret(accountSecret);
      Logout();
      throw;
    }
    kv::platform::WipeSecret(accountSecret);
    // Same alias name and database as the administrator's entry, but with the user's own account
    // and password file. The Role line matches the PLANNING_ADMIN grant in MakeServerAccount.
    accountEntry = AliasEntry(alias, entry.path, account, kv::platform::FromUtf8(file)) +
                   (line.Has("--administrator") ? "Role=PLANNING_ADMIN\n" : "");
  }

  // Owned here only until NewUser succeeds: a refused user is deleted below, an accepted one is
  // not.
  auto* user = new kv::planning::TUser(nullptr, code);
  user->SetName(Ansi(line.Value("--full-name", line.operand), "the full name"));
  user->SetUserType(group ? kv::planning::ukRole
                          : line.Has("--administrator") ? kv::planning::ukAdmin : kv::planning::ukUser);
  if (!group) user->PassHash = kv::platform::Md5Hex(userPassword);
  kv::platform::WipeSecret(userPassword);
  if (NewUser(user) != 1) {
    // Taken first, since the clean-up that follows may change the last error.
    const std::string why = LastError();
    delete user;
    Logout();
    // Without this an account with no matching user would stay on the server.
    if (!account.empty()) DropServerAccount(entry, account);
    Fail(why);
  }
  if (line.Has("--in-group")) {
    const std::string groupCode = Ansi(line.Value("--in-group"), "the group's name");
    // The user is already stored at this point, so a failure from here on leaves it in the
    // database, outside the group. FindUser may return an ordinary user, hence the IsGroup test.
    kv::planning::TUser* owner = FindUser(groupCode.c_str());
    if (!owner || !owner->IsGroup()) {
      kv::platform::TakeCallFailure();
      Logout();
      Fail("there is no group " + line.Value("--in-group") + "; " + line.operand + " was added without it");
    }
    if (AddUserToGroup(owner, user) != 1) {
      const std::string why = LastError();
      Logout();
      Fail(why);
    }
  }
  Logout();
  std::printf("added the %s %s to %s\n", group ? "group" : "user", line.operand.c_str(), alias.c_str());
  if (!accountEntry.empty())
    std::printf("the planner's alias entry (the account %s):\n%s", account.c_str(),
                kv::platform::ToUtf8(accountEntry).c_str());
}

// The database of the alias gets the rights it holds itself; run again, it renews them.
void Secure(const TCommandLine& line) {
  const std::string alias = line.Value("--alias", "PLANNING");
  if (!IsPlainName(alias)) Fail("the alias must be letters, digits and '_' (at most 31)");
  const auto entry = db::FindAlias(alias);
  if (!entry || entry->driver != db::TDbDriver::Firebird)
    Fail("the alias table " + db::AliasFilePath() + " has no Firebird entry " + alias);
  std::string password = ReadAliasPasswordOf(*entry);
  TPrivateFolder work;
  const fs::path rights = work.Path() / "server_rights.sql";
  std::ofstream(rights, std::ios::binary) << kv::tools::ServerRightsSchema();
  // The alias table holds Windows-1251, while RunIsql expects UTF-8 arguments, so the path is
  // converted first.
  const int code = RunIsql({"-i", rights.string(), kv::platform::ToUtf8(entry->path)}, entry->user, password);
  kv::platform::WipeSecret(password);
  if (code != 0) Fail("the rights were not put into " + kv::platform::ToUtf8(entry->path) + " (isql-fb said why above)");
  std::printf("%s holds its rights itself now\n", kv::platform::ToUtf8(entry->path).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, kName, kUsage);
  const std::optional<TCommandLine> line = ParseCommandLine(argc, argv);
  if (!line) {
    kv::tools::ReportWrongUsage(kName);
    return 2;
  }
  try {
    if (line->command == "create") Create(*line);
    else if (line->command == "secure") Secure(*line);
    else AddUser(*line);
  } catch (const TFailure& f) {
    std::fprintf(stderr, "%s: %s\n", kName, f.text.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kName, kv::platform::ToUtf8(e.what()).c_str());
    return 1;
  }
  return 0;
}
