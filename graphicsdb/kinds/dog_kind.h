#pragma once
// What each record kind answers, in one table looked up by the record's code. A kind's file
// fills its entry; a site that used to switch on the code asks the kind instead. An entry
// leaves an operation null where records of its kind have none.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kv {

using TDogPoints = std::vector<std::pair<double, double>>;

// The attributes of a record's node in the XML exchange, named and valued by its kind.
class TDogAttributes {
 public:
  virtual ~TDogAttributes() = default;
  virtual void Int(const char* name, int value) = 0;
  virtual void Real(const char* name, double value) = 0;
  virtual void Bool(const char* name, bool value) = 0;
};

struct TDogKind {
  uint8_t Code;
  // The kind's name in the XML exchange and in program text ("cut").
  const char* Name;
  // Draws the record with a mode (1 XOR, anything else copy) and a colour (below 255 a
  // palette index, 255 the background, above an RGB) through the output layer.
  void (*Draw)(const uint8_t* record, uint8_t mode, int32_t colour);
  // Draws the record a drawing statement has just written, in copy mode and the colour;
  // null where that is Draw itself.
  void (*DrawWritten)(const uint8_t* record, int32_t colour);
  // The grips: the characteristic points the editor drags.
  void (*Points)(const uint8_t* record, TDogPoints& out);
  // The place and direction of the padlock of grip `index` (1 based where it matters).
  bool (*LockMarker)(const uint8_t* record, int32_t index, double& x, double& y, double& angle);
  // The XML attributes behind the layer and colour every element node has.
  void (*Xml)(const uint8_t* record, TDogAttributes& out);
};

// The kind of a record code; null for a code no kind file fills.
const TDogKind* DogKind(uint8_t code);

}  // namespace kv
