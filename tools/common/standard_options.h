#pragma once
// The two options every tool of the build answers the way Linux tools do: `--help` prints the
// usage on standard output and exits 0, `--version` prints the tool's name and the build's
// version and exits 0. Errors stay the tools' own: one line on standard error, a non-zero exit.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifndef KV_VERSION
#error "the tools are built with KV_VERSION, the project's version"
#endif

namespace kv::tools {

// Answers --help or --version given as the first argument (and ends the process); returns
// otherwise. `usage` is the text the tool also prints on a wrong command line.
inline void AnswerStandardOptions(int argc, char** argv, const char* name, const char* usage) {
  if (argc < 2) return;
  const std::string_view option = argv[1];
  if (option == "--help" || option == "-h") {
    std::fputs(usage, stdout);
    std::exit(0);
  }
  if (option == "--version") {
    std::printf("%s (KAVRO 3 for Linux) %s\n", name, KV_VERSION);
    std::exit(0);
  }
}

// The one line a wrong command line gets on standard error.
inline void ReportWrongUsage(const char* name) {
  std::fprintf(stderr, "%s: wrong arguments (%s --help shows the usage)\n", name, name);
}

}  // namespace kv::tools
