/*
 * Shows the fields of one drawing element, or of a model's declaration, as rows of names and
 * values, and carries typed changes back. A load fills Buffer with the raw record and Rows with
 * the table saying where each value lies, of what type and in which mode; the grid cells are
 * formatted from these two. Typed text takes one of two ways: for an element it is encoded into a
 * fresh copy of the record and put back into the store between two drawings, for a model it goes
 * into Buffer and the model runs again. Updating keeps changes made to the editor by the code from
 * being taken as typing. The store is reached through a table of run-time entries, the rest of the
 * program through the optional functions of Link.
 */
#include "cad/inspector/tfinspect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_tool_forms.h"
#include "platform/ini_file.h"
#include "platform/library.h"

namespace kv::cad {

namespace {

TInspRunTime gRunTime;
TFInspect* gInspect = nullptr;

// A whole number of the text; false when the text is not one.
bool ToInt(const std::string& s, long long& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc{} && r.ptr == e && b != e;
}

// A number with "." as separator; false when the text is not one.
bool ToFloat(const std::string& s, double& v) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  const auto r = std::from_chars(b, e, v);
  return r.ec == std::errc{} && r.ptr == e && b != e;
}

// Where a number's text stops being one: the first place no number continues from; -1 when
// the whole text reads.
int NumberErrorAt(const std::string& s) {
  double v = 0;
  if (ToFloat(s, v)) return -1;
  // The longest prefix that reads, or a lone sign, is kept; the character after it breaks.
  for (int n = static_cast<int>(s.size()) - 1; n >= 0; --n) {
    const std::string prefix = s.substr(0, static_cast<size_t>(n));
    if (prefix.empty() || prefix == "-" || prefix == "+" || ToFloat(prefix, v)) return n;
  }
  return 0;
}

}  // namespace

TInspRunTime& KcadInspRunTime() { return gRunTime; }

// Fills the table anew from an empty one, so no pointer of an earlier binding survives. The
// methods here test an entry before they call it, and the same must hold for new calls.
void KcadBindInspRunTime() {
  gRunTime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, gRunTime.SetPointer, "SetPointer", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetBaseAdr, "GetBaseAdr", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetBuff, "GetBuff", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.PutBuff, "PutBuff", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.Draw_elem, "Draw_elem", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.UpdateStruct, "UpdateStruct", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.DrawActivePoints, "DrawActivePoints", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.SetInsertModelFlag, "SetInsertModelFlag", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetUStrokeKoef, "GetUStrokeKoef", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.ResetKey, "ResetKey", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.TransformPoint, "TransformPoint", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.TransformPointBack, "TransformPointBack", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetSetSize, "GetSetSize", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetSetEl, "GetSetEl", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.PutSetEl, "PutSetEl", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.kcadGetComboFillSet, "kcadGetComboFillSet", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.PrepareFind, "PrepareFind", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.FindElement, "FindElement", TEntrySource::HostFirst);
  KcadBind(lib, gRunTime.GetFinded, "GetFinded", TEntrySource::HostFirst);
}

TFInspect* KcadInspect() { return gInspect; }
void KcadSetInspect(TFInspect* inspect) { gInspect = inspect; }

std::string& TFInspect::ChangedVar() { return KcadInspector().ChangedVar; }

// The base point that X and Y rows are measured from; 0 when the program has linked none, so such
// rows then show the stored coordinates.
double TFInspect::Base(bool y) const {
  const auto& f = y ? Link.BaseY : Link.BaseX;
  return f ? f() : 0.0;
}

std::string TFInspect::FmtDecimals(double v, int digits) const { return KcadFloatToStr(v, std::clamp(digits, 0, 15)); }

std::string TFInspect::Fmt(double v) const { return FmtDecimals(v, Link.Decimals ? Link.Decimals() : 3); }

// The bounds check in front of every read or write of Buffer at a row's offset. A row is refused
// when its type has no size or when its field would end past kInspBufferSize, so a bad row table
// cannot lead outside the record. Format, parse and apply all rely on it.
bool TFInspect::ValueFits(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  const int size = InspValueSize(Rows.Type[row]);
  return size > 0 && Rows.Offset[row] >= 0 && Rows.Offset[row] + size <= kInspBufferSize;
}

