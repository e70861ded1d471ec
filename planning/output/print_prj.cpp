/*
 * Lists documents and prints the ticked ones, through the bound document library to a printer or
 * through a PDF server to files. The PDF route first runs the options dialog, then gives the
 * server's printer a profile of its own, feeds it the documents one by one and watches for jobs or
 * files to appear before going on. At the end the printer gets its former profile back, or a
 * fallback. Folders for separate files are built from row codes and have to lie inside the chosen
 * base folder. The waits keep the window's messages running, which is how the break button gets
 * through.
 */
#include "planning/output/print_prj.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/file_names.h"
#include "planning/common/bindings.h"
#include "planning/common/form_position.h"
#include "planning/common/path_texts.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/hint_window.h"
#include "platform/ini_file.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/pdf_printer.h"
#include "platform/pdf_server.h"
#include "platform/printers.h"

namespace kv::planning {

namespace fs = std::filesystem;
using platform::FromUtf8;

namespace {

// The index is the scale mode and the text is what the ini file stores, so the order must match
// the radio arrays of the options form: mode 1 is "Fit" and fit_.
const char* const kKinds[] = {"Exact", "Fit", "FitWthBlkBrd", "DontFit"};
const char kSection[] = "PDFPrintOpt";

std::string Caption(const char* utf8) { return FromUtf8(utf8); }

bool HasDotDot(const std::string& s) { return s.find("..") != std::string::npos; }

// The folder part of a path text with its separator ("" when none).
std::string FolderPart(const std::string& path) { return fname::ExtractFilePath(path); }

// Whether `inner` lies inside `base` (not the base itself), both native, by their canonical
// places: links on the way resolve as the file system would open them.
bool Inside(const fs::path& base, const fs::path& inner) {
  // weakly_canonical accepts a path whose tail does not exist yet, so a folder can be tested
  // before it is created. A path that cannot be resolved counts as outside.
  std::error_code ec;
  const fs::path b = fs::weakly_canonical(base, ec);
  if (ec) return false;
  const fs::path i = fs::weakly_canonical(inner, ec);
  if (ec) return false;
  // Compared part by part and not as text, so that "out2" is not taken to lie inside "out".
  auto bi = b.begin(), ii = i.begin();
  for (; bi != b.end(); ++bi, ++ii) {
    if (bi->empty()) continue;  // a trailing separator
    if (ii == i.end() || *bi != *ii) return false;
  }
  // Something of the inner path must remain after the base; an empty part left by a trailing
  // separator does not count.
  for (; ii != i.end(); ++ii)
    if (!ii->empty()) return true;
  return false;
}

// Each wait of a PDF run: the window's messages run, "Прервать" ends it at once.
template <class Condition>
bool WaitFor(platform::TSpeedButton& breakButton, Condition condition) {
  // There is no time limit: the break button or the condition ends the loop. The button is tested
  // first, so a press wins even when the condition has just come true.
  for (;;) {
    platform::ProcessMessages();
    if (breakButton.Down()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (condition()) return true;
  }
}

using TPrinterSetup = bool (*)();
using TPrintKindDialog = uint8_t (*)();
using TPrintChangePrinter = void (*)(int32_t);
using TLoadDoc = void (*)(const char*);
using TPrintDocument = void (*)(int32_t, int32_t, uint8_t);

template <class F>
F Entry(void* p) {
  // The bound entries are untyped pointers, so the function types above must match the library's
  // signatures exactly. A null entry becomes an exception here and not a call through null.
  if (!p) throw std::runtime_error("the document library is not bound");
  return reinterpret_cast<F>(p);
}

}  // namespace

std::string PrintEntryText(const TPrintRow& row) {
  return row.KodObj + " " + row.NameObj + ": \"" + row.NameAttr + "\"";
}

std::string DocumentFile(const TPrintRow& row) {
  const std::string& f = row.FileDoc;
  // The name must be a bare one: an empty text, "..", "a\b" or "c:x" gives an empty result, which
  // both print runs treat as a document to skip.
  if (f.empty() || f.find_first_of("/\\:") != std::string::npos || f == "." || f == "..") return {};
  return platform::IncludeTrailingSlash(platform::PathTextFromNative(platform::TempFolder())) + "KavroTP\\" + f;
}

std::optional<TPdfTarget> SeparatePdfTarget(const std::string& base, const TPrintRow& row) {
  // Any ".." in a code refuses the row, "A..1" as well as "..", before the codes become parts of a
  // path.
  for (const std::string* code : {&row.KodClass, &row.KodObj, &row.KodAttr})
    if (HasDotDot(*code)) return std::nullopt;
  const std::string cls = CorrectFileName(row.KodClass), obj = CorrectFileName(row.KodObj),
                    attr = CorrectFileName(row.KodAttr);
  // The attribute code is required, but one of the other two may be empty: with only the object
  // code "A7" the folder is "_A7".
  if (attr.empty() || (cls.empty() && obj.empty())) return std::nullopt;
  TPdfTarget t;
  // With base "D:\out", codes "12", "A7" and "5" that CorrectFileName leaves alone, and attribute
  // id 3, the folder is "D:\out\12_A7\" and the name "5_3".
  t.Folder = platform::IncludeTrailingSlash(base) + cls + "_" + obj + "\\";
  t.Name = attr + "_" + std::to_string(row.IdAttr);
  // The text tests above cannot see links, so the finished folder is checked once more by where it
  // really leads.
  if (!Inside(platform::NativePath(base), platform::NativePath(t.Folder))) return std::nullopt;
  return t;
}

// Removes the files and links below the given folders and leaves the folders themselves standing,
// nested ones included. A folder outside the base is passed over without a message.
void DeleteFolderContents(const std::string& base, const std::vector<std::string>& folders) {
  const fs::path nativeBase = platform::NativePath(base);
  for (const std::string& folder : folders) {
    fs::path f = platform::NativePath(folder);
    if (f.filename().empty()) f = f.parent_path();  // "a/b/" would look through a link named b
    std::error_code ec;
    // symlink_status does not follow a link, so a folder that is itself a link is no directory
    // here and is skipped.
    if (!Inside(nativeBase, f) || !fs::is_directory(fs::symlink_status(f, ec))) continue;
    // The walk does not enter linked folders; a link is removed itself.
    for (auto it = fs::recursive_directory_iterator(f, fs::directory_options::none, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::file_status s = it->symlink_status(ec);
      // A failed removal does not end the walk, because the increment that follows sets the error
      // code anew; a failed increment does end it for this folder.
      if (fs::is_regular_file(s) || fs::is_symlink(s)) fs::remove(it->path(), ec);
    }
  }
}

// Returned in the path-text form with backslashes; the ini calls receive it through NativePath.
std::string PdfOptionsFile() {
  return platform::IncludeTrailingSlash(platform::PathTextFromNative(platform::UserDataFolder())) +
         "KAVRO Technology\\KavroTP\\user.ini";
}

void TProgressBar::Set(int max, int position) {
  Max = max;
  Position = position;
  Invalidate();
}

void TProgressBar::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Brush() = {platform::ColorToRGB(platform::clBtnShadow), platform::TBrushStyle::bsSolid};
  c.FrameRect(ClientRect());
  // The test on Max also keeps the division below from dividing by zero.
  if (Max > 0 && Position > 0) {
    c.Brush() = {0x00C06000, platform::TBrushStyle::bsSolid};
    // Multiplied before dividing, so the integer division loses little: at width 102, position 5
    // of 10 ends at 1 + 100 * 5 / 10 = 51. A position beyond Max fills the bar and no more.
    c.FillRect({1, 1, 1 + (Width() - 2) * std::min(Position, Max) / Max, Height() - 1});
  }
}

// ---------------------------------------------------------------- TfrmPDFOpt

TfrmPDFOpt::TfrmPDFOpt(const std::vector<TPrintRow>* rows) : rows_(rows) {
  form_.SetCaption(Caption("Настройка печати в PDF"));
  form_.SetBounds(0, 0, 420, 272);
  platform::TNativeWindow* box = form_.ScrollBox();
  label_.SetParentWindow(box);
  label_.SetTransparent(true);
  label_.SetBounds(8, 8, 300, 16);
  edit_.SetParentWindow(box);
  edit_.SetBounds(8, 26, 370, 22);
  edit_.Show();
  // The OK button is created further down, hence the test of its pointer.
  edit_.Events.Change = [this] {
    if (ok_) ok_->SetEnabled(OkEnabled());
  };
  edit_.Events.Click = [this] { SelectPath(); };
  select_.SetParentWindow(box);
  select_.SetCaption("...");
  select_.SetBounds(382, 26, 30, 22);
  select_.OnClick = [this] { SelectPath(); };
  const auto group = [box](platform::TPanelControl& panel, platform::TLabelControl& caption, const char* text, int top,
                           int height) {
    panel.SetParentWindow(box);
    panel.SetBevelOuter(platform::pbLowered);
    panel.SetBounds(8, top, 404, height);
    caption.SetParentWindow(panel.NativeWindow());
    caption.SetCaption(Caption(text));
    caption.SetTransparent(true);
    caption.SetBounds(8, 4, 300, 16);
  };
  group(files_, filesCaption_, "Печать документов", 56, 50);
  group(kinds_, kindsCaption_, "Режим вывода", 112, 116);
  const auto radio = [](platform::TCheckControl& r, platform::TPanelControl& parent, const char* text, int left,
                        int top, int width) {
    r.SetParentWindow(parent.NativeWindow());
    r.SetCaption(Caption(text));
    r.SetBounds(left, top, width, 20);
    r.Show();
  };
  radio(oneFile_, files_, "В один файл", 12, 24, 170);
  radio(severalFiles_, files_, "В отдельные файлы", 200, 24, 190);
  radio(exact_, kinds_, "Один к одному", 12, 22, 380);
  radio(fit_, kinds_, "Вписать страницу (без учета полей)", 12, 44, 380);
  radio(fitBorders_, kinds_, "Вписать с учетом полей бланка", 12, 66, 380);
  radio(dontFit_, kinds_, "Вывести на несколько листов", 12, 88, 380);
  // Each click goes through a setter that writes the whole group, so exactly one radio of the
  // group ends up checked.
  oneFile_.OnClick = [this] { SetFileMode(0); };
  severalFiles_.OnClick = [this] { SetFileMode(1); };
  platform::TCheckControl* kinds[] = {&exact_, &fit_, &fitBorders_, &dontFit_};
  for (uint8_t k = 0; k < 4; ++k) kinds[k]->OnClick = [this, k] { SetScaleMode(k); };
  // mrNone keeps a press from closing the form; Accept sets the modal result itself once its
  // questions are answered.
  ok_ = &AddButton(Caption("ОК"), 228, 238, 88, 26, mrNone);
  ok_->OnClick = [this] { Accept(); };
  AddButton(Caption("Отмена"), 324, 238, 88, 26, mrCancel);

  const std::string file = platform::NativePath(PdfOptionsFile());
  const std::string dir = platform::GetPrivateProfileString(kSection, "SaveDir", "", file);
  const std::string documents = platform::IncludeTrailingSlash(platform::PathTextFromNative(platform::DocumentsFolder()));
  // The stored path may name a file, so its folder part is what must exist: for "D:\out\all.PDF"
  // that is "D:\out\". Otherwise the documents folder is offered.
  edit_.SetText(!dir.empty() && platform::DirectoryExists(FolderPart(dir)) ? dir : documents);
  // Must follow the SetText above, because the separate-files mode trims that text to its folder.
  // Any stored value other than "1" means one file.
  SetFileMode(platform::GetPrivateProfileString(kSection, "FileCntFlg", "0", file) == "1" ? 1 : 0);
  const std::string kind = platform::GetPrivateProfileString(kSection, "PrintKind", "Exact", file);
  // Stays 0, "Exact", when the stored name is none of the four.
  uint8_t scale = 0;
  for (uint8_t k = 0; k < 4; ++k)
    if (kind == kKinds[k]) scale = k;
  SetScaleMode(scale);
  ok_->SetEnabled(OkEnabled());
}

bool TfrmPDFOpt::OkEnabled() const { return !edit_.Text().empty(); }

void TfrmPDFOpt::SetFileMode(uint8_t mode) {
  oneFile_.SetChecked(mode == 0);
  severalFiles_.SetChecked(mode == 1);
  // "D:\out\all.PDF" becomes "D:\out\". Switching back does not bring the name back, and Accept
  // then asks for one.
  if (mode == 1) edit_.SetText(FolderPart(edit_.Text()));
  ModeChanged();
}

void TfrmPDFOpt::SetScaleMode(uint8_t mode) {
  platform::TCheckControl* kinds[] = {&exact_, &fit_, &fitBorders_, &dontFit_};
  for (uint8_t k = 0; k < 4; ++k) kinds[k]->SetChecked(k == mode);
}

void TfrmPDFOpt::ModeChanged() {
  label_.SetCaption(Caption(severalFiles_.Checked() ? "Сохранить файлы в папку:" : "Сохранить в файл:"));
}

// Reads everything from the controls, so it still works after the dialog has closed, as long as
// the form object lives.
TPdfPrintOptions TfrmPDFOpt::Chosen() const {
  TPdfPrintOptions o;
  o.Path = edit_.Text();
  o.FileMode = severalFiles_.Checked() ? 1 : 0;
  const platform::TCheckControl* kinds[] = {&exact_, &fit_, &fitBorders_, &dontFit_};
  for (uint8_t k = 0; k < 4; ++k)
    if (kinds[k]->Checked()) o.ScaleMode = k;
  return o;
}

void TfrmPDFOpt::SelectPath() {
  const std::string folder = FolderPart(edit_.Text());
  const std::string start = !folder.empty() && platform::DirectoryExists(folder)
                                ? folder
                                : platform::PathTextFromNative(platform::DocumentsFolder());
  if (severalFiles_.Checked()) {
    // The separator has to be added: FolderPart takes what follows the last one for a file name,
    // so "D:\out" would be cut to "D:\" the next time the mode is set.
    if (const std::optional<std::string> chosen = platform::RunFolderDialog(Caption("Печатать в"), start))
      edit_.SetText(platform::IncludeTrailingSlash(*chosen));
    return;
  }
  platform::TFileDialogRequest request;
  request.Save = true;
  request.Title = Caption("Сохранить как");
  request.Filter = "*.PDF|*.PDF";
  request.DefaultExt = "PDF";
  request.InitialDir = start;
  request.FileName = fname::ExtractFileName(edit_.Text());
  if (const std::optional<std::string> chosen = platform::RunFileDialog(request)) edit_.SetText(*chosen);
}

void TfrmPDFOpt::Accept() {
  if (!OkEnabled()) return;
  const TPdfPrintOptions o = Chosen();
  const std::string warning = Caption("Предупреждение");
  // Every return below without a modal result leaves the dialog open with its entries as they are.
  // An existing file is merely confirmed here; the run deletes it when it sets its output.
  if (o.FileMode == 0) {
    if (fname::ExtractFileName(o.Path).empty()) {
      platform::MessageBox(Caption("Укажите PDF файл для сохранения документов"), warning, platform::MB_ICONWARNING);
      return;
    }
    if (platform::FileExists(o.Path) &&
        platform::MessageBox(o.Path + Caption(" уже существует.") + "\r\n" + Caption("Заменить?"), warning,
                             platform::MB_OKCANCEL | platform::MB_ICONWARNING) != platform::IDOK)
      return;
  } else if (rows_) {
    // Several rows can share a folder, so each folder is collected once and asked about once. Rows
    // that give no target are passed over here and reported during the run.
    std::vector<std::string> folders, existing;
    for (const TPrintRow& row : *rows_) {
      const std::optional<TPdfTarget> t = SeparatePdfTarget(o.Path, row);
      if (!t || std::find(folders.begin(), folders.end(), t->Folder) != folders.end()) continue;
      folders.push_back(t->Folder);
      if (platform::DirectoryExists(t->Folder)) existing.push_back(t->Folder);
    }
    if (!existing.empty()) {
      std::string list;
      for (const std::string& f : existing) list += (list.empty() ? "" : "\r\n") + f;
      const std::string text =
          existing.size() == 1
              ? Caption("Папка: ") + list + "\r\n" + Caption("Уже существует. Удалить содержимое папки?")
              : Caption("Папки: ") + list + "\r\n" + Caption("Уже существуют.Удалить содержимое папок?");
      // Yes empties the folders, No goes on with their files kept, and Cancel returns to the
      // dialog.
      const int answer = platform::MessageBox(text, warning, platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
      if (answer == platform::IDCANCEL) return;
      if (answer == platform::IDYES) DeleteFolderContents(o.Path, existing);
    }
  }
  const std::string file = platform::NativePath(PdfOptionsFile());
  // The ini file's folder may not exist yet on a first use, and it has to be there before the
  // writes.
  platform::ForceDirectories(FolderPart(PdfOptionsFile()));
  platform::WritePrivateProfileString(kSection, "SaveDir", o.Path.c_str(), file);
  platform::WritePrivateProfileString(kSection, "FileCntFlg", o.FileMode ? "1" : "0", file);
  platform::WritePrivateProfileString(kSection, "PrintKind", kKinds[o.ScaleMode], file);
  // Set last, so the dialog closes with OK only after the questions are settled and the settings
  // written.
  SetModalResult(mrOk);
}

// Finds a radio by its caption and clicks it; false tells the caller that none of the radios has
// that caption. The first match wins, so captions should stay distinct.
bool TfrmPDFOpt::PressOwn(const std::string& caption) {
  platform::TCheckControl* radios[] = {&oneFile_, &severalFiles_, &exact_, &fit_, &fitBorders_, &dontFit_};
  for (platform::TCheckControl* r : radios)
    if (caption == r->Caption()) {
      r->ClickBox();
      return true;
    }
  return false;
}

// ---------------------------------------------------------------- TfrmPrintPrj

TfrmPrintPrj::TfrmPrintPrj(std::vector<TPrintRow> rows) : rows_(std::move(rows)) {
  form_.SetCaption(Caption("Вывод документов на печать"));
  form_.SetConstraints({510, 239, 0, 0});
  form_.SetBounds(0, 0, 560, 300);
  platform::TNativeWindow* box = form_.ScrollBox();
  list_.SetParentWindow(box);
  list_.SetCheckBoxes(true);
  list_.SetColor(0xFFFFFF);
  list_.SetItemHeight(18);
  list_.SetBounds(8, 8, 420, 254);
  // Rows without an object code are not listed, so entry and row indexes drift apart; listed_
  // translates. With object codes "A", "" and "B" it holds 0 and 2, and entry 1 stands for row
  // index 2. It must grow together with the list's items.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].KodObj.empty()) {
      listed_.push_back(i);
      list_.Items.push_back({PrintEntryText(rows_[i]), false});
    }
  list_.ItemsChanged();
  list_.Show();
  progress_.SetParentWindow(box);
  progress_.SetBounds(8, 270, 544, 18);
  progress_.Show();
  print_ = &AddButton(Caption("Печать"), 436, 8, 116, 26, mrNone);
  printPdf_ = &AddButton(Caption("Печать в PDF..."), 436, 40, 116, 26, mrNone);
  select_ = &AddButton(Caption("Выделить все"), 436, 80, 116, 26, mrNone);
  unselect_ = &AddButton(Caption("Снять выделение"), 436, 112, 116, 26, mrNone);
  exit_ = &AddButton(Caption("Выход"), 436, 236, 116, 26, mrCancel);
  print_->OnClick = [this] { PrintOnPrinter(); };
  printPdf_->OnClick = [this] { PrintToPdf(); };
  select_->OnClick = [this] { SelectAll(true); };
  unselect_->OnClick = [this] { SelectAll(false); };
  break_.SetParentWindow(box);
  break_.SetCaption(Caption("Прервать"));
  // A group of its own that may be all up makes the button latch: a press stays readable through
  // Down() until SetDown(false) releases it.
  break_.SetGroupIndex(1);
  break_.SetAllowAllUp(true);
  break_.SetBounds(436, 152, 116, 26);
  break_.SetEnabled(false);
  break_.Show();
  // No closing while a run goes on.
  form_.Events.CloseQuery = [this](bool& canClose) { canClose = exit_->Enabled(); };
}

TfrmPrintPrj::~TfrmPrintPrj() = default;

void TfrmPrintPrj::SelectAll(bool ticked) {
  for (TListItem& item : list_.Items) item.Checked = ticked;
  list_.ItemsChanged();
}

// The break button is not among them, as it has to work just when these are off. Disabling the
// exit button also blocks closing, since the close query reads its state.
void TfrmPrintPrj::SetButtons(bool enabled) {
  for (platform::TButtonControl* b : {print_, printPdf_, select_, unselect_, exit_}) b->SetEnabled(enabled);
}

bool TfrmPrintPrj::PressOwn(const std::string& caption) {
  // A disabled break button does not count as a match, so its caption then falls through to the
  // list entries.
  if (caption == break_.Caption() && break_.Enabled()) {
    break_.ClickButton();
    return true;
  }
  // Entries are matched by their full text, and of two equal texts the first is toggled.
  for (size_t i = 0; i < list_.Items.size(); ++i)
    if (caption == list_.Items[i].Text) {
      list_.Toggle(static_cast<int>(i));
      return true;
    }
  return false;
}

void TfrmPrintPrj::PrintOnPrinter() {
  print_->SetEnabled(false);
  // This is also what makes the close query refuse while documents are being printed.
  exit_->SetEnabled(false);
  busy_ = true;
  try {
    // A declined printer setup prints nothing and goes straight to the clean-up below.
    if (Entry<TPrinterSetup>(Jex.PrinterSetup)()) {
      const uint8_t kind = Entry<TPrintKindDialog>(Jex.PrintKindDialog)();
      progress_.Set(static_cast<int>(listed_.size()), 0);
      for (size_t e = 0; e < listed_.size(); ++e) {
        const TPrintRow& row = rows_[listed_[e]];
        const std::string file = DocumentFile(row);
        // Passed over are rows without an attribute code, unticked entries, and documents whose
        // file name is unusable or whose file is not there.
        if (row.KodAttr.empty() || !list_.Items[e].Checked || file.empty() || !platform::FileExists(file)) continue;
        break_.SetEnabled(true);
        Entry<TLoadDoc>(Jex.LoadDoc)(file.c_str());
        list_.SetItemIndex(static_cast<int>(e));
        Entry<TPrintDocument>(Jex.PrintDocument)(0, -1, kind);
        progress_.Set(progress_.Max, row.Row);
        form_.Focus();
        // Lets a click on the break button through before it is read. The current document has
        // already been handed over, so a break stops the ones after it.
        platform::ProcessMessages();
        if (break_.Down()) break;
      }
      break_.SetEnabled(false);
    }
  } catch (const std::exception&) {
    platform::MessageBox(Caption("При печати произошла ошибка"), Caption("Ошибка"), platform::MB_ICONERROR);
  }
  // Reached after a full run, a break, a declined setup and a caught exception alike. The break
  // button is released below, or the next run would stop after its first document.
  print_->SetEnabled(true);
  exit_->SetEnabled(true);
  progress_.Set(progress_.Max, 0);
  break_.SetDown(false);
  busy_ = false;
}

// Returns null after telling the user, so the caller simply gives up without a message of its own.
std::unique_ptr<platform::IPdfServer> CreatePdfServer() {
  // An outside server that is installed answers; without one the platform's own PDF printer does.
  platform::HMODULE library = platform::LoadLibrary(platform::kPdfServerLibrary);
  if (!library) return platform::NewPdfPrinterServer();
  auto make = reinterpret_cast<platform::TPdfServerMaker>(platform::GetProcAddress(library, platform::kPdfServerMaker));
  // A library that lacks the maker function, or whose maker returns null, is treated as an
  // unsupported installation.
  platform::IPdfServer* server = make ? make() : nullptr;
  if (!server) {
    // The address to fetch it from is the installation's setting (none by default).
    const std::string address =
        platform::GetPrivateProfileString("PDFCreator", "DownloadAddress", "", platform::NativePath(PdfOptionsFile()));
    platform::MessageBox(Caption("PDFCreator не установлен или установлена не поддерживаемая версия!") + "\r\n\r\n" +
                             Caption("PDFCreator можно скачать по адресу:") + "\r\n" + address + "\r\n" +
                             Caption("Поддерживается версия 1.6.2"),
                         Caption("Предупреждение"), platform::MB_ICONWARNING);
    return nullptr;
  }
  // From here on the maker's raw pointer is owned and is deleted with the unique_ptr.
  return std::unique_ptr<platform::IPdfServer>(server);
}

void TfrmPrintPrj::ShowHint(const std::string& text, int left, int top, int width) {
  hint_ = text;
  if (!platform::DisplayPresent()) {
    // Nobody sees a hint off screen: its text goes where a batch run's questions go.
    std::fprintf(stderr, "KavroTP: %s\n", platform::ToUtf8(text).c_str());
    return;
  }
  platform::THintWindow hint;
  hint.SetColor(platform::ColorToRGB(platform::clWindow));
  // The hint's right edge lies at the middle of the button and its top at the button's top.
  const platform::TPoint corner = platform::TPoint{form_.Left() + left + width / 2, form_.Top() + top};
  // An estimate of eight pixels for each byte of text plus a margin: 16 bytes give 138.
  const int hintWidth = 8 * static_cast<int>(text.size()) + 10;
  hint.ActivateHint({corner.x - hintWidth, corner.y, corner.x, corner.y + 20}, text);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
  // The caller is held up for three seconds while messages go on. The steady clock keeps a change
  // of the system time from stretching the wait.
  while (std::chrono::steady_clock::now() < end) {
    platform::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  hint.ReleaseHandle();
}

void TfrmPrintPrj::PrintToPdf() {
  TPdfPrintOptions o;
  {
    // The inner scope destroys the dialog before the run starts; what was chosen is copied out
    // first.
    TfrmPDFOpt options(&rows_);
    OwnByHostWindow(options.Form());
    SetFormPosition(options.Form());
    if (options.ShowModal() != mrOk) return;
    o = options.Chosen();
  }
  platform::ProcessMessages();
  PrintToPdf(o);
}

void TfrmPrintPrj::PrintToPdf(const TPdfPrintOptions& o) {
  std::unique_ptr<platform::IPdfServer> server = CreatePdfServer();
  if (!server) return;
  busy_ = true;
  // This copy is kept for the whole run: setOutput changes its folder and name and pushes it into
  // the profile again.
  platform::TPdfOptions options = server->StandardOptions();
  options.UseAutosave = true;
  options.UseAutosaveDirectory = true;
  options.AutosaveFormat = 0;
  const std::vector<std::string> printers = server->Printers();
  if (printers.empty()) {
    platform::MessageBox(Caption("Виртуальный принтер не установлен!"), Caption("Предупреждение"),
                         platform::MB_ICONWARNING);
    busy_ = false;
    return;
  }
  const std::string printer = printers.front();
  // The server knows its printer by name, while the document library switches printers by index.
  const int index = platform::PrinterIndex(printer);
  if (index < 0) {
    busy_ = false;
    return;
  }
  bool interrupted = false;
  std::optional<std::string> remembered;
  // The printer and its profile are changed from here on, so both the normal end and the catch
  // block go through Finish.
  try {
    Entry<TPrintChangePrinter>(Jex.PrintChangePrinter)(index);
    const std::string profile = Caption("Печать в КАВРО-ТП");
    if (!server->ProfileExists(profile))
      server->AddProfile(profile, options);
    else
      server->SetProfileOptions(profile, options);
    // Has to be read before the next assignment replaces it. An empty name stays unremembered, and
    // Finish then uses its fallback profile.
    const std::string current = server->PrinterProfile(printer);
    if (!current.empty()) remembered = current;
    server->SetPrinterProfile(printer, profile);
    server->SetHold(true);
    server->Start("/NoProcessingAtStartup", false);
    // Held again after the start, so that jobs gather in the queue until the hold is lifted on
    // purpose.
    server->SetHold(true);
    std::string output;  // folder + name + ".PDF" of the last output set
    bool printed = false;  // a document went to that output: only then is its file waited for
    const auto setOutput = [&](const std::string& folder, const std::string& name) {
      printed = false;
      options.AutosaveDirectory = folder;
      options.AutosaveFilename = name;
      server->SetProfileOptions(profile, options);
      output = platform::IncludeTrailingSlash(folder) + name + ".PDF";
      // The waits take the existence of this file as the sign that it was written, so a leftover
      // would end them at once. A failed removal throws and ends the run through the catch block.
      if (platform::FileExists(output)) fs::remove(fs::path(platform::NativePath(output)));
    };
    if (o.FileMode == 0) {
      std::string name = fname::ExtractFileName(o.Path);
      // Only the last extension is cut, since ".PDF" is added again above: "v1.2.PDF" gives the
      // name "v1.2".
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.resize(dot);
      setOutput(fname::ExtractFilePath(o.Path), name);
    }
    // Collected before printing because the count decides the method: one document can go straight
    // to its file, several for one file have to be queued and joined.
    std::vector<size_t> chosen;  // entries of the list
    for (size_t e = 0; e < listed_.size(); ++e)
      if (!rows_[listed_[e]].KodAttr.empty() && list_.Items[e].Checked) chosen.push_back(e);
    const size_t n = chosen.size();
    // One step more than there are documents, so the bar is not full while the final waits run:
    // after three of three it shows 3 of 4.
    progress_.Set(static_cast<int>(1 + n), 0);
    int progress = 0;
    for (size_t e : chosen) {
      const TPrintRow& row = rows_[listed_[e]];
      if (o.FileMode == 1) {
        const std::optional<TPdfTarget> target = SeparatePdfTarget(o.Path, row);
        // A row whose codes give no usable folder is reported and left out, and the run goes on
        // with the next.
        if (!target) {
          platform::MessageBox(Caption("Документ не напечатан: из кодов \"") + row.KodClass + "\", \"" + row.KodObj +
                                   "\", \"" + row.KodAttr + Caption("\" не составить имени файла в папке ") + o.Path,
                               Caption("Предупреждение"), platform::MB_ICONWARNING);
          continue;
        }
        platform::ForceDirectories(target->Folder);
        setOutput(target->Folder, target->Name);
      }
      const std::string file = DocumentFile(row);
      if (file.empty() || !platform::FileExists(file)) continue;
      SetButtons(false);
      break_.SetEnabled(true);
      Entry<TLoadDoc>(Jex.LoadDoc)(file.c_str());
      list_.SetItemIndex(static_cast<int>(e));
      printed = true;
      // One job makes one file here. It is held while the document is being printed and then
      // released, and its file is awaited before the next row, because the next setOutput changes
      // the folder and name in the same profile.
      if (o.FileMode == 1 || n == 1) {
        server->SetHold(true);
        Entry<TPrintDocument>(Jex.PrintDocument)(0, -1, o.ScaleMode);
        server->SetHold(false);
        if (!WaitFor(break_, [&] { return platform::FileExists(output); })) {
          interrupted = true;
          break;
        }
      } else {
        // Counted before printing, so that a changed count shows the job's arrival. The hold stays
        // on, and waiting for each job keeps the queue in the order of the list.
        const int before = server->JobCount();
        Entry<TPrintDocument>(Jex.PrintDocument)(0, -1, o.ScaleMode);
        if (!WaitFor(break_, [&] { return server->JobCount() != before; })) {
          interrupted = true;
          break;
        }
      }
      progress_.Set(progress_.Max, ++progress);
      form_.Focus();
    }
    if (!interrupted && o.FileMode == 0 && n > 1) {
      interrupted = !WaitFor(break_, [&] { return server->JobCount() >= static_cast<int>(n); });
      if (!interrupted) {
        // Joined while still held. The queue falling to a single job shows that the joining is
        // done, and the hold is lifted after that, so one file comes out.
        server->CombineAll();
        interrupted = !WaitFor(break_, [&] { return server->JobCount() <= 1; });
      }
      if (!interrupted) server->SetHold(false);
    }
    // A last row whose document file was missing, or no row at all, printed nothing there: no
    // file will come, and a wait for it would never end.
    if (!interrupted && printed) interrupted = !WaitFor(break_, [&] { return platform::FileExists(output); });
  } catch (...) {
    // The printer gets a profile back on a failure too; then the server is released and the
    // exception goes on to the caller.
    Finish(server.get(), printer, remembered, interrupted);
    server.reset();
    busy_ = false;
    throw;
  }
  Finish(server.get(), printer, remembered, interrupted);
  busy_ = false;
}

void TfrmPrintPrj::Finish(platform::IPdfServer* server, const std::string& printer,
                          const std::optional<std::string>& remembered, bool interrupted) {
  // The profile is put back first, while the server is still open and before the hint takes its
  // three seconds.
  if (remembered) {
    server->SetPrinterProfile(printer, *remembered);
  } else {
    // Without a remembered profile the printer would keep the autosave one of this run, so it gets
    // a fallback, created when missing and reset to the standard options even when it was there.
    const std::string fallback = Caption("По умолчанию копия");
    if (!server->ProfileExists(fallback)) server->AddProfile(fallback, server->StandardOptions());
    server->SetPrinterProfile(printer, fallback);
    server->SetProfileOptions(server->PrinterProfile(printer), server->StandardOptions());
  }
  progress_.Set(progress_.Max, 0);
  if (interrupted)
    ShowHint(Caption("Печать прервана пользователем"), break_.Left(), break_.Top(), break_.Width());
  else
    ShowHint(Caption("Печать завершена"), printPdf_->Left(), printPdf_->Top(), printPdf_->Width());
  // Released for the next run, whose first wait would otherwise end at once as interrupted.
  break_.SetDown(false);
  break_.SetEnabled(false);
  SetButtons(true);
  // Closed after the last profile call, as those go through the server.
  server->Close();
}

}  // namespace kv::planning
