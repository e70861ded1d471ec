#pragma once
// The element drawers of the geometric records beside those of the plane kinds (line 14,
// circle 15, arc 16, box 17 and contour 20, in graphicsdb/kinds/): 3-D segment (25), 3-D
// contour (26) and generated hatch line (34). A drawer takes the record's bytes, a mode (1
// XOR, anything else copy) and a colour (below 255 a palette index, 255 the background, above
// an RGB) and puts everything out through the output layer with the record's layer.
#include <cstdint>

#include "graphicsdb/kinds/dog_kind_drawing.h"

namespace kv {

void DogDraw3DSegment(const uint8_t* record, uint8_t mode, int32_t colour);
// The 3-D contour at the current record: its matrix becomes the 3-D view matrix and stays.
void DogDrawMatrixRecord(uint8_t mode, int32_t colour);
void DogDrawHatchCuts(const uint8_t* record, uint8_t mode, int32_t colour);

}  // namespace kv
