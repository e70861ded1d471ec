#pragma once
// The XML export of a segment: under "Root", the layers in use in "Layers" and in "Data" one
// node per element in drawing order, named after its record kind and carrying the record's
// fields, with the primitives its drawing produced as its children.
//
// Values: integers in decimal; reals in C locale with a decimal point and up to 15
// significant digits ("2.5", "-0.125", "1e+37"); booleans "True" and "False"; texts after
// OEM to ANSI where the record holds OEM text. Bytes XML cannot hold (below 32 other than
// tab and line ends) go out as "%" and two upper-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <string>

namespace kv {

inline std::array<uint8_t, 17> AllExportKinds() {
  std::array<uint8_t, 17> k;
  k.fill(1);
  return k;
}

// Writes the current segment to the file, the records of the kinds switched on (flag 1..17
// of DogExportKind; models and layers always); false when it could not be written.
bool DogExportXml(const std::string& file, const std::array<uint8_t, 17>& kinds = AllExportKinds());

// A value as the export writes it (exposed for its tests).
std::string XmlExportReal(double v);
std::string XmlExportText(std::string text);
std::string XmlExportColour(int colour);

}  // namespace kv
