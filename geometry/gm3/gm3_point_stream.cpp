/*
 * Keeps a single process-wide point array and its counter, which Gm3CreatePointStream must set up
 * before points can be stored. Gm3EmitPoint sends each point three ways: into the array, then
 * projected to the display records, then to drawing. Gm3StreamRead copies stored points back out
 * by number.
 */
#include "geometry/gm3/gm3_point_stream.h"

#include <cstring>
#include <memory>

#include "core/homo_matrix.h"
#include "core/view3d.h"
#include "core/vma.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_scratch.h"

namespace kv {

namespace {

std::unique_ptr<TVMA> stream;
int32_t pointCount = 0;

}  // namespace

void Gm3CreatePointStream() {
  stream.reset();
  const std::string path = Gm3ScratchPath("gm3.ssd");
  stream = TVMA::Create(sizeof(TGm3StreamPoint), 2500, 40, path);
  // The file is there from the start, as the module's other files are.
  Gm3RewriteEmpty(path);
  pointCount = 0;
}

void Gm3DestroyPointStream() {
  if (!stream) return;
  // The name is copied first because reset destroys its owner.
  const std::string path = stream->FileName;
  stream.reset();
  Gm3EraseFile(path);
}

TVMA* Gm3PointStream() { return stream.get(); }
int32_t Gm3PointCount() { return pointCount; }

void Gm3StreamRead(int32_t number, TGm3StreamPoint& point) {
  std::memset(&point, 0, sizeof point);
  if (!stream || number < 0 || number > stream->Last) return;
  std::memcpy(&point, stream->ItemPtr(number), sizeof point);
  stream->Cursor = number + 1;
}

void Gm3EmitPoint(const TGm3StreamPoint& point, uint8_t penFlag) {
  if (stream) {
    TVMAPageEntry* page = nullptr;
    std::memcpy(stream->ItemPtr(pointCount, &page), &point, sizeof point);
    // The copy goes straight into page memory, so the page is marked modified by hand.
    if (page) page->State = TVMA::kPageModified;
    stream->Cursor = pointCount + 1;
  }
  // Counts even without a stream.
  ++pointCount;
  TVec4 p{{point.X, point.Y, point.Z, 1}};
  double x = 0, y = 0;
  View3DProject(p, x, y);
  Gm3ShdAppend({point.Flag, x, y});
  Gm3DrawProjected(x, y, (point.Flag & kGm3EndOfRun) != 0 && (penFlag & 1) != 0);
}

}  // namespace kv
