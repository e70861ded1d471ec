#pragma once
// What every drawer of a kind does before it draws, and the drawers of the plane geometric
// records by the names their callers know them by: line (14), circle (15), arc (16), box
// (17) and contour (20, with its element records, which a DXF export sends as one polyline,
// a single whole-circle span as a circle). A drawer takes the record's bytes, a mode (1 XOR,
// anything else copy) and a colour (below 255 a palette index, 255 the background, above an
// RGB) and puts everything out through the output layer with the record's layer.
#include <cstdint>

namespace kv {

// Mode and colour of a drawer.
void DogDrawMode(uint8_t mode, int32_t colour);
// The record to the XML export, while an export to XML runs.
void DogHandToXml(const uint8_t* record);
// Only a line style that differs from the view's is set.
void DogLineStyleIfChanged(uint8_t style);

void DogDrawCut(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawCircle(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawArc(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawBox(const uint8_t* record, uint8_t mode, int32_t colour);

class TDogPageReader;

// A contour element's point and code; an arc span's element also holds the centre and the
// signed radius.
struct TDogContourPoint {
  uint8_t Kind;
  double X, Y, CX, CY, R;
};
TDogContourPoint DogContourPointAt(const uint8_t* element);

// The contour at the store's current record; the store is left on its last element.
void DogDrawKontRef(uint8_t mode, int32_t colour, int32_t layer);
// The same contour read by a page reader, which is left where it was.
void DogDrawKontFromReader(uint8_t mode, int32_t colour, int32_t layer, const TDogPageReader& reader);

}  // namespace kv
