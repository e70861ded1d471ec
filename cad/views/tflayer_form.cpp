/*
 * Runs the layer window of the drawing editor and keeps five holders of layer data in step: the
 * table Layers, the tree, the drawing library, the project's segment and the view panel's layer
 * combo. Layer numbers start at 1 and index Layers, while tree items and list indexes start at 0,
 * so layer n is item n - 1. LoadLayers fills the table and the tree; the click handlers change
 * them and then store the result through library entry points, each tested for null before its
 * call. The hooks at the end create the form, connect it to the editor and free it.
 */
#include "cad/views/tflayer_form.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cad/editor/kcad_runtime.h"
#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "cad/views/tfviewpanel_glyphs.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// The library's entry points, filled by KcadBindLayerRunTime; an entry left null turns its
// operation into nothing.
TLayerRunTime gLayerRunTime;

std::string DefaultName(int32_t n) { return FromUtf8("Слой ") + std::to_string(n); }

// Bit n sits in byte n / 8 at position n % 8, so layer 10 is bit 2 of byte 1. There is no range
// check here or in SetBit: the 32-byte filter sets take 0 to 255.
bool InSet(const uint8_t* bits, int32_t n) { return (bits[n / 8] >> (n % 8)) & 1; }
void SetBit(uint8_t* bits, int32_t n, bool on) {
  if (on) bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | (1u << (n % 8)));
  else bits[n / 8] = static_cast<uint8_t>(bits[n / 8] & ~(1u << (n % 8)));
}

void Warn(const char* utf8) { platform::MessageBox(FromUtf8(utf8), "", platform::MB_OK | platform::MB_ICONWARNING); }

struct TLayerButtonDef {
  const char* Name;
  const char* Hint;
  bool Check;
};
// The order here is the order on the bar. Name selects both the picture and the click handler and
// is the key for Button(), so its exact spelling, as in "TB_LIne", must match the other places
// that use it.
const TLayerButtonDef kLayerButtons[] = {
    {"TB_SelectedView", "Послойный просмотр", true}, {"addLayerToolButton", "Добавить слой", false},
    {"TB_LayerClear", "Удалить слой", false},         {"TB_LayerFreeze", "Заморозить все", false},
    {"TB_UnFreeze", "Разморозить все", false},        {"TB_Paint", "Цвет слоя", false},
    {"TB_LIne", "Тип линии слоя", false},             {"TB_AddLayers", "Сложить все слои", false},
};

// Owns the form; null before the Created hook and after the Freeing hook, so code reaching it from
// outside must test it.
std::unique_ptr<TFLayer> gLayerForm;

}  // namespace

TLayerRunTime& KcadLayerRunTime() { return gLayerRunTime; }

void KcadBindLayerRunTime() {
  // Cleared first so that no pointer of an earlier binding survives.
  gLayerRunTime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, gLayerRunTime.GetSegmHeader, "GetSegmHeader", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.PutSegmHeader, "PutSegmHeader", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.getExtLayers, "getExtLayers", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.saveLayer, "saveLayer", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.saveLayers, "saveLayers", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.ClearLayer, "ClearLayer", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.ChangeLayerColor, "ChangeLayerColor", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.ChangeLayerLine, "ChangeLayerLine", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.AddAllLayers, "AddAllLayers", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.getFilters, "getFilters", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.setFilters, "setFilters", TEntrySource::Library);
  KcadBind(lib, gLayerRunTime.GetBaseInfo, "GetBaseInfo", TEntrySource::Library);
}

// An undefined layer: the zeroed record leaves InUse and Frozen at 0, and only the header fields,
// number and default name are set. Number is one byte, so n must not exceed 255.
TDogLayerRecord KcadDefaultLayer(int32_t n) {
  TDogLayerRecord l{};
  l.Code = kDogLayer;
  l.Length = sizeof(TDogLayerRecord);
  l.Number = static_cast<uint8_t>(n);
  l.Name = DefaultName(n);
  return l;
}

std::string KcadStrToOem(const std::string& text) { return text.empty() ? text : platform::AnsiToOem(text); }
std::string KcadOemToStr(const std::string& text) { return text.empty() ? text : platform::OemToAnsi(text); }

// The 1-based position of the last occurrence, 0 for none or for an empty sub: "ab" in "abcab"
// gives 4. Both strings are cut to 80 bytes first, so an occurrence beyond that is not found.
int32_t KcadLastPos(std::string sub, std::string text) {
  if (sub.size() > 80) sub.resize(80);
  if (text.size() > 80) text.resize(80);
  if (sub.empty()) return 0;
  const size_t at = text.rfind(sub);
  return at == std::string::npos ? 0 : static_cast<int32_t>(at) + 1;
}

TFLayer* KcadLayers() { return gLayerForm.get(); }

// --- the tree ---

void TLayerTree::Select(int index) {
  // An index out of range clears the selection. OnClick is not called from here, so code may
  // select a row without the effects of a click.
  selected_ = index >= 0 && index < kLayerCount ? index : -1;
  Invalidate();
}

