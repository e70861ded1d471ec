#include "graphicsdb/editorlink/dog_model_matrices.h"

#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "core/short_string.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

std::vector<TDogModelMatrix> DogKeptMatrices;

namespace {

double R(const Real48& r) { return Real48Decode(r); }

void Reflect(const TDogModelMatrix& m, double& x, double& y) {
  const double a = R(m.MirrorA), b = R(m.MirrorB), c = R(m.MirrorC);
  const double r = a * x + b * y + 2 * c, t = b * x - a * y;
  x = t * b - r * a;
  y = -r * b - t * a;
}

void Turn(double angle, double scale, double cx, double cy, double& x, double& y) {
  const double rx = x - cx, ry = y - cy;
  x = (rx * std::cos(angle) - ry * std::sin(angle)) * scale + cx;
  y = (ry * std::cos(angle) + rx * std::sin(angle)) * scale + cy;
}

void UndoPut() {
  if (auto put = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
    const TDogSavedPosition at = DogSavePositionState();
    put();
    DogRestorePositionState(at);
  }
}

bool IsModelElement(uint8_t code) { return (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30; }

// The fields of one record through one matrix.
class TRecordTransform {
 public:
  TRecordTransform(uint8_t* r, const TDogModelMatrix& m) : r_(r), m_(m) {}
  void Point(size_t px, size_t py) {
    double x = Get(px), y = Get(py);
    DogMatrixPoint(m_, x, y);
    Put(px, x);
    Put(py, y);
  }
  // An int16 pair: rounded after each step.
  void IntPoint(size_t px, size_t py) {
    double x = LoadUnaligned<int16_t>(r_ + px) + R(m_.DX), y = LoadUnaligned<int16_t>(r_ + py) + R(m_.DY);
    x = std::nearbyint(x), y = std::nearbyint(y);
    if (!m_.NoTransform) {
      Turn(R(m_.Angle), R(m_.Scale), R(m_.CX), R(m_.CY), x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
    if (m_.Mirror) {
      Reflect(m_, x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
    PutInt(px, x);
    PutInt(py, y);
  }
  void Length(size_t o) {
    if (!m_.NoTransform) Put(o, Get(o) * R(m_.Scale));
  }
  void IntLength(size_t o) {
    const int16_t v = LoadUnaligned<int16_t>(r_ + o);
    if (v != 9999 && !m_.NoTransform) PutInt(o, std::nearbyint(v * R(m_.Scale)));
  }
  void Angle(size_t o) { Put(o, DogMatrixAngle(m_, Get(o))); }
  void Angles(size_t a, size_t b) {
    Angle(a);
    Angle(b);
    if (m_.Mirror) {
      Real48 t = LoadUnaligned<Real48>(r_ + a);
      StoreUnaligned(r_ + a, LoadUnaligned<Real48>(r_ + b));
      StoreUnaligned(r_ + b, t);
    }
  }
  void NegateWhenMirrored(size_t o) {
    if (m_.Mirror) Put(o, -Get(o));
  }
  void Turned(size_t o) {
    if (!m_.NoTransform) Put(o, Get(o) + R(m_.Angle));
  }
  // A contour line's normal turns with the matrix; its distance follows the new point.
  void Normal(size_t nx, size_t ny, size_t c, size_t px, size_t py) {
    double x = Get(nx), y = Get(ny);
    if (!m_.NoTransform) Turn(R(m_.Angle), 1, 0, 0, x, y);
    Put(nx, x);
    Put(ny, y);
    Put(c, -(Get(px) * x + Get(py) * y));
  }
  double Get(size_t o) const { return R(LoadUnaligned<Real48>(r_ + o)); }

 private:
  void Put(size_t o, double v) { StoreUnaligned(r_ + o, Real48Encode(v)); }
  void PutInt(size_t o, double v) {
    StoreUnaligned(r_ + o, static_cast<int16_t>(std::fmax(-32768, std::fmin(32767, v))));
  }
  uint8_t* r_;
  const TDogModelMatrix& m_;
};

void TransformRecord(uint8_t* r, const TDogModelMatrix& m) {
  TRecordTransform t(r, m);
  switch (r[0]) {
    case 1: case 2: case 3:
      t.Point(7, 13);
      if (r[0] == 3) {
        t.Point(19, 25);
        t.Length(31);
        t.NegateWhenMirrored(31);
      } else if (r[0] == 2) {
        t.Normal(19, 25, 31, 7, 13);
      }
      break;
    case kDogSizeL: t.Point(40, 52), t.Point(46, 58), t.IntPoint(64, 66), t.IntLength(68), t.Angle(16); break;
    case kDogSizeR: t.Point(11, 17), t.IntPoint(135, 137), t.IntLength(141), t.Length(23), t.Angle(29); break;
    case kDogSizeA: t.Point(9, 21), t.Point(15, 27), t.IntPoint(65, 67), t.IntLength(151), t.Angles(33, 39); break;
    case kDogFormat: t.Point(11, 17); break;
    case kDogTable: t.Point(12, 18); break;
    case kDogPoz: t.Point(10, 22), t.Point(16, 28); break;
    case kDogTrs: {
      if (r[9] == 0 || r[9] > 20) r[9] = 2;
      for (int i = 1; i <= r[9]; ++i) t.Point(6 + 6 * static_cast<size_t>(i), 126 + 6 * static_cast<size_t>(i));
      break;
    }
    case kDogSher: t.Point(10, 16), t.Angle(43); break;
    case kDogCut: t.Point(11, 23), t.Point(17, 29); break;
    case kDogCrk: t.Point(12, 18), t.Length(24); break;
    case kDogArc: t.Point(23, 29), t.Angles(11, 17), t.Length(35); break;
    case kDogBox: t.Length(31), t.Length(37), t.Point(11, 17), t.Angle(23), t.NegateWhenMirrored(37); break;
    case kDogStroke: case kDogStrokeU: t.Turned(8); break;
    case kDogString: t.Point(9, 15), t.Angle(21); break;
    case kDogHatch: t.Point(10, 16), t.Angle(22); break;
    default: break;
  }
}

bool Transformed(uint8_t code) { return (code >= 1 && code <= 20) || code == 27 || code == 29 || code == 30; }

}  // namespace

void DogTransformModel(int32_t page, int32_t offset) {
  if (DogKeptMatrices.empty() || !DogSetPointer(page, offset) || DogCode() != kDogModel) return;
  // The generated lines of its hatches go first; they are made again from the moved boundary.
  for (uint8_t code = DogStep(); code != kDogEnd && code != kDogModelEnd && Dog.CurrentPage >= 0; code = DogStep())
    if (code == kDogHatch && DogDeleteHatchCuts) {
      const TDogAddress at{Dog.CurrentPage, Dog.Offset};
      DogDeleteHatchCuts(at.Page, at.Offset);
      DogSetPointer(at.Page, at.Offset);
    }
  if (!DogSetPointer(page, offset)) return;
  for (uint8_t code = DogStep(); code != kDogEnd && code != kDogModelEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (!Transformed(code)) continue;
    for (const TDogModelMatrix& m : DogKeptMatrices) TransformRecord(DogRecordPtr(), m);
    Dog.Dirty = 1;
    Dog.Modified = 1;
  }
  DogFlushPage();
}

void DogMatrixPoint(const TDogModelMatrix& m, double& x, double& y) {
  x += R(m.DX);
  y += R(m.DY);
  if (!m.NoTransform) Turn(R(m.Angle), R(m.Scale), R(m.CX), R(m.CY), x, y);
  if (m.Mirror) Reflect(m, x, y);
}

void DogMatrixPointBack(const TDogModelMatrix& m, double& x, double& y) {
  if (m.Mirror) Reflect(m, x, y);
  if (!m.NoTransform) {
    const double s = R(m.Scale);
    Turn(-R(m.Angle), s != 0 ? 1 / s : 1, R(m.CX), R(m.CY), x, y);
  }
  x -= R(m.DX);
  y -= R(m.DY);
}

double DogMatrixAngle(const TDogModelMatrix& m, double angle) {
  if (!m.NoTransform) angle += R(m.Angle);
  if (m.Mirror) {
    // The mirror line's direction is perpendicular to its normal (A, B).
    const double phi = std::atan2(-R(m.MirrorA), R(m.MirrorB));
    angle = 2 * phi - angle;
  }
  return angle;
}

bool DogGetModelMatrix(int32_t page, int32_t offset, int32_t n, TDogModelMatrix& out) {
  if (n < 0) return false;
  const TDogSavedPosition at = DogSavePositionState();
  bool ok = DogSetPointer(page, offset) && DogCode() == kDogModel;
  for (int32_t k = 0; ok && k <= n; ++k) ok = DogStep() == kDogModelMatrix;
  if (ok) std::memcpy(&out, DogRecordPtr(), sizeof out);
  DogRestorePositionState(at);
  return ok;
}

bool DogLoadModelMatrices(int32_t page, int32_t offset) {
  DogKeptMatrices.clear();
  TDogModelMatrix m;
  for (int32_t n = 0; DogGetModelMatrix(page, offset, n, m); ++n) DogKeptMatrices.push_back(m);
  return !DogKeptMatrices.empty();
}

void DogWriteModelMatrices() {
  if (!DogReadPage(Dog.Segment)) return;
  DogSegmEnd();
  for (TDogModelMatrix m : DogKeptMatrices) {
    m.Code = kDogModelMatrix;
    m.Length = sizeof m;
    TDogAddress at;
    DogAppendBytes(reinterpret_cast<const uint8_t*>(&m), sizeof m, at);
  }
  Dog.Modified = 1;
  DogWritePage();
}

void DogEraseModel(uint32_t id, bool eraseElements) {
  if (auto xModel = KcadFunction<void (*)(int32_t)>(TKcadFn::kcadDeleteXModel)) {
    xModel(static_cast<int32_t>(id));
    return;
  }
  const TDogSavedPosition at = DogSavePositionState();
  if (!DogReadPage(Dog.Segment)) return;
  uint8_t code = DogCode();
  for (; code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep())
    if (code == kDogModel && LoadUnaligned<uint32_t>(DogRecordPtr() + offsetof(TDogModel, Id)) == id) break;
  if (code != kDogModel) {
    DogRestorePositionState(at);
    return;
  }
  if (auto undo = KcadFunction<TKcadVoidFn>(TKcadFn::CallMakeUndo)) {
    const TDogSavedPosition here = DogSavePositionState();
    undo();
    DogRestorePositionState(here);
  }
  DogDeleteRecord(false);
  for (code = DogStep(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    UndoPut();
    if (code == kDogModelEnd && LoadUnaligned<uint32_t>(DogRecordPtr() + offsetof(TDogModelEnd, Id)) == id) {
      DogDeleteRecord(false);
      break;
    }
    if (eraseElements) {
      DogDeleteRecord(false);
    } else if (IsModelElement(code)) {
      DogRecordPtr()[offsetof(TDogElementHeader, Flags)] &= 0xFE;
      Dog.Dirty = 1;
      Dog.Modified = 1;
    }
  }
  DogFlushPage();
  DogRestorePositionState(at);
}

void InstallModelRecords() {
  EraseModel = [](uint32_t id) { DogEraseModel(id, true); };
}

}  // namespace kv

KV_EXPORT kv::TDogBool GetModelMatr(int32_t page, int32_t offset, int32_t n, kv::TDogModelMatrix* out) {
  kv::TDogModelMatrix m;
  bool ok = false;
  kv::DogExportGuard([&] { ok = kv::DogGetModelMatrix(page, offset, n, m); });
  if (ok && out) *out = m;
  return ok;
}

KV_EXPORT kv::TDogBool LoadModelMatrix(int32_t page, int32_t offset) {
  bool ok = false;
  kv::DogExportGuard([&] { ok = kv::DogLoadModelMatrices(page, offset); });
  return ok;
}

KV_EXPORT void FreeModelMatrArr() { kv::DogKeptMatrices.clear(); }

KV_EXPORT void WriteModelMatrArr() {
  kv::DogExportGuard([] { kv::DogWriteModelMatrices(); });
}

KV_EXPORT void TransformModel(int32_t page, int32_t offset) {
  kv::DogExportGuard([&] { kv::DogTransformModel(page, offset); });
}

KV_EXPORT void TransformPoint(kv::Real48* x, kv::Real48* y) {
  if (!x || !y) return;
  double px = kv::Real48Decode(*x), py = kv::Real48Decode(*y);
  for (const kv::TDogModelMatrix& m : kv::DogKeptMatrices) kv::DogMatrixPoint(m, px, py);
  *x = kv::Real48Encode(px);
  *y = kv::Real48Encode(py);
}

KV_EXPORT void TransformPointBack(kv::Real48* x, kv::Real48* y) {
  if (!x || !y || kv::DogKeptMatrices.empty()) return;
  double px = kv::Real48Decode(*x), py = kv::Real48Decode(*y);
  for (auto m = kv::DogKeptMatrices.rbegin(); m != kv::DogKeptMatrices.rend(); ++m) kv::DogMatrixPointBack(*m, px, py);
  *x = kv::Real48Encode(px);
  *y = kv::Real48Encode(py);
}

KV_EXPORT void SetBlockBit_Model(uint8_t flag) {
  kv::DogBase.ModelFlags = static_cast<uint8_t>(flag ? kv::DogBase.ModelFlags | 1 : kv::DogBase.ModelFlags & 0xFE);
}

KV_EXPORT void EraseModel(int32_t id, uint8_t eraseElements) {
  kv::DogExportGuard([&] { kv::DogEraseModel(static_cast<uint32_t>(id), eraseElements != 0); });
}

KV_EXPORT void getModelShortName(kv::ShortString* name, int32_t page, int32_t offset) {
  if (!name) return;
  *name = "";
  kv::DogExportGuard([&] {
    const kv::TDogSavedPosition at = kv::DogSavePositionState();
    if (kv::DogSetPointer(page, offset) && kv::DogCode() == kv::kDogModel)
      std::memcpy(name, kv::DogRecordPtr() + offsetof(kv::TDogModel, Name), 1u + kv::DogRecordPtr()[3]);
    kv::DogRestorePositionState(at);
  });
}
