#pragma once
// The keys of SHELL windows: the key base TKhiKey (face and border colours, border width, the
// press cycle and Enter, the four looks), and the kinds that show a caption (TBUTTON), one
// picture (GRKEY) or a picture per state (BMPKEY).
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/windows/khi_object.h"

namespace kv {

inline constexpr std::uint8_t kDefaultFaceColour = 7, kDefaultTextColour = 0, kWindowBackground = 7;

class TKhiKey : public TKhiObject {
 public:
  std::uint8_t FaceColour = kDefaultFaceColour;
  std::uint8_t BorderColour = kDefaultFaceColour;
  std::uint8_t BorderWidth = 2;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "OBJ"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  std::int32_t HandleEvent() override;
  virtual void DrawFace();

  // The root's settings (30 x 10, type 1, CODEID) and the key's colours; 0 or -1.
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params, std::string_view defaultCaption = "Key");
  // A 20 x 18 key the toolkit builds itself, sending `code` to nobody in particular.
  void InitDirect(TKhiWindow* window, std::int32_t x, std::int32_t y, std::int32_t code, std::uint8_t faceColour,
                  std::uint8_t borderColour, std::uint8_t borderWidth);
  void SetColours(std::uint8_t borderColour, std::uint8_t faceColour, std::uint8_t borderWidth);

 protected:
  // The dotted mark of the current key inside the rectangle.
  static void DrawFocusMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // The key's message to its target.
  void PostCode();
  bool PointerInside() const;
  // The colour properties all keys share.
  std::int32_t SetKeyProperty(std::string_view name, const TPropValue& value, bool& redraw);
  std::int32_t GetKeyProperty(std::string_view name, TPropValue& value);
};

class TKhiTextButton : public TKhiKey {
 public:
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::uint8_t TextColour = kDefaultTextColour;

  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "TBUTTON"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFace() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetText(std::string_view caption, std::string_view fontName, std::uint8_t textColour);
};

class TKhiPictureKey : public TKhiKey {
 public:
  std::string PictureName;
  std::int32_t PictureX = 0, PictureY = 0;
  std::uint8_t AlignX = 0, AlignY = 0;  // 0 centred, 1 left or top, 2 right or bottom, 3 fitted

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "GRKEY"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFace() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
  void SetPicture(std::string_view name, std::uint8_t alignX, std::uint8_t alignY);
};

class TKhiBitmapKey : public TKhiKey {
 public:
  std::string KeyUp, KeyDown, KeyDefault;

  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "BMPKEY"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

}  // namespace kv
