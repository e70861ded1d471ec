/*
 * Loads the editor's filters by object type, line type, colour and layer into check boxes and
 * writes them back on OK. The constructor builds the boxes from the definition tables and then
 * reads the sets through TFilterSources; okButtonClick hands them back and also updates the filter
 * flags of the opened segment, if there is one. In between, a group's "Все" box and its members
 * are kept in step, and AllSetting and MemberSetting mark whose change is under way so that the
 * two handlers do not answer each other. The per-group arrays share one index, with layers as
 * number 3.
 */
#include "cad/tools/filter_form.h"

#include <algorithm>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_pages.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "cad/tools/kcad_hook.h"
#include "platform/codepage.h"
#include "platform/help_system.h"
#include "platform/modal_form.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

constexpr int kFilterWidth = 552, kFilterHeight = 481, kFilterRow = 19;
constexpr platform::TColor kFace = platform::RGB(236, 240, 246);

// The order of the rows is both the order on the form and the index into Boxes. Code is the
// element's number in the run-time's sets and Index its place in the segment's flag array; the two
// differ in every row here, so one cannot stand in for the other.
const std::vector<TFilterBoxDef> kTypes = {
    {"cutCheckBox", "Отрезок", 14, 1},
    {"crkCheckBox", "Окружность", 15, 2},
    {"boxCheckBox", "Прямоугольник", 17, 5},
    {"arcCheckBox", "Дуга", 16, 3},
    {"formatCheckBox", "Формат", 7, 9},
    {"sizeACheckBox", "Размер угловой", 6, 8},
    {"sizeLCheckBox", "Размер линейный", 4, 6},
    {"sizeRCheckBox", "Размер радиальный", 5, 7},
    {"gTablCheckBox", "Таблица", 8, 10},
    {"gTablOutCheckBox", "Текст таблицы", 9, 11},
    {"trsCheckBox", "Траектория сечения", 11, 13},
    {"pozCheckBox", "Обозначение позиции", 10, 12},
    {"hatchCheckBox", "Штриховка по точке", 30, 16},
    {"sherCheckBox", "Шероховатость", 13, 14},
    {"textCheckBox", "Текст", 19, 15},
    {"strokeCheckBox", "Штриховка по границе", 18, 17},
    {"strokeUCheckBox", "Штриховка по образцу", 29, 18},
    {"fillCheckBox", "Заливка", 27, 19},
    {"bmpCheckBox", "Растр", 35, 20},
    {"modelCheckBox", "Модель", 31, 21},
    {"kontCheckBox", "Контур", 20, 4},
};
const std::vector<TFilterBoxDef> kLines = {
    {"primaryLineCheckBox", "Основная", 1, 1},
    {"thinLineCheckBox", "Тонкая", 2, 2},
    {"dottedLineCheckBox", "Пунктирная", 3, 3},
    {"axledLineCheckBox", "Штрих-пунктирная", 4, 4},
};
const std::vector<TFilterBoxDef> kColours = {
    {"whiteCheckBox", "Белый", 15, 1},
    {"yellowCheckBox", "Желтый", 14, 2},
    {"lightVioletCheckBox", "Светло-фиолетовый", 13, 3},
    {"lightRedCheckBox", "Светло-красный", 12, 4},
    {"lightBlueCheckBox", "Светло-голубой", 11, 5},
    {"lightGreenCheckBox", "Светло-зеленый", 10, 6},
    {"lightDarkBlueCheckBox", "Светло-синий", 9, 7},
    {"darkGrayCheckBox", "Темно-серый", 8, 8},
    {"lightGrayCheckBox", "Светло-серый", 7, 9},
    {"brownCheckBox", "Коричневый", 6, 10},
    {"violetCheckBox", "Фиолетовый", 5, 11},
    {"redCheckBox", "Красный", 4, 12},
    {"blueCheckBox", "Голубой", 3, 13},
    {"darkGreenCheckBox", "Темно-зеленый", 2, 14},
    {"darkBlueCheckBox", "Темно-синий", 1, 15},
    {"blackCheckBox", "Черный", 0, 16},
};

