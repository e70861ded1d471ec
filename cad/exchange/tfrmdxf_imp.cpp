/*
 * Brings a DXF drawing into the editor by translating it into program lines and running them.
 * KcadImportDxf drives the sequence: the dialog gathers a file name and options, the import form
 * takes the name, then ImportBtnClick reads the file, generates the program, hands it to the
 * debugger form and runs it. Outside model mode, a run without errors is followed by appending the
 * generated contours to the graphics base as records. Options travel to the generator through the
 * global KvrOptions, so they are set anew for each import. The name prompt for a new drawing at
 * the end is independent of this path.
 */
#include "cad/exchange/tfrmdxf_imp.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/exchange/dxf_tree.h"
#include "cad/views/kigi_debugger.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/button_control.h"
#include "platform/label_control.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/paths.h"
#include "platform/scripted_answers.h"

namespace kv::cad {

namespace {

// Literals in this source are UTF-8 and pass through here before display; FileName is joined to
// messages unconverted.
std::string DxfImportU(const char* utf8) { return platform::FromUtf8(utf8); }

void Error(const std::string& text) { platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR); }

// The bytes of R go to the graphics base as they lie in memory, so R must be a packed plain
// record. AddRecord receives the size less one: a 37-byte contour element is passed with 36. The
// page and offset it gives back are not needed here.
template <class R>
void Append(const R& record) {
  int32_t page = -1, offset = -1;
  AddRecord(reinterpret_cast<const uint8_t*>(&record), static_cast<int32_t>(sizeof record) - 1, &page, &offset);
}

#ifdef KV_DXF_IMPORT_DIAGNOSTICS
// A constant instead of #ifdef at each use keeps the diagnostic messages compiled in both builds.
constexpr bool kDiagnostics = true;
#else
constexpr bool kDiagnostics = false;
#endif

}  // namespace

// Only returns the choice and leaves FileName alone; storing it is up to the caller, which also
// decides what an empty name means.
std::optional<std::string> TExtraOpenDialog::RunOpenDialog() const {
  platform::TFileDialogRequest r;
  r.Title = DxfImportU("Импорт DXF");
  r.Filter = "Drawing Interchange Format (*.dxf)|*.dxf";
  r.FilterIndex = 1;
  r.DefaultExt = "DXF";
  r.FileName = FileName;
  r.Options = platform::OFN_HIDEREADONLY | platform::OFN_ENABLESIZING;
  return platform::RunFileDialog(r);
}

// With a screen or a responder the option form is shown; otherwise the plain file dialog answers.
// Accept runs once more after the modal loop, so a result of 1 that did not come through the
// button's handler still copies the fields and still fails on an empty name.
bool TExtraOpenDialog::Execute() {
  if (platform::ModalFormResponderInstalled() || platform::DisplayPresent()) {
    TExtraOpenDialogForm form(*this);
    form.NameEdit.SetFocus();
    return platform::ShowModalForm(form.Form, form.Result) == 1 && form.Accept();
  }
  // The dialog object lives on between imports, so an encoding left from an earlier one is reset
  // here, as FillEncodings does for the form. Graphics and DimsAsSets are not touched.
  Encoding = 0;  // "Windows" when shown
  const std::optional<std::string> chosen = RunOpenDialog();
  if (!chosen || chosen->empty()) return false;
  FileName = *chosen;
  return true;
}

