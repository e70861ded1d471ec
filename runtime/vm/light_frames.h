#pragma once
// Light frames: the frames of CALLs into the running code that the decoded form's statements
// enter and leave in their own loop, kept as the callee's numbers alone. A light frame holds
// what a TNextSub frame of such a call would hold while nothing but those statements runs;
// before anything else runs (a handler, a module statement, an error, the end of the loop) the
// light frames become TNextSub frames (QelMaterializeLightFrames), as the calls would have
// left them, so that nothing outside the loop ever sees one.
#include <cstdint>

#include "runtime/image/instruction_codes.h"
#include "runtime/vm/execution_form.h"

namespace kv {

struct TXLightFrame {
  // Numbers the frame holds: a statement that assigns one past them makes the frames real.
  static constexpr int Numbers = 32;
  const TXCallStatement* Call = nullptr;  // the CALL that entered it
  int32_t Highest = tag::FrameNumberFirst - 1;  // the highest number assigned
  double Number[Numbers] = {};  // numbers 1601 .. on; zero above Highest
};

// The light frames over the current TNextSub frame, the last the innermost; they exist only
// within one loop of statements (one at a time: a handler's own loop starts after the frames
// of the loop before it were made real).
struct TXLightFrames {
  static constexpr int Depth = 64;
  TXLightFrame* Free = Frame;  // the first not open
  uint64_t Under = 0;  // CodeChanges when the first was entered
  TXLightFrame Frame[Depth];

  bool Open() const { return Free != Frame; }
  int Count() const { return static_cast<int>(Free - Frame); }
};
extern TXLightFrames LightFrames;

// How often the frames of a CALL statement's callee may be made real before its calls enter
// TNextSub frames at once: each time the innermost light frame is one of its calls counts one.
inline constexpr uint8_t kLightMissesAllowed = 16;

// Whether call c, found to go into the running code with a usable callee, may enter a light
// frame: the parameters are the callee's first numbers in order, every argument that names
// a number names a global one or one a light frame holds, and its light frames were not made
// real too often. Where it may, its LightResults are set.
bool QelCallMayGoLight(const TXCallStatement& c);

// Makes every light frame a TNextSub frame over the current frame, in the order they were
// entered: what the CALLs that entered them would have made, the numbers as they are now. The
// bus, the error context and the program's counter are left as they are.
void QelMaterializeLightFrames();

}  // namespace kv
