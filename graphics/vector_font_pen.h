#pragma once
// The pen a vector font draws through. It carries the text's height, direction, slant and
// position in world units; an implementation maps the world points it is given to wherever it
// draws (a canvas, a recorder, an engraving path).
#include <cstdint>

namespace kv {

class TFont2ViewStub {
 public:
  virtual ~TFont2ViewStub() = default;

  virtual void MoveTo(double x, double y) = 0;
  virtual void LineTo(double x, double y) = 0;

  double slant = 0.0;      // degrees; positive leans the glyph tops forward
  double direction = 0.0;  // radians, counter-clockwise from the x axis
  double height = 10.0;    // world units
  double posX = 0.0;
  double posY = 0.0;
};

}  // namespace kv