// The handlers set below capture this, and Dialog is a reference: the form must stay at its
// address while it can be clicked, and the dialog must outlive it.
TExtraOpenDialogForm::TExtraOpenDialogForm(TExtraOpenDialog& dialog) : Dialog(dialog) {
  Form.SetCaption(DxfImportU("Импорт DXF"));
  Form.SetBounds(0, 0, 440, 176);
  BackPanel.SetParentWindow(Form.ScrollBox());
  BackPanel.SetBounds(0, 0, 440, 176);
  BackPanel.SetBevelOuter(platform::pbNone);
  BackPanel.SetCaption("");
  platform::TNativeWindow* w = BackPanel.NativeWindow();
  NameLabel.SetParentWindow(w);
  NameLabel.SetBounds(8, 8, 200, 16);
  NameLabel.SetCaption(DxfImportU("Имя файла:"));
  NameEdit.SetParentWindow(w);
  NameEdit.SetBounds(8, 26, 384, 22);
  NameEdit.SetText(dialog.FileName);
  NameEdit.Show();
  NameBtn.SetParentWindow(w);
  NameBtn.SetBounds(398, 25, 30, 24);
  NameBtn.SetCaption("...");
  NameBtn.OnClick = [this] {
    // The typed name is stored first because RunOpenDialog starts from Dialog.FileName. Cancelling
    // the file dialog leaves the edit as typed.
    Dialog.FileName = NameEdit.Text();
    if (const std::optional<std::string> chosen = Dialog.RunOpenDialog(); chosen && !chosen->empty())
      NameEdit.SetText(*chosen);
  };
  // The option panel: no caption, no bevel, a border of 6.
  OptionPanel.SetParentWindow(w);
  OptionPanel.SetBounds(0, 54, 440, 80);
  OptionPanel.SetBevelOuter(platform::pbNone);
  OptionPanel.SetBevelInner(platform::pbNone);
  OptionPanel.SetBorderWidth(6);
  OptionPanel.SetCaption("");
  platform::TNativeWindow* p = OptionPanel.NativeWindow();
  GraphicsBox.SetParentWindow(p);
  GraphicsBox.SetBounds(8, 6, 420, 18);
  GraphicsBox.SetCaption(dialog.GraphicsCaption);
  GraphicsBox.SetChecked(dialog.Graphics);
  DimsBox.SetParentWindow(p);
  DimsBox.SetBounds(8, 28, 420, 18);
  DimsBox.SetCaption(dialog.DimsCaption);
  DimsBox.SetChecked(dialog.DimsAsSets);
  EncodingLabel.SetParentWindow(p);
  EncodingLabel.SetBounds(8, 55, 80, 16);
  EncodingLabel.SetCaption(DxfImportU("Кодировка:"));
  EncodingBox.SetParentWindow(p);
  EncodingBox.SetBounds(92, 52, 120, 22);
  EncodingBox.SetStyle(platform::csDropDownList);
  EncodingBox.OnChange = [this] { EncodingChange(); };
  FillEncodings();
  const struct {
    platform::TButtonControl* button;
    const char* caption;
    int left, result;
  } buttons[] = {{&OpenBtn, "Открыть", 244, 1}, {&CancelBtn, "Отмена", 336, 2}};
  for (const auto& b : buttons) {
    b.button->SetParentWindow(w);
    b.button->SetBounds(b.left, 142, 88, 25);
    b.button->SetCaption(DxfImportU(b.caption));
  }
  OpenBtn.OnClick = [this] {
    if (Accept()) Result = 1;
  };
  CancelBtn.OnClick = [this] { Result = 2; };
}

// Selects "Windows" on each opening, even after "DOS" was used last time, while the check boxes
// are loaded from the dialog. EncodingChange is called directly, so the result does not depend on
// whether SetItemIndex fires OnChange.
void TExtraOpenDialogForm::FillEncodings() {
  EncodingBox.SetItems({"Windows", "DOS"});
  EncodingBox.SetItemIndex(0);
  EncodingChange();
}

// An index other than 1, including no selection, counts as "Windows".
void TExtraOpenDialogForm::EncodingChange() { Dialog.Encoding = EncodingBox.ItemIndex() == 1 ? 1 : 0; }

// The name is tested before anything is written, so a refused accept leaves the dialog's fields as
// they were.
bool TExtraOpenDialogForm::Accept() {
  const std::string name = NameEdit.Text();
  if (name.empty()) return false;
  Dialog.FileName = name;
  Dialog.Graphics = GraphicsBox.Checked();
  Dialog.DimsAsSets = DimsBox.Checked();
  EncodingChange();
  return true;
}