// The "Все" set of a group: what a ticked "Все" puts into the run-time's set.
TFilterSet FullSet(int group) {
  TFilterSet s{};
  // Takes the codes from the same table as the boxes, so a full set equals what ticking each box
  // by hand would give.
  for (const TFilterBoxDef& d : TfilterObjectsForm::Definitions(static_cast<TfilterObjectsForm::TGroup>(group)))
    FilterAdd(s, d.Code);
  return s;
}

}  // namespace

void TFilterLayerTree::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  // Names are not edited here: only the check boxes answer.
  if (x >= 2 && x < 19) TLayerTree::MouseDown(button, shift, x, y);
}

// The run-time's functions and the layer form are looked up at each call, while Segment and
// ProjectPage are fixed when this returns, so another page needs new sources. Layer numbers start
// at 1 and index the tree unchecked, so they must not exceed kLayerCount.
TFilterSources KcadEditorFilterSources() {
  TFilterSources s;
  s.GetFilters = [](TFilterSet& t, TFilterSet& l, TFilterSet& c, TFilterSet& y) {
    if (const auto get = KcadLayerRunTime().getFilters) get(t.data(), l.data(), c.data(), y.data());
  };
  s.SetFilters = [](const TFilterSet& t, const TFilterSet& l, const TFilterSet& c, const TFilterSet& y) {
    if (const auto set = KcadLayerRunTime().setFilters) set(t.data(), l.data(), c.data(), y.data());
  };
  s.LayerName = [](int n) {
    const TFLayer* f = KcadLayers();
    return f ? f->layersTree.Items[static_cast<size_t>(n - 1)].Text : FromUtf8("Слой ") + std::to_string(n);
  };
  s.LayerShown = [](int n) {
    const TFLayer* f = KcadLayers();
    // Without a layer form no layer counts as shown, and FormCreate then hides and unticks them
    // all.
    return f && !f->layersTree.Items[static_cast<size_t>(n - 1)].Hidden;
  };
  s.Segment = KcadXmlPage() ? XbCurrentSegment() : nullptr;
  const auto& tabs = KcadTabs();
  const int page = KcadCurrentPage();
  s.ProjectPage = page >= 0 && page < static_cast<int>(tabs.size()) && tabs[static_cast<size_t>(page)].Kind == 3;
  return s;
}

const std::vector<TFilterBoxDef>& TfilterObjectsForm::Definitions(TGroup group) {
  // Whatever is neither types nor lines gets the colours, so the layer group must not be passed
  // here.
  return group == gTypes ? kTypes : group == gLines ? kLines : kColours;
}

platform::TCheckControl& TfilterObjectsForm::All(int group) {
  switch (group) {
    case gTypes: return allTypesCheckBox;
    case gLines: return allLinesCheckBox;
    case gColours: return allColorsCheckBox;
    default: return allLayersCheckBox;
  }
}

platform::TCheckControl* TfilterObjectsForm::Box(const std::string& name) {
  for (int g = 0; g < gCount; ++g) {
    const auto& defs = Definitions(static_cast<TGroup>(g));
    for (size_t i = 0; i < defs.size(); ++i)
      if (name == defs[i].Name) return Boxes[static_cast<size_t>(g)][i].get();
  }
  return nullptr;
}

