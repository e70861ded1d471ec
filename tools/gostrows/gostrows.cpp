// gostrows: writes the normal linear sizes' table "Rows" from their text.
//
//   gostrows TEXT DATABASE
//
// DATABASE (an SQLite file, the kavro.sqlite of a folder of local tables) gets the table
// anew, read-only. Malformed text is refused with its line and fault, and nothing is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cad/views/kcad_normal_sizes.h"
#include "platform/database.h"
#include "platform/database_aliases.h"
#include "tools/common/standard_options.h"

constexpr char kUsage[] =
    "usage: gostrows TEXT DATABASE\n"
    "       gostrows --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "gostrows", kUsage);
  if (argc != 3) {
    kv::tools::ReportWrongUsage("gostrows");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "gostrows: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto rows = kv::cad::ReadNormSizeText(text.str(), error);
  if (!error.empty()) {
    std::fprintf(stderr, "gostrows: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  try {
    const std::filesystem::path output = argv[2];
    std::filesystem::create_directories(output.parent_path());
    auto db = kv::platform::db::NewConnection(kv::platform::db::TDbDriver::Sqlite, output.string(), "", "");
    db->Open();
    db->StartTransaction();
    kv::cad::WriteNormSizeTable(*db, rows);
    db->Commit();
    db->Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gostrows: %s: %s\n", argv[2], e.what());
    return 1;
  }
  return 0;
}
