#pragma once
// The undo record of the system's text editor control, one per elementary change, and what
// the control offers code that keeps a history on its behalf.
#include <cstdint>
#include <string>

namespace kv::platform {

// A place in the text: character and line, as the control counts them.
struct TBufferCoord {
  int32_t Char = 0;
  int32_t Line = 0;
};

struct TSynEditUndoItem {
  uint8_t ChangeReason = 0;
  uint8_t ChangeSelMode = 0;
  TBufferCoord ChangeStartPos;
  TBufferCoord ChangeEndPos;
  std::string ChangeStr;  // Windows-1251
  int32_t ChangeNumber = 0;
};

// The editor control whose text a history belongs to.
class TUndoMemo {
 public:
  virtual ~TUndoMemo() = default;
  // Forgets the control's own undo records.
  virtual void ClearUndo() = 0;
};

}  // namespace kv::platform
