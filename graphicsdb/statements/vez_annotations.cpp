// The sheet, table, roughness and text statements FORMAT, GTABL, GTABLOUT, SHER and STRING,
// and FONTSIZE, the text height of every annotation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"

namespace kv {
namespace {

using namespace vez;

constexpr double kAnnotationDegree = M_PI / 180;

std::string Quoted(const std::string& stored) { return "\"" + DogTextDecode(stored) + "\""; }

// ---------------------------------------------------------------------------- FONTSIZE

void SetTextHeight(double h, double second) {
  DogBase.TextHeight = R48(h);
  DogBase.DoubleHeight = R48(second);
  DogBase.Height07 = R48(0.7 * h);
}

void FontSize() {
  if (DogRecordingBlocked()) return;
  int i = Vez.Word + 1;
  if (i > Vez.Count) return;
  static const double kHeights[6] = {2.0, 2.5, 3.0, 5.0, 7.0, 10.0};
  if (Vez.Cell(i).Tag == kReal) {
    double h = Vez.NumberAt(i);
    if (!Vez.Cell(i).HasOperand() && i + 1 <= Vez.Count && Vez.IsNumberAt(i + 1)) h = Vez.NumberAt(++i);
    if (std::isfinite(h)) SetTextHeight(h, h);
  } else if (Vez.IsNumberAt(i)) {
    const double v = Vez.NumberAt(i);
    const int n = std::isfinite(v) ? static_cast<int>(std::clamp<double>(std::nearbyint(v), 1, 6)) : 1;
    SetTextHeight(kHeights[n - 1], 2 * kHeights[n - 1]);
  }
  // The REAL form reproduces the height whatever it came from.
  DogRecordText("fontSize real " + XbFloatToText(Real48Decode(DogBase.TextHeight)));
  if (++i > Vez.Count) return;
  if (!Vez.IsStringAt(i)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  std::string word = TakeStringAt(i).substr(0, 5);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const uint8_t notch = word == "notch";
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(0)) {
    TDogSegmentHeaderEdit(Dog.Page).SetNotch(notch);
    Dog.Dirty = 1;
    DogWritePage();
  }
  DogRestorePositionState(at);
  Dog.Base[1].Notch = notch;
  if (tXBSegmentData* s = DogXmlSegment()) s->SetOptionByte(notch);
}

// ----------------------------------------------------------------------------- FORMAT

void Format() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogFormat> n(kDogFormat);
  if (!n.Made) return;
  TDogFormat& r = n.Rec;
  r.Number = 11;
  for (int k = 0; k < 15; ++k) {
    r.FieldFlag[k] = 2;
    r.FieldHeight[k] = k == 8 || k == 9 ? 20 : 50;
  }
  double height = 5.0, x = 0, y = 0;
  int field = 0;
  TDefiningObject corner;
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return fail(52);
      if (!p.Defined) return fail(53);
      x = p.X;
      y = p.Y;
      r.X = R48(x);
      r.Y = R48(y);
      corner = {101, p.Number, x, y};
      i += 4;
    } else if (t == kSize) {
      const double v = std::nearbyint(Vez.NumberAt(i));
      if (!(v >= 11 && v <= 99)) return fail(54);
      r.Number = static_cast<uint8_t>(v);
      ++i;
    } else if (t == kRot) {
      r.Rotated = 1;
      ++i;
    } else if (t == kKgrH) {
      height = std::nearbyint(Vez.NumberAt(i));
      ++i;
    } else if (t == kN) {
      const double k = std::nearbyint(Vez.NumberAt(i));
      if (!(k >= 1 && k <= 15)) return fail(29);
      field = static_cast<int>(k);
      ++i;
    } else if (Vez.IsStringAt(i)) {
      if (field == 0) return fail(32);
      r.FieldText[field - 1] = StoredText(i, 40);
      r.FieldHeight[field - 1] = static_cast<uint8_t>(std::clamp<double>(std::nearbyint(height * 10), 0, 255));
      r.FieldFlag[field - 1] = 1;
      field = 0;
      ++i;
    } else {
      return fail(52);
    }
  }
  if (field != 0) return fail(33);
  if (r.Number == 11) r.Rotated = 0;
  r.Head.FontSlot = DogFontNumber();
  n.Store();
  // Recorded whatever the layer: the record is in the base either way.
  std::string text = "format ";
  if (r.Number != 11) text += "size " + std::to_string(r.Number) + ", ";
  text += PointText(x, y);
  if (r.Rotated) text += ", rot";
  for (int k = 1; k <= 8; ++k)
    if (r.FieldFlag[k - 1] == 1) text += ", n(" + std::to_string(k) + "), " + Quoted(r.FieldText[k - 1].Str());
  double last = 5.0;
  for (int k = 9; k <= 15; ++k) {
    if (r.FieldFlag[k - 1] != 1) continue;
    const double h = r.FieldHeight[k - 1] / 10.0;
    if (h != last) text += ", h(" + XbFloatToText(h) + ")";
    last = h;
    text += ", n(" + std::to_string(k) + "), " + Quoted(r.FieldText[k - 1].Str());
  }
  DogRecordText(text);
  if (CurrentLayerUsable()) DrawCurrentRecord();
  ReportFirstObject(kDogFormat, corner);
}

