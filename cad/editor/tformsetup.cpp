/*
 * Fills a tabbed settings dialog from a settings record and an ini file and takes the user's
 * changes back on OK. The constructor creates the controls, many of them registered under a string
 * name, and ends by showing the record; OutSetUp and InSetUp find them again by that name, partly
 * through tables that pair a name with a record field. Execute repeats the modal form until
 * FormCloseQuery lets it close: OK goes through CheckAliases and WriteSetUp, while another result
 * rereads the record from the ini file. The record and the ini object are held by reference, so
 * what is written to them outlives the dialog.
 */
#include "cad/editor/tformsetup.h"

#include <algorithm>
#include <charconv>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_setup_record.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kWidth = 600, kHeight = 410;

// Accepts text only if the number fills it completely: "12" gives 12 and "-5" gives -5, while "12
// ", "+5", an empty text and a value too big for 32 bits give nullopt. The caller then decides
// what stands in.
std::optional<int32_t> WholeNumber(const std::string& text) {
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// Same whole-text rule for a fraction. from_chars ignores the locale and knows only the point, so
// "0.5" is read, but "0,5" stops at the comma and gives nullopt.
std::optional<double> DecimalNumber(const std::string& text) {
  double d = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return d;
}

// to_chars writes the shortest text that reads back as the same double, so 0.05 shows as "0.05"
// and DecimalNumber gets the identical value back. It adds no terminating zero, hence the length
// taken from r.ptr; 32 characters hold the longest such text.
std::string NumberText(double d) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, static_cast<size_t>(r.ptr - buf));
}

// The check boxes and the record's flags they show.
struct TFlag {
  const char* name;
  bool tSetUpRec::*field;
};
// Both directions run over this table, OutSetUp from field to box and InSetUp from box to field. A
// name here needs a box added under exactly the same name in the constructor, since Check throws
// for an unknown one.
const TFlag kFlags[] = {
    {"hintCursorCheckBox", &tSetUpRec::HintCursor}, {"CB_Notch", &tSetUpRec::notch},
    {"arrowsPropCheckBox", &tSetUpRec::arrowsProp}, {"CB_BasePoint", &tSetUpRec::BasePointVisible},
    {"bmpOutDownCheckBox", &tSetUpRec::bmpOutDown}, {"highlightPointsCheckBox", &tSetUpRec::highlightPoints},
    {"CB_RunPastUndo", &tSetUpRec::RunPastUndo},    {"CB_KavroSub", &tSetUpRec::KavroSub},
    {"CheckBoxCalcOK", &tSetUpRec::CalcOK},         {"CheckBoxDelOk", &tSetUpRec::DelOK},
    {"CheckBoxErrOK", &tSetUpRec::ErrOK},           {"runAfterEnterCheckBox", &tSetUpRec::runAfterEnter},
    {"runAfterSemicolonCheckBox", &tSetUpRec::runAfterSemicolon},
    {"CB_KigiPoint", &tSetUpRec::F_KigiPoint},      {"CB_KigiCrk", &tSetUpRec::F_KigiCrk},
    {"CB_KigiPF", &tSetUpRec::F_KigiPF},            {"CheckBox_WMFInColor", &tSetUpRec::WMF_InColor},
};

// The export page's graphics boxes in the order of the settings' F_Dog fields; slot 14 has
// no box.
constexpr std::pair<const char*, const char*> kDogExportBoxes[17] = {
    {"CB_DogCut", "отрезок"},          {"CB_DogCrk", "окружность"},
    {"CB_DogArc", "дуга"},             {"CB_DogPF", "контур"},
    {"CB_DogSizeL", "линейный размер"}, {"CB_DogSizeR", "радиальный размер"},
    {"CB_DogSizeA", "угловой размер"}, {"CB_DogFormat", "формат"},
    {"CB_DogGTabl", "таблица"},        {"CB_DogGTablOut", "текст таблицы"},
    {"CB_DogPoz", "обозначение позиции"}, {"CB_DogTrS", "траектория сечения"},
    {"CB_DogSher", "шероховатость"},   {"CB_DogBox", "прямоугольник"},
    {nullptr, nullptr},                {"CB_DogText", "текст"},
    {"CB_DogHatch", "штриховка"}};

