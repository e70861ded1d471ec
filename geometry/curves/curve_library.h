#pragma once
// The curve library's process-wide objects: the dispatch-information list and the object
// manager with its class registry. Loading the run-time library initialises them, unloading
// finalises them; a start-up counter makes each pair run once.
//
// The registry is filled here in one fixed order, which fixes the class indices of every
// object stream: 0 TKTRefCurve, 1 TKTIntCurve, 2 TKTRefTechCurve, 3 TKTCrvProp,
// 4 TKTDiapCrvProp, 5 TKTCoordCrvProp, 6 TCircleCrvProp, 7 TKTTechCurve. The property-id manager is made after
// them and hands out ArcPropId (0) first.
namespace kv {

void CurveLibraryInitialize();
void CurveLibraryFinalize();

}  // namespace kv
