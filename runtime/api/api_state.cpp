#include <cctype>

#include "platform/message_box.h"
#include "runtime/api/api.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

void* HostWindow = nullptr;
uint8_t Embedded = 0;
uint8_t HostKind = 1;
void* DebuggerLibrary = nullptr;
void* CamLibrary = nullptr;
TKCADGetModelFullPath KCADGetModelFullPath = nullptr;
std::string ProgramCaption;

namespace {

TWorkAreaSource gWorkAreaSource = platform::ScreenWorkArea;

}  // namespace

TWorkAreaSource SetWorkAreaSource(TWorkAreaSource source) {
  const TWorkAreaSource old = gWorkAreaSource;
  gWorkAreaSource = source ? source : platform::ScreenWorkArea;
  return old;
}

platform::TWorkArea CurrentWorkArea() { return gWorkAreaSource(); }

void ScreenRequest(int32_t& width, int32_t& height, platform::TWorkArea area) {
  if (width == -666 && height == -666) {
    width = area.Width - 20;
    height = area.Height - 40;
    return;
  }
  // No size given: the interpreter start takes the program header's.
  if (width == -777 && height == -777) return;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width > area.Width) width = area.Width;
  if (height > area.Height) height = area.Height;
}

bool SplitRunSpec(std::string_view spec, std::string& file, std::string& subroutine) {
  size_t colon = spec.rfind(':');
  // "C:\..." is a drive, not a subroutine.
  if (colon == 1 && spec.size() > 2 && (spec[2] == '\\' || spec[2] == '/') &&
      std::isalpha(static_cast<unsigned char>(spec[0])))
    colon = std::string_view::npos;
  if (colon == std::string_view::npos) {
    file = std::string(spec);
    subroutine.clear();
    return false;
  }
  file = std::string(spec.substr(0, colon));
  subroutine = std::string(spec.substr(colon + 1));
  return true;
}

TSavedBus::TSavedBus() : bus_(std::make_unique<TOperandBus>(OperandBus)) {}
TSavedBus::~TSavedBus() = default;
void TSavedBus::Restore() { OperandBus = *bus_; }

void EmptyBusKeepingStrings() {
  OperandBus.BusTop = 0;
  OperandBus.SetArgBase(0);
  OperandBus.SetArgEnd(0);
  OperandBus.ExtraCells = 0;
}

void ApiErrorBox(std::string_view text) { platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR); }

void ApiInfoBox(std::string_view text) {
  platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONINFORMATION);
}

}  // namespace kv
