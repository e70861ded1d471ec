// sgbtool: makes, copies and lists XML graphics bases (.sgb).
//
//   sgbtool new FILE       a new base named after the file, saved
//   sgbtool copy IN OUT    IN read and saved as OUT
//   sgbtool tree FILE      one line per segment: its path and id
//   sgbtool fromdog DOG OUT  the .dog base DOG converted and saved as OUT
//
// File names are given in UTF-8; a base that cannot be read or saved prints the reason and
// ends with exit code 1.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <filesystem>
#include <system_error>

#include "cad/base/xb_dog_converter.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "tools/common/standard_options.h"

namespace {

using kv::platform::FromUtf8;
using kv::platform::ToUtf8;

constexpr char kUsage[] =
    "usage: sgbtool new FILE | sgbtool copy IN OUT | sgbtool tree FILE | sgbtool fromdog DOG OUT\n"
    "       sgbtool --help | --version\n";

int Usage() {
  kv::tools::ReportWrongUsage("sgbtool");
  return 2;
}

void PrintTree(const kv::tXMLBase::TTreeItem& item, const std::string& parentPath) {
  const std::string path = parentPath + "\\" + item.Text;
  const std::string id = item.DataStrings.empty() ? "-1" : item.DataStrings[0];
  std::printf("%s %s\n", ToUtf8(path).c_str(), id.c_str());
  for (const auto& child : item.Children) PrintTree(*child, path);
}

// The base is read from a copy: opening and closing a .dog base writes to it.
int FromDog(const std::string& dog, const std::string& out) {
  namespace fs = std::filesystem;
  if (!kv::platform::FileExists(dog)) {
    std::fprintf(stderr, "sgbtool: %s: no such file\n", ToUtf8(dog).c_str());
    return 1;
  }
  const fs::path copy = kv::platform::ScratchFolder() / "fromdog.dog";
  std::error_code ec;
  fs::copy_file(kv::platform::NativePath(dog), copy, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "sgbtool: %s: %s\n", ToUtf8(dog).c_str(), ec.message().c_str());
    return 1;
  }
  kv::DogOpenBase(1, kv::platform::PathTextFromNative(copy.string()));
  if (!kv::Dog.Base[1].Open) {
    std::fprintf(stderr, "sgbtool: %s: cannot be opened\n", ToUtf8(dog).c_str());
    return 1;
  }
  auto base = kv::tXBDogConverter::CreateFromDog(dog, nullptr, {}, nullptr);
  kv::DogCloseBase(1);
  bool rootRenamed = false;
  base->SaveAs(out, rootRenamed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "sgbtool", kUsage);
  if (argc < 3) return Usage();
  const std::string_view command = argv[1];
  try {
    if (command == "new" && argc == 3) {
      kv::tXMLBase base(FromUtf8(argv[2]), nullptr, nullptr, {});
      base.SaveToFile();
    } else if (command == "copy" && argc == 4) {
      auto base = kv::tXMLBase::CreateFromFile(FromUtf8(argv[2]), nullptr, nullptr);
      bool rootRenamed = false;
      base->SaveAs(FromUtf8(argv[3]), rootRenamed);
    } else if (command == "fromdog" && argc == 4) {
      return FromDog(FromUtf8(argv[2]), FromUtf8(argv[3]));
    } else if (command == "tree" && argc == 3) {
      auto base = kv::tXMLBase::CreateFromFile(FromUtf8(argv[2]), nullptr, nullptr);
      PrintTree(*base->RootItem(), "");
    } else {
      return Usage();
    }
  } catch (const kv::eXMLBaseException& e) {
    std::fprintf(stderr, "sgbtool: %s\n", ToUtf8(e.what()).c_str());
    return 1;
  }
  return 0;
}
