// A planner process for the server tests: logs in through the alias table of $KV_DB_ALIASES
// and adds 1 to the attribute CNT of object O1 (class DET) `count` times, each time holding the
// value through the check-in and writing only when it got it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "planning/metadata/tavik_exports.h"
#include "planning/module/data_module.h"
#include "planning/module/object_model.h"

using namespace kv::planning;

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const int count = std::atoi(argv[3]);
  if (InitTav("Alias=PLANNING") != 1 || ConnectTav() != 1 || !LoadUserList() || Login(argv[1], argv[2], 0, 0) <= 0 ||
      !LoadTPClassList()) {
    std::fprintf(stderr, "no session\n");
    return 3;
  }
  int refused = 0;
  {
    TProjectCall call(std::string("PLANNING"));
    call.DM().dbProject.Open();
    auto q = call.DM().NewQuery();
    TTPObjectList list(GetTPMethadata());
    list.LoadBySelection(*q, "o.KOD_OBJ = 'O1'", 1, 0, 0, 0);
    if (list.Count() != 1) return 4;
    TTPObject* o = list.GetObject(0);
    for (int done = 0; done < count;) {
      if (o->CheckInAttr(*q, "CNT") == 0) {
        ++refused;
        std::this_thread::yield();
        continue;
      }
      o->Attrs->LoadFromDB(*q);
      TTPObjectAttr* a = o->Attrs->AttrByKod("CNT");
      a->Value = std::to_string(std::atoi(a->Value.value_or("0").c_str()) + 1);
      a->SaveToDB(*q, 0);
      o->CheckOutAttr(*q, "CNT");
      ++done;
    }
  }
  DestroyTav();
  std::printf("refused %d\n", refused);
  return 0;
}