// ------------------------------------------------------------------------------ GTABL

std::string RunLength(const char* word, const std::vector<int16_t>& values) {
  const int count = static_cast<int>(values.size());
  std::string text;
  for (int k = 0; k < count;) {
    int run = 1;
    while (k + run < count && values[k + run] == values[k]) ++run;
    text += std::string(", ") + word + "(" + std::to_string(values[k]) + "), n(" + std::to_string(run) + ")";
    k += run;
  }
  return text;
}

void GTabl() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogTable> n(kDogTable);
  if (!n.Made) return;
  DogLastTable.Address = {n.At.Page, n.At.Offset};
  TDogTable& r = n.Rec;
  r.Columns = r.Rows = 0;
  bool havePoint = false;
  double x = 0, y = 0;
  TDefiningObject corner;
  int list = 0;  // 1 widths, 2 heights
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  auto add = [&](double v) -> bool {
    uint8_t& count = list == 1 ? r.Columns : r.Rows;
    uint8_t* values = reinterpret_cast<uint8_t*>(list == 1 ? r.Width : r.Height);
    if (count == 30) return false;
    StoreUnaligned<int16_t>(values + 2 * count++, ElementNumber(v));
    return true;
  };
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return fail(61);
      if (!p.Defined) return fail(59);
      havePoint = true;
      x = p.X;
      y = p.Y;
      r.X = R48(x);
      r.Y = R48(y);
      corner = {101, p.Number, x, y};
      i += 3;
    } else if (t == kX || t == kY) {
      list = t == kX ? 1 : 2;
      if (!add(Vez.NumberAt(i))) return fail(60);
    } else if (t == kN) {
      if (list == 0) return fail(62);
      const uint8_t count = list == 1 ? r.Columns : r.Rows;
      if (count == 0) return fail(62);
      const int16_t last =
          LoadUnaligned<int16_t>(reinterpret_cast<const uint8_t*>(list == 1 ? r.Width : r.Height) + 2 * (count - 1));
      const double times = std::nearbyint(Vez.NumberAt(i));
      for (int k = 1; k < times; ++k)
        if (!add(last)) return fail(60);
    } else if (Vez.IsNumberAt(i)) {
      if (list == 0) return fail(62);
      if (!add(Vez.NumberAt(i))) return fail(60);
    } else {
      return fail(61);
    }
  }
  if (!havePoint) return fail(63);
  if (r.Columns == 0 || r.Rows == 0) return fail(64);
  n.Store();
    std::vector<int16_t> widths(r.Columns), heights(r.Rows);
  std::memcpy(widths.data(), r.Width, widths.size() * sizeof(int16_t));
  std::memcpy(heights.data(), r.Height, heights.size() * sizeof(int16_t));
  DogRecordText("gTabl " + PointText(x, y) + RunLength("x", widths) + RunLength("y", heights));
  DrawCurrentRecord();
  std::memcpy(&DogLastTable.Record, &r, sizeof r);
  DogLastTable.Address = {n.At.Page, n.At.Offset};
  DogLastTable.Exists = true;
  ReportFirstObject(kDogTable, corner);
}

// --------------------------------------------------------------------------- GTABLOUT

