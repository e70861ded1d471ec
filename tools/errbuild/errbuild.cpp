// errbuild: compiles the message text table (UTF-8) into the message file and, given a folder,
// writes there the header of each module's error names (<module in lower case>.h), and given
// a file beside, the readers' reference of every error (Markdown).
//
//   errbuild TABLE.txt QEL.ERR [HEADER_FOLDER [REFERENCE.md]]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/vm/message_file_writer.h"
#include "tools/common/standard_options.h"

namespace {

std::string ReadAll(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string((std::istreambuf_iterator<char>(in)), {}) : std::string();
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "errbuild: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// A header that did not change keeps its time, so nothing that includes it is built again.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  bool ok = false;
  if (ReadAll(path, ok) == text && ok) return true;
  return WriteAll(path, text);
}

}  // namespace

constexpr char kUsage[] =
    "usage: errbuild TABLE.txt OUTPUT.ERR [HEADER_FOLDER [REFERENCE.md]]\n"
    "       errbuild --help | --version\n";

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "errbuild", kUsage);
  if (argc < 3 || argc > 5) {
    kv::tools::ReportWrongUsage("errbuild");
    return 2;
  }
  bool ok = false;
  const std::string text = ReadAll(argv[1], ok);
  if (!ok) {
    std::fprintf(stderr, "errbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  try {
    kv::TMessageNames names;
    const kv::TMessageTable table = kv::ParseMessageTable(text, &names);
    if (argc >= 4) {
      for (const auto& [module, texts] : table) {
        std::string file = module;
        for (char& c : file)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!WriteIfChanged(std::string(argv[3]) + "/" + file + ".h", kv::WriteErrorNamesHeader(module, texts, names)))
          return 1;
      }
    }
    if (argc == 5 && !WriteIfChanged(argv[4], kv::WriteErrorReference(table, names))) return 1;
    if (!WriteAll(argv[2], kv::WriteMessageFile(table))) return 1;
  } catch (const kv::MessageTableError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
