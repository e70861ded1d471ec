// Model parameters: the declaration a running model hands over in a set, the values read back,
// the changes the program makes, and the point parameters dragged on the drawing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/inspector/tfinspect.h"
#include "platform/application.h"

namespace kv::cad {

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Where an element is copied: the run-time copies as many bytes as the set's elements have,
// which a set of the program's own may make up to 65535.
uint8_t* ElementPlace() {
  static std::vector<uint8_t> place(65536);
  std::fill(place.begin(), place.begin() + 256, uint8_t{0});
  return place.data();
}

}  // namespace

Real48 InspRealOf(double v) {
  if (!std::isfinite(v)) return Real48Encode(0);
  if (std::fabs(v) < 2.9e-39) return Real48Encode(0);
  if (v < -1.7e38) return Real48Encode(-kReal48Max);
  if (v > 1.7e38) return Real48Encode(kReal48Max);
  Real48 r{};
  return Real48TryEncode(v, r) ? r : Real48Encode(0);
}

bool tBusFragElem::Read(int32_t set, int32_t index) {
  *this = {};
  TInspRunTime& rt = KcadInspRunTime();
  if (!rt.GetSetEl) return false;
  TInspSetCell cell;
  uint8_t* raw = ElementPlace();
  if (!rt.GetSetEl(set, index, raw)) return false;
  std::memcpy(&cell, raw, sizeof cell);
  Tag = cell.Tag;
  std::memcpy(&Value, cell.Payload, 8);
  Real = InspRealOf(Value);
  std::memcpy(&Word, cell.Payload, 2);
  std::memcpy(&Long, cell.Payload, 4);
  std::memcpy(&TextNumber, cell.Payload, 2);
  return true;
}

void tBusFragElem::SetValue(const Real48& r) {
  Real = r;
  Value = Real48Decode(r);
}

bool tBusFragElem::Write(int32_t set, int32_t index) const {
  TInspRunTime& rt = KcadInspRunTime();
  TInspSetCell cell;
  cell.Tag = Tag;
  std::memcpy(cell.Payload, &Value, 8);
  return rt.PutSetEl && rt.PutSetEl(set, index, &cell) != 0;
}

std::string tBusFragElem::Text() const {
  TInspRunTime& rt = KcadInspRunTime();
  uint8_t* raw = ElementPlace();
  if (!rt.GetSetEl || !rt.GetSetEl(-1, TextNumber, raw)) return {};
  return std::string(reinterpret_cast<const char*>(raw + 1), raw[0]);
}

// --- the declaration ---

void TFInspect::ClearDeclaration() { ClearObject(); }

