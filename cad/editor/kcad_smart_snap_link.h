#pragma once
// What the drawing panel asks of smart snapping, which lives in a layer above the panel and
// registers itself here; without it the panel's snap timers never start.
#include <cstdint>
#include <functional>

namespace kv {
class TKGRView;
}

namespace kv::cad {

// An element caught under the cursor: a geometric element of the panel's tables (Geometric,
// its code 101..120 and number in RecA) or a record of the graphics base (its code and
// address), and the caught point.
struct TSnapCaught {
  bool Geometric = false;
  int32_t Kind = 0, Code = 0, RecA = -1, RecB = -1;
  double X = 0, Y = 0;
};

class TSmartSnapClient {
 public:
  virtual ~TSmartSnapClient() = default;
  // The panel's view, and how its saved picture comes back.
  virtual void Attach(TKGRView* view, std::function<void()> restorePicture) = 0;
  // Dynamic snapping is switched on.
  virtual bool On() const = 0;
  // A smart snap holds objects.
  virtual bool HasObjects() const = 0;
  virtual void TakeElement(const TSnapCaught& caught) = 0;
  virtual void Anchor() = 0;
  // The cursor pulled onto a tracking line; true with the snapped point handed to the run-time.
  virtual bool Track(bool shift, double x, double y) = 0;
  // The crossing of the tracking line with the caught element; true when it was found.
  virtual bool IntersectWith(const TSnapCaught& caught, double x, double y) = 0;
  virtual void FadeRelations(int step) = 0;
  virtual void Reset() = 0;
  virtual uint8_t TakeResult() = 0;
  virtual void HoldTaken() = 0;
  virtual void MarkPreviousUsed() = 0;
  virtual void Redraw() = 0;
};

// The registered client, or null.
TSmartSnapClient*& KcadSmartSnapClient();

}  // namespace kv::cad
