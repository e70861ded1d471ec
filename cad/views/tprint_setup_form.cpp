/*
 * Builds the print settings dialog and carries one record, Rec, between the settings section, the
 * controls and the process-wide dash patterns. While the dialog is open, spin buttons, number
 * edits and check boxes write straight into Rec. Execute shows the form and asks FormCloseQuery
 * after each round: an accepted OK goes on to Btn_WriteClick, which stores Rec, and any other
 * result goes to GetSetUp, which reads the stored values over it. The nine stepped values are tied
 * together by a tag from 0 to 8 that indexes the labels and spin buttons and selects the field in
 * FieldOf.
 */
#include "cad/views/tprint_setup_form.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cad/editor/kcad_ini.h"
#include "platform/printers.h"
#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kPrintSetupFormWidth = 413, kPrintSetupFormHeight = 460;
constexpr const char* kSection = "Print";

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The live value of a number edit: what its text starts with, 0 for an empty text.
double LiveNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

void PlaceLabel(platform::TLabelControl& l, platform::TNativeWindow* parent, const char* caption, int x, int y, int w,
                int alignment = platform::taLeftJustify) {
  l.SetParentWindow(parent);
  l.SetCaption(FromUtf8(caption));
  l.SetAlignment(alignment);
  l.SetBounds(x, y, w, 17);
}

}  // namespace

TPrintSetupRecord KcadReadPrintSetup(const tKcadIni& ini) {
  TPrintSetupRecord r;
  // Key names are built from the index, here PLR_0 to PLR_3. KcadWritePrintSetup has to build the
  // same names, or a saved value would not be found again and the default would be used.
  for (int i = 0; i < 4; ++i) r.widthMm[i] = ini.Double(kSection, "PLR_" + std::to_string(i), r.widthMm[i]);
  for (int i = 0; i < 2; ++i) r.dash[i] = ini.Double(kSection, "Dash_" + std::to_string(i), r.dash[i]);
  for (int i = 0; i < 3; ++i) r.dashDot[i] = ini.Double(kSection, "DashDot_" + std::to_string(i), r.dashDot[i]);
  r.scaleStep = ini.Double(kSection, "ScaleStep", r.scaleStep);
  r.fullWin = ini.Bool(kSection, "FullWinFlag", r.fullWin);
  r.outInColor = ini.Bool(kSection, "OutInColor", r.outInColor);
  r.outByExample = ini.Bool(kSection, "OutByExample", r.outByExample);
  r.printScaleX = ini.Double(kSection, "PrintScaleX", r.printScaleX);
  r.printScaleY = ini.Double(kSection, "PrintScaleY", r.printScaleY);
  r.kIterpolate = ini.Double(kSection, "kIterpolate", r.kIterpolate);
  return ClampedSetup(r);
}

// Values are written as they stand, without clamping, and only into the settings object; the file
// changes when Btn_WriteClick calls Save.
void KcadWritePrintSetup(tKcadIni& ini, const TPrintSetupRecord& r) {
  for (int i = 0; i < 4; ++i) ini.SetDouble(kSection, "PLR_" + std::to_string(i), r.widthMm[i]);
  for (int i = 0; i < 2; ++i) ini.SetDouble(kSection, "Dash_" + std::to_string(i), r.dash[i]);
  for (int i = 0; i < 3; ++i) ini.SetDouble(kSection, "DashDot_" + std::to_string(i), r.dashDot[i]);
  ini.SetDouble(kSection, "PrintScaleX", r.printScaleX);
  ini.SetDouble(kSection, "PrintScaleY", r.printScaleY);
  ini.SetDouble(kSection, "kIterpolate", r.kIterpolate);
  ini.SetBool(kSection, "OutInColor", r.outInColor);
  ini.SetBool(kSection, "FullWinFlag", r.fullWin);
  ini.SetDouble(kSection, "ScaleStep", r.scaleStep);
  ini.SetBool(kSection, "OutByExample", r.outByExample);
}