void TFInspect::PutInsp(int32_t set, const std::string& text) {
  const bool focus = Upper(text) != "NOKCADUPDATE";
  TInspRunTime& rt = KcadInspRunTime();
  const int32_t count = set != 0 && rt.GetSetSize ? rt.GetSetSize(set) : 0;
  if (set == 0 || count <= 0) return ClearDeclaration();
  tBusFragElem e;
  if (!e.Read(set, 1) || !e.IsText()) return ClearDeclaration();
  TInspRowTable rows{};
  std::memset(static_cast<void*>(&rows), 0, sizeof rows);
  rows.Title = e.Text();
  std::array<uint8_t, kInspBufferSize> buffer{};
  std::vector<TInspValueList> lists(Lists.begin(), Lists.begin() + std::min<size_t>(2, Lists.size()));
  while (lists.size() < 2) lists.push_back(TInspValueList{});
  int position = 0, selected = -1, j = 0;
  int32_t index = 2;
  // Reads the next element; false at the set's end.
  auto next = [&](tBusFragElem& out) { return index <= count && out.Read(set, index++); };
  auto store = [&](const void* bytes, int size) {
    if (position + size > kInspBufferSize) return false;
    std::memcpy(buffer.data() + position, bytes, static_cast<size_t>(size));
    return true;
  };
  for (; index <= count; ++j) {
    tBusFragElem name, kind, value;
    if (j >= kInspMaxRows || !next(name) || !name.IsText()) return ClearDeclaration();
    const std::string rowName = name.Text();
    if (rowName == text) selected = j;
    if (!next(kind)) return ClearDeclaration();
    rows.Names[j] = rowName;
    rows.Mode[j] = imPlain;
    rows.Shown[j] = 1;
    rows.Marker[j] = 1;
    rows.List[j] = kInspNoList;
    rows.Offset[j] = position;
    if (kind.Tag == tBusFragElem::kReal || kind.Tag == tBusFragElem::kInteger) {
      double v = 0;
      if (index <= count) {
        if (!next(value) || !value.IsNumber()) return ClearDeclaration();
        v = value.Value;
      }
      if (kind.Tag == tBusFragElem::kReal) {
        const Real48 r = InspRealOf(v);
        if (!store(r.bytes, 6)) return ClearDeclaration();
        rows.Type[j] = itReal;
        position += 6;
      } else {
        const int16_t w = static_cast<int16_t>(std::lround(std::clamp(v, -32768.0, 65535.0)));
        if (!store(&w, 2)) return ClearDeclaration();
        rows.Type[j] = itInt16;
        position += 2;
      }
    } else if (kind.Tag == tBusFragElem::kString) {
      if (!next(value) || !value.IsNumber()) return ClearDeclaration();
      const long length = std::lround(std::clamp(value.Value, -1.0, 256.0));
      // A short string holds 1 to 255 characters: any other length is no declaration.
      if (length < 1 || length > 255) return ClearDeclaration();
      std::string s;
      if (index <= count) {
        tBusFragElem t;
        const int32_t at = index;
        if (t.Read(set, at) && t.IsText()) {
          ++index;
          s = t.Text();
        }
      }
      if (s.size() > static_cast<size_t>(length)) s.resize(static_cast<size_t>(length));
      uint8_t field[256] = {};
      field[0] = static_cast<uint8_t>(s.size());
      std::memcpy(field + 1, s.data(), s.size());
      if (!store(field, static_cast<int>(length) + 1)) return ClearDeclaration();
      rows.Type[j] = 1000 + static_cast<int32_t>(length);
      position += static_cast<int>(length) + 1;
    } else if (kind.IsText()) {
      if (Upper(kind.Text()) != "LIST") return ClearDeclaration();
      // List numbers run from 2; 255 means none.
      const size_t number = lists.size();
      if (number >= kInspNoList) return ClearDeclaration();
      tBusFragElem n, current;
      if (!next(n) || !n.IsNumber() || !next(current) || !current.IsNumber()) return ClearDeclaration();
      const double items = n.Value;
      if (!(items >= 0 && items <= kInspMaxItems)) return ClearDeclaration();
      const int16_t w = static_cast<int16_t>(std::lround(std::clamp(current.Value, -32768.0, 32767.0)));
      if (!store(&w, 2)) return ClearDeclaration();
      rows.Type[j] = itInt16;
      rows.List[j] = static_cast<uint8_t>(number);
      position += 2;
      TInspValueList list{};
      std::memset(static_cast<void*>(&list), 0, sizeof list);
      list.Count = static_cast<int32_t>(std::lround(items));
      for (int k = 0; k < list.Count; ++k) {
        tBusFragElem itemText, itemValue;
        if (!next(itemText) || !itemText.IsText() || !next(itemValue)) return ClearDeclaration();
        const std::string t = itemText.Text();
        list.Texts[k] = t.empty() ? std::string(" ") : t;
        list.Codes[k] = std::to_string(std::lround(itemValue.Value));
        if (list.Codes[k].View() == std::to_string(w)) list.Current = static_cast<int16_t>(k);
      }
      lists.push_back(list);
    } else {
      return ClearDeclaration();
    }
  }
  rows.Count = j;
  Rows = rows;
  Buffer = buffer;
  Lists = std::move(lists);
  Current = {-1, -1};
  ElementCode = 0;
  LoadRows(false, true, selected, focus);
  PlaceEditor(SG_Value.Row, focus);
}

