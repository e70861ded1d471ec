// dxftool: the program text of a DXF drawing, as the CAD editor's import writes it in model
// mode (program text, no direct polylines, colour index 0, counters from 1).
//
//   dxftool text FILE.dxf [-p DECIMALS] [-t TOL] [--dos] [--dims-as-sets]
//
// The lines go to standard output in Windows-1251. A reader error goes to standard error with
// its message (exit code 1); an entity that fails is reported through the message box
// (KV_ANSWERS answers it in batch runs) and skipped. A drawing whose inserts expand past the
// generator's limits is refused through the message box too, with nothing written (exit 1).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/kvr_file.h"
#include "tools/common/standard_options.h"

namespace {

constexpr char kUsage[] =
    "usage: dxftool text FILE.dxf [-p DECIMALS] [-t TOL] [--dos] [--dims-as-sets]\n"
    "       dxftool --help | --version\n";

int Usage() {
  kv::tools::ReportWrongUsage("dxftool");
  return 1;
}

template <typename T>
bool Number(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "dxftool", kUsage);
  if (argc < 3 || std::string_view(argv[1]) != "text") return Usage();
  const std::string file = argv[2];
  int32_t precision = 6;
  double tolerance = 0.05;
  bool dos = false, dimsAsSets = false;
  for (int i = 3; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-p" && i + 1 < argc) {
      if (!Number(argv[++i], precision) || precision < 0 || precision > 15) return Usage();
    } else if (a == "-t" && i + 1 < argc) {
      if (!Number(argv[++i], tolerance) || !(tolerance > 0)) return Usage();
    } else if (a == "--dos") {
      dos = true;
    } else if (a == "--dims-as-sets") {
      dimsAsSets = true;
    } else {
      return Usage();
    }
  }
  using namespace kv::cad;
  std::unique_ptr<TDXFFile> tree;
  try {
    tree = DXFReadFile(file);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "dxftool: %s: %s\n", file.c_str(), e.code().message().c_str());
    return 1;
  } catch (const EDXFImportError& e) {
    std::fprintf(stderr, "dxftool: %s: %s\n", file.c_str(), e.what());
    return 1;
  }
  TKVRFile generator(*tree);
  KvrOptions.ContoursOnly = false;
  KvrOptions.DosText = dos;
  KvrOptions.DimsAsSets = dimsAsSets;
  KvrOptions.CurLayer = KvrOptions.CurColour = KvrOptions.CurStyle = -1;
  int32_t page = -1, offset = -1;
  generator.Generate(0, precision, true, tolerance, false, page, offset);
  if (!generator.Stopped.empty()) return 1;
  for (const std::string& line : generator.Output) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
