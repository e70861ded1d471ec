#pragma once
// What the store knows of a record code besides its fields: whether a segment copy takes it,
// the ring of element numbers it is written with and whether its head names a font.
#include <cstdint>

namespace kv {

struct TDogRecordRole {
  // A segment copy takes the record (with the cells or elements behind it).
  bool Copied = false;
  // The records written with an element number: lines, circles, arcs, boxes and contours,
  // 0 to kDogNumberedKinds - 1 in that order; -1 for the others.
  int Numbered = -1;
  // The record begins with the text head, whose last byte is a slot of the base's font table:
  // the dimensions, sheet format, table cell, position, section line, roughness sign and text.
  bool TextHead = false;
};
inline constexpr int kDogNumberedKinds = 5;

TDogRecordRole DogRecordRole(uint8_t code);

}  // namespace kv
