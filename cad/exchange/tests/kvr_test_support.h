#pragma once
// Drawings as text for the generator's tests, and a run of the generator over them that
// captures its program lines, its records and its error reports.
#include <cstdint>
#include <string>
#include <vector>

#include "cad/exchange/kvr_file.h"

namespace kv::test {

// A DXF file of the sections given, each a list of code/value lines ("0", "LINE", "10", ...).
std::string DxfText(const std::vector<std::string>& entities, const std::vector<std::string>& tables = {},
                    const std::vector<std::string>& blocks = {}, const std::vector<std::string>& header = {});

// The program lines without the attribute lines (layer, colour, line style).
std::vector<std::string> Body(const std::vector<std::string>& lines);

struct TGeneratorRun {
  std::vector<std::string> lines;                 // program text, Windows-1251
  std::vector<std::vector<uint8_t>> records;      // what went to AddRecord
  std::vector<std::string> reports;               // message boxes shown
  std::vector<int32_t> contours;                  // ContourList
  int32_t recAddr = 0, recAddr2 = 0;
};

struct TGeneratorSetup {
  bool programText = true;
  bool directPolylines = false;
  bool contoursOnly = false;
  bool dosText = false;
  bool dimsAsSets = false;
  int32_t precision = 6;
  int32_t colourIndex = 0;
  double approxTol = 0.05;
  int32_t nextP = 0;  // 0: as the generator chooses
};

TGeneratorRun RunGenerator(const std::string& dxf, const TGeneratorSetup& setup = {});

}  // namespace kv::test