void GTablOut() {
  if (DogRecordingBlocked()) return;
  if (!DogLastTable.Exists) {
    ErrorByte = err::vez::NoTable;
    return;
  }
  struct TEntry {
    uint8_t Mode, Row, Column;
    double Height;
    std::string Text;
  };
  std::vector<TEntry> entries;
  double height = 2.5;
  uint8_t mode = 1;
  int numbers = 0, row = 0, column = 0;
  const TDogTable& table = DogLastTable.Record;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kKgrH) {
      height = Vez.NumberAt(i);
    } else if (t == kMode) {
      const double m = std::nearbyint(Vez.NumberAt(i));
      if (m != 1 && m != 2) {
        ErrorByte = err::vez::TableModeRange;
        return;
      }
      mode = static_cast<uint8_t>(m);
    } else if (Vez.IsNumberAt(i)) {
      const double v = std::nearbyint(Vez.NumberAt(i));
      if (numbers == 0) {
        if (!(v >= 1 && v <= table.Rows)) {
          ErrorByte = err::vez::TableRowRange;
          return;
        }
        row = static_cast<int>(v);
      } else if (numbers == 1) {
        if (!(v >= 1 && v <= table.Columns)) {
          ErrorByte = err::vez::TableColumnRange;
          return;
        }
        column = static_cast<int>(v);
      } else {
        ErrorByte = err::vez::TableExtraNumber;
        return;
      }
      ++numbers;
    } else if (Vez.IsStringAt(i)) {
      if (numbers != 2) {
        ErrorByte = err::vez::TableTextWithoutCell;
        return;
      }
      if (entries.size() == 10) {
        ErrorByte = err::vez::TooManyTableTexts;
        return;
      }
      entries.push_back({mode, static_cast<uint8_t>(row), static_cast<uint8_t>(column), height, StoredText(i, 80)});
      numbers = 0;
    } else {
      ErrorByte = err::vez::BadTableOperand;
      return;
    }
  }
  for (const TEntry& e : entries) {
    TNewRecord<TDogTableCell> n(kDogTableCell);
    if (!n.Made) return;
    TDogTableCell& r = n.Rec;
    r.Height = R48(e.Height);
    r.Align = e.Mode;
    r.OwnerPage = static_cast<int16_t>(DogLastTable.Address.Page);
    r.OwnerOffset = static_cast<int16_t>(DogLastTable.Address.Offset);
    r.Row = e.Row;
    r.Column = e.Column;
    r.Text = e.Text;
    r.Head.FontSlot = DogFontNumber();
    n.Store();
    std::string text = "gTablOut h(" + XbFloatToText(e.Height) + "), ";
    if (e.Mode != 1) text += "mode " + std::to_string(e.Mode) + ", ";
    text += std::to_string(e.Row) + ", " + std::to_string(e.Column) + ", " + Quoted(e.Text);
    DogRecordText(text);
    if (CurrentLayerUsable()) DrawCurrentRecord();
    HandOverGeometricObjects();
  }
}

// ------------------------------------------------------------------------------- SHER

void Sher() {
  if (DogRecordingBlocked()) return;
  TNewRecord<TDogSher> n(kDogSher);
  if (!n.Made) return;
  TDogSher& r = n.Rec;
  r.Kind = 1;
  r.Height = DogBase.TextHeight;
  r.Text = "";
  bool havePoint = false;
  double x = 0, y = 0, angle = 0;
  TDefiningObject at;
  auto fail = [&](uint8_t e) {
    ErrorByte = e;
    n.Store();
  };
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return fail(58);
      if (!p.Defined) return fail(56);
      havePoint = true;
      x = p.X;
      y = p.Y;
      r.X = R48(x);
      r.Y = R48(y);
      at = {101, p.Number, x, y};
      i += 4;
      continue;
    }
    if (t == kMode) {
      const double m = std::nearbyint(Vez.NumberAt(i));
      if (!(m >= 1 && m <= 3)) return fail(57);
      r.Kind = static_cast<uint8_t>(m);
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * kAnnotationDegree;
      r.Angle = R48(angle);
    } else if (Vez.IsNumberAt(i)) {
      ShortString s;
      RealToTrimmedStr(2, R48(Vez.NumberAt(i)), s);
      r.Text = s.View().substr(0, 20);
    } else if (Vez.IsStringAt(i)) {
      r.Text = StoredText(i, 20);
    } else {
      return fail(58);
    }
    ++i;
  }
  if (!havePoint) return fail(58);
  r.Head.FontSlot = DogFontNumber();
  n.Store();
  std::string text = "sher ";
  if (r.Kind != 1) text += "mode " + std::to_string(r.Kind) + ", ";
  text += PointText(x, y) + ", " + Quoted(r.Text.Str());
  if (angle != 0) text += ", a(" + XbAngleToText(angle) + ")";
  DogRecordText(text);
  if (CurrentLayerUsable()) DrawCurrentRecord();
  ReportFirstObject(kDogSher, at);
}

