/*
 * Finds programs, starts them and waits for their end, and splits or reads argument texts. The
 * usual path is FindProgram, whose result becomes argv[0] for StartProcess, whose process id goes
 * to WaitProcess, which also reaps the child. Texts are converted to UTF-8 on their way to the
 * system and back when read from it. The reason for a failed start sits in one static string that
 * a later success does not clear, so it means something only right after StartProcess returned -1.
 */
#include "platform/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/codepage.h"
#include "platform/paths.h"

extern char** environ;

namespace kv::platform {

namespace {

std::string& LastError() {
  static std::string text;
  return text;
}

bool IsExecutableFile(const std::string& native) {
  struct stat st;
  // Folders usually carry the execute bit too, so the check for a regular file is needed.
  return !native.empty() && stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(native.c_str(), X_OK) == 0;
}

bool EndsWithExe(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

bool HasFolder(const std::string& s) {
  for (char c : s)
    if (IsPathDelimiter(c)) return true;
  // A drive prefix without any delimiter counts as a folder too, which sends the name to
  // NativePath instead of PATH.
  return HasDrivePrefix(s);
}

std::string SearchPath(const std::string& nativeName) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t at = 0;
  // For "/usr/bin:/bin", 13 bytes long, the entries are 0 to 8 and 9 to 13; `at` then becomes 14
  // and the loop ends.
  while (at <= list.size()) {
    size_t end = list.find(':', at);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(at, end - at);
    // An empty or relative entry would reach into the current folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + nativeName;
      if (IsExecutableFile(candidate)) return candidate;
    }
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string FindProgram(const std::string& command) {
  if (command.empty()) return {};
  std::vector<std::string> names{command};
  // "tool.exe" is tried as written first, then as "tool".
  if (EndsWithExe(command)) names.push_back(command.substr(0, command.size() - 4));
  for (const std::string& name : names) {
    if (HasFolder(name)) {
      const std::string native = NativePath(name);
      if (IsExecutableFile(native)) return native;
    } else {
      const std::string found = SearchPath(ToUtf8(name));
      if (!found.empty()) return found;
    }
  }
  return {};
}

int64_t StartProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) {
    LastError() = "no program";
    return -1;
  }
  std::vector<std::string> native;
  native.reserve(argv.size());
  // Already a UTF-8 path from FindProgram; converting it again would garble letters outside ASCII.
  native.push_back(argv[0]);
  for (size_t k = 1; k < argv.size(); ++k) native.push_back(ToUtf8(argv[k]));
  std::vector<char*> args;
  // These pointers lead into the strings of `native`, which must not change or go away before the
  // spawn call returns.
  for (std::string& a : native) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  const bool bare = native[0].find('/') == std::string::npos;
  const int rc = bare ? posix_spawnp(&pid, native[0].c_str(), nullptr, nullptr, args.data(), environ)
                      : posix_spawn(&pid, native[0].c_str(), nullptr, nullptr, args.data(), environ);
  // The spawn functions return the error code instead of setting errno.
  if (rc != 0) {
    LastError() = std::strerror(rc);
    return -1;
  }
  return pid;
}

std::string LastProcessError() { return LastError(); }

int WaitProcess(int64_t pid, int roundMs, const std::function<void()>& pump) {
  if (pid <= 0) return -1;
  // A wait of 0 would make the loop spin, and a negative one would let poll block without end and
  // starve `pump`.
  if (roundMs < 1) roundMs = 1;
#ifdef SYS_pidfd_open
  // The descriptor becomes readable when the process ends, so poll wakes at once instead of
  // sitting out the round. If the kernel refuses it, fd is negative and the stepped wait is used.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
  const int fd = -1;
#endif
  for (;;) {
    if (pump) pump();
    int status = 0;
    const pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    if (r == static_cast<pid_t>(pid)) {
      if (fd >= 0) close(fd);
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A process ended by signal 9 gives 137.
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
      return -1;
    }
    if (r < 0 && errno != EINTR) {
      if (fd >= 0) close(fd);
      return -1;
    }
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, roundMs);
    } else {
      // No process descriptor: look again in short steps within the round.
      timespec step{0, 10 * 1000 * 1000};
      for (int waited = 0; waited < roundMs; waited += 10) {
        siginfo_t info{};
        // WNOWAIT leaves the ended child unreaped, so that waitpid at the top of the loop can
        // still collect its status.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0)
          break;
        nanosleep(&step, nullptr);
      }
    }
  }
}

std::string DocumentOpener() {
  const char* v = std::getenv("KV_DOCUMENT_OPENER");
  if (v && *v) return FromUtf8(v);
  return "xdg-open";
}

std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> out;
  std::string current;
  // `inArg` is kept apart from `current` so that "" yields an empty argument. The text a "b c"d ""
  // gives three: a, b cd and an empty one.
  bool inArg = false, quoted = false;
  for (size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (quoted) {
      if (c == '"') {
        if (k + 1 < text.size() && text[k + 1] == '"') {
          current += '"';
          ++k;
        } else {
          quoted = false;
        }
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inArg) out.push_back(current);
      current.clear();
      inArg = false;
    } else if (c == '"') {
      quoted = inArg = true;
    } else {
      current += c;
      inArg = true;
    }
  }
  // A quote left open runs to the end of the text, and what it gathered still counts as an
  // argument.
  if (inArg) out.push_back(current);
  return out;
}

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> args;
  // The entries end in zero bytes, so blanks inside an argument and empty arguments survive.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  bool first = true;
  while (std::getline(in, arg, '\0')) {
    if (!first) args.push_back(FromUtf8(arg));
    first = false;
  }
  return args;
}

}  // namespace kv::platform
