// errbuild: compiles the message text table (UTF-8) into the message file.
//
//   errbuild TABLE.txt QEL.ERR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/vm/message_file_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: errbuild TABLE.txt OUTPUT.ERR\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "errbuild: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  try {
    const std::string bytes = kv::WriteMessageFile(kv::ParseMessageTable(text));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "errbuild: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const kv::MessageTableError& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
