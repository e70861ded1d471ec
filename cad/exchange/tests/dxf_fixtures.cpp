/*
 * Supplies drawings to the import tests by running make_drawing.py through the shell or by listing
 * an installed library. Script output and generated drawings go into one scratch folder that lives
 * as long as the test program. EzdxfDrawing builds on EzdxfScript, which builds on ReadAll and the
 * folder. Failures of the folder or the script are recorded as test failures and also come back as
 * an empty string, so callers have to check the result before using it.
 */
#include "cad/exchange/tests/dxf_fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv::test {
namespace {

namespace fs = std::filesystem;

std::string Script() { return std::string(KV_EXCHANGE_TESTS) + "/make_drawing.py"; }

}  // namespace

std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Shell(const std::string& command) {
  const int rc = std::system(command.c_str());
  // A command ended by a signal has no exit code and gives -1, which no real exit code equals.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string DxfScratchFolder() {
  // Made on first use, removed with everything in it when the test program ends.
  static const struct Folder {
    std::string path;
    Folder() {
      // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer.
      // On failure path stays empty and the destructor removes nothing.
      std::string t = (fs::temp_directory_path() / "kv_dxf_XXXXXX").string();
      if (mkdtemp(t.data())) path = t;
    }
    ~Folder() {
      // With an error code remove_all reports a failure instead of throwing out of a destructor.
      std::error_code ec;
      if (!path.empty()) fs::remove_all(path, ec);
    }
  } folder;
  EXPECT_FALSE(folder.path.empty()) << "no scratch folder";
  return folder.path;
}

std::string EzdxfScript(const std::string& args) {
  // One output file serves every call, so the text is read before returning and the next call
  // overwrites it.
  const std::string out = DxfScratchFolder() + "/script.out";
  const std::string command = std::string("/usr/bin/python3 ") + Script() + " " + args + " > " + out;
  const int rc = std::system(command.c_str());
  EXPECT_EQ(rc, 0) << command << " failed (python3-ezdxf installed?)";
  return rc == 0 ? ReadAll(out) : std::string();
}

std::string EzdxfDrawing(const std::string& version, const std::string& name) {
  const std::string file = DxfScratchFolder() + "/" + name + "_" + version + ".dxf";
  // A drawing already written for this version and name is used again, so a test must not change
  // it.
  if (fs::exists(file)) return file;
  EzdxfScript("write " + version + " " + name + " " + file);
  return fs::exists(file) ? file : std::string();
}

std::vector<std::string> LibreCadDrawings() {
  std::vector<std::string> files;
  const fs::path root = "/usr/share/librecad/library";
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root, ec))
    if (e.is_regular_file() && e.path().extension() == ".dxf") files.push_back(e.path().string());
  // Directory order is unspecified; sorting lets a caller that picks by index get the same
  // drawings again.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace kv::test
