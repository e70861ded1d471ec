// The seed hatches' exports for the CAD editor library.
#include <cstring>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/hatch/dog_hatch_cuts.h"

// Exported entry points that forward to the kv hatch functions or touch the shared DogWalk and
// DogHatchCuts state directly, holding nothing of their own. Truth results leave as 1 or 0.
KV_EXPORT kv::TDogBool DrawHatch(kv::TDogHatch hatch, uint8_t mode, int32_t colour) {
  return kv::DogDrawHatch(hatch, mode, colour) ? 1 : 0;
}
// Counts the hatches waiting in DogWalk at the moment of the call, narrowed from size_t to 32
// bits.
KV_EXPORT int32_t quantityHatch() { return static_cast<int32_t>(kv::DogWalk.PendingHatches.size()); }
KV_EXPORT int32_t getCurHatchNumber() { return kv::DogHatchCuts.CurrentHatch; }
KV_EXPORT kv::TDogBool HCuts_KillAll() { return kv::HCutsKillAll() ? 1 : 0; }
KV_EXPORT void HCuts_Hide(int32_t page, int32_t offset) { kv::HCutsHide(page, offset); }
KV_EXPORT void HCuts_Trunc(int32_t page, int32_t offset) { kv::HCutsTrunc(page, offset); }
KV_EXPORT void GenAllHatch() { kv::GenAllHatch(); }
KV_EXPORT void GenHatchFromAdr(int32_t page, int32_t offset) { kv::GenHatchFromAdr(page, offset); }
// Stored as given, with no folding to 0 or 1.
KV_EXPORT void setMessagesFlag(uint8_t flag) { kv::DogHatchCuts.Messages = flag; }
