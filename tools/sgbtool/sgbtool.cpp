// sgbtool: makes, copies and lists XML graphics bases (.sgb).
//
//   sgbtool new FILE       a new base named after the file, saved
//   sgbtool copy IN OUT    IN read and saved as OUT
//   sgbtool tree FILE      one line per segment: its path and id
//
// File names are given in UTF-8; a base that cannot be read or saved prints the reason and
// ends with exit code 1.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "graphicsdb/xml/xml_base.h"
#include "platform/codepage.h"

namespace {

using kv::platform::FromUtf8;
using kv::platform::ToUtf8;

int Usage() {
  std::fputs("usage: sgbtool new FILE | sgbtool copy IN OUT | sgbtool tree FILE\n", stderr);
  return 2;
}

void PrintTree(const kv::tXMLBase::TTreeItem& item, const std::string& parentPath) {
  const std::string path = parentPath + "\\" + item.Text;
  const std::string id = item.DataStrings.empty() ? "-1" : item.DataStrings[0];
  std::printf("%s %s\n", ToUtf8(path).c_str(), id.c_str());
  for (const auto& child : item.Children) PrintTree(*child, path);
}

}  // namespace

int main(int argc, char** argv) {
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
