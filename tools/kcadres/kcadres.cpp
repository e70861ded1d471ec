// kcadres: puts the CAD editor library's bitmap resources into its resource bundle.
//
//   kcadres LIBRARY
//
// The library is rewritten in place with the bitmaps (type BITMAP) and the build date (string
// "#500", DD.MM.YYYY, of SOURCE_DATE_EPOCH when set, else of today) appended; a bundle it
// already carries is replaced.
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = static_cast<std::time_t>(std::strtoll(epoch, nullptr, 10));
  std::tm day{};
  gmtime_r(&now, &day);
  char date[40];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
  writer.Add(kv::platform::RT_STRING, "#500", date);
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
