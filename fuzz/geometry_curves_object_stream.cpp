// Curve stream bodies of every class of the curve library from outside bytes (the first byte
// picks the class: reference, interpolated and technology curves, their properties, NURBS,
// Bezier and B-spline curves), read by the class's loading constructor as a stream's record
// is, with no other record to refer to. Whatever the bytes, a body is read or refused with
// StreamError; every curve read evaluates at its ends and middle and writes back to a stream.
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "core/obj_mapper.h"
#include "core/stream.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/curve_library.h"
#include "geometry/curves/entity.h"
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
  if (size < 1) return 0;
  kv::TKTObjectManager& manager = *kv::ObjectManager;
  const kv::TKTEntityClass& entry = manager.GetClass(data[0] % manager.ClassCount());
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  manager.ClearObjects();
  kv::TKTEntity* object = nullptr;
  try {
    object = entry.CreateLoaded(in);
    object->AfterRead();
  } catch (const kv::StreamError&) {
    kv::FreeMapper(object);
    return 0;
  }
  try {
    object->ResolveReferences();
    object->AfterLoad();
  } catch (const std::exception&) {
    // as a stream's reader, the object stays
  }
  if (auto* curve = dynamic_cast<kv::TKTCurve*>(object)) Evaluate(*curve);
  kv::TMemoryStream out;
  object->SaveToStream(out);
  manager.ClearObjects();
  kv::FreeMapper(object);
  return 0;
}