// A name from the model's own list wins; a missing or empty one falls back to the row's caption,
// and a row outside the table gives an empty text.
std::string TFInspect::VariableName(int row) const {
  if (Link.ModelVariables && row >= 0) {
    const std::vector<std::string> names = Link.ModelVariables();
    if (row < static_cast<int>(names.size()) && !names[static_cast<size_t>(row)].empty())
      return names[static_cast<size_t>(row)];
  }
  return row >= 0 && row < RowCount() ? Rows.Names[row].Str() : std::string();
}

// --- shown rows ---

int TFInspect::RowOfGridRow(int gridRow) const {
  int g = -1;
  for (int i = 0; i < RowCount(); ++i)
    if (Rows.Shown[i] == 1 && ++g == gridRow) return i;
  return 0;
}

// The reverse of RowOfGridRow: counts the shown rows before this one. With the flags 1, 0, 1 row 2
// gives 1, and the hidden row 1 gives -1.
int TFInspect::GridRowOfRow(int row) const {
  if (row < 0 || row >= RowCount() || Rows.Shown[row] != 1) return -1;
  int g = 0;
  for (int i = 0; i < row; ++i) g += Rows.Shown[i] == 1;
  return g;
}

int TFInspect::ShownRowCount() const {
  int n = 0;
  for (int i = 0; i < RowCount(); ++i) n += Rows.Shown[i] == 1;
  return n;
}

// --- lists ---

bool TFInspect::LoadList(int list) {
  std::memset(static_cast<void*>(&Working), 0, sizeof Working);
  if (list == 0) {
    const std::vector<std::string> fonts = Link.FontNames ? Link.FontNames() : std::vector<std::string>{};
    for (size_t i = 0; i < fonts.size() && i < static_cast<size_t>(kInspMaxItems); ++i) {
      Working.Texts[i] = fonts[i];
      // Fonts are coded from 1 while the items are placed from 0: the first font has code "1" and
      // stands at index 0.
      Working.Codes[i] = std::to_string(i + 1);
      ++Working.Count;
    }
    // ParseRowValue searches Lists and not Working, so the fresh fonts have to be copied there
    // too.
    if (!Lists.empty()) Lists[0] = Working;
    return true;
  }
  if (list == 40) {
    const std::vector<std::string> patterns = Link.HatchPatterns ? Link.HatchPatterns() : std::vector<std::string>{};
    for (size_t i = 0; i < patterns.size() && i < static_cast<size_t>(kInspMaxItems); ++i) {
      Working.Texts[i] = patterns[i];
      Working.Codes[i] = patterns[i];
      ++Working.Count;
    }
    return true;
  }
  if (list < 0 || list >= static_cast<int>(Lists.size())) return false;
  Working = Lists[static_cast<size_t>(list)];
  return true;
}

// What the stored text means depends on the mode. While an element or a hatching is edited it is a
// code, and the item's text is returned, or the stored text itself when no code matches. Otherwise
// it is an index into the list, and the code at that index is returned.
std::string TFInspect::ListValueToText(int list, const std::string& text) {
  LoadList(list);
  const int n = InspItemCount(Working);
  if ((EditMode() || HatchEditing()) && !EditingInserted()) {
    for (int i = 0; i < n; ++i)
      if (Working.Codes[i].View() == text) return Working.Texts[i].Str();
    return text;
  }
  if (n == 0) return text;
  // An index that does not read counts as 0 and one out of range is pulled to the nearest end:
  // with three items 7 becomes 2, the last.
  long long k = 0;
  if (!ToInt(text, k)) k = 0;
  k = std::clamp<long long>(k, 0, n - 1);
  return Working.Codes[k].Str();
}

// --- values ---

