// The settings dialog's pages "Библиотеки", "Шрифты" and "Отладчик".
#include <algorithm>
#include <cctype>
#include <charconv>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tformsetup.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

// kBaseFonts is the number of font table slots filled by BaseFontTable and ApplyDefaultFontTable;
// kAvailableFonts has to match the length of kFontFiles.
constexpr int kBaseFonts = 10, kAvailableFonts = 20;

// The order matters: row r of the available fonts shows entry r, its angle and alias come from the
// ini keys numbered r + 1, and the first ten entries make the default font table.
const char* const kFontFiles[kAvailableFonts] = {
    "tr.chr",   "fontr.chr", "fontr1.chr", "lcomrus.chr", "font.fnt", "kavro.fnt", "svar.chr",
    "simp.chr", "euro.chr",  "litt.chr",   "sans.chr",    "scrt.chr", "smal.chr",  "svarka.chr",
    "test.chr", "tscr.chr",  "trip.chr",   "goth.chr",    "lcom.chr", "sv.chr"};

// An item's position is its index into the record's EditorAttrs, so reordering the captions would
// attach them to other attributes.
const char* const kEditorItems[9] = {"Коментарии", "Идентефикаторы",        "Цифры",  "Строки", "Пробелы",
                                     "Остальное",  "Выделение",             "Управляющие операторы",
                                     "Символы"};
// The index of "Выделение" in the list above; this attribute has colours but no font styles.
constexpr int kSelectionItem = 6;

const char* const kPreview[] = {"{ Пример программы }", "System SETS", "P.1=X.0, Y.0", "for i=1 to 4 do begin",
                                "  Cut P1, P1[P1, X(i*10), Y20]", "end", "String P1, \"Text\""};

// Gives the number only if it fills the whole text: "15" gives 15, while "15x" and an empty text
// give the fallback.
int WholeOr(const std::string& text, int fallback) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty() ? n : fallback;
}

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which bytes above 127 would be where char is signed.
std::string SetupUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Registers the button in pageButtons_, the list the destructor uses to take page buttons off
// their sheets; a page button set up without this call would be missed there.
void TFormSetUp::AddButton(platform::TTabSheet& page, platform::TButtonControl& b, const char* caption, int x, int y,
                           int width, std::function<void()> click) {
  b.SetParentWindow(page.NativeWindow());
  b.SetBounds(x, y, width, 24);
  b.SetCaption(FromUtf8(caption));
  b.OnClick = std::move(click);
  pageButtons_.push_back(&b);
}

// --- Библиотеки ---

void TFormSetUp::BuildAliasPage(platform::TTabSheet& page) {
  modelAliasesTree.Columns = {{FromUtf8(" Имя библиотеки"), 180}, {FromUtf8(" Путь"), 294}};
  modelAliasesTree.SetBounds(8, 8, 476, 260);
  modelAliasesTree.SetParentWindow(page.NativeWindow());
  // The name box is looked up at each selection because it is created only further down; no row
  // may be selected before that, or Edit throws.
  modelAliasesTree.OnSelect = [this] {
    Edit("aliasNameEdit").SetText(modelAliasesTree.Cell(modelAliasesTree.Row(), 0));
    UpdateAliasButtons();
  };
  AddButton(page, addAliasBtn, "Добавить", 492, 8, 84, [this] { AddAlias(); });
  AddButton(page, delAliasBtn, "Исключить", 492, 36, 84, [this] { DeleteAlias(); });
  AddButton(page, selAliasBtn, "Выбрать", 492, 64, 84, [this] { ChooseAliasFolder(); });
  AddButton(page, aliasUpBtn, "Вверх", 492, 100, 84, [this] { MoveAlias(-1); });
  AddButton(page, aliasDownBtn, "Вниз", 492, 128, 84, [this] { MoveAlias(1); });
  platform::TEditControl& name = AddEdit(page, "aliasNameEdit", "Имя библиотеки", 8, 276, 476);
  // The other half of the link: typing goes straight into the selected row, so the grid always
  // holds the current names and CheckAliases and InAliases need to read nothing else. With no row
  // selected the text goes nowhere.
  name.Events.Change = [this, &name] {
    if (modelAliasesTree.Row() >= 0) modelAliasesTree.SetCell(modelAliasesTree.Row(), 0, name.Text());
  };
}

