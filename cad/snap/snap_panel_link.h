#pragma once
// Smart snapping as the drawing panel reaches it: the editor's controller behind the panel's
// client interface, registered when the library loads. A snapped point goes to the run-time
// as its snap point.
#include "cad/editor/kcad_smart_snap_link.h"

namespace kv::cad {

class TSmartSnapPanelLink : public TSmartSnapClient {
 public:
  void Attach(TKGRView* view, std::function<void()> restorePicture) override;
  bool On() const override;
  bool HasObjects() const override;
  void TakeElement(const TSnapCaught& caught) override;
  void Anchor() override;
  bool Track(bool shift, double x, double y) override;
  bool IntersectWith(const TSnapCaught& caught, double x, double y) override;
  void FadeRelations(int step) override;
  void Reset() override;
  uint8_t TakeResult() override;
  void HoldTaken() override;
  void MarkPreviousUsed() override;
  void Redraw() override;

  // Where a snapped point goes; by default the run-time's snap point and its active set drawn.
  std::function<void(double x, double y)> Snapped;
};

// The link the panel uses.
TSmartSnapPanelLink& SmartSnapPanelLink();

}  // namespace kv::cad
