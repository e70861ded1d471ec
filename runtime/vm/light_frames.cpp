/*
 * Screens calls for light frames and turns the open ones into real frames. QelCallMayGoLight
 * refuses a call whose LightMisses reached the limit; QelMaterializeLightFrames raises that count
 * and leaves the light stack empty.
 */
#include "runtime/vm/light_frames.h"

#include <algorithm>

#include "runtime/vm/frame_pool.h"
#include "runtime/vm/running_calls.h"

namespace kv {

TXLightFrames LightFrames;

bool QelCallMayGoLight(const TXCallStatement& c) {
  const TRunningCallee& callee = c.Callee;
  if (!callee.Usable || !callee.InOrder || c.Count > TXLightFrame::Numbers || c.LightMisses >= kLightMissesAllowed)
    return false;
  int results = 0;
  for (int k = 0; k < c.Count; ++k) {
    const int t = c.Tags[k];
    if (!QelIsNumberArgumentTag(t)) return false;
    // With 32 numbers, FrameNumberFirst + 31 passes and + 32 is refused.
    if (t >= tag::FrameNumberFirst && t - tag::FrameNumberFirst >= TXLightFrame::Numbers) return false;
    // Keeps the positions of arguments that name a number: for Number, named, Number,
    // LightResult[0] is 1 and the count 1.
    if (t != tag::Number) c.LightResult[results++] = static_cast<uint8_t>(k);
  }
  c.LightResults = static_cast<uint8_t>(results);
  return true;
}

void QelMaterializeLightFrames() {
  TXLightFrames& lights = LightFrames;
  TVariableStore& v = Variables;
  TKVX& p = *Program;
  constexpr int32_t cell = static_cast<int32_t>(sizeof(TOperandCell));
  for (TXLightFrame* at = lights.Frame; at != lights.Free; ++at) {
    TXLightFrame& light = *at;
    const TXCallStatement& c = *light.Call;
    TNextSub* const f = QelPushRunningCallee(v, p, c.Callee, (c.CallAt + 1) * cell, c.Count, c.Tags);
    // A frame from the pool holds zeros up to its size, as the light frame does above Highest.
    TFrameStores& s = f->Own;
    // Highest at FrameNumberFirst - 1 gives 0, at FrameNumberFirst + 2 gives 3.
    const size_t used = static_cast<size_t>(light.Highest - (tag::FrameNumberFirst - 1));
    if (s.Numbers.size() < used) s.Numbers.resize(used);
    std::copy(light.Number, light.Number + used, s.Numbers.begin());
    s.HighestNumber = light.Highest;
    // Only the used numbers can be nonzero; clearing them keeps the slot zero above Highest for
    // its next call.
    QelZeroNumbers(light.Number, used);
    light.Highest = tag::FrameNumberFirst - 1;
  }
  // What made them real was of the innermost call's callee.
  if (lights.Open()) {
    const TXCallStatement& innermost = *lights.Free[-1].Call;
    if (++innermost.LightMisses >= kLightMissesAllowed) innermost.Light = false;
  }
  // Comes last, because Free bounds the loop and locates the innermost call.
  lights.Free = lights.Frame;
}

}  // namespace kv
