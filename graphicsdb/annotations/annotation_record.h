#pragma once
// Reading and writing the fields of a record the annotation drawers draw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_record_views.h"

namespace kv::annotation {

inline uint8_t Layer(const uint8_t* r) { return TDogElementHeadView(r).Layer(); }
inline uint8_t Font(const uint8_t* r) { return TDogTextHeadView(r).FontSlot(); }

// The drawers write into the record they were handed (the work page, or a caller's copy)
// through its view over these bytes; a write into the work page marks it changed.
uint8_t* Writable(const uint8_t* r);
// The value a 6-byte real field takes of v: v where it fits, else the largest magnitude of
// v's sign (0 for NaN).
double Storable(double v);
// A coordinate as a 16-bit text position: clamped to +-32767, rounded ties to even.
int16_t TextPosition(double v);

// The record in export mode 2.
void HandToXml(const uint8_t* r);
// XOR for mode 1, else copy; the colour.
void Mode(uint8_t mode, int32_t colour);
// Texts show as frames in mode 1.
void TextFrames(uint8_t mode);
// The width of an OEM text in font `font` at height h.
double Width(std::string_view oem, uint8_t font, double h);
// An OEM text of the record: font, line type 2, the colour and the layer.
void OutText(const uint8_t* r, std::string_view oem, double h, double angle, double x, double y, int32_t colour);

}  // namespace kv::annotation
