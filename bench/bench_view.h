#pragma once
// An offscreen view of the given pixel size and world window, locked (drawing stays in its
// back buffer) and made the current view GR for as long as it lives.
#include <memory>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv::bench {

class TBenchView {
 public:
  TBenchView(int width, int height, double x0, double y0, double x1, double y1) : view_(std::make_unique<TKGRView>()) {
    view_->SetSize(width, height);
    view_->Loaded();
    view_->SetWindow(x0, y0, x1, y1);
    view_->LockScreen();
    SetGR(view_.get());
  }
  ~TBenchView() { SetGR(nullptr); }
  TBenchView(const TBenchView&) = delete;
  TBenchView& operator=(const TBenchView&) = delete;

  TKGRView* operator->() const { return view_.get(); }

 private:
  std::unique_ptr<TKGRView> view_;
};

}  // namespace kv::bench