// Rebuilds the grid from the shared alias list, dropping unsaved rows, and selects the first row,
// or -1 when the list is empty.
void TFormSetUp::OutAliases() {
  modelAliasesTree.SetRowCount(0);
  for (const tModelAlias& a : ModelAliases()) modelAliasesTree.InsertRow(modelAliasesTree.RowCount(), {a.name, a.path});
  modelAliasesTree.SelectCell(modelAliasesTree.RowCount() ? 0 : -1, 0);
}

// Replaces the shared alias list with the grid's rows in their order. A row without a name or a
// path becomes a blank entry instead of being left out, so the rows after it keep their positions:
// A, B without a path, C gives A, blank, C.
void TFormSetUp::InAliases() {
  tModelAliases aliases;
  for (int r = 0; r < modelAliasesTree.RowCount(); ++r) {
    const std::string &name = modelAliasesTree.Cell(r, 0), &path = modelAliasesTree.Cell(r, 1);
    aliases.push_back(!name.empty() && !path.empty() ? tModelAlias{name, path, ""} : tModelAlias{});
  }
  ModelAliases() = std::move(aliases);
}

// The new row has no path yet, so InAliases stores it as a blank entry until a folder is chosen
// for it.
void TFormSetUp::AddAlias() {
  modelAliasesTree.InsertRow(modelAliasesTree.RowCount(), {FromUtf8("Новая библиотека"), ""});
  modelAliasesTree.SelectCell(modelAliasesTree.RowCount() - 1, 0);
}

// Row() is read a second time because the deletion can leave the old index past the end.
void TFormSetUp::DeleteAlias() {
  modelAliasesTree.DeleteRow(modelAliasesTree.Row());
  modelAliasesTree.SelectCell(modelAliasesTree.Row(), 0);
}

// The buttons are set again because the row may have reached the top or the bottom. The row order
// is what InAliases stores.
void TFormSetUp::MoveAlias(int by) {
  modelAliasesTree.MoveRow(modelAliasesTree.Row(), by);
  UpdateAliasButtons();
}

// With no selection the row is negative and all four buttons are off. In a grid of three rows, row
// 0 cannot go up, and row 2 cannot go down because 2 + 1 is not below 3.
void TFormSetUp::UpdateAliasButtons() {
  const int row = modelAliasesTree.Row(), count = modelAliasesTree.RowCount();
  delAliasBtn.SetEnabled(row >= 0);
  selAliasBtn.SetEnabled(row >= 0);
  aliasUpBtn.SetEnabled(row > 0);
  aliasDownBtn.SetEnabled(row >= 0 && row + 1 < count);
}

void TFormSetUp::ChooseAliasFolder() {
  const int row = modelAliasesTree.Row();
  if (row < 0) return;
  const std::string models = rec_.ModelDir;
  std::string start = modelAliasesTree.Cell(row, 1);
  // "{MODEL}" is 7 characters long, compared without regard to case, and stands for the model
  // folder. A match proves that the text has at least 7 characters, so substr(7) cannot throw; it
  // keeps the rest of the path.
  if (SetupUpper(start.substr(0, 7)) == "{MODEL}") start = models + start.substr(7);
  // A new alias or a folder that is gone starts the dialog in the model folder.
  if (start.empty() || !platform::DirectoryExists(start)) start = models;
  const auto folder = platform::RunFolderDialog(FromUtf8("Выберите каталог библиотеки:"), start);
  if (!folder) return;
  modelAliasesTree.SetCell(row, 1, KcadAliasPathForFolder(*folder, models));
  // Only an empty name is filled in from the folder; a name the user gave stays.
  if (modelAliasesTree.Cell(row, 0).empty()) {
    std::string last = *folder;
    while (!last.empty() && (last.back() == '\\' || last.back() == '/')) last.pop_back();
    // Trailing separators are already gone, so "D:\Libs\Gears\" gives "Gears". Without a separator
    // find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole text.
    last = last.substr(last.find_last_of("\\/") + 1);
    modelAliasesTree.SetCell(row, 0, SetupUpper(last) == "MODEL" ? "Model" : last);
    Edit("aliasNameEdit").SetText(modelAliasesTree.Cell(row, 0));
  }
}

