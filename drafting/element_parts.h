#pragma once
// The parts a drawing element offers to the dimension pick: a dimension's texts, value and
// deviations, an angle's degrees, minutes and seconds, a title block's fields, a text, the
// numbers of a position mark, a roughness sign. Values and suffixes stay in the drawing's OEM
// coding; captions are Windows-1251.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::drafting {

struct TElementPart {
  std::string Caption;
  std::string Value;
  std::string Suffix;
  bool Checked = false;
};

// The parts of the element record `record` of `size` bytes (its code is byte 0); none for a
// code without parts. A field or a string that would reach past the record gives no parts.
std::vector<TElementPart> SplitElement(const uint8_t* record, size_t size);

// `value` in fixed-point notation with `decimals` places, trailing zeros and then a trailing
// "." dropped: 2.500 gives "2.5", 3.000 gives "3".
std::string PartNumberText(double value, int decimals);

// Value and suffix of every checked part, in order and without separators, the drawing
// font's diameter sign made the code page's, converted to Windows-1251.
std::string ComposeParts(const std::vector<TElementPart>& parts);

}  // namespace kv::drafting
