// The scale the editor gives a pattern hatching so that its widest line repeats at 30 units.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "core/short_string.h"
#include "graphicsdb/fills/dog_pattern.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/export.h"

namespace kv {
namespace {

// Dashes read in hundredths, so that a dash sum divided by 100 is in drawing units.
constexpr int32_t kDashResolution = 100;

double DogPatternScaleFactor(std::string_view name) {
  TDogStrokeU record{};
  record.Head.Code = kDogStrokeU;
  record.Pattern = name;
  record.Scale = Real48Encode(1);
  const TDogPattern pattern = DogLoadPattern(kDashResolution, reinterpret_cast<const uint8_t*>(&record));
  double widest = 0;
  for (const TDogPatternLine& line : pattern.Lines) {
    double w = std::max(std::fabs(line.DX), std::fabs(line.DY));
    if (line.Dashes.size() > 1) {
      double sum = 0;
      for (int32_t d : line.Dashes) sum += std::fabs(static_cast<double>(d));
      w = std::max(w, sum / kDashResolution);
    }
    widest = std::max(widest, w);
  }
  // A pattern that is missing or spans nothing keeps its own scale.
  return widest > 0 ? 30 / widest : 1;
}

}  // namespace
}  // namespace kv

KV_EXPORT double GetUStrokeKoef(const kv::TShortStr<8>* name) {
  double k = 1;
  kv::DogExportGuard([&] { k = kv::DogPatternScaleFactor(name ? name->View() : std::string_view{}); });
  return k;
}