bool TFInspect::ShowModelRows(const std::string& title, const std::vector<TModelRow>& rows,
                              const std::vector<uint8_t>& raw) {
  if (rows.size() > static_cast<size_t>(kInspMaxRows) || raw.size() > static_cast<size_t>(kInspBufferSize)) {
    ClearDeclaration();
    return false;
  }
  TInspRowTable table{};
  std::memset(static_cast<void*>(&table), 0, sizeof table);
  table.Title = title;
  std::vector<TInspValueList> lists(Lists.begin(), Lists.begin() + std::min<size_t>(2, Lists.size()));
  while (lists.size() < 2) lists.push_back(TInspValueList{});
  std::array<uint8_t, kInspBufferSize> buffer{};
  std::copy(raw.begin(), raw.end(), buffer.begin());
  for (size_t j = 0; j < rows.size(); ++j) {
    const TModelRow& r = rows[j];
    const int size = r.IsList ? 2 : InspValueSize(r.Type);
    if (size <= 0 || r.Offset < 0 || static_cast<size_t>(r.Offset) + (r.IsList || !InspIsText(r.Type) ? size : 1) > raw.size() ||
        (r.IsList && (lists.size() >= kInspNoList || r.Items.size() > static_cast<size_t>(kInspMaxItems)))) {
      ClearDeclaration();
      return false;
    }
    table.Names[j] = r.Caption;
    table.Type[j] = r.IsList ? itInt16 : r.Type;
    table.Shown[j] = r.Visible ? 1 : 0;
    table.Marker[j] = 1;
    table.Mode[j] = r.Mode;
    table.Offset[j] = r.Offset;
    table.List[j] = kInspNoList;
    if (r.IsList) {
      TInspValueList list{};
      std::memset(static_cast<void*>(&list), 0, sizeof list);
      list.Count = static_cast<int32_t>(r.Items.size());
      for (size_t k = 0; k < r.Items.size(); ++k) {
        list.Texts[k] = r.Items[k].empty() ? std::string(" ") : r.Items[k];
        list.Codes[k] = std::to_string(k);
      }
      int16_t index = 0;
      std::memcpy(&index, buffer.data() + r.Offset, 2);
      list.Current = index;
      table.List[j] = static_cast<uint8_t>(lists.size());
      lists.push_back(list);
    }
  }
  table.Count = static_cast<int32_t>(rows.size());
  Rows = table;
  Buffer = buffer;
  Lists = std::move(lists);
  Current = {-1, -1};
  ElementCode = 0;
  LoadRows(false, true, -1, false);
  return true;
}

