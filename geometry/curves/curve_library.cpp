#include "geometry/curves/curve_library.h"

#include "geometry/curves/dispatch_info.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/ref_curve.h"
#include "geometry/curves/ref_tech_curve.h"
#include "geometry/curves/tech_curve.h"
#include "geometry/curves/tech_props.h"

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
  ObjectManager->RegisterClass<TKTRefTechCurve>();
  ObjectManager->RegisterClass<TKTCrvProp>();
  ObjectManager->RegisterClass<TKTDiapCrvProp>();
  ObjectManager->RegisterClass<TKTCoordCrvProp>();
  ObjectManager->RegisterClass<TCircleCrvProp>();
  ObjectManager->RegisterClass<TKTTechCurve>();
  // The NURBS, Bezier and B-spline classes stay out: they reach a stream only inside a
  // referenced technology curve, which writes their bodies itself.
  PropIdManager = new TPropIdManager();
  ArcPropId = NewPropId();
}

void CurveLibraryFinalize() {
  if (startUps == 0 || --startUps > 0) return;
  TObjMapper* ids = PropIdManager;
  PropIdManager = nullptr;
  ReleaseMapper(ids);
  TObjMapper* manager = ObjectManager;
  ObjectManager = nullptr;
  ReleaseMapper(manager);
  TObjMapper* list = DispatchInfoList;
  DispatchInfoList = nullptr;
  ReleaseMapper(list);
}

}  // namespace kv
