#pragma once
// The connection and the session: the one database component "RepTav" of the
// process-planning libraries and the user's session on it, a row that LOGIN_ makes. KavroTP
// reads these fields of the object GetCurConnection returns, in this order.
//
// The component's alias names an entry of the platform's alias table: a database file opened
// with the embedded engine (one planner), or "host/port:path" on a Firebird server (several).
// The entry's User and PasswordFile are the database account; no account is in the code and
// no password is kept in these objects.
#include <cstdint>
#include <memory>
#include <string>

namespace kv::platform::bde {
class TDatabase;
}

namespace kv::planning {

class TTPMethadata;
class TUser;

class TConnection {
 public:
  explicit TConnection(TTPMethadata* methadata);
  virtual ~TConnection();  // logs out an open session
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  void Open();
  void Close();
  // 0, -1 (wrong password) or -12 (no such user, or not one that logs in). A session still
  // open is ended first.
  int32_t Login(const std::string& userName, const std::string& password, int32_t rmId, int32_t rmType,
                bool windows);
  void Logout();
  // The logged-in user when it is an administrator and a session is open.
  bool AdminLoggedIn() const;

  platform::bde::TDatabase* Database = nullptr;  // owned
  int32_t CurConnect = -1;
  std::string IP;
  std::string Host;
  TUser* User = nullptr;  // not owned
  int32_t RMId = -1;
  TTPMethadata* Methadata = nullptr;  // not owned
};

// The database name of the component, by which every query reaches it.
inline constexpr const char* kTavikDatabaseName = "RepTav";

// The account name WinLogin looks up: the computer's name, a backslash and the account's
// name, each cut to 32 characters; empty when the account cannot be read.
std::string WindowsAccountCode();

}  // namespace kv::planning
