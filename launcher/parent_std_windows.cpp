/*
 * Shows the window that the program names in the Message structure and writes the answer back into
 * the element describing it. Build must run first, as it records the structure and element count
 * of each kind; a request then looks up the kind and the name and goes to the method for that
 * kind. Grids and the inspector are objects made by callbacks and run through one modal routine,
 * while the message box, file dialogs and input query are filled field by field. The inspector
 * alone is kept between calls.
 */
#include "launcher/parent_std_windows.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <typeinfo>

#include "core/file_names.h"
#include "graphics/kt_message_dialog.h"
#include "launcher/root_class.h"
#include "platform/file_dialog.h"
#include "platform/input_query.h"
#include "platform/modal_form.h"
#include "platform/paths.h"

namespace kv::launcher {

namespace {

// "Ошибка в определение структур KavroX/JEX - "
constexpr char kStructsError[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xE5 "
    "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0 KavroX/JEX - ";

// The file dialog's option set, bit k the k-th option of the toolkit's list, as Windows flags;
// bit 16 (the old-style dialog) takes the explorer flag away.
constexpr unsigned kOptionFlags[] = {
    platform::OFN_READONLY,         platform::OFN_OVERWRITEPROMPT,    platform::OFN_HIDEREADONLY,
    platform::OFN_NOCHANGEDIR,      0x10 /* show help */,             platform::OFN_NOVALIDATE,
    0x200 /* multi-select */,       platform::OFN_EXTENSIONDIFFERENT, platform::OFN_PATHMUSTEXIST,
    platform::OFN_FILEMUSTEXIST,    platform::OFN_CREATEPROMPT,       platform::OFN_SHAREAWARE,
    platform::OFN_NOREADONLYRETURN, platform::OFN_NOTESTFILECREATE,   platform::OFN_NONETWORKBUTTON,
    platform::OFN_NOLONGNAMES,      0 /* old style */,                platform::OFN_NODEREFERENCELINKS,
    platform::OFN_ENABLEINCLUDENOTIFY, platform::OFN_ENABLESIZING,    platform::OFN_DONTADDTORECENT,
    platform::OFN_FORCESHOWHIDDEN};

// Options 0x202 has bits 1 and 9 set, which adds the overwrite prompt and the file-must-exist flag
// to the explorer flag.
unsigned DialogFlags(int32_t options) {
  unsigned flags = platform::OFN_EXPLORER;
  for (unsigned k = 0; k < std::size(kOptionFlags); ++k)
    if (options & (1u << k)) flags |= kOptionFlags[k];
  // The explorer flag is set from the start, so bit 16 has to clear it after the loop. Its zero
  // entry in the table only keeps the later options in their places.
  if (options & (1u << 16)) flags &= ~platform::OFN_EXPLORER;
  return flags;
}

}  // namespace

// "Yes,No," gives two captions and highest 1; ",No" gives an empty caption and "No"; an empty text
// gives none and highest -1.
void SplitButtonCaptions(std::string text, std::vector<std::string>& captions, int32_t& highest) {
  captions.clear();
  while (!text.empty()) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
      captions.push_back(text);
      text.clear();
    } else {
      captions.push_back(text.substr(0, comma));
      text.erase(0, comma + 1);
    }
  }
  highest = static_cast<int32_t>(captions.size()) - 1;
}

TParentStdWindows::TParentStdWindows(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod)
    : TParentObj(form, access, std::move(eventMethod)) {}

TParentStdWindows::~TParentStdWindows() = default;

// Kind 3, for example, is read from TopStdWin3 and NumStdWin3, with TopStdW3 and NStdW3 passed as
// the second names. The first failure ends the build, and the kinds after it keep what they had.
bool TParentStdWindows::Build(TAbstractKClass* root) {
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  for (int32_t k = 1; k <= 7; ++k) {
    const std::string n = std::to_string(k);
    try {
      int32_t count = 0, st = 0;
      if (!ReadRootProperty(lookup, "TopStdWin" + n, "TopStdW" + n, count)) return false;
      if (!ReadRootProperty(lookup, "NumStdWin" + n, "NStdW" + n, st)) return false;
      // High is the count less one: 3 windows give 2, and none gives -1, which FindStdWindow takes
      // as an empty kind.
      kinds_[static_cast<size_t>(k - 1)] = {count - 1, st};
    } catch (const std::exception& e) {
      ShowBuilderError(k == 2 ? std::string(kStructsError) + "NumStdWin2"
                              : kStructsError + ("NumStdWin" + n + " ") + typeid(e).name() + " " + e.what());
      return false;
    }
  }
  return true;
}

