#pragma once
// Inclusive pixel rectangles of the toolkit's painting and the clip scope it draws under.
#include <algorithm>
#include <cstdint>

namespace kv {

class TKGRView;

struct TShRect {
  std::int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool Empty() const { return x1 > x2 || y1 > y2; }
  bool Contains(std::int32_t x, std::int32_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  bool Covers(const TShRect& r) const { return r.x1 >= x1 && r.x2 <= x2 && r.y1 >= y1 && r.y2 <= y2; }
  bool operator==(const TShRect&) const = default;
};

// The intersection; true when it is not empty.
inline bool RectIntersect(const TShRect& a, const TShRect& b, TShRect& r) {
  r = {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
  return !r.Empty();
}
inline TShRect Intersection(const TShRect& a, const TShRect& b) {
  TShRect r;
  RectIntersect(a, b, r);
  return r;
}
inline bool Meets(const TShRect& a, const TShRect& b) {
  TShRect r;
  return RectIntersect(a, b, r);
}

// The view's clip rectangle (its viewport rectangle, to which every pixel operation clips) and
// clip regions, put back as they were when the scope ends. Narrow() narrows the rectangle and,
// while the view is clipped, narrows the regions to it as well, so that lines, which only the
// regions clip, stay inside.
class TClipScope {
 public:
  TClipScope();
  ~TClipScope();
  TClipScope(const TClipScope&) = delete;
  TClipScope& operator=(const TClipScope&) = delete;
  // False when nothing is left.
  bool Narrow(const TShRect& r);
  TKGRView* View() const { return view_; }

 private:
  TKGRView* view_;
  std::int32_t l_ = 0, t_ = 0, r_ = 0, b_ = 0;
  bool regions_ = false;
  void* screen_ = nullptr;
  void* buffer_ = nullptr;
};

// The current view's clip rectangle.
TShRect CurrentClipRect();
void SetClipRect(const TShRect& r);

}  // namespace kv
