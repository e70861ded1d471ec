// mkhost: makes a host executable for a compiled program: a copy of plinex with the program
// and its start settings in its resources.
//
//   mkhost [--host FILE] [--krn NAME] [--kvx FILE.KVX] [--kvp TEXT | --kvp-file FILE]
//          [--kvn TEXT] [--icon FILE.ICO] [--rcdata NAME=FILE]... OUTPUT
//
// --host is plinex beside this tool unless given; resources it already carries are kept
// unless given again. --kvx must be a compiled program (its header is checked). KRN names the
// library that starts the program ("QEL" for the run-time itself, else a launcher such as
// KavroX3); without --krn it is the one the program's header names. Texts are given in UTF-8 and stored in
// Windows-1251; files are stored byte for byte.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/resource_bundle.h"
#include "runtime/image/kvx.h"
#include "tools/common/standard_options.h"

namespace {

using namespace kv::platform;

constexpr char kUsage[] =
    "usage: mkhost [--host FILE] [--krn NAME] [--kvx FILE] [--kvp TEXT | --kvp-file FILE]\n"
    "              [--kvn TEXT] [--icon FILE] [--rcdata NAME=FILE]... OUTPUT\n"
    "       mkhost --help | --version\n";

int Usage() {
  kv::tools::ReportWrongUsage("mkhost");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "mkhost", kUsage);
  std::filesystem::path host = ExecutableFile().parent_path() / "plinex";
  std::string output;
  TResourceBundleWriter writer;
  bool krnGiven = false;
  std::string programRunName;  // from the header of --kvx
  auto addFile = [&](const char* type, std::string_view name, const std::string& file) {
    std::string data;
    if (!ReadNativeFile(file, data)) {
      std::fprintf(stderr, "mkhost: cannot read %s\n", file.c_str());
      return false;
    }
    if (!writer.Add(type, name, data)) {
      std::fprintf(stderr, "mkhost: resource %s cannot be stored\n", std::string(name).c_str());
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--host" && hasValue) {
      host = argv[++i];
    } else if (arg == "--krn" && hasValue) {
      writer.Add(RT_RCDATA, "KRN", FromUtf8(argv[++i]));
      krnGiven = true;
    } else if (arg == "--kvx" && hasValue) {
      const std::string file = argv[++i];
      std::string image;
      if (!ReadNativeFile(file, image)) {
        std::fprintf(stderr, "mkhost: cannot read %s\n", file.c_str());
        return 1;
      }
      const auto program = kv::TKVX::CreateFromImage("PROGRAM.KVX", static_cast<int64_t>(image.size()), image.data());
      if (program->FileHigh < 0) {
        std::fprintf(stderr, "mkhost: %s is not a compiled program\n", file.c_str());
        return 1;
      }
      programRunName = program->RuntimeName;
      if (!writer.Add(RT_RCDATA, "KVX", image)) {
        std::fprintf(stderr, "mkhost: %s is too large\n", file.c_str());
        return 1;
      }
    } else if (arg == "--kvp" && hasValue) {
      writer.Add(RT_RCDATA, "KVP", FromUtf8(argv[++i]));
    } else if (arg == "--kvp-file" && hasValue) {
      if (!addFile(RT_RCDATA, "KVP", argv[++i])) return 1;
    } else if (arg == "--kvn" && hasValue) {
      writer.Add(RT_RCDATA, "KVN", FromUtf8(argv[++i]));
    } else if (arg == "--icon" && hasValue) {
      if (!addFile(RT_GROUP_ICON, "MAINICON", argv[++i])) return 1;
    } else if (arg == "--rcdata" && hasValue) {
      const std::string spec = argv[++i];
      const size_t eq = spec.find('=');
      if (eq == std::string::npos || eq == 0) return Usage();
      if (!addFile(RT_RCDATA, FromUtf8(spec.substr(0, eq)), spec.substr(eq + 1))) return 1;
    } else if (!arg.empty() && arg[0] != '-' && output.empty()) {
      output = std::string(arg);
    } else {
      return Usage();
    }
  }
  if (output.empty()) return Usage();
  if (!krnGiven && !programRunName.empty()) writer.Add(RT_RCDATA, "KRN", programRunName);

  TResourceBundle old;
  old.Open(host);
  writer.AddFrom(old);
  if (TResourceBundle probe; probe.Assign(writer.Bytes())) {
    for (const char* name : {"KRN", "KVX"})
      if (!probe.FindResource(RT_RCDATA, name))
        std::fprintf(stderr, "mkhost: warning: no %s resource; the host will not start a program\n", name);
  }
  std::string error;
  if (!writer.WriteExecutable(host, output, &error)) {
    std::fprintf(stderr, "mkhost: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
