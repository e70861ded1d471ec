/*
 * Builds a private Firebird root in a fresh temporary folder, makes the accounts there with the
 * embedded engine and then runs the server over that root as a child process. The constructor
 * prepares the folders and the account script, writes firebird.conf, runs the script through
 * RunIsql and only then calls Start. When the server cannot be brought up, failure_ holds the
 * reason and pid_ stays 0, which is what Running looks at. Server and isql-fb both go through
 * Spawn, with FIREBIRD and FIREBIRD_LOCK pointing into the root. The destructor stops the server
 * before it removes the folder.
 */
#include "tests/support/firebird_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kv::test {

namespace {

namespace fs = std::filesystem;

// The package's own root: plugins, character sets and messages, shared read-only.
fs::path PackageRoot() {
  std::error_code ec;
  // Debian puts the package below a folder named after the architecture, such as x86_64-linux-gnu,
  // so each entry of /usr/lib is tried.
  for (const auto& entry : fs::directory_iterator("/usr/lib", ec)) {
    const fs::path candidate = entry.path() / "firebird" / "3.0";
    if (fs::exists(candidate / "plugins", ec)) return candidate;
  }
  return {};
}

// Looks along PATH first and in `extra` last; the path is empty when the program is in none of
// them.
fs::path FindProgram(const char* name, const std::vector<std::string>& extra) {
  std::vector<std::string> dirs;
  const char* path = std::getenv("PATH");
  const std::string text = path ? path : "/usr/bin:/bin";
  // With <= the piece after the last colon is taken too: "/usr/bin:/bin" has 13 characters, gives
  // the pieces at 0 and 9, and ends with start at 14. Empty pieces are skipped in the lookup
  // below.
  for (size_t start = 0; start <= text.size();) {
    const size_t end = std::min(text.find(':', start), text.size());
    dirs.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  dirs.insert(dirs.end(), extra.begin(), extra.end());
  std::error_code ec;
  for (const std::string& d : dirs)
    if (!d.empty() && fs::exists(fs::path(d) / name, ec)) return fs::path(d) / name;
  return {};
}

std::string RandomSecret() {
  unsigned char bytes[12];
  // getrandom may give fewer bytes than asked or be interrupted by a signal; the loop goes on from
  // what it has.
  for (size_t got = 0; got < sizeof bytes;) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno != EINTR) throw std::runtime_error("no random source");
    if (n > 0) got += static_cast<size_t>(n);
  }
  static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string s;
  // The alphabet has 56 characters besides its closing zero, so byte 200 gives index 32, the
  // letter J. It holds no quote, so a secret can stand in the quoted SQL of the account script.
  for (unsigned char b : bytes) s += kAlphabet[b % (sizeof kAlphabet - 1)];
  return s;
}

