#pragma once
// The run-time's command 7: the user picks elements on the drawing and the picked geometry
// goes back. The command is a stream of requests, each a typed record after its int16 kind
// word and a prompt (one length byte, Windows-1251 text):
//   1 point    int16 number, 6 bytes, float64 X, Y          (24 bytes)
//   2 line     int16 number, 6 bytes, float64 A, B, C       (32 bytes)
//   3 circle   int16 number, 6 bytes, float64 X, Y, R       (32 bytes)
//   12 contour int16 number, 6 bytes, int32 first, last     (16 bytes)
// A request followed by a count record (kind word 100: 2 bytes, a 6-byte real, two int32)
// takes several picks, each a record of its own with the number rising by one, and the count
// record goes back with the number of picks; other kind words carry nothing. A contour goes
// back as its header (first 0, last its element count - 1) and its 44-byte elements.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::cad {

struct TKcadPicker {
  // The prompt before a pick of element kind 7..10; false: the request is cancelled.
  std::function<bool(int32_t kind, const std::string& prompt)> Prompt;
  // One pick of element kind 7..10: its number in the geometry tables, 0 when abandoned.
  std::function<int32_t(int32_t kind)> Pick;
};

// The reply to the requests of `data`; the stream's end stops a request cut short.
std::string KcadPickReply(const void* data, int32_t length, const TKcadPicker& picker);

}  // namespace kv::cad
