/*
 * Draws hatchings whose line families come from the text file hatch.pat in the library folder.
 * Loading finds the named block and turns each of its lines into an angle, an origin, an offset
 * between rows and a dash list in grid units. Drawing rotates the boundary for each new angle,
 * steps through the rows of the family and cuts the dashes to the spans inside. The dash phase
 * moves along with the row, so both must change together.
 */
#include "graphicsdb/fills/dog_pattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/library_folder.h"
#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/fills/dog_edge_list.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/paths.h"

namespace kv {
namespace {

// As the only dash it repeats end to end, which gives an unbroken line; negated it is a gap.
constexpr int32_t kSolid = 1073741824;

bool Number(std::string_view s, double& v) {
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole field must be a finite number: "1.5x" fails although it starts with one.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

std::vector<std::string_view> Split(std::string_view s) {
  std::vector<std::string_view> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = s.find(',', from);
    // Empty fields are kept, so "1,,2" gives three. The views point into the caller's text, which
    // must outlive them.
    out.push_back(s.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return out;
    from = comma + 1;
  }
}

// The header's name, or false for a line that is no header.
bool HeaderName(std::string line, std::string& name) {
  // The name comes out in upper case and is later compared exactly, so the wanted name must be in
  // upper case to match.
  for (char& c : line)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // "[brick]!" yields BRICK: the exclamation mark may stand anywhere after the opening bracket.
  const size_t open = line.find('['), close = open == std::string::npos ? open : line.find(']', open + 1);
  if (close == std::string::npos || line.find('!', open + 1) == std::string::npos) return false;
  name = line.substr(open + 1, close - open - 1);
  return name.size() <= 8;
}

int32_t GridDash(double v, int32_t resolution) {
  const double g = std::nearbyint(v * resolution);
  // The limits are symmetric, so a dash can change sign without overflow. At 500 units, 0.25
  // becomes 125, while 0.001 rounds to 0 and is drawn as a point.
  return static_cast<int32_t>(std::clamp(g, -2147483647.0, 2147483647.0));
}

}  // namespace

TDogPattern DogParsePattern(std::string_view text, std::string_view wanted, double angle, double scale,
                            int32_t resolution) {
  TDogPattern p;
  // A scale of 0.1 or less counts as 1.
  const double s = std::sin(angle), c = std::cos(angle), k = scale > 0.1 ? scale : 1;
  bool inside = false;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(from, end - from));
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      std::string name;
      inside = HeaderName(line, name) && name == wanted;
      continue;
    }
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    if (line.empty()) continue;
    const std::vector<std::string_view> f = Split(line);
    double v[5];
    // A line without five leading numbers, such as the next header, ends the block; the lines read
    // so far are kept.
    if (f.size() < 5) break;
    bool ok = true;
    for (int i = 0; i < 5; ++i) ok = ok && Number(f[i], v[i]);
    if (!ok) break;
    TDogPatternLine l;
    l.Angle = v[0] * M_PI / 180 + angle;
    const double x = v[1] * k, y = v[2] * k;
    // The origin turns with the hatching's angle, but DX and DY are only scaled, because they are
    // measured along and across the line itself.
    l.X = x * c - y * s;
    l.Y = x * s + y * c;
    l.DX = v[3] * k;
    l.DY = v[4] * k;
    for (size_t i = 5; i < f.size(); ++i) {
      double d;
      if (!Number(f[i], d)) {
        // A field that is no number ends the dashes with a long gap: at scale 1 and 500 units,
        // dash fields "2,x" give 1000 and then the gap.
        l.Dashes.push_back(-kSolid);
        break;
      }
      l.Dashes.push_back(GridDash(d * k, resolution));
    }
    if (f.size() == 5) l.Dashes.push_back(kSolid);
    p.Lines.push_back(std::move(l));
  }
  return p;
}

TDogPattern DogLoadPattern(int32_t resolution, const uint8_t* r) {
  std::string text;
  const std::string file = LibraryFolder() + "hatch.pat";
  // Without the file the pattern is empty, and the drawer then has no lines to go through.
  if (!platform::FileExists(file) || !platform::ReadNativeFile(platform::NativePath(file), text)) return {};
  const double angle = TDogStrokeUView(r).Angle();
  const double scale = TDogStrokeUView(r).Scale();
  const std::string name = TDogStrokeUView(r).Pattern().Str();
  return DogParsePattern(text, name, angle, scale, resolution);
}

void DogFreePattern(TDogPattern& pattern) {
  pattern.Lines.clear();
  // Clearing alone would keep the vector's memory.
  pattern.Lines.shrink_to_fit();
}

