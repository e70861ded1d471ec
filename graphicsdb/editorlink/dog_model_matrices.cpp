/*
 * Reads, applies, writes and removes the matrix records that follow a model's header.
 * DogLoadModelMatrices fills the shared list DogKeptMatrices, and the model transform, the point
 * transforms and the writer all work from that list, so it has to be loaded before them. Matrices
 * are applied in stored order and undone in reverse. Record access goes through the store's single
 * current position, so lookups and undo calls save it and put it back.
 */
#include "graphicsdb/editorlink/dog_model_matrices.h"

#include <cmath>
#include <cstring>

#include "core/real48.h"
#include "core/short_string.h"
#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/kinds/dog_kind_fields.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

// Lasts between exported calls: each load replaces the contents, and FreeModelMatrArr empties
// them.
std::vector<TDogModelMatrix> DogKeptMatrices;

namespace {

double R(const Real48& r) { return Real48Decode(r); }

// Mirrors a point in the line A x + B y + C = 0. (A, B) has to be of length 1, or the result is
// scaled as well. With A = 1, B = 0, C = -3, the point (5, 2) gives r = -1 and t = -2, so it lands
// on (1, 2). Doing it twice returns the start point.
void Reflect(const TDogModelMatrix& m, double& x, double& y) {
  const double a = R(m.MirrorA), b = R(m.MirrorB), c = R(m.MirrorC);
  const double r = a * x + b * y + 2 * c, t = b * x - a * y;
  x = t * b - r * a;
  y = -r * b - t * a;
}

// Turns by an angle in radians and scales, both about (cx, cy). The offsets are taken first
// because x is overwritten before y is computed. The point (2, 1) about (1, 1), by a quarter turn
// with scale 2, goes to (1, 3).
void Turn(double angle, double scale, double cx, double cy, double& x, double& y) {
  const double rx = x - cx, ry = y - cy;
  x = (rx * std::cos(angle) - ry * std::sin(angle)) * scale + cx;
  y = (ry * std::cos(angle) + rx * std::sin(angle)) * scale + cy;
}

// The callback may move the store's position, and DogEraseModel calls this in the middle of its
// walk, so the position is kept around it.
void UndoPut() {
  if (auto put = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
    const TDogSavedPosition at = DogSavePositionState();
    put();
    DogRestorePositionState(at);
  }
}

bool IsModelElement(uint8_t code) { return (code >= 4 && code <= 20) || code == 27 || code == 29 || code == 30; }

// The fields of one record through one matrix.
class TMatrixOps : public TDogFieldOps {
 public:
  explicit TMatrixOps(const TDogModelMatrix& m) : m_(m) {}
  void Point(double& x, double& y) override { DogMatrixPoint(m_, x, y); }
  // Rounded after each step.
  void IntPoint(double& x, double& y) override {
    // Rounding in between changes results: x = 10 with DX = 0.4 and scale 2 about 0 gives 10 and
    // then 20, where rounding once at the end would give 21.
    x = std::nearbyint(x + R(m_.DX)), y = std::nearbyint(y + R(m_.DY));
    if (!m_.NoTransform) {
      Turn(R(m_.Angle), R(m_.Scale), R(m_.CX), R(m_.CY), x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
    if (m_.Mirror) {
      Reflect(m_, x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
  }
  double Angle(double a) override { return DogMatrixAngle(m_, a); }
  double Length(double l) override { return m_.NoTransform ? l : l * R(m_.Scale); }
  double Rotation() override { return m_.NoTransform ? 0 : R(m_.Angle); }
  bool Mirrored() override { return m_.Mirror != 0; }
  void Normal(double& nx, double& ny) override {
    // A direction has no place, so it is turned about the origin without the shift, and with scale
    // 1 to keep its length.
    if (!m_.NoTransform) Turn(R(m_.Angle), 1, 0, 0, nx, ny);
  }

 private:
  const TDogModelMatrix& m_;
};

void TransformRecord(uint8_t* r, const TDogModelMatrix& m) {
  TMatrixOps ops(m);
  DogApplyFields(r, ops);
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
      // Deleting the cuts may leave the position elsewhere, so the walk goes back to the hatch
      // before it steps on.
      DogSetPointer(at.Page, at.Offset);
    }
  if (!DogSetPointer(page, offset)) return;
  for (uint8_t code = DogStep(); code != kDogEnd && code != kDogModelEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (!Transformed(code)) continue;
    // Records are changed in place, with each kept matrix working on the result of the one before.
    for (const TDogModelMatrix& m : DogKeptMatrices) TransformRecord(DogRecordPtr(), m);
    Dog.Dirty = 1;
    Dog.Modified = 1;
  }
  DogFlushPage();
}

// The order is shift, turn with scale, then mirror, and DogMatrixPointBack has to mirror it
// exactly. NoTransform switches off only the turn and scale. With DX = 10 and scale 2 about 0, x =
// 3 becomes 13 and then 26.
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
    // A zero scale has no inverse and counts as 1. The mirror step needs no inverse of its own, as
    // it undoes itself.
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
    // A mirror in a vertical line (A = 1, B = 0) has phi = -90 degrees, so 30 degrees becomes
    // -210, the same direction as 150. The result is not brought back into one turn.
    angle = 2 * phi - angle;
  }
  return angle;
}

bool DogGetModelMatrix(int32_t page, int32_t offset, int32_t n, TDogModelMatrix& out) {
  if (n < 0) return false;
  const TDogSavedPosition at = DogSavePositionState();
  bool ok = DogSetPointer(page, offset) && DogCode() == kDogModel;
  // n counts from 0 and every record on the way must be a matrix. With two matrices, n = 1
  // succeeds and n = 2 fails on its third step, which is how DogLoadModelMatrices finds the end.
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
  // Works on a copy of each matrix, so setting the code and length leaves the kept list unchanged.
  // The records go to the segment's end, so they belong to a model only if its header, or its
  // earlier matrices, stand last there.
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
  // When the host supplies its own deletion, it does the whole job and nothing below runs;
  // eraseElements is not passed to it.
  if (auto xModel = KcadFunction<void (*)(int32_t)>(TKcadFn::kcadDeleteXModel)) {
    xModel(static_cast<int32_t>(id));
    return;
  }
  const TDogSavedPosition at = DogSavePositionState();
  if (!DogReadPage(Dog.Segment)) return;
  uint8_t code = DogCode();
  for (; code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep())
    if (code == kDogModel && TDogModelView(DogRecordPtr()).Id() == id) break;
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
    if (code == kDogModelEnd && static_cast<uint32_t>(TDogModelEndView(DogRecordPtr()).Id()) == id) {
      DogDeleteRecord(false);
      break;
    }
    if (eraseElements) {
      DogDeleteRecord(false);
    } else if (IsModelElement(code)) {
      const TDogElementHeadEdit e(DogRecordPtr());
      // Elements that stay lose the lowest flag bit; their other flags are kept.
      e.SetFlags(e.Flags() & 0xFE);
      Dog.Dirty = 1;
      Dog.Modified = 1;
    }
  }
  DogFlushPage();
  DogRestorePositionState(at);
}

void InstallModelRecords() {
  // Callers through this hook always delete the elements too, while the exported EraseModel lets
  // its caller choose.
  EraseModel = [](uint32_t id) { DogEraseModel(id, true); };
}

}  // namespace kv

