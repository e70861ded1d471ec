/*
 * Loads the main window's settings from the Win structure, together with two optional libraries
 * named by program data, and passes mouse presses in the graphic window to the program's handler.
 * LoadWin first finds the structure, since the later field reads depend on it, then connects the
 * libraries and applies the texts. Entry points are kept only while their library is loaded. Mouse
 * presses share a busy count with the other program actions, so they do not nest.
 */
#include "launcher/parent_win.h"

#include "launcher/root_class.h"
#include "platform/message_box.h"

namespace kv::launcher {

namespace {

constexpr char kParentWinLabel[] = "Win";
using FInitDLL = int32_t (*)(int32_t, const char*, int32_t, int32_t);
using FShowWindow = int32_t (*)(const char*);
using FCloseDLL = void (*)();

// "Ошибка подключения библиотеки внешних ресурсов: "
void ReportLibrary(const std::string& name) {
  platform::MessageBox("\xCE\xF8\xE8\xE1\xEA\xE0 \xEF\xEE\xE4\xEA\xEB\xFE\xF7\xE5\xED\xE8\xFF "
                       "\xE1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE8 \xE2\xED\xE5\xF8\xED\xE8\xF5 "
                       "\xF0\xE5\xF1\xF3\xF0\xF1\xEE\xE2: " + name,
                       "", platform::MB_OK | platform::MB_ICONERROR);
}

bool HasFolder(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

}  // namespace

TParentWin::TParentWin(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, TMouseHandler saved,
                       TWinHost host)
    : TParentObj(form, access, std::move(eventMethod)), saved_(std::move(saved)), host_(std::move(host)) {}

TParentWin::~TParentWin() {
  FreeRightsLibrary();
  FreeExtensionLibrary();
}

// Program data names these libraries: a name with a folder is taken as it is; a bare name is
// looked for in the program's folder, then where the platform looks (the library folders and
// the system's search), never in the current folder.
platform::HMODULE TParentWin::LoadNamedLibrary(const std::string& name) const {
  if (!HasFolder(name) && !host_.ProgramFolder.empty()) {
    // The folder "/app" and the name "ext" give "/app/ext"; a folder already ending in a slash
    // gets no second one.
    const std::string beside = host_.ProgramFolder + (host_.ProgramFolder.back() == '/' ? "" : "/") + name;
    // A file found here decides the matter: if it fails to load, the platform's search is not
    // tried.
    if (!platform::FindLibraryFile(beside).empty()) return platform::LoadLibrary(beside);
  }
  return platform::LoadLibrary(name);
}

// CloseDLL is optional and has to run while the library is still loaded. Clearing both pointers
// makes a second call harmless and keeps ExtShowWindow from calling into unloaded code.
void TParentWin::FreeExtensionLibrary() {
  if (!extLibrary_) return;
  if (const auto close = reinterpret_cast<FCloseDLL>(platform::GetProcAddress(extLibrary_, "CloseDLL"))) close();
  platform::FreeLibrary(extLibrary_);
  extLibrary_ = nullptr;
  showWindow_ = nullptr;
}

void TParentWin::FreeRightsLibrary() {
  if (rightsLibrary_) platform::FreeLibrary(rightsLibrary_);
  rightsLibrary_ = nullptr;
  rightsEntry_ = nullptr;
}

// present tells a field that is readable but empty from one that could not be read, as both return
// an empty text.
std::string TParentWin::WinText(const char* field, bool& present) {
  // Unreadable fields are no error here: the value stays as it was.
  std::string text;
  present = access_.GetStr(winStruct_, 1, field, text, 1);
  return text;
}

// Assigns extLibrary_ without releasing an earlier one, so a repeated load goes through ReloadWin.
bool TParentWin::LoadWin(TAbstractKClass* root, bool first, int32_t messageStruct) {
  const TRootPropertyLookup lookup = RootPropertyLookup(root);
  int32_t v = 0;
  if (!ReadRootProperty(lookup, "NumStructWin", "NStructWin", v)) return false;
  // Set before any WinText call, which reads from this structure.
  winStruct_ = v;
  if (first) Form.EndProgramAction(true, false);
  if (!ReadRootProperty(lookup, "NumExtWin", "", numExtWin_)) return false;
  bool present = false;
  const std::string ext = WinText("ExtWinDLL", present);
  // Cleared first, so that with no library name, or after a failed load, ExtShowWindow does
  // nothing.
  showWindow_ = nullptr;
  if (!ext.empty()) {
    extLibrary_ = LoadNamedLibrary(ext);
    if (!extLibrary_) {
      ReportLibrary(ext);
      return false;
    }
    const auto init = reinterpret_cast<FInitDLL>(platform::GetProcAddress(extLibrary_, "InitDLL"));
    void* show = platform::GetProcAddress(extLibrary_, "ShowWindow");
    // Both entry points are required before either is used. On failure the library stays in
    // extLibrary_ until FreeExtensionLibrary releases it.
    if (!init || !show) {
      ReportLibrary(ext);
      return false;
    }
    showWindow_ = show;
    init(host_.ApplicationWindow, "JEX3R.DLL", numExtWin_, messageStruct);
  }
  // The old rights library goes even when the root no longer names one.
  FreeRightsLibrary();
  if (root && root->FindPropertyByPath("RightDLL") != -1) {
    PHeapStr text = root->GetStringByName("RightDLL", "");
    // Copied before FreeText releases the heap text that the view points to.
    const std::string name = text ? std::string(HeapStrView(text)) : std::string();
    root->FreeText(text);
    if (!name.empty()) {
      rightsLibrary_ = LoadNamedLibrary(name);
      if (rightsLibrary_) rightsEntry_ = platform::GetProcAddress(rightsLibrary_, "GetRightFromDLL");
    }
  }
  return LoadWinProps();
}

// An unreadable field keeps the former title, status or file name, while an empty one replaces it.
bool TParentWin::LoadWinProps() {
  bool present = false;
  std::string text = WinText("Title", present);
  if (present) SetTitle(text);
  text = WinText("StatusLine", present);
  if (present) SetStatusLine(text);
  text = WinText("HelpFile", present);
  if (present) helpFile_ = text;
  text = WinText("ManualFile", present);
  if (present) manualFile_ = text;
  return true;
}

// Passing false for first skips the EndProgramAction call made at the first load.
void TParentWin::ReloadWin(TAbstractKClass* root, int32_t messageStruct) {
  FreeExtensionLibrary();
  LoadWin(root, false, messageStruct);
}

void TParentWin::SetTitle(const std::string& text) {
  if (host_.SetCaption) host_.SetCaption(text);
}

void TParentWin::SetStatusLine(const std::string& text) {
  if (host_.SetStatusText) host_.SetStatusText(text);
}

void TParentWin::ExtShowWindow(const std::string& name) {
  // The stored address is untyped, so this cast must match the library's ShowWindow signature.
  if (showWindow_) reinterpret_cast<FShowWindow>(showWindow_)(name.c_str());
}

void TParentWin::GraphMouseDown(int32_t button, unsigned shift, int32_t x, int32_t y) {
  // A press that arrives while a program action runs is dropped, not queued.
  if (BusyCount() > 0 || button == 1) return;  // 1: the right button
  bool present = false;
  // Read before saved_ runs, so a change it makes to HandlerGr counts only from the next press.
  const std::string handler = WinText("HandlerGr", present);
  const int32_t message = Form.MessageStruct;
  access_.PutInt(message, 1, "Button", button, 1);
  access_.PutInt(message, 1, "Shift", static_cast<int32_t>(shift), 1);
  access_.PutInt(message, 1, "X", x, 1);
  access_.PutInt(message, 1, "Y", y, 1);
  // The button, shift state and position are already in the Message structure when the handler
  // starts.
  WriteMessage(actMouseDown, 0, ownGraphWindow);
  Form.BeginProgramAction(false);
  // The count and the program action are undone on both ways out. A count left raised after an
  // exception would block all later presses.
  ++BusyCount();
  try {
    if (saved_) saved_(button, shift, x, y);
    RunRoutine(handler);
  } catch (...) {
    --BusyCount();
    Form.EndProgramAction(false, false);
    throw;
  }
  --BusyCount();
  Form.EndProgramAction(false, false);
}

}  // namespace kv::launcher
