#pragma once
// The graphic views of SHELL windows: a bevelled rectangle showing its own world window, with
// its own 3-D view direction, axis cross and perspective. Arrow keys pan, "+" and "-" zoom,
// "*" and "/" change the step, a drag reports a rubber-band rectangle in world units. GRVIEW's
// contents come from the program's paint subroutine, DOGVIEW's from a segment of a graphics
// base drawn by the graphics-database module.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "core/view3d.h"
#include "runtime/vm/statement_args.h"
#include "shell/windows/khi_object.h"

namespace kv {

// The view messages.
inline constexpr std::int32_t GV_SETVECT = 20001, GV_LEFT = 20002, GV_RIGHT = 20003, GV_UP = 20004,
                              GV_DOWN = 20005, GV_STEPINC = 20006, GV_STEPDEC = 20007, GV_INC = 20008,
                              GV_DEC = 20009, GV_MOUSEPRESSED = 20010, GV_SHELL = 20011, GV_INPUT = 20012;

class TKhiGraphicView : public TKhiObject {
 public:
  std::int32_t BackColour = 0;
  std::int32_t AxisColour = 14;
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool KeepAspect = false;
  bool ShowAxes = false;
  View3DState View{};
  Real48 AxisWindow[4] = {};  // x min, x max, y min, y max as fractions of the inside
  std::int32_t BorderColour = 7;
  std::int32_t CursorColour = 15;
  std::uint8_t BorderSize = 2;
  double Step = 1;
  std::int32_t MouseX1 = 0, MouseY1 = 0, MouseX2 = 0, MouseY2 = 0;  // pixels
  std::uint8_t MouseButtons = 0;
  std::uint16_t KeyState = 0;  // the shift word at the press
  bool Perspective = false;
  double PerspX = 0, PerspY = 0, PerspZ = 0, PerspAngle = 0;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t GetMessageProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  void Unfocus() override;
  void Focus() override;
  std::int32_t HandleEvent() override;
  std::int32_t RunHandler() override;
  virtual void DrawFace() {}
  virtual std::int32_t HandleViewMessage() { return 0; }

  // The common settings of the CREATE group; 0 or -1.
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);

  // The inside: the screen rectangle less the frame.
  TShRect Inside() const;
  // The view's world window onto its inside (viewport and window of the current surface).
  void MapWorldWindow();
  // The axis cross's 3-D drawing window over the inside.
  void SetAxisWindow();

 protected:
  // The view's 3-D state in the run-time's global one for the time of one operation.
  class TInstalled3D {
   public:
    explicit TInstalled3D(const TKhiGraphicView& view);
    ~TInstalled3D();
    TInstalled3D(const TInstalled3D&) = delete;
    TInstalled3D& operator=(const TInstalled3D&) = delete;
    const View3DState& Saved() const { return saved_; }

   private:
    View3DState saved_;
    TMat4 matrix_;
    bool perspective_;
    double centreX_, centreY_, param_;
  };

  void DrawAxes();
  void RubberBand();
  void PostToSelf(std::int32_t code);
  void RedrawAndPost(bool redraw);
};

class TKhiGrView : public TKhiGraphicView {
 public:
  std::int32_t PaintHandler = -1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "GRVIEW"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFace() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

class TKhiDogView : public TKhiGraphicView {
 public:
  std::string BaseName, SegmentName;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "DOGVIEW"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFace() override;
  std::int32_t HandleViewMessage() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

}  // namespace kv
