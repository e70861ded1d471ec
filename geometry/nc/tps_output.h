#pragma once
// The CL output of the module's state: the record buffer written to the CL file, the
// pending motion record and text records. The CL-store record of a statement is appended when
// the statement builds its record; the CL-file record is written last.
//
// Pending motion record: points extend one record in the buffer (next free word p, 1-based;
// 3 = none pending); a point takes words p-1, p, p+1 and the record is written when it holds
// 248 words (82 points) or when a statement that is not a motion ends it. Its type word gets
// the path colour / 100 when it is written (5005.03: absolute points in colour 3).
#include <cstdint>
#include <string_view>

namespace kv {

inline constexpr int kTpsMotionLimit = 248;

// Words 0 .. N-1 of the buffer (N = word 0) to the CL file; error 60 and nothing written
// when the file is not open.
void TpsWriteRecord();
// Writes the pending motion record when more than `limit` words are in use.
void TpsFlushMotion(int limit);
// The buffer := the text record of the type (the text, a closing quote, 8 characters a word,
// zero fill after the quote); a CL-store text record of the type with the text cut to 94
// characters is appended. The caller writes the buffer.
void TpsEmitText(std::string_view text, int32_t type);
// One point of the pending motion record (5005 absolute, 5004 increments) and its CL-store
// record.
void TpsAppendPoint(double x, double y, double z, bool incremental);

}  // namespace kv
