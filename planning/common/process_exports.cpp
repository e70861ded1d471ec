// Other programs, the shell's document opener, the machine and its user.
#include <filesystem>
#include <system_error>

#include "core/file_names.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "platform/machine_identity.h"
#include "platform/paths.h"
#include "platform/pending_messages.h"
#include "platform/process.h"
#include "platform/registry.h"

using namespace kv;
using namespace kv::planning;
namespace fs = std::filesystem;

namespace {

// ShellExecute's answers: above 32 when the action started.
constexpr int32_t kShellStarted = 42, kShellFileNotFound = 2;

// Starts argv with the current folder set to `folder` (when it exists) for the child; the
// caller's own current folder is back when this returns. The process id, or -1.
int64_t StartIn(const std::vector<std::string>& argv, const std::string& folder) {
  std::error_code ec;
  const fs::path saved = fs::current_path(ec);
  if (!folder.empty()) fs::current_path(platform::NativePath(folder), ec);
  const int64_t pid = platform::StartProcess(argv);
  if (!saved.empty()) fs::current_path(saved, ec);
  return pid;
}

// The program part of a command: between the first two double quotes, else up to the first
// blank (empty when there is none).
std::string ProgramOfCommand(const std::string& command) {
  if (!command.empty() && command[0] == '"') {
    const size_t end = command.find('"', 1);
    return end == std::string::npos ? std::string() : command.substr(1, end - 1);
  }
  const size_t blank = command.find(' ');
  return blank == std::string::npos ? std::string() : command.substr(0, blank);
}

std::optional<std::string> OpenCommand(const std::string& type) {
  auto key = platform::RegistryKey::Open(platform::HKEY_CLASSES_ROOT, type + "\\Shell\\Open\\Command");
  if (!key) return std::nullopt;
  return key->ReadString("").value_or("");
}

// Starts the document opener (or the program itself) on `file` by argument vector, without a shell.
int32_t ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder) {
  std::vector<std::string> argv;
  const std::string program = platform::FindProgram(file);
  if (!program.empty()) {
    argv.push_back(program);
    for (std::string& a : platform::SplitArguments(parameters)) argv.push_back(std::move(a));
  } else if (platform::FileExists(file) || platform::DirectoryExists(file)) {
    argv = {platform::DocumentOpener(), file};
  } else {
    return kShellFileNotFound;
  }
  return StartIn(argv, folder) > 0 ? kShellStarted : kShellFileNotFound;
}

}  // namespace

KV_EXPORT int32_t kvRunAndWait(const char* program, const char* parameters) {
  // The program is exactly the file named; the parameters split as a Windows command line
  // splits them, and it runs in its own folder.
  const std::string path = platform::FindProgram(InText(program));
  if (path.empty()) return -1;
  std::vector<std::string> argv{path};
  for (std::string& a : platform::SplitArguments(InText(parameters))) argv.push_back(std::move(a));
  const int64_t pid = StartIn(argv, fname::ExtractFilePath(InText(program)));
  if (pid <= 0) return -1;
  platform::WaitProcess(pid, 100, platform::PumpPendingMessages);
  return 1;
}

KV_EXPORT void kvGetFileAssociation(char** out, const char* file) {
  const std::string extension = fname::ExtractFileExt(InText(file));
  std::string found;
  if (!extension.empty()) {
    auto key = platform::RegistryKey::Open(platform::HKEY_CLASSES_ROOT, extension);
    const std::string type = key ? key->ReadString("").value_or("") : std::string();
    if (!type.empty())
      if (auto command = OpenCommand(type)) {
        const std::string program = ProgramOfCommand(*command);
        if (!program.empty() && !platform::FindProgram(program).empty()) found = program;
      }
    if (found.empty())
      if (auto progIds = platform::RegistryKey::Open(platform::HKEY_CLASSES_ROOT, extension + "\\OpenWithProgids")) {
        std::string last;
        for (const std::string& id : progIds->ValueNames()) {
          auto command = OpenCommand(id);
          if (!command) {
            last.clear();
            break;
          }
          last = ProgramOfCommand(*command);
          if (!last.empty() && !platform::FindProgram(last).empty()) break;
        }
        found = last;
      }
  }
  SetOutText(out, found);
}

KV_EXPORT int32_t kvOpenFileAndWait(const char* file) {
  char* program = nullptr;
  kvGetFileAssociation(&program, file);
  if (!program || !*program) return -1;
  std::string name = InText(file);
  if (name.empty() || name[0] != '"') name = "\"" + name + "\"";
  const std::string held = program;
  return kvRunAndWait(held.c_str(), name.c_str());
}

KV_EXPORT int32_t kvShellExecute(int32_t, const char*, const char* file, const char* parameters, const char* folder,
                                 int32_t) {
  return ShellOpen(InText(file), InText(parameters), InText(folder));
}

KV_EXPORT int32_t kvShellExecuteEx(int32_t, const char*, const char* file, const char* parameters, const char* path,
                                   int32_t) {
  return ShellOpen(InText(file), InText(parameters), fname::ExtractFilePath(InText(path))) > 32 ? 1 : 0;
}

KV_EXPORT int32_t OpenFile(const char* file) { return ShellOpen(InText(file), {}, {}); }

KV_EXPORT void GetHost(char** out) { SetOutText(out, platform::HostName().substr(0, 255)); }
KV_EXPORT void GetIP(char** out) { SetOutText(out, platform::HostAddress()); }

KV_EXPORT int32_t GetCurrentUserAndDomain(char** user, char** domain) {
  SetOutText(user, {});
  SetOutText(domain, {});
  const std::string name = platform::EffectiveUserName();
  if (name.empty()) return 0;
  SetOutText(user, name.substr(0, 31));
  SetOutText(domain, platform::HostName().substr(0, 31));
  return 1;
}