void TPrintGroupBox::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  const int w = ClientRect().right, h = ClientRect().bottom;
  // An etched frame: shadow, then highlight one pixel in.
  c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
  c.Pen().width = 1;
  // The frame's top edge lies at y 7 rather than 0, so that the caption drawn from y 0 sits across
  // it.
  c.MoveTo(0, 7);
  c.LineTo(w - 2, 7);
  c.LineTo(w - 2, h - 2);
  c.LineTo(0, h - 2);
  c.LineTo(0, 7);
  c.Pen().color = platform::RGB(255, 255, 255);
  c.MoveTo(1, 8);
  c.LineTo(w - 3, 8);
  c.MoveTo(w - 1, 7);
  c.LineTo(w - 1, h - 1);
  c.LineTo(0, h - 1);
  c.MoveTo(1, 8);
  c.LineTo(1, h - 2);
  // The caption comes last because it has to cover the top edge already drawn; the spaces around
  // it leave a small gap in the line on both sides.
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.TextOut(8, 0, " " + Caption + " ");
}

void TPrintBackPanel::Paint() {
  Canvas().Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  Canvas().FillRect(ClientRect());
}

// Both halves are drawn with the same strokes. At 15 by 18 pixels half is 9, so the upper button
// covers rows 0 to 8 and the lower one rows 9 to 17; the up arrow then has its tip at (7, 2) and
// the down arrow at (7, 15).
void TPrintSpinButton::Paint() {
  platform::TCanvas& c = Canvas();
  const int w = ClientRect().right, h = ClientRect().bottom, half = h / 2;
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  for (const int top : {0, half}) {
    const int bottom = top == 0 ? half - 1 : h - 1;
    c.Pen().color = platform::RGB(255, 255, 255);
    c.MoveTo(0, bottom);
    c.LineTo(0, top);
    c.LineTo(w - 1, top);
    // The highlight ended in the top right corner, and the shadow continues from that pen position
    // down and back along the bottom. Moving the pen in between would break the outline.
    c.Pen().color = platform::ColorToRGB(platform::clBtnShadow);
    c.LineTo(w - 1, bottom);
    c.LineTo(0, bottom);
  }
  c.Brush() = {platform::RGB(0, 0, 0), platform::TBrushStyle::bsSolid};
  c.Pen().color = platform::RGB(0, 0, 0);
  const int cx = w / 2, up = half / 2, down = half + half / 2;
  c.Polygon({{cx - 3, up + 1}, {cx + 3, up + 1}, {cx, up - 2}});
  c.Polygon({{cx - 3, down - 1}, {cx + 3, down - 1}, {cx, down + 2}});
}

// The split at half the height is the one Paint uses, so the half that was drawn is the half that
// answers. Only the left button counts, and an unset handler is skipped.
void TPrintSpinButton::MouseDown(platform::TMouseButton button, unsigned, int, int y) {
  if (button != platform::mbLeft) return;
  if (y < ClientRect().bottom / 2) {
    if (OnUpClick) OnUpClick(Tag);
  } else if (OnDownClick) {
    OnDownClick(Tag);
  }
}