// Checks the grid and not the shared alias list, which InAliases replaces only after this check
// has passed.
bool TFormSetUp::CheckAliases() {
  tModelAliases names;
  // One entry for each row, empty names included, so the indexes returned by the two checks below
  // are grid rows and can be selected directly.
  for (int r = 0; r < modelAliasesTree.RowCount(); ++r) names.push_back({modelAliasesTree.Cell(r, 0), "", ""});
  const auto toPage = [this](int row) {
    // Page 3 is "Библиотеки", by the order of the AddPage calls in the constructor.
    Pages.SetActivePageIndex(3);
    modelAliasesTree.SelectCell(row, 0);
  };
  if (const int bad = KcadBadAliasName(names); bad >= 0) {
    toPage(bad);
    platform::MessageBox(FromUtf8("Имя библиотеки не должно содержать следующих знаков: { } : \\ /"), "",
                         platform::MB_OK | platform::MB_ICONERROR);
    return false;
  }
  // Each duplicate is shown and asked about separately. Ignore goes on to the next one; any other
  // answer keeps the dialog open with that row selected.
  for (const int dup : KcadDuplicateAliases(names)) {
    toPage(dup);
    const std::string text = FromUtf8("Обнаружено дублирование псевдонима библиотеки \"") + names[dup].name +
                             FromUtf8("\"! \nИгнорирование приведёт к использованию моделей первого псевдонима при редактировании!");
    // Cancel and Ignore: the nearest box is Abort, Retry, Ignore with Abort for Cancel.
    if (platform::MessageBox(text, "", platform::MB_ABORTRETRYIGNORE | platform::MB_ICONWARNING) != platform::IDIGNORE)
      return false;
  }
  return true;
}

// --- Шрифты ---

void TFormSetUp::BuildFontPage(platform::TTabSheet& page) {
  AddLabel(page, "Таблица шрифтов текущей базы", 8, 4, 240);
  SG_Alias.Columns = {{FromUtf8("шрифт"), 120}, {FromUtf8("угол"), 50}};
  SG_Alias.SetRowCount(kBaseFonts);
  // Ten rows and the header at 18 pixels make 18 * 11 + 1 = 199, so the grid ends at y = 223, just
  // above the button at 230.
  SG_Alias.SetBounds(8, 24, 171, 18 * (kBaseFonts + 1) + 1);
  SG_Alias.SetParentWindow(page.NativeWindow());
  AddLabel(page, "Доступные шрифты", 260, 4, 220);
  SG_DLLfonts.Columns = {{FromUtf8("шрифт"), 100}, {FromUtf8("угол"), 50}, {FromUtf8("псевдоним"), 110}};
  SG_DLLfonts.SetRowCount(kAvailableFonts);
  for (int r = 0; r < kAvailableFonts; ++r) SG_DLLfonts.SetCell(r, 0, kFontFiles[r]);
  SG_DLLfonts.RowHeight = 14;  // all twenty rows in sight
  SG_DLLfonts.SetBounds(260, 24, 261, 14 * (kAvailableFonts + 1) + 1);
  SG_DLLfonts.SetParentWindow(page.NativeWindow());
  // Both grids share the handler because the button depends on a selection in each of them.
  SG_Alias.OnSelect = SG_DLLfonts.OnSelect = [this] { UpdateReplaceButton(); };
  AddButton(page, ButtonReplace, "Заменить", 8, 230, 171, [this] { ReplaceFont(); });
  AddButton(page, Btn_SaveFontTable, "Сохранить в базе", 8, 260, 171, [this] { SaveFontTable(); });
}

