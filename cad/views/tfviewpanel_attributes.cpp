// The drawing attributes: the five combos of "Установки чертежа" with their
// owner drawing, the font list, the cursor names of setKcadModeStr, and the work of the
// nine exports the run-time calls.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tformsetup.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "core/string_helpers.h"
#include "graphics/kgr_view.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/cursors.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// The order is the numbering: CB_ColorChange stores item index + 1 as LineStyle, and the drawing
// code picks pen width and style by the same index, so reordering the captions changes both.
constexpr const char* kLineStyles[] = {"основная", "тонкая", "пунктир", "штрих-пунктир"};
// Positions matter: CB_FontSizeExit falls back to item 0 ("1.8") and InitAttributes starts with
// item 2 ("3.5").
constexpr const char* kSizes[] = {"1.8", "2.5", "3.5", "5", "7", "10", "14", "20"};

struct TColourItem {
  const char* caption;
  uint8_t r, g, b;
};
// Items run against the colour numbers: the number is 15 - index, so item 0 (white) is colour 15,
// item 3 is colour 12 and item 15 (black) is colour 0.
constexpr TColourItem kColours[16] = {
    {"белый", 255, 255, 255},       {"желтый", 255, 255, 0},       {"светло-фиолетовый", 255, 0, 255},
    {"светло-красный", 255, 0, 0},  {"светло-голубой", 0, 255, 255}, {"светло-зеленый", 0, 255, 0},
    {"светло-синий", 0, 0, 255},    {"темно-серый", 128, 128, 128}, {"светло-серый", 192, 192, 192},
    {"коричневый", 128, 128, 0},    {"фиолетовый", 128, 0, 128},   {"красный", 128, 0, 0},
    {"голубой", 0, 128, 128},       {"темно-зеленый", 0, 128, 0},  {"темно-синий", 0, 0, 128},
    {"черный", 0, 0, 0}};

// Names are kept in lower case because SetKcadModeStr lowers its input and KcadCursorOfName then
// compares exactly. "crselect" maps to -2, the same value an unknown name gives.
constexpr struct {
  const char* name;
  int32_t cursor;
} kCursorNames[] = {
    {"crlinefree", 11},   {"crparallel", 12},  {"crselect", -2},        {"crerase", 6},         {"crcircle", 13},
    {"crarc", 14},        {"crbox", 15},       {"crsizel", 16},         {"crsizer", 17},        {"crsizea", 18},
    {"crformat", 19},     {"crgtabl", 20},     {"crgtablout", 21},      {"crpoz", 22},          {"crtrs", 23},
    {"crsher", 24},       {"crtext", 25},      {"crhatch", 26},         {"crbitmap", 27},       {"crkont", 28},
    {"crnormcut", 29},    {"crextend1", 30},   {"crextend2", 31},       {"crtrimcut1", 32},     {"crtrimcut2", 33},
    {"crdivide1", 34},    {"crdivide2", 35},   {"crroundcuts", 36},     {"crlinecuts", 37},     {"crdestroy", 38},
    {"crimpp", 39},       {"crimplc", 40},     {"crimpgeom", 41},       {"crgrahpbygeom", 42},  {"crselectblockmode", 43},
    {"crmoveblock", 44},  {"crrotateblock", 45}, {"crmirror", 46},      {"crscaleblock", 47},   {"crrestoreblock", 48}};

std::string AttributesUpper(std::string s) { return platform::AnsiUpperCase(s); }

std::string AttributesTrim(std::string_view s) {
  // The cast to unsigned char keeps bytes from 0x80 up, such as Cyrillic letters in an ANSI code
  // page, from comparing as negative and being trimmed as blanks.
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return std::string(s.substr(a, b - a));
}

// Accepts a comma or a point as the decimal mark and requires the whole text to be a finite
// number: "3,5" gives 3.5, "3.5x" fails. A failed parse may still have overwritten value, so
// callers that need a default set it again.
bool AttributesParseNumber(const std::string& text, double& value) {
  std::string t = AttributesTrim(text);
  std::replace(t.begin(), t.end(), ',', '.');
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end && *end == 0 && std::isfinite(value);
}

