/*
 * Gathers motion points or text in one shared buffer and writes it to the CL file as records.
 * Points go out once the limit is passed, text when the caller writes it. Pending points must be
 * flushed before text is emitted, which overwrites them.
 */
#include "geometry/nc/tps_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "geometry/nc/cl_store_records.h"
#include "errors/tps.h"
#include "geometry/nc/tps_state.h"

namespace kv {

void TpsWriteRecord() {
  TTpsState& s = Tps();
  if (!s.ClFile.IsOpen()) {
    ErrorByte = err::tps::OutputClosed;
    return;
  }
  const double n = s.Buffer.W[0];
  const int words = n >= 2 && n <= kTpsRecordWords ? static_cast<int>(n) : 2;
  s.ClFile.Write(s.Buffer.W, words);
}

void TpsFlushMotion(int limit) {
  TTpsState& s = Tps();
  if (s.NextFree <= limit) return;
  // One point leaves NextFree at 6, so the count is 5.
  s.Buffer.W[0] = s.NextFree - 1;
  s.Buffer.W[1] = std::trunc(s.Buffer.W[1]) + s.PathColour / 100.0;
  s.NextFree = 3;
  TpsWriteRecord();
}

void TpsEmitText(std::string_view text, int32_t type) {
  TTpsState& s = Tps();
  std::string quoted(text.substr(0, 254));
  quoted += '"';
  // Rounds up: 10 characters and the quote make 11 bytes, so 2 words.
  const size_t words = (quoted.size() + 7) / 8;
  std::memset(&s.Buffer.W[2], 0, words * sizeof(double));
  std::memcpy(&s.Buffer.W[2], quoted.data(), quoted.size());
  s.Buffer.W[0] = static_cast<double>(words + 2);
  s.Buffer.W[1] = type;
  if (s.Store) TcldWriteText(*s.Store, s.Store->Count() + 1, type, text.substr(0, kClTextCapacity));
}

void TpsAppendPoint(double x, double y, double z, bool incremental) {
  TTpsState& s = Tps();
  const int32_t type = incremental ? 5004 : 5005;
  if (s.Store) TcldWritePoint(*s.Store, type, x, y, z);
  // Only a record's first point sets the type, so flush before switching between absolute and
  // incremental points.
  if (s.NextFree == 3) s.Buffer.W[1] = type;
  const int p = s.NextFree;
  s.Buffer.W[p - 1] = x;
  s.Buffer.W[p] = y;
  s.Buffer.W[p + 1] = z;
  s.NextFree = p + 3;
  TpsFlushMotion(kTpsMotionLimit);
}

}  // namespace kv
