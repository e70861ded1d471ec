// The project tree's segment export: the save dialog, then DXF, IGES or WMF, with the
// warnings of a failed export.
#include <array>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/exchange/iges_segment_export.h"
#include "cad/exchange/tfdogtree.h"
#include "cad/exchange/tfrmdxf_imp.h"
#include "core/short_string.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"

namespace kv::cad {

namespace {

std::string DogExportU(const char* utf8) { return platform::FromUtf8(utf8); }

void Warn(int result) {
  std::string text;
  if (result == 137) text = DogExportU("Ошибка создания файла экспорта!");
  else if (result == 138) text = DogExportU("Ошибка открытия шаблона ") + KcadFolders().LibraryDir + "stub.dxf";
  else text = DogExportU("Неопределённая ошибка экспорта!");
  platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace

int32_t TFDogTree::MakeNewSegmClick(tXMLBase& base) {
  const int32_t parent = Selected ? NodeData(Selected) : 1;
  const std::string name = KcadAskNewSegmentName();
  return name.empty() ? -1 : MakeNewSegment(base, parent, name);
}

bool TFDogTree::ImportSegmClick() { return KcadImportDxf(); }

int TFDogTree::ExportSegmentDXF(const std::string& file) {
  const auto exportDxf = KcadRuntime().doExportDXF;
  if (!exportDxf) return 137;
  const tSetUpRec& s = KcadSetUp();
  // The graphics kinds in the run-time's order: contour, linear, radial and angular dimension,
  // sheet format, table, table text, position mark, section trace, roughness mark, segment,
  // circle, arc, rectangle, a spare one, text, hatching.
  static constexpr std::array<int, 17> kOrder = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 13, -1, 15, 16};
  std::array<uint8_t, 17> kinds{};
  for (size_t i = 0; i < kOrder.size(); ++i) kinds[i] = kOrder[i] >= 0 && s.F_Dog[static_cast<size_t>(kOrder[i])];
  const ShortString name(file), templ(KcadFolders().LibraryDir + "stub.dxf");
  return exportDxf(&name, &templ, 0, 0, 0, 0, 0, s.dxfExpTol, s.F_KigiPoint, s.C_KigiPoint, s.F_KigiCrk, s.C_KigiCrk,
                   s.F_KigiPF, s.C_KigiPF, kinds.data());
}

int TFDogTree::ExportSegmentIGES(const std::string& file) {
  const tSetUpRec& s = KcadSetUp();
  TIgesSegmentExport e;
  e.File = file;
  e.Layers = Layers;
  e.LineColour = s.C_KigiPoint, e.ArcColour = s.C_KigiCrk, e.CompositeColour = s.C_KigiPF;
  e.GraphicsContours = s.F_Dog[3];
  e.SegmentPage = SegmentPage;
  return KcadExportSegmentIges(e).Result;
}

int TFDogTree::ExportSegment() {
  platform::TFileDialogRequest request;
  request.Save = true;
  request.Title = DogExportU("Имя экспортируемого файла");
  request.Filter =
      "Drawing Interchange Format (*.dxf)|*.dxf|Initial Graphic Exchange Specification (*.igs;*.iges)|*.igs;*.iges|"
      "Windows Metafile (*.wmf)|*.wmf|";
  request.FilterIndex = 4;
  request.FileName = Selected ? KcadSanitizeFileName(Selected->Text) : std::string();
  int filter = request.FilterIndex;
  const std::optional<std::string> chosen = platform::RunFileDialog(request, filter);
  if (!chosen || chosen->empty()) return -1;
  const TSegmentExportChoice c = KcadSegmentExportChoice(*chosen, filter);
  int result = 0;
  switch (c.Kind) {
    case TSegmentExportKind::Dxf: result = ExportSegmentDXF(c.File); break;
    case TSegmentExportKind::Iges: result = ExportSegmentIGES(c.File); break;
    case TSegmentExportKind::Wmf: result = ExportWmf ? ExportWmf(c.File) : 137; break;
  }
  if (result != 0) Warn(result);
  return result;
}

}  // namespace kv::cad
