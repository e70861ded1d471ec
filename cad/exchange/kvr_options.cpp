/*
 * Holds the import's shared options and layer table and turns DXF values into the system's numbers
 * and program text. The layer, colour and line style mappings look a layer up by name in
 * KvrLayerTable, so the table has to be filled before they are asked. Their results also depend on
 * the current KvrOptions, as does the number of decimals of a formatted real.
 */
#include "cad/exchange/kvr_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "cad/base/xb_opened_bases.h"
#include "platform/codepage.h"

namespace kv::cad {

TKvrOptions KvrOptions;
std::vector<TKvrLayer> KvrLayerTable;

// Infinity and NaN are written as 0. The longest double has 309 digits before the point, so with a
// sign, the point and 20 decimals it still fits the buffer.
std::string KvrFormatReal(double x) {
  if (!std::isfinite(x)) x = 0;
  char buf[400];
  const int precision = std::clamp(KvrOptions.Precision, 0, 20);
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, precision);
  std::string s(buf, r.ptr);
  // Zeros are stripped only after a point, so 100 with no decimals keeps its own. With 6 decimals,
  // 2.500000 becomes 2.5 and 3.000000 becomes 3.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::string KvrFormatInt(int64_t n) { return std::to_string(n); }

namespace {

// The 1-based position of a layer name in the table, 1 when it is not there.
int32_t LayerPosition(std::string_view name) {
  for (size_t i = 0; i < KvrLayerTable.size(); ++i)
    if (KvrLayerTable[i].Name == name) return static_cast<int32_t>(i) + 1;
  return 1;
}

// The entry of the layer's number (an undeclared layer takes the first), null when the table
// is empty.
const TKvrLayer* LayerEntry(std::string_view name) {
  const int32_t position = LayerPosition(name);
  // LayerPosition answers 1 even for an empty table, so the position is checked before it is used
  // as an index.
  return position <= static_cast<int32_t>(KvrLayerTable.size()) ? &KvrLayerTable[static_cast<size_t>(position - 1)]
                                                                 : nullptr;
}

// The names are converted because line type names arrive in Windows-1251. Matching is exact,
// including case.
std::set<std::string, std::less<>> Names(std::initializer_list<const char*> utf8) {
  std::set<std::string, std::less<>> s;
  for (const char* n : utf8) s.insert(platform::FromUtf8(n));
  return s;
}

const std::set<std::string, std::less<>>& Dashed() {
  static const auto s = Names({"ACAD_ISO02W100", "ACAD_ISO03W100", "ACAD_ISO07W100", "DASHED", "DASHED2", "DASHEDX2",
                               "DOT", "DOT2", "DOTX2", "HIDDEN", "HIDDEN2", "HIDDENX2", "НЕВИДИМАЯ", "НЕВИДИМАЯ2",
                               "НЕВИДИМАЯX2", "ПУНКТИРНАЯ", "ПУНКТИРНАЯ2", "ПУНКТИРНАЯX2", "ШТРИХОВАЯ", "ШТРИХОВАЯ2",
                               "ШТРИХОВАЯX2"});
  return s;
}

const std::set<std::string, std::less<>>& DashDot() {
  static const auto s = Names(
      {"ACAD_ISO04W100", "ACAD_ISO05W100", "ACAD_ISO06W100", "ACAD_ISO08W100", "ACAD_ISO09W100", "ACAD_ISO10W100",
       "ACAD_ISO11W100", "ACAD_ISO12W100", "ACAD_ISO13W100", "ACAD_ISO14W100", "ACAD_ISO15W100", "BORDER", "BORDER2",
       "BORDERX2", "CENTER", "CENTER2", "CENTERX2", "DASHDOT", "DASHDOT2", "DASHDOTX2", "DIVIDE", "DIVIDE2",
       "DIVIDEX2", "PHANTOM", "PHANTOM2", "PHANTOMX2", "ГАЗОПРОВОД", "ГОРЯЧАЯ_ВОДА", "ЛИНИЯ_СГИБА", "ЛИНИЯ_СГИБА2",
       "ЛИНИЯ_СГИБАX2", "ОСЕВАЯ", "ОСЕВАЯ2", "ОСЕВАЯX2", "РАНТ", "РАНТ2", "РАНТX2", "ФАНТОМ", "ФАНТОМ2", "ФАНТОМX2",
       "ШТРИХПУНКТИРНАЯ", "ШТРИХПУНКТИРНАЯ2", "ШТРИХПУНКТИРНАЯX2"});
  return s;
}

}  // namespace

int32_t KvrLayerNumber(std::string_view name) {
  const TKvrLayer* entry = LayerEntry(name);
  if (!entry) return 1;
  return KvrOptions.PageKind == kPageBase ? entry->Id : LayerPosition(name);
}

int32_t KvrColour(int32_t c, std::string_view layerName) {
  // A BYLAYER colour stays 256 when the table is empty and then takes the default below.
  if (c == 256)
    if (const TKvrLayer* entry = LayerEntry(layerName)) c = entry->Colour;
  switch (c) {
    case 1: return 12;
    case 2: return 14;
    case 3: return 10;
    case 4: return 11;
    case 5: return 9;
    case 6: return 13;
    case 7: return 15;
    case 250: return 8;
    case 255: return 15;
    // A colour without a counterpart above depends on ColourIndex: 0 gives 15.
    default: return 15 - KvrOptions.ColourIndex;
  }
}

int32_t KvrLineStyle(std::string_view lineType, std::string_view layerName) {
  static const std::string thin = platform::FromUtf8("Тонкая");
  if (lineType == thin) return 2;
  std::string name(lineType);
  if (name == "BYLAYER")
    if (const TKvrLayer* entry = LayerEntry(layerName)) name = entry->LineType;
  // A name in neither set, including a BYLAYER left unresolved by an empty table, is drawn solid.
  if (Dashed().count(name)) return 3;
  if (DashDot().count(name)) return 4;
  return 1;
}

}  // namespace kv::cad