// Translates screen rows to item indexes by leaving out the hidden items: with only items 0 and 2
// shown the result is {0, 2}, and row 1 is item 2.
std::vector<int> TLayerTree::Rows() const {
  std::vector<int> rows;
  for (int i = 0; i < kLayerCount; ++i)
    if (!Items[static_cast<size_t>(i)].Hidden) rows.push_back(i);
  return rows;
}

// The reverse of Rows; -1 for a hidden or unknown index.
int TLayerTree::RowOf(int index) const {
  const std::vector<int> rows = Rows();
  const auto it = std::find(rows.begin(), rows.end(), index);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TLayerTree::EndEdit(const std::string& text) {
  StopEdit();
  // The tree does not take over the text itself; the handler checks it and writes Items, since it
  // may refuse the name.
  if (selected_ >= 0 && OnEdited) OnEdited(selected_, text);
  Invalidate();
}

void TLayerTree::BeginEdit(int index) {
  const int row = RowOf(index);
  // A hidden item has no row to put the field on, and without a parent window there is nowhere to
  // show it.
  if (row < 0 || !ParentWindow()) return;
  editing_ = index;
  Editor.SetParentWindow(ParentWindow());
  // The field is a sibling of the tree, not its child, so the tree's own Left and Top are added to
  // the row's place.
  Editor.SetBounds(Left() + 22, Top() + row * RowHeight, std::max(60, ClientWidth() - 24), RowHeight);
  Editor.SetText(Items[static_cast<size_t>(index)].Text);
  Editor.Events.KeyDown = [this](std::uint16_t& key, unsigned) {
    if (key == platform::VK_RETURN) {
      key = 0;
      EndEdit(Editor.Text());
    } else if (key == platform::VK_ESCAPE) {
      key = 0;
      StopEdit();
    }
  };
  // Only Enter takes the text over; leaving the field drops it, as Escape does.
  Editor.Events.Exit = [this] { StopEdit(); };
  Editor.Show();
  Editor.SetFocus();
}

void TLayerTree::StopEdit() {
  if (editing_ < 0) return;
  // The flag and the handlers are cleared before hiding, so an Exit event raised by Hide cannot
  // start this again.
  editing_ = -1;
  Editor.Events = {};
  Editor.Hide();
}

void TLayerTree::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor white = platform::RGB(255, 255, 255);
  // The tree's gradient: white into a pale blue at the bottom.
  const int h = std::max(1, ClientHeight());
  for (int y = 0; y < h; ++y) {
    // Red and green fall from 255 to 226 over the height: in a window 300 high the last line, y =
    // 299, gives 255 - 29. Blue stays at 255.
    const int k = 255 - (y * 30) / h;
    c.Pen() = {platform::RGB(k, k, 255), 1};
    c.MoveTo(0, y);
    c.LineTo(ClientWidth(), y);
  }
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  const std::vector<int> rows = Rows();
  for (size_t r = 0; r < rows.size(); ++r) {
    const TItem& item = Items[static_cast<size_t>(rows[r])];
    const int top = static_cast<int>(r) * RowHeight;
    // The list does not scroll, so rows starting below the window are not drawn.
    if (top > ClientHeight()) break;
    // The check box.
    c.Brush() = {white, platform::TBrushStyle::bsSolid};
    c.Pen() = {platform::RGB(64, 64, 64), 1};
    c.Rectangle(4, top + 3, 17, top + 16);
    if (item.Checked) {
      c.Pen() = {platform::RGB(0, 0, 0), 2};
      c.MoveTo(7, top + 9);
      c.LineTo(10, top + 12);
      c.LineTo(15, top + 5);
    }
    const bool selected = rows[r] == selected_;
    const int width = c.TextWidth(item.Text) + 6;
    if (selected) {
      c.Brush() = {platform::RGB(0, 0, 128), platform::TBrushStyle::bsSolid};
      c.FillRect({21, top + 1, 21 + width, top + RowHeight - 1});
    }
    // A clear brush keeps the text from painting a box over the gradient or the selection bar.
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = selected ? white : 0;
    c.TextOut(24, top + 2, item.Text);
  }
}

void TLayerTree::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  const std::vector<int> rows = Rows();
  const int r = y / RowHeight;
  if (r < 0 || r >= static_cast<int>(rows.size())) return;
  const int index = rows[static_cast<size_t>(r)];
  if (x >= 2 && x < 19) {
    // The box is flipped before OnCheck, because TreeCheck reads the new state from the item.
    Items[static_cast<size_t>(index)].Checked = !Items[static_cast<size_t>(index)].Checked;
    Invalidate();
    if (OnCheck) OnCheck(index);
    return;
  }
  // A click on the row already selected starts renaming; this test must come before Select, or the
  // first click on a row would already edit it.
  if (index == selected_ && x > 21) {
    BeginEdit(index);
    return;
  }
  Select(index);
  if (OnClick) OnClick(index);
}

// --- the form ---