TfilterObjectsForm::TfilterObjectsForm(TFilterSources sources) : src_(std::move(sources)) {
  Form.SetCaption(FromUtf8("Фильтр"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kFilterWidth, kFilterHeight);
  platform::TNativeWindow* const parent = Form.ScrollBox();
  backPanel.SetParentWindow(parent);
  backPanel.SetBounds(0, 0, kFilterWidth, kFilterHeight);
  // A flat face: the system's check boxes paint their own background.
  backPanel.BeginColor = backPanel.EndColor = kFace;
  backPanel.Frames = {{{4, 6, 548, 180}, FromUtf8("По типу объекта")},
                      {{4, 186, 548, 300}, FromUtf8("По цвету объекта")},
                      {{8, 306, 200, 436}, FromUtf8("По типу линии")},
                      {{208, 306, 544, 436}, FromUtf8("По слою")}};
  const platform::TFont font{"DejaVu Sans", -11, 0, 0};
  const auto place = [&](platform::TCheckControl& b, const std::string& caption, int x, int y, int w) {
    b.SetParentWindow(parent);
    b.SetCaption(caption);
    b.Font() = font;
    b.FontChanged();
    b.SetColor(kFace);
    b.SetBounds(x, y, w, 17);
    // The box is ticked before its OnClick is attached, so building the form does not run the
    // click handlers.
    b.SetChecked(true);
  };
  struct TGroupPlace {
    int x, y, rows, columnWidth;
  };
  constexpr TGroupPlace kPlace[gCount] = {{16, 24, 7, 176}, {16, 324, 4, 176}, {10, 204, 4, 134}};
  for (int g = 0; g < gCount; ++g) {
    const TGroupPlace& p = kPlace[g];
    platform::TCheckControl& all = All(g);
    all.SetAllowGrayed(true);
    place(all, FromUtf8("Все"), p.x, p.y, 120);
    all.OnClick = [this, g] {
      // A click never makes "Все" grey; only its members do.
      if (All(g).State() == platform::cbGrayed) All(g).SetState(platform::cbChecked);
      allCheckBoxClick(static_cast<TGroup>(g));
    };
    const auto& defs = Definitions(static_cast<TGroup>(g));
    for (size_t i = 0; i < defs.size(); ++i) {
      auto b = std::make_unique<platform::TCheckControl>(platform::ckCheckBox);
      // Filled column by column: the type with index 8 goes to column 8 / 7 = 1 and row 8 % 7 = 1,
      // at x = 16 + 176 = 192 and y = 24 + 20 + 19 = 63.
      const int col = static_cast<int>(i) / p.rows, row = static_cast<int>(i) % p.rows;
      place(*b, FromUtf8(defs[i].Caption), p.x + col * p.columnWidth, p.y + 20 + row * kFilterRow, p.columnWidth - 2);
      b->OnClick = [this, g] { memberCheckBoxClick(static_cast<TGroup>(g)); };
      Boxes[static_cast<size_t>(g)].push_back(std::move(b));
    }
  }
  allLayersCheckBox.SetAllowGrayed(true);
  place(allLayersCheckBox, FromUtf8("Все"), 216, 324, 120);
  allLayersCheckBox.OnClick = [this] {
    if (allLayersCheckBox.State() == platform::cbGrayed) allLayersCheckBox.SetState(platform::cbChecked);
    allLayersCheckBoxClick();
  };
  layersTree.SetParentWindow(parent);
  layersTree.SetBounds(216, 343, 320, 86);
  layersTree.OnCheck = [this](int index) { layersTreeItemChange(index); };
  const auto button = [&](platform::TButtonControl& b, const char* caption, int x, std::function<void()> click) {
    b.SetParentWindow(parent);
    b.SetCaption(FromUtf8(caption));
    b.SetBounds(x, 446, 80, 25);
    b.OnClick = std::move(click);
  };
  // The filters are written before ModalResult is set to end the dialog; the cancel button sets
  // the result alone, so nothing is written.
  button(okButton, "ОК", 284, [this] {
    okButtonClick();
    ModalResult = 1;
  });
  button(cancelButton, "Отмена", 374, [this] { ModalResult = 2; });
  button(helpBtn, "Справка", 464, [this] { helpBtnClick(); });
  // Comes last, because it fills the boxes created above.
  FormCreate();
}

TfilterObjectsForm::~TfilterObjectsForm() {
  for (auto& group : Boxes)
    for (auto& b : group) b->SetParentWindow(nullptr);
  for (platform::TCanvasControl* c : std::initializer_list<platform::TCanvasControl*>{
           &allTypesCheckBox, &allLinesCheckBox, &allColorsCheckBox, &allLayersCheckBox, &layersTree, &backPanel})
    c->SetParentWindow(nullptr);
  for (platform::TButtonControl* b : {&okButton, &cancelButton, &helpBtn}) b->SetParentWindow(nullptr);
}

void TfilterObjectsForm::FormCreate() {
  TFilterSet sets[4]{};
  if (src_.GetFilters) src_.GetFilters(sets[0], sets[1], sets[2], sets[3]);
  for (int g = 0; g < gCount; ++g) {
    // Raised while loading, so that ticking one box after another does not run the handlers;
    // lowered before memberCheckBoxClick, which would otherwise return without setting "Все".
    AllSetting[static_cast<size_t>(g)] = MemberSetting[static_cast<size_t>(g)] = true;
    const auto& defs = Definitions(static_cast<TGroup>(g));
    for (size_t i = 0; i < defs.size(); ++i)
      Boxes[static_cast<size_t>(g)][i]->SetChecked(FilterHas(sets[g], defs[i].Code));
    AllSetting[static_cast<size_t>(g)] = MemberSetting[static_cast<size_t>(g)] = false;
    memberCheckBoxClick(static_cast<TGroup>(g));
  }
  tXBSegmentData* seg = src_.Segment;
  for (int n = 1; n <= kLayerCount; ++n) {
    TLayerTree::TItem& item = layersTree.Items[static_cast<size_t>(n - 1)];
    item.Text = src_.LayerName ? src_.LayerName(n) : std::string();
    const bool shown = src_.LayerShown && src_.LayerShown(n);
    // With an opened segment its own layer flags decide, otherwise the run-time's set does.
    // Filtred is the opposite of a tick, and a layer that is hidden or not in the segment starts
    // unticked.
    if (seg) {
      const tXBLayer* layer = seg->FindLayer(n);
      item.Checked = layer && !layer->Filtred && shown;
    } else {
      item.Checked = FilterHas(sets[3], n) && shown;
    }
    item.Hidden = !shown;
  }
  layersTree.Invalidate();
  SetAllFromLayers();
  // memberCheckBoxClick has set this during loading; cleared here, it tells only of changes made
  // from now on.
  Changed = false;
}

void TfilterObjectsForm::SetAllFromLayers() {
  // Hidden layers do not count. If all the visible ones are ticked "Все" is checked, a mix makes
  // it grey, and with none ticked, or none visible, it is unchecked.
  bool anyTicked = false, anyUnticked = false;
  for (const TLayerTree::TItem& item : layersTree.Items) {
    if (item.Hidden) continue;
    (item.Checked ? anyTicked : anyUnticked) = true;
  }
  MemberSetting[3] = true;
  allLayersCheckBox.SetState(!anyTicked ? platform::cbUnchecked : anyUnticked ? platform::cbGrayed : platform::cbChecked);
  MemberSetting[3] = false;
}

void TfilterObjectsForm::allCheckBoxClick(TGroup group) {
  const size_t g = static_cast<size_t>(group);
  if (AllSetting[g] || MemberSetting[g]) return;
  // While this is up the members' click handler returns at once; otherwise the first box changed
  // could turn "Все" grey halfway through.
  AllSetting[g] = true;
  const bool on = All(group).State() == platform::cbChecked;
  for (auto& b : Boxes[g]) b->SetChecked(on);
  AllSetting[g] = false;
  Changed = true;
}

void TfilterObjectsForm::memberCheckBoxClick(TGroup group) {
  const size_t g = static_cast<size_t>(group);
  if (AllSetting[g] || MemberSetting[g]) return;
  const auto& boxes = Boxes[g];
  // Comparing with the first box is enough: with three of the four line boxes ticked they are not
  // all the same, so "Все" turns grey. The group must not be empty, as front() needs an element.
  const bool first = boxes.front()->Checked();
  const bool same = std::all_of(boxes.begin(), boxes.end(), [first](const auto& b) { return b->Checked() == first; });
  MemberSetting[g] = true;
  All(group).SetState(same ? (first ? platform::cbChecked : platform::cbUnchecked) : platform::cbGrayed);
  MemberSetting[g] = false;
  Changed = true;
}

void TfilterObjectsForm::allLayersCheckBoxClick() {
  if (AllSetting[3] || MemberSetting[3]) return;
  AllSetting[3] = true;
  const bool on = allLayersCheckBox.State() == platform::cbChecked;
  // Hidden layers take the new state too, though they have no part in working out the state of
  // "Все".
  for (TLayerTree::TItem& item : layersTree.Items) item.Checked = on;
  layersTree.Invalidate();
  AllSetting[3] = false;
  Changed = true;
}

void TfilterObjectsForm::layersTreeItemChange(int index) {
  if (AllSetting[3] || index < 0 || index >= kLayerCount) return;
  Changed = true;
  // The visible layers are compared with the one just changed: if they agree, "Все" takes that
  // state, otherwise it turns grey.
  const bool state = layersTree.Items[static_cast<size_t>(index)].Checked;
  bool same = true;
  for (const TLayerTree::TItem& item : layersTree.Items)
    if (!item.Hidden && item.Checked != state) same = false;
  MemberSetting[3] = true;
  allLayersCheckBox.SetState(same ? (state ? platform::cbChecked : platform::cbUnchecked) : platform::cbGrayed);
  MemberSetting[3] = false;
}

void TfilterObjectsForm::okButtonClick() {
  // Without a change neither the run-time's sets nor the segment is touched.
  if (!Changed) return;
  TFilterSet sets[4]{};
  TXBTypeFilter types{};
  TXBLineFilter lines{};
  TXBColorFilter colours{};
  const auto booleans = [&](int g) -> std::pair<bool*, size_t> {
    if (g == gTypes) return {types.data(), types.size()};
    if (g == gLines) return {lines.data(), lines.size()};
    return {colours.data(), colours.size()};
  };
  for (int g = 0; g < gCount; ++g) {
    const auto [flags, count] = booleans(g);
    const int state = All(g).State();
    if (state == platform::cbChecked) {
      sets[g] = FullSet(g);
      // The whole array is set, not just the places named in the table, unlike the grey case
      // below, which goes box by box.
      std::fill(flags, flags + count, true);
      continue;
    }
    std::fill(flags, flags + count, false);
    if (state == platform::cbUnchecked) continue;
    const auto& defs = Definitions(static_cast<TGroup>(g));
    for (size_t i = 0; i < defs.size(); ++i)
      if (Boxes[static_cast<size_t>(g)][i]->Checked()) {
        FilterAdd(sets[g], defs[i].Code);
        flags[defs[i].Index] = true;
      }
  }
  tXBSegmentData* seg = src_.Segment;
  if (seg) {
    // Each replaced only when it differs: a replacement marks the segment changed.
    if (seg->TypeFilter() != types) seg->SetTypeFilter(types);
    if (seg->LineFilter() != lines) seg->SetLineFilter(lines);
    if (seg->ColorFilter() != colours) seg->SetColorFilter(colours);
  }
  // Layer marks are kept in the segment only on a project page; the run-time's layer set is filled
  // in either case.
  const bool projectLayers = seg && src_.ProjectPage;
  // A layer absent from the segment is skipped, and one already in the wanted state is left alone.
  const auto mark = [seg](int n, bool filtred) {
    if (tXBLayer* l = seg->FindLayer(n); l && l->Filtred != filtred) l->SetFiltred(filtred);
  };
  switch (allLayersCheckBox.State()) {
    case platform::cbChecked:
      for (int n = 1; n <= kLayerCount; ++n) FilterAdd(sets[3], n);
      if (projectLayers)
        for (int n = 1; n <= kLayerCount; ++n) mark(n, false);
      break;
    case platform::cbUnchecked:
      if (projectLayers)
        for (int n = 1; n <= kLayerCount; ++n) mark(n, true);
      break;
    default:
      // In the mixed case a hidden layer keeps its mark in the segment, while its tick still
      // decides whether it enters the run-time's set.
      for (int n = 1; n <= kLayerCount; ++n) {
        const TLayerTree::TItem& item = layersTree.Items[static_cast<size_t>(n - 1)];
        if (item.Checked) FilterAdd(sets[3], n);
        if (projectLayers && !item.Hidden) mark(n, !item.Checked);
      }
  }
  if (src_.SetFilters) src_.SetFilters(sets[0], sets[1], sets[2], sets[3]);
}

// The hook's help comes first when it is set; the platform's help system is asked only without it.
// Both get the same context number.
void TfilterObjectsForm::helpBtnClick() { if (TKcadHook* h = KcadHook(); h && h->ShowHelp) h->ShowHelp(10004);
  else platform::HelpSystem().ShowContext(10004, ""); }

// Gives 1 after OK and 2 after cancel. The boxes were loaded by the constructor, not here, so
// showing the same object again starts from the ticks and the Changed flag it was left with.
int TfilterObjectsForm::Execute() {
  ModalResult = 0;
  platform::ShowModalForm(Form, ModalResult);
  return ModalResult;
}

}  // namespace kv::cad
