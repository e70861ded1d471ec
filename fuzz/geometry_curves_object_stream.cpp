// Object streams of the curve library from outside bytes: the class table, then records of any
// of its classes (reference, interpolated and technology curves, their properties, NURBS,
// Bezier and B-spline curves), references among them resolved. Whatever the bytes, a stream is
// read or refused with StreamError; every curve read evaluates at its ends and middle, and the
// objects write back to a stream.
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/obj_mapper.h"
#include "core/stream.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/curve_library.h"
#include "geometry/curves/object_manager.h"

namespace {

void Evaluate(kv::TKTCurve& c) {
  if (c.SpanCount() < 0) return;
  const double t0 = c.ParamMin(), t1 = c.ParamMax();
  if (!std::isfinite(t0) || !std::isfinite(t1)) return;
  for (double t : {t0, (t0 + t1) / 2, t1}) {
    kv::TKTPointD3 p;
    try {
      c.PointAt(p, t);
    } catch (const std::exception&) {
      // a curve may refuse a parameter with its own error
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = (kv::CurveLibraryInitialize(), true);
  static_cast<void>(started);
  kv::TKTObjectManager& manager = *kv::ObjectManager;
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<kv::TKTEntity*> objects;
  try {
    int32_t tableSize = 0;
    if (!manager.ReadClassTable(in, tableSize)) return 0;
    manager.ReadObjects(in);
  } catch (const kv::StreamError&) {
  }
  for (int32_t i = 0; i < manager.ObjectCount(); ++i)
    if (kv::TKTEntity* o = manager.GetObject(i)) objects.push_back(o);
  manager.ClearObjects();
  for (kv::TKTEntity* o : objects)
    if (auto* curve = dynamic_cast<kv::TKTCurve*>(o)) Evaluate(*curve);
  // Back to a stream, as a document saves them.
  kv::TMemoryStream out;
  int32_t tableSize = 0;
  if (manager.WriteClassTable(out, tableSize)) {
    for (kv::TKTEntity* o : objects) manager.AddObject(o, true);
    try {
      manager.WriteObjects(out);
    } catch (const kv::StreamError&) {
    }
  }
  manager.ClearObjects();
  for (kv::TKTEntity* o : objects) kv::FreeMapper(o);
  return 0;
}
