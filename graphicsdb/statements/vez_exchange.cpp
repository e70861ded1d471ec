// IMPORTDXF, EXPORTDXF and EXPORTXML: a DXF file through the editor's importer, the current
// segment written as a DXF or an XML file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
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

constexpr int32_t kImportDxf = 206, kExportDxf = 207, kExportXml = 208;
constexpr int16_t kWindow = 104, kFract = 151;

void ExportDxf() {
  if (Vez.End <= Vez.Start) {
    ErrorByte = 114;
    return;
  }
  TDogDxfExport r;
  bool haveFile = false;
  for (int i = Vez.Start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (IsString(i)) {
      (haveFile ? r.Template : r.File) = TakeString(i).substr(0, 255);
      if (!haveFile && r.File.empty()) {
        ErrorByte = 114;
        return;
      }
      haveFile = true;
      ++i;
    } else if (t == kWindow) {
      if (i + 3 > Vez.End || !IsNumber(i + 1) || !IsNumber(i + 2) || !IsNumber(i + 3)) {
        ErrorByte = 114;
        return;
      }
      r.UseWindow = true;
      r.X1 = Value(i);
      r.Y1 = Value(i + 1);
      r.X2 = Value(i + 2);
      r.Y2 = Value(i + 3);
      i += 4;
    } else if (t == kFract) {
      const double v = Value(i);
      if (!(v >= 0)) {
        ErrorByte = 113;
        return;
      }
      r.Decimals = static_cast<int32_t>(std::lround(std::fmin(v, 15)));
      ++i;
    } else {
      ErrorByte = 113;
      return;
    }
  }
  if (!haveFile) {
    ErrorByte = 114;
    return;
  }
  const int32_t result = DogExportDxf(r);
  if (result != 0) ErrorByte = static_cast<uint8_t>(result);
}

// EXPORTXML: the current segment as an XML file; a name beginning "{temp}\" is in the scratch folder.
void ExportXml() {
  if (Vez.End != Vez.Start + 1) {
    ErrorByte = Vez.End <= Vez.Start ? 114 : 112;
    return;
  }
  if (!IsString(Vez.Start + 1)) {
    ErrorByte = 113;
    return;
  }
  std::string file = TakeString(Vez.Start + 1).substr(0, 255);
  if (file.empty()) {
    ErrorByte = 114;
    return;
  }
  file = platform::TempNameFile(file);
  if (file.empty() || !DogExportXml(file)) ErrorByte = 137;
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
  if (Vez.End <= Vez.Start) {
    ErrorByte = 114;
    return;
  }
  if (!IsString(Vez.Start + 1)) {
    ErrorByte = 113;
    return;
  }
  const std::string file = TakeString(Vez.Start + 1);
  bool dims = true, dos = false;
  double tolerance = 0.05, segments = 5;
  for (int i = Vez.Start + 2, k = 0; i <= Vez.End; ++i, ++k) {
    if (k >= 4) {
      ErrorByte = 112;
      return;
    }
    if (!IsNumber(i)) {
      ErrorByte = 113;
      return;
    }
    const double v = Value(i);
    if (k == 0) dims = v == 0;
    else if (k == 1) dos = v != 0;
    else if (k == 2) tolerance = v;
    else segments = v;
  }
  const auto n = static_cast<int32_t>(std::lround(std::clamp(segments, -2e9, 2e9)));
  if (!KcadStartDxfImport(file, n, tolerance, dims, dos)) ErrorByte = 137;
}

}  // namespace

void InstallVezExchangeStatements() {
  VezSetHandler(kImportDxf, ImportDxf);
  VezSetHandler(kExportDxf, ExportDxf);
  VezSetHandler(kExportXml, ExportXml);
}

}  // namespace kv
