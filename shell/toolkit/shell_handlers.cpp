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
#include "shell/toolkit/shell_message.h"

namespace kv {
namespace {

constexpr std::uint8_t kObjectModule = 99;
constexpr int kSubroutineMissing = 61;

// The bus cells 0 .. top and the first `top` entries of its two parallel arrays; a statement's
// usual few cells stay on the stack.
class TBusCopy {
 public:
  explicit TBusCopy(int top)
      : top_(std::clamp(top, 0, BusCells - 1)),
        busTop_(OperandBus.BusTop),
        extraCells_(OperandBus.ExtraCells),
        instruction_(OperandBus.CurrentInstruction) {
    if (top_ <= 0) return;
    if (top_ >= kInline) heap_ = std::make_unique<TCopy<BusCells>>();
    Copy(OperandBus.Cells, Cells(), top_ + 1);
    Copy(OperandBus.BusElementType, Types(), top_);
    Copy(OperandBus.BusAddress, Addresses(), top_);
  }
  void Restore() {
    OperandBus.BusTop = busTop_;
    // The statement that called the handler goes on with its own instruction.
    OperandBus.ExtraCells = extraCells_;
    OperandBus.CurrentInstruction = instruction_;
    if (top_ <= 0) return;
    Copy(Cells(), OperandBus.Cells, top_ + 1);
    Copy(Types(), OperandBus.BusElementType, top_);
    Copy(Addresses(), OperandBus.BusAddress, top_);
  }

 private:
  static constexpr int kInline = 128;
  template <int N>
  struct TCopy {
    TOperandCell cells[N];
    std::int32_t types[N];
    void* addresses[N];
  };
  template <typename T>
  static void Copy(const T* from, T* to, int n) {
    std::memcpy(to, from, static_cast<std::size_t>(n) * sizeof(T));
  }
  TOperandCell* Cells() { return heap_ ? heap_->cells : inline_.cells; }
  std::int32_t* Types() { return heap_ ? heap_->types : inline_.types; }
  void** Addresses() { return heap_ ? heap_->addresses : inline_.addresses; }

  int top_;
  std::int32_t busTop_;
  std::int16_t extraCells_;
  TOperandCell instruction_;
  TCopy<kInline> inline_;
  std::unique_ptr<TCopy<BusCells>> heap_;
};

}  // namespace

TShellHandlerList::TShellHandlerList() : TDMA(sizeof(TShortStr<80>), 10, 10, true) {}

std::int32_t ShellAddHandler(TShellHandlerList& list, std::string_view name) {
  if (name.empty()) return -1;
  const TShortStr<80> item(StrUpper(name.substr(0, 80)));
  const std::int32_t index = list.Last + 1;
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
    event = directory->CurrentEvent();
  }
  const std::string name = ShellHandlerName(list, index);
  bool ok = true;
  if (!Program || !Program->ResourceExists(name, kObjectModule)) {
    // " (Subroutine: NAME)"
    ErrorContext = " (\xcf\xee\xe4\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xe0: " + name + ")";
    QelReportError(0, kSubroutineMissing);
    ok = false;
  } else if (!name.empty()) {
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