// A valid kind without a window of that name returns the kind with element -1, so callers must
// test the element. Names are compared exactly, and the first match wins.
void TParentStdWindows::FindStdWindow(int32_t& kind, int32_t& element) {
  std::string name;
  kind = element = -1;
  access_.GetStr(MessageStruct, 1, "NameWindow", name, 1);
  int32_t type = 0;
  if (!access_.GetInt(MessageStruct, 1, "TypeWindow", type, 1)) return;
  // Kind() indexes its array without a check, so the range is tested before it is called.
  if (type < 1 || type > 7) return;
  kind = type;
  const TKindStructs& k = Kind(type);
  if (k.High < 0 || k.Struct < 0) return;
  // Elements count from 1, so High 2 covers elements 1 to 3.
  for (int32_t el = 1; el <= k.High + 1; ++el) {
    std::string own;
    if (access_.GetStr(k.Struct, el, "Name", own, 1) && own == name) {
      element = el;
      return;
    }
  }
}

// Does nothing when no element is found. The position matters to the inspector alone.
void TParentStdWindows::ShowStdWindow(int32_t left, int32_t top) {
  int32_t kind = -1, el = -1;
  FindStdWindow(kind, el);
  if (el < 1) return;
  switch (kind) {
    case swMessageBox: ShowMessageBox(el); break;
    case swGrid: ShowGrid(el); break;
    case swOpenDialog: ShowOpenDialog(el); break;
    case swSaveDialog: ShowSaveDialog(el); break;
    case swInspector: ShowInspector(el, left, top); break;
    case swDBGrid: ShowDBGrid(el); break;
    case swInputQuery: ShowInputQuery(el); break;
    default: break;
  }
}

// Returns only after the box is closed, with the pressed button already in RetButton. Without a
// readable Focused field, 0 is passed.
void TParentStdWindows::ShowMessageBox(int32_t el) {
  const int32_t st = Kind(swMessageBox).Struct;
  std::string buttons, message;
  int32_t focused = 0, highest = -1;
  access_.GetStr(st, el, "Buttons", buttons, 1);
  std::vector<std::string> captions;
  SplitButtonCaptions(buttons, captions, highest);
  access_.GetStr(st, el, "Message", message, 1);
  access_.GetInt(st, el, "Focused", focused, 1);
  const int pressed = KtMessageDlgCentered(message, mtInformation, captions, focused);
  access_.PutInt(st, el, "RetButton", pressed, 1);
}

int TParentStdWindows::ShowModalForm(TStdStructWindow& window) {
  struct TModalGuard {
    TParentStdWindows& self;
    ~TModalGuard() {
      if (self.OnModalWindow) self.OnModalWindow(nullptr);
    }
  } guard{*this};
  // Called after the guard exists, so the null notice goes out even if this callback or the modal
  // run throws.
  if (OnModalWindow) OnModalWindow(&window.Form());
  return platform::ShowModalForm(window.Form(), window.ModalResult());
}

void TParentStdWindows::ShowStructWindow(int32_t el, int32_t kind, TStdStructWindow& window) {
  const int32_t st = Kind(kind).Struct;
  // Kinds other than the inspector are loaded and saved with the origin 0, 0.
  window.LoadFromStructure(st, el, 0, 0);
  const int result = ShowModalForm(window);
  access_.PutInt(st, el, "RetButton", result, 1);
  window.SaveToStructure(st, el, 0, 0);
}

// The grid lives for this one call. Without a maker nothing is shown and RetButton is left alone.
void TParentStdWindows::ShowGrid(int32_t el) {
  if (!MakeGrid) return;
  std::unique_ptr<TStdStructWindow> grid = MakeGrid();
  ShowStructWindow(el, swGrid, *grid);
}