// ----------------------------------------------------------------------------- STRING

void StringStatement() {
  if (DogRecordingBlocked()) return;
  double height = 3.5, angle = 0, x = 0, y = 0;
  bool positioned = false;
  int16_t number = 0;
  uint8_t font = 0;
  std::vector<int> results;
  std::string last;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) {
        ErrorByte = err::vez::BadStringOperand;
        return;
      }
      if (!p.Defined) {
        ErrorByte = err::vez::StringPointUndefined;
        return;
      }
      x = p.X;
      y = p.Y;
      number = static_cast<int16_t>(std::clamp(p.Number, -32768, 32767));
      positioned = true;
      i += 4;
      continue;
    }
    if (t == kKgrH) {
      height = Vez.NumberAt(i);
    } else if (t == kA) {
      angle = Vez.NumberAt(i) * kAnnotationDegree;
    } else if (t == kN) {
      const double v = std::nearbyint(Vez.NumberAt(i));
      font = v >= 1 && v <= 10 ? static_cast<uint8_t>(v) : 1;
      if (tXMLBase* base = DogXml.Base.get(); base && DogXmlBaseActive())
        for (int k = 0; k < base->FontCount(); ++k) {
          tXBKavroFont f;
          base->GetFont(k, f);
          if (f.Number == font) DogRecordText("font " + DogProgramLiteral(f.Name));
        }
    } else if (IsNumberVariable(i)) {
      if (results.size() < 3) results.push_back(i);
    } else if (Vez.IsStringAt(i)) {
      last = StoredText(i, 80);
      if (positioned) {
        TNewRecord<TDogString> n(kDogString);
        if (!n.Made) return;
        TDogString& r = n.Rec;
        r.X = R48(x);
        r.Y = R48(y);
        r.Angle = R48(angle);
        r.Height = R48(height);
        r.Text = last;
        r.Head.FontSlot = font ? font : DogFontNumber();
        n.Store();
        std::string text = "string " + PointText(x, y) + ", h(" + XbFloatToText(height) + "), ";
        if (angle != 0) text += "a(" + XbAngleToText(angle) + "), ";
        DogRecordText(text + Quoted(last));
        if (CurrentLayerUsable()) DrawCurrentRecord();
        ReportFirstObject(kDogString, {101, number, x, y});
        positioned = false;
      }
    } else {
      ErrorByte = err::vez::BadStringOperand;
      return;
    }
    ++i;
  }
  if (results.empty()) return;
  TKGRView* v = GR();
  if (!v) return;
  v->SetTextPos(0, 0);
  v->SetTextDirection(angle);
  v->SetTextHeight(height);
  const uint8_t current = DogFontNumber();
  Real48 values[3] = {Real48Encode(0), Real48Encode(0), Real48Encode(0)};
  if (!last.empty() && current >= 1 && current <= 10) {
    v->SelectVectorFont(Dog.FontTable.Name[current - 1].Str());
    v->MeasureVectorText(last, values[0], values[1], values[2]);
  }
  for (size_t k = 0; k < results.size(); ++k) SetNumberVariable(results[k], Real48Decode(values[k]));
}

}  // namespace

void InstallVezAnnotationStatements() {
  VezSetHandler(kFontSize, FontSize);
  VezSetHandler(kFormat, Format);
  VezSetHandler(kGTabl, GTabl);
  VezSetHandler(kGTablOut, GTablOut);
  VezSetHandler(kSher, Sher);
  VezSetHandler(kString, StringStatement);
}

}  // namespace kv