// The project segment that attribute changes are written to, or null when nothing may be written:
// while a segment is loading its own settings into the panel, or when the current tab is not of
// kind 3.
tXBSegmentData* AttributesProjectSegment() {
  if (KcadApplyingSegment()) return nullptr;
  const int32_t page = KcadCurrentPage();
  const auto& tabs = KcadTabs();
  if (page < 0 || page >= static_cast<int32_t>(tabs.size()) || tabs[static_cast<size_t>(page)].Kind != 3) return nullptr;
  return XbCurrentSegment();
}

}  // namespace

int32_t KcadCursorOfName(std::string_view name) {
  for (const auto& c : kCursorNames)
    if (name == c.name) return c.cursor;
  return -2;
}

// An index outside 0..15 gives 0, which is also the value of the black item.
uint32_t KcadColourItemRGB(int item) {
  if (item < 0 || item > 15) return 0;
  return platform::RGB(kColours[item].r, kColours[item].g, kColours[item].b);
}

// Fills the combos, hooks their handlers, then sets the starting selections. LoadFontList has to
// come before the font selection because it rebuilds that list, and CB_ColorChange(false) comes
// after the selections because it reads the fields back from the combos.
void TFViewPanel::InitAttributes() {
  std::vector<std::string> styles, colours, sizes, layers;
  for (const char* s : kLineStyles) styles.push_back(FromUtf8(s));
  for (const TColourItem& c : kColours) colours.push_back(FromUtf8(c.caption));
  for (const char* s : kSizes) sizes.push_back(s);
  for (int i = 1; i <= 255; ++i) layers.push_back(std::to_string(i));
  CB_LineStyle.SetItems(styles);
  CB_Color.SetItems(colours);
  CB_FontSize.SetItems(sizes);
  CB_Layer.SetItems(layers);
  CB_LineStyle.SetItemHeight(16);
  CB_Color.SetItemHeight(16);
  CB_LineStyle.OnDrawItem = [](platform::TCanvas& c, int index, const platform::TRect& r, bool selected) {
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = platform::ColorToRGB(selected ? platform::clHighlight : platform::clWindow);
    c.FillRect(r);
    const platform::TColor ink = platform::ColorToRGB(selected ? platform::clHighlightText : platform::clWindowText);
    c.Pen().color = ink;
    // Item 0 is told apart by a double-width line, items 2 and 3 by dash patterns; item 1 is a
    // plain thin line.
    c.Pen().width = index == 0 ? 2 : 1;
    c.Pen().style = index == 2 ? platform::TPenStyle::psDash
                    : index == 3 ? platform::TPenStyle::psDashDot
                                 : platform::TPenStyle::psSolid;
    const int y = (r.top + r.bottom) / 2;
    c.MoveTo(r.left + 2, y);
    c.LineTo(r.left + 65, y);
    // The pen goes back to solid, width 1, so the sample's style does not carry over to later
    // drawing; the clear brush lets the text keep the row's highlight behind it.
    c.Pen().style = platform::TPenStyle::psSolid;
    c.Pen().width = 1;
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = ink;
    // The clamp keeps an index outside the list from reading past the table: -1 draws the first
    // caption.
    const std::string text = FromUtf8(kLineStyles[std::clamp(index, 0, 3)]);
    c.TextOut(r.left + 70, r.top + (r.Height() - c.TextHeight(text)) / 2, text);
  };
  CB_Color.OnDrawItem = [](platform::TCanvas& c, int index, const platform::TRect& r, bool selected) {
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = platform::ColorToRGB(selected ? platform::clHighlight : platform::clWindow);
    c.FillRect(r);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = platform::ColorToRGB(selected ? platform::clHighlightText : platform::clWindowText);
    const std::string text = FromUtf8(kColours[std::clamp(index, 0, 15)].caption);
    c.TextOut(r.left + 24, r.top + (r.Height() - c.TextHeight(text)) / 2, text);
    // The swatch is a black frame with the colour inset by two pixels, so the white item still
    // shows on a white row. In a 16-pixel row the frame is 14 high and the fill 10.
    c.Brush().style = platform::TBrushStyle::bsSolid;
    c.Brush().color = 0;
    c.FrameRect({r.left + 2, r.top + 1, r.left + 20, r.bottom - 1});
    c.Brush().color = static_cast<platform::TColor>(KcadColourItemRGB(index));
    c.FillRect({r.left + 4, r.top + 3, r.left + 18, r.bottom - 3});
  };
  CB_LineStyle.OnChange = [this] { CB_ColorChange(true, &CB_LineStyle); };
  CB_Color.OnChange = [this] { CB_ColorChange(true, &CB_Color); };
  CB_FontName.OnChange = [this] { CB_ColorChange(true, &CB_FontName); };
  CB_FontSize.OnChange = [this] { CB_ColorChange(true, &CB_FontSize); };
  CB_Layer.OnChange = [this] { CB_LayerChange(true); };
  CB_FontSize.OnKeyPress = [](char& key) {
    // CB_FontSizeKeyPress: digits, ".", Backspace and Enter pass ("-" too, then dropped).
    const bool pass = (key >= '0' && key <= '9') || key == '.' || key == '-' || key == '\b' || key == '\r';
    // Zeroing the key swallows it. A typed comma is dropped here too, although the number parser
    // would accept one.
    if (!pass || key == '-') key = 0;
  };
  CB_KavroProg.SetItems({});
  // FormCreate's order.
  CB_Color.SetItemIndex(0);
  CB_LineStyle.SetItemIndex(0);
  LoadFontList();
  // The second font is preferred; with fewer than two in the list the first is taken.
  CB_FontName.SetItemIndex(CB_FontName.Items().size() >= 2 ? 1 : 0);
  CB_Layer.SetItemIndex(0);
  CB_FontSize.SetItemIndex(2);
  // With the selections above this yields LineStyle 1, Colour 15 and FontSize 3.5.
  CB_ColorChange(false);
  Layer = 0;
  FillAttachedPrograms();
}