TFLayer::TFLayer(platform::TNativeWindow* host) {
  Form.SetCaption(FromUtf8("Cлои"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, 250, 300);
  // With a host, the dock's content holds the controls; without one they go into the form's own
  // scroll box.
  platform::TNativeWindow* parent = host ? host : Form.ScrollBox();
  Bar.SetParentWindow(parent);
  layersTree.SetParentWindow(parent);
  for (const TLayerButtonDef& d : kLayerButtons) {
    TKtToolButton b;
    b.Hint = FromUtf8(d.Hint);
    b.Style = d.Check ? tbsCheck : tbsButton;
    b.AllowAllUp = d.Check;
    // Taken before the picture is added, when the count equals the index the picture will get.
    b.ImageIndex = Images.Count();
    Images.AddMasked(DrawViewPanelGlyph(d.Name), kViewGlyphBackground);
    // A copy for the lambda to own, captured by value.
    const std::string name = d.Name;
    b.Caption = name;  // the component name; the bar shows the pictures only
    b.OnClick = [this, name] {
      if (name == "TB_SelectedView") SelectedViewClick();
      else if (name == "addLayerToolButton") AddLayerClick();
      else if (name == "TB_LayerClear") LayerClearClick();
      else if (name == "TB_LayerFreeze") FreezeAllClick();
      else if (name == "TB_UnFreeze") UnFreezeAllClick();
      else if (name == "TB_Paint") PaintClick();
      else if (name == "TB_LIne") LineClick();
      else if (name == "TB_AddLayers") AddLayersClick();
    };
    Bar.Buttons.push_back(std::move(b));
  }
  Bar.SetImages(&Images);
  Bar.SetHotImages(&Images);
  Bar.SetDisabledImages(&Images);
  Bar.SetBounds(0, 0, 250, 26);
  Bar.LayoutButtons();
  layersTree.SetBounds(0, 26, 250, 274);
  // Every slot from 1 up starts as a hidden, checked, undefined layer; the item's fields are text,
  // hidden and checked. Rows appear once LoadLayers or DefineLayer shows them.
  for (int i = 0; i < kLayerCount; ++i) {
    Layers[static_cast<size_t>(i + 1)] = KcadDefaultLayer(i + 1);
    layersTree.Items[static_cast<size_t>(i)] = {Layers[static_cast<size_t>(i + 1)].Name.Str(), true, true};
    ListChecked[static_cast<size_t>(i)] = true;
  }
  layersTree.OnCheck = [this](int i) { TreeCheck(i); };
  layersTree.OnClick = [this](int i) { TreeClick(i); };
  layersTree.OnEdited = [this](int i, const std::string& t) { TreeEdited(i, t); };
  // Deleting, colour and line type need a chosen layer; TreeClick enables them.
  EnableLayerButtons(false);
}

TFLayer::~TFLayer() {
  // The controls are taken off their parent before they are destroyed, since the parent may be the
  // dock's window, which this form does not own.
  layersTree.Editor.SetParentWindow(nullptr);
  Bar.SetParentWindow(nullptr);
  layersTree.SetParentWindow(nullptr);
}

// The caption holds the component name. The pointer leads into Bar.Buttons, so adding buttons may
// invalidate it.
TKtToolButton* TFLayer::Button(std::string_view name) {
  for (TKtToolButton& b : Bar.Buttons)
    if (b.Caption == name) return &b;
  return nullptr;
}

void TFLayer::EnableLayerButtons(bool on) {
  for (const char* n : {"TB_LayerClear", "TB_Paint", "TB_LIne"})
    if (TKtToolButton* b = Button(n)) b->Enabled = on;
  Bar.Invalidate();
}

void TFLayer::Refresh() {
  Bar.Invalidate();
  layersTree.Invalidate();
}

// Gives a layer number, not an index; 0 when no layer in use has exactly this name.
int32_t TFLayer::LayerByName(const std::string& name) const {
  for (int32_t n = 1; n <= kLayerCount; ++n)
    if (Layers[static_cast<size_t>(n)].InUse && Layers[static_cast<size_t>(n)].Name.View() == name) return n;
  return 0;
}

// Null outside a project page; callers then leave the segment alone and work with the library
// only.
tXBSegmentData* TFLayer::ProjectSegment() const { return KcadXmlPage() ? XbCurrentSegment() : nullptr; }

// Called before layer operations so that no half-made insertion, base point choice or construction
// runs on into the changed layers.
void TFLayer::EndCurrentAction() {
  TKcadModelLibrary& lib = KcadModelLibrary();
  if (lib.ChoiceMode && lib.ConfirmInsertion) lib.ConfirmInsertion();
  if (TFViewPanel* p = KcadViewPanel()) {
    p->EndBasePointMode();
    if (TKcadEditor* e = KcadEditor(); e && e->Dog) e->Dog->AbortConstruction();
  }
}

void TFLayer::StoreLayer(int32_t n) {
  if (gLayerRunTime.saveLayer) gLayerRunTime.saveLayer(Layers[static_cast<size_t>(n)]);
}

// A missing entry counts as success, so LoadLayers does not fail for lack of it. The library gets
// the table from layer 1 on, without the unused slot 0.
bool TFLayer::StoreLayers() { return !gLayerRunTime.saveLayers || gLayerRunTime.saveLayers(&Layers[1]); }

void TFLayer::PutHeader() {
  if (gLayerRunTime.PutSegmHeader) gLayerRunTime.PutSegmHeader(CurrentPage ? CurrentPage() : 0, Header);
}

void TFLayer::Redraw() {
  if (TKcadEditor* e = KcadEditor(); e && e->Dog) e->Dog->RedrawBase(true);
}

void TFLayer::AddToDisplayFilter(int32_t n) {
  // Both entries are needed: the four filters are read and written back together, and only the
  // layer set gains a bit.
  if (!gLayerRunTime.getFilters || !gLayerRunTime.setFilters) return;
  uint8_t type[32], line[32], colour[32], layer[32];
  gLayerRunTime.getFilters(type, line, colour, layer);
  SetBit(layer, n, true);
  gLayerRunTime.setFilters(type, line, colour, layer);
}

// Loads from the given segment, else from the project's current one, else from the library.
// Returns the index of the first visible layer (2 for layer 3), -2 when none is visible, -1 when
// storing failed, and 1 for a segment passed in by the caller.
int32_t TFLayer::LoadLayers(int32_t segment, tXBSegmentData* segmentData) {
  // While this is set, TreeClick does not end the user's current action. Each return below must
  // clear it.
  Busy = true;
  KcadVisibleLayers.reset();
  tXBSegmentData* data = segmentData ? segmentData : ProjectSegment();
  const int32_t page = segment ? segment : CurrentPage ? CurrentPage() : 0;
  if (data) {
    for (int32_t n = 1; n <= kLayerCount; ++n) Layers[static_cast<size_t>(n)] = KcadDefaultLayer(n);
    // Layer 1 is assumed to exist until the segment's first entry has a higher number. An empty
    // segment thus keeps layer 1, while one starting with layer 5 has no layer 1 unless a later
    // entry names it.
    Layers[1].InUse = 1;
    for (int32_t i = 0; i <= data->LayerHigh(); ++i) {
      const tXBLayer* l = data->GetLayer(i);
      if (!l || l->Number < 1 || l->Number > kLayerCount) continue;
      if (i == 0 && l->Number > 1) Layers[1].InUse = 0;
      TDogLayerRecord& r = Layers[static_cast<size_t>(l->Number)];
      r.Name = l->Name;
      r.InUse = 1;
      r.Frozen = l->Frozen;
    }
    if (!StoreLayers()) {
      Busy = false;
      return -1;
    }
    if (gLayerRunTime.GetSegmHeader) gLayerRunTime.GetSegmHeader(page, &Header);
  } else {
    if (gLayerRunTime.GetSegmHeader) gLayerRunTime.GetSegmHeader(page, &Header);
    if (gLayerRunTime.getExtLayers) gLayerRunTime.getExtLayers(&Layers[1]);
  }
  // For a segment passed in, only the table and the library are brought up to date; the tree and
  // the combo are left as they are.
  if (segmentData) {
    Busy = false;
    return 1;
  }
  // Keeps TreeCheck and TreeEdited from taking the refill for the user's work.
  Refilling = true;
  TFViewPanel* panel = KcadViewPanel();
  std::vector<std::string> names;
  int32_t first = -1;
  for (int32_t n = 1; n <= kLayerCount; ++n) {
    const TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
    const size_t i = static_cast<size_t>(n - 1);
    // Visibility comes from the header's bits, whereas the check box below shows the layer's
    // Frozen mark.
    ListChecked[i] = InSet(Header.Visible, n);
    if (ListChecked[i]) {
      KcadVisibleLayers.set(static_cast<size_t>(n));
      if (first < 0) first = n;
    }
    layersTree.Items[i] = {r.Name.Str(), r.InUse == 0, r.Frozen == 0};
    if (r.InUse) names.push_back(r.Name.Str());
  }
  if (panel) panel->CB_Layer.SetItems(names);
  Refilling = false;
  Busy = false;
  Refresh();
  return first < 0 ? -2 : first - 1;
}

// The layer-by-layer view narrows the set to the list's layer: ListIndex 4 gives just layer 5.
// Otherwise all visible layers are returned.
TLayerSet TFLayer::GetVisibleLayerSet() const {
  if (SelectedView && ListIndex >= 0) {
    TLayerSet one;
    one.set(static_cast<size_t>(ListIndex + 1));
    return one;
  }
  return KcadVisibleLayers;
}

void TFLayer::ApplySelectedView() {
  if (TKtToolButton* b = Button("TB_SelectedView")) b->Down = SelectedView;
  KcadLayerForm().SelectedView = SelectedView;
  // This view needs one layer to show, so the first row is taken when nothing is selected.
  if (SelectedView && layersTree.Selected() < 0) {
    const std::vector<int> rows = layersTree.Rows();
    if (!rows.empty()) layersTree.Select(rows.front());
  }
  // Must be set before the redraw, since GetVisibleLayerSet takes its single layer from it.
  ListIndex = layersTree.Selected();
  Redraw();
  Refresh();
}

void TFLayer::SelectedViewClick() {
  // The button's state is the wanted mode; ApplySelectedView passes it on.
  if (TKtToolButton* b = Button("TB_SelectedView")) SelectedView = b->Down;
  EndCurrentAction();
  ApplySelectedView();
}

void TFLayer::EndSelectedView() {
  if (TKtToolButton* b = Button("TB_SelectedView")) b->Down = false;
  SelectedView = false;
  ApplySelectedView();
  // Browsing may have moved the selection, so it goes back to the layer named in the view panel's
  // combo.
  if (TFViewPanel* p = KcadViewPanel())
    if (const int32_t n = LayerByName(p->CB_Layer.Text()); n > 0) layersTree.Select(n - 1);
}

void TFLayer::FormHide() {
  // Without this the drawing would stay limited to one layer while the window that controls it is
  // hidden.
  if (SelectedView) EndSelectedView();
}

// The size goes into the desk entry, and the view panel's layer button comes up to match the
// closed window.
void TFLayer::FormClose(TDeskWindow& entry, int width, int height) {
  entry.WWidth = width;
  entry.WHeight = height;
  if (TFViewPanel* p = KcadViewPanel())
    if (TKtToolButton* b = p->Button("SB_Layer")) b->Down = false;
}

// Puts a fresh layer into the table, tree, combo, segment and display filter. The number must lie
// in 1..kLayerCount and be free, as any old record is overwritten. Storing in the library is left
// to the caller, so that several layers can be stored at once.
void TFLayer::DefineLayer(int32_t n) {
  TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
  r = KcadDefaultLayer(n);
  r.InUse = 1;
  layersTree.Items[static_cast<size_t>(n - 1)] = {r.Name.Str(), false, true};
  if (TFViewPanel* p = KcadViewPanel()) p->CB_Layer.AddItem(r.Name.Str());
  if (tXBSegmentData* seg = ProjectSegment()) {
    if (tXBLayer* l = seg->AddLayer(n)) {
      l->SetName(r.Name.View());
      l->SetFiltred(false);
    }
  }
  AddToDisplayFilter(n);
}

void TFLayer::AddLayerClick() {
  // Takes the lowest free number: with 1, 2 and 4 in use the new layer is 3. Running past
  // kLayerCount means none is free.
  int32_t n = 1;
  while (n <= kLayerCount && Layers[static_cast<size_t>(n)].InUse) ++n;
  if (n > kLayerCount) {
    Warn("Исчерпан лимит слоёв, максимальное допустимое количество 255.");
    return;
  }
  EndCurrentAction();
  DefineLayer(n);
  StoreLayer(n);
  Refresh();
}

// Numbers out of range or already defined are skipped, and so is a repeat, because the first pass
// marks the layer in use: {3, 3, 0} adds at most layer 3. The table is stored once, after the
// loop.
void TFLayer::DefineLayers(const std::vector<int32_t>& numbers) {
  bool any = false;
  for (const int32_t n : numbers)
    if (n >= 1 && n <= kLayerCount && !Layers[static_cast<size_t>(n)].InUse) {
      DefineLayer(n);
      any = true;
    }
  if (!any) return;
  StoreLayers();
  Refresh();
}

void TFLayer::LayerClearClick() {
  const int32_t n = SelectedLayer();
  if (n < 1) return;
  TKtToolButton* button = Button("TB_LayerClear");
  // Held down while the question is open and released at the end, whatever the answer.
  if (button) button->Down = true;
  EndCurrentAction();
  TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
  // Copied now because the record is reset below, while the combo entry must still be found by the
  // old name.
  const std::string name = r.Name.Str();
  const int answer = platform::MessageBox(
      FromUtf8(" Все графические объекты из слоя ") + name + FromUtf8(" будут удалены. Продолжить?"), "",
      platform::MB_YESNO | platform::MB_ICONQUESTION);
  if (answer == platform::IDYES) {
    if (gLayerRunTime.ClearLayer) gLayerRunTime.ClearLayer(n);
    if (tXBSegmentData* seg = ProjectSegment()) {
      if (TFKigiDeb* d = KigiDeb()) {
        // The layer's lines leave the program too, and the program is marked as changed.
        d->RemoveLayerLines(n);
        d->ProgramChanged = true;
      }
      // LayerHigh is the highest index, so 1 or more means at least two layers; the segment's last
      // one is not deleted.
      if (seg->LayerHigh() >= 1) seg->DeleteLayer(n);
    }
    Redraw();
    int defined = 0;
    for (int32_t k = 1; k <= kLayerCount; ++k) defined += Layers[static_cast<size_t>(k)].InUse ? 1 : 0;
    // The only defined layer is just emptied and stays in the list; otherwise the layer itself
    // goes as well.
    if (defined > 1) {
      // Must come before the search below, whose second loop also passes n and would otherwise
      // choose the deleted layer.
      r = KcadDefaultLayer(n);
      layersTree.Items[static_cast<size_t>(n - 1)] = {r.Name.Str(), true, true};
      StoreLayer(n);
      int32_t next = 0;
      // The nearest lower layer is preferred, then the lowest one left: of 1, 4 and 7, deleting 4
      // selects 1 and deleting 1 selects 4. Since more than one was defined, one is found.
      for (int32_t k = n - 1; k >= 1 && !next; --k)
        if (Layers[static_cast<size_t>(k)].InUse) next = k;
      for (int32_t k = 1; k <= kLayerCount && !next; ++k)
        if (Layers[static_cast<size_t>(k)].InUse) next = k;
      layersTree.Select(next - 1);
      ListIndex = next - 1;
      if (TFViewPanel* p = KcadViewPanel()) {
        std::vector<std::string> items = p->CB_Layer.Items();
        if (const auto it = std::find(items.begin(), items.end(), name); it != items.end()) items.erase(it);
        p->CB_Layer.SetItems(items);
        p->SelectComboItem(Layers[static_cast<size_t>(next)].Name.Str());
      }
    }
  }
  if (button) button->Down = false;
  Refresh();
}

void TFLayer::FreezeAllClick() {
  const int32_t selected = SelectedLayer();
  if (selected < 1) return;
  EndCurrentAction();
  // Only the selected layer's bit remains. The header is written out now because LoadLayers reads
  // it back below.
  std::memset(Header.Visible, 0, sizeof Header.Visible);
  SetBit(Header.Visible, selected, true);
  PutHeader();
  bool any = false;
  tXBSegmentData* seg = ProjectSegment();
  for (int32_t n = 1; n <= kLayerCount; ++n) {
    TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
    if (n == selected || !r.InUse || r.Frozen) continue;
    r.Frozen = 1;
    layersTree.Items[static_cast<size_t>(n - 1)].Checked = false;
    // On a project page LoadLayers takes the frozen marks from the segment, so they must be set
    // there as well as in the table.
    if (seg)
      if (tXBLayer* l = seg->FindLayer(n)) l->SetFrozen(true);
    any = true;
  }
  // One store of the whole table instead of one for each layer.
  if (any) StoreLayers();
  LoadLayers(0, nullptr);
  layersTree.Select(selected - 1);
  if (TFViewPanel* p = KcadViewPanel()) p->SelectComboItem(Layers[static_cast<size_t>(selected)].Name.Str());
  ApplySelectedView();
}

void TFLayer::UnFreezeAllClick() {
  EndCurrentAction();
  const int32_t selected = SelectedLayer();
  std::memset(Header.Visible, 0, sizeof Header.Visible);
  // Bits are set for undefined layers too, so one added later is visible at once.
  for (int32_t n = 1; n <= kLayerCount; ++n) SetBit(Header.Visible, n, true);
  PutHeader();
  bool any = false;
  tXBSegmentData* seg = ProjectSegment();
  for (int32_t n = 1; n <= kLayerCount; ++n) {
    TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
    if (!r.InUse || !r.Frozen) continue;
    r.Frozen = 0;
    layersTree.Items[static_cast<size_t>(n - 1)].Checked = true;
    if (seg)
      if (tXBLayer* l = seg->FindLayer(n)) l->SetFrozen(false);
    any = true;
  }
  if (any) StoreLayers();
  LoadLayers(0, nullptr);
  // Unlike freezing, this works with nothing selected, hence the test here and below.
  if (selected > 0) layersTree.Select(selected - 1);
  ApplySelectedView();
  if (TFViewPanel* p = KcadViewPanel(); p && selected > 0)
    p->SelectComboItem(Layers[static_cast<size_t>(selected)].Name.Str());
}

void TFLayer::PaintClick() {
  const int32_t n = SelectedLayer();
  TFViewPanel* p = KcadViewPanel();
  if (n < 1 || !p) return;
  EndCurrentAction();
  // The colour list runs opposite to the colour numbers: item 0 is colour 15 and item 15 is colour
  // 0.
  if (gLayerRunTime.ChangeLayerColor) gLayerRunTime.ChangeLayerColor(n, 15 - p->CB_Color.ItemIndex());
  ApplySelectedView();
}

void TFLayer::LineClick() {
  const int32_t n = SelectedLayer();
  TFViewPanel* p = KcadViewPanel();
  if (n < 1 || !p) return;
  EndCurrentAction();
  // Line types count from 1, list items from 0.
  if (gLayerRunTime.ChangeLayerLine) gLayerRunTime.ChangeLayerLine(n, p->CB_LineStyle.ItemIndex() + 1);
  ApplySelectedView();
}

void TFLayer::AddLayersClick() {
  int32_t target = SelectedLayer();
  // CurrentLayer is an index from 0, so it is raised by one to a layer number.
  if (target < 1) target = KcadLayerForm().CurrentLayer + 1;
  if (target < 1 || target > kLayerCount) return;
  EndCurrentAction();
  // The library merges the drawing before the other layers are dropped from the table and the
  // segment.
  if (gLayerRunTime.AddAllLayers) gLayerRunTime.AddAllLayers(target);
  tXBSegmentData* seg = ProjectSegment();
  if (seg)
    if (TFKigiDeb* d = KigiDeb()) {
      // The debugger's program gets the target as its layer, so that it agrees with the merged
      // drawing.
      d->SetLayerHeader(target);
      d->ProgramChanged = true;
    }
  for (int32_t n = 1; n <= kLayerCount; ++n) {
    if (n == target) continue;
    Layers[static_cast<size_t>(n)] = KcadDefaultLayer(n);
    layersTree.Items[static_cast<size_t>(n - 1)] = {Layers[static_cast<size_t>(n)].Name.Str(), true, true};
    // DeleteLayer is called only for layers the segment has.
    if (seg && seg->FindLayer(n)) seg->DeleteLayer(n);
  }
  Layers[static_cast<size_t>(target)].InUse = 1;
  StoreLayers();
  if (TFViewPanel* p = KcadViewPanel()) {
    p->CB_Layer.SetItems({Layers[static_cast<size_t>(target)].Name.Str()});
    p->SelectComboItem(Layers[static_cast<size_t>(target)].Name.Str());
  }
  layersTree.Select(target - 1);
  ApplySelectedView();
}

void TFLayer::TreeCheck(int index) {
  if (Refilling || index < 0 || index >= kLayerCount) return;
  const int32_t n = index + 1;
  const bool checked = layersTree.Items[static_cast<size_t>(index)].Checked;
  // One click must reach every copy of the state. Unchecking item 4 clears bit 5 in the header and
  // in KcadVisibleLayers, sets Frozen for layer 5 and freezes it in the segment; then the library
  // is told and the drawing redrawn.
  ListChecked[static_cast<size_t>(index)] = checked;
  SetBit(Header.Visible, n, checked);
  KcadVisibleLayers.set(static_cast<size_t>(n), checked);
  PutHeader();
  Layers[static_cast<size_t>(n)].Frozen = checked ? 0 : 1;
  if (tXBSegmentData* seg = ProjectSegment())
    if (tXBLayer* l = seg->FindLayer(n)) l->SetFrozen(!checked);
  StoreLayer(n);
  Redraw();
}

void TFLayer::TreeClick(int index) {
  // Set while SelectLayer moves the selection from outside, so that this does not act as a user's
  // click.
  if (TreeLock) return;
  // A negative index means the last clicked layer; if that is unknown or now hidden, the first
  // shown row is taken.
  if (index < 0) index = RememberedIndex;
  if (index < 0 || index >= kLayerCount || layersTree.Items[static_cast<size_t>(index)].Hidden) {
    const std::vector<int> rows = layersTree.Rows();
    if (rows.empty()) return;
    index = rows.front();
  }
  layersTree.Select(index);
  if (!Busy) EndCurrentAction();
  RememberedIndex = index;
  ListIndex = index;
  KcadLayerForm().SelectedIndex = index;
  if (TFViewPanel* p = KcadViewPanel()) {
    p->SelectComboItem(Layers[static_cast<size_t>(index + 1)].Name.Str());
    p->CB_LayerChange(false);
  }
  Redraw();
  EnableLayerButtons(true);
}

void TFLayer::TreeEdited(int index, const std::string& text) {
  if (Refilling || index < 0 || index >= kLayerCount || index != layersTree.Selected()) return;
  const int32_t n = index + 1;
  TDogLayerRecord& r = Layers[static_cast<size_t>(n)];
  // Names must differ among the layers in use, because LayerByName and the combo identify a layer
  // by its name alone. A refused name puts the old label back.
  for (int32_t k = 1; k <= kLayerCount; ++k)
    if (k != n && Layers[static_cast<size_t>(k)].InUse && Layers[static_cast<size_t>(k)].Name.View() == text) {
      Warn("Слой с таким именем уже существует!");
      layersTree.Items[static_cast<size_t>(index)].Text = r.Name.Str();
      Refresh();
      return;
    }
  // Kept to find the combo's entry after the record has changed.
  const std::string old = r.Name.Str();
  // Names are cut to 80 bytes; the label is then set from the record, so it shows what was kept.
  r.Name = text.substr(0, 80);
  layersTree.Items[static_cast<size_t>(index)].Text = r.Name.Str();
  if (tXBSegmentData* seg = ProjectSegment())
    if (tXBLayer* l = seg->FindLayer(n)) l->SetName(r.Name.View());
  StoreLayer(n);
  if (TFViewPanel* p = KcadViewPanel()) {
    std::vector<std::string> items = p->CB_Layer.Items();
    for (std::string& s : items)
      if (s == old) s = r.Name.Str();
    p->CB_Layer.SetItems(items);
    p->SelectComboItem(r.Name.Str());
  }
  Refresh();
}

// Takes a ready record over as it is, replacing whatever held that number, and shows it in the
// tree, combo, segment and filter. It does not store the layer in the library.
bool TFLayer::AddLayerRecord(const TDogLayerRecord& record) {
  // No slot 0 in the table, and no item for it in the tree.
  if (record.Number < 1) return false;
  const int32_t n = record.Number;
  Layers[static_cast<size_t>(n)] = record;
  layersTree.Items[static_cast<size_t>(n - 1)] = {record.Name.Str(), record.InUse == 0, record.Frozen == 0};
  if (TFViewPanel* p = KcadViewPanel()) p->CB_Layer.AddItem(record.Name.Str());
  if (tXBSegmentData* seg = ProjectSegment())
    if (tXBLayer* l = seg->AddLayer(n)) {
      l->SetName(record.Name.View());
      l->SetFiltred(false);
    }
  AddToDisplayFilter(n);
  Refresh();
  return true;
}

void TFLayer::RefreshLayers() {
  LoadLayers(0, nullptr);
  TFViewPanel* p = KcadViewPanel();
  if (!p) return;
  // With nothing selected the combo shows the first defined layer.
  int index = layersTree.Selected();
  if (index < 0) {
    const std::vector<int> rows = layersTree.Rows();
    if (rows.empty()) return;
    index = rows.front();
  }
  // Reloading replaces the combo's items, so its choice is set again by name.
  p->SelectComboItem(Layers[static_cast<size_t>(index + 1)].Name.Str());
}

// --- the form in the editor ---

namespace {

// On a project page the project tree knows the segment; otherwise the library is asked, and 0 is
// returned when it cannot be.
int32_t CurrentSegmentPage() {
  if (KcadXmlPage()) return KcadProjectTree().CurrentSegment;
  int32_t segment = 0;
  if (gLayerRunTime.GetBaseInfo) {
    ShortString name;
    gLayerRunTime.GetBaseInfo(&name, 255, &segment);
  }
  return segment;
}

void InstallLayers() {
  TKcadViewHooks hooks;
  hooks.Order = 20;  // after the view panel, whose layer combo it fills
  hooks.Created = [] {
    // Bound before the form exists, as its methods and CurrentSegmentPage go through these
    // entries.
    KcadBindLayerRunTime();
    TKcadEditor* e = KcadEditor();
    if (!e || !e->Main) return;
    TKcadToolForm& dock = *e->Main->ToolForms[dwLayers];
    gLayerForm = std::make_unique<TFLayer>(dock.Content.NativeWindow());
    gLayerForm->CurrentPage = CurrentSegmentPage;
    TKcadLayerForm& f = KcadLayerForm();
    f.LayerByName = [](const std::string& name) { return gLayerForm ? gLayerForm->LayerByName(name) : 0; };
    f.SelectLayer = [](int32_t index) {
      if (!gLayerForm) return;
      // The lock makes TreeClick ignore a click arriving meanwhile; ListIndex is set by hand
      // because that handler does not run.
      gLayerForm->TreeLock = true;
      gLayerForm->layersTree.Select(index);
      gLayerForm->ListIndex = index;
      gLayerForm->TreeLock = false;
    };
    f.EndSelectedView = [] {
      if (gLayerForm) gLayerForm->EndSelectedView();
    };
    // A dock closed by its button is hidden: the form's hide and close in one.
    e->Main->Window.OnDockHidden = [next = e->Main->Window.OnDockHidden](int hidden) {
      // The handler installed earlier runs first, for every dock; the rest concerns the layer dock
      // only.
      if (next) next(hidden);
      TKcadEditor* ed = KcadEditor();
      if (!gLayerForm || !ed || !ed->Main || hidden != ed->Main->ToolForms[dwLayers]->Dock) return;
      // Hiding comes first, so the full view is back before the size is saved and the button
      // released.
      gLayerForm->FormHide();
      gLayerForm->FormClose(ed->Desktop.Windows[dwLayers], ed->Main->Window.DockContentWidth(hidden),
                       ed->Main->Window.DockContentHeight(hidden));
    };
    // Filled when a drawing is loaded (kcadRefreshLayers): nothing is open yet.
  };
  hooks.Freeing = [] {
    // The callbacks are taken away before the form they lead to is destroyed.
    if (TKcadEditor* e = KcadEditor(); e && e->Main) e->Main->Window.OnDockHidden = nullptr;
    TKcadLayerForm& f = KcadLayerForm();
    f.LayerByName = nullptr;
    f.SelectLayer = nullptr;
    f.EndSelectedView = nullptr;
    gLayerForm.reset();
  };
  KcadAddViewHooks(std::move(hooks));
}

// Initialising this constant registers the hooks at program start; the comma expression only
// supplies its value.
[[maybe_unused]] const bool kLayersInstalled = (InstallLayers(), true);

}  // namespace

}  // namespace kv::cad