void TFInspect::GetInsp(int32_t set) {
  TInspRunTime& rt = KcadInspRunTime();
  const int32_t count = set != 0 && rt.GetSetSize ? rt.GetSetSize(set) : 0;
  if (set == 0 || count <= 0) return;
  tBusFragElem e;
  if (!e.Read(set, 1) || !e.IsText()) return;
  int32_t index = 2;
  auto writeNumber = [&](int32_t at, double v) {
    tBusFragElem cell;
    cell.SetTag(tBusFragElem::kNumber);
    cell.Value = v;
    cell.Write(set, at);
  };
  for (int j = 0; j < RowCount() && index <= count; ++j) {
    tBusFragElem name, kind;
    if (!name.Read(set, index) || !name.IsText() || !kind.Read(set, index + 1)) return;
    if (!ValueFits(j)) return;
    const uint8_t* at = Buffer.data() + Rows.Offset[j];
    const int32_t type = Rows.Type[j];
    if (kind.Tag == tBusFragElem::kInteger) {
      if (type != itInt16) return;
      int16_t w;
      std::memcpy(&w, at, 2);
      writeNumber(index + 2, w);
      index += 3;
    } else if (kind.Tag == tBusFragElem::kReal) {
      if (type != itReal) return;
      Real48 r;
      std::memcpy(r.bytes, at, 6);
      writeNumber(index + 2, Real48Decode(r));
      index += 3;
    } else if (kind.Tag == tBusFragElem::kString) {
      if (!InspIsText(type)) return;
      tBusFragElem length, textCell;
      if (!length.Read(set, index + 2) || !textCell.Read(set, index + 3) || !textCell.IsText()) return;
      ShortString s;
      const int capacity = type - 1000;
      s = std::string_view(reinterpret_cast<const char*>(at + 1), std::min<size_t>(at[0], static_cast<size_t>(capacity)));
      if (rt.PutSetEl) rt.PutSetEl(-1, textCell.TextNumber, &s);
      index += 4;
    } else if (kind.IsText() && Upper(kind.Text()) == "LIST") {
      if (type != itInt16) return;
      tBusFragElem n;
      if (!n.Read(set, index + 2) || index + 3 > count) return;
      int16_t w;
      std::memcpy(&w, at, 2);
      writeNumber(index + 3, w);
      index += 4 + 2 * static_cast<int32_t>(std::max(0L, std::lround(n.Value)));
    } else {
      return;
    }
  }
}

// --- changes made by the program ---

void TFInspect::ApplyProgramChange(const std::string& name, const std::string& value, int32_t set, int32_t item,
                                   const std::string* items) {
  if (EditMode()) return;
  if (!(Link.ModelRunning && Link.ModelRunning()) || RowCount() == 0) return;
  if (TakeProgramChange(name, value, set, item, items)) ChangedByProgram = true;
}

bool TFInspect::TakeProgramChange(const std::string& name, const std::string& input, int32_t set, int32_t item,
                                  const std::string* items) {
  int row = -1;
  for (int i = 0; i < RowCount() && row < 0; ++i)
    if (VariableName(i) == name) row = i;
  if (row < 0 || !ValueFits(row)) return false;
  std::string value = input;
  const int list = Rows.List[row];
  if (list >= 1 && list <= 254) {
    if (list >= static_cast<int>(Lists.size())) return false;
    TInspValueList& l = Lists[static_cast<size_t>(list)];
    auto rebuild = [&](const std::vector<std::string>& texts) {
      l.Count = 0;
      for (const std::string& t : texts) {
        if (l.Count >= kInspMaxItems) break;
        l.Texts[l.Count] = t;
        l.Codes[l.Count] = t;
        ++l.Count;
      }
      if (item < 1 || item > l.Count) item = 1;
      value = l.Count ? l.Texts[item - 1].Str() : std::string();
    };
    TInspRunTime& rt = KcadInspRunTime();
    if (set > 0) {
      std::vector<std::string> texts;
      const int32_t n = rt.GetSetSize ? rt.GetSetSize(set) : 0;
      for (int32_t k = 1; k <= n; ++k) {
        tBusFragElem e;
        if (!e.Read(set, k)) break;
        if (e.Tag == tBusFragElem::kText) texts.push_back(e.Text());
        else if (e.Tag == tBusFragElem::kNumber) texts.push_back(Fmt(e.Value));
      }
      rebuild(texts);
    } else if (items && !items->empty()) {
      std::vector<std::string> lines;
      size_t from = 0;
      while (from < items->size()) {
        size_t end = items->find_first_of("\r\n", from);
        if (end == std::string::npos) end = items->size();
        lines.push_back(items->substr(from, end - from));
        from = end;
        if (from < items->size() && (*items)[from] == '\r') ++from;
        if (from < items->size() && (*items)[from] == '\n') ++from;
      }
      rebuild(lines);
    } else {
      // No item given (the run-time passes 0): the value names it.
      if (item <= 0) {
        item = -1;
        for (int k = 0; k < InspItemCount(l) && item < 0; ++k)
          if (l.Codes[k].View() == value) item = k + 1;
        if (item < 0) return false;
      }
      if (item < 1 || item > InspItemCount(l)) item = 1;
      if (InspItemCount(l) == 0) return false;
      value = l.Codes[item - 1].Str();
    }
    if (InspItemCount(l) == 0) return false;
    l.Current = static_cast<int16_t>(item - 1);
    const int g = GridRowOfRow(row);
    if (g >= 0) {
      Updating = true;
      SetCell(g, l.Texts[item - 1].Str());
      if (g == SG_Value.Row && ComboBox1.Visible()) FillValueList(list, l.Texts[item - 1].Str());
      Updating = false;
    }
    ParseRowValue(row, value, false);
    return true;
  }
  if (Rows.Type[row] == itReal) {
    double v = 0;
    const char* b = value.data();
    const char* e = b + value.size();
    if (b != e && *b == '+') ++b;
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc{} || r.ptr != e) v = 0;
    value = Fmt(v);
  }
  ShowVariableValue(row, value);
  ParseRowValue(row, value, false);
  return true;
}