void TFormSetUp::OutFonts() {
  // The stored RowCount includes the header row, so 21 means all twenty fonts. The clamp keeps r -
  // 1 inside kFontFiles: 25 becomes 21 and gives 20 rows, 0 becomes 1 and gives none.
  const int rows = std::clamp(ini_.Int("DLLfonts", "RowCount", kAvailableFonts + 1), 1, kAvailableFonts + 1);
  SG_DLLfonts.SetRowCount(rows - 1);
  // The ini keys count from 1 and the grid rows from 0: Angle1 and Alias1 belong to row 0.
  for (int r = 1; r < rows; ++r) {
    SG_DLLfonts.SetCell(r - 1, 0, kFontFiles[r - 1]);
    SG_DLLfonts.SetCell(r - 1, 1, std::to_string(ini_.Int("DLLfonts", "Angle" + std::to_string(r), 0)));
    SG_DLLfonts.SetCell(r - 1, 2, ini_.Str("DLLfonts", "Alias" + std::to_string(r), ""));
  }
  UpdateReplaceButton();
}

void TFormSetUp::UpdateReplaceButton() {
  ButtonReplace.SetEnabled(SG_Alias.RowSelect() && SG_DLLfonts.RowSelect() && SG_Alias.Row() >= 0 &&
                           SG_DLLfonts.Row() >= 0);
}

void TFormSetUp::ReplaceFont() {
  // The same condition as the button's, repeated because this method is public and can be called
  // without the button.
  if (!SG_Alias.RowSelect() || !SG_DLLfonts.RowSelect() || SG_Alias.Row() < 0 || SG_DLLfonts.Row() < 0) return;
  // Copies the file name and the angle into the selected base row; the alias column has no
  // counterpart there. The run-time learns of it only through SaveFontTable.
  SG_Alias.SetCell(SG_Alias.Row(), 0, SG_DLLfonts.Cell(SG_DLLfonts.Row(), 0));
  SG_Alias.SetCell(SG_Alias.Row(), 1, SG_DLLfonts.Cell(SG_DLLfonts.Row(), 1));
}

// Reads the table from the grid's text on each call. Names are cut to 12 characters, and an empty
// or non-numeric angle counts as 0.
TDogFontTable TFormSetUp::BaseFontTable() const {
  TDogFontTable t{};
  for (int r = 0; r < kBaseFonts; ++r) {
    t.Name[r] = std::string_view(SG_Alias.Cell(r, 0)).substr(0, 12);
    const std::string& angle = SG_Alias.Cell(r, 1);
    t.Slant[r] = static_cast<int16_t>(WholeOr(angle.empty() ? "0" : angle, 0));
  }
  return t;
}

void TFormSetUp::SaveFontTable() {
  if (SetFntTab) SetFntTab(BaseFontTable());
}

// Reads the angles shown in the grid, so OutFonts has to have run before. Names go over in upper
// case, "tr.chr" as "TR.CHR", while BaseFontTable keeps them as shown. With fewer than ten rows
// the remaining slots stay as t{} left them.
void TFormSetUp::ApplyDefaultFontTable() {
  TDogFontTable t{};
  for (int r = 0; r < kBaseFonts && r < SG_DLLfonts.RowCount(); ++r) {
    t.Name[r] = SetupUpper(SG_DLLfonts.Cell(r, 0)).substr(0, 12);
    t.Slant[r] = static_cast<int16_t>(WholeOr(SG_DLLfonts.Cell(r, 1), 0));
  }
  if (SetFntTab) SetFntTab(t);
}

