/*
 * Keeps handler names under stable indexes and runs the named subroutine of the loaded program. A
 * call announces its window and object to the directory, remembers the current event, resolves the
 * index to a name, and runs it between a copy of the bus and its restoration. The directory is put
 * back on the failure path as well as on success.
 */
#include "shell/toolkit/shell_handlers.h"

#include <cstring>
#include <algorithm>
#include <memory>

#include "core/short_string.h"
#include "core/string_helpers.h"
#include "runtime/api/api.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "shell/toolkit/bus_copy.h"
#include "shell/toolkit/shell_message.h"

namespace kv {
namespace {

constexpr std::uint8_t kObjectModule = 99;
constexpr int kSubroutineMissing = 61;

}  // namespace

TShellHandlerList::TShellHandlerList() : TDMA(sizeof(TShortStr<80>), 10, 10, true) {}

std::int32_t ShellAddHandler(TShellHandlerList& list, std::string_view name) {
  if (name.empty()) return -1;
  const TShortStr<80> item(StrUpper(name.substr(0, 80)));
  const std::int32_t index = list.Last + 1;
  // PutItem at Last + 1 appends, so indexes already handed out keep their names.
  list.PutItem(index, &item);
  return index;
}

std::string TShellHandlerList::Name(std::int32_t index) const {
  if (index < 0 || index > Last) return {};
  TShortStr<80> item;
  std::memcpy(&item, Item(index), sizeof item);
  return std::string(item.View());
}

std::string ShellHandlerName(const TShellHandlerList& list, std::int32_t index) { return list.Name(index); }

bool ShellCallHandler(TShellHandlerList& list, TShellDirectory* directory, TKhiRect* window, TKhiRect* object,
                      std::int32_t index) {
  TShellEvent* event = nullptr;
  if (directory) {
    directory->SetHandlerTarget(window, object);
    // Remembered here because the handler may change the current event while it runs.
    event = directory->CurrentEvent();
  }
  const std::string name = ShellHandlerName(list, index);
  bool ok = true;
  // With no program loaded the call fails like a missing subroutine, and the short circuit keeps
  // Program from being dereferenced.
  if (!Program || !Program->ResourceExists(name, kObjectModule)) {
    // " (Subroutine: NAME)"
    ErrorContext = " (\xcf\xee\xe4\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xe0: " + name + ")";
    QelReportError(0, kSubroutineMissing);
    ok = false;
  } else if (!name.empty()) {
    // Taken before the run, since the subroutine uses the same global bus as the statement that
    // led here.
    TBusCopy copy(OperandBus.BusTop);
    QelRunSubByName(name);
    copy.Restore();
  }
  if (directory) {
    directory->SetCurrentEvent(event);
    directory->SetHandlerTarget(nullptr, nullptr);
  }
  return ok;
}

}  // namespace kv
