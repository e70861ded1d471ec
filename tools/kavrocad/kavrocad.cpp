// kavrocad: the CAD editor on its own.
//
//   kavrocad [model=FILE] [base=FILE] [segm=SEGMENT] [print] [FILE]...
//   kavrocad --debug TEXT...
//
// The first form starts the editor standalone; the editor reads the arguments as its command
// line. The second starts it in model mode on the rest of the arguments as one command line.
#include <cstdio>
#include <string>

#include "platform/codepage.h"
#include "platform/library.h"
#include "tools/common/standard_options.h"

constexpr char kUsage[] =
    "usage: kavrocad [model=FILE] [base=FILE] [segm=SEGMENT] [print] [FILE]...\n"
    "       kavrocad --debug TEXT...\n"
    "       kavrocad --help | --version\n";

int main(int argc, char** argv) {
  using namespace kv::platform;
  kv::tools::AnswerStandardOptions(argc, argv, "kavrocad", kUsage);
  // The editor's own words never begin with "--".
  if (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0 && std::string(argv[1]) != "--debug") {
    kv::tools::ReportWrongUsage("kavrocad");
    return 2;
  }
  HMODULE kcad = LoadLibrary("kcad.dll");
  if (!kcad) {
    std::fprintf(stderr, "kavrocad: cannot load the editor library: %s\n", LastLibraryError().c_str());
    return 1;
  }
  if (argc > 1 && std::string(argv[1]) == "--debug") {
    auto start = reinterpret_cast<void (*)(const char*, const char*, int)>(GetProcAddress(kcad, "StartDebug"));
    if (!start) return 1;
    std::string line;
    for (int i = 2; i < argc; ++i) line += (line.empty() ? "" : " ") + FromUtf8(argv[i]);
    start("", line.c_str(), 0);
    return 0;
  }
  auto call = reinterpret_cast<void (*)(void*, int)>(GetProcAddress(kcad, "Call_KCAD"));
  if (!call) return 1;
  call(nullptr, 1);
  return 0;
}
