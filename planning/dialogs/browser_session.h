#pragma once
// The object browser frame pointed at the logged-in session for one export's call: the
// session's class list, user and user.ini, read when a frame is made; from Attach its queries
// run on the call's project database, which it forgets when the call ends.
#include <string>

namespace kv::planning {

class TTPMethadata;

class TBrowserSession {
 public:
  explicit TBrowserSession(TTPMethadata* root);
  ~TBrowserSession();
  TBrowserSession(const TBrowserSession&) = delete;
  TBrowserSession& operator=(const TBrowserSession&) = delete;
  void Attach(const std::string& projectDatabaseName);
};

}  // namespace kv::planning
