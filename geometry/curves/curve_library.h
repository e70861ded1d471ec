#pragma once
// The curve library's process-wide objects: the dispatch-information list and the object
// manager with its class registry. Loading the run-time library initialises them, unloading
// finalises them; a start-up counter makes each pair run once.
//
// The registry is filled here in one fixed order, which fixes the class indices of every
// object stream: 0 TKTRefCurve.
namespace kv {

void CurveLibraryInitialize();
void CurveLibraryFinalize();

}  // namespace kv
