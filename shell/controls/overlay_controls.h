#pragma once
// What the memo and the database grid object share: real controls of the platform that lie
// behind the drawing surface, shown as a picture until the user works in them.
#include <functional>

#include "platform/bitmap.h"
#include "shell/windows/khi_object.h"

namespace kv {

// The object lies wholly inside the first window (its whole rectangle when the object is the
// first window's own, else its client area) and inside its own window's client area: only then
// may the real control come to the front over it.
bool OverlayFullyVisible(const TKhiObject& object);

// The picture that `paint` makes in the shared bitmap (the object's size, filled with the
// window colour first) drawn at the object's corner, with the drawing origin inside its
// border; the surface's clip, limit and flags put back afterwards.
void DrawOverlayPicture(TKhiObject& object, int border, const std::function<void(platform::TBitmap&)>& paint);

}  // namespace kv
