/*
 * Edits named text styles kept as sections of an ini file, and lets the user pick one and choose
 * what it is applied to. kvStyleManager opens the window, FillStyleList selects a style, and
 * ReadIntoControls carries it from ini_ into style_, modes_ and the controls. style_ stays at the
 * last state read or saved, so Changed can compare the controls with it, and SaveUnder takes the
 * controls back into ini_ and the file. The mode tree and the preview keep no style data and draw
 * from the window's. shown_ has to name the style in the controls, because the save questions and
 * the enabling of controls rely on it.
 */
#include "planning/output/style_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/output/output_exports.h"
#include "platform/ansi_text.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/input_query.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/screen_metrics.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

using platform::FromUtf8;

namespace {

// Indexed by attribute, so the order must follow TStyleAttr. The same key with ".enabled" added
// holds the attribute's mode, as in "fSize" and "fSize.enabled".
const char* const kKeys[kStyleAttrs] = {"FontName",      "fSize", "FontColor", "BkColor", "FontBold",  "FontItalic",
                                        "FontUnderline", "FontStrikeOut", "Vert", "Layout", "Alignment"};
// The order the values are written in.
const TStyleAttr kWriteOrder[] = {saFontName, saSize,      saFontColor, saBkColor, saBold,     saUnderline,
                                  saItalic,   saStrikeOut, saVert,      saLayout,  saAlignment};
// The mode tree's entries and the attribute each one carries.
const char* const kTreeNames[] = {"Шрифт",       "Размер шрифта", "Цвет шрифта",        "Цвет фона",
                                  "Полужирный",  "Курсив",        "Подчеркнутый",       "Зачеркнутый",
                                  "Вертикальный текст", "Горизонтальное выравнивание", "Вертикальное выравнивание"};
// Runs parallel to kTreeNames. An entry's number is not its attribute: the tree puts horizontal
// alignment before vertical, while kKeys has Layout before Alignment, so tree code must translate
// through this table.
const TStyleAttr kTreeAttrs[] = {saFontName, saSize,      saFontColor, saBkColor, saBold,     saItalic,
                                 saUnderline, saStrikeOut, saVert,     saAlignment, saLayout};
// The index is the mode value as it is stored, which is why the tree can compare and set modes by
// row number.
const char* const kModeNames[] = {"Не применять из стиля", "Применять из стиля", "Как в бланке"};
const char* const kApply[] = {"текущему полю", "всем полям данного типа", "всем полям текущей строки(шапки)",
                              "всем строкам(шапкам) данного типа", "всему документу"};
const char* const kVAlign[] = {"По верхнему краю", "По центру", "По нижнему краю"};
// Screen order, which differs from the stored Alignment: the stored values are 0 left, 1 right and
// 2 centre, so indexes 1 and 2 change places on reading and saving.
const char* const kHAlign[] = {"По левому краю", "По середине", "По правому краю"};
constexpr platform::TColor kSelected = 15780518;

std::string Title() { return FromUtf8("Менеджер стилей"); }
// Only the two literals are converted from UTF-8; the name must already be in the module's own
// code page.
std::string Quoted(const char* before, const std::string& name, const char* after) {
  return FromUtf8(before) + name + FromUtf8(after);
}
int Ask(const std::string& text, unsigned icon) {
  return platform::MessageBox(text, Title(), platform::MB_OKCANCEL | icon);
}

// The whole text has to be a decimal number. A missing key, an empty value, trailing characters as
// in "12px", or a number too large for int all give the default.
int ReadInteger(const platform::IniFile& ini, const std::string& section, const std::string& key, int def) {
  const std::optional<std::string> t = ini.Find(section, key);
  if (!t) return def;
  int v = 0;
  const auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), v);
  return t->empty() || ec != std::errc() || end != t->data() + t->size() ? def : v;
}