// Draws a pattern hatching family by family, each as parallel rows of dashes in a grid turned by
// that family's angle. It needs a view and the store standing on this record.
void DogDrawStrokeU(const uint8_t* r, uint8_t mode, int32_t colour) {
  TKGRView* v = GR();
  if (!v || Dog.CurrentPage < 0 || r != DogRecordPtr()) return;
  if (DogOut.ShellFlag == 1 && DogOut.ShellOnly) return;
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(r);
  const uint8_t layer = TDogShortHeadView(r).Layer();
  TDogPattern pattern = DogLoadPattern(kDogGridUnits, r);
  const TDogSavedPosition at = DogSavePositionState();
  double xMin, xMax, yMin, yMax;
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  bool modeSet = false;
  // NaN fails the comparison below, so the first family with dashes always builds its edge list.
  double lastAngle = std::numeric_limits<double>::quiet_NaN();
  TDogEdgeList edges;
  int64_t top = 0, bottom = 0;
  bool drawable = false;
  for (const TDogPatternLine& line : pattern.Lines) {
    if (line.Dashes.empty()) continue;
    const double c = std::cos(line.Angle), s = std::sin(line.Angle);
    auto turn = [c, s](double x, double y, double& gx, double& gy) {
      gx = (x * c + y * s) * kDogGridUnits;
      gy = (y * c - x * s) * kDogGridUnits;
    };
    // Families whose angle is the same within 0.001 radians share the edge list and the row
    // limits; only a new angle walks the boundary again.
    if (!(std::fabs(line.Angle - lastAngle) <= 0.001)) {
      lastAngle = line.Angle;
      DogRestorePositionState(at);
      edges = DogBuildEdgeList(turn);
      // The walk ends on the list: back on the record, so that the lines are the hatching's
      // pieces to the export (which sends by the current record's kind).
      DogRestorePositionState(at);
      drawable = false;
      if (!edges.Valid) break;  // a broken boundary: nothing is drawn, nothing deleted
      double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
      bool inRange = true;
      for (auto [x, y] : {std::pair{xMin, yMin}, {xMax, yMin}, {xMin, yMax}, {xMax, yMax}}) {
        double gx, gy;
        turn(x, y, gx, gy);
        inRange = inRange && std::fabs(gx) < 2147483646.0 && std::fabs(gy) < 2147483646.0;
        lo = std::min(lo, gy);
        hi = std::max(hi, gy);
      }
      if (!inRange) break;
      top = std::min<int64_t>(edges.YMax, static_cast<int64_t>(std::floor(hi)));
      bottom = std::max<int64_t>(edges.YMin, static_cast<int64_t>(std::ceil(lo)));
      drawable = top >= bottom;
    }
    if (!drawable) continue;
    const int64_t S = static_cast<int64_t>(std::nearbyint(line.DY * kDogGridUnits));
    const int64_t U = static_cast<int64_t>(std::nearbyint(line.DX * kDogGridUnits));
    int64_t V = 0;
    for (int32_t d : line.Dashes) V += std::llabs(d);
    // With S 0 the rows would never advance, and V is the dash period that is divided by below.
    if (S == 0 || V == 0) continue;
    // The pen is set once, when the first family is about to be drawn, so a hatching that draws
    // nothing leaves it untouched.
    if (!modeSet) {
      if (mode != 0) v->SetXorMode();
      else v->SetCopyMode();
      DogSetColor(colour);
      DogSetLineStyle(2);
      modeSet = true;
    }
    const int64_t step = std::llabs(S), shift = S > 0 ? U : -U;  // phase change per row up
    int64_t row = static_cast<int64_t>(std::nearbyint(line.Y * c - line.X * s)) * kDogGridUnits;
    int64_t phase = static_cast<int64_t>(std::nearbyint(line.X * c + line.Y * s)) * kDogGridUnits;
    // Brings the row near top, with the phase following by the same number of steps. With row
    // 1000, top 730 and step 100 it goes to 800, 700 and back up to 800, because the loop lowers
    // the row before it draws; the first row drawn is 700.
    if (row > top) {
      const int64_t k = (row - top) / step;
      row -= k * step;
      phase -= k * shift;
      if (row > top) {
        row -= step;
        phase -= shift;
      }
      row += step;
      phase += shift;
    } else {
      const int64_t k = (top - row + step - 1) / step;
      row += k * step;
      phase += k * shift;
    }
    auto out = [&](int64_t a, int64_t b, int64_t y) {
      const double g = kDogGridUnits, yy = static_cast<double>(y), xa = static_cast<double>(a), xb = static_cast<double>(b);
      DogOutLine(layer, (xa * c - yy * s) / g, (yy * c + xa * s) / g, (xb * c - yy * s) / g, (yy * c + xb * s) / g);
    };
    do {
      row -= step;
      phase -= shift;
      for (const TDogSpan& span : DogScanLine(edges, row)) {
        const int64_t entry = std::min(span.X1, span.X2), exit = std::max(span.X1, span.X2);
        // Starts at a period boundary at or before the entry. With phase 1000, entry 250 and V 400
        // the quotient 1.875 rounds up to 2, so start is 200.
        int64_t start = phase - static_cast<int64_t>(std::ceil(static_cast<double>(phase - entry) / V)) * V;
        for (size_t i = 0; start < exit; i = (i + 1) % line.Dashes.size()) {
          const int32_t d = line.Dashes[i];
          const int64_t end = start + std::llabs(d);
          // Dashes are cut to the span: with dashes 300 and -100, start 200 and entry 250, the
          // first runs from 250 to 500 and the next begins at 600. Negative values draw nothing
          // and only move start.
          if (d > 0 && end > entry) out(std::max(start, entry), std::min(end, exit), row);
          // A dash of length 0 is a line with equal ends, drawn only when it lies within the span.
          if (d == 0 && end >= entry && end <= exit) out(end, end, row);
          start = end;
        }
      }
    } while (row >= bottom);
  }
  DogFreePattern(pattern);
  // One step from the saved record puts the store on the record behind it, however the loop over
  // the families ended.
  DogRestorePositionState(at);
  DogStep();
}

}  // namespace kv
