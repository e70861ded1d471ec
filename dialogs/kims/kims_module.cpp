/*
 * Dispatches KIMS statements from the operand bus and sets up and tears down what they share.
 * KimsDispatch reads the word at ArgBase, records it in Kims.Word and sends it to KimsStart,
 * KimsStop or Serve. Handlers report failure through ErrorByte, and the dispatcher then decides
 * whether the operands are cleared. InstallKimsModule has to register the dispatcher before the
 * module table can reach it.
 */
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
    case kimsstatement::Menu: case kimsstatement::CurPos: case kimsstatement::GetFile:
    case kimsstatement::GetMark: case kimsstatement::Calc: case kimsstatement::CheckKey:
    case kimsstatement::CheckBut: case kimsstatement::ButCode: case kimsstatement::InputFld:
    case kimsstatement::MessDlg: case kimsstatement::OpenFile: case kimsstatement::SaveFile:
      return true;
    default:
      return false;
  }
}

void Serve(int word) {
  switch (word) {
    case kimsstatement::InpMenu: case kimsstatement::SelMenu: case kimsstatement::DelMenu:
    case kimsstatement::Help: case kimsstatement::Menu: case kimsstatement::GetMark:
    case kimsstatement::ShowMenu: case kimsstatement::LoadMenu: case kimsstatement::SaveMenu:
      KimsMenuStatement(word);
      break;
    case kimsstatement::GetFile: KimsGetFile(); break;
    case kimsstatement::Edit: KimsEditStatement(false); break;
    case kimsstatement::ViewFile: KimsEditStatement(true); break;
    case kimsstatement::CheckKey: KimsCheckKey(); break;
    case kimsstatement::InputFld: KimsInputField(); break;
    case kimsstatement::OpenFile: KimsOpenFile(); break;
    case kimsstatement::SaveFile: KimsSaveFile(); break;
    case kimsstatement::ErrMes: KimsErrMes(); break;
    case kimsstatement::CurPos: KimsCurPos(); break;
    case kimsstatement::HotKey: KimsHotKeyStatement(); break;
    case kimsstatement::Calc: KimsCalc(); break;
    case kimsstatement::HelpData: KimsHelpData(); break;
    case kimsstatement::KimsCol: KimsColours(); break;
    case kimsstatement::Frame: KimsFrameStatement(); break;
    case kimsstatement::Border: KimsBorder(); break;
    case kimsstatement::BorderL: KimsBorderLine(); break;
    case kimsstatement::Button: KimsButton(); break;
    case kimsstatement::CheckBut: KimsCheckButton(); break;
    case kimsstatement::ButCode: KimsButtonCode(); break;
    case kimsstatement::MessDlg: KimsMessageDialog(); break;
    case kimsstatement::EndMenu: case kimsstatement::Field: case kimsstatement::MenuCol:
      // These words make sense only between the opening of a menu definition and its end, which
      // Defining tracks; outside one they are refused.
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
  // The menus go first, because deleting them also removes the swap files a previous run may have
  // left behind.
  KimsDeleteAllMenus();
  Kims.Defining = 0;
  Kims.HotKey = {};
  Kims.DrawFrame = true;
  Kims.StartItem = 1;
  Kims.ChosenFile.clear();
  Kims.HelpFile.clear();
  Kims.DirectoryPrefix.clear();
  // KimsCalc treats 1e37 as no value and then leaves the target variable alone.
  Kims.CalcMemory = 1e37;
  Kims.LastItem = 255;
  // Built before MenuColours is reset on the next line, so entries 0, 2 and 3 take over the menu
  // colours in force until now; only entry 1 is fixed.
  Kims.HelpColours = {Kims.MenuColours[0], 0x31, Kims.MenuColours[2], Kims.MenuColours[3]};
  Kims.MenuColours = {0x79, 0x1B, 0x3E, 0x4F};
  Kims.ConsoleFont = ApIFontIndexByName("SYSTEM16.FNR");
  KimsButtons().clear();
  KimsHelpStart();
  KimsMakeTextEditor();
  // A missing font is reported last, after the rest of the state has been set up, so the module is
  // still in a defined condition when the error is seen.
  if (Kims.ConsoleFont == 0) ErrorByte = err::kims::SystemFontNotFound;
}

// Releases menus, buttons, help and the editor; colours, file names and the calculator memory keep
// their values until the next KimsStart.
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
  // Without a usable word cell nothing can be read from the bus, so the base is put back to 1 and
  // the statement fails before Cells is indexed.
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
  // A failed statement loses its operands even if it is one that may return a result, so no
  // half-made result stays on the bus.
  if (ErrorByte != 0 || !MayReturn(word)) KimsDropOperands();
}

void InstallKimsModule() { QelRegisterModule(module::Kims, "KIMS", KimsDispatch); }

}  // namespace kv