std::string TFInspect::FormatRowValue(int row) {
  if (!ValueFits(row)) return {};
  const uint8_t* at = Buffer.data() + Rows.Offset[row];
  const int32_t type = Rows.Type[row];
  const uint8_t mode = Rows.Mode[row];
  std::string text;
  switch (type) {
    // A byte in tenths holds ten times its value: 15 shows as 1.5.
    case itByte: text = mode == imTenths ? Fmt(at[0] / 10.0) : std::to_string(at[0]); break;
    case itInt16: {
      int16_t v;
      std::memcpy(&v, at, 2);
      text = std::to_string(v);
      break;
    }
    case itWord: {
      uint16_t v;
      std::memcpy(&v, at, 2);
      text = std::to_string(v);
      break;
    }
    case itReal: {
      Real48 r;
      std::memcpy(r.bytes, at, 6);
      double v = Real48Decode(r);
      // Coordinates are shown relative to the base point: a stored X of 130 with the base at 100
      // shows as 30. Angles are stored in radians and shown in degrees.
      if (mode == imX) v -= Base(false);
      else if (mode == imY) v -= Base(true);
      else if (mode == imAngle) v = v * 180.0 / std::numbers::pi;
      text = Fmt(v);
      break;
    }
    case itChar: text = std::string(1, static_cast<char>(at[0])); break;
    // Text types are 1000 plus the capacity, and the field is a length byte followed by the
    // characters. Type 1008 holds up to 8 of them; a larger length byte is cut to the capacity, so
    // the read stays inside the field.
    default: {
      const int capacity = type - 1000;
      const int length = std::min<int>(at[0], capacity);
      text.assign(reinterpret_cast<const char*>(at + 1), static_cast<size_t>(length));
      break;
    }
  }
  if (Rows.List[row] != kInspNoList) text = ListValueToText(Rows.List[row], text);
  return text;
}

// Writes typed text into Buffer only; the store is not touched. A number that does not read
// becomes 0. With relative set, X and Y are taken as shown and the base point is added back, so 30
// over a base of 100 is stored as 130.
void TFInspect::ParseRowValue(int row, const std::string& input, bool relative) {
  if (!ValueFits(row)) return;
  std::string text = input;
  const int list = Rows.List[row];
  // A list row stores the place of the code in its list, counted from 0, which is what
  // ListValueToText reads back outside element editing. A text that matches no code is stored as
  // place 0.
  if (list != kInspNoList && list < static_cast<int>(Lists.size())) {
    const TInspValueList& l = Lists[static_cast<size_t>(list)];
    std::string index = "0";
    for (int i = 0; i < kInspMaxItems; ++i)
      if (l.Codes[i].View() == text) {
        index = std::to_string(i);
        break;
      }
    text = index;
  }
  uint8_t* at = Buffer.data() + Rows.Offset[row];
  const int32_t type = Rows.Type[row];
  long long n = 0;
  double v = 0;
  switch (type) {
    case itByte:
      if (!ToInt(text, n)) n = 0;
      at[0] = static_cast<uint8_t>(n);
      break;
    case itInt16:
    case itWord: {
      if (!ToInt(text, n)) n = 0;
      const uint16_t w = static_cast<uint16_t>(n);
      std::memcpy(at, &w, 2);
      break;
    }
    case itReal: {
      if (!ToFloat(text, v)) v = 0;
      if (relative && Rows.Mode[row] == imX) v += Base(false);
      if (relative && Rows.Mode[row] == imY) v += Base(true);
      Real48 r{};
      // A value that Real48 cannot hold is stored as 0.
      if (!Real48TryEncode(v, r)) r = Real48Encode(0);
      std::memcpy(at, r.bytes, 6);
      break;
    }
    case itChar: at[0] = text.empty() ? 0 : static_cast<uint8_t>(text[0]); break;
    default: {
      // The text stays inside its field: growing it never moves the fields after it.
      const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(type - 1000));
      at[0] = static_cast<uint8_t>(length);
      std::memcpy(at + 1, text.data(), length);
      break;
    }
  }
}

// Leaves the grid alone when the text is the same, which spares a repaint at each keystroke that
// changes nothing.
void TFInspect::SetCell(int gridRow, const std::string& text) {
  if (gridRow < 0 || gridRow >= static_cast<int>(SG_Value.Cells.size())) return;
  if (SG_Value.Cells[static_cast<size_t>(gridRow)] == text) return;
  SG_Value.Cells[static_cast<size_t>(gridRow)] = text;
  SG_Value.Invalidate();
}

// --- loading ---

