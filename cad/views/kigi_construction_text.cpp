// The program texts the debugger writes for constructions and layer changes.
#include <cctype>
#include <cmath>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/views/kigi_debugger.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

std::string UpperTrim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string LayerText(int32_t layer) { return "Layer N." + std::to_string(layer); }

bool IsLayerLine(const std::string& text) { return UpperTrim(text).find("LAYER N") != std::string::npos; }

}  // namespace

double KigiFoldAngle(double a) {
  while (a < 0) a += 180;
  const auto near = [a](double b) { return std::fabs(a - b) < 0.001; };
  if (near(180) || near(360)) return 0;
  if (near(270)) return 90;
  if (near(135) || near(225) || near(315)) return 45;
  return a;
}

void TFKigiDeb::AddPointDefinition(int32_t& number, double x, double y) {
  const int32_t n = std::max(KigiPointTable ? KigiPointTable->Last + 1 : 0, kGeo2dFirstUserNumber);
  const int digits = KcadSetUp().ZNum;
  const std::string text = "P" + std::to_string(n) + "=X(" + KcadFloatToStr(x, digits) + "),Y(" +
                           KcadFloatToStr(y, digits) + ")";
  KigiInterpretDefinition(text);
  const auto* made =
      KigiPointTable ? static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, n)) : nullptr;
  if (made) {
    for (int32_t k = kGeo2dFirstUserNumber; k < n; ++k) {
      const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, k));
      if (p && std::fabs(p->X - made->X) < 1e-5 && std::fabs(p->Y - made->Y) < 1e-5) {
        // The trial point is no element of the program.
        static_cast<TGeo2dTableHead*>(KigiPointTable->ItemPtr(n))->State = kGeo2dEntryFree;
        number = k;
        return;
      }
    }
  }
  number = n;
  AddElementLine(text, 7, n);
}

void TFKigiDeb::AddElementLine(const std::string& text, int32_t kind, int32_t number) {
  const int32_t line = AddProgramLine(text);
  tDebLineData& d = LineData[static_cast<size_t>(line)];
  d.Reset();
  d.ElemNumber = number;
  d.Layer = static_cast<uint8_t>(Geo2dCurrentLayer);
  if (kind != 10) KigiInterpretDefinition(text);
  TDMA* table = kind == 7   ? KigiPointTable.get()
                : kind == 8 ? KigiLineTable.get()
                : kind == 9 ? KigiCircleTable.get()
                            : nullptr;
  if (table && number <= table->Last) {
    auto* head = static_cast<TGeo2dTableHead*>(table->ItemPtr(number));
    head->OwnerKey = Geo2dCurrentOwnerKey;
    head->Layer = Geo2dCurrentLayer;
    head->Line = static_cast<uint16_t>(line);
  }
  ProgramChanged = true;
}

void TFKigiDeb::EnsureLayerLine() {
  int32_t last = -1, inEffect = 0;
  for (int32_t i = static_cast<int32_t>(LineData.size()) - 1; i >= 0 && last < 0; --i)
    if (LineData[static_cast<size_t>(i)].ElemKind != 0 || LineData[static_cast<size_t>(i)].DrawCode != 0) {
      last = i;
      inEffect = LineData[static_cast<size_t>(i)].Layer;
    }
  const int32_t current = Geo2dCurrentLayer;
  std::vector<int32_t> layerLines;
  for (int32_t i = last + 1; i < LineCount(); ++i)
    if (UpperTrim(Lines()[static_cast<size_t>(i)]).rfind("LAYER", 0) == 0) layerLines.push_back(i);
  if (inEffect == current) {
    for (size_t k = layerLines.size(); k-- > 0;) DeleteProgramLine(layerLines[k], true);
    return;
  }
  // The last one stays and states the current layer.
  for (size_t k = layerLines.size(); k-- > 1;) DeleteProgramLine(layerLines[k - 1], true);
  if (layerLines.empty()) AddProgramLine(LayerText(current));
  else SetLine(layerLines.back() - static_cast<int32_t>(layerLines.size() - 1), LayerText(current));
}

void TFKigiDeb::RemoveLayerLines(int32_t layer) {
  for (int32_t i = LineCount() - 1; i >= 0; --i) {
    std::string u = UpperTrim(Lines()[static_cast<size_t>(i)]);
    const size_t at = u.find("LAYER N");
    if (at == std::string::npos) continue;
    u.erase(at, 7);
    const size_t digit = u.find_first_of("0123456789");
    if (digit == std::string::npos) continue;
    const size_t end = u.find_first_not_of("0123456789", digit);
    if (std::stol(u.substr(digit, end - digit)) == layer) DeleteProgramLine(i, false);
  }
}

void TFKigiDeb::SetLayerHeader(int32_t layer) {
  std::vector<int32_t> layerLines;
  for (int32_t i = 0; i < LineCount(); ++i)
    if (IsLayerLine(Lines()[static_cast<size_t>(i)])) layerLines.push_back(i);
  // One statement is left, and it stands first: a first layer statement further down goes too.
  const bool firstLine = !layerLines.empty() && layerLines.front() == 0;
  for (size_t k = layerLines.size(); k-- > (firstLine ? 1 : 0);) DeleteProgramLine(layerLines[k], false);
  if (firstLine) SetLine(0, LayerText(layer));
  else InsertProgramLine(0, LayerText(layer));
}

std::string TFKigiDeb::DescribeModelCall(int32_t line) const {
  std::string text = line >= 0 && line < LineCount() ? Lines()[static_cast<size_t>(line)] : std::string();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t call = text.find("call \"");
  if (call == std::string::npos) return platform::FromUtf8("Модель не найдена!");
  const size_t from = call + 6, to = text.find('"', from);
  return platform::FromUtf8("Модель") + "\r\n" + platform::FromUtf8("Имя: ") + text.substr(from, to - from);
}

bool TFKigiDeb::DeleteXModel(int32_t line) {
  if (line < 0 || line >= LineCount()) return false;
  std::string text = Lines()[static_cast<size_t>(line)];
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text.find("call \"") == std::string::npos) return false;
  DeleteProgramLine(line, false);
  ProgramChanged = true;
  return true;
}

}  // namespace kv::cad