void WritePrivate(const fs::path& file, const std::string& text) {
  // The mode is given at creation, so a new file is at no moment readable by others.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + file.string());
  for (size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A port on 127.0.0.1 nobody listens at now.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  // Port 0 in the zeroed address lets the kernel choose, and getsockname tells which port it took.
  // The port is free again after close, so another process may still get it before the server
  // does.
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// Runs argv with `env` added to the environment, output to `log`; the exit code or -1.
int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& log,
          pid_t* started = nullptr) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string item = *e;
    bool replaced = false;
    // The name is compared together with its "=": for "FIREBIRD=/x" these are 9 characters, so an
    // inherited FIREBIRD_LOCK is not taken for FIREBIRD.
    for (const std::string& own : env)
      if (item.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0) replaced = true;
    // The system's accounts and settings never reach the children.
    if (!replaced && item.rfind("ISC_", 0) != 0) environment.push_back(item);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  // The pointers are taken only when the list is complete, since a later insertion could move the
  // strings.
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in order: standard error must be joined to the log after the log has been
  // opened as standard output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  // With `started` given, 0 means only that the process was started; the caller has to wait for
  // it.
  if (started) {
    *started = pid;
    return 0;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TFirebirdServer::TFirebirdServer(const std::vector<std::string>& accounts) {
  // mkdtemp writes the name it chose over the X's, so it needs a string of its own to change.
  std::string pattern = (fs::temp_directory_path() / "kvfbserver-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    failure_ = "mkdtemp failed";
    return;
  }
  root_ = pattern;
  const fs::path package = PackageRoot();
  if (package.empty() || FindProgram("firebird", {"/usr/sbin"}).empty()) {
    failure_ = "the Firebird server cannot be found: install the Debian package firebird3.0-server "
               "(deps/debian-packages.txt; `make deps` installs the list)";
    return;
  }
  std::error_code ec;
  for (const char* shared : {"plugins", "firebird.msg", "plugins.conf", "UDF"})
    if (fs::exists(package / shared, ec)) fs::create_symlink(package / shared, root_ / shared, ec);
  // The character sets: the package's fbintl.conf names the module under the root, and the
  // engine takes it only as a file of its own there (a link is refused).
  fs::create_directory(root_ / "intl", ec);
  fs::create_hard_link(package / "intl" / "libfbintl.so", root_ / "intl" / "libfbintl.so", ec);
  // A hard link cannot cross file systems; a temporary folder on another one gets a copy.
  if (ec) fs::copy_file(package / "intl" / "libfbintl.so", root_ / "intl" / "libfbintl.so", ec);
  fs::create_directory(root_ / "lock", ec);
  fs::create_directory(root_ / "data", ec);
  WritePrivate(root_ / "databases.conf", "");

  // The accounts, in a security database of the root's own, made with the embedded engine.
  adminPassword_ = RandomSecret();
  std::string script = "create database '" + (root_ / "security3.fdb").string() + "' user SYSDBA;\n";
  script += "create user SYSDBA password '" + adminPassword_ + "' using plugin Srp;\n";
  passwordFiles_["SYSDBA"] = root_ / "SYSDBA.password";
  WritePrivate(passwordFiles_["SYSDBA"], adminPassword_ + "\n");
  // The names go into the SQL and the file names as they stand, so they must be plain identifiers.
  for (const std::string& name : accounts) {
    const std::string secret = RandomSecret();
    script += "create user " + name + " password '" + secret + "' using plugin Srp;\n";
    passwordFiles_[name] = root_ / (name + ".password");
    WritePrivate(passwordFiles_[name], secret + "\n");
  }
  script += "commit;\n";
  // The security database is made with the first firebird.conf, before the server starts.
  for (int attempt = 0; attempt < 3 && !Running(); ++attempt) {
    // Each attempt takes a new port, as the last one may have been taken by another process in the
    // meantime.
    port_ = FreePort();
    const std::string conf = "RemoteServicePort = " + std::to_string(port_) +
                             "\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = " + (root_ / "security3.fdb").string() +
                             "\nServerMode = Super\nAuthServer = Srp\nUserManager = Srp\nWireCrypt = Enabled\n"
                             "GuardianOption = 0\nMaxUnflushedWrites = -1\nMaxUnflushedWriteTime = -1\n";
    WritePrivate(root_ / "firebird.conf", conf);
    // The accounts are made once; a second run would meet the security database that already
    // exists.
    if (attempt == 0) {
      int code = 0;
      const std::string out = RunIsql(script, code, {}, true);
      if (code != 0) {
        failure_ = "isql-fb could not make the accounts: " + out;
        return;
      }
    }
    if (!Start() && failure_.empty()) failure_ = "the server did not start";
  }
  // A later attempt that succeeded leaves the message of an earlier one behind.
  if (Running()) failure_.clear();
}

TFirebirdServer::~TFirebirdServer() {
  Stop();
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

// Returns true once the port accepts a connection, and only then sets pid_. On each failure after
// the spawn the child has been waited for, so the constructor can try again.
bool TFirebirdServer::Start() {
  const fs::path program = FindProgram("firebird", {"/usr/sbin"});
  pid_t pid = 0;
  if (Spawn({program.string()}, {"FIREBIRD=" + root_.string(), "FIREBIRD_LOCK=" + (root_ / "lock").string()},
            root_ / "server.log", &pid) != 0) {
    failure_ = "the server cannot be started";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // Asked before the port is tried, so a server that has already ended is noticed even when
    // something else answers there.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      failure_ = "the server ended at once: " + ReadAll(root_ / "server.log");
      return false;
    }
    if (Accepts(port_)) {
      pid_ = pid;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  failure_ = "the server did not listen in time";
  return false;
}

// Does nothing without a running server. SIGTERM gives the server ten seconds to end by itself
// before SIGKILL.
void TFirebirdServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The system may reuse the number of a process that has been waited for, so it must not be
  // signalled again.
  pid_ = 0;
}

std::string TFirebirdServer::Address() const { return "127.0.0.1/" + std::to_string(port_); }

std::string TFirebirdServer::Remote(const fs::path& database) const { return Address() + ":" + database.string(); }

fs::path TFirebirdServer::PasswordFile(const std::string& account) const {
  const auto it = passwordFiles_.find(account);
  return it == passwordFiles_.end() ? fs::path() : it->second;
}

std::string TFirebirdServer::Isql(const std::string& script, int& code, const fs::path& database) const {
  return RunIsql(script, code, database.empty() ? std::string() : Remote(database), false);
}

std::string TFirebirdServer::IsqlAs(const std::string& account, const std::string& script, int& code,
                                    const fs::path& database, const std::string& role) const {
  // RunIsql looks the password file up with at(), which would throw for an unknown name.
  if (!passwordFiles_.count(account)) {
    code = -1;
    return "no account " + account;
  }
  return RunIsql(script, code, Remote(database), false, account, role);
}

// An embedded run gets the user name without a password and works on the files directly; otherwise
// `target` or the script itself must name the server.
std::string TFirebirdServer::RunIsql(const std::string& script, int& code, const std::string& target, bool embedded,
                                     const std::string& account, const std::string& role) const {
  const fs::path isql = FindProgram("isql-fb", {});
  if (isql.empty()) {
    code = -1;
    return "isql-fb cannot be found: install the Debian package firebird3.0-utils";
  }
  static int serial = 0;
  const fs::path input = root_ / ("script" + std::to_string(++serial) + ".sql");
  const fs::path output = root_ / ("script" + std::to_string(serial) + ".out");
  WritePrivate(input, script);
  std::vector<std::string> argv{isql.string(), "-q", "-ch", "WIN1251", "-i", input.string()};
  if (!role.empty()) argv.insert(argv.end(), {"-role", role});
  if (!target.empty()) argv.push_back(target);
  std::vector<std::string> env{"FIREBIRD=" + root_.string(), "FIREBIRD_LOCK=" + (root_ / "lock").string(),
                               "ISC_USER=" + account};
  if (!embedded) {
    // The password file ends with a newline that is not part of the password; adminPassword_ has
    // none.
    std::string secret = account == "SYSDBA" ? adminPassword_ : ReadAll(passwordFiles_.at(account));
    if (!secret.empty() && secret.back() == '\n') secret.pop_back();
    // Spawn drops only the inherited ISC_ variables; those passed in `env` are added after that.
    env.push_back("ISC_PASSWORD=" + secret);
  }
  code = Spawn(argv, env, output);
  std::string out = ReadAll(output);
  std::error_code ec;
  // The script is removed at once, as the one that makes the accounts holds their passwords in
  // plain text.
  fs::remove(input, ec);
  fs::remove(output, ec);
  return out;
}

}  // namespace kv::test
