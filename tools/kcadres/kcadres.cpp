// kcadres: puts the CAD editor library's bitmap resources into its resource bundle.
//
//   kcadres LIBRARY
//
// The library is rewritten in place with the bitmaps (type BITMAP) appended; a bundle it
// already carries is replaced.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cad/base/kt_bitmaps.h"
#include "platform/resource_bundle.h"
#include "tools/common/standard_options.h"

constexpr char kUsage[] =
    "usage: kcadres LIBRARY\n"
    "       kcadres --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "kcadres", kUsage);
  namespace fs = std::filesystem;
  if (argc != 2) {
    kv::tools::ReportWrongUsage("kcadres");
    return 2;
  }
  kv::platform::TResourceBundleWriter writer;
  for (const kv::cad::TBitmapResourceFile& f : kv::cad::BitmapResourceFiles())
    if (!writer.Add(kv::cad::kBitmapResourceType, f.name, f.bytes)) {
      std::fprintf(stderr, "kcadres: cannot add %s\n", f.name.c_str());
      return 1;
    }
  const fs::path library = argv[1];
  const fs::path temporary = library.string() + ".kcadres";
  std::string error;
  if (!writer.WriteExecutable(library, temporary, &error)) {
    std::fprintf(stderr, "kcadres: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  fs::rename(temporary, library, ec);
  if (ec) {
    std::fprintf(stderr, "kcadres: cannot replace %s: %s\n", library.c_str(), ec.message().c_str());
    fs::remove(temporary, ec);
    return 1;
  }
  return 0;
}
