// TFViewPanel's frame: its tool bars in the main form's tool-bar areas, its menus from one
// table, the lookups by component name, the docking toggles, the caption and the panel's
// place in the editor's life.
#include "cad/views/tfviewpanel.h"

#include <algorithm>
#include <cstdio>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel_glyphs.h"
#include "platform/codepage.h"
#include "platform/desktop_url.h"

namespace kv::cad {

namespace {

std::unique_ptr<TFViewPanel> gPanel;

using platform::FromUtf8;

struct TPanelButtonDef {
  const char* bar;
  const char* name;
  const char* hint;  // UTF-8
  TToolButtonStyle style;
  int tag;
  bool grouped, down, enabled;
};

// The buttons of the tool bars, in their bars' order.
constexpr TPanelButtonDef kViewPanelButtons[] = {
    {"ToolBarV1", "NewBtn", "Создать проект", tbsButton, 0, false, false, true},
    {"ToolBarV1", "TB_NewModel", "Создать модель", tbsButton, 0, false, false, true},
    {"ToolBarV1", "OpenBtn", "Открыть", tbsButton, 0, false, false, true},
    {"ToolBarV1", "saveToolButton", "Сохранить", tbsButton, 0, false, false, true},
    {"ToolBarV1", "saveAllToolButton", "Сохранить все", tbsButton, 0, false, false, false},
    {"ToolBarV1", "ClosePageBtn", "Закрыть страницу", tbsButton, 0, false, false, true},
    {"ToolBarV4", "confirmationButton", "Подтверждение (Enter)", tbsButton, 0, false, false, true},
    {"ToolBarV4", "AbortButton", "Отказ (Esc)", tbsButton, 0, false, false, true},
    {"ToolBarV4", "SB_BackStep", "Шаг назад (Ctrl+Z)", tbsButton, 0, false, false, false},
    {"ToolBarV4", "SB_ForwStep", "Шаг вперед (Shift+Ctrl+Z)", tbsButton, 0, false, false, false},
    {"TBTools", "SBTree", "Проект", tbsCheck, 0, false, false, true},
    {"TBTools", "SB_Models", "Библиотеки", tbsCheck, 0, false, false, true},
    {"TBTools", "SBDebug", "Отладчик", tbsCheck, 0, false, false, true},
    {"TBTools", "SB_Inspect", "Инспектор", tbsCheck, 0, false, false, true},
    {"TBTools", "SB_InspectG", "Геометрия", tbsCheck, 0, false, false, true},
    {"TBTools", "SBParam", "Параметры", tbsCheck, 0, false, false, true},
    {"TBTools", "SB_Layer", "Слои", tbsCheck, 0, false, false, true},
    {"ToolBarV2", "MoveButton", "Смещение изображения", tbsCheck, 0, true, false, true},
    {"ToolBarV2", "IncDecButton", "Масштаб изображения", tbsCheck, 0, true, false, true},
    {"ToolBarV2", "ZoomButton", "Увеличение фрагмента", tbsCheck, 0, true, false, true},
    {"ToolBarV2", "ShowAllBtn", "Показать все", tbsCheck, 0, true, false, true},
    {"ToolBarV2", "ButtonRefresh", "Обновить окно", tbsButton, 0, false, false, true},
    {"ToolBarV2", "SB_UpdateHatch", "Обновить штриховки", tbsButton, 0, false, false, true},
    {"ToolBarV2", "SaveParBtn", "Запомнить параметры окна", tbsButton, 0, false, false, true},
    {"ToolBarV2", "RestoreParBtn", "Восстановить параметры окна", tbsButton, 0, false, false, true},
    {"ToolBarV2", "SB_BasePoint", "Базовая точка", tbsCheck, 0, false, false, true},
    {"ToolBarV6", "SetUpBtn", "Системные установки", tbsCheck, 0, false, false, true},
    {"ToolBarV6", "CalcBtn", "Калькулятор", tbsCheck, 0, false, false, true},
    {"ToolBarV6", "PrintBtn", "Печать", tbsButton, 0, false, false, true},
    {"ToolBarV5", "SBShowGeom", "Видимость геометрии", tbsCheck, 0, false, true, true},
    {"ToolBarV5", "SBShowGraph", "Видимость графики", tbsCheck, 0, false, true, true},
    {"TB_Catch", "SB_Catch3", "Привязка к геометрической точке", tbsCheck, 3, false, false, true},
    {"TB_Catch", "SB_Catch1", "Привязка к точке объекта", tbsCheck, 1, false, true, true},
    {"TB_Catch", "SB_Catch2", "Привязка к линии объекта", tbsCheck, 2, false, true, true},
    {"TB_Catch", "SB_Catch5", "Привязка к середине объекта", tbsCheck, 5, false, true, true},
    {"TB_Catch", "SB_Catch6", "Привязка к пересечению", tbsCheck, 6, false, true, true},
    {"TB_Catch", "SB_Catch4", "Привязка к сетке", tbsCheck, 4, false, false, true},
    {"TB_Catch", "smartSnapToolButton", "Динамическая привязка", tbsCheck, 7, false, false, true},
    {"TB_Orto", "SB_Orto1", "Свободное перемещение", tbsCheck, 0, true, true, true},
    {"TB_Orto", "SB_Orto2", "Ортогональное перемещение", tbsCheck, 0, true, false, true},
    {"TB_DogSetUp", "CB_LineStyle", "Тип линии", tbsDivider, 0, false, false, true},
    {"TB_DogSetUp", "CB_Color", "Цвет", tbsDivider, 0, false, false, true},
    {"TB_DogSetUp", "CB_FontName", "Шрифт", tbsDivider, 0, false, false, true},
    {"TB_DogSetUp", "CB_FontSize", "Размер шрифта", tbsDivider, 0, false, false, true},
    {"TB_DogSetUp", "CB_Layer", "Слой", tbsDivider, 0, false, false, true},
    {"TB_DogSetUp", "filterToolButton", "Фильтр доступности элементов", tbsButton, 0, false, false, true},
    {"TB_DogSetUp", "autoLockToolButton", "Включить/выключить автоматические связи", tbsCheck, 0, false, false, true},
    {"TB_Block", "SB_SelBlock", "Определить границы штриховки", tbsCheck, -2, true, false, true},
    {"TB_Block", "SB_EditStroke", "Редактировать штриховку", tbsCheck, -2, true, false, true},
    {"TB_Block", "SB_EraseStroke", "Удалить штриховку", tbsCheck, -2, true, false, true},
    {"TB_Block", "SB_StrokeBlock", "Штриховать", tbsCheck, 1800, true, false, true},
    {"TB_Block", "SB_StrokeUBlock", "Штриховать по маске", tbsCheck, 2900, true, false, true},
    {"TB_Block", "SB_FillBlock", "Залить", tbsCheck, 2700, true, false, true},
    {"ToolBarV7", "SB_RunKAVRO", "Выполнить Кавро-программу", tbsCheck, 300, false, false, true},
    {"ToolBarV7", "CB_KavroProg", "Подключенные Кавро-программы", tbsDivider, 0, false, false, true},
};

// The widths of the combo boxes on their bars.
struct TComboPlace {
  const char* name;
  int width;
};
constexpr TComboPlace kComboWidths[] = {{"CB_LineStyle", 160}, {"CB_Color", 136}, {"CB_FontName", 110},
                                        {"CB_FontSize", 52},   {"CB_Layer", 76},  {"CB_KavroProg", 160}};

// The main menus: the menu bar's buttons.
struct TMenuHead {
  const char* name;
  const char* caption;
};
constexpr TMenuHead kMenuHeads[] = {{"MFile", "&Файл"},        {"MEdit", "&Правка"},       {"MView", "&Вид"},
                                    {"MGraphBase", "Проект"},  {"MOption", "&Установки"}, {"MHelp", "&Справка"}};

// The seven dock toggles in the main form's tool-form order.
constexpr const char* kDockButtons[dwCount] = {"SBDebug",  "SBTree",    "SBParam",    "SB_Inspect",
                                               "SB_Layer", "SB_Models", "SB_InspectG"};

std::string Shown(std::string_view caption) {
  std::string s;
  for (char c : caption)
    if (c != '&') s += c;
  return s;
}

bool IsCombo(std::string_view name) {
  for (const TComboPlace& c : kComboWidths)
    if (name == c.name) return true;
  return false;
}

}  // namespace

// --- the attribute combos paint their closed box as the list draws the item ---

void TKcadAttributeCombo::Paint() {
  TKTComboBox::Paint();
  const int index = ItemIndex();
  if (!OnDrawItem || index < 0) return;
  const platform::TRect edit{3, 3, ButtonRect().left ? ButtonRect().left : Width() - 3, Height() - 3};
  OnDrawItem(Canvas(), index, edit, false);
}

// --- construction ---

TFViewPanel::TFViewPanel(TKcadEditor& editor) : e_(editor) {
  BuildToolBars();
  BuildAttributeCombos();
  BuildMenus();
  BlockInsertButton.Tag = 11009;
  BlockInsertButton.Visible = false;
  BlockInsertButton.Style = tbsCheck;
  BlockInsertButton.OnClick = [this] { SB_SelectModeClick(11009); };
  // The dock toggles follow the docks as they were laid out.
  if (e_.Main)
    for (int i = 0; i < dwCount; ++i)
      if (TKtToolButton* b = Button(kDockButtons[i])) b->Down = e_.Main->Window.DockVisible(e_.Main->ToolForms[i]->Dock);
  GridSnap = false;
  RebuildSnapSet();
}

TFViewPanel::~TFViewPanel() {
  for (TKTComboBox* c : {static_cast<TKTComboBox*>(&CB_LineStyle), static_cast<TKTComboBox*>(&CB_Color), &CB_FontName,
                         &CB_FontSize, &CB_Layer, &CB_KavroProg})
    c->SetParentWindow(nullptr);
}

void TFViewPanel::BuildToolBars() {
  if (!e_.Main) return;
  TFMod2D& m = *e_.Main;
  const auto barOf = [&m](std::string_view name) -> TKcadToolBar* {
    for (auto& b : m.ToolBars)
      if (b->Name == name) return b.get();
    return nullptr;
  };
  for (const TPanelButtonDef& d : kViewPanelButtons) {
    TKcadToolBar* bar = barOf(d.bar);
    if (!bar) continue;
    TKtToolButton b;
    b.Style = d.style;
    b.Hint = FromUtf8(d.hint);
    b.Tag = d.tag;
    b.Grouped = d.grouped;
    b.AllowAllUp = d.grouped && std::string_view(d.bar) != "TB_Orto";
    b.Down = d.down;
    b.Enabled = d.enabled;
    if (d.style == tbsDivider) {
      for (const TComboPlace& c : kComboWidths)
        if (std::string_view(d.name) == c.name) b.Width = c.width + 3;
    } else {
      b.ImageIndex = MenuImageList.Count();
      MenuImageList.AddMasked(DrawViewPanelGlyph(d.name), kViewGlyphBackground);
      const std::string name = d.name;
      b.OnClick = [this, name] { ButtonClick(name); };
    }
    buttons_[d.name] = {bar, bar->Control.Buttons.size()};
    bar->Control.Buttons.push_back(std::move(b));
  }
  // The menu bar: one text button per main menu.
  if (TKcadToolBar* bar = barOf("MenuToolBar")) {
    platform::TBitmap measure(8, 8);
    for (const TMenuHead& h : kMenuHeads) {
      TKtToolButton b;
      b.Style = tbsTextButton;
      b.Caption = FromUtf8(Shown(h.caption));
      b.Width = measure.Canvas().TextWidth(b.Caption) + 14;
      const std::string menu = h.name;
      b.OnClick = [this, menu] {
        const auto at = buttons_.find(menu);
        if (at == buttons_.end()) return;
        const TKtToolButton& me = at->second.Bar->Control.Buttons[at->second.Index];
        const platform::TPoint p = at->second.Bar->Control.ScreenPoint(me.Bounds.left, me.Bounds.bottom);
        PopupMenu(menu, p.x, p.y);
      };
      buttons_[h.name] = {bar, bar->Control.Buttons.size()};
      bar->Control.Buttons.push_back(std::move(b));
    }
  }
  for (auto& b : m.ToolBars) {
    if (b->Name == "MenuToolBar") {
      LayoutBar(*b, 0);
      continue;
    }
    b->Control.SetImages(&MenuImageList);
    b->Control.SetHotImages(&MenuImageList);
    b->Control.SetDisabledImages(&MenuImageList);
    LayoutBar(*b, 0);
  }
  // The captions the bars have in the tool-bar areas and the panels form.
  static constexpr struct {
    const char* name;
    const char* caption;
  } kCaptions[] = {{"ToolBarV1", "Проект"},          {"ToolBarV4", "Отмена"},
                   {"TBTools", "Инструментальные окна"}, {"ToolBarV2", "Визуализация"},
                   {"ToolBarV6", "Установки, печать"}, {"ToolBarV5", "Графика, геометрия"},
                   {"TB_Catch", "Привязка"},          {"TB_Orto", "Перемещение курсора"},
                   {"TB_DogSetUp", "Установки чертежа"}, {"TB_Block", "Штриховка"},
                   {"ToolBarV7", "Запуск подпрограмм"}, {"MenuToolBar", "Меню"}};
  for (const auto& c : kCaptions)
    if (TKcadToolBar* bar = barOf(c.name)) bar->Caption = FromUtf8(c.caption);
}

void TFViewPanel::LayoutBar(TKcadToolBar& bar, int extra) {
  if (!e_.Main) return;
  TKtToolBar& c = bar.Control;
  c.ButtonWidth = 24;
  c.ButtonHeight = 24;
  c.Wrapable = false;
  c.SetBounds(0, 0, 2000, 26);
  c.LayoutButtons();
  int right = 0;
  for (const auto& b : c.Buttons) right = std::max(right, b.Bounds.right);
  const int width = std::max(8, right + 4 + extra);
  c.SetBounds(0, 0, width, 26);
  e_.Main->Window.SetToolBarSize(bar.Bar, width, 26);
}

void TFViewPanel::BuildAttributeCombos() {
  const auto place = [this](TKTComboBox& box, const char* name, int style) {
    box.SetStyle(style);
    box.SetHint(FromUtf8([name] {
      for (const TPanelButtonDef& d : kViewPanelButtons)
        if (std::string_view(d.name) == name) return d.hint;
      return "";
    }()));
    box.SetShowHint(true);
    const auto at = buttons_.find(name);
    if (at == buttons_.end()) return;
    TKtToolBar& bar = at->second.Bar->Control;
    const platform::TRect r = bar.Buttons[at->second.Index].Bounds;
    box.SetParentWindow(bar.NativeWindow());
    box.SetBounds(r.left + 1, 2, r.Width() - 3, 22);
    box.Loaded();
  };
  place(CB_LineStyle, "CB_LineStyle", platform::csOwnerDrawFixed);
  place(CB_Color, "CB_Color", platform::csOwnerDrawFixed);
  place(CB_FontName, "CB_FontName", platform::csDropDownList);
  place(CB_FontSize, "CB_FontSize", platform::csDropDown);
  place(CB_Layer, "CB_Layer", platform::csDropDownList);
  place(CB_KavroProg, "CB_KavroProg", platform::csDropDownList);
  InitAttributes();
}

TDogPanel* TFViewPanel::Dog() const { return e_.Dog.get(); }
bool TFViewPanel::HasView() const { return e_.Dog && e_.Dog->View; }
bool TFViewPanel::XmlPage() const { return KcadXmlPage(); }
int32_t TFViewPanel::PageKind() const {
  const int32_t page = KcadCurrentPage();
  const auto& tabs = KcadTabs();
  return page >= 0 && page < static_cast<int32_t>(tabs.size()) ? tabs[static_cast<size_t>(page)].Kind : 0;
}

// --- components by name ---

TKtToolButton* TFViewPanel::Button(std::string_view name) {
  if (name == "BlockInsertButton") return &BlockInsertButton;
  const auto at = buttons_.find(name);
  if (at == buttons_.end() || IsCombo(name)) return nullptr;
  return &at->second.Bar->Control.Buttons[at->second.Index];
}

const TKtToolButton* TFViewPanel::Button(std::string_view name) const {
  return const_cast<TFViewPanel*>(this)->Button(name);
}

bool TFViewPanel::Down(std::string_view name) const {
  const TKtToolButton* b = Button(name);
  return b && b->Down;
}

void TFViewPanel::SetDown(std::string_view name, bool down) {
  TKtToolButton* b = Button(name);
  if (!b || b->Down == down) return;
  const auto at = buttons_.find(name);
  if (down && b->Grouped && at != buttons_.end()) {
    // One of a group: the others go up.
    auto& list = at->second.Bar->Control.Buttons;
    const size_t i = at->second.Index;
    for (size_t k = i; k-- > 0 && list[k].Grouped && list[k].Style == tbsCheck;) list[k].Down = false;
    for (size_t k = i + 1; k < list.size() && list[k].Grouped && list[k].Style == tbsCheck; ++k) list[k].Down = false;
  }
  b->Down = down;
  if (at != buttons_.end()) at->second.Bar->Control.Invalidate();
}

bool TFViewPanel::Click(std::string_view name) {
  TKtToolButton* b = Button(name);
  if (!b || !b->Enabled) return false;
  if (b->Style == tbsCheck) {
    if (!b->Grouped) SetDown(name, !b->Down);
    else if (!b->Down) SetDown(name, true);
    else if (b->AllowAllUp) SetDown(name, false);
  }
  if (const std::function<void()> click = b->OnClick) click();
  return true;
}

TKcadToolBar* TFViewPanel::BarOf(std::string_view button) {
  const auto at = buttons_.find(button);
  return at == buttons_.end() ? nullptr : at->second.Bar;
}

void TFViewPanel::ButtonClick(const std::string& name) {
  if (name == "confirmationButton") return confirmationButtonClick();
  if (name == "AbortButton") return AbortButtonClick();
  if (name == "SB_BackStep") return UndoStepClick(true);
  if (name == "SB_ForwStep") return UndoStepClick(false);
  for (int i = 0; i < dwCount; ++i)
    if (name == kDockButtons[i]) return DockToggleClick(i);
  if (name == "MoveButton") return MoveButtonClick();
  if (name == "IncDecButton") return IncDecButtonClick();
  if (name == "ZoomButton") return ZoomButtonClick();
  if (name == "ShowAllBtn") return ShowAllBtnClick();
  if (name == "ButtonRefresh") return ButtonRefreshClick();
  if (name == "SaveParBtn") return SaveParBtnClick();
  if (name == "RestoreParBtn") return RestoreParBtnClick();
  if (name == "SB_BasePoint") return SB_BasePointClick();
  if (name == "SetUpBtn") return SetUpBtnClick();
  if (name == "CalcBtn") return CalcBtnClick();
  if (name == "SBShowGeom") return SBShowGeomClick();
  if (name == "SBShowGraph") return SBShowGraphClick();
  if (name.rfind("SB_Catch", 0) == 0 || name == "smartSnapToolButton") {
    const TKtToolButton* b = Button(name);
    return SB_Catch4Click(b ? static_cast<int32_t>(b->Tag) : 0);
  }
  if (name == "SB_RunKAVRO") return SB_SelectModeClick(300);
  if (name == "autoLockToolButton") return autoLockToolButtonClick();
  if (name == "filterToolButton") return filterToolButtonClick();
  if (name == "SB_Orto1" || name == "SB_Orto2") return;  // TB_Orto's buttons have no handlers
  if (OtherCommand) OtherCommand(name);
}

// --- menus ---

void TFViewPanel::BuildMenus() {
  using F = std::function<void()>;
  const auto item = [](const char* name, const char* caption, const char* shortCut, F click, bool visible = true,
                       bool enabled = true, int32_t tag = 0) {
    TViewMenuItem i;
    i.Name = name;
    i.Caption = FromUtf8(caption);
    i.ShortCut = shortCut;
    i.OnClick = std::move(click);
    i.Visible = visible;
    i.Enabled = enabled;
    i.Tag = tag;
    return i;
  };
  const auto other = [this](const char* command) {
    return F([this, command] {
      if (OtherCommand) OtherCommand(command);
    });
  };
  const auto press = [this](const char* button) { return F([this, button] { Click(button); }); };
  const auto sep = [] {
    TViewMenuItem i;
    i.Caption = "-";
    return i;
  };
  const auto add = [this](const char* name, const char* caption, std::vector<TViewMenuItem> items, F open) {
    auto m = std::make_unique<TViewMenu>();
    m->Name = name;
    m->Caption = FromUtf8(caption);
    m->Items = std::move(items);
    m->OnOpen = std::move(open);
    menus_.push_back(std::move(m));
  };

  TViewMenuItem reopen = item("ReOpen", "Открыть &повторно", "", nullptr);
  add("MFile", "&Файл",
      {item("NewProject", "&Создать проект", "Ctrl+N", press("NewBtn")), item("CreateModel", "Создать модель", "", other("CreateModel")),
       item("Open2", "&Открыть", "Ctrl+O", press("OpenBtn")), item("miSaveProject", "&Сохранить", "Ctrl+S", press("saveToolButton")),
       item("SaveProjectAs", "Сохранить как...", "", other("SaveProjectAs")),
       item("miSaveAll", "Сохранить все", "Shift+Ctrl+S", press("saveAllToolButton"), true, false),
       item("miSaveWith", "Сохранить с сопутствующими файлами", "", other("miSaveWith"), false),
       item("LoadGeomModel", "Загрузить геометрическую модель", "", other("LoadGeomModel"), false),
       item("LoadModel", "Открыть модель", "", other("LoadModel"), false),
       item("SaveModel", "Сохранить модель", "", other("SaveModel"), false),
       item("SaveModelAs", "Сохранить модель как ...", "", other("SaveModelAs"), false),
       item("SaveModelAsKavro", "Сохранить модель в формате Kavro", "", other("SaveModelAsKavro")),
       item("SaveModelAsKMD", "Сохранить модель в формате KMD", "", other("SaveModelAsKMD")), sep(), reopen, sep(),
       item("SaveProject", "&Закрыть страницу", "Ctrl+F4", press("ClosePageBtn"), true, false),
       item("CloseAllPages", "Закрыть все", "", other("CloseAllPages")),
       item("CloseAllButCurrent", "Закрыть все, кроме текущего", "", other("CloseAllButCurrent")), sep(),
       item("MenuPrint", "Печать", "Ctrl+P", other("MenuPrint")),
       item("MenuPrintSetUp", "Настройка принтера", "", other("MenuPrintSetUp")), sep(),
       item("ExportDXF", "Экспорт DXF", "", other("ExportDXF")), item("ExportIGES", "Экспорт IGES", "", other("ExportIGES")),
       item("ExportWMF", "Экспорт WMF", "", other("ExportWMF")), item("exportXML", "Экспорт XML", "", other("exportXML")),
       item("ImportDXF", "Импорт DXF", "", other("ImportDXF")), sep(),
       item("MenuExit", "&Выход", "Ctrl+Q", [this] { MenuExitClick(); })},
      [this] { MFileClick(); });
  add("MEdit", "&Правка",
      {item("N_Undo", "Шаг назад ", "Ctrl+Z", press("SB_BackStep")), item("N_Redo", "Шаг вперед ", "Shift+Ctrl+Z", press("SB_ForwStep")),
       sep(), item("SaveView2", "&Запомнить окно", "", [this] { SaveParBtnClick(); }),
       item("RestoreView2", "&Восстановить окно", "", [this] { RestoreParBtnClick(); }),
       item("ClearAllGraph", "Удалить графику", "", nullptr, false), item("ClearAllGeom", "Удалить модель", "", nullptr, false),
       item("ClearAll", "Очистить чертёж", "Shift+Ctrl+Del",
            [] {
              if (KcadDebuggerState().ClearDrawing) KcadDebuggerState().ClearDrawing();
            },
            false),
       sep(), item("Undo2", "&Отменить", "", [this] { AbortButtonClick(); })},
      [this] { MEditClick(); });
  const auto window = [this](int form) {
    return F([this, form] {
      const char* name = kDockButtons[form];
      SetDown(name, !Down(name));
      DockToggleClick(form);
    });
  };
  add("MView", "&Вид",
      {item("N_Panels", "Инструментальные панели", "", other("N_Panels")), sep(),
       item("N_Project", "Проект", "", window(dwProjectTree)), item("N_Inspect", "Инспектор", "", window(dwInspector)),
       item("N_InspectG", "Геометрия", "", window(dwGeometry)), item("N_Layers", "Слои", "", window(dwLayers)),
       item("N_Debug", "Отладчик", "", window(dwDebugger)), item("N_Param", "Параметры", "", window(dwParameters)),
       item("N_Model", "Библиотеки", "", window(dwModels)), sep(),
       item("N_Calculator", "&Калькулятор", "", [this] { CalcBtnClick(); })},
      [this] { MViewClick(); });
  const auto tree = [](std::function<void()> TKcadProjectTree::*command) {
    return F([command] {
      if (KcadProjectTree().*command) (KcadProjectTree().*command)();
    });
  };
  add("MGraphBase", "Проект",
      {item("N_MakeSegm", "&Создать сегмент", "", tree(&TKcadProjectTree::MakeNewSegment)),
       item("N_DelSegm", "&Удалить сегмент", "", tree(&TKcadProjectTree::DeleteSegment)),
       item("N_ClearSegm", "&Очистить сегмент", "Shift+Ctrl+Del",
            [] {
              if (KcadDebuggerState().ClearDrawing) KcadDebuggerState().ClearDrawing();
            }),
       item("N_ComprBase", "Сжать графическую &базу", "Ctrl+S", tree(&TKcadProjectTree::CompressBase), false)},
      nullptr);
  add("MOption", "&Установки", {item("EditOp", "&Редактировать", "F11", press("SetUpBtn"))}, nullptr);
  std::vector<TViewMenuItem> help = {
      item("N_HelpCont", "Содержание", "", [this] { HelpItemClick(0); }),
      item("miTutorial", "Учебник по KavroCAD", "", other("miTutorial")), sep(),
      item("N_Site", "Официальный сайт фирмы КАВРО-Технология", "", [this] { HelpItemClick(1); }),
      item("N_Product", "Страница KavroCAD", "", [this] { HelpItemClick(2); }),
      item("N_Forum", "Форум по KavroCAD", "", [this] { HelpItemClick(3); }),
      item("N_Update", "Обновление KavroCAD", "", [this] { HelpItemClick(4); }),
      item("N_Gallery", "Галерея библиотек и моделей", "", [this] { HelpItemClick(5); }, false, false),
      item("N17", "Контакт", "", [this] { HelpItemClick(6); }), sep(),
      item("About", "&О программе", "", other("About"))};
  add("MHelp", "&Справка", std::move(help), nullptr);

  // The drawing's context menu.
  std::vector<TViewMenuItem> build = {
      item("PopUp_Point", "Точка", "", [this] { newElemMIClick(1); }),
      item("PopUp_Line", "Прямая", "", [this] { newElemMIClick(2); }),
      item("PopUp_Cirkle", "Окружность", "", [this] { newElemMIClick(3); }),
      item("PopUp_Prof", "Контур", "", [this] { newElemMIClick(4); }), sep()};
  static constexpr struct {
    const char* name;
    const char* caption;
    int32_t tag;
  } kDraw[] = {{"newCutMI", "Отрезок", 12003},          {"newCircleMI", "Окружность", 12004},
               {"newArcMI", "Дуга", 12005},             {"newBoxMI", "Прямоугольник", 12006},
               {"newSizeLMI", "Линейный размер", 12008}, {"newSizeRMI", "Радиальный размер", 12009},
               {"newSizeAMI", "Угловой размер", 12010},  {"newFormatMI", "Формат", 12011},
               {"newTablMI", "Таблица", 12012},          {"newTablTextMI", "Текст таблицы", 12013},
               {"newPozMI", "Обозначение позиции", 12014}, {"newTrsMI", "Траектория сечения", 12015},
               {"newSherMI", "Шероховатость", 12016},     {"newTextMI", "Текст", 12017},
               {"newHatchMI", "Штриховка", 12018},        {"newBitmapMI", "Растр", 12019}};
  for (const auto& d : kDraw) build.push_back(item(d.name, d.caption, "", [this, t = d.tag] { newDrawMIClick(t); }, true, true, d.tag));
  TViewMenuItem newElem = item("newElemMI", "Построить", "", nullptr);
  newElem.Items = std::move(build);
  TViewMenuItem catchItem = item("catchMI", "Привязка", "", nullptr);
  static constexpr struct {
    const char* name;
    const char* caption;
    int32_t tag;
  } kCatch[] = {{"G11", "Привязка к концу", 11},     {"G12", "Привязка к линии", 12},     {"G13", "Привязка к точке", 13},
                {"G14", "Привязка к сетке", 14},     {"G15", "Привязка к середине", 15},  {"G17", "Привязка к пересечению", 17},
                {"G16", "Без привязки", 16}};
  for (const auto& c : kCatch)
    catchItem.Items.push_back(item(c.name, c.caption, "", [this, t = c.tag] { GraphPopUpMenuClick(t); }, true, true, c.tag));
  std::vector<TViewMenuItem> graph = {
      item("PopUp_Ready", "Подтверждение", "Enter", [this] { confirmationButtonClick(); }),
      item("PopUp_Break", "Прервать", "Esc", [this] { AbortButtonClick(); }), sep(),
      item("undoMI", "Шаг назад", "Ctrl+Z", press("SB_BackStep")), item("redoMI", "Шаг вперед", "Shift+Ctrl+Z", press("SB_ForwStep")),
      sep()};
  for (int32_t angle : {0, 90, 180, 270}) {
    const std::string name = "PopUp_Ang" + std::to_string(angle);
    const std::string caption = "Угол " + std::to_string(angle);
    TViewMenuItem a = item("", "", "", [this, angle] { PopUp_AngClick(angle); }, true, true, angle);
    a.Name = name;
    a.Caption = FromUtf8(caption);
    graph.push_back(std::move(a));
  }
  graph.push_back(std::move(newElem));
  graph.push_back(sep());
  graph.push_back(item("copyCurrentMI", "Копировать", "Shift+Ctrl+C", [this] { copyCurrentMIClick(); }));
  graph.push_back(item("delCurrentMI", "Удалить", "Del", [this] { delCurrentMIClick(); }));
  graph.push_back(sep());
  graph.push_back(std::move(catchItem));
  graph.push_back(item("filterMI", "Фильтр", "Ctrl+F", [this] { filterToolButtonClick(); }));
  add("GraphPopupMenu", "", std::move(graph), [this] { GraphPopupMenuPopup(); });
  add("tabPopupMenu", "",
      {item("closePageMI", "&Закрыть страницу", "Ctrl+F4", other("ClosePageBtn")),
       item("closeAllPagesMI", "Закрыть все", "", other("CloseAllPages")),
       item("closeAllPagesButCurrentMI", "Закрыть все, кроме текущего", "", other("CloseAllButCurrent"))},
      nullptr);
}

TViewMenu* TFViewPanel::Menu(std::string_view name) {
  for (auto& m : menus_)
    if (m->Name == name) return m.get();
  return nullptr;
}

namespace {

TViewMenuItem* FindItem(std::vector<TViewMenuItem>& items, std::string_view name) {
  for (TViewMenuItem& i : items) {
    if (i.Name == name) return &i;
    if (TViewMenuItem* sub = FindItem(i.Items, name)) return sub;
  }
  return nullptr;
}

bool InItems(const std::vector<TViewMenuItem>& items, const TViewMenuItem* item) {
  for (const TViewMenuItem& i : items)
    if (&i == item || InItems(i.Items, item)) return true;
  return false;
}

platform::TMenuItem ToPlatform(const TViewMenuItem& i) {
  platform::TMenuItem p;
  p.Caption = i.Caption;
  p.Visible = i.Visible;
  p.Enabled = i.Enabled;
  p.Checked = i.Checked;
  p.ShortCut = i.ShortCut;
  p.Hint = i.Hint;
  p.Tag = i.Tag;
  p.OnClick = i.OnClick;
  for (const TViewMenuItem& s : i.Items) p.SubItems.push_back(ToPlatform(s));
  return p;
}

}  // namespace

TViewMenuItem* TFViewPanel::MenuItem(std::string_view name) {
  for (auto& m : menus_)
    if (TViewMenuItem* i = FindItem(m->Items, name)) return i;
  return nullptr;
}

bool TFViewPanel::ChooseMenuItem(std::string_view name) {
  for (auto& m : menus_) {
    TViewMenuItem* i = FindItem(m->Items, name);
    if (!i) continue;
    if (m->OnOpen) m->OnOpen();
    i = FindItem(m->Items, name);  // the opening may rebuild a submenu
    if (!i || !i->Visible || !i->Enabled || !i->OnClick) return false;
    const std::function<void()> click = i->OnClick;
    click();
    return true;
  }
  return false;
}

namespace {
std::string WithoutAmpersands(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
  return s;
}
const TViewMenuItem* FindCaption(const std::vector<TViewMenuItem>& items, const std::string& caption) {
  for (const TViewMenuItem& i : items) {
    if (i.Visible && i.Enabled && i.OnClick && WithoutAmpersands(i.Caption) == caption) return &i;
    if (const TViewMenuItem* sub = FindCaption(i.Items, caption)) return sub;
  }
  return nullptr;
}
}  // namespace

bool TFViewPanel::ChooseMenuItemByCaption(const std::string& caption) {
  const std::string wanted = WithoutAmpersands(caption);
  for (auto& m : menus_)
    if (const TViewMenuItem* i = FindCaption(m->Items, wanted)) return ChooseMenuItem(i->Name);
  return false;
}

void TFViewPanel::PopupMenu(std::string_view menu, int x, int y) {
  TViewMenu* m = Menu(menu);
  if (!m) return;
  if (m->OnOpen) m->OnOpen();
  m->Popup.Items.clear();
  for (const TViewMenuItem& i : m->Items) m->Popup.Items.push_back(ToPlatform(i));
  m->Popup.Popup(x, y);
}

bool TFViewPanel::ShortCut(std::string_view keys) {
  for (auto& m : menus_) {
    if (m->Caption.empty()) continue;  // the context menus' short cuts are the main menu's
    for (const TViewMenuItem& i : m->Items)
      if (i.ShortCut == keys && i.Visible) {
        if (m->OnOpen) m->OnOpen();
        TViewMenuItem* now = FindItem(m->Items, i.Name);
        if (!now || !now->Enabled || !now->OnClick) return false;
        const std::function<void()> click = now->OnClick;
        click();
        return true;
      }
  }
  return false;
}

void TFViewPanel::MFileClick() {
  // The recent files come from the file commands; the submenu shows what it gives.
  TViewMenuItem* reopen = MenuItem("ReOpen");
  if (!reopen) return;
  if (RecentFiles) {
    reopen->Items.clear();
    int n = 0;
    for (const std::string& file : RecentFiles()) {
      TViewMenuItem i;
      i.Name = "ReOpen" + std::to_string(++n);
      i.Caption = "&" + std::to_string(n) + ".  " + file;
      i.OnClick = [this, file] {
        if (OpenRecent) OpenRecent(file);
      };
      reopen->Items.push_back(std::move(i));
    }
  }
  reopen->Enabled = !reopen->Items.empty();
}

void TFViewPanel::MEditClick() {
  if (TViewMenuItem* u = MenuItem("N_Undo")) u->Enabled = Button("SB_BackStep")->Enabled;
  if (TViewMenuItem* r = MenuItem("N_Redo")) r->Enabled = Button("SB_ForwStep")->Enabled;
}

void TFViewPanel::MViewClick() {
  if (!e_.Main) return;
  static constexpr struct {
    const char* item;
    int form;
  } kItems[] = {{"N_Project", dwProjectTree}, {"N_Inspect", dwInspector}, {"N_InspectG", dwGeometry},
                {"N_Layers", dwLayers},       {"N_Debug", dwDebugger},     {"N_Param", dwParameters},
                {"N_Model", dwModels}};
  for (const auto& k : kItems)
    if (TViewMenuItem* i = MenuItem(k.item)) i->Checked = e_.Main->Window.DockVisible(e_.Main->ToolForms[k.form]->Dock);
}

void TFViewPanel::HelpItemClick(int32_t item) {
  if (item == 0) {
    if (OtherCommand) OtherCommand("N_HelpCont");
    return;
  }
  // The addresses are the installation's: [Help] of its read-only settings file.
  static constexpr const char* kKeys[] = {"", "Site", "Product", "Forum", "Update", "Gallery", "Contact"};
  if (item < 1 || item > 6 || !HelpAddress) return;
  const std::string url = HelpAddress(kKeys[item]);
  if (!platform::AcceptableUrl(url)) return;
  if (OpenUrl) OpenUrl(url);
  else platform::OpenDesktopUrl(url);
}

// --- docking toggles ---

void TFViewPanel::DockToggleClick(int form) {
  if (!e_.Main || form < 0 || form >= dwCount) return;
  TFMod2D& m = *e_.Main;
  const TKcadToolForm& f = *m.ToolForms[form];
  const bool down = Down(kDockButtons[form]);
  if (form == dwDebugger && Dog()) m.SetStatusText("");
  if (down) {
    m.Window.SetDockVisible(f.Dock, true);
    if (m.Window.DockSide(f.Dock) != platform::dsNone) {
      m.Window.RaiseDock(f.Dock);
      if (m.Window.DockSide(f.Dock) == platform::dsBottom && form != dwGeometry &&
          m.Window.DockContentHeight(f.Dock) < 60)
        m.Window.ResizeDockSide(platform::dsBottom, 190);
    }
    return;
  }
  const platform::TDockSide side = m.Window.DockSide(f.Dock);
  m.Window.SetDockVisible(f.Dock, false);
  if (side == platform::dsNone) return;
  bool anyShown = false;
  for (const auto& other : m.ToolForms)
    anyShown |= m.Window.DockSide(other->Dock) == side && m.Window.DockVisible(other->Dock);
  if (!anyShown) m.Window.ResizeDockSide(side, 0);
}

// --- caption and commands of the pages ---

void TFViewPanel::UpdateCaption() {
  if (!e_.Main) return;
  const int32_t kind = PageKind();
  const std::string head = FromUtf8(Modelling ? "KavroCAD [моделирование] — " : "KavroCAD [редактирование] — ");
  if (kind == 3) {
    ShownCaption = head + DocumentName;
  } else if (kind == 2) {
    ShownCaption = KcadTabs()[static_cast<size_t>(KcadCurrentPage())].FileName;
  } else {
    return;  // the caption stays
  }
  e_.Main->Window.SetCaption(ShownCaption);
}

void TFViewPanel::EnableProjectCommands(bool enable) {
  if (!e_.Main) return;
  if (TViewMenuItem* i = MenuItem("SaveProject")) i->Enabled = e_.Main->Standalone || e_.Main->ModelMode;
  if (TViewMenuItem* i = MenuItem("ClearAllGraph")) i->Enabled = enable;
  const bool project = PageKind() == 3;
  if (TViewMenuItem* i = MenuItem("N_MakeSegm")) i->Enabled = project;
  if (TViewMenuItem* i = MenuItem("N_DelSegm")) i->Enabled = project;
}

void TFViewPanel::SelectComboItem(const std::string& text) {
  const auto& items = CB_Layer.Items();
  const auto at = std::find(items.begin(), items.end(), text);
  CB_Layer.SetItemIndex(at == items.end() ? 0 : static_cast<int>(at - items.begin()));
}

void TFViewPanel::MenuExitClick() {
  if (e_.Main) e_.Main->Window.CloseBox();
}

void TFViewPanel::UndoStepClick(bool back) {
  // The debugger's steps, over the undo store; nothing without a store.
  TKcadDebuggerState& d = KcadDebuggerState();
  if (running_) {
    d.UndoRequest = true;
    BreakRun();
    return;
  }
  if (!KcadUndo()) return;
  if (back && d.TB_UndoClick) d.TB_UndoClick();
  if (!back && d.TB_RedoClick) d.TB_RedoClick();
  UpdateStepButtons();
}

void TFViewPanel::UpdateStepButtons() {
  TKcadDebuggerState& d = KcadDebuggerState();
  const bool store = KcadUndo() != nullptr;
  if (TKtToolButton* b = Button("SB_BackStep")) b->Enabled = store && d.CanUndo && d.CanUndo();
  if (TKtToolButton* b = Button("SB_ForwStep")) b->Enabled = store && d.CanRedo && d.CanRedo();
  if (TKcadToolBar* bar = BarOf("SB_BackStep")) bar->Control.Invalidate();
}

// --- the panel in the editor's life ---

TFViewPanel* KcadViewPanel() { return gPanel.get(); }

bool& KcadApplyingSegment() {
  static bool applying = false;
  return applying;
}

namespace {

void CreatePanel() {
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Main) return;
  gPanel = std::make_unique<TFViewPanel>(*e);
  gPanel->Attach();
}

void FreePanel() {
  if (gPanel) gPanel->Detach();
  gPanel.reset();
}

}  // namespace

void KcadInstallViewPanel() {
  TKcadViewHooks hooks;
  hooks.Order = 10;  // after the debugger is made, freed before it
  hooks.Created = CreatePanel;
  hooks.Freeing = FreePanel;
  KcadAddViewHooks(std::move(hooks));
}

namespace {
[[maybe_unused]] const bool kViewPanelInstalled = (KcadInstallViewPanel(), true);
}  // namespace

std::string KcadJoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  const char last = folder.back();
  if (last == '\\' || last == '/') return folder + name;
  return folder + "\\" + name;
}

}  // namespace kv::cad
