// igescheck FILE: reads an IGES file with OCCT's IGES reader and prints one line "TYPE COUNT"
// per entity type in ascending type order, then "fails N" with the fail messages of the model's
// check list on standard error. Exit code 0 only when no check failed.
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <XSControl_WorkSession.hxx>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string_view>

#include "tools/common/standard_options.h"

namespace {

constexpr const char* kUsage =
    "usage: igescheck FILE\n"
    "  reads an IGES file with OCCT's reader: one line TYPE COUNT per entity type, then fails N\n"
    "  --help     this text\n"
    "  --version  the tool's version\n";

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "igescheck", kUsage);
  if (argc != 2 || std::string_view(argv[1]).starts_with("-")) {
    kv::tools::ReportWrongUsage("igescheck");
    return 2;
  }
  // OCCT's own messages go to standard output: standard error takes them while it reads.
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(2, 1);
  IGESControl_Reader reader;
  const IFSelect_ReturnStatus status = reader.ReadFile(argv[1]);
  std::map<int, int> counts;
  int fails = 0;
  if (status == IFSelect_RetDone) {
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (int i = 1; i <= model->NbEntities(); ++i) ++counts[model->Entity(i)->TypeNumber()];
    Interface_CheckIterator checks = reader.WS()->ModelCheckList();
    for (checks.Start(); checks.More(); checks.Next()) {
      const Handle(Interface_Check)& check = checks.Value();
      for (int k = 1; k <= check->NbFails(); ++k) {
        std::cerr << "fail: " << check->CFail(k) << "\n";
        ++fails;
      }
    }
  } else {
    std::cerr << "the file could not be read\n";
    ++fails;
  }
  std::cout.flush();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  for (const auto& [type, count] : counts) std::cout << type << " " << count << "\n";
  std::cout << "fails " << fails << "\n";
  return fails == 0 ? 0 : 1;
}
