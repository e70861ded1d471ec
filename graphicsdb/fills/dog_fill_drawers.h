#pragma once
// The solid fill (27) and the stroke hatching (18): both take their boundary from the
// reference list behind them and leave the store's position on it.
#include <cstdint>

namespace kv {

// Row by row in the view's pixels, then the boundary again in its own colours; any non-zero
// mode is XOR.
void DogDrawFill(const uint8_t* record, uint8_t mode, int32_t colour);
// Thin lines at the record's angle and spacing, placed by the view window's corner so that
// neighbouring hatchings line up. With `markers` (the display of a selected hatching) both
// ends of every line get a grip marker in the editor's colour of selected elements.
void DogDrawStroke(const uint8_t* record, uint8_t mode, int32_t colour, bool markers = false);

struct TDogInfoArea;
// The picture of a bitmap record; the info area receives its pixel rectangle.
void DogDrawBitmapRecordImpl(const uint8_t* record, uint8_t mode, int32_t colour, TDogInfoArea* info);

// These drawers into the dispatch.
void InstallFillDrawers();

}  // namespace kv