void TFInspect::ShowVariableValue(int row, const std::string& input) {
  const int g = GridRowOfRow(row);
  if (g < 0) return;
  const bool was = Updating;
  Updating = true;
  std::string text = input;
  if (Rows.Mode[row] == imX || Rows.Mode[row] == imY) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc{}) text = Fmt(v - Base(Rows.Mode[row] == imY));
  }
  SetCell(g, text);
  if (g == SG_Value.Row) {
    if (Rows.List[row] == kInspNoList) {
      if (Edit1.Text() != text) Edit1.SetText(text);
    } else if (ComboBox1.Text() != text) {
      const auto& items = ComboBox1.Items();
      const auto it = std::find(items.begin(), items.end(), text);
      if (it != items.end()) ComboBox1.SetItemIndex(static_cast<int>(it - items.begin()));
    }
  }
  Updating = was;
}

void TFInspect::VarShow(const std::vector<std::string>& shown, const std::vector<std::string>& hidden) {
  if (!(Link.ModelTreeModelMode && Link.ModelTreeModelMode())) return;
  for (int i = 0; i < RowCount(); ++i) {
    const std::string v = Upper(VariableName(i));
    if (std::find(hidden.begin(), hidden.end(), v) != hidden.end()) Rows.Shown[i] = 0;
    if (std::find(shown.begin(), shown.end(), v) != shown.end()) Rows.Shown[i] = 1;
  }
  LoadRows(false, true, -1, true);
}

void TFInspect::VarVisible(const std::vector<std::string>& on, const std::vector<std::string>& off) {
  for (int i = 0; i < RowCount(); ++i) {
    const std::string v = Upper(VariableName(i));
    if (std::find(on.begin(), on.end(), v) != on.end()) Rows.Marker[i] = 1;
    if (std::find(off.begin(), off.end(), v) != off.end()) Rows.Marker[i] = 0;
  }
}

void TFInspect::VarSetFocus(const std::string& name) {
  for (int i = 0; i < RowCount(); ++i) {
    if (Upper(VariableName(i)) != name) continue;
    const int g = GridRowOfRow(i);
    if (g < 0) return;
    FocusGridRow(g);
    return;
  }
}

