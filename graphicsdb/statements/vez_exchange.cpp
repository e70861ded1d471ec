// IMPORTDXF, EXPORTDXF and EXPORTXML: a DXF file through the editor's importer, the current
// segment written as a DXF or an XML file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphicsdb/exchange/dog_exchange.h"
#include "graphicsdb/exchange/dog_xml_export.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/scratch_folder.h"

namespace kv {
namespace {

using namespace vez;

// Operands are collected into r and checked as they are met, and DogExportDxf runs once at the
// end, so a rejected operand means that no export is started.
void ExportDxf() {
  if (Vez.Count <= Vez.Word) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  TDogDxfExport r;
  bool haveFile = false;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    // The first string is the output file and each later one the template, so the last template
    // given wins. Both are cut to 255 characters.
    if (Vez.IsStringAt(i)) {
      (haveFile ? r.Template : r.File) = TakeStringAt(i).substr(0, 255);
      if (!haveFile && r.File.empty()) {
        ErrorByte = err::vez::TooFewOperands;
        return;
      }
      haveFile = true;
      ++i;
    } else if (t == kKgrWindow) {
      // The window tag's own cell holds X1, so the operand takes four cells: with i = 3 it reads
      // cells 3 to 6, needs a Vez.Count of at least 6 and goes on at 7.
      if (i + 3 > Vez.Count || !Vez.IsNumberAt(i + 1) || !Vez.IsNumberAt(i + 2) || !Vez.IsNumberAt(i + 3)) {
        ErrorByte = err::vez::TooFewOperands;
        return;
      }
      r.UseWindow = true;
      r.X1 = Vez.NumberAt(i);
      r.Y1 = Vez.NumberAt(i + 1);
      r.X2 = Vez.NumberAt(i + 2);
      r.Y2 = Vez.NumberAt(i + 3);
      i += 4;
    } else if (t == kFract) {
      const double v = Vez.NumberAt(i);
      // The negated comparison rejects a NaN along with the negative values.
      if (!(v >= 0)) {
        ErrorByte = err::vez::BadOperand;
        return;
      }
      // Capped at 15 before rounding, which keeps the conversion in range: 2.6 gives 3 and 40
      // gives 15.
      r.Decimals = static_cast<int32_t>(std::lround(std::fmin(v, 15)));
      ++i;
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
  if (!haveFile) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const int32_t result = DogExportDxf(r);
  if (result != 0) ErrorByte = static_cast<uint8_t>(result);
}

// EXPORTXML: the current segment as an XML file; a name beginning "{temp}\" is in the scratch folder.
void ExportXml() {
  if (Vez.Count != Vez.Word + 1) {
    ErrorByte = Vez.Count <= Vez.Word ? 114 : 112;
    return;
  }
  if (!Vez.IsStringAt(Vez.Word + 1)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  std::string file = TakeStringAt(Vez.Word + 1).substr(0, 255);
  if (file.empty()) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  // The name is cut before it is expanded, so the scratch folder's path does not count towards the
  // 255 characters.
  file = platform::TempNameFile(file);
  if (file.empty() || !DogExportXml(file)) ErrorByte = err::vez::ExchangeFailed;
}

// IMPORTDXF: the editor's importer turns the file into program text and runs it. A text
// record with the drawing defaults goes first.
void ImportDxf() {
  if (uint8_t* r = NewElementRecord(kDogString)) {
    TDogString t;
    std::memcpy(&t, r, sizeof t);
    t.Height = Real48Encode(3.5);
    t.Head.FontSlot = DogFontNumber();
    std::memcpy(r, &t, sizeof t);
  }
  if (Vez.Count <= Vez.Word) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  if (!Vez.IsStringAt(Vez.Word + 1)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  const std::string file = TakeStringAt(Vez.Word + 1);
  bool dims = true, dos = false;
  double tolerance = 0.05, segments = 5;
  // Up to four numbers are taken by their position k, and those left out keep the defaults. The
  // first is inverted: 0 leaves dims on. Operands 1, 0, 0.1, 8 after the file give dims false, dos
  // false, tolerance 0.1 and segments 8.
  for (int i = Vez.Word + 2, k = 0; i <= Vez.Count; ++i, ++k) {
    if (k >= 4) {
      ErrorByte = err::vez::ExtraNumber;
      return;
    }
    if (!Vez.IsNumberAt(i)) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    const double v = Vez.NumberAt(i);
    if (k == 0) dims = v == 0;
    else if (k == 1) dos = v != 0;
    else if (k == 2) tolerance = v;
    else segments = v;
  }
  // Both limits fit in int32_t, so the cast cannot overflow on a huge operand.
  const auto n = static_cast<int32_t>(std::lround(std::clamp(segments, -2e9, 2e9)));
  if (!KcadStartDxfImport(file, n, tolerance, dims, dos)) ErrorByte = err::vez::ExchangeFailed;
}

}  // namespace

void InstallVezExchangeStatements() {
  VezSetHandler(kImportDxf, ImportDxf);
  VezSetHandler(kExportDxf, ExportDxf);
  VezSetHandler(kExportXml, ExportXml);
}

}  // namespace kv