// --- Отладчик ---

void TFormSetUp::BuildEditorPage(platform::TTabSheet& page) {
  std::vector<std::string> items;
  for (const char* i : kEditorItems) items.push_back(FromUtf8(i));
  lbItems.SetParentWindow(page.NativeWindow());
  lbItems.SetBounds(8, 8, 180, 150);
  lbItems.SetItems(items);
  lbItems.OnClick = [this] { SelectEditorItem(lbItems.ItemIndex()); };
  lbItems.Show();
  AddButton(page, ButtonColor, "&Цвет ", 200, 8, 80, [this] { PickEditorColor(false); });
  AddButton(page, ButtonColorBack, "&Фон", 288, 8, 80, [this] { PickEditorColor(true); });
  AddLabel(page, "Атрибуты текста", 200, 44, 160);
  AddCheck(page, "cbStyleBold", "&Полужирный", 208, 64);
  AddCheck(page, "cbStyleItalic", "&Курсив", 208, 86);
  AddCheck(page, "cbStyleUnderline", "Под&черкивание", 208, 108);
  // The three boxes share one handler, which reads all of them together.
  for (const char* name : {"cbStyleBold", "cbStyleItalic", "cbStyleUnderline"}) {
    Check(name).OnClick = [this] { ApplyEditorStyle(); };
  }
  Memo.SetParentWindow(page.NativeWindow());
  Memo.SetBounds(8, 168, 568, 150);
  Memo.SetReadOnly(true);
  Memo.SetFont({"DejaVu Sans Mono", -12, 0, 0});
  std::vector<std::string> lines;
  for (const char* l : kPreview) lines.push_back(FromUtf8(l));
  Memo.SetLines(lines);
  Memo.Show();
}

// Shows the attribute's styles in the boxes. An index out of range, such as -1 for no selection,
// leaves them as they are.
void TFormSetUp::SelectEditorItem(int index) {
  if (index < 0 || index >= static_cast<int>(rec_.EditorAttrs.size())) return;
  // While the boxes are being set, ApplyEditorStyle has to stay quiet. If it ran after the first
  // SetChecked, it would store the italic and underline boxes, still showing the previous
  // attribute, into the new one.
  showingItem_ = true;
  const TEditorAttr& a = rec_.EditorAttrs[index];
  // For the selection attribute the boxes are cleared and disabled, whatever the record holds.
  const bool styled = index != kSelectionItem;
  for (auto [name, on] : {std::pair{"cbStyleBold", a.Bold}, {"cbStyleItalic", a.Italic}, {"cbStyleUnderline", a.Underline}}) {
    Check(name).SetChecked(styled && on);
    Check(name).SetEnabled(styled);
  }
  showingItem_ = false;
}

// Writes into the live record at once, without waiting for OK. The ini file gets the change with
// WriteSetUp, and a cancel rereads the record.
void TFormSetUp::ApplyEditorStyle() {
  const int index = lbItems.ItemIndex();
  if (showingItem_ || index < 0 || index == kSelectionItem) return;
  TEditorAttr& a = rec_.EditorAttrs[index];
  a.Bold = Check("cbStyleBold").Checked();
  a.Italic = Check("cbStyleItalic").Checked();
  a.Underline = Check("cbStyleUnderline").Checked();
}

void TFormSetUp::PickEditorColor(bool background) {
  const int index = lbItems.ItemIndex();
  if (index < 0) return;
  // A reference into the record, so the chosen colour takes effect without InSetUp; closing the
  // dialog without a choice leaves it alone. The selection attribute is allowed here, unlike in
  // ApplyEditorStyle.
  int32_t& colour = background ? rec_.EditorAttrs[index].BG : rec_.EditorAttrs[index].FG;
  if (const auto c = platform::RunColorDialog(static_cast<platform::TColor>(colour))) colour = static_cast<int32_t>(*c);
}

}  // namespace kv::cad