// Creates and places the controls, but leaves the value labels and edits empty until
// ShowCurrentState fills them from Rec. The settings object is held by reference and must outlive
// the dialog.
TPrintSetUp::TPrintSetUp(tKcadIni& ini)
    : CheckBox_OutInColor(platform::ckCheckBox),
      CheckBox_FullWin(platform::ckCheckBox),
      CheckBox_OutByExample(platform::ckCheckBox),
      ini_(ini) {
  Form.SetCaption(FromUtf8("Установки вывода "));
  Form.SetScrollBarsVisible(false, false);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kPrintSetupFormWidth, kPrintSetupFormHeight);
  platform::TNativeWindow* box = Form.ScrollBox();
  // The back and the frames first: what stands on them lies above.
  backPanel.SetParentWindow(box);
  backPanel.SetBounds(0, 0, kPrintSetupFormWidth, kPrintSetupFormHeight);
  const struct {
    TPrintGroupBox& group;
    const char* caption;
    int top, height;
  } groups[] = {{widthGroup, "Толщина линий (мм)", 4, 92},
                {sizeGroup, "Размеры линий (мм)", 100, 90},
                {scaleGroup, "Масштабные коэффициенты", 196, 50},
                {listGroup, "Параметры листа", 284, 70}};
  for (const auto& g : groups) {
    g.group.Caption = FromUtf8(g.caption);
    g.group.SetParentWindow(box);
    g.group.SetBounds(8, g.top, kPrintSetupFormWidth - 16, g.height);
  }
  const char* widthNames[4] = {"Основная", "Тонкая", "Пунктирная", "Штрих-пунктирная"};
  for (int i = 0; i < 4; ++i) PlaceLabel(widthCaptions[i], box, widthNames[i], 24, 22 + 18 * i, 150);
  PlaceLabel(sizeCaptions[0], box, "Пунктир:", 20, 118, 120);
  PlaceLabel(sizeCaptions[1], box, "Длина пунктира", 32, 136, 118);
  PlaceLabel(sizeCaptions[2], box, "Разделитель", 32, 154, 118);
  PlaceLabel(sizeCaptions[3], box, "Штрих-пунктир:", 212, 118, 120);
  PlaceLabel(sizeCaptions[4], box, "Длина штриха", 222, 136, 112);
  PlaceLabel(sizeCaptions[5], box, "Разделитель", 222, 154, 112);
  PlaceLabel(sizeCaptions[6], box, "Длина пунктира", 222, 172, 112);
  // The value labels by tag and the spin buttons beside them.
  const struct {
    int x, y;
  } values[9] = {{200, 22}, {200, 40}, {200, 58}, {200, 76}, {150, 136}, {150, 154}, {336, 136}, {336, 154},
                 {336, 172}};
  // The position in this table is the tag, so its order has to follow FieldOf: four widths, two
  // dash lengths, three dash-dot lengths. Tag 5, for example, sits at (150, 154) beside the dash
  // separator caption and steps Rec.dash[1].
  for (int tag = 0; tag < 9; ++tag) {
    PlaceLabel(valueLabels[tag], box, "", values[tag].x, values[tag].y, 36, platform::taRightJustify);
    TPrintSpinButton& s = spinButtons[tag];
    s.Tag = tag;
    s.SetParentWindow(box);
    s.SetBounds(values[tag].x + 40, values[tag].y - 1, 15, 18);
    s.OnUpClick = [this](int t) { SpinButtonUpClick(t); };
    s.OnDownClick = [this](int t) { SpinButtonDownClick(t); };
  }
  PlaceLabel(scaleXLabel, box, "по оси X", 24, 218, 60);
  PlaceLabel(scaleYLabel, box, "по оси Y", 212, 218, 60);
  PlaceLabel(interpolateLabel, box, "Коэффициент интерполяции дуг", 16, 258, 230);
  PlaceLabel(listLabel, box, "Размеры", 24, 304, 110);
  PlaceLabel(workAreaLabel, box, "Рабочая область", 24, 326, 120);
  PlaceLabel(LabelList, box, "", 150, 304, 120);
  PlaceLabel(LabelWorkArea, box, "", 150, 326, 120);
  PlaceLabel(scaleStepLabel, box, "шаг изменения масштаба", 212, 258, 150);
  scaleStepLabel.SetVisible(false);
  // Each edit is bound to a field inside Rec, and its hooks keep that field's address. Rec may be
  // assigned as a whole, since that leaves the addresses unchanged.
  const struct {
    platform::TEditControl& edit;
    double& field;
    int x, y;
  } edits[] = {{PrintScaleX_Edit, Rec.printScaleX, 90, 215},
               {PrintScaleY_Edit, Rec.printScaleY, 278, 215},
               {kIterpolateEdit, Rec.kIterpolate, 250, 255},
               {Edit_Scale, Rec.scaleStep, 340, 255}};
  for (const auto& e : edits) {
    e.edit.SetParentWindow(box);
    e.edit.SetBounds(e.x, e.y, 70, 21);
    e.edit.Show();
    HookNumberEdit(e.edit, e.field);
  }
  // Hidden again after the loop above has shown all four edits. The edit still takes part: its
  // text is filled in by ShowCurrentState and checked on OK.
  Edit_Scale.Hide();
  ChangeList.SetParentWindow(box);
  ChangeList.SetBounds(300, 306, 90, 26);
  ChangeList.SetCaption(FromUtf8("Изменить"));
  ChangeList.OnClick = [this] { ChangeListClick(); };
  const struct {
    platform::TCheckControl& check;
    bool& flag;
    const char* caption;
    int y, width;
  } checks[] = {{CheckBox_OutInColor, Rec.outInColor, "Вывод в цвете", 362, 120},
                {CheckBox_FullWin, Rec.fullWin, "Определять оптимальный масштаб", 384, 264},
                {CheckBox_OutByExample, Rec.outByExample, "вывод последовательно по образу  первого", 406, 300}};
  for (const auto& c : checks) {
    c.check.SetParentWindow(box);
    c.check.SetCaption(FromUtf8(c.caption));
    c.check.SetBounds(16, c.y, c.width, 19);
    // The handler captures the addresses of the control and the flag, not the table row, because
    // the table is a local that is gone once the constructor returns.
    platform::TCheckControl* check = &c.check;
    bool* flag = &c.flag;
    c.check.OnClick = [check, flag] { *flag = check->Checked(); };
  }
  CheckBox_FullWin.SetChecked(true);
  CheckBox_OutByExample.SetVisible(false);
  Btn_Write.SetParentWindow(box);
  Btn_Write.SetBounds(120, 424, 80, 26);
  Btn_Write.SetCaption(FromUtf8("ОК"));
  // The button only sets the result. Checking and storing wait for FormCloseQuery, which Execute
  // calls after the modal form returns.
  Btn_Write.OnClick = [this] { ModalResult = platform::IDOK; };
  Btn_Cancel.SetParentWindow(box);
  Btn_Cancel.SetBounds(214, 424, 80, 26);
  Btn_Cancel.SetCaption(FromUtf8("Отмена"));
  Btn_Cancel.OnClick = [this] { ModalResult = platform::IDCANCEL; };
  // Enter (13) and Escape (27) set the same results as the two buttons.
  Form.Events.KeyDown = [this](std::uint16_t& key, unsigned) {
    if (key == 13) ModalResult = platform::IDOK;  // the default button
    if (key == 27) ModalResult = platform::IDCANCEL;
  };
  Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(platform::DefaultPrinterPage()));
}

