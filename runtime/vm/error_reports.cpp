/*
 * Turns a module and an error number into a message, shows it, and acts on the answer: carry on,
 * end the work or start the debugger. Core errors enter through CoreReporter and then take the
 * same path as QelReportError. That path reads shared state such as ErrorContext, IoErrorPending
 * and WorkMode and clears the first two at its end, so both have to be set before the call.
 */
#include "runtime/vm/error_reports.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/error_byte.h"
#include "core/error_report.h"
#include "core/file_names.h"
#include "core/library_folder.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/terminator.h"
#include "runtime/image/ide_library.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/kv_errors.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

std::string ErrorContext;
std::string LastErrorMessage;
uint8_t MessagesOn = 1;
uint8_t EditorDebugOn = 0;
void* EditorLibrary = nullptr;
bool IoErrorPending = false;

namespace {

TKvErrors* gTable = nullptr;
TErrorReportHooks gHooks;

int PlatformErrorDialog(const std::string& text, const std::vector<std::string>& buttons,
                        int defaultButton) {
  // Standard error gets the report too, with the line of the statement when the code has a
  // line table; the box shows the message alone.
  std::fprintf(stderr, "%s\n", platform::ToUtf8(QelErrorTextWithLine(text)).c_str());
  // The platform box has fixed buttons: Ignore, Abort and (stepped runs) Retry for Debug.
  const bool debug = buttons.size() > 2;
  unsigned flags = platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR;
  // The box orders its buttons Abort, Retry, Ignore, unlike the caller's list. Default 3 (debug)
  // therefore selects the second button, and any other default falls on Ignore.
  flags |= defaultButton == 3 ? platform::MB_DEFBUTTON2 : platform::MB_DEFBUTTON3;
  const int r = platform::MessageBox(text, platform::FromUtf8("Ошибка"), flags);
  if (r == platform::IDABORT) return 2;
  // Answers are 1-based positions in the caller's list. Retry is on the box even when no debug
  // button was asked for, and then counts as Ignore.
  if (r == platform::IDRETRY) return debug ? 3 : 1;
  return 1;
}

TErrorDialog gDialog = PlatformErrorDialog;

std::string CurrentLibraryFile() { return Program ? Program->CurrentFileName() : std::string(); }

void FindIdeAndDebug() {
  if (!IdeLibrary) {
    IdeLibrary = TIdeLibrary::FindOrLoad();
    if (IdeLibrary) IdeLoadedByRunTime = IdeLibrary->LoadedHere() ? 1 : 0;
  }
  if (IdeLibrary) {
    IdeLibrary->StartKavroIDE(fname::ExtractFileName(ProgramFileName));
  } else {
    platform::MessageBox(platform::FromUtf8("Отладочная среда не найдена"),
                         platform::FromUtf8("Предупреждение"),
                         platform::MB_OK | platform::MB_ICONWARNING);
  }
  // Without the library no break is requested, so after the warning the run goes on as if the
  // error had been ignored.
  if (IdeLibrary) {
    IdeLibrary->SetStopFlag();
    BreakRequested = 1;
  }
}

void CoreReporter(int module, int number, const char* detail) {
  // The detail goes after any context already gathered, and the leading space keeps the two apart.
  if (detail && *detail) ErrorContext += std::string(" ") + detail;
  QelReportError(module, number);
}

}  // namespace

void SetErrorMessageTable(TKvErrors* table) { gTable = table; }

std::string QelRunningSourceLine() {
  if (!Program || StatementPc < 0) return {};
  const std::string sub = platform::AnsiUpperCase(QelCurrentSubName());
  // StatementPc is a byte offset, while the line lookup takes a cell index: an offset of three
  // cells' size gives 3.
  return Program->SourceLineOf(sub, StatementPc / static_cast<int32_t>(sizeof(TOperandCell)));
}

std::string QelErrorTextWithLine(const std::string& text) {
  const std::string where = QelRunningSourceLine();
  // Byte 0x97 is the long dash in Windows-1251, the encoding this text is in until it is converted
  // for output.
  return where.empty() ? text : text + " \x97 " + where;
}

TErrorDialog SetErrorDialog(TErrorDialog dialog) {
  TErrorDialog old = gDialog;
  // Null brings back the platform dialog, so gDialog is never null and QelReportError can call it
  // unchecked.
  gDialog = dialog ? dialog : PlatformErrorDialog;
  return old;
}

void SetErrorReportHooks(const TErrorReportHooks& hooks) { gHooks = hooks; }

