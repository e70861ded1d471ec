// plinex: starts the compiled program carried in its own resources. The executable is only the
// loader of the host's body, libkv_host.so, which stands on libkv_base.so as every library of the
// build does, so that a host process has one platform and one core. A host is copied wherever
// its program goes: it looks for the library beside itself, then in lib/ beside its folder (the
// build's layout and an installation's), then where the dynamic linker looks.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/standard_options.h"

namespace {

constexpr char kUsage[] =
    "usage: plinex [WIDTHxHEIGHT]\n"
    "Starts the compiled program carried in the host's resources (a host made by mkhost) on the\n"
    "run-time library or the launcher its resources name.\n"
    "  WIDTHxHEIGHT  the screen the program is laid out for\n"
    "  --help        this text\n"
    "  --version     the host's version\n";
constexpr char kHostLibrary[] = "libkv_host.so";
// Exit code when something the host needs is missing, as the host's body reports it.
constexpr int kExitMissing = 1;

std::string OwnFolder() {
  std::vector<char> file(4096);
  const ssize_t n = readlink("/proc/self/exe", file.data(), file.size() - 1);
  if (n <= 0) return std::string();
  std::string path(file.data(), static_cast<size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "plinex", kUsage);
  const std::string folder = OwnFolder();
  std::string errors;
  void* library = nullptr;
  for (const std::string& path : {folder + kHostLibrary, folder + "../lib/" + kHostLibrary, std::string(kHostLibrary)}) {
    if (path.find('/') != std::string::npos && access(path.c_str(), F_OK) != 0) continue;
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (library) break;
    errors += std::string("\n  ") + dlerror();
  }
  if (!library) {
    std::fprintf(stderr, "plinex: %s is neither beside the host, nor in ../lib, nor where the dynamic linker looks%s\n",
                 kHostLibrary, errors.c_str());
    return kExitMissing;
  }
  // Its exports (the icon, the title, the library folder) are the process's: the libraries the
  // host loads look them up there.
  using TRunHost = int (*)(int, char**);
  auto run = reinterpret_cast<TRunHost>(dlsym(library, "KV_RunHost"));
  if (!run) {
    std::fprintf(stderr, "plinex: %s has no KV_RunHost\n", kHostLibrary);
    return kExitMissing;
  }
  return run(argc, argv);
}