void TFInspect::LoadRows(bool fromElement, bool showTitle, int selectRow, bool focusEditor) {
  Updating = true;
  ModelMode = !fromElement;
  TInspRunTime& rt = KcadInspRunTime();
  if (fromElement) {
    // The record is read into a local first. Buffer, Current and ElementCode change only once its
    // code is accepted, so a refused record does not replace the bytes and address of the element
    // before it.
    std::array<uint8_t, kInspBufferSize> element{};
    int32_t page = -1, offset = -1;
    uint8_t code = 0;
    if (rt.GetBaseAdr) rt.GetBaseAdr(&page, &offset, &code);
    if (rt.GetBuff) rt.GetBuff(element.data());
    const uint8_t c = element[0];
    if (!((c >= 1 && c <= 27) || c == 29 || c == 30)) return;  // the guard stays set
    Buffer = element;
    Current = {page, offset};
    ElementCode = c;
    if (c == 18 || c == 27 || c == 29) {
      if (Link.FollowColour) Link.FollowColour(Buffer[6]);
      if (Link.FollowLayer && Link.LayerName) Link.FollowLayer(Link.LayerName(Buffer[5]));
    }
    Rows = InspReadRowTable(libraryDir_ / "DogInsp.SET", c);
    // An element shows all its rows, so the flags are set again over any that a model's
    // declaration left behind.
    for (int i = 0; i < kInspMaxRows; ++i) Rows.Shown[i] = 1, Rows.Marker[i] = 1;
  }
  const int shown = ShownRowCount();
  Loaded = true;
  const bool inserted = EditingInserted();
  if (showTitle && !inserted) LabelType.SetCaption(Rows.Title.Str());
  if (shown == 0 && !inserted) {
    PanelDOGVisible = false;
    HideStrip();
    LayoutColumns();
    return;  // the guard stays set
  }
  SG_Name.Cells.resize(static_cast<size_t>(shown));
  SG_Value.Cells.resize(static_cast<size_t>(shown));
  for (int i = 0, g = 0; i < RowCount(); ++i) {
    if (Rows.Shown[i] != 1) continue;
    if (SG_Name.Cells[static_cast<size_t>(g)] != Rows.Names[i].View()) SG_Name.Cells[static_cast<size_t>(g)] = Rows.Names[i].Str();
    std::string text = FormatRowValue(i);
    // For codes 18, 27 and 29 the byte at offset 5 is the layer's number, and its name is shown in
    // its place when the program can give one.
    if (!ModelMode && (ElementCode == 18 || ElementCode == 27 || ElementCode == 29) && Rows.Offset[i] == 5 &&
        Link.LayerName)
      text = Link.LayerName(Buffer[5]);
    const std::string& cell = SG_Value.Cells[static_cast<size_t>(g)];
    // What the user typed ("12.") stays while it means the stored value.
    const bool trailingPoint = Rows.Type[i] == itReal && cell.size() == text.size() + 1 && cell.back() == '.' &&
                               cell.compare(0, text.size(), text) == 0;
    // Typing "12." stores 12 and formats as "12". Putting that into the cell would take away the
    // point before the user can type the decimals, so a cell that differs only by a last point is
    // left as it is.
    if (cell != text && !trailingPoint) SG_Value.Cells[static_cast<size_t>(g)] = text;
    ++g;
  }
  // The new element may have fewer rows than the last one, so the old selection is pulled back
  // into range before both grids take it.
  SG_Name.Row = std::clamp(SG_Name.Row, 0, shown - 1);
  SG_Value.Row = SG_Name.Row;
  if (showTitle && !inserted) PanelDOGVisible = true;
  if (selectRow >= 0 && selectRow < RowCount()) {
    const int g = GridRowOfRow(selectRow);
    if (g >= 0) SG_Name.Row = SG_Value.Row = g;
  }
  SG_Name.Invalidate();
  SG_Value.Invalidate();
  LayoutColumns();
  if (!inserted) PlaceEditor(SG_Value.Row, focusEditor);
  Updating = false;
}