// For module 0, number 5 and a pending I/O error, the prefix is " i/o 5 MONITOR : ", while the
// table is searched under "KAVRO". A module number outside the table gets an empty name.
std::string QelErrorText(int module, int number) {
  std::string text = std::to_string(number);
  if (IoErrorPending) text = "i/o " + text;
  std::string name;
  std::string prefix;
  if (module != 0) {
    name = module > 0 && module < ModuleCount ? ModuleTable[module].Name.Str() : std::string();
    prefix = " " + text + " " + name + " : ";
  } else {
    name = "KAVRO";
    prefix = " " + text + " MONITOR : ";
  }
  std::string message;
  if (gTable && gTable->Opened()) {
    try {
      message = gTable->GetMessage(name, number);
    } catch (...) {
      message.clear();  // a record past the end of a damaged file: the prefix stays
    }
  }
  return prefix + message + ErrorContext;
}

void QelReportError(int module, int number) {
  // Keeps the number within what ErrorByte can hold: 261 becomes 5.
  number &= 0xFF;
  std::string full;
  try {
    // WorkMode 2 silences the report whatever the other flags say. WorkMode 1 reports even with
    // MessagesOn at 0, but then only to the libraries, as the dialog below needs MessagesOn.
    const bool report = (MessagesOn || WorkMode == 1 || EditorDebugOn) && WorkMode != 2;
    if (report) {
      if (EditorDebugOn) OperandBus.BusTop = 0;
      const bool io = IoErrorPending;
      full = QelErrorText(module, number);
      if (io && gHooks.CloseTextFiles) gHooks.CloseTextFiles();
      const std::string sub = QelCurrentSubName();
      if (EditorDebugOn) {
        using TSetErrMessage = void (*)(const char*, const char*, int32_t);
        TSetErrMessage f = gHooks.EditorSetErrMessage;
        // An installed hook takes precedence over the library's export; with neither, the editor
        // is not told.
        if (!f && EditorLibrary)
          f = reinterpret_cast<TSetErrMessage>(
              platform::GetProcAddress(EditorLibrary, "SetErrMessage"));
        const std::string where = CurrentLibraryFile() + ":" + sub;
        // The strings are locals of this call, so a receiver that keeps the text has to copy it.
        if (f) f(full.c_str(), where.c_str(), StatementPc);
      }
      if (WorkMode == 1 && IdeLibrary)
        IdeLibrary->SetErrMessage(full, CurrentLibraryFile(), sub, StatementPc);
      if (MessagesOn) {
        std::vector<std::string> buttons{platform::FromUtf8("&Игнорировать"),
                                         platform::FromUtf8("&Прервать")};
        if (WorkMode == 1) buttons.push_back(platform::FromUtf8("&Отладка"));
        const int answer = gDialog(full, buttons, WorkMode == 1 ? 3 : 1);
        if (answer == 2) {
          EndOfWork = 1;
          if (WorkMode == 1) InterReturnCode = 3;
        } else if (answer == 3) {
          FindIdeAndDebug();
        }
      }
    }
    IoErrorPending = false;
    if (WorkMode != 2) {
      QelSetNumber(tag::LastErrorNumber, number);
      // With reporting off, only the context is stored as the message. A silent evaluation leaves
      // the number and message of the earlier error in place.
      LastErrorMessage = report ? full : ErrorContext;
    }
  } catch (...) {
    // An exception during the report is swallowed so that the error state below is still settled.
    // A flag left set here would put "i/o" into the next error's text.
    IoErrorPending = false;
  }
  // A silent evaluation keeps the error pending, which ends its run.
  if (WorkMode != 2) ErrorByte = 0;
  else if (ErrorByte == 0) ErrorByte = static_cast<uint8_t>(number);
  // Cleared on silent runs too, otherwise the next message would end with this error's detail.
  ErrorContext.clear();
}

void QelReportWarning(std::string_view text) {
  // Outside WorkMode 1, or with no library loaded, the warning is dropped; in no case does it
  // touch ErrorByte or ErrorContext.
  if (WorkMode != 1 || !IdeLibrary) return;
  try {
    IdeLibrary->SetWarnMessage(text, CurrentLibraryFile(), QelCurrentSubName(), StatementPc);
  } catch (...) {
  }
}

void QelHaltDiskFull() {
  platform::MessageBox(platform::FromUtf8("Нет свободного места на диске"), "",
                       platform::MB_OK | platform::MB_ICONERROR);
  platform::EndProcess(2);  // as a failed run ends; 1 tells of a failed translation
}

void InstallCoreErrorReporter() { SetRuntimeErrorReporter(CoreReporter); }

}  // namespace kv

KV_EXPORT uint8_t GetMessagesFlag() { return kv::MessagesOn; }