void TFViewPanel::CB_FontSizeExit() {
  double v = 0;
  if (!AttributesParseNumber(CB_FontSize.Text(), v) || v == 0) CB_FontSize.SetItemIndex(0);
}

// Recomputes line style, colour, font and size together from the combos, whichever one changed,
// then passes them to the model library, the hatch being edited and the project segment. The
// sender only decides the focus move and the hatch recolouring.
void TFViewPanel::CB_ColorChange(bool fromCombo, const platform::TComboBoxControl* sender) {
  // Without a selection the index is -1, which would give LineStyle 0 and, below, Colour 16; the
  // first item is selected instead.
  if (CB_LineStyle.ItemIndex() < 0) CB_LineStyle.SetItemIndex(0);
  if (CB_Color.ItemIndex() < 0) CB_Color.SetItemIndex(0);
  LineStyle = CB_LineStyle.ItemIndex() + 1;
  Colour = 15 - CB_Color.ItemIndex();
  FontIndex = CB_FontName.ItemIndex() + 1;
  double size = 3.5;
  // The parser can leave a partial value behind on failure, hence the second assignment of 3.5.
  if (!AttributesParseNumber(CB_FontSize.Text(), size)) size = 3.5;
  FontSize = size;
  // After a user's pick in the style, colour or font combo, the keyboard focus goes to the menu
  // tool bar. The size box is left out, so focus stays there while a number is being typed.
  if (fromCombo && sender && sender != &CB_FontSize && sender != &CB_Layer && e_.Main)
    for (auto& b : e_.Main->ToolBars)
      if (b->Name == "MenuToolBar") platform::FocusWindow(b->Control.NativeWindow());
  TKcadModelLibrary& lib = KcadModelLibrary();
  if (lib.NotifyAttributeChange) lib.NotifyAttributeChange();
  // Recolours only when the colour combo itself was the sender and there is a current hatch record
  // (page not negative); a change of style or font leaves the hatch alone.
  if (IsHatchEditMode() && sender == &CB_Color && HatchPage >= 0 && OtherCommand) OtherCommand("RecolourEditedHatch");
  if (tXBSegmentData* seg = AttributesProjectSegment()) {
    seg->SetLineType(static_cast<uint8_t>(LineStyle));
    seg->SetColor(Colour);
    // The segment gets the text shown in the combo, which may be an alias from the settings rather
    // than the font's table name.
    seg->SetFontName(CB_FontName.Text());
    seg->SetFontSize(FontSize);
  }
}