void TParentStdWindows::ShowDBGrid(int32_t el) {
  if (!MakeDBGrid) return;
  std::unique_ptr<TStdStructWindow> grid = MakeDBGrid();
  ShowStructWindow(el, swDBGrid, *grid);
}

// Both dialogs share these steps; a field that can't be read leaves the request's own default in
// place.
void TParentStdWindows::ShowFileDialog(int32_t el, bool save) {
  const int32_t st = Kind(save ? swSaveDialog : swOpenDialog).Struct;
  platform::TFileDialogRequest r;
  r.Save = save;
  access_.GetStr(st, el, "DefaultExt", r.DefaultExt, 1);
  access_.GetStr(st, el, "FileName", r.FileName, 1);
  access_.GetStr(st, el, "Filter", r.Filter, 1);
  int32_t value = 0;
  if (access_.GetInt(st, el, "FilterIndex", value, 1)) r.FilterIndex = value;
  access_.GetStr(st, el, "InitialDir", r.InitialDir, 1);
  if (access_.GetInt(st, el, "Option", value, 1)) r.Options = DialogFlags(value);
  access_.GetStr(st, el, "Title", r.Title, 1);
  // The dialog changes this copy, so the request keeps the index it was given.
  int filterIndex = r.FilterIndex;
  const std::optional<std::string> chosen = platform::RunFileDialog(r, filterIndex);
  // Whatever folder the user visited, the program's folder is current again.
  std::error_code ec;
  const std::string folder = fname::ExtractFilePath(Form.ProgramFileName);
  // The error code form does not throw when the folder can't be set, so the answer below is still
  // written.
  if (!folder.empty()) std::filesystem::current_path(platform::NativePath(folder), ec);
  access_.PutInt(st, el, "Ret", chosen ? 1 : 0, 1);
  // At most 255 bytes are stored, so a 300-byte path loses its last 45. After a cancel the name
  // read at the start is written back.
  access_.PutStr(st, el, "FileName", (chosen ? *chosen : r.FileName).substr(0, 255), 1);
  if (!save) access_.PutInt(st, el, "FilterIndex", filterIndex, 1);
}

void TParentStdWindows::ShowOpenDialog(int32_t el) { ShowFileDialog(el, false); }
void TParentStdWindows::ShowSaveDialog(int32_t el) { ShowFileDialog(el, true); }

void TParentStdWindows::ShowInspector(int32_t el, int32_t left, int32_t top) {
  // Made at the first request and then reused, so Inspector() and InspectorElement() still answer
  // after the window closes.
  if (!inspector_ && MakeInspector) inspector_ = MakeInspector();
  if (!inspector_) return;
  const int32_t st = Kind(swInspector).Struct;
  inspectorElement_ = el;
  // The structure calls take top before left, the reverse of this method's own parameters.
  inspector_->LoadFromStructure(st, el, top, left);
  // As a page the inspector is not modal: the method returns at once, with no result and no save
  // here.
  if (!inspector_->OwnWindow()) {
    if (ShowPage) ShowPage(inspector_->PageNumber());
    return;
  }
  const int result = ShowModalForm(*inspector_);
  // An edit still open is taken over before the save below, unless the result is 2. The structure
  // is written in either case.
  if (inspector_->Editing() && result != 2) inspector_->SaveEdits();
  access_.PutInt(st, el, "RetButton", result, 1);
  inspector_->SaveToStructure(st, el, top, left);
}

void TParentStdWindows::ShowInputQuery(int32_t el) {
  const int32_t st = Kind(swInputQuery).Struct;
  platform::TInputQueryRequest r;
  access_.GetStr(st, el, "Title", r.Caption, 1);
  access_.GetStr(st, el, "Prompt", r.Prompt, 1);
  access_.GetStr(st, el, "Value", r.Value, 1);
  const std::optional<std::string> text = platform::RunInputQuery(r);
  // Ret tells an empty answer from a cancel: accepting an empty text gives 1, while cancelling
  // gives 0 and puts the old value back.
  access_.PutInt(st, el, "Ret", text ? 1 : 0, 1);
  access_.PutStr(st, el, "Value", text ? *text : r.Value, 1);
}

}  // namespace kv::launcher
