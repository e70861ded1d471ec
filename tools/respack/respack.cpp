// respack: packs files into a resource library, a data file of named, typed resources that the
// platform opens (platform/resource_bundle.h).
//
//   respack OUTPUT TYPE=FOLDER...
//
// Every file of FOLDER becomes a resource of TYPE named after the file without its
// extension (upper-cased).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/resource_bundle.h"
#include "tools/common/standard_options.h"

constexpr char kUsage[] =
    "usage: respack OUTPUT TYPE=FOLDER...\n"
    "       respack --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "respack", kUsage);
  namespace fs = std::filesystem;
  if (argc < 3) {
    kv::tools::ReportWrongUsage("respack");
    return 2;
  }
  kv::platform::TResourceBundleWriter writer;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "respack: %s is no TYPE=FOLDER\n", argv[i]);
      return 2;
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(arg.substr(eq + 1), ec))
      if (e.is_regular_file()) files.push_back(e.path());
    if (ec) {
      std::fprintf(stderr, "respack: cannot read %s\n", arg.substr(eq + 1).c_str());
      return 1;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!writer.Add(arg.substr(0, eq), kv::platform::FromUtf8(file.stem().string()), data)) {
        std::fprintf(stderr, "respack: cannot add %s\n", file.string().c_str());
        return 1;
      }
    }
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  const std::string bytes = writer.Bytes();
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    std::fprintf(stderr, "respack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