// Takes every child off the scroll box while all the members still exist, since this body runs
// before their destructors. A control added in the constructor needs to be detached here too.
TPrintSetUp::~TPrintSetUp() {
  for (auto* e : {&PrintScaleX_Edit, &PrintScaleY_Edit, &kIterpolateEdit, &Edit_Scale}) e->SetParentWindow(nullptr);
  for (auto* b : {&ChangeList, &Btn_Write, &Btn_Cancel}) b->SetParentWindow(nullptr);
  for (auto* c : {&CheckBox_OutInColor, &CheckBox_FullWin, &CheckBox_OutByExample}) c->SetParentWindow(nullptr);
  for (auto& l : widthCaptions) l.SetParentWindow(nullptr);
  for (auto& l : valueLabels) l.SetParentWindow(nullptr);
  for (auto& l : sizeCaptions) l.SetParentWindow(nullptr);
  for (auto& s : spinButtons) s.SetParentWindow(nullptr);
  for (auto* l : {&scaleXLabel, &scaleYLabel, &interpolateLabel, &listLabel, &workAreaLabel, &scaleStepLabel,
                  &LabelList, &LabelWorkArea})
    l->SetParentWindow(nullptr);
  backPanel.SetParentWindow(nullptr);
  for (auto* g : {&widthGroup, &sizeGroup, &scaleGroup, &listGroup}) g->SetParentWindow(nullptr);
}

