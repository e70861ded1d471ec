#pragma once
// The section writer: chains of cut points of a plane section (ranges into KgmCutPointTable)
// turned into 2-D polyline contours of the GPS element file in the section's frame, one
// straight run per line record, each contour listed in a set as a contour reference.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

struct TKgmSectionFrame {
  TGm3Frame Frame;           // of the plane-system object
  double Matrix[3][3]{};     // applied after the origin is taken off, when ApplyMatrix
  bool ApplyMatrix = false;
};

// Every chain's pairs (a, b): a contour through cut points a .. b. The chains are freed.
// The number of contours written; error 1 (pending) while the SETS store does not run.
int32_t KgmSectionToContours(std::vector<std::unique_ptr<TKgmPairList>>& chains, const TKgmSectionFrame& frame,
                             int32_t setNumber);

}  // namespace kv