void KvrDrawContourRecords(int32_t k, const TKvrAttrs& attrs) {
  try {
    // The tables are tested for null before their bounds are read, and k must lie between the
    // first user number and the table's last entry.
    if (!KigiKontElemTable || !KigiKontList || k < kGeo2dFirstUserNumber || k > KigiKontElemTable->Last) return;
    TGeo2dContourHead h;
    std::memcpy(&h, KigiKontElemTable->ItemPtr(k), sizeof h);
    if (h.Head.State == kGeo2dEntryFree || h.First < 0 || h.Last > KigiKontList->Last) return;
    // First and Last are both inclusive: 10 and 13 give 4 elements. A reversed pair such as 5 and
    // 4 gives 0 and stops below with the single-element case.
    const int32_t count = h.Last - h.First + 1;
    if (count <= 1) {
      if (kDiagnostics)
        Error(DxfImportU("Кол-во элементов в контуре K") + std::to_string(k) + ": " + std::to_string(count));
      return;
    }
    // The head goes in before its elements, and Count must equal the number of records the loop
    // appends. The attributes are layer, colour and line type in that order, each narrowed to a
    // byte.
    TDogKont head{};
    head.Head.Code = kDogKont;
    head.Head.Length = sizeof head;
    head.Head.Layer = static_cast<uint8_t>(attrs[0]);
    head.Head.Color = static_cast<uint8_t>(attrs[1]);
    head.Head.Number = static_cast<int16_t>(k);
    head.Head.LineType = static_cast<uint8_t>(attrs[2]);
    head.Count = static_cast<uint16_t>(count);
    Append(head);
    for (int32_t i = h.First; i <= h.Last; ++i) {
      const TGeo2dContourElem e = Geo2dGetRecord(i);
      TDogContourElement r{};
      // Kind can be negative in the table; the record keeps its magnitude, so -2 is stored as 2.
      r.Code = static_cast<uint8_t>(std::abs(e.Kind));
      std::memcpy(r.Unused, "\x25\x00", 2);  // the record's size, 37
      r.X = Real48Encode(e.X), r.Y = Real48Encode(e.Y);
      r.A = Real48Encode(e.A), r.B = Real48Encode(e.B), r.C = Real48Encode(e.C);
      Append(r);
    }
  } catch (const std::exception& ex) {
    // The exception ends this contour only; the caller's loop goes on with the next one. Other
    // builds drop the message.
    if (kDiagnostics) Error(std::string("Exception in expKont: ") + ex.what());
  }
}

// Must run before ImportBtnClick, which opens the FileName kept here and not the one in the
// options.
void TFrmDXF_Imp::SetFileName(const std::string& name) {
  FileName = name;
  Caption = name.empty() ? "DXFImport" : "DXFImport (" + name + ")";
}

bool TFrmDXF_Imp::ImportBtnClick(const TExtraOpenDialog& options) {
  const std::string native = platform::NativePath(FileName);
  if (!std::filesystem::exists(native)) {
    Error(DxfImportU("Файл ") + FileName + DxfImportU(" не найден!"));
    return false;
  }
  TFKigiDeb* deb = KigiDeb();
  if (Status) Status(DxfImportU("Импорт DXF..."));
  // The program editor takes the lines without redrawing until the import is over.
  const TKcadDebuggerState& editor = KcadDebuggerState();
  if (editor.BeginUpdate) editor.BeginUpdate();
  // Ends the editor's update on every way out, early returns and exceptions included. It is
  // declared before the tree and the generator, so it is destroyed after them, and the closing
  // message appears while the update is still open.
  struct TUnlock {
    const TKcadDebuggerState& e;
    ~TUnlock() {
      if (e.EndUpdate) e.EndUpdate();
    }
  } unlock{editor};
  // KvrOptions outlives the import, so each field is written again before reading starts.
  // ContoursOnly is the inverse of the Graphics box, and the current colour, layer and style go
  // back to -1 so that nothing carries over from the previous file.
  TKvrOptions& o = KvrOptions;
  o.ContoursOnly = !options.Graphics;
  o.DimsAsSets = options.DimsAsSets;
  o.DosText = options.DosText();
  o.CurColour = o.CurLayer = o.CurStyle = -1;
  // Declared outside the try block because the generator is built on the tree; the tree must live
  // until the generator is gone.
  std::unique_ptr<TDXFFile> tree;
  try {
    tree = DXFReadFile(native);
  } catch (const std::exception&) {
    if (Status) Status("");
    Error(DxfImportU("Не могу загрузить файл ") + FileName);
    return false;
  }
  TKVRFile generator(*tree);
  int32_t page = 0, offset = 0;
  generator.Generate(ColourIndex, KcadSetUp().ZNum, ModelMode, KcadSetUp().CurveImportTolerance, false, page, offset);
  // Past its limits the generator has told why and given nothing to run.
  if (!generator.Stopped.empty()) {
    if (Status) Status("");
    return false;
  }
  if (deb) {
    // The flag is up only while the lines go in, and it is lowered before the program runs.
    deb->ProgrammaticChange = true;
    for (const std::string& line : generator.Output) deb->AddProgramLine(line);
    deb->ProgramChanged = true;
    deb->ProgrammaticChange = false;
    deb->RunProgram(true);
    if (deb->ErrorList.empty()) {
      // ContourList holds contour numbers that KvrDrawContourRecords looks up in the editor's
      // tables. A contour without its own attributes gets layer 1, colour 15 and line type 1: with
      // three contours and two attribute sets, the third does.
      if (!ModelMode)
        for (size_t i = 0; i < generator.ContourList.size(); ++i)
          KvrDrawContourRecords(generator.ContourList[i],
                                i < generator.ContourAttrs.size() ? generator.ContourAttrs[i] : TKvrAttrs{1, 15, 1});
    } else {
      Error(DxfImportU("Возникли ошибки при трансляции модели!"));
    }
  }
  if (ShowAll) ShowAll();
  if (Status) Status("");
  platform::MessageBox(DxfImportU("Импорт завершен."), "", platform::MB_OK | platform::MB_ICONINFORMATION);
  return true;
}