// Keeps a field in step with its edit as the user types. LiveNumber reads a leading number, so
// "1.2x" gives 1.2 and an empty text gives 0. Leaving the edit with a value of 0 puts the focus
// back into it. The edit and the field are captured by address and must live as long as the hooks.
void TPrintSetUp::HookNumberEdit(platform::TEditControl& edit, double& field) {
  platform::TEditControl* e = &edit;
  double* f = &field;
  edit.Events.KeyPress = [](char& ansi) { ansi = KeyFilterFloat(ansi); };
  edit.Events.Change = [e, f] { *f = LiveNumber(e->Text()); };
  edit.Events.Exit = [e, f] {
    if (*f == 0) e->SetFocus();
  };
}

// Maps a tag to its field: 2 gives widthMm[2], 5 gives dash[1] and 7 gives dashDot[1]. Any other
// number gives null, which Step checks for; the loops over 0 to 8 dereference the result directly.
double* TPrintSetUp::FieldOf(int tag) {
  if (tag >= 0 && tag < 4) return &Rec.widthMm[tag];
  if (tag == 4 || tag == 5) return &Rec.dash[tag - 4];
  if (tag >= 6 && tag <= 8) return &Rec.dashDot[tag - 6];
  return nullptr;
}

// Changes the record first and then its label. Widths and pattern lengths have different upper
// step limits, chosen by whether the tag is below 4. An unknown tag does nothing.
void TPrintSetUp::Step(int tag, bool up) {
  double* field = FieldOf(tag);
  if (!field) return;
  *field = EditWidth(*field, tag < 4 ? kWidthStepMax : kPatternStepMax, up);
  valueLabels[tag].SetCaption(Fixed(*field, 1));
}

void TPrintSetUp::ShowCurrentState() {
  for (int tag = 0; tag < 9; ++tag) valueLabels[tag].SetCaption(Fixed(*FieldOf(tag), 1));
  LabelList.SetCaption(SizeLabel(Metrics.paperWidth, Metrics.paperHeight));
  LabelWorkArea.SetCaption(SizeLabel(Metrics.printableWidth, Metrics.printableHeight));
  // The edits' texts go in with their change hooks quiet: the record already holds them.
  const TPrintSetupRecord keep = Rec;
  Edit_Scale.SetText(Fixed(keep.scaleStep, 2));
  PrintScaleX_Edit.SetText(Fixed(keep.printScaleX, 3));
  PrintScaleY_Edit.SetText(Fixed(keep.printScaleY, 3));
  kIterpolateEdit.SetText(Fixed(keep.kIterpolate, 3));
  // Setting a text can run the edit's Change hook, which would put the rounded number into the
  // record: 1.23456 is shown as "1.235" and would come back as 1.235. Copying the kept record back
  // preserves the digits that are not displayed.
  Rec = keep;
  CheckBox_OutInColor.SetChecked(Rec.outInColor);
  CheckBox_FullWin.SetChecked(Rec.fullWin);
  CheckBox_OutByExample.SetChecked(Rec.outByExample);
}

void TPrintSetUp::MakeStructByForm() {
  for (int tag = 0; tag < 9; ++tag) {
    const std::string text = valueLabels[tag].Caption();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // When strtod finds no number, end stays at the start of the text, and the field keeps its
    // value instead of becoming 0.
    if (end != text.c_str()) *FieldOf(tag) = v;
  }
  // The fallback values are read from the settings again because Rec cannot supply them: the
  // Change hooks have already overwritten its fields with whatever was typed.
  const TPrintSetupRecord stored = KcadReadPrintSetup(ini_);
  const struct {
    platform::TEditControl& edit;
    double& field;
    double stored;
  } edits[] = {{Edit_Scale, Rec.scaleStep, stored.scaleStep},
               {PrintScaleX_Edit, Rec.printScaleX, stored.printScaleX},
               {PrintScaleY_Edit, Rec.printScaleY, stored.printScaleY},
               {kIterpolateEdit, Rec.kIterpolate, stored.kIterpolate}};
  for (const auto& e : edits) e.field = ParseScaleText(e.edit.Text()).value_or(e.stored);
  Rec.outInColor = CheckBox_OutInColor.Checked();
  Rec.fullWin = CheckBox_FullWin.Checked();
  Rec.outByExample = CheckBox_OutByExample.Checked();
  // Clamping has to come before the pixel widths are computed, so that they are derived from the
  // values the record ends up with.
  Rec = ClampedSetup(Rec);
  ComputeWidthPixels(Rec, Metrics.dpiX);
}

