#pragma once
// The project tree's IGES export of a segment: each contour of the editor's geometry on a
// chosen layer becomes a composite curve of lines and arcs, and so does each contour record of
// the segment's page in the paged base when the settings export graphics contours. The base is
// read through the run-time's record cursor.
#include <bitset>
#include <cstdint>
#include <string>

namespace kv::cad {

struct TIgesSegmentExport {
  std::string File;
  std::bitset<256> Layers;
  // The settings' colour indexes (0..9) of lines, arcs and composite curves.
  int LineColour = 0, ArcColour = 0, CompositeColour = 0;
  // The graphics contours of the segment's page (-1: none) are exported too.
  bool GraphicsContours = false;
  int32_t SegmentPage = -1;
};

// What the export wrote: 0, or 137 when the file could not be written (nothing is written
// after a failed begin); the counts of the entities written.
struct TIgesExportResult {
  int Result = 0;
  int Lines = 0, Arcs = 0, Composites = 0;
};
TIgesExportResult KcadExportSegmentIges(const TIgesSegmentExport& e);

}  // namespace kv::cad