KV_EXPORT kv::TDogBool GetModelMatr(int32_t page, int32_t offset, int32_t n, kv::TDogModelMatrix* out) {
  kv::TDogModelMatrix m;
  bool ok = false;
  kv::DogExportGuard([&] { ok = kv::DogGetModelMatrix(page, offset, n, m); });
  // The matrix is read into a local first, so the caller's buffer is untouched when there is no
  // matrix n.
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
  // All matrices work on doubles and the result is encoded once, so Real48 rounding does not build
  // up from one matrix to the next.
  double px = kv::Real48Decode(*x), py = kv::Real48Decode(*y);
  for (const kv::TDogModelMatrix& m : kv::DogKeptMatrices) kv::DogMatrixPoint(m, px, py);
  *x = kv::Real48Encode(px);
  *y = kv::Real48Encode(py);
}

KV_EXPORT void TransformPointBack(kv::Real48* x, kv::Real48* y) {
  if (!x || !y || kv::DogKeptMatrices.empty()) return;
  double px = kv::Real48Decode(*x), py = kv::Real48Decode(*y);
  // The last matrix applied is undone first, since turns, shifts and mirrors do not commute.
  for (auto m = kv::DogKeptMatrices.rbegin(); m != kv::DogKeptMatrices.rend(); ++m) kv::DogMatrixPointBack(*m, px, py);
  *x = kv::Real48Encode(px);
  *y = kv::Real48Encode(py);
}

KV_EXPORT void SetBlockBit_Model(uint8_t flag) {
  // Changes bit 0 alone: flags of 6 become 7 when set and 6 again when cleared.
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
    // The name stays empty unless the address holds a model. A name is a length byte and its
    // characters, so 5 characters take 6 bytes.
    if (kv::DogSetPointer(page, offset) && kv::DogCode() == kv::kDogModel)
      std::memcpy(name, kv::DogRecordPtr() + offsetof(kv::TDogModel, Name), 1u + kv::DogRecordPtr()[3]);
    kv::DogRestorePositionState(at);
  });
}
