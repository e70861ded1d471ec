/*
 * Starts and stops the SHELL module and routes its statements from the operand bus to their
 * handlers. InstallShellModule registers ShellDispatch under the module's index and calls the
 * functions that install statements and controls. The start code builds the window manager and the
 * constants that later statements need, and the stop code takes them down again. In between,
 * ShellDispatch picks a handler from gStatements by the code in the statement's first cell.
 * EndStatement, ResultNumber and ResultString then leave the bus either without operands or with
 * one value at ArgBase.
 */
#include "shell/module/shell_module.h"

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/library_folder.h"
#include "core/real48.h"
#include "platform/terminator.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/display_form.h"
#include "shell/controls/control_kinds.h"
#include "shell/toolkit/named_operands.h"
#include "shell/toolkit/shell_constants.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "errors/shell.h"

namespace kv {

std::uint8_t ShellInDispatch = 0;

namespace {

constexpr int kStart = 0, kStop = 44, kFirstCode = 101, kLastCode = 131;
// Indexed by the statement code itself, so entries 0 to 100 exist but stay null. SetShellStatement
// is what fills the rest.
TShellStatement gStatements[kLastCode + 1] = {};
std::unique_ptr<TShConst> gConstants;
// Non-null between start and stop. ShellDispatch and PostExitFromForm use it to tell whether the
// module is running.
std::unique_ptr<TKhiWindowManager> gManager;

const struct {
  const char* name;
  double value;
} kConstants[] = {
    {"GV_SETVECT", 20001},       {"GV_LEFT", 20002},        {"GV_RIGHT", 20003},         {"GV_UP", 20004},
    {"GV_DOWN", 20005},          {"GV_STEPINC", 20006},     {"GV_STEPDEC", 20007},       {"GV_INC", 20008},
    {"GV_DEC", 20009},           {"GV_MOUSEPRESSED", 20010}, {"GV_SHELL", 20011},        {"GV_INPUT", 20012},
    {"SH_EXIT", 31000},          {"SH_ACTIVATE", 30005},    {"SH_DEACTIVATE", 31005},    {"SH_CLOSEWIND", 30001},
    {"SH_ISCLOSEWIND", 30006},   {"SH_WINDMOVE", 30002},    {"SH_WINDRESIZE", 30003},    {"SH_WINDSELECT", 30004},
    {"ISDISABLE", 0},            {"ISUSUAL", 1},            {"ISDEFAULT", 2},            {"ISPRESSED", 3},
    {"SH_MOUSEINP", 19001},      {"SH_KEYBINP", 19002},     {"SH_TIMER", 19003},         {"SH_CHDIRCODE", 31001},
    {"SH_CHEXTCODE", 31002},     {"SH_CHFILECODE", 31003},  {"SH_CHFILELISTCODE", 31004}, {"SH_FILESELECTCODE", 31010},
    {"SH_PAINT", 20021},         {"SH_VALINP", 20022},      {"SH_VALEXIT", 20023},       {"SH_LISTCHANGE", 19004},
    {"SH_EXTERNAL", 18000},      {"SH_WAITMOUSE", 19005},   {"SH_AFTERSCROLL", 20031},
};
static_assert(std::size(kConstants) == 39);

// The display form's close while DISPATCH waits: the program gets SH_EXIT, as from Alt+X.
bool InDispatchNow() { return ShellInDispatch == 1; }
// The event has no windows or objects, just the code. ShellSetEventPosted comes after the event is
// in the queue.
void PostExitFromForm() {
  if (!gManager) return;
  gManager->Queue.PostEvent(TShellEvent::Message(nullptr, nullptr, nullptr, nullptr, SH_EXIT));
  ShellSetEventPosted();
}

void ModuleStart() {
  const std::string library = (std::filesystem::path(LibraryFolder()) / "zorozo.dll").string();
  if (!std::filesystem::is_regular_file(library)) {
    // "Не найдена библиотека ресурсов "
    platform::FatalError(("\xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xe0 \xe1\xe8\xe1\xeb\xe8\xee\xf2\xe5\xea\xe0 "
                          "\xf0\xe5\xf1\xf3\xf0\xf1\xee\xe2 " + library).c_str(),
                         "SHELL", 1);
  }
  gManager = std::make_unique<TKhiWindowManager>(library, true);
  SetShellManager(gManager.get());
  gConstants = std::make_unique<TShConst>();
  TShellMessage& message = ShellMessage();
  // The cast assigns just the TShellMessageFields part of the message. Depth is then set to -1,
  // the value at which the pop loop in ModuleStop ends.
  static_cast<TShellMessageFields&>(message) = TShellMessageFields{};
  message.Depth = -1;
  for (const auto& c : kConstants) gConstants->Add(c.name, Real48Encode(c.value));
  ShellCloseLink = {InDispatchNow, PostExitFromForm};
}

// Goes in an order that leaves no link to a dead object: the form's close link is dropped first,
// saved messages are popped while the manager still exists, and the shared manager pointer is
// cleared before the manager is destroyed.
void ModuleStop() {
  ShellCloseLink = {};
  TShellMessage& message = ShellMessage();
  while (message.Depth >= 0) message.Pop();
  gConstants.reset();
  SetShellManager(nullptr);
  gManager.reset();
}

}  // namespace

TShConst* ShellConstants() { return gConstants.get(); }

// Moving ArgEnd back to ArgBase leaves an empty operand range. The operands are released first,
// while the range still covers them.
void EndStatement() {
  ReleaseOperands();
  OperandBus.SetArgEnd(OperandBus.ArgBase());
}

namespace {

// Operands are released before the result takes the first cell, otherwise the release would meet
// the new value. With ArgBase 40 the value goes to cell 40, cell 41 is cleared and ArgEnd becomes
// 41. The bound check covers a result in the last cell of the bus, which has no next cell.
void WriteResult(TOperandCell value) {
  ReleaseOperands();
  const int first = OperandBus.ArgBase();
  OperandBus.Cells[first] = value;
  if (first + 1 < BusCells) OperandBus.Cells[first + 1] = TOperandCell{};
  OperandBus.SetArgEnd(first + 1);
}

}  // namespace

void ResultNumber(double value) {
  TOperandCell c{};
  c.Tag = tag::Number;
  c.SetNumber(value);
  WriteResult(c);
}

void ResultString(std::string_view value) {
  TOperandCell c{};
  c.Tag = tag::String;
  // The heap string is made before WriteResult releases the operands, so a value that views an
  // operand's text is still readable here.
  c.SetHeapStr(HeapStrNew(value));
  WriteResult(c);
}

void Fail(std::uint8_t error) { ErrorByte = error; }

// A code outside 101 to 131 is ignored. Installing a code twice keeps the later handler.
void SetShellStatement(int code, TShellStatement statement) {
  if (code >= kFirstCode && code <= kLastCode) gStatements[code] = statement;
}

void ShellDispatch() {
  TStatementArgs st = TStatementArgs::Dispatched();
  // The sign of the tag is dropped, so -101 and 101 both select entry 101.
  const int code = std::abs(st.Cell(st.Word).Tag);
  if (code == kStart) {
    ModuleStart();
    return;
  }
  if (code == kStop) {
    ModuleStop();
    return;
  }
  // The range is tested before the table is indexed, because the code comes from a bus cell and
  // may be any number.
  const TShellStatement statement = code >= kFirstCode && code <= kLastCode ? gStatements[code] : nullptr;
  // Covers an unknown code, an entry with no handler and a statement run before start or after
  // stop. The operands are released here since no handler will do it.
  if (!statement || !gManager) {
    Fail(err::shell::BadWindowOperands);
    EndStatement();
    return;
  }
  statement(st);
}

void InstallShellModule() {
  QelRegisterModule(kShellModuleIndex, "SHELL", ShellDispatch);
  InstallWindowStatements();
  InstallMessageStatements();
  InstallShellControls();
}

}  // namespace kv
