#include "runtime/calls/external_command.h"

#include <filesystem>

#include "core/heap_string.h"
#include "core/string_helpers.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "runtime/io/gps_file.h"
#include "runtime/io/text_files.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

constexpr int kErrNotStarted = 126;
constexpr int kWaitRoundMs = 1000;

std::string Unquoted(const std::string& s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

std::string Extension(const std::string& s) {
  const size_t dot = s.find_last_of('.');
  const size_t sep = s.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return {};
  return StrToUpper(s.substr(dot));
}

bool HasFolder(const std::string& s) {
  for (char c : s)
    if (platform::IsPathDelimiter(c)) return true;
  return platform::HasDrivePrefix(s);
}

}  // namespace

void SplitExternalCommand(std::string& command, std::string& parameters) {
  size_t split = std::string::npos;
  if (!command.empty() && command.front() == '"') {
    const size_t close = command.find('"', 1);
    if (close != std::string::npos && close + 1 < command.size()) split = close + 1;
  } else {
    split = command.find(' ');
  }
  if (split == std::string::npos) return;
  std::string tail = command.substr(split);
  command.resize(split);
  parameters = parameters.empty() ? tail : tail + " " + parameters;
}

std::vector<std::string> ExternalCommandArgv(const std::string& commandText,
                                             const std::string& parameters) {
  std::string command = Unquoted(commandText);
  if (command.empty()) return {};
  // A bare name means the file beside the program, else a program along the PATH, never
  // whatever the current folder holds.
  bool bare = !HasFolder(command);
  if (bare && !ProgramFolder.empty()) {
    const std::string beside = platform::IncludeTrailingSlash(ProgramFolder) + command;
    if (platform::FileExists(beside) || !platform::FindProgram(beside).empty()) {
      command = beside;
      bare = false;
    }
  }
  const std::vector<std::string> args = platform::SplitArguments(parameters);
  std::vector<std::string> argv;
  const std::string ext = Extension(command);
  if (bare) {
    const std::string program = platform::FindProgram(command);
    if (program.empty()) return {};
    argv = {program};
  } else if ((ext == ".BAT" || ext == ".SH") && platform::FileExists(command)) {
    argv = {"/bin/sh", platform::PathTextFromNative(platform::NativePath(command))};
  } else if (std::string program = platform::FindProgram(command); !program.empty()) {
    argv = {program};
  } else if (platform::FileExists(command)) {
    // A document: its program is the desktop's choice.
    return {platform::DocumentOpener(),
            platform::PathTextFromNative(platform::NativePath(command))};
  } else {
    return {};
  }
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

void QelOpExecCommand() {
  TOperandBus& bus = OperandBus;
  if (GpsStore()) GpsFlushStore();
  QelCloseTextFiles();
  const bool withParameters = bus.CurrentInstruction.Word(0) >= 2;
  bus.SetArgEnd(bus.BusTop);
  bus.SetArgBase(withParameters ? 3 : 2);
  std::string command, parameters;
  if (bus.BusTop >= 1 && BusCellIsString(1)) command = HeapStrToStr(bus.Cells[1].HeapStr());
  if (withParameters && bus.BusTop >= 2 && BusCellIsString(2))
    parameters = HeapStrToStr(bus.Cells[2].HeapStr());
  BusFreeCells(1, std::min<int>(bus.ArgBase() - 1, bus.BusTop));

  SplitExternalCommand(command, parameters);
  const std::vector<std::string> argv = ExternalCommandArgv(command, parameters);
  const int64_t pid = argv.empty() ? -1 : platform::StartProcess(argv);
  if (pid > 0) {
    platform::WaitProcess(pid, kWaitRoundMs, [] { Console().ProcessMessages(); });
    if (!ProgramFolder.empty()) {
      std::error_code ec;
      std::filesystem::current_path(platform::NativePath(ProgramFolder), ec);
    }
    bus.BusTop = bus.ArgEnd();
    Console().ProcessMessages();
    if (bus.BusTop >= 1 && bus.Cells[bus.BusTop].Tag == tag::OpenArgList) BusWriteBack();
  } else {
    ErrorContext = " (" + command + " " + parameters + ")";
    QelReportError(0, kErrNotStarted);
  }
  bus.BusTop = std::max<int>(bus.BusTop, bus.ArgEnd());
  QelClearBus();
}

}  // namespace kv
