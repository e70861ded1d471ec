#pragma once
// The frame of one GM3 or KGM statement: the hourglass while it runs and, however the
// statement ends (a handler may throw), the cursor put back and the bus count set to the
// statement's position unless the handler raised `resultKept` (it then set the count itself;
// the flag is lowered).
#include "platform/canvas_control.h"

namespace kv {

class TGm3StatementFrame {
 public:
  explicit TGm3StatementFrame(bool& resultKept);
  ~TGm3StatementFrame();
  TGm3StatementFrame(const TGm3StatementFrame&) = delete;
  TGm3StatementFrame& operator=(const TGm3StatementFrame&) = delete;

 private:
  bool& resultKept_;
  bool cursorSaved_ = false;
  platform::TCursor saved_ = platform::crDefault;
};

}  // namespace kv