// The metrics are read first because the pixel widths depend on the printer's dpiX. Rec is
// replaced as a whole, so changes that were not stored are dropped.
void TPrintSetUp::GetSetUp() {
  Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(platform::DefaultPrinterPage()));
  Rec = KcadReadPrintSetup(ini_);
  ComputeWidthPixels(Rec, Metrics.dpiX);
  ShowCurrentState();
}

// Unlike GetSetUp, this keeps Rec as it is and refreshes only the printer's metrics, so values
// already in the record are what the dialog shows.
void TPrintSetUp::FormActivate() {
  Metrics = ReadPrinterMetrics(platform::PrinterCapsOf(platform::DefaultPrinterPage()));
  ShowCurrentState();
}

void TPrintSetUp::ChangeListClick() {
  platform::RunPrinterSetupDialog();
  GetSetUp();
}

// Expects Rec to have been checked, since it stores the values unchanged. SetDouble and SetBool
// only update the settings object, so Save must come last.
void TPrintSetUp::Btn_WriteClick() {
  TPrintPatterns& p = PrintPatterns();
  p.Dash_0 = Rec.dash[0];
  p.Dash_1 = Rec.dash[1];
  p.DashDot_0 = Rec.dashDot[0];
  p.DashDot_1 = Rec.dashDot[1];
  p.DashDot_2 = Rec.dashDot[2];
  KcadWritePrintSetup(ini_, Rec);
  ini_.Save();
}

bool TPrintSetUp::FormCloseQuery() {
  if (ModalResult != platform::IDOK) {
    const TPrintPatterns& p = PrintPatterns();
    Rec.dash[0] = p.Dash_0, Rec.dash[1] = p.Dash_1;
    Rec.dashDot[0] = p.DashDot_0, Rec.dashDot[1] = p.DashDot_1, Rec.dashDot[2] = p.DashDot_2;
    GetSetUp();
    return true;
  }
  // Every text is checked before anything is stored, so a refused one leaves the settings
  // as they were.
  const TSetupField refused = AcceptSetupTexts(
      {Edit_Scale.Text(), PrintScaleX_Edit.Text(), PrintScaleY_Edit.Text(), kIterpolateEdit.Text()}, Rec);
  // The refused field's enumerator is used as an index here, so this order, the order of the texts
  // passed above and the order of TSetupField have to agree.
  platform::TEditControl* order[] = {&Edit_Scale, &PrintScaleX_Edit, &PrintScaleY_Edit, &kIterpolateEdit};
  if (refused != TSetupField::None) {
    order[static_cast<int>(refused)]->SetFocus();
    // The result is cleared so that Execute's next round starts without an answer already given.
    ModalResult = 0;
    return false;
  }
  Rec.outInColor = CheckBox_OutInColor.Checked();
  Rec.fullWin = CheckBox_FullWin.Checked();
  Rec.outByExample = CheckBox_OutByExample.Checked();
  Btn_WriteClick();
  return true;
}

// FormActivate stays outside the loop: after a refused OK the form comes back with the user's own
// texts, not with values filled in again from the record.
int TPrintSetUp::Execute() {
  FormActivate();
  for (;;) {
    platform::ShowModalForm(Form, ModalResult);
    if (FormCloseQuery()) return ModalResult;
  }
}

}  // namespace kv::cad
