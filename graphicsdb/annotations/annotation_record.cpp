/*
 * Holds the steps the annotation drawers share: getting write access to a record, fitting computed
 * values to its fields, and passing modes and texts to the output layer.
 */
#include "graphicsdb/annotations/annotation_record.h"

#include <algorithm>
#include <cmath>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"

namespace kv::annotation {

uint8_t* Writable(const uint8_t* r) {
  // The page is marked when the pointer is handed out, so call this only when a write follows.
  if (r >= Dog.Page && r < Dog.Page + kDogPageSize) Dog.Dirty = 1;
  return const_cast<uint8_t*>(r);
}

double Storable(double v) {
  Real48 x;
  if (Real48TryEncode(v, x)) return v;
  // NaN needs its own test, since it would fail v < 0 and become the largest positive value.
  return std::isnan(v) ? 0 : v < 0 ? -kReal48Max : kReal48Max;
}

int16_t TextPosition(double v) {
  if (std::isnan(v)) return 0;
  // Clamping before the cast keeps it in range: 40000 gives 32767, and 2.5 gives 2.
  return static_cast<int16_t>(std::nearbyint(std::clamp(v, -32767.0, 32767.0)));
}

void HandToXml(const uint8_t* r) {
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(r);
}

void Mode(uint8_t mode, int32_t colour) { DogDrawMode(mode, colour); }

void TextFrames(uint8_t mode) { DogOut.TextFrame = mode == 1; }

double Width(std::string_view oem, uint8_t font, double h) {
  if (oem.empty()) return 0;
  return DogTextWidth(platform::OemToAnsi(oem), font, h);
}

void OutText(const uint8_t* r, std::string_view oem, double h, double angle, double x, double y, int32_t colour) {
  DogOutText(true, Font(r), oem, h, angle, x, y, 2, colour, Layer(r));
}

}  // namespace kv::annotation
