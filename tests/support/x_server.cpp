#include "tests/support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace kv::test {

namespace {

namespace fs = std::filesystem;

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "Xvfb";
    std::error_code ec;
    if (!candidate.parent_path().empty() && fs::exists(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return {};
}

}  // namespace

TXServer::TXServer(const std::string& screen) {
  const std::string xvfb = FindXvfb();
  int fds[2];
  if (xvfb.empty() || pipe(fds) != 0) return;
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);  // only the write end goes to the server
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                        nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const bool spawned = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (!spawned) {
    pid_ = 0;
    close(fds[0]);
    return;
  }
  // The server writes its display number once it accepts clients.
  pollfd p{fds[0], POLLIN, 0};
  char buf[16] = {};
  if (poll(&p, 1, 15000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0) {
    // Clients come in through the display's socket: wait until it is there.
    const std::string number = std::to_string(std::atoi(buf));
    const fs::path socket = fs::path("/tmp/.X11-unix") / ("X" + number);
    std::error_code ec;
    for (int i = 0; i < 100 && !fs::exists(socket, ec); ++i) usleep(50000);
    if (fs::exists(socket, ec)) display_ = ":" + number;
  }
  // The server may write more after the number: the pipe stays open while it runs.
  readEnd_ = fds[0];
}

TXServer::~TXServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  if (readEnd_ >= 0) close(readEnd_);
}

}  // namespace kv::test
