#pragma once
// The program statement each drawing record becomes, read through the record's view: one
// entry a kind, looked up by the record's code. Tables and their cells, contours, hatchings,
// models and layers take more than their own record and stay with the converter.
#include <cstdint>
#include <string>

namespace kv {

// The settings a record's statement needs in force before it.
enum class TXbSettings : uint8_t {
  Element,      // layer, colour and line type
  Text,         // layer, colour and the font at the record's own height
  TextInForce,  // layer, colour and the font at the height in force
  Plain,        // layer and colour
  LayerOnly,
};

struct TXbRecordStatement {
  TXbSettings Settings;
  // The statement ("cut p[x(0), y(0)], p[x(1), y(1)]").
  std::string (*Text)(const uint8_t* record);
  // The height the font setting takes (TXbSettings::Text).
  double (*Height)(const uint8_t* record) = nullptr;
};

// The entry of a record code; null for a code without a statement of its own.
const TXbRecordStatement* XbRecordStatement(uint8_t code);

// The head of a hatching's statement ("stroke a(45), step 5"), before the list of what it
// hatches: for strokes, fills and pattern strokes, null for any other code.
using TXbHatchHead = std::string (*)(const uint8_t* record);
TXbHatchHead XbHatchHead(uint8_t code);

}  // namespace kv
