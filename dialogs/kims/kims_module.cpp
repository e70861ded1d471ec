#include "dialogs/kims/kims_module.h"

#include "core/error_byte.h"
#include "dialogs/kims/kims_buttons.h"
#include "dialogs/kims/kims_help.h"
#include "dialogs/kims/kims_menu_statements.h"
#include "dialogs/kims/kims_menus.h"
#include "dialogs/kims/kims_text_editor.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_picture_library.h"
#include "dialogs/kims/kims_state.h"
#include "errors/kims.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/module_table.h"
#include "shell/console/console_fonts.h"

namespace kv {

namespace {

// Words that may leave results on the bus.
bool MayReturn(int word) {
  switch (word) {
    case 105: case 116: case 140: case 144: case 148: case 152: case 162: case 164: case 166: case 168:
    case 169: case 170:
      return true;
    default:
      return false;
  }
}

void Serve(int word) {
  switch (word) {
    case 101: case 102: case 103: case 104: case 105: case 144: case 145: case 146: case 147:
      KimsMenuStatement(word);
      break;
    case 140: KimsGetFile(); break;
    case 141: KimsEditStatement(false); break;
    case 142: KimsEditStatement(true); break;
    case 152: KimsCheckKey(); break;
    case 166: KimsInputField(); break;
    case 169: KimsOpenFile(); break;
    case 170: KimsSaveFile(); break;
    case 109: KimsErrMes(); break;
    case 116: KimsCurPos(); break;
    case 143: KimsHotKeyStatement(); break;
    case 148: KimsCalc(); break;
    case 151: KimsHelpData(); break;
    case 153: KimsColours(); break;
    case 149: KimsFrameStatement(); break;
    case 154: KimsBorder(); break;
    case 156: KimsBorderLine(); break;
    case 160: KimsButton(); break;
    case 162: KimsCheckButton(); break;
    case 164: KimsButtonCode(); break;
    case 168: KimsMessageDialog(); break;
    case 106: case 107: case 108:
      if (Kims.Defining == 0) ErrorByte = err::kims::OnlyInDefinition;
      else KimsDefinitionStatement(word);
      break;
    default:
      // MENUFILE and words the module does not know.
      ErrorByte = err::kims::NotDone;
      break;
  }
}

}  // namespace

void KimsStart() {
  KimsDeleteAllMenus();
  Kims.Defining = 0;
  Kims.HotKey = {};
  Kims.DrawFrame = true;
  Kims.StartItem = 1;
  Kims.ChosenFile.clear();
  Kims.HelpFile.clear();
  Kims.DirectoryPrefix.clear();
  Kims.CalcMemory = 1e37;
  Kims.LastItem = 255;
  Kims.HelpColours = {Kims.MenuColours[0], 0x31, Kims.MenuColours[2], Kims.MenuColours[3]};
  Kims.MenuColours = {0x79, 0x1B, 0x3E, 0x4F};
  Kims.ConsoleFont = ApIFontIndexByName("SYSTEM16.FNR");
  KimsButtons().clear();
  KimsHelpStart();
  KimsMakeTextEditor();
  if (Kims.ConsoleFont == 0) ErrorByte = err::kims::SystemFontNotFound;
}

void KimsStop() {
  KimsDeleteAllMenus();
  Kims.Defining = 0;
  KimsButtons().clear();
  KimsHelpStop();
  KimsFreeTextEditor();
}

void KimsDispatch() {
  TOperandBus& bus = OperandBus;
  const int w0 = bus.ArgBase();
  if (w0 <= 0 || w0 >= BusCells) {
    bus.SetArgBase(1);
    ErrorByte = err::kims::NotDone;
    return;
  }
  const int word = bus.Cells[w0].Tag;
  Kims.Word = word;
  if (word == module::StartWord) {
    KimsStart();
  } else if (word == module::StopWord) {
    KimsStop();
  } else {
    Serve(word);
  }
  if (ErrorByte != 0 || !MayReturn(word)) KimsDropOperands();
}

void InstallKimsModule() { QelRegisterModule(module::Kims, "KIMS", KimsDispatch); }

}  // namespace kv
