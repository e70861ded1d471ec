// verres: puts the version resource "#1" into a library's resource bundle.
//
//   verres LIBRARY A.B.C[.D]
//
// The library is rewritten in place; the resources it already carries stay.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/resource_bundle.h"
#include "platform/version_info.h"
#include "tools/common/standard_options.h"

// Gathers a new version resource and the library's existing resources in one writer, has the
// result written to a temporary file, and renames that over the library only once writing
// succeeded. Exit code 2 means bad arguments, 1 a failed write or replacement.
constexpr char kUsage[] =
    "usage: verres LIBRARY A.B.C[.D]\n"
    "       verres --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "verres", kUsage);
  namespace fs = std::filesystem;
  if (argc != 3) {
    kv::tools::ReportWrongUsage("verres");
    return 2;
  }
  std::vector<uint16_t> parts;
  for (const char *p = argv[2], *end = p + std::char_traits<char>::length(p); p < end;) {
    uint16_t v = 0;
    const auto [next, ec] = std::from_chars(p, end, v);
    // A part above 65535 does not fit uint16_t, so from_chars reports an error and the version is
    // refused.
    if (ec != std::errc() || (next != end && *next != '.')) {
      std::fprintf(stderr, "verres: %s is no version\n", argv[2]);
      return 2;
    }
    parts.push_back(v);
    // After the last number this steps beyond end, which is why the loop tests p < end rather than
    // inequality.
    p = next + 1;
  }
  // Missing parts become zero: 2.10.3 gives 2, 10, 3, 0.
  parts.resize(4, 0);
  const fs::path library = argv[1];
  kv::platform::TResourceBundle old;
  old.Open(library);
  kv::platform::TResourceBundleWriter writer;
  writer.Add(kv::platform::RT_VERSION, "#1", kv::platform::MakeVersionInfo(parts[0], parts[1], parts[2], parts[3]));
  writer.AddFrom(old);
  // The suffix keeps the temporary file in the library's own folder, so the rename need not cross
  // file systems.
  const fs::path temporary = library.string() + ".verres";
  std::string error;
  if (!writer.WriteExecutable(library, temporary, &error)) {
    std::fprintf(stderr, "verres: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  fs::rename(temporary, library, ec);
  if (ec) {
    std::fprintf(stderr, "verres: cannot replace %s: %s\n", library.c_str(), ec.message().c_str());
    // Reuses ec, so the rename's message has to be printed first.
    fs::remove(temporary, ec);
    return 1;
  }
  return 0;
}