// Brings the cells up to date after the element changed in the store, without rebuilding the rows.
// Only cells whose text differs are written, and the editor is touched only when its own row is
// among them.
void TFInspect::UpdateObject() {
  if (!ValidElement()) return;
  TInspRunTime& rt = KcadInspRunTime();
  // GetBuff is given no address, so the pointer has to be set to the element first.
  if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
  std::array<uint8_t, kInspBufferSize> element{};
  if (rt.GetBuff) rt.GetBuff(element.data());
  const uint8_t c = element[0];
  if (!((c >= 1 && c <= 27) || c == 29 || c == 30)) return;
  Buffer = element;
  for (int i = 0; i < RowCount(); ++i) {
    const int g = GridRowOfRow(i);
    if (g < 0 || g >= static_cast<int>(SG_Value.Cells.size())) continue;
    std::string text = FormatRowValue(i);
    if (HatchEditing() && g == 1 && Link.CurrentLayerText) text = Link.CurrentLayerText();
    if (SG_Value.Cells[static_cast<size_t>(g)] == text) continue;
    SG_Value.Cells[static_cast<size_t>(g)] = text;
    SG_Value.Invalidate();
    if (g == SG_Value.Row) {
      // Without the guard, setting the editor's text could be taken as typing by Edit1Change and
      // written back to the element.
      Updating = true;
      if (Edit1.Text() != text) Edit1.SetText(text);
      if (ComboBox1.Visible()) {
        const auto& items = ComboBox1.Items();
        const auto it = std::find(items.begin(), items.end(), text);
        if (it != items.end()) ComboBox1.SetItemIndex(static_cast<int>(it - items.begin()));
      }
      Updating = false;
    }
  }
}

// Empties the inspector down to one blank row with the selection and scroll position at the top.
// Clearing Loaded matters beyond the display: ApplyElementValue stores nothing until rows are
// loaded again.
void TFInspect::ClearObject() {
  PanelDOGVisible = false;
  HideStrip();
  Label1.clear();
  LabelType.SetCaption("");
  SG_Name.Cells.assign(1, "");
  SG_Value.Cells.assign(1, "");
  SG_Name.Row = SG_Value.Row = 0;
  SG_Name.TopRow = SG_Value.TopRow = 0;
  Loaded = false;
  if (KcadInspRunTime().SetInsertModelFlag) KcadInspRunTime().SetInsertModelFlag(0);
  if (ModelMode && Link.ResetModelRunState) Link.ResetModelRunState();
  if (Link.RestoreBlockBase) Link.RestoreBlockBase();
  SG_Name.Invalidate();
  SG_Value.Invalidate();
  LayoutColumns();
}

// --- element edits ---

std::filesystem::path TFInspect::DefaultIni() const {
  return (Link.ConfDir ? Link.ConfDir() : std::filesystem::path{}) / "default.ini";
}

