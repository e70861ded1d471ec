#pragma once
// A Firebird server of a test's own: the `firebird` of the package firebird3.0-server, started
// on 127.0.0.1 at a free port with a private root (its FIREBIRD folder with its own
// firebird.conf, security database and FIREBIRD_LOCK folder, all under a fresh 0700 folder).
// The accounts are made with isql-fb in the private security database before the server starts;
// each gets a random password kept in a file only its owner can read. The server is stopped by
// its process number when the object ends. No system service is used or touched.
//
// While it runs, the databases it serves are reached through it only (Remote(path)): never open
// one of them with the embedded engine at the same time.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

class TFirebirdServer {
 public:
  // The administrator SYSDBA and `accounts`.
  explicit TFirebirdServer(const std::vector<std::string>& accounts = {});
  ~TFirebirdServer();
  TFirebirdServer(const TFirebirdServer&) = delete;
  TFirebirdServer& operator=(const TFirebirdServer&) = delete;

  // False when the server could not be started; Failure() then says why.
  bool Running() const { return pid_ > 0; }
  const std::string& Failure() const { return failure_; }

  // "127.0.0.1/PORT" and "127.0.0.1/PORT:PATH", the forms a client names the server by.
  std::string Address() const;
  std::string Remote(const std::filesystem::path& database) const;
  // A folder for the databases of the test, inside the private root.
  std::filesystem::path DataFolder() const { return root_ / "data"; }
  // The file (mode 0600) holding an account's password; empty for an unknown account.
  std::filesystem::path PasswordFile(const std::string& account) const;

  // Runs an isql-fb script through the server as SYSDBA (the password travels in the child's
  // environment, never on a command line); `database` may be empty when the script connects or
  // creates one itself. Standard output and error together; `code` the exit code.
  std::string Isql(const std::string& script, int& code, const std::filesystem::path& database = {}) const;
  // The same as one of the accounts, with its password, and `role` when one is given.
  std::string IsqlAs(const std::string& account, const std::string& script, int& code,
                     const std::filesystem::path& database, const std::string& role = {}) const;

 private:
  std::string RunIsql(const std::string& script, int& code, const std::string& target, bool embedded,
                      const std::string& account = "SYSDBA", const std::string& role = {}) const;
  bool Start();
  void Stop();

  std::filesystem::path root_;
  std::map<std::string, std::filesystem::path> passwordFiles_;
  std::string adminPassword_;
  int port_ = 0;
  pid_t pid_ = 0;
  std::string failure_;
};

}  // namespace kv::test