// Turns the combo's text into a layer number 1..255, through the layer form's lookup when it is
// set and by parsing the text otherwise. The result goes to the Layer field, the segment and an
// edited hatch.
void TFViewPanel::CB_LayerChange(bool fromCombo) {
  TKcadLayerForm& form = KcadLayerForm();
  int32_t number = form.LayerByName ? form.LayerByName(CB_Layer.Text()) : 0;
  if (!form.LayerByName) {
    // Without the layer form the combo's names are the numbers "1" .. "255".
    double v = 0;
    // The floor test admits whole numbers only: "7" gives 7, while "2.5" or "300" leaves 0, which
    // becomes layer 1 below.
    if (AttributesParseNumber(CB_Layer.Text(), v) && v >= 1 && v <= 255 && v == std::floor(v)) number = static_cast<int32_t>(v);
  }
  if (number < 1 || number > 255) number = 1;
  // The layer form counts from 0, so layer 5 is its 4. It is updated only for a change made in the
  // combo.
  if (fromCombo) {
    form.CurrentLayer = number - 1;
    if (form.SelectLayer) form.SelectLayer(number - 1);
  }
  Layer = number;
  if (tXBSegmentData* seg = AttributesProjectSegment()) seg->SetCurrentLayer(number);
  if (IsHatchEditMode() && HatchPage >= 0 && OtherCommand) OtherCommand("RelayerEditedHatch");
}

// Rebuilds the font combo and FontTable in the same order, so that FontIndex (combo index + 1)
// addresses both. Fonts come from the current XML base on an XML page, otherwise from the
// run-time, and are topped up to ten from the settings' font grid.
void TFViewPanel::LoadFontList() {
  CB_FontName.ClearItems();
  TDogFontTable table{};
  table.Code = 28;
  table.Length = 163;
  if (KcadXmlPage() && XbOpenedBases && XbOpenedBases->GetCurrent()) {
    const tXMLBase& base = XbOpenedBases->GetCurrent()->Base();
    for (int32_t i = 0; i < base.FontCount() && i < 10; ++i) {
      tXBKavroFont f;
      base.GetFont(i, f);
      table.Name[i] = std::string_view(f.Name).substr(0, 12);
      table.Slant[i] = static_cast<int16_t>(f.Angle);
    }
  } else if (const auto get = KcadRuntime().GetFntTab) {
    get(&table);
  }
  // The listed fonts: the table's up to its first empty name.
  struct TFont {
    std::string name;
    int angle;
  };
  std::vector<TFont> fonts;
  // An empty name ends the list even if later entries are filled. Names are upper-cased so the
  // comparisons with the settings grid ignore case.
  for (int i = 0; i < 10 && !table.Name[i].Empty(); ++i) fonts.push_back({AttributesUpper(table.Name[i].Str()), table.Slant[i]});
  TFormSetUp* setup = e_.SetUpForm.get();
  if (setup && fonts.size() < 10) {
    for (int r = 0; r < setup->SG_DLLfonts.RowCount() && fonts.size() < 10; ++r) {
      const std::string name = AttributesUpper(setup->SG_DLLfonts.Cell(r, 0));
      // Duplicates are judged by name alone; a grid row with the same name but another angle is
      // not added.
      if (name.empty() || std::any_of(fonts.begin(), fonts.end(), [&](const TFont& f) { return f.name == name; }))
        continue;
      double angle = 0;
      AttributesParseNumber(setup->SG_DLLfonts.Cell(r, 1), angle);
      fonts.push_back({name, static_cast<int>(angle)});
    }
    // The settings' font table is saved only when the list reaches the full ten; a shorter list is
    // put in the alias grid below without this save.
    if (fonts.size() == 10) {
      for (size_t i = 0; i < fonts.size(); ++i) {
        setup->SG_Alias.SetCell(static_cast<int>(i), 0, fonts[i].name);
        setup->SG_Alias.SetCell(static_cast<int>(i), 1, std::to_string(fonts[i].angle));
      }
      setup->SaveFontTable();
      if (const auto get = KcadRuntime().GetFntTab) get(&table);
    }
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    std::string entry = fonts[i].name;
    if (setup) {
      setup->SG_Alias.SetCell(static_cast<int>(i), 0, fonts[i].name);
      setup->SG_Alias.SetCell(static_cast<int>(i), 1, std::to_string(fonts[i].angle));
      for (int r = 0; r < setup->SG_DLLfonts.RowCount(); ++r) {
        if (AttributesUpper(setup->SG_DLLfonts.Cell(r, 0)) != fonts[i].name) continue;
        double angle = 0;
        AttributesParseNumber(setup->SG_DLLfonts.Cell(r, 1), angle);
        const std::string alias = setup->SG_DLLfonts.Cell(r, 2);
        // The alias replaces the name only when the row's angle matches the font's slant. The
        // first row with the name decides, since the loop breaks there either way.
        if (static_cast<int>(angle) == fonts[i].angle && !alias.empty()) entry = alias;
        break;
      }
    }
    CB_FontName.AddItem(entry);
  }
  CB_FontName.SetItemIndex(CB_FontName.Items().empty() ? -1 : 0);
  // Writes the merged list back into the table, names cut to 12 characters, so its entries line up
  // with the combo's items.
  for (size_t i = 0; i < fonts.size(); ++i) {
    table.Name[i] = std::string_view(fonts[i].name).substr(0, 12);
    table.Slant[i] = static_cast<int16_t>(fonts[i].angle);
  }
  FontTable = table;
}

