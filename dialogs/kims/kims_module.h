#pragma once
// The KIMS statement module (module table entry 4): character-screen dialogs. The
// dispatcher reads the statement off the operand bus and hands it to its handler; a
// statement that returns nothing, and every failed one, leaves no operands on the bus.
#include <string>
#include <string_view>

namespace kv {

void KimsDispatch();
void KimsStart();
void KimsStop();
void InstallKimsModule();

// The statements served here.
void KimsTopLineMessage(std::string_view text, unsigned char attribute);  // ERRMES and the like
void KimsWaitAnyInput();
void KimsErrMes();
void KimsCurPos();
void KimsHotKeyStatement();
void KimsHelpData();
void KimsColours();
void KimsCalc();
void KimsHelpStatement();
void KimsMessageDialog();
void KimsBorder();
void KimsBorderLine();
void KimsGetFile();
void KimsOpenFile();
void KimsSaveFile();
void KimsInputField();
void KimsCheckKey();
// The dialog option flags of OPENFILE's option words (any letter case); the extended flags
// into `optionsEx`.
unsigned KimsFileDialogOptions(const std::string& words, unsigned& optionsEx);

}  // namespace kv