// Takes the text of the current row into the element: cell first, then Buffer, then the hatching
// defaults, and last the store with its redrawing. A value equal to the stored one ends the method
// early, so nothing is written or drawn for it.
void TFInspect::ApplyElementValue(const std::string& input) {
  if (!ModelMode && !ValidElement()) return;
  const int g = SG_Value.Row;
  const int row = RowOfGridRow(g);
  if (!ValueFits(row)) return;
  std::string text = input;
  if (Rows.List[row] != kInspNoList) SetCell(g, ListValueToText(Rows.List[row], text));
  else SetCell(g, text);
  const int32_t type = Rows.Type[row];
  // RowOfGridRow answers row 0 for a grid row it cannot find, so the Shown test here also refuses
  // a hidden row 0 reached that way.
  if (!Loaded || g < 0 || g > 255 || Rows.Shown[row] != 1) return;
  // An empty field or a lone sign is a number still being typed; the cell shows it, but the stored
  // value waits.
  if (InspIsNumeric(type) && (text.empty() || text == "-" || text == "+")) return;
  TInspRunTime& rt = KcadInspRunTime();
  if (!ModelMode) {
    // The record is read again before one field of it is changed, so fields that changed in the
    // store since the load are not overwritten with old bytes.
    if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
    std::array<uint8_t, kInspBufferSize> element{};
    if (rt.GetBuff) rt.GetBuff(element.data());
    Buffer = element;
  }
  const uint8_t code = Buffer[0];
  const bool hatch = !ModelMode && (code == 18 || code == 27 || code == 29);
  uint8_t* at = Buffer.data() + Rows.Offset[row];
  const uint8_t mode = Rows.Mode[row];
  double v = 0;
  long long n = 0;
  switch (type) {
    case itByte: {
      // Tenths are rounded to the nearest whole: "1.5" is stored as 15 and "1.26" as 13.
      if (mode == imTenths) n = ToFloat(text, v) ? std::llround(v * 10) : 0;
      else if (!ToInt(text, n)) n = 0;
      if (at[0] == static_cast<uint8_t>(n)) return;
      at[0] = static_cast<uint8_t>(n);
      break;
    }
    case itInt16:
    case itWord: {
      if (!ToInt(text, n)) n = 0;
      const uint16_t w = static_cast<uint16_t>(n);
      uint16_t old;
      std::memcpy(&old, at, 2);
      if (old == w) return;
      std::memcpy(at, &w, 2);
      break;
    }
    case itReal: {
      if (!ToFloat(text, v)) v = 0;
      if (mode == imAngle) v = v * std::numbers::pi / 180.0;
      // X and Y rows are typed as they are shown: relative to the base point.
      else if (mode == imX) v += Base(false);
      else if (mode == imY) v += Base(true);
      Real48 old;
      std::memcpy(old.bytes, at, 6);
      // The difference is taken in stored units, so for an angle 1e-5 means radians, about 0.0006
      // degrees. The tolerance also absorbs the rounding of Real48, which would otherwise make an
      // unchanged number look new.
      if (std::fabs(Real48Decode(old) - v) < 1e-5) return;
      Real48 r{};
      if (!Real48TryEncode(v, r)) r = Real48Encode(0);
      std::memcpy(at, r.bytes, 6);
      break;
    }
    case itChar: {
      const uint8_t ch = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
      if (at[0] == ch) return;
      at[0] = ch;
      break;
    }
    default: {
      const size_t length = std::min<size_t>(text.size(), static_cast<size_t>(type - 1000));
      if (at[0] == length && std::memcmp(at + 1, text.data(), length) == 0) return;
      at[0] = static_cast<uint8_t>(length);
      std::memcpy(at + 1, text.data(), length);
      break;
    }
  }
  if (hatch) {
    // The hatching just edited is what the next one starts from.
    platform::IniFile ini;
    const std::filesystem::path file = DefaultIni();
    // Loaded before the one key is set, so that the save carries the file's other entries along.
    ini.Load(file);
    bool wrote = false;
    const int offset = Rows.Offset[row];
    if (type == itByte && offset == 6) {
      ini.WriteString(code == 27 ? "Fill" : "Stroke", "Color", std::to_string(at[0]));
      wrote = true;
    } else if (type == itReal && (code == 18 || code == 29)) {
      // The same offset means different things by code: at 14 code 18 has its step, while code 29
      // keeps its pattern's name there and has its factor at 23. Rows that match none of the three
      // keys are not saved.
      const char* key = offset == 8 ? "Angle" : offset == 14 && code == 18 ? "Step" : offset == 23 && code == 29 ? "Factor" : nullptr;
      if (key) {
        Real48 r;
        std::memcpy(r.bytes, at, 6);
        char buf[64];
        // Writes the shortest text that reads back as the same double, with a point in any locale.
        // The angle goes out as stored, in radians.
        const auto res = std::to_chars(buf, buf + sizeof buf, Real48Decode(r));
        ini.WriteString(code == 18 ? "Stroke" : "UStroke", key, std::string(buf, res.ptr));
        wrote = true;
      }
    }
    if (wrote) ini.Save(file);
  }
  // For a model the change ends in Buffer; there is no element to put back or draw.
  if (ModelMode) return;
  // This order matters: the first drawing runs while the store still holds the old record, the
  // second after the new one is in. The pointer is set again before the write and before the
  // second drawing, so both work on this element wherever the calls in between left it.
  if (rt.Draw_elem) rt.Draw_elem(0, 255, nullptr);
  if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
  if (rt.PutBuff) rt.PutBuff(Buffer.data(), Current.Offset);
  if (!hatch && code != 30 && rt.UpdateStruct) rt.UpdateStruct(Current.Page, Current.Offset);
  if (rt.SetPointer) rt.SetPointer(Current.Page, Current.Offset);
  if (rt.Draw_elem) rt.Draw_elem(0, -1, nullptr);
  if (hatch) {
    if (Link.RedrawBase) Link.RedrawBase();
    if (rt.DrawActivePoints) rt.DrawActivePoints();
  }
  if (Link.SaveScreenBitmap) Link.SaveScreenBitmap();
}

