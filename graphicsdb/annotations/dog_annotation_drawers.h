#pragma once
// The drawers of the annotation records: text (19), position (10), linear, radial and
// angular dimensions (4, 5, 6), table (8) and table cell (9), section line (11), roughness
// sign (13) and sheet (7). They take the record's bytes, a mode (1 XOR, else copy) and a
// colour, and put everything out through the output layer with the record's layer. In mode 1
// texts show as their frames (the text is being dragged).
//
// The dimension drawers write what they compute back into the record they draw: the
// normalised angle and a measured value, a raised shelf, a computed leader point, a replaced
// radius and the rounded text position. The search finds the dimension text there later.
#include <cstdint>

#include "graphicsdb/format/dog_records.h"

namespace kv {

void DogDrawTextRecord(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawPosition(const uint8_t* record, uint8_t mode, int32_t colour);
// A circle of 2 pixels about the point, in XOR mode when `xorMode` is 1.
void DogDrawPointMarker(uint8_t xorMode, int32_t colour, double x, double y);

void DogDrawSizeL(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawSizeR(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawSizeA(const uint8_t* record, uint8_t mode, int32_t colour);

void DogDrawGTabl(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawGTablOut(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawTrs(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawSher(const uint8_t* record, uint8_t mode, int32_t colour);
void DogDrawFormat(const uint8_t* record, uint8_t mode, int32_t colour);

// The last table: the one GTABLOUT fills, made by GTABL and by drawing a table or its cell.
struct TDogLastTable {
  TDogAddress Address = {-1, -1};
  TDogTable Record = {};
  bool Exists = false;
};
extern TDogLastTable DogLastTable;

// The drawers above into the dispatch's table.
void InstallAnnotationDrawers();

}  // namespace kv
