#pragma once
// A panel: the window system's frames around a caption, as many as the panel asks for from
// the outside in: a single-line border, the outer bevel, BorderWidth pixels of the panel's
// colour, the inner bevel; the caption stands left, right or centred and in the middle of
// what they leave. Controls placed on the panel's window stand over it. A panel that paints
// itself hides the window system's frames and keeps its properties in the panel.
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/widget_control.h"

namespace kv::platform {

// The ordinals of a bevel.
enum TPanelBevel { pbNone, pbLowered, pbRaised, pbSpace };

class TPanelControl : public TWidgetControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl).
  void ClassAnchor() override;

 public:
  TPanelControl();
  ~TPanelControl() override;

  const std::string& Caption() const { return caption_; }  // Windows-1251
  void SetCaption(const std::string& value);
  // 0 left, 1 right, 2 centre (the default).
  int Alignment() const { return alignment_; }
  void SetAlignment(int value);
  int BevelInner() const { return bevelInner_; }
  void SetBevelInner(int value);
  int BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(int value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  // 0 none, 1 a single line.
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool Locked = false;
  void Restyle() override;
  // Where the frames leave room, in the panel's coordinates.
  TRect InnerRect() const;

  TBitmap Picture() override;

  struct Widget;

 protected:
  void Resize() override;
  // The window system's frames show on the panel's window (the default) or not.
  void SetFramesShown(bool value);
  // After the caption, its place, a frame or the enabled switch changed.
  virtual void StateChanged() {}

 private:
  void Frames();
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  int alignment_ = 2, bevelInner_ = pbNone, bevelOuter_ = pbRaised, bevelWidth_ = 1, borderStyle_ = 0,
      borderWidth_ = 0;
  bool enabled_ = true;
};

}  // namespace kv::platform
