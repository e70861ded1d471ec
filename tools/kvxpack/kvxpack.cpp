// kvxpack: packs code modules, a class model and bitmaps into a .KVX program or .KVL library.
//
//   kvxpack [--format 181|182|183] [--module NAME] [--screen WxH] [--runtime NAME]
//           [--header-text TEXT] [--code NAME=FILE.OBJ3]... [--model FILE.KMD]
//           [--bitmap NAME=FILE.BMP]... OUTPUT
//
// Names are given in UTF-8 and stored in Windows-1251. A code module's line table (FILE.LIN,
// written by `kvrun -o` beside FILE.OBJ3) is packed with it, so that run-time errors name lines.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/file_names.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/image/kvx_line_table.h"
#include "runtime/image/kvx_resources.h"
#include "tools/common/standard_options.h"

namespace {

// Walks the arguments once from left to right and gathers header fields and resources in one
// kv::TKvxImageContent, which WriteKvxImage turns into the bytes of the output file. A header
// option given again replaces its earlier value, while --code, --bitmap and --model append, so
// resources keep the order of the command line. Nothing is written before the whole command line
// is accepted and the image is built. Wrong usage ends with status 2, a failed build or write with
// 1.
constexpr char kUsage[] =
    "usage: kvxpack [--format 181|182|183] [--module NAME] [--screen WxH] [--runtime NAME]\n"
    "               [--header-text TEXT] [--code NAME=FILE]... [--model FILE]\n"
    "               [--bitmap NAME=FILE]... OUTPUT\n"
    "       kvxpack --help | --version\n";

int Usage() {
  kv::tools::ReportWrongUsage("kvxpack");
  return 2;
}

// True only if the whole text is one decimal number that fits an int: "182" passes, while "",
// "182a" and "+182" fail, because from_chars must stop exactly at the end.
bool ParseInt(std::string_view s, int& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "kvxpack", kUsage);
  using kv::platform::FromUtf8;
  kv::TKvxImageContent content;
  std::string output;
  bool moduleGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Moves i on to the option's value, so the loop does not meet it again as an argument; null
    // when the option came last.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto resource = [&](uint8_t kind) {
      const char* v = value();
      if (!v) return false;
      const std::string_view nv = v;
      // The first '=' splits the pair, so a file name may hold more of them: "A=x=y.bmp" is the
      // name A and the file "x=y.bmp". An empty name is refused.
      const size_t eq = nv.find('=');
      if (eq == std::string_view::npos || eq == 0) return false;
      kv::TKvxImageResource r;
      r.Kind = kind;
      r.Name = FromUtf8(nv.substr(0, eq));
      if (!kv::platform::ReadNativeFile(std::string(nv.substr(eq + 1)), r.Data)) {
        std::fprintf(stderr, "kvxpack: cannot read %s\n", std::string(nv.substr(eq + 1)).c_str());
        return false;
      }
      // A code module's line table, when kvrun wrote one beside it, goes in with it.
      std::string lines;
      const std::filesystem::path lineFile =
          std::filesystem::path(std::string(nv.substr(eq + 1))).replace_extension(".LIN");
      // A missing .LIN file is no error: the module then goes in without a line table.
      const bool withLines = kind == kv::rkind::Code && kv::platform::ReadNativeFile(lineFile.string(), lines);
      // Copied because r is moved into the list before the line table's name is made from it.
      const std::string codeName = r.Name;
      content.Resources.push_back(std::move(r));
      if (withLines)
        content.Resources.push_back({kv::rkind::LineTable, kv::LineTableName(codeName), std::move(lines)});
      return true;
    };
    if (a == "--format") {
      const char* v = value();
      int n = 0;
      // The range check also makes the cast to uint8_t below lossless.
      if (!v || !ParseInt(v, n) || n < 181 || n > 183) return Usage();
      content.Version = static_cast<uint8_t>(n);
    } else if (a == "--module") {
      const char* v = value();
      if (!v) return Usage();
      content.ModuleName = FromUtf8(v);
      moduleGiven = true;
    } else if (a == "--screen") {
      const char* v = value();
      if (!v) return Usage();
      const std::string_view s = v;
      // "640x480" splits at index 3 into 640 and 480; "640x" fails because the second number is
      // empty.
      const size_t x = s.find('x');
      int w = 0, h = 0;
      if (x == std::string_view::npos || !ParseInt(s.substr(0, x), w) ||
          !ParseInt(s.substr(x + 1), h))
        return Usage();
      content.Screen = std::make_pair(w, h);
    } else if (a == "--runtime") {
      const char* v = value();
      if (!v) return Usage();
      content.RuntimeName = FromUtf8(v);
    } else if (a == "--header-text") {
      const char* v = value();
      if (!v) return Usage();
      content.HeaderText = FromUtf8(v);
    } else if (a == "--code") {
      if (!resource(99)) return Usage();
    } else if (a == "--bitmap") {
      if (!resource(1)) return Usage();
    } else if (a == "--model") {
      const char* v = value();
      if (!v) return Usage();
      kv::TKvxImageResource r;
      r.Kind = 50;
      // The model's resource name is fixed, whatever its file is called.
      r.Name = "MODEL.KMD";
      if (!kv::platform::ReadNativeFile(v, r.Data)) {
        std::fprintf(stderr, "kvxpack: cannot read %s\n", v);
        return 1;
      }
      content.Resources.push_back(std::move(r));
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (output.empty()) {
      output = a;
    } else {
      return Usage();
    }
  }
  if (output.empty()) return Usage();
  // The flag, not an empty name, decides, so an explicit --module "" is kept. The name is
  // converted first because AnsiUpperCase works on the ANSI text.
  if (!moduleGiven) content.ModuleName = kv::platform::AnsiUpperCase(FromUtf8(kv::fname::ExtractFileName(output)));
  try {
    // The image is complete before the output is opened, since opening truncates it: a
    // KvxImageError leaves an earlier output file as it was.
    const std::string image = kv::WriteKvxImage(content);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    out.close();
    // Tested after close, because buffered bytes may reach the disk only then and a full disk
    // would show no earlier.
    if (!out) {
      std::fprintf(stderr, "kvxpack: cannot write %s\n", output.c_str());
      return 1;
    }
  } catch (const kv::KvxImageError& e) {
    std::fprintf(stderr, "kvxpack: %s\n", e.what());
    return 1;
  }
  return 0;
}
