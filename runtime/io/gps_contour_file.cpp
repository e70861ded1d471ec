/*
 * Turns runs of element records into contours and back. Reading takes a range of records and
 * converts each but the last to an element, the last giving the end point; writing is the mirror
 * of it and closes the run with a point record. Both work through the element store's shared read
 * and write positions.
 */
#include "runtime/io/gps_contour_file.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kv {

plane::TContourElement GpsContourElement(const TGpsElement& record) {
  plane::TContourElement e;
  // The sign gives the direction and the absolute value the form: kind -3 is an arc with reversed
  // set.
  e.reversed = record.Kind < 0;
  e.start = {record.X, record.Y};
  switch (std::abs(record.Kind)) {
    case 2:
      e.form = plane::TContourForm::Line;
      e.line = {record.P1, record.P2, record.P3};
      break;
    case 3:
      e.form = plane::TContourForm::Arc;
      e.circle = {{record.P1, record.P2}, record.P3};
      break;
    case 1:
      e.form = plane::TContourForm::Point;
      break;
    default:
      e.form = plane::TContourForm::Other;
      break;
  }
  return e;
}

bool GpsReadContour(int32_t first, int32_t last, plane::TContour& contour) {
  // Records 5 to 8 make a count of 4: three elements and the end point. The count is at least 1,
  // so the size minus one and back() below hold.
  const int32_t count = std::max(last - first, 0) + 1;
  std::vector<TGpsElement> records(static_cast<size_t>(count));
  const int32_t inUse = GpsReadElements(records.data(), first, count);
  contour.elements.clear();
  contour.elements.reserve(records.size() - 1);
  for (size_t i = 0; i + 1 < records.size(); ++i) contour.elements.push_back(GpsContourElement(records[i]));
  contour.end = {records.back().X, records.back().Y};
  return inUse == count;
}

namespace {

TGpsElement Record(const plane::TContourElement& e) {
  TGpsElement r{};
  r.X = e.start.x;
  r.Y = e.start.y;
  switch (e.form) {
    case plane::TContourForm::Line:
      r.Kind = 2;
      r.P1 = e.line.a;
      r.P2 = e.line.b;
      r.P3 = e.line.c;
      break;
    case plane::TContourForm::Arc:
      r.Kind = 3;
      r.P1 = e.circle.centre.x;
      r.P2 = e.circle.centre.y;
      r.P3 = e.circle.r;
      break;
    case plane::TContourForm::Point:
      r.Kind = 1;
      break;
    // Kind stays 0 from the initialisation above.
    case plane::TContourForm::Other:
      break;
  }
  if (e.reversed) r.Kind = static_cast<int16_t>(-r.Kind);
  return r;
}

}  // namespace

bool GpsWriteContour(const plane::TContour& contour) {
  std::vector<TGpsElement> records;
  records.reserve(contour.elements.size() + 1);
  for (const plane::TContourElement& e : contour.elements) records.push_back(Record(e));
  TGpsElement end{};
  end.Kind = 1;
  end.X = contour.end.x;
  end.Y = contour.end.y;
  records.push_back(end);
  // The write moves GpsWritePos past the run, so the next contour follows directly.
  return GpsWriteElements(records.data(), GpsWritePos, static_cast<int32_t>(records.size()));
}

}  // namespace kv