// --- the exports' work ---

TFViewPanel::TEnvInfo TFViewPanel::EnvInfo(size_t maxNameLength) const {
  TEnvInfo r;
  const TKcadModelLibrary& lib = KcadModelLibrary();
  bool fromModel = false;
  if (!lib.Running && !lib.Inserting && PageKind() == 3 && ModelAttributes) {
    TModelAttributes m;
    if (ModelAttributes(m)) {
      fromModel = true;
      r.LineStyle = m.LineStyle, r.Colour = m.Colour, r.Layer = m.Layer, r.FontSize = m.FontSize;
      r.FontName = m.FontName;
      // The panel's index stands in when the model's font is not in the combo. With equal captions
      // the last match wins.
      r.FontIndex = FontIndex;
      const auto& items = CB_FontName.Items();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == m.FontName) r.FontIndex = static_cast<int32_t>(i) + 1;
    }
  }
  if (!fromModel) {
    r.LineStyle = LineStyle, r.Colour = Colour, r.Layer = Layer, r.FontSize = FontSize;
    // FontIndex is 0 when the combo has no selection; falling back to 1 keeps the table lookup
    // below within its ten entries.
    r.FontIndex = FontIndex >= 1 && FontIndex <= 10 ? FontIndex : 1;
    r.FontName = FontTable.Name[r.FontIndex - 1].Str();
  }
  if (r.FontName.size() > maxNameLength) r.FontName.resize(maxNameLength);
  if (const auto get = KcadRuntime().GetFntTab; get && r.FontIndex >= 1 && r.FontIndex <= 10) {
    TDogFontTable t{};
    get(&t);
    r.FontAngle = t.Slant[r.FontIndex - 1];
  }
  // The lowest-numbered pressed button wins: with SB_Catch2 and SB_Catch5 both down the result is
  // 2, and with none down it is 0.
  r.Snap = 0;
  for (int i = 1; i <= 6 && !r.Snap; ++i)
    if (Down("SB_Catch" + std::to_string(i))) r.Snap = i;
  r.One = 1;
  r.Movement = Down("SB_Orto1") ? 1 : 2;
  r.Capture = KigiCatchTolerance();
  r.FromPick = ToolFromPick ? 1 : 0;
  return r;
}

// The caller's buffer must hold 420 bytes. Entries 0..9 take the combo's captions and 10..19 the
// matching run-time "name,slant" texts; clearing first leaves unused entries as empty strings.
void TFViewPanel::GetKcadFonts(uint8_t* buffer) const {
  if (!buffer) return;
  std::memset(buffer, 0, 20 * 21);
  const auto put = [buffer](int entry, std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), 20);
    // Each entry is a length byte followed by up to 20 characters, longer text being cut. Entry
    // 11, for example, starts at byte 231.
    buffer[entry * 21] = static_cast<uint8_t>(n);
    std::memcpy(buffer + entry * 21 + 1, text.data(), n);
  };
  const auto& items = CB_FontName.Items();
  const int n = std::min<int>(static_cast<int>(items.size()), 10);
  TDogFontTable t{};
  if (const auto get = KcadRuntime().GetFntTab) get(&t);
  for (int i = 0; i < n; ++i) {
    put(i, items[static_cast<size_t>(i)]);
    put(10 + i, t.Name[i].Str() + "," + std::to_string(t.Slant[i]));
  }
}

// A pending mode switch is reported once as 10 and cleared by that read; later calls return 0
// while modelling and 1 otherwise.
int32_t TFViewPanel::GetKcadMode() {
  if (ModeSwitchPending) {
    ModeSwitchPending = false;
    return 10;
  }
  return Modelling ? 0 : 1;
}

