#pragma once
// Reading and writing the fields of a record the annotation drawers draw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_records.h"

namespace kv::annotation {

inline double D(const uint8_t* r, size_t at) { return Real48Decode(LoadUnaligned<Real48>(r + at)); }
inline int16_t I16(const uint8_t* r, size_t at) { return LoadUnaligned<int16_t>(r + at); }
inline uint8_t Layer(const uint8_t* r) { return r[offsetof(TDogElementHeader, Layer)]; }
inline uint8_t Font(const uint8_t* r) { return r[offsetof(TDogTextHeader, FontSlot)]; }
// The short string of capacity `capacity` at `at`.
std::string Text(const uint8_t* r, size_t at, size_t capacity);

// The drawers write into the record they were handed (the work page, or a caller's copy); a
// write into the work page marks it changed.
void PutReal(const uint8_t* r, size_t at, double v);
void PutI16(const uint8_t* r, size_t at, int16_t v);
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