int32_t TFInspect::GetCombo(const std::string& name, int32_t set) {
  if (EditMode()) return -1;
  for (int i = 0; i < RowCount(); ++i) {
    if (!SameIgnoringCase(VariableName(i), name)) continue;
    const int list = Rows.List[i];
    if (list == kInspNoList || list >= static_cast<int>(Lists.size())) return -1;
    const TInspValueList& l = Lists[static_cast<size_t>(list)];
    if (set > 0 && KcadInspRunTime().kcadGetComboFillSet) {
      std::string lines;
      for (int k = 0; k < InspItemCount(l); ++k) lines += l.Codes[k].Str() + "\r\n";
      PLongStr text = LongStrNew(lines);
      KcadInspRunTime().kcadGetComboFillSet(set, text);
      LongStrRelease(text);
    }
    return l.Current + 1;
  }
  return -1;
}

// --- point parameters ---

std::vector<std::pair<int, int>> TFInspect::PointParameters() const {
  std::vector<std::pair<int, int>> points;
  int x = -1, y = -1;
  for (int i = 0; i < RowCount(); ++i) {
    if (Rows.Marker[i] != 1) continue;
    if (Rows.Mode[i] == imX) x = i;
    else if (Rows.Mode[i] == imY) y = i;
    if (x >= 0 && y >= 0) {
      points.emplace_back(x, y);
      x = y = -1;
    }
  }
  return points;
}

std::string TFInspect::ValueText(int row) {
  const int g = GridRowOfRow(row);
  return g >= 0 && g < static_cast<int>(SG_Value.Cells.size()) ? SG_Value.Cells[static_cast<size_t>(g)]
                                                               : FormatRowValue(row);
}

std::string TFInspect::GridText(int row) {
  const int g = GridRowOfRow(row);
  std::string t = g >= 0 && g < static_cast<int>(SG_Value.Cells.size()) ? SG_Value.Cells[static_cast<size_t>(g)]
                                                                         : FormatRowValue(row);
  return t.empty() ? "0" : t;
}

void TFInspect::DrawParameterPoints() {
  if (!Link.DrawMarker) return;
  const int32_t colour = Link.ActiveColour ? Link.ActiveColour() : 0;
  for (const auto& [xr, yr] : PointParameters()) {
    double x = 0, y = 0;
    const std::string tx = GridText(xr), ty = GridText(yr);
    std::from_chars(tx.data(), tx.data() + tx.size(), x);
    std::from_chars(ty.data(), ty.data() + ty.size(), y);
    Real48 rx = InspRealOf(x + Base(false)), ry = InspRealOf(y + Base(true));
    if (KcadInspRunTime().TransformPoint) KcadInspRunTime().TransformPoint(&rx, &ry);
    Link.DrawMarker(Real48Decode(rx), Real48Decode(ry), colour);
  }
}

bool TFInspect::FindNearestPointParameter(double x, double y, double& px, double& py) {
  px = x, py = y;
  DragX = DragY = -1;
  Real48 rx = InspRealOf(x), ry = InspRealOf(y);
  if (KcadInspRunTime().TransformPointBack) KcadInspRunTime().TransformPointBack(&rx, &ry);
  const double mx = Real48Decode(rx), my = Real48Decode(ry);
  const double aperture = Link.PickAperture ? Link.PickAperture() : 0.0;
  double best = 1e308;
  for (const auto& [xr, yr] : PointParameters()) {
    if (!ValueFits(xr) || !ValueFits(yr) || Rows.Type[xr] != itReal || Rows.Type[yr] != itReal) continue;
    Real48 a, b;
    std::memcpy(a.bytes, Buffer.data() + Rows.Offset[xr], 6);
    std::memcpy(b.bytes, Buffer.data() + Rows.Offset[yr], 6);
    // The stored values are absolute (the rows show them less the base point): the point is
    // found where it is drawn.
    const double ax = Real48Decode(a), ay = Real48Decode(b);
    const double d = std::hypot(ax - mx, ay - my);
    if (d < best && d < aperture) {
      best = d;
      DragX = xr, DragY = yr;
      px = ax, py = ay;
    }
  }
  return DragX >= 0;
}