// Each argument is applied on its own, and one outside its range leaves that attribute as it was,
// so a caller can pass line style 0 or size 0 to keep the current one.
void TFViewPanel::SetKcadDefault(uint32_t lineStyle, uint32_t colour, const std::string& font, double size,
                                 uint32_t layer) {
  if (lineStyle >= 1 && lineStyle <= 4) {
    CB_LineStyle.SetItemIndex(static_cast<int>(lineStyle) - 1);
    CB_ColorChange(false);
  }
  if (colour <= 15) {
    // The inverse of CB_ColorChange's mapping: colour 4 selects item 11, and 15 - 11 gives 4
    // again.
    CB_Color.SetItemIndex(15 - static_cast<int>(colour));
    CB_ColorChange(false);
  }
  // The font is expected as "name,angle", the form GetKcadFonts writes into its second ten
  // entries. Text without a comma, or with nothing before it, changes nothing.
  if (const size_t comma = font.find(','); comma != std::string::npos && comma >= 1) {
    const std::string name = AttributesUpper(font.substr(0, comma));
    double angle = 0;
    if (!AttributesParseNumber(font.substr(comma + 1), angle)) angle = 0;
    TDogFontTable t = FontTable;
    if (const auto get = KcadRuntime().GetFntTab) get(&t);
    // Both name and slant must match, since one name may be listed with several slants. The table
    // position is then used as the combo index, which relies on the two having the same order.
    for (int i = 0; i < 10; ++i)
      if (!t.Name[i].Empty() && AttributesUpper(t.Name[i].Str()) == name && t.Slant[i] == static_cast<int>(angle)) {
        if (i < static_cast<int>(CB_FontName.Items().size())) CB_FontName.SetItemIndex(i);
        CB_ColorChange(false);
        break;
      }
  }
  if (size > 0) {
    char text[40];
    // "%.9g" drops trailing zeros, so 5.0 becomes "5" and 3.5 stays "3.5", as the size list spells
    // them.
    std::snprintf(text, sizeof text, "%.9g", size);
    CB_FontSize.SetText(text);
    CB_ColorChange(false);
  }
  if (layer >= 1 && layer <= 255) {
    TKcadLayerForm& form = KcadLayerForm();
    form.CurrentLayer = static_cast<int32_t>(layer) - 1;
    if (form.SelectLayer) form.SelectLayer(static_cast<int32_t>(layer) - 1);
    if (static_cast<int>(layer) - 1 < static_cast<int>(CB_Layer.Items().size()))
      CB_Layer.SetItemIndex(static_cast<int>(layer) - 1);
    Layer = static_cast<int32_t>(layer);
  }
}

// The busy pair "crhourglass" and "crdefault" is handled before the HintCursor setting is looked
// at, so busy state works with hint cursors off; the other names are then ignored.
void TFViewPanel::SetKcadModeStr(std::string_view name) {
  std::string n = AttributesTrim(name);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TDogPanel* dog = Dog();
  TKcadDebuggerState& d = KcadDebuggerState();
  if (n == "crhourglass") {
    // Only the first request saves the cursor and begins the update. A repeat would save the
    // hourglass as the cursor to restore and leave BeginUpdate without a matching EndUpdate.
    if (!BusyLock && dog) SavedViewCursor = static_cast<int16_t>(dog->PanelCursor());
    if (dog) dog->SetPanelCursor(platform::kHourGlassCursor);
    if (!BusyLock && d.BeginUpdate) d.BeginUpdate();
    BusyLock = true;
    d.Busy = true;
    return;
  }
  if (n == "crdefault") {
    ClearBusy();
    return;
  }
  if (!KcadSetUp().HintCursor) return;
  int32_t cursor = KcadCursorOfName(n);
  // Cursor type 0 uses a second set 50 higher: "crarc" is 14, or 64 in that set. The value -2 is
  // passed on unshifted.
  if (cursor != -2 && KcadSetUp().CursType == 0) cursor += 50;
  if (dog) dog->SetPanelCursor(cursor);
}

// Does nothing unless busy, so it can be called after any run; otherwise it restores the saved
// cursor and calls EndUpdate once for the BeginUpdate of SetKcadModeStr.
void TFViewPanel::ClearBusy() {
  if (!BusyLock) return;
  if (TDogPanel* dog = Dog()) dog->SetPanelCursor(SavedViewCursor);
  BusyLock = false;
  TKcadDebuggerState& d = KcadDebuggerState();
  if (d.EndUpdate) d.EndUpdate();
  d.Busy = false;
}

}  // namespace kv::cad
