#include "geometry/curves/curve_library.h"

#include "geometry/curves/dispatch_info.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/ref_curve.h"

namespace kv {

namespace {

int startUps = 0;

}  // namespace

void CurveLibraryInitialize() {
  if (startUps++ > 0) return;
  DispatchInfoList = new TKTDispatchInfoList();
  ObjectManager = new TKTObjectManager();
  ObjectManager->RegisterClass<TKTRefCurve>();
  ObjectManager->RegisterClass<TKTIntCurve>();
}

void CurveLibraryFinalize() {
  if (startUps == 0 || --startUps > 0) return;
  TObjMapper* manager = ObjectManager;
  ObjectManager = nullptr;
  ReleaseMapper(manager);
  TObjMapper* list = DispatchInfoList;
  DispatchInfoList = nullptr;
  ReleaseMapper(list);
}

}  // namespace kv
