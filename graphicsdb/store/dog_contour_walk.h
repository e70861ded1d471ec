// The spans of a contour record's element chain, read from the store in order.
#pragma once

#include <cstdint>
#include <functional>

namespace kv {

// One span: its element's code (line or arc), from the element's point to the next one's; an
// arc's centre (A, B) and signed radius C, a line's equation in A, B, C.
struct TDogContourSpan {
  uint8_t Code;
  double X1, Y1, X2, Y2;
  double A, B, C;
};

// From the current record, a contour of `count` elements: each line and arc span in order.
// The walk stops at the first record that is not a contour element and leaves the store on
// the last element it read.
void DogWalkContourSpans(uint16_t count, const std::function<void(const TDogContourSpan&)>& visit);

}  // namespace kv