void TFInspect::PickActiveArea(bool store, double x, double y) {
  Real48 rx = InspRealOf(x), ry = InspRealOf(y);
  if (KcadInspRunTime().TransformPointBack) KcadInspRunTime().TransformPointBack(&rx, &ry);
  const double mx = Real48Decode(rx), my = Real48Decode(ry);
  if (DragX < 0 || DragY < 0) {
    const std::vector<TInspectLink::TArea> areas = Link.ActiveAreas ? Link.ActiveAreas() : std::vector<TInspectLink::TArea>{};
    for (const auto& a : areas)
      if (a.X1 <= mx && mx <= a.X2 && a.Y1 <= my && my <= a.Y2) {
        if (store) ChangedVar() = a.Name;
        RunModelAgain(false);
        return;
      }
    if (Link.ConfirmModel) Link.ConfirmModel();
    return;
  }
  Updating = true;
  const bool mouseUp = ChangedVar() == "MOUSEUP";
  bool changed = false;
  for (const auto& [row, text] : {std::pair{DragX, FmtDecimals(mx - Base(false), 3)},
                                  std::pair{DragY, FmtDecimals(my - Base(true), 3)}}) {
    const int g = GridRowOfRow(row);
    if (g >= 0 && g < static_cast<int>(SG_Value.Cells.size())) {
      if (mouseUp && SG_Value.Cells[static_cast<size_t>(g)] != text) changed = true;
      SetCell(g, text);
      if (g == SG_Value.Row && Edit1.Text() != text) Edit1.SetText(text);
    }
    ParseRowValue(row, text, true);
  }
  // A drag clears a guard an earlier load left set: the rows are the model's again.
  Updating = false;
  const std::string names = VariableName(DragX) + "+" + VariableName(DragY);
  if (store) {
    ChangedVar() = names;
    RunModelAgain(false);
  } else if (changed) {
    ChangedVar() = names;
    RunModelAgain(false);
    ChangedVar() = "MOUSEUP";
    RunModelAgain(false);
  } else {
    RunModelAgain(false);
  }
}

void TFInspect::EndPointDrag(double& x, double& y) {
  if (DragX < 0 || DragY < 0) return;
  double cx = x, cy = y;
  if (Link.CaughtPoint && Link.CaughtPoint(cx, cy)) x = cx, y = cy;
  ChangedVar() = "MOUSEUP";
  PickActiveArea(false, x, y);
  DragX = DragY = -1;
}

bool TFInspect::HasExternalValueRow() const {
  for (int i = 0; i < RowCount(); ++i)
    if (Rows.Mode[i] == imModelAngle) return true;
  return false;
}

void TFInspect::SetExternalValue(int32_t value) {
  for (int i = 0; i < RowCount(); ++i) {
    if (Rows.Mode[i] != imModelAngle) continue;
    Updating = true;
    const std::string text = FmtDecimals(value, 3);
    const int g = GridRowOfRow(i);
    SetCell(g, text);
    if (g >= 0 && g == SG_Value.Row && Edit1.Text() != text) Edit1.SetText(text);
    ParseRowValue(i, text, false);
    Updating = false;
    ChangedVar() = "$XY";
    RunModelAgain(true);
    return;
  }
}

void TFInspect::StoreModelParams(const std::string& model, int32_t id, const tModelSetup& setup) {
  if (!Link.StoreModelParams) return;
  std::vector<TInspectLink::TParam> params;
  for (int i = 0; i < RowCount(); ++i) {
    TInspectLink::TParam p;
    p.Name = VariableName(i);
    const int list = Rows.List[i];
    p.List = list != kInspNoList;
    if (p.List && list < static_cast<int>(Lists.size())) {
      const TInspValueList& l = Lists[static_cast<size_t>(list)];
      for (int k = 0; k < InspItemCount(l); ++k) p.Values.push_back(l.Codes[k].Str());
    }
    params.push_back(std::move(p));
  }
  Link.StoreModelParams(model, id, setup, params);
}

}  // namespace kv::cad