// --- hatch statements ---

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

double RealAt(const uint8_t* record, int offset) {
  Real48 r;
  std::memcpy(r.bytes, record + offset, 6);
  return Real48Decode(r);
}

}  // namespace

// Puts the record's values into the text of a hatch statement and keeps the rest of the line. With
// an angle of 30 and a step of 5, "Stroke a(45),step 2" becomes "Stroke a(30),step 5". Records
// other than 18 and 29 give the line back unchanged.
std::string InspRewriteHatchLine(const std::string& input, const uint8_t* record, int digits) {
  std::string line = input;
  const uint8_t code = record[0];
  if (code != 18 && code != 29) return line;
  const auto fmt = [digits](double v) { return KcadFloatToStr(v, std::clamp(digits, 0, 15)); };
  const std::string angle = "a(" + fmt(RealAt(record, 8) * 57.29577951308232) + ")";
  // Also the place where a missing parameter is put in; it is limited to the line's length below,
  // so a short line does not make substr throw.
  const size_t word = code == 18 ? 7 : 8;  // the statement word and its blank
  size_t afterAngle;
  // The search runs on a lower-case copy, but the cuts are made in the line itself, so its own
  // letter case is kept. Lower changes no lengths, which keeps the positions valid for both.
  if (const size_t a = Lower(line).find('a'); a != std::string::npos) {
    const size_t comma = line.find(',', a);
    const std::string rest = comma == std::string::npos ? std::string() : line.substr(comma + 1);
    line = line.substr(0, a) + angle;
    afterAngle = line.size();
    if (comma != std::string::npos) line += "," + rest;
  } else {
    const size_t at = std::min(word, line.size());
    line = line.substr(0, at) + angle + "," + line.substr(at);
    afterAngle = at + angle.size();
  }
  if (code == 29) {
    // The two parameters after the angle: the factor, then the pattern's name.
    TShortStr<8> pattern;
    std::memcpy(&pattern, record + 14, sizeof pattern);
    const std::string values[2] = {" " + fmt(RealAt(record, 23)), " \"" + pattern.Str() + "\""};
    size_t from = afterAngle;
    for (const std::string& v : values) {
      // from stands on the comma before the parameter to replace, and after each turn on the next
      // one. A statement with fewer parameters ends the loop early: they are replaced where
      // present, never added.
      if (from >= line.size() || line[from] != ',') break;
      const size_t end = line.find(',', from + 1);
      line = line.substr(0, from + 1) + v + (end == std::string::npos ? std::string() : line.substr(end));
      from = from + 1 + v.size();
    }
    return line;
  }
  const std::string step = "step " + fmt(RealAt(record, 14));
  if (const size_t s = Lower(line).find("step"); s != std::string::npos) {
    const size_t comma = line.find(',', s);
    line = line.substr(0, s) + step + (comma == std::string::npos ? std::string() : line.substr(comma));
  } else {
    // A missing step goes straight after the statement word and so before the angle: "Stroke
    // a(30)" becomes "Stroke step 5,a(30)".
    const size_t at = std::min(word, line.size());
    line = line.substr(0, at) + step + "," + line.substr(at);
  }
  return line;
}

// Does its work only while modelling and when the element has a line in the model; the new text is
// then handed over with the element's address, code, colour and layer.
void TFInspect::RewriteHatchStatement() {
  if (!(Link.Modelling && Link.Modelling()) || !Link.ElementLine || !Link.AddLineInModel || !ValidElement()) return;
  std::string line;
  if (!Link.ElementLine(Current.Page, Current.Offset, line) || line.empty()) return;
  uint8_t record[29] = {};
  // Copies just the bytes the rewriting reads: the step of code 18 ends at 14 + 6 = 20, the factor
  // of code 29 at 23 + 6 = 29.
  std::memcpy(record, Buffer.data(), Buffer[0] == 29 ? 29 : 20);
  if (record[0] != 18 && record[0] != 29) return;
  const std::string text = InspRewriteHatchLine(line, record, Link.Decimals ? Link.Decimals() : 3);
  Link.AddLineInModel(text, Current.Page, Current.Offset, record[0], Link.CurrentLineType ? Link.CurrentLineType() : 1,
                      record[6], record[5], Link.CurrentFont ? Link.CurrentFont() : 1);
}