// The colours a geometric object is exported in (colour number = item index + 1).
constexpr const char* kExportColours[9] = {"красный", "желтый",  "зеленый", "голубой",     "синий",
                                           "розовый", "белый",   "серый",   "светло-серый"};
struct TKigiColour {
  const char* combo;
  int32_t tSetUpRec::*field;
};
// Row i belongs to box i of kigiBoxes in the constructor, which takes the combo's name from here;
// the two orders have to stay alike.
constexpr TKigiColour kKigiColours[3] = {{"Col_KigiPoint", &tSetUpRec::C_KigiPoint},
                                         {"Col_KigiCrk", &tSetUpRec::C_KigiCrk},
                                         {"Col_KigiPF", &tSetUpRec::C_KigiPF}};
// The position is the index into the record's WMF_Lines and into the captions in lineKinds.
constexpr const char* kWmfLineEdits[4] = {"SE_WMF_Line1", "SE_WMF_Line2", "SE_WMF_Line3", "SE_WMF_Line4"};

}  // namespace

// Builds the pages first and fills them last. The order of the AddPage calls fixes the page
// indexes: FormCloseQuery jumps to page 0 and CheckAliases to page 3, so a page put in between
// means changing those numbers.
TFormSetUp::TFormSetUp(tSetUpRec& record, tKcadIni& ini) : rec_(record), ini_(ini) {
  Form.SetCaption(FromUtf8("Системные установки"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kWidth, kHeight);
  Pages.SetParentWindow(Form.ScrollBox());
  Pages.SetBounds(4, 4, kWidth - 8, kHeight - 48);

  platform::TTabSheet& general = AddPage(FromUtf8("Общее"));
  AddLabel(general, "Курсор", 8, 8, 120);
  AddCheck(general, "curCrossRadioButton", "перекрестье", 16, 28, platform::ckRadioButton);
  AddCheck(general, "curArrowRadioButton", "стрелка", 16, 48, platform::ckRadioButton);
  // AddCheck makes a check box 480 wide, which from x = 16 would reach under the colour swatches
  // at x = 200; 150 ends it at 166.
  AddCheck(general, "hintCursorCheckBox", "подсказка", 16, 68).SetBounds(16, 68, 150, 19);
  AddSwatch(general, swCursor, "Цвет курсора перекрестья", 200, 8);
  AddSwatch(general, swField, "Цвет фона", 200, 36);
  AddEdit(general, "SpinCath", "Зона захвата (pix)", 200, 64, 50);
  AddEdit(general, "GridStepEdit", "Шаг сетки [мм]", 200, 92, 50);
  platform::TEditControl& dogBox = AddEdit(general, "DogBox", "Каталог проектов", 8, 128, 440);
  dogBoxBtn_.SetParentWindow(general.NativeWindow());
  // At 440 wide the box goes below its label, to x = 8 and y = 148, so the button lands at x = 8 +
  // 440 + 4 = 452 on the same line.
  dogBoxBtn_.SetBounds(dogBox.Left() + dogBox.Width() + 4, dogBox.Top(), 24, 21);
  dogBoxBtn_.SetCaption("...");
  dogBoxBtn_.OnClick = [this] { PickProjectsFolder(); };
  const std::pair<const char*, const char*> generalFlags[] = {
      {"CB_Notch", "Линейные размеры выполнять с насечками"},
      {"arrowsPropCheckBox", "Стрелки размеров пропорционально высоте шрифта"},
      {"CB_BasePoint", "Отображать начало системы координат"},
      {"bmpOutDownCheckBox", "Изображения внизу"},
      {"highlightPointsCheckBox", "Отображать точки привязки"},
      {"CB_RunPastUndo", "Выполнять программу после Undo/Redo"},
      {"CB_KavroSub", "Сохранять модель в формате Kavro в виде подпрограммы"}};
  int y = 178;
  for (const auto& [name, caption] : generalFlags) {
    AddCheck(general, name, caption, 8, y);
    y += 22;
  }

  platform::TTabSheet& geometry = AddPage(FromUtf8("Геометрия"));
  AddLabel(geometry, "Вывод", 8, 8, 120);
  // These seven and the two on the first page make up all swCount swatches. OutSetUp uses each
  // swatch's control without a null test, so a new TSwatch value needs an AddSwatch call as well.
  const std::pair<TSwatch, const char*> colours[] = {{swPoint, "точка"},       {swLine, "прямая"},   {swCircle, "окружность"},
                                                     {swProfile, "контур"},    {swSelected, "выбранный"},
                                                     {swCaught, "захваченый"}, {swGrid, "сетка"}};
  y = 28;
  for (const auto& [which, caption] : colours) {
    AddSwatch(geometry, which, caption, 16, y);
    y += 26;
  }
  AddCheck(geometry, "OutOrder0", "геометрия, графика", 260, 28, platform::ckRadioButton);
  AddCheck(geometry, "OutOrder1", "графика, геометрия", 260, 48, platform::ckRadioButton);
  AddEdit(geometry, "SpinEditZ", "Точность определений", 260, 80, 50);
  AddCheck(geometry, "CheckBoxCalcOK", "[Enter] после расчета", 260, 112);
  AddCheck(geometry, "CheckBoxDelOk", "Подтверждение перед удалением", 260, 134);
  AddCheck(geometry, "CheckBoxErrOK", "Сообщать о ошибках задания", 260, 156);
  AddLabel(geometry, "Отладка", 260, 186, 120);
  AddCheck(geometry, "runAfterEnterCheckBox", "Выполнять после Enter", 268, 206);
  AddCheck(geometry, "runAfterSemicolonCheckBox", "Выполнять после \";\"", 268, 228);

  platform::TTabSheet& exportPage = AddPage(FromUtf8("Экспорт"));
  AddLabel(exportPage, " Экспорт WMF ", 8, 8, 160);
  AddEdit(exportPage, "EditWMF_X", "Размер по X (pix)", 16, 28, 50);
  AddEdit(exportPage, "EditWMF_Y", "Размер по Y (pix)", 16, 54, 50);
  AddLabel(exportPage, "Толщина линий (pix):", 16, 82, 200);
  const char* const lineKinds[4] = {"Основная", "Тонкая", "Пунктирная", "Штрих-пунктирная"};
  for (int i = 0; i < 4; ++i) AddEdit(exportPage, kWmfLineEdits[i], lineKinds[i], 24, 102 + 24 * i, 50);
  // Hidden, but still needed: kFlags names this box, so the stored flag passes through it
  // unchanged from OutSetUp to InSetUp, and without it Check would throw.
  AddCheck(exportPage, "CheckBox_WMFInColor", "Экспорт в цвете", 16, 200).SetVisible(false);
  AddLabel(exportPage, "DXF", 8, 206, 160);
  AddEdit(exportPage, "CurveImportToleranceEdit", "Точность аппроксимации", 16, 226, 50);
  AddEdit(exportPage, "dxfExportEdit", "Точность определений", 16, 252, 50);
  AddLabel(exportPage, "Объекты", 262, 8, 120);
  const char* const kigiBoxes[3][2] = {{"CB_KigiPoint", "точка"}, {"CB_KigiCrk", "окружность"}, {"CB_KigiPF", "контур"}};
  for (int i = 0; i < 3; ++i) {
    AddCheck(exportPage, kigiBoxes[i][0], kigiBoxes[i][1], 270, 28 + 24 * i).SetBounds(270, 28 + 24 * i, 110, 19);
    platform::TComboBoxControl& c = AddCombo(exportPage, kKigiColours[i].combo, 386, 26 + 24 * i, 150);
    for (const char* colour : kExportColours) c.AddItem(FromUtf8(colour));
  }
  AddLabel(exportPage, "Графика", 262, 104, 120);
  // `i` walks the slots and `row` counts only the boxes really placed, so the empty slot 14 leaves
  // no gap. Slot 15 takes row 14, which is the second column (x = 422) at y = 124 + 20 * 6 = 244.
  for (int i = 0, row = 0; i < 17; ++i) {
    if (!kDogExportBoxes[i].first) continue;
    const int x = row < 8 ? 270 : 422, y = 124 + 20 * (row % 8);
    AddCheck(exportPage, kDogExportBoxes[i].first, kDogExportBoxes[i].second, x, y).SetBounds(x, y, row < 8 ? 150 : 166, 19);
    ++row;
  }
  BuildAliasPage(AddPage(FromUtf8("Библиотеки")));
  BuildFontPage(AddPage(FromUtf8("Шрифты")));
  BuildEditorPage(AddPage(FromUtf8("Отладчик")));
  Pages.SetActivePageIndex(0);

  // A button only sets ModalResult; applying or reverting is left to FormCloseQuery. The result is
  // captured by value because the lambda outlives this constructor.
  const auto button = [this](platform::TButtonControl& b, const char* caption, int x, int result) {
    b.SetParentWindow(Form.ScrollBox());
    b.SetBounds(x, kHeight - 36, 80, 26);
    b.SetCaption(FromUtf8(caption));
    b.OnClick = [this, result] { ModalResult = result; };
  };
  button(saveBtn_, "ОК", kWidth - 264, platform::IDOK);
  button(cancelBtn_, "Отмена", kWidth - 176, platform::IDCANCEL);
  button(helpBtn_, "Справка", kWidth - 88, 0);
  // Has to come last: it looks up controls of all the pages by name, and a lookup before the
  // control is added throws.
  OutSetUp();
}

// Takes controls off their pages while everything is still alive. Members are destroyed in reverse
// order of declaration, so sheets_ would go before the grids, the list, the memo and the page
// buttons that stand on the sheets. For the same reason the sheets leave Pages only at the end,
// after their contents.
TFormSetUp::~TFormSetUp() {
  for (platform::TButtonControl* b : pageButtons_) b->SetParentWindow(nullptr);
  for (platform::TCanvasControl* c : {static_cast<platform::TCanvasControl*>(&modelAliasesTree),
                                      static_cast<platform::TCanvasControl*>(&SG_Alias),
                                      static_cast<platform::TCanvasControl*>(&SG_DLLfonts)})
    c->SetParentWindow(nullptr);
  lbItems.SetParentWindow(nullptr);
  Memo.SetParentWindow(nullptr);
  for (auto& [n, c] : checks_) c->SetParentWindow(nullptr);
  for (auto& [n, e] : edits_) e->SetParentWindow(nullptr);
  for (auto& l : labels_) l->SetParentWindow(nullptr);
  for (auto& s : swatches_)
    if (s.control) s.control->SetParentWindow(nullptr);
  for (auto& s : sheets_) s->SetPageControl(nullptr);
}

// The sheet is held by pointer, so the returned reference stays good when sheets_ grows. The new
// page's index is the number of pages added before it.
platform::TTabSheet& TFormSetUp::AddPage(const std::string& caption) {
  sheets_.push_back(std::make_unique<platform::TTabSheet>());
  platform::TTabSheet& page = *sheets_.back();
  page.SetCaption(caption);
  page.SetPageControl(&Pages);
  return page;
}

void TFormSetUp::AddLabel(platform::TTabSheet& page, const char* caption, int x, int y, int width) {
  labels_.push_back(std::make_unique<platform::TLabelControl>());
  platform::TLabelControl& l = *labels_.back();
  l.SetCaption(FromUtf8(caption));
  l.SetTransparent(true);
  l.SetBounds(x, y, width, 17);
  l.SetParentWindow(page.NativeWindow());
}

// The name is the key for Check, which returns the first match, so it has to be unique among the
// check boxes and radio buttons.
platform::TCheckControl& TFormSetUp::AddCheck(platform::TTabSheet& page, const std::string& name, const char* caption, int x,
                                              int y, platform::TCheckKind kind) {
  checks_.emplace_back(name, std::make_unique<platform::TCheckControl>(kind));
  platform::TCheckControl& c = *checks_.back().second;
  c.SetCaption(FromUtf8(caption));
  c.SetBounds(x, y, kind == platform::ckRadioButton ? 150 : 480, 19);
  c.SetParentWindow(page.NativeWindow());
  return c;
}

// Has two layouts, chosen by the width. Up to 200 the box stands 164 to the right of its label:
// "SpinCath" at x = 200 gets its box at 364. A wider box goes 20 below the label, at the same x.
platform::TEditControl& TFormSetUp::AddEdit(platform::TTabSheet& page, const std::string& name, const char* label, int x,
                                            int y, int width) {
  AddLabel(page, label, x, y + 2, 160);
  edits_.emplace_back(name, std::make_unique<platform::TEditControl>());
  platform::TEditControl& e = *edits_.back().second;
  const int left = width > 200 ? x : x + 164;
  e.SetBounds(left, width > 200 ? y + 20 : y, width, 21);
  e.SetParentWindow(page.NativeWindow());
  e.Show();
  return e;
}

// The handler keeps only the swatch's index, so it works on whatever value the swatch holds at the
// click. The colour itself is set later, by OutSetUp.
void TFormSetUp::AddSwatch(platform::TTabSheet& page, TSwatch which, const char* label, int x, int y) {
  AddLabel(page, label, x + 48, y + 2, 230);
  auto c = std::make_unique<platform::TCanvasControl>();
  c->SetBounds(x, y, 40, 20);
  c->SetParentWindow(page.NativeWindow());
  c->MouseUpHandler = [this, which](platform::TMouseButton b, unsigned, int, int) {
    if (b == platform::mbLeft) PickColor(which);
  };
  swatches_[which].control = std::move(c);
}

// A misspelt name ends in an exception rather than a null result, so callers use the reference
// directly. It stays valid for the dialog's life, as the control is held by pointer.
platform::TCheckControl& TFormSetUp::Check(const std::string& name) {
  for (auto& [n, c] : checks_)
    if (n == name) return *c;
  throw std::out_of_range(name);
}

platform::TComboBoxControl& TFormSetUp::Combo(const std::string& name) {
  for (auto& [n, c] : combos_)
    if (n == name) return *c;
  throw std::out_of_range(name);
}

platform::TComboBoxControl& TFormSetUp::AddCombo(platform::TTabSheet& page, const std::string& name, int x, int y,
                                                 int width) {
  combos_.emplace_back(name, std::make_unique<platform::TComboBoxControl>());
  platform::TComboBoxControl& c = *combos_.back().second;
  c.SetStyle(platform::csDropDownList);
  c.SetBounds(x, y, width, 22);
  c.SetParentWindow(page.NativeWindow());
  return c;
}

platform::TEditControl& TFormSetUp::Edit(const std::string& name) {
  for (auto& [n, e] : edits_)
    if (n == name) return *e;
  throw std::out_of_range(name);
}

int32_t& TFormSetUp::SwatchField(TSwatch which) { return swatches_[which].value; }

// Overwrites whatever the user has typed, so it runs only where that is wanted: at the end of
// construction, at the start of Execute and on a cancelled close.
void TFormSetUp::OutSetUp() {
  // Both radio buttons of a pair are set explicitly. A value other than 0 shows as the second one,
  // and InSetUp then stores it as 1.
  Check("curCrossRadioButton").SetChecked(rec_.CursType == 0);
  Check("curArrowRadioButton").SetChecked(rec_.CursType != 0);
  Check("OutOrder0").SetChecked(rec_.OutOrder == 0);
  Check("OutOrder1").SetChecked(rec_.OutOrder != 0);
  for (const TFlag& f : kFlags) Check(f.name).SetChecked(rec_.*f.field);
  Edit("SpinCath").SetText(std::to_string(rec_.R1));
  Edit("GridStepEdit").SetText(NumberText(rec_.GridStep));
  Edit("DogBox").SetText(rec_.DogDir);
  Edit("SpinEditZ").SetText(std::to_string(rec_.ZNum));
  Edit("EditWMF_X").SetText(std::to_string(rec_.WMF_X));
  Edit("EditWMF_Y").SetText(std::to_string(rec_.WMF_Y));
  Edit("CurveImportToleranceEdit").SetText(NumberText(rec_.CurveImportTolerance));
  Edit("dxfExportEdit").SetText(std::to_string(rec_.dxfExpTol));
  for (int i = 0; i < 4; ++i) Edit(kWmfLineEdits[i]).SetText(std::to_string(rec_.WMF_Lines[static_cast<size_t>(i)]));
  for (int i = 0; i < 17; ++i)
    if (kDogExportBoxes[i].first) Check(kDogExportBoxes[i].first).SetChecked(rec_.F_Dog[static_cast<size_t>(i)]);
  // Colour numbers start at 1 and combo items at 0. The clamp keeps a stored number outside the
  // list selectable: 0 shows item 0 and 12 shows item 8.
  for (const TKigiColour& k : kKigiColours) Combo(k.combo).SetItemIndex(std::clamp(rec_.*k.field, 1, 9) - 1);
  // The values stand in the order of TSwatch, which is the index used in the loop below.
  const int32_t values[swCount] = {rec_.defCursorColor, rec_.FieldCol, rec_.PointCol, rec_.LineCol, rec_.CircleCol,
                                   rec_.ProfCol,        rec_.SelCol,   rec_.CatchCol, rec_.GridCol};
  for (int i = 0; i < swCount; ++i) {
    swatches_[i].value = values[i];
    swatches_[i].control->SetColor(static_cast<platform::TColor>(values[i]));
    swatches_[i].control->Invalidate();
  }
  OutAliases();
  OutFonts();
  // Refreshes the style boxes for the attribute already selected; with no selection the index is
  // negative and the call does nothing.
  SelectEditorItem(lbItems.ItemIndex());
}

// Takes the controls into the record only; nothing is saved here. Text that is no number never
// stops the apply: depending on the field, the old value stays or a fixed one replaces it.
void TFormSetUp::InSetUp() {
  for (const TFlag& f : kFlags) rec_.*f.field = Check(f.name).Checked();
  // No control shows this flag, so an OK clears it whatever was stored.
  rec_.NewModelAtStart = false;
  rec_.CursType = Check("curCrossRadioButton").Checked() ? 0 : 1;
  rec_.OutOrder = Check("OutOrder0").Checked() ? 0 : 1;
  rec_.defCursorColor = SwatchField(swCursor);
  rec_.FieldCol = SwatchField(swField);
  rec_.PointCol = SwatchField(swPoint);
  rec_.LineCol = SwatchField(swLine);
  rec_.CircleCol = SwatchField(swCircle);
  rec_.ProfCol = SwatchField(swProfile);
  rec_.SelCol = SwatchField(swSelected);
  rec_.CatchCol = SwatchField(swCaught);
  rec_.GridCol = SwatchField(swGrid);
  // Derived from the two colours above, so it has to follow both. XOR with the field colour gives
  // the cursor colour back: field 0x00FF and cursor 0xFF00 give 0xFFFF, and 0xFFFF ^ 0x00FF =
  // 0xFF00.
  rec_.XorCursorColor = rec_.FieldCol ^ rec_.defCursorColor;
  // R1 and R1Copy change together or, on bad text, not at all.
  if (auto r1 = WholeNumber(Edit("SpinCath").Text())) rec_.R1 = rec_.R1Copy = static_cast<int16_t>(*r1);
  if (auto z = WholeNumber(Edit("SpinEditZ").Text())) rec_.ZNum = static_cast<int16_t>(*z);
  // Unlike the two fields above, bad text does not keep the old value here: the grid step falls to
  // 0, and the two tolerances below to 0.05 and 2.
  rec_.GridStep = DecimalNumber(Edit("GridStepEdit").Text()).value_or(0);
  rec_.DogDir = Edit("DogBox").Text().substr(0, 255);
  rec_.CurveImportTolerance = DecimalNumber(Edit("CurveImportToleranceEdit").Text()).value_or(0.05);
  rec_.dxfExpTol = WholeNumber(Edit("dxfExportEdit").Text()).value_or(2);
  // A line width outside 1..20 (the boxes' range) comes back to its nearest bound.
  for (int i = 0; i < 4; ++i) {
    int32_t& width = rec_.WMF_Lines[static_cast<size_t>(i)];
    // Bad text keeps the stored width, which is clamped as well: "0" gives 1, "35" gives 20 and
    // "abc" leaves a stored 4 at 4. The result goes back into the box, so the user sees what was
    // taken.
    width = std::clamp(WholeNumber(Edit(kWmfLineEdits[i]).Text()).value_or(width), 1, 20);
    Edit(kWmfLineEdits[i]).SetText(std::to_string(width));
  }
  // The null test comes first, so slot 14 never reaches Check and is stored as false.
  for (int i = 0; i < 17; ++i)
    rec_.F_Dog[static_cast<size_t>(i)] = kDogExportBoxes[i].first && Check(kDogExportBoxes[i].first).Checked();
  // The reverse of the shift in OutSetUp: item 0 is colour 1. With nothing selected the index is
  // negative and the stored colour stays.
  for (const TKigiColour& k : kKigiColours)
    if (const int item = Combo(k.combo).ItemIndex(); item >= 0) rec_.*k.field = item + 1;
  // Bad text gives 800 by 600; the loop below then lifts a size under 10 to 10 and shows it, so
  // "5" becomes "10" in the box too.
  rec_.WMF_X = WholeNumber(Edit("EditWMF_X").Text()).value_or(800);
  rec_.WMF_Y = WholeNumber(Edit("EditWMF_Y").Text()).value_or(600);
  for (auto [field, edit] : {std::pair{&rec_.WMF_X, "EditWMF_X"}, {&rec_.WMF_Y, "EditWMF_Y"}})
    if (*field < 10) {
      *field = 10;
      Edit(edit).SetText("10");
    }
}

// The controls come in first, then the record and the alias list are written to the ini object,
// and one Save covers both. InAliases builds the alias list anew with the third field of its
// entries empty, so the full-path step has to follow it on each apply.
void TFormSetUp::WriteSetUp() {
  InSetUp();
  InAliases();
  KcadWriteSetUp(ini_, rec_);
  KcadWriteModelAliases(ini_, ModelAliases());
  ini_.Save();
  KcadAliasesFullPaths(ModelAliases(), rec_.ModelDir);
}

// Treats every result but IDOK as a cancel.
bool TFormSetUp::FormCloseQuery() {
  if (ModalResult != platform::IDOK) {
    // Leaving the controls unread would not be enough for a cancel, because the editor page
    // changes rec_ at once. The record is therefore read again from the ini object and shown,
    // which also drops unsaved edits in the alias grid.
    KcadReadSetUp(ini_, KcadFolders(), rec_);
    OutSetUp();
    return true;
  }
  // Comes before WriteSetUp, so a refused alias list leaves the ini file untouched and the
  // controls not yet taken in.
  if (!CheckAliases()) return false;
  WriteSetUp();
  const std::string dir = Edit("DogBox").Text();
  // An empty folder is accepted. The settings are already saved at this point: false keeps the
  // dialog open but takes nothing back.
  if (!dir.empty() && !platform::DirectoryExists(dir)) {
    Pages.SetActivePageIndex(0);
    // The message has a single Cancel button: the nearest box is OK and Cancel.
    platform::MessageBox(FromUtf8(" Указанный каталог не существует "), "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
    return false;
  }
  return true;
}

// The controls are filled once, before the loop, so after a refused OK the form comes up again
// with the user's input still in it.
int TFormSetUp::Execute() {
  OutSetUp();
  for (;;) {
    platform::ShowModalForm(Form, ModalResult);
    if (FormCloseQuery()) return ModalResult;
  }
}

// Changes only the swatch and its kept value; the record gets the colour from InSetUp on OK. A
// dialog closed without a choice changes nothing.
void TFormSetUp::PickColor(int swatch) {
  if (swatch < 0 || swatch >= swCount) return;
  if (const auto c = platform::RunColorDialog(static_cast<platform::TColor>(swatches_[swatch].value))) {
    swatches_[swatch].value = static_cast<int32_t>(*c);
    swatches_[swatch].control->SetColor(*c);
    swatches_[swatch].control->Invalidate();
  }
}

// The chosen folder goes only into the box, from where InSetUp reads it as if it had been typed.
void TFormSetUp::PickProjectsFolder() {
  if (const auto folder = platform::RunFolderDialog(FromUtf8("Выберите каталог проектов:"), Edit("DogBox").Text()))
    Edit("DogBox").SetText(*folder);
}

}  // namespace kv::cad
