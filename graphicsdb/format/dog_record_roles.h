#pragma once
// What the store knows of a record code besides its fields: whether a segment copy takes it,
// the ring of element numbers it is written with, whether its head names a font, a line type,
// and whether other records point at it.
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
  // The element head's byte 10 is a line type (1 to 4): lines, circles, arcs, boxes, contours.
  bool LineTyped = false;
  // Records behind it name the record by its address (a table's cells, a hatch's lines, the
  // reference lists of the fills and strokes drawn over lines): a copy maps where it went.
  bool Referred = false;
  // The compaction maps where the record went: the referred records and the dimensions.
  bool Relocated = false;
};
inline constexpr int kDogNumberedKinds = 5;

TDogRecordRole DogRecordRole(uint8_t code);

}  // namespace kv
