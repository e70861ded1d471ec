#pragma once
// Message boxes with the Windows button and icon flags. Every box is answerable without a
// person: a responder installed by a test, else the scripted answers of KV_ANSWERS, else a
// display back end, else the default button (the question then goes to standard error).
#include <functional>
#include <string>
#include <string_view>

namespace kv::platform {

// Buttons (low nibble), icons and default-button flags as the Windows API numbers them.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ABORTIGNORE = 0x7,  // not the Windows API's: the buttons Abort and Ignore
  MB_YESNOCANCELALL = 0x8,  // not the Windows API's: Yes, No, Cancel and All
  MB_ABORT = 0x9,           // not the Windows API's: one Abort button
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_TASKMODAL = 0x2000,
  MB_TOPMOST = 0x40000,
};

// Dialog results.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDALL = 8 };

struct MessageBoxRequest {
  std::string text;     // Windows-1251
  std::string caption;  // Windows-1251
  unsigned flags = 0;
};

// A responder returns the dialog result for a request.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Installs a responder for this process (tests); returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);
// Installs the on-screen back end (the windowing layer does this when a display exists).
MessageBoxResponder SetMessageBoxDisplay(MessageBoxResponder display);

// The result a box takes when nobody answers: its default button.
int DefaultMessageBoxResult(unsigned flags);

int MessageBox(std::string_view text, std::string_view caption, unsigned flags);

}  // namespace kv::platform
