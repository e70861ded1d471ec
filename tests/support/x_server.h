#pragma once
// An X server of a test's own (Xvfb on a free display, told by -displayfd), for tests that
// show windows to a real display. It ends with the object; Display() is empty when none
// could be started, and the test then skips.
#include <string>
#include <sys/types.h>

namespace kv::test {

class TXServer {
 public:
  explicit TXServer(const std::string& screen = "800x600x24");
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = 0;
  int readEnd_ = -1;
  std::string display_;
};

}  // namespace kv::test