// --- typed input ---

char TFInspect::FilterKey(char key) const {
  const int row = RowOfGridRow(SG_Value.Row);
  if (row < 0 || row >= RowCount()) return key;
  const int32_t type = Rows.Type[row];
  const uint8_t mode = Rows.Mode[row];
  const auto control = [](char k) { return k == 8 || k == 13 || k == 27; };
  const auto digit = [](char k) { return k >= '0' && k <= '9'; };
  if (type == itByte && mode == imPlain) return control(key) || digit(key) ? key : 0;
  if ((type == itByte && mode == imTenths) || type == itReal) {
    const std::string text = Edit1.Text();
    // With a selection the caret counts as 0, since the typed key replaces the selected text; a
    // sign is then allowed.
    const int caret = Edit1.HasSelection() ? 0 : Edit1.CaretPosition();
    if ((key == '+' || key == '-') && caret != 0) return 0;
    // The keys that carry the decimal point in the usual layouts: , / < > ? Б Ю б ю.
    static const std::string kPoint = std::string(",/<>?") + "\xC1\xDE\xE1\xFE";
    if (kPoint.find(key) != std::string::npos) key = '.';
    // Tested after the keys above have become points, so a comma typed into "12.5" is refused as
    // well.
    if (key == '.' && text.find('.') != std::string::npos && !Edit1.HasSelection()) return 0;
    return control(key) || digit(key) || key == '+' || key == '-' || key == '.' ? key : 0;
  }
  if (type == itByte) return key;
  if (type == itInt16) return control(key) || digit(key) || key == '+' || key == '-' ? key : 0;
  if (type == itWord) return control(key) || digit(key) || key == '+' ? key : 0;
  return key;
}

void TFInspect::RunModelAgain(bool last) {
  if (Link.RunModel) Link.RunModel(last);
}

// Runs at each change of the editor's text. Elements and hatchings go through ApplyElementValue;
// in a model the text is cleaned, stored in Buffer and the model is run again, but only if it
// differs from the cell.
void TFInspect::Edit1Change() {
  if (Updating) return;
  const std::string text = Edit1.Text();
  if (HatchEditing() || EditMode()) {
    ApplyElementValue(text);
    return;
  }
  const int g = SG_Value.Row;
  const int row = RowOfGridRow(g);
  if (!ValueFits(row) || g >= static_cast<int>(SG_Value.Cells.size())) return;
  if (text == SG_Value.Cells[static_cast<size_t>(g)]) return;
  if (!InspIsNumeric(Rows.Type[row])) {
    SetCell(g, text);
    ParseRowValue(row, text, true);
    RunModelAgain(true);
    return;
  }
  if (text.empty() || text == "-" || text == "+") return;
  std::string clean = text;
  bool removed = false;
  // Drops one character a turn until the text reads as a number or nothing is left: "1x2y" becomes
  // "12y" and then "12". The size test ends the loop on an empty text, for which NumberErrorAt
  // gives 0.
  for (int at = NumberErrorAt(clean); at >= 0 && at < static_cast<int>(clean.size()); at = NumberErrorAt(clean)) {
    clean.erase(static_cast<size_t>(at), 1);
    removed = true;
  }
  if (removed) {
    Edit1.SetText(clean);  // edits again
    // With a Change handler attached, setting the text comes back here by itself; without one the
    // call is made by hand, so the cleaned number is stored either way.
    if (!Edit1.Events.Change) Edit1Change();
    return;
  }
  SetCell(g, text);
  ParseRowValue(row, text, true);
  RunModelAgain(true);
}

bool TFInspect::NormalSizeEnabled() const {
  const int row = RowOfGridRow(SG_Value.Row);
  return row < RowCount() && (InspIsNumeric(Rows.Type[row]) || InspIsText(Rows.Type[row]));
}

bool TFInspect::SpecialSymbolEnabled() const {
  const int row = RowOfGridRow(SG_Value.Row);
  return row < RowCount() && InspIsText(Rows.Type[row]);
}

}  // namespace kv::cad
