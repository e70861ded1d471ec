/*
 * Keeps integer regions in a QRegion inside each TRegion's Impl, with a handle-style layer on top.
 * Rect builds a region, Combine writes a set operation into the object it is called on, and the
 * queries turn Qt's rectangles back into edges whose right and bottom lie just outside.
 * CreateRectRgn hands out a heap object that its holder must give back to DeleteObject.
 */
#include "platform/qt_image.h"

namespace kv::platform {

TRegion::TRegion() : impl_(std::make_unique<Impl>()) {}
TRegion::TRegion(const TRegion& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
TRegion& TRegion::operator=(const TRegion& other) {
  impl_->region = other.impl_->region;
  return *this;
}
TRegion::~TRegion() = default;

TRegion TRegion::Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  TRegion r;
  // Rectangles are normalised, as region rectangles are.
  const std::int32_t l = std::min(left, right), rr = std::max(left, right);
  const std::int32_t t = std::min(top, bottom), b = std::max(top, bottom);
  // Zero width or height leaves the region empty. Rect(10, 0, 4, 5) gives l = 4, rr = 10 and so
  // QRegion(4, 0, 6, 5).
  if (rr > l && b > t) r.impl_->region = QRegion(l, t, rr - l, b - t);
  return r;
}

bool TRegion::IsEmpty() const { return impl_->region.isEmpty(); }
bool TRegion::Contains(std::int32_t x, std::int32_t y) const { return impl_->region.contains(QPoint(x, y)); }

TRect TRegion::Bounds() const {
  const QRect b = impl_->region.boundingRect();
  if (b.isEmpty()) return {};
  // QRect::right() is the last column inside, so one is added: left 4 and width 6 give 9, then 10.
  return {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const QRect& r : impl_->region) out.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  return out;
}

TRegionKind TRegion::Kind() const {
  if (impl_->region.isEmpty()) return NULLREGION;
  return impl_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

TRegionKind TRegion::Combine(const TRegion& a, const TRegion& b, int mode) {
  const QRegion& ra = a.impl_->region;
  const QRegion& rb = b.impl_->region;
  // Each operation builds its result before assigning it, so the target may itself be a or b.
  switch (mode) {
    case RGN_AND: impl_->region = ra.intersected(rb); break;
    case RGN_OR: impl_->region = ra.united(rb); break;
    case RGN_XOR: impl_->region = ra.xored(rb); break;
    case RGN_DIFF: impl_->region = ra.subtracted(rb); break;
    case RGN_COPY: impl_->region = ra; break;
    // An unknown mode leaves the target as it was.
    default: return RGN_ERROR;
  }
  return Kind();
}

bool TRegion::operator==(const TRegion& other) const { return impl_->region == other.impl_->region; }

HRGN CreateRectRgn(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return new TRegion(TRegion::Rect(left, top, right, bottom));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  if (!dest || !src1 || (mode != RGN_COPY && !src2)) return RGN_ERROR;
  // A copy does not read b, so src2 may be null and src1 fills the second reference.
  return dest->Combine(*src1, mode == RGN_COPY ? *src1 : *src2, mode);
}

void DeleteObject(HRGN region) { delete region; }

}  // namespace kv::platform