// One form serves every import, so the hooks, ModelMode and ColourIndex set on it stay in force
// from one import to the next.
TFrmDXF_Imp& KcadDxfImportForm() {
  static TFrmDXF_Imp form;
  return form;
}

bool KcadImportDxf() {
  // Static, so the next import opens with the last file name and check boxes.
  static TExtraOpenDialog dialog;
  dialog.GraphicsCaption = DxfImportU("Импортировать в графические элементы");
  dialog.DimsCaption = DxfImportU("Импортировать размеры как набор элементов");
  if (!dialog.Execute()) return false;
  TFrmDXF_Imp& form = KcadDxfImportForm();
  form.SetFileName(dialog.FileName);
  return form.ImportBtnClick(dialog);
}

std::string KcadAskNewSegmentName() {
  if (!platform::ModalFormResponderInstalled() && !platform::DisplayPresent()) {
    // A batch run: the next answer is the name, or a button (2 cancels).
    const std::optional<std::string> answer = platform::NextScriptedText();
    if (!answer || *answer == "2") return "";
    // Cuts to the same 85 that the edit control enforces on screen; a 90-character answer loses
    // its last 5.
    return answer->substr(0, 85);
  }
  platform::TForm form;
  form.SetCaption(DxfImportU("Создание нового чертежа"));
  form.SetBounds(0, 0, 330, 120);
  platform::TLabelControl label;
  label.SetParentWindow(form.ScrollBox());
  label.SetBounds(8, 8, 300, 16);
  label.SetCaption(DxfImportU("Имя создаваемого чертежа"));
  platform::TEditControl edit;
  edit.SetParentWindow(form.ScrollBox());
  edit.SetBounds(8, 28, 310, 22);
  edit.SetMaxLength(85);
  int result = 0;
  platform::TButtonControl create, cancel, help;
  const struct {
    platform::TButtonControl* button;
    const char* caption;
    int left;
  } buttons[] = {{&create, "Создать", 8}, {&cancel, "Отменить", 112}, {&help, "Справка", 216}};
  for (const auto& b : buttons) {
    b.button->SetParentWindow(form.ScrollBox());
    b.button->SetBounds(b.left, 62, 100, 25);
    b.button->SetCaption(DxfImportU(b.caption));
  }
  // The handlers write to the local result, which is also passed to ShowModalForm, so both must
  // belong to the same call.
  create.OnClick = [&] { result = 1; };
  cancel.OnClick = [&] { result = 2; };
  edit.SetFocus();
  // Cancelling and confirming an empty edit both return an empty string, so a caller can treat
  // empty as "do not create".
  if (platform::ShowModalForm(form, result) != 1) return "";
  return edit.Text();
}

}  // namespace kv::cad
