#pragma once
// The passive objects of SHELL windows: separator lines, borders, filled frames, frames with a
// mixed face and frames tiled with a picture. They send no code and take no focus; a click runs
// their MOUSEHANDLER subroutine.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/control_params.h"
#include "shell/windows/khi_object.h"

namespace kv {

class TKhiDecoration : public TKhiObject {
 public:
  std::int32_t MouseHandler = -1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t HandleEvent() override;

  // The root's settings with the subclass's defaults (CODEID not read), then MOUSEHANDLER.
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight,
                    std::int32_t typeCode, std::string_view defaultCaption);
};

// BORDERLI. Border type: units digit 1 a ridge, else a groove; tens digit 1 vertical.
class TKhiBorderLine : public TKhiDecoration {
 public:
  std::uint8_t BorderType = 0;
  std::uint8_t BorderColour = 7;
  std::uint8_t FaceColour = 7;
  std::uint8_t BorderWidth = 1;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "BORDERLI"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  // The line fits its thin side to the border width; the borders do nothing.
  virtual void DrawFace() { FitLine(); }

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void FitLine();
};

class TKhiBorder : public TKhiBorderLine {
 public:
  TBorderRoutine Border = nullptr;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "BORDER"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  void DrawFace() override {}

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

class TKhiFrame : public TKhiBorder {
 public:
  std::string GetKindName() const override { return "FRAME"; }
  void Draw() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

class TKhiFrame3C : public TKhiBorder {
 public:
  std::uint8_t Colour1 = 0, Colour2 = 15, Colour3 = 5;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "FRAME3C"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

class TKhiPictureFrame : public TKhiBorder {
 public:
  std::string PictureName;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "BMPFRAME"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

}  // namespace kv
