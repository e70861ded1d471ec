// Whatever a solid file loads into is listed, measured, drawn (into a line recorder, in
// parallel and in perspective projection) and saved; the saved file loads again and saves to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/model/solid_listing.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_display.h"
#include "core/view3d.h"
#include "core/view3d_services.h"

namespace {
long DrawnLines = 0;
// Installed as the line output while drawing, so lines are counted and their coordinates dropped.
void CountLine(double, double, double, double) { ++DrawnLines; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::KgmCreateStore();
  int32_t root = 0;
  // The root is entered as solid 1 only after the load gave Ok, since && stops at the first
  // failure; a refused input goes straight to freeing the store.
  if (kv::KgmLoadSolid(std::string_view(reinterpret_cast<const char*>(data), size), root) ==
          kv::TKgmSolidFileStatus::Ok &&
      kv::KgmSetSolidRoot(1, root) == kv::TKgmStoreStatus::Ok) {
    if (kv::KgmSolidListing(root).empty()) std::abort();
    kv::TKgmVolume volume;
    kv::TKgmArea area;
    kv::TKgmCentre centre;
    kv::TKgmInertia inertia;
    // The second triple has length 1: 0.36 + 0.64 = 1.
    kv::TKgmAxisInertia axis({1, 2, 3}, {0, 0.6, 0.8});
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (kv::TKgmMassProperty* m : {static_cast<kv::TKgmMassProperty*>(&volume), static_cast<kv::TKgmMassProperty*>(&area),
                                    static_cast<kv::TKgmMassProperty*>(&centre),
                                    static_cast<kv::TKgmMassProperty*>(&inertia), static_cast<kv::TKgmMassProperty*>(&axis)})
      (void)m->Run(1);
    kv::LineOutputProc = CountLine;
    kv::KgmDrawNodeTree(root);
    // This flag is global and outlives the input, so it is set back below; otherwise the next
    // input's first drawing would be in perspective too.
    kv::View3DPerspective = true;
    kv::KgmDrawNodeTree(root);
    kv::View3DPerspective = false;
    kv::LineOutputProc = nullptr;
    std::string first, second;
    if (kv::KgmSaveSolid(1, first) != kv::TKgmSolidFileStatus::Ok) std::abort();
    // Loaded into the same store while solid 1 is still there, hence number 2.
    int32_t again = 0;
    if (kv::KgmLoadSolid(first, again) != kv::TKgmSolidFileStatus::Ok) std::abort();
    if (kv::KgmSetSolidRoot(2, again) != kv::TKgmStoreStatus::Ok) std::abort();
    // Compared with the first save, not with the input, whose bytes may differ from the saved
    // form.
    if (kv::KgmSaveSolid(2, second) != kv::TKgmSolidFileStatus::Ok || second != first) std::abort();
  }
  kv::KgmFreeStore();
  return 0;
}