// The first entry after `selected` that begins with `text` (letter case ignored), then from the
// top up to the selected one; -1 when none.
int SearchAfter(const std::vector<std::string>& entries, int selected, const std::string& text) {
  // With five entries and entry 2 selected the order tried is 3, 4, 0, 1, 2, so repeating a search
  // walks through all matches and comes back to the current one if it is the only one. An empty
  // text matches the very next entry.
  const int n = static_cast<int>(entries.size());
  const auto begins = [&](int i) {
    const std::string& e = entries[static_cast<size_t>(i)];
    return e.size() >= text.size() && platform::AnsiSameText(e.substr(0, text.size()), text);
  };
  // With nothing selected (-1) this pass covers the whole list and the second one does not run.
  for (int i = std::max(selected + 1, 0); i < n; ++i)
    if (begins(i)) return i;
  for (int i = 0; i <= selected && i < n; ++i)
    if (begins(i)) return i;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- the style

void TTPFontStyle::Read(const platform::IniFile& ini, const std::string& name, const std::vector<std::string>& installed) {
  // Modes are read first, with 1 for a missing key, and are then lowered to 0 for each attribute
  // that has no value. A style without a section therefore ends with every mode at 0, not 1.
  Name = name;
  for (int a = 0; a < kStyleAttrs; ++a) Modes[a] = ReadInteger(ini, name, std::string(kKeys[a]) + ".enabled", 1);
  FontName = ini.ReadString(name, "FontName", "");
  if (FontName.empty()) {
    Modes[saFontName] = 0;
  } else if (std::none_of(installed.begin(), installed.end(),
                          [&](const std::string& f) { return platform::AnsiSameText(f, FontName); })) {
    // A font that is not installed is replaced by name only; its mode stays as read.
    FontName = "Tahoma";
  }
  fSize = ini.ReadString(name, "fSize", "");
  if (fSize.empty()) Modes[saSize] = 0;
  // Reads one numeric attribute, with -1 standing for "no value" in the field as well as in the
  // mode check. The modes must have been read before, or the 0 set here would be overwritten.
  const auto number = [&](int attr, auto& field) {
    field = static_cast<std::remove_reference_t<decltype(field)>>(ReadInteger(ini, name, kKeys[attr], -1));
    if (field == -1) Modes[attr] = 0;
  };
  number(saFontColor, FontColor);
  number(saBkColor, BkColor);
  number(saBold, FontBold);
  number(saItalic, FontItalic);
  number(saUnderline, FontUnderline);
  number(saStrikeOut, FontStrikeOut);
  number(saVert, Vert);
  number(saLayout, Layout);
  number(saAlignment, Alignment);
}

// Changes only the ini object in memory; the caller has to save the file. Values are written for
// all attributes, including those whose mode is not "applied", so switching a mode back later
// finds the old value.
void TTPFontStyle::Write(platform::IniFile& ini) const {
  const auto value = [this](TStyleAttr a) -> std::string {
    switch (a) {
      case saFontName: return FontName;
      case saSize: return fSize;
      case saFontColor: return std::to_string(FontColor);
      case saBkColor: return std::to_string(BkColor);
      case saBold: return std::to_string(FontBold);
      case saItalic: return std::to_string(FontItalic);
      case saUnderline: return std::to_string(FontUnderline);
      case saStrikeOut: return std::to_string(FontStrikeOut);
      case saVert: return std::to_string(Vert);
      case saLayout: return std::to_string(Layout);
      default: return std::to_string(Alignment);
    }
  };
  for (TStyleAttr a : kWriteOrder) ini.WriteString(Name, kKeys[a], value(a));
  for (int a = 0; a < kStyleAttrs; ++a) ini.WriteString(Name, std::string(kKeys[a]) + ".enabled", std::to_string(Modes[a]));
}

// The three special names are built once and returned by reference, in the module's code page, so
// they can be compared directly with section names.
const std::string& DefaultStyleName() {
  static const std::string n = FromUtf8("Стиль по умолчанию");
  return n;
}
const std::string& BufferStyleName() {
  static const std::string n = FromUtf8("Стиль из буфера");
  return n;
}
const std::string& FieldStyleName() {
  static const std::string n = FromUtf8("Стиль текущего поля");
  return n;
}
// The comparison is exact, letter case included. A special style cannot be edited in the window:
// its controls are disabled and Changed never reports it.
bool IsSpecialStyle(const std::string& name) {
  return name == DefaultStyleName() || name == BufferStyleName() || name == FieldStyleName();
}

// The default and the current field's style are listed even without a section, the buffer's only
// when its section exists. Sections A, buffer, B give: default, buffer, field, A, B. The default
// is thus at index 0, which FillStyleList uses as its fallback.
std::vector<std::string> StyleListOf(const platform::IniFile& ini) {
  std::vector<std::string> list{DefaultStyleName()};
  bool buffer = false;
  for (const std::string& s : ini.Sections()) buffer = buffer || s == BufferStyleName();
  if (buffer) list.push_back(BufferStyleName());
  list.push_back(FieldStyleName());
  for (const std::string& s : ini.Sections())
    if (!IsSpecialStyle(s)) list.push_back(s);
  return list;
}

// Counts in half millimetres to stay exact: 4 gives "2", 5 gives "2.5" and 60 gives "30". The
// stored size is matched with these texts, so their form matters: "3.0" would not be found.
std::vector<std::string> StyleSizes() {
  std::vector<std::string> sizes;
  for (int half = 4; half <= 60; ++half) sizes.push_back(std::to_string(half / 2) + (half % 2 ? ".5" : ""));
  return sizes;
}

// Converts millimetres to pixels, 25.4 mm to the inch: "5" at 96 ppi is 18.9 and gives 19. The
// decimal sign is a point whatever the locale, and an unreadable text gives 0, so a caller needing
// a real height must set a minimum.
int StyleFontHeight(const std::string& size, int ppi) {
  double mm = 0;
  std::from_chars(size.data(), size.data() + size.size(), mm);
  return static_cast<int>(std::lround(mm * ppi / 25.4));
}

// ---------------------------------------------------------------- the mode tree

class TStyleOptTree : public platform::TCanvasControl {
 public:
  // The tree keeps only what is expanded. The modes stay in the owner, read through Mode while
  // painting and changed through SetMode on a click, so the owner must outlive the tree.
  explicit TStyleOptTree(TfrmStyleManager& owner) : owner_(owner) { expanded_.fill(false); }
  std::string RootName;
  bool RootExpanded = true;
  std::array<bool, kStyleAttrs> expanded_;
  // A plain flag that greys the text and blocks clicks; whoever changes it must also call
  // Invalidate, as EnableControls does.
  bool Enabled = true;
  void ExpandAll(bool on) {
    RootExpanded = on;
    expanded_.fill(on);
    Invalidate();
  }

 protected:
  // Rows: the root, then each entry and, when it is expanded, its three modes.
  struct TRow {
    int Level, Entry, Mode;  // Entry -1 for the root, Mode -1 for an entry
  };
  // Paint and MouseDown both take their rows from here, which keeps the row drawn and the row
  // clicked the same. With only entry 0 expanded, row 0 is the root, row 1 is entry 0, rows 2 to 4
  // are its modes and row 5 is entry 1.
  std::vector<TRow> Rows() const {
    std::vector<TRow> rows{{0, -1, -1}};
    if (!RootExpanded) return rows;
    for (int e = 0; e < kStyleAttrs; ++e) {
      rows.push_back({1, e, -1});
      if (expanded_[e])
        for (int m = 0; m < 3; ++m) rows.push_back({2, e, m});
    }
    return rows;
  }
  void Paint() override {
    platform::TCanvas& c = Canvas();
    c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
    c.FillRect(ClientRect());
    c.Brush() = {platform::ColorToRGB(platform::clBtnShadow), platform::TBrushStyle::bsSolid};
    c.FrameRect(ClientRect());
    const platform::TColor text = Enabled ? 0 : platform::ColorToRGB(platform::clGrayText);
    // The start of 2 and the step of 17 pixels are repeated in MouseDown and must be changed in
    // both places.
    int y = 2;
    for (const TRow& r : Rows()) {
      const int x = 4 + 16 * r.Level;
      c.Font().color = text;
      c.Brush().style = platform::TBrushStyle::bsClear;
      if (r.Mode < 0) {
        const bool open = r.Entry < 0 ? RootExpanded : expanded_[r.Entry];
        c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
        c.Rectangle(x, y + 4, x + 9, y + 13);
        c.Pen().color = text;
        c.MoveTo(x + 2, y + 8);
        c.LineTo(x + 7, y + 8);
        // The horizontal stroke alone is a minus for an open row; this vertical one makes it a
        // plus for a closed row.
        if (!open) {
          c.MoveTo(x + 4, y + 6);
          c.LineTo(x + 4, y + 11);
        }
        // RootName is a style name already in the module's code page, while the entry names are
        // UTF-8 literals and need converting.
        c.TextOut(x + 14, y + 1, r.Entry < 0 ? RootName : FromUtf8(kTreeNames[r.Entry]));
      } else {
        c.Pen().color = text;
        c.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
        c.Ellipse(x, y + 3, x + 11, y + 14);
        // The entry number goes through kTreeAttrs first, since the owner knows modes by
        // attribute.
        if (owner_.Mode(kTreeAttrs[r.Entry]) == r.Mode) {
          c.Brush() = {text, platform::TBrushStyle::bsSolid};
          c.Ellipse(x + 3, y + 6, x + 8, y + 11);
        }
        c.Brush().style = platform::TBrushStyle::bsClear;
        c.TextOut(x + 16, y + 1, FromUtf8(kModeNames[r.Mode]));
      }
      y += 17;
    }
  }
  void MouseDown(platform::TMouseButton button, unsigned, int, int y) override {
    if (button != platform::mbLeft || !Enabled) return;
    const std::vector<TRow> rows = Rows();
    // Reverses the layout of Paint: y = 40 gives 38 / 17 = 2, the third row. A y of 0 or 1 rounds
    // toward zero and still counts as the root.
    const int i = (y - 2) / 17;
    if (i < 0 || i >= static_cast<int>(rows.size())) return;
    const TRow& r = rows[static_cast<size_t>(i)];
    if (r.Mode >= 0)
      owner_.SetMode(kTreeAttrs[r.Entry], r.Mode);
    else if (r.Entry < 0)
      RootExpanded = !RootExpanded;
    else
      expanded_[r.Entry] = !expanded_[r.Entry];
    Invalidate();
  }

 private:
  TfrmStyleManager& owner_;
};

// ---------------------------------------------------------------- the preview

class TStylePreview : public platform::TCanvasControl {
 public:
  // Empty until the window's constructor sets it; until then Paint draws nothing.
  std::function<void(platform::TCanvas&, int, int)> Draw;

 protected:
  void Paint() override {
    if (Draw) Draw(Canvas(), Width(), Height());
  }
};

// ---------------------------------------------------------------- the window

TfrmStyleManager::TfrmStyleManager(std::string iniFile, std::vector<std::string> fonts)
    : iniFile_(std::move(iniFile)), tree_(std::make_unique<TStyleOptTree>(*this)),
      preview_(std::make_unique<TStylePreview>()) {
  ini_.Load(platform::NativePath(iniFile_));
  // Holds only until the first style is selected, when ReadIntoControls replaces all the modes.
  // The constructor selects none, so FillStyleList has to be called before the window is shown.
  modes_.fill(1);
  form_.SetCaption(Title());
  form_.SetBounds(0, 0, 800, 620);
  platform::TNativeWindow* box = form_.ScrollBox();
  // Gives a control its parent before its bounds, and shows it only if its type has a Show method,
  // so one helper serves all the control kinds here.
  const auto place = [](auto& control, platform::TNativeWindow* parent, int l, int t, int w, int h) {
    control.SetParentWindow(parent);
    control.SetBounds(l, t, w, h);
    if constexpr (requires { control.Show(); }) control.Show();
  };
  place(styleSearch_, box, 8, 8, 260, 22);
  // The handler builds the new text itself, so the key is cleared afterwards; otherwise the edit
  // would insert the character a second time.
  styleSearch_.Events.KeyPress = [this](char& ansi) {
    StyleSearchKey(ansi);
    ansi = 0;
  };
  styleSearch_.Events.KeyDown = [this](uint16_t& key, unsigned) {
    if (key == platform::VK_ESCAPE) StyleSearchKey(0, true), key = 0;
  };
  place(list_, box, 8, 34, 260, 200);
  list_.SetColor(0xFFFFFF);
  list_.SetItemHeight(18);
  list_.OnDrawItem = [this](platform::TCanvas& c, int i, const platform::TRect& r, bool s) { DrawStyleItem(c, i, r, s); };
  list_.OnClick = [this] { SelectStyle(list_.ItemIndex()); };
  place(*tree_, box, 8, 240, 260, 330);
  tree_->SetColor(0xFFFFFF);
  for (const char* item : {"Развернуть все", "Свернуть все", "Установить для всех \"Не применять из стиля\"",
                           "Установить для всех \"Применять из стиля\"", "Установить для всех \"Как в бланке\""}) {
    platform::TMenuItem m;
    m.Caption = FromUtf8(item);
    const std::string caption = m.Caption;
    // The caption is copied because the item is moved into the menu. PressOwn finds the item by
    // this caption and acts on its position, so the order of the captions above is significant:
    // the first two expand and collapse, the next three set modes 0, 1 and 2.
    m.OnClick = [this, caption] { PressOwn(caption); };
    treeMenu_.Items.push_back(std::move(m));
  }
  tree_->SetPopupMenu(&treeMenu_);

  // "Атрибуты стиля".
  place(group_, box, 276, 8, 516, 420);
  group_.SetBevelOuter(platform::pbLowered);
  platform::TNativeWindow* g = group_.NativeWindow();
  const auto label = [&](platform::TLabelControl& l, platform::TNativeWindow* parent, const char* text, int x, int y,
                         int w) {
    l.SetCaption(FromUtf8(text));
    l.SetTransparent(true);
    place(l, parent, x, y, w, 16);
  };
  label(groupCaption_, g, "Атрибуты стиля", 8, 4, 200);
  place(fontSearch_, g, 8, 24, 220, 22);
  fontSearch_.Events.KeyPress = [this](char& ansi) {
    FontSearchKey(ansi);
    ansi = 0;
  };
  fontSearch_.Events.KeyDown = [this](uint16_t& key, unsigned) {
    if (key == platform::VK_ESCAPE) FontSearchKey(0, true), key = 0;
  };
  place(fonts_, g, 8, 50, 220, 362);
  fonts_.SetColor(0xFFFFFF);
  std::sort(fonts.begin(), fonts.end());
  for (const std::string& f : fonts) fonts_.Items.push_back({f, false});
  fonts_.ItemsChanged();
  fonts_.SetItemIndex(fonts.empty() ? -1 : 0);
  fonts_.OnClick = [this] {
    if (fonts_.ItemIndex() >= 0) fontSearch_.SetText(fonts_.Items[static_cast<size_t>(fonts_.ItemIndex())].Text);
    Redraw();
  };
  label(sizeLabel_, g, "Размер шрифта, мм", 240, 26, 130);
  place(size_, g, 380, 22, 120, 24);
  // ReadIntoControls turns a position in StyleSizes into an index here, so both must use the same
  // list.
  size_.SetItems(StyleSizes());
  size_.SetItemIndex(0);
  size_.OnChange = [this] { Redraw(); };
  label(fontColorLabel_, g, "Цвет шрифта", 240, 58, 130);
  place(fontColorPanel_, g, 380, 54, 88, 22);
  place(fontColorButton_, g, 472, 54, 28, 22);
  label(backgroundLabel_, g, "Цвет фона", 240, 88, 130);
  place(backgroundPanel_, g, 380, 84, 88, 22);
  place(backgroundButton_, g, 472, 84, 28, 22);
  for (platform::TPanelControl* p : {&fontColorPanel_, &backgroundPanel_}) p->SetBevelOuter(platform::pbLowered);
  for (platform::TButtonControl* b : {&fontColorButton_, &backgroundButton_}) b->SetCaption("...");
  // A cancelled dialog returns no colour and leaves everything as it was.
  fontColorButton_.OnClick = [this] {
    if (const auto c = platform::RunColorDialog(fontColor_)) SetFontColor(*c);
  };
  backgroundButton_.OnClick = [this] {
    if (const auto c = platform::RunColorDialog(background_)) {
      background_ = *c;
      backgroundPanel_.SetColor(background_);
      backgroundPanel_.Restyle();
      Redraw();
    }
  };
  const std::pair<platform::TCheckControl*, const char*> checks[] = {
      {&bold_, "Полужирный"}, {&italic_, "Курсив"}, {&underline_, "Подчеркнутый"}, {&strike_, "Зачеркнутый"},
      {&vert_, "Вертикальный текст"}};
  int y = 114;
  for (const auto& [c, text] : checks) {
    c->SetCaption(FromUtf8(text));
    place(*c, g, 240, y, 200, 20);
    c->OnClick = [this] { Redraw(); };
    y += 22;
  }
  // Builds a captioned panel with one radio button per name, 24 pixels for the caption and 20 per
  // button: three names take 84 pixels. The button vectors passed in must be members, since the
  // click handlers keep referring to them.
  const auto radioGroup = [&](platform::TPanelControl& panel, platform::TLabelControl& caption, const char* title,
                              std::vector<std::unique_ptr<platform::TCheckControl>>& radios,
                              const char* const* names, int count, platform::TNativeWindow* parent, int x, int top,
                              int w) {
    place(panel, parent, x, top, w, 24 + 20 * count);
    panel.SetBevelOuter(platform::pbLowered);
    label(caption, panel.NativeWindow(), title, 6, 3, w - 12);
    for (int i = 0; i < count; ++i) {
      auto r = std::make_unique<platform::TCheckControl>(platform::ckRadioButton);
      r->SetCaption(FromUtf8(names[i]));
      place(*r, panel.NativeWindow(), 8, 22 + 20 * i, w - 16, 19);
      platform::TCheckControl* self = r.get();
      // Exclusive choice is made here by hand: the clicked button is checked and the others in its
      // vector are cleared. The raw pointer stays valid when the unique_ptr is moved into the
      // vector, because the button itself does not move.
      r->OnClick = [this, &radios, self] {
        for (auto& o : radios) o->SetChecked(o.get() == self);
        Redraw();
      };
      radios.push_back(std::move(r));
    }
  };
  radioGroup(vGroup_, vCaption_, "Вертикальное выравнивание", vRadios_, kVAlign, 3, g, 240, 230, 268);
  radioGroup(hGroup_, hCaption_, "Горизонтальное выравнивание", hRadios_, kHAlign, 3, g, 240, 322, 268);
  radioGroup(applyGroup_, applyCaption_, "Применить к", applyRadios_, kApply, 5, box, 276, 436, 290);
  label(patternLabel_, box, "Образец", 576, 436, 100);
  place(*preview_, box, 576, 454, 216, 70);
  // Draws from the current controls and not from style_, so unsaved edits show at once. Anything
  // that changes a control has to call Redraw.
  preview_->Draw = [this](platform::TCanvas& c, int w, int h) {
    c.Brush() = {background_ & 0xFFFFFF, platform::TBrushStyle::bsSolid};
    c.FillRect({0, 0, w, h});
    const int f = fonts_.ItemIndex();
    // Font names are kept in the module's code page, converted from UTF-8 in kvStyleManager, and
    // the canvas needs them converted back.
    c.Font().name = f >= 0 ? platform::ToUtf8(fonts_.Items[static_cast<size_t>(f)].Text) : "DejaVu Sans";
    // The lower limit of 1 keeps the height from becoming 0 when the size text cannot be read.
    c.Font().height = -std::max(1, StyleFontHeight(size_.Text()));
    c.Font().color = fontColor_ & 0xFFFFFF;
    c.Font().style = (bold_.Checked() ? platform::fsBold : 0u) | (italic_.Checked() ? platform::fsItalic : 0u) |
                     (underline_.Checked() ? platform::fsUnderline : 0u) | (strike_.Checked() ? platform::fsStrikeOut : 0u);
    const std::string text = FromUtf8("Точить в размер");
    const int tw = c.TextWidth(text), th = c.TextHeight(text);
    int v = 0, hz = HAlignShown();
    for (int i = 0; i < 3; ++i)
      if (vRadios_[static_cast<size_t>(i)]->Checked()) v = i;
    // hz is the screen index, so 1 is the centre. With w = 216 and a text 100 wide, x is 1, 58 or
    // 115, which leaves a one-pixel margin at the left and right.
    const int x = hz == 0 ? 1 : hz == 1 ? (w - tw) / 2 : w - 1 - tw;
    const int yy = v == 0 ? 1 : v == 1 ? (h - th) / 2 : h - 1 - th;
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextRect({1, 1, w - 1, h - 1}, x, yy, text);
  };

  const char* const buttons[] = {"Новый", "Сохранить", "Сохранить как", "Удалить"};
  for (int i = 0; i < 4; ++i) {
    // EnableControls reaches Save and Delete as buttons_[1] and buttons_[3], so these four must be
    // added first and in this order. mrNone keeps the window open after a press.
    platform::TButtonControl& b = AddButton(FromUtf8(buttons[i]), 8 + 104 * i, 584, 98, 28, mrNone);
    b.OnClick = [this, i] {
      if (i == 0) New();
      else if (i == 1) Save();
      else if (i == 2) SaveAs();
      else Delete();
    };
  }
  AddButton(FromUtf8("Применить"), 592, 584, 96, 28, mrNone).OnClick = [this] { Apply(); };
  AddButton(FromUtf8("Отмена"), 696, 584, 96, 28, mrCancel);
  SetScope(0);
}

TfrmStyleManager::~TfrmStyleManager() = default;

// Returns the screen index (0 left, 1 centre, 2 right), not the stored Alignment; callers that
// compare or save must translate it. With no button checked it answers left.
int TfrmStyleManager::HAlignShown() const {
  for (int i = 0; i < 3; ++i)
    if (hRadios_[static_cast<size_t>(i)]->Checked()) return i;
  return 0;
}

// Takes the name from styles_, which runs parallel to the list's entries; with no selection it is
// empty.
std::string TfrmStyleManager::SelectedStyle() const {
  const int i = list_.ItemIndex();
  return i >= 0 && i < static_cast<int>(styles_.size()) ? styles_[static_cast<size_t>(i)] : std::string();
}

// The read-only suffix is only drawn. styles_ keeps the bare name, so searching and saving never
// meet the suffix. The index must be a valid one in styles_.
void TfrmStyleManager::DrawStyleItem(platform::TCanvas& c, int index, const platform::TRect& row, bool selected) {
  const std::string& name = styles_[static_cast<size_t>(index)];
  const bool special = IsSpecialStyle(name);
  c.Brush() = {selected ? kSelected : platform::TColor{0xFFFFFF}, platform::TBrushStyle::bsSolid};
  c.FillRect(selected ? platform::TRect{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1} : row);
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Font().style = special ? platform::fsBold : 0u;
  c.Font().color = 0;
  const std::string text = special ? name + FromUtf8(" (только для чтения)") : name;
  c.TextOut(row.left + 2, row.top + (row.bottom - row.top - c.TextHeight(text)) / 2, text);
  // Later rows may be painted on the same canvas, so the bold of a special style is taken off
  // again.
  c.Font().style = 0;
}

// Rebuilds the list from ini_ and selects the named style, or the default when the name is not
// found. Selecting goes through SelectStyle, so it may ask to save the style shown before, and
// does nothing more if shown_ is already the wanted one.
void TfrmStyleManager::FillStyleList(const std::string& name) {
  styles_ = StyleListOf(ini_);
  list_.Items.clear();
  for (const std::string& s : styles_) list_.Items.push_back({s, false});
  list_.ItemsChanged();
  int at = 0;
  for (size_t i = 0; i < styles_.size(); ++i)
    if (styles_[i] == name) at = static_cast<int>(i);
  list_.SetItemIndex(at);
  SelectStyle(at);
}

void TfrmStyleManager::SelectStyle(int index) {
  if (index < 0 || index >= static_cast<int>(styles_.size())) return;
  const std::string name = styles_[static_cast<size_t>(index)];
  // Choosing the shown style again keeps its unsaved edits. A caller that needs a real reload must
  // clear shown_ first, as Delete does.
  if (name == shown_ && !shown_.empty()) return;
  // The question concerns the style being left, so it must come before shown_ and the controls
  // change. Any answer but OK drops the edits, and the new style is selected either way.
  if (!shown_.empty() && Changed() &&
      Ask("C" + Quoted("тиль \"", shown_, "\" был изменен. Сохранить стиль?"), platform::MB_ICONQUESTION) ==
          platform::IDOK)
    SaveUnder(shown_);
  // Needed because a search or PressOwn arrives with only an index and has not moved the list's
  // selection.
  list_.SetItemIndex(index);
  styleSearch_.SetText(name);
  shown_ = name;
  ReadIntoControls();
}

// Loads the style named by shown_ and makes it the state Changed compares with. Edits not yet
// saved are overwritten, so callers must offer to save them before.
void TfrmStyleManager::ReadIntoControls() {
  std::vector<std::string> installed;
  for (const TListItem& f : fonts_.Items) installed.push_back(f.Text);
  style_.Read(ini_, shown_, installed);
  modes_ = style_.Modes;
  int font = -1;
  for (size_t i = 0; i < fonts_.Items.size(); ++i)
    if (platform::AnsiSameText(fonts_.Items[i].Text, style_.FontName)) font = static_cast<int>(i);
  // Happens when the style has no font name, or when even the Tahoma substitute is not in the
  // list: the first font is shown, but with the mode set not to apply it.
  if (font < 0) {
    modes_[saFontName] = 0;
    font = fonts_.Items.empty() ? -1 : 0;
  }
  fonts_.SetItemIndex(font);
  const std::vector<std::string> sizes = StyleSizes();
  const auto size = std::find(sizes.begin(), sizes.end(), style_.fSize);
  if (size == sizes.end()) modes_[saSize] = 0;
  size_.SetItemIndex(size == sizes.end() ? 0 : static_cast<int>(size - sizes.begin()));
  // -1 means that no colour is stored; black text on white is then shown.
  fontColor_ = style_.FontColor == -1 ? 0 : static_cast<platform::TColor>(style_.FontColor);
  background_ = style_.BkColor == -1 ? 0xFFFFFF : static_cast<platform::TColor>(style_.BkColor);
  fontColorPanel_.SetColor(fontColor_ & 0xFFFFFF);
  backgroundPanel_.SetColor(background_ & 0xFFFFFF);
  fontColorPanel_.Restyle();
  backgroundPanel_.Restyle();
  bold_.SetChecked(style_.FontBold == 1);
  italic_.SetChecked(style_.FontItalic == 1);
  underline_.SetChecked(style_.FontUnderline == 1);
  strike_.SetChecked(style_.FontStrikeOut == 1);
  vert_.SetChecked(style_.Vert == 1);
  if (style_.Layout >= 0 && style_.Layout <= 2)
    for (int i = 0; i < 3; ++i) vRadios_[static_cast<size_t>(i)]->SetChecked(i == style_.Layout);
  if (style_.Alignment >= 0 && style_.Alignment <= 2) {
    // Stored 1 (right) is the third button and stored 2 (centre) the second. SaveUnder and Changed
    // make the reverse change, so the three places must agree.
    const int shownIndex = style_.Alignment == 0 ? 0 : style_.Alignment == 1 ? 2 : 1;
    for (int i = 0; i < 3; ++i) hRadios_[static_cast<size_t>(i)]->SetChecked(i == shownIndex);
  }
  tree_->RootName = shown_;
  tree_->RootExpanded = true;
  tree_->Invalidate();
  EnableControls();
  Redraw();
}

bool TfrmStyleManager::ControlEnabled(int attr) const { return !IsSpecialStyle(shown_) && modes_[attr] == smApplied; }

// Has to run after each change of shown_ or modes_, as it derives the enabled state from them
// alone. New and Save As stay enabled for a special style, so it can serve as the start of an
// ordinary one.
void TfrmStyleManager::EnableControls() {
  const bool ordinary = !IsSpecialStyle(shown_);
  for (platform::TButtonControl* b : {buttons_[1].get(), buttons_[3].get()}) b->SetEnabled(ordinary);
  group_.SetEnabled(ordinary);
  tree_->Enabled = ordinary;
  tree_->Invalidate();
  const auto on = [this](int attr) { return ControlEnabled(attr); };
  fonts_.SetVisible(true);
  fontSearch_.SetReadOnly(!on(saFontName));
  size_.SetEnabled(on(saSize));
  fontColorButton_.SetEnabled(on(saFontColor));
  backgroundButton_.SetEnabled(on(saBkColor));
  bold_.SetEnabled(on(saBold));
  italic_.SetEnabled(on(saItalic));
  underline_.SetEnabled(on(saUnderline));
  strike_.SetEnabled(on(saStrikeOut));
  vert_.SetEnabled(on(saVert));
  for (auto& r : vRadios_) r->SetEnabled(on(saLayout));
  for (auto& r : hRadios_) r->SetEnabled(on(saAlignment));
}

void TfrmStyleManager::Redraw() { preview_->Invalidate(); }

void TfrmStyleManager::SetFontColor(platform::TColor c) {
  fontColor_ = c;
  fontColorPanel_.SetColor(c & 0xFFFFFF);
  fontColorPanel_.Restyle();
  Redraw();
}

// Takes an attribute, not a tree entry, and ignores values out of range. Only modes_ changes;
// style_.Modes keeps the saved mode, and the difference is what makes Changed report the edit.
void TfrmStyleManager::SetMode(int attr, int mode) {
  if (attr < 0 || attr >= kStyleAttrs || mode < 0 || mode > 2) return;
  modes_[attr] = mode;
  EnableControls();
}

void TfrmStyleManager::SetAllModes(int mode) {
  for (int a = 0; a < kStyleAttrs; ++a) modes_[a] = mode;
  EnableControls();
}

int TfrmStyleManager::Scope() const {
  for (size_t i = 0; i < applyRadios_.size(); ++i)
    if (applyRadios_[i]->Checked()) return static_cast<int>(i);
  return -1;
}

// An index outside the group clears every button, and Scope then returns -1.
void TfrmStyleManager::SetScope(int index) {
  for (size_t i = 0; i < applyRadios_.size(); ++i) applyRadios_[i]->SetChecked(static_cast<int>(i) == index);
}

// A control's value counts only while its mode is "applied", since otherwise the value has no
// effect. Switching bold from "applied" to "as in the form" is still noticed, by the comparison of
// modes at the end.
bool TfrmStyleManager::Changed() {
  if (IsSpecialStyle(shown_)) return false;
  const auto applied = [this](int a) { return modes_[a] == smApplied; };
  const int f = fonts_.ItemIndex();
  const std::string font = f >= 0 ? fonts_.Items[static_cast<size_t>(f)].Text : std::string();
  const auto flag = [](const platform::TCheckControl& c) { return static_cast<int8_t>(c.Checked() ? 1 : 0); };
  int v = -1;
  for (int i = 0; i < 3; ++i)
    if (vRadios_[static_cast<size_t>(i)]->Checked()) v = i;
  const int h = HAlignShown(), hValue = h == 0 ? 0 : h == 1 ? 2 : 1;
  if ((applied(saFontName) && !platform::AnsiSameText(font, style_.FontName)) ||
      (applied(saSize) && size_.Text() != style_.fSize) ||
      (applied(saFontColor) && static_cast<int32_t>(fontColor_) != style_.FontColor) ||
      (applied(saBkColor) && static_cast<int32_t>(background_) != style_.BkColor) ||
      (applied(saBold) && flag(bold_) != style_.FontBold) || (applied(saItalic) && flag(italic_) != style_.FontItalic) ||
      (applied(saUnderline) && flag(underline_) != style_.FontUnderline) ||
      (applied(saStrikeOut) && flag(strike_) != style_.FontStrikeOut) || (applied(saVert) && flag(vert_) != style_.Vert) ||
      (applied(saLayout) && v != style_.Layout) || (applied(saAlignment) && hValue != style_.Alignment))
    return true;
  return modes_ != style_.Modes;
}

// Stores all the controls and modes under the name and writes the file at once. It overwrites
// without asking, so callers put the question first.
void TfrmStyleManager::SaveUnder(const std::string& name) {
  TTPFontStyle s;
  s.Name = name;
  const int f = fonts_.ItemIndex();
  s.FontName = f >= 0 ? fonts_.Items[static_cast<size_t>(f)].Text : std::string();
  s.fSize = size_.Text();
  s.FontColor = static_cast<int32_t>(fontColor_);
  s.BkColor = static_cast<int32_t>(background_);
  s.FontBold = bold_.Checked() ? 1 : 0;
  s.FontItalic = italic_.Checked() ? 1 : 0;
  s.FontUnderline = underline_.Checked() ? 1 : 0;
  s.FontStrikeOut = strike_.Checked() ? 1 : 0;
  s.Vert = vert_.Checked() ? 1 : 0;
  s.Layout = 0;
  for (int i = 0; i < 3; ++i)
    if (vRadios_[static_cast<size_t>(i)]->Checked()) s.Layout = i;
  const int h = HAlignShown();
  s.Alignment = h == 0 ? 0 : h == 1 ? 2 : 1;
  s.Modes = modes_;
  s.Write(ini_);
  ini_.Save(platform::NativePath(iniFile_));
  // Saving the shown style makes it the new base for Changed, so the same edits are not asked
  // about again. Under another name style_ must stay, because the controls still belong to shown_.
  if (name == shown_) style_ = s;
}

// Either answer lets the caller go on and the result is true in both cases; refusing only means
// that the shown style is not saved.
bool TfrmStyleManager::OfferSave() {
  if (!Changed()) return true;
  if (Ask("C" + Quoted("тиль \"", shown_, "\" был изменен. Сохранить стиль?"), platform::MB_ICONQUESTION) ==
      platform::IDOK)
    SaveUnder(shown_);
  return true;
}

std::optional<std::string> TfrmStyleManager::AskName() {
  return platform::RunInputQuery({FromUtf8("Введите имя стиля"), FromUtf8("Имя стиля"), FromUtf8("Новый стиль")});
}

void TfrmStyleManager::New() {
  OfferSave();
  const std::optional<std::string> name = AskName();
  if (!name) return;
  // A taken name is not overwritten; after the warning the existing style is selected.
  if (ini_.SectionExists(*name) || IsSpecialStyle(*name)) {
    Ask(Quoted("Стиль \"", *name, "\" уже существует!"), platform::MB_ICONWARNING);
    FillStyleList(*name);
    return;
  }
  // The new style starts as a copy of the default: its values are loaded into the controls and
  // saved under the new name. As shown_ is then a special style, FillStyleList switches to the new
  // one without a save question.
  shown_ = DefaultStyleName();
  ReadIntoControls();
  SaveUnder(*name);
  FillStyleList(*name);
  // Must follow FillStyleList, which reads the stored modes back into modes_ and would undo this.
  SetAllModes(smApplied);
  tree_->Invalidate();
}

// The first question is about the old style only. Whatever the answer, the controls keep their
// values, and those are what is stored under the new name.
void TfrmStyleManager::SaveAs() {
  OfferSave();
  const std::optional<std::string> name = AskName();
  if (!name) return;
  if (*name == DefaultStyleName()) {
    platform::MessageBox(FromUtf8("Стиль \"Стиль по умолчанию\" перезаписать нельзя!"), Title(),
                         platform::MB_ICONWARNING);
    return;
  }
  if (ini_.SectionExists(*name) &&
      Ask(Quoted("Стиль \"", *name, "\" уже существует! Перезаписать?"), platform::MB_ICONQUESTION) != platform::IDOK)
    return;
  // The controls now show the style of the new name.
  shown_ = *name;
  // With shown_ already set to the new name, SaveUnder also renews style_, and FillStyleList finds
  // the style already shown, so it neither asks nor reloads.
  SaveUnder(*name);
  FillStyleList(*name);
}

void TfrmStyleManager::Save() {
  if (shown_ == DefaultStyleName()) {
    platform::MessageBox(FromUtf8("Стиль \"Стиль по умолчанию\" перезаписать нельзя!"), Title(),
                         platform::MB_ICONWARNING);
    return;
  }
  // The other special styles are left alone without a message.
  if (IsSpecialStyle(shown_)) return;
  if (Ask(Quoted("Перезаписать стиль \"", shown_, "\"?"), platform::MB_ICONQUESTION) == platform::IDOK) SaveUnder(shown_);
}

void TfrmStyleManager::Delete() {
  const std::string name = SelectedStyle();
  if (name.empty()) return;
  if (IsSpecialStyle(name)) {
    platform::MessageBox(Quoted("Стиль \"", name, "\" удалить нельзя!"), Title(), platform::MB_ICONWARNING);
    return;
  }
  if (Ask(Quoted("Удалить стиль \"", name, "\"?"), platform::MB_ICONQUESTION) != platform::IDOK) return;
  const int at = list_.ItemIndex();
  ini_.EraseSection(name);
  ini_.Save(platform::NativePath(iniFile_));
  const std::vector<std::string> before = styles_;
  std::string next;
  // Selects the entry above the deleted one: for default, field, A, B, deleting B selects A and
  // deleting A selects field.
  if (before.size() > 1) next = at > 0 ? before[static_cast<size_t>(at - 1)] : before[1];
  // Without this, selecting the next style could find the deleted one changed and offer to save
  // it, which would write its section back.
  shown_.clear();
  FillStyleList(next);
}

// Unlike a change of selection, refusing to save here stops the action and keeps the window open,
// so the caller only receives a style whose stored form matches the controls.
void TfrmStyleManager::Apply() {
  if (Changed()) {
    if (Ask("C" + Quoted("тиль \"", shown_, "\" был изменен. Сохранить стиль?"), platform::MB_ICONQUESTION) !=
        platform::IDOK)
      return;
    SaveUnder(shown_);
  }
  SetModalResult(mrOk);
}

void TfrmStyleManager::Shown() {
  // Reads the style again if one has been selected; with shown_ empty there is nothing to load.
  if (!shown_.empty()) ReadIntoControls();
}

void TfrmStyleManager::FontSearchKey(char typed, bool escape) {
  if (escape) {
    fontSearch_.SetText("");
    return;
  }
  // Enter adds nothing and repeats the search from the next font; other control characters are
  // dropped. The cast matters because Cyrillic letters in a one-byte code page are negative as a
  // signed char and would be taken for control characters.
  if (typed != '\r' && static_cast<unsigned char>(typed) < 0x20) return;
  const std::string text = fontSearch_.Text() + (typed == '\r' ? std::string() : std::string(1, typed));
  fontSearch_.SetText(text);
  std::vector<std::string> names;
  for (const TListItem& f : fonts_.Items) names.push_back(f.Text);
  const int found = SearchAfter(names, fonts_.ItemIndex(), text);
  if (found >= 0) fonts_.SetItemIndex(found);
  Redraw();
}

void TfrmStyleManager::StyleSearchKey(char typed, bool escape) {
  if (escape) {
    styleSearch_.SetText("");
    return;
  }
  if (typed != '\r' && static_cast<unsigned char>(typed) < 0x20) return;
  const std::string text = styleSearch_.Text() + (typed == '\r' ? std::string() : std::string(1, typed));
  const int found = SearchAfter(styles_, list_.ItemIndex(), text);
  // Moving to a found style is a full selection, so it may first ask about unsaved edits of the
  // current one.
  if (found >= 0) SelectStyle(found);
  // Set last on purpose: SelectStyle puts the full style name into this field, and the next typed
  // letter has to extend the typed text instead.
  styleSearch_.SetText(text);
}

// Finds the item by its visible caption, in the order menu, styles, check boxes, radio buttons,
// and the first match wins: a style named like a check box is selected and the box is not pressed.
// False means that the caption is none of these.
bool TfrmStyleManager::PressOwn(const std::string& caption) {
  for (size_t i = 0; i < treeMenu_.Items.size(); ++i)
    if (caption == treeMenu_.Items[i].Caption) {
      if (i < 2)
        tree_->ExpandAll(i == 0);
      else
        SetAllModes(static_cast<int>(i) - 2);
      tree_->Invalidate();
      return true;
    }
  for (size_t i = 0; i < styles_.size(); ++i)
    if (caption == styles_[i]) {
      SelectStyle(static_cast<int>(i));
      return true;
    }
  for (platform::TCheckControl* c : {&bold_, &italic_, &underline_, &strike_, &vert_})
    if (caption == c->Caption() && c->Enabled()) {
      c->ClickBox();
      return true;
    }
  // One search serves all three groups because their captions differ; even the two centre
  // alignments are worded differently.
  for (auto* group : {&applyRadios_, &vRadios_, &hRadios_})
    for (auto& r : *group)
      if (caption == r->Caption() && r->Enabled()) {
        r->ClickBox();
        return true;
      }
  return false;
}

}  // namespace kv::planning

using namespace kv::planning;

// Returns 1 when a style was applied, with its name and scope handed back, and 0 otherwise. A null
// scope is accepted and means the first choice, the current field.
KV_EXPORT int32_t kvStyleManager(const char* iniFile, char** styleName, int32_t* scope) {
  return Guarded<int32_t>(0, [&] {
    std::vector<std::string> fonts;
    for (const std::string& f : kv::platform::ScreenFontNames()) fonts.push_back(kv::platform::FromUtf8(f));
    TfrmStyleManager w(InText(iniFile), fonts);
    OwnByHostWindow(w.Form());
    SetFormPosition(w.Form());
    // Must come before ShowModal, since it fills the list and loads the first style. An unknown or
    // empty name selects the default style.
    w.FillStyleList(styleName ? InText(*styleName) : std::string());
    w.SetScope(scope ? *scope : 0);
    // On cancel the caller's name and scope stay untouched, but styles saved or deleted meanwhile
    // remain so in the ini file.
    if (w.ShowModal() != mrOk) return 0;
    if (scope) *scope = w.Scope();
    const std::string chosen = w.SelectedStyle();
    if (chosen.empty()) return 0;
    SetOutText(styleName, chosen);
    return 1;
  });
}
