/*
 * Logs a user of the loaded metadata into the planning database and out again. Login ends an open
 * session, finds the user by code, checks the password or the Windows account, and has the
 * database register the session; the number it gets back stays in CurConnect until Logout hands it
 * in. A CurConnect of -1 stands for no session.
 */
#include "planning/metadata/connection.h"

#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/users.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/machine_identity.h"

namespace kv::planning {

using platform::bde::TQuery;

// Each part is cut to 32 characters: host PC7 and account operator give PC7\operator.
std::string WindowsAccountCode() {
  const std::string account = platform::EffectiveUserName();
  if (account.empty()) return {};
  return platform::HostName().substr(0, 32) + "\\" + account.substr(0, 32);
}

TConnection::TConnection(TTPMethadata* methadata)
    : Database(new platform::bde::TDatabase(kTavikDatabaseName)), Methadata(methadata) {
  Database->LoginPrompt = false;
}

TConnection::~TConnection() {
  // An exception must not leave a destructor, so a failed logout is swallowed. The logout comes
  // before the delete because it takes the database name from Database.
  try {
    if (CurConnect != -1) Logout();
  } catch (...) {
  }
  delete Database;
}

void TConnection::Open() { Database->Open(); }
void TConnection::Close() { Database->Close(); }

// Logout leaves User set, so the session number has to be tested as well.
bool TConnection::AdminLoggedIn() const { return User && CurConnect != -1 && User->UserType == ukAdmin; }

// Returns 0 on success, -1 for a wrong password and -12 when no usable user is found or the
// Windows account differs from the database's.
int32_t TConnection::Login(const std::string& userName, const std::string& password, int32_t rmId, int32_t rmType,
                           bool windows) {
  // A session still open ends before another begins.
  if (CurConnect != -1) Logout();
  std::string name = userName;
  if (windows) {
    if (const std::string account = WindowsAccountCode(); !account.empty()) name = account;
  }
  TUser* user = Methadata && Methadata->Users ? static_cast<TUser*>(Methadata->Users->ItemByKey(name)) : nullptr;
  if (!user || !user->IsUser()) return -12;
  if (!windows && !VerifyPassword(user->PassHash, password)) return -1;

  TQuery q;
  q.DatabaseName = Database->DatabaseName();
  q.SetSQL({"select a.MON$REMOTE_ADDRESS IP from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = current_connection"});
  q.Open();
  std::string ip = q.Eof() ? std::string() : q.FieldByName("IP").AsString();
  q.Close();
  // The account name travels from the client: on a server it counts only when it is the
  // account the server itself let in. Embedded, the database file's permissions decide.
  if (windows && !ip.empty()) {
    q.SetSQL({"select CURRENT_USER U from RDB$DATABASE"});
    q.Open();
    std::string dbUser = q.Eof() ? std::string() : q.FieldByName("U").AsString();
    q.Close();
    while (!dbUser.empty() && dbUser.back() == ' ') dbUser.pop_back();
    const std::string account = name.substr(name.find('\\') == std::string::npos ? 0 : name.find('\\') + 1);
    if (!platform::AnsiSameText(account, dbUser)) return -12;
  }
  // Filled in only now, because the test above takes an empty address as embedded.
  if (ip.empty()) ip = platform::HostAddress();
  const std::string host = platform::HostName();

  q.SetSQL({"select CUR_CONNECT from LOGIN_ (:KOD_USER, :IP, :HOST, :RM_ID, :RM_TYPE)"});
  q.ParamByName("KOD_USER").AsString(user->Kod);
  q.ParamByName("IP").AsString(ip);
  q.ParamByName("HOST").AsString(host);
  q.ParamByName("RM_ID").AsInteger(rmId);
  q.ParamByName("RM_TYPE").AsInteger(rmType);
  q.Open();
  const int32_t session = q.Eof() ? -1 : static_cast<int32_t>(q.FieldByName("CUR_CONNECT").AsInteger());
  q.Close();
  // Set last, so an exception from a query above leaves CurConnect at -1.
  User = user;
  CurConnect = session;
  IP = ip;
  Host = host;
  RMId = rmId;
  return 0;
}

void TConnection::Logout() {
  TQuery q;
  q.DatabaseName = Database->DatabaseName();
  q.SetSQL({"execute procedure LOGOUT_(:CUR_CONNECT, :RM_ID)"});
  q.ParamByName("CUR_CONNECT").AsInteger(CurConnect);
  q.ParamByName("RM_ID").AsInteger(RMId);
  try {
    q.ExecSQL();
  } catch (...) {
    // The session number is dropped on failure too, so the destructor does not try the same logout
    // again.
    CurConnect = -1;
    RMId = -1;
    throw;
  }
  CurConnect = -1;
  RMId = -1;
}

}  // namespace kv::planning
