#pragma once
// Run-time error reports: (module index, error number) become a message from the message
// table, shown in the error dialog while messages are on and recorded for the program
// (variable 1501, GETERRORMSG). Module 0 is the core language ("KAVRO").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class TKvErrors;

extern std::string ErrorContext;      // appended to the next message, then cleared
extern std::string LastErrorMessage;  // GETERRORMSG / SETERRORMSG
extern uint8_t MessagesOn;
extern uint8_t EditorDebugOn;
// The CAD editor's library while it debugs a program; its "SetErrMessage" is looked up at
// each report (a missing one is skipped).
extern void* EditorLibrary;
// An input/output error is pending: the next report gets the "i/o " prefix.
extern bool IoErrorPending;

// The message table the reports read (owned by the interpreter); may be null.
void SetErrorMessageTable(TKvErrors* table);

// The error dialog: buttons in order, the 1-based default; returns the 1-based button
// pressed (0: closed otherwise). The default goes through the platform's message box.
using TErrorDialog = int (*)(const std::string& text, const std::vector<std::string>& buttons,
                             int defaultButton);
TErrorDialog SetErrorDialog(TErrorDialog dialog);

// What the report needs of the interpreter around it.
struct TErrorReportHooks {
  void (*CloseTextFiles)() = nullptr;  // keeps their read positions
  // Takes the place of the editor library's "SetErrMessage" (tests, an editor linked in).
  void (*EditorSetErrMessage)(const char* text, const char* where, int32_t pc) = nullptr;
};
void SetErrorReportHooks(const TErrorReportHooks& hooks);

// "FILE(LINE)" of the statement that runs, from the line table beside its code (kvrun's and
// the image tools' images carry one); empty when it is not known.
std::string QelRunningSourceLine();
// `text`, then " \x97 FILE(LINE)" when the line is known: what standard error gets.
std::string QelErrorTextWithLine(const std::string& text);

// The full text a report of (module, number) makes now: prefix, message, context.
std::string QelErrorText(int module, int number);
void QelReportError(int module, int number);
void QelReportWarning(std::string_view text);
// No room left on the disk: the message, then the process ends.
[[noreturn]] void QelHaltDiskFull();

// The core's reporter: routes core errors into QelReportError (the detail becomes the
// context).
void InstallCoreErrorReporter();

}  // namespace kv
