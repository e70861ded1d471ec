#pragma once
// Textures of shaded solids: a checkerboard of two colour numbers or a picture, mapped over
// the texture coordinates with repeats, mirroring and exchanged axes; the 16-colour palette
// and the nearest palette colour of a picture's pixel.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {

#pragma pack(push, 1)
// One entry of the module's texture table.
struct TKgmTextureDef {
  std::int16_t Order;    // 1: the first repeat belongs to X, 2: to Y
  std::int16_t Repeat1;
  std::int16_t Repeat2;
  std::int16_t TrlCol;   // 1000 when not given
  std::uint8_t Kind;     // 0 undefined, 1 checker, 2 bitmap
  std::uint8_t Source[81];  // checker: int16 colour a, int16 colour b; bitmap: short string
};
#pragma pack(pop)
static_assert(sizeof(TKgmTextureDef) == 90);

inline constexpr std::uint8_t kKgmTextureUndefined = 0, kKgmTextureChecker = 1, kKgmTextureBitmap = 2;

void KgmTextureDefSetChecker(TKgmTextureDef& def, int colourA, int colourB);
// The file name without extension, cut to 80 characters.
void KgmTextureDefSetBitmap(TKgmTextureDef& def, const std::string& name);
std::string KgmTextureDefBitmapName(const TKgmTextureDef& def);

// A picture as a texture reads it: Windows colour values (red in the low byte), row 0 on top.
struct TKgmPicture {
  std::int32_t Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;  // 0xFFFFFFFF outside
};

// Blue, green, red of colour numbers 0..15.
extern const std::uint8_t kKgmPalette[16][3];
int KgmNearestPaletteColor(int blue, int green, int red);

class TKgmTexture {
 public:
  virtual ~TKgmTexture() = default;
  virtual int Width() const { return ExtentU; }
  virtual int Height() const { return ExtentV; }
  virtual int Color(std::int32_t u, std::int32_t v) const = 0;
  // True colour of a picture texture; false for the others.
  virtual bool RGB(std::int32_t, std::int32_t, std::uint8_t&, std::uint8_t&, std::uint8_t&) const { return false; }
  virtual bool IsBitmap() const { return false; }

  void SetMapping(int order, int r1, int r2);
  void MapCoords(std::int32_t& u, std::int32_t& v) const;

  std::int16_t TrlCol = 1000;
  std::int16_t ExtentU = 0, ExtentV = 0;
  bool MirrorU = false, MirrorV = false, SwapUV = false;
};

class TKgmCheckerTexture : public TKgmTexture {
 public:
  TKgmCheckerTexture(int a, int b);
  int Color(std::int32_t u, std::int32_t v) const override;
  std::int16_t ColourA, ColourB;
};

// A texture whose picture file was missing keeps no picture and answers 0 and black.
class TKgmBitmapTexture : public TKgmTexture {
 public:
  explicit TKgmBitmapTexture(std::optional<TKgmPicture> picture);
  int Color(std::int32_t u, std::int32_t v) const override;
  bool RGB(std::int32_t u, std::int32_t v, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const override;
  bool IsBitmap() const override { return true; }
  std::optional<TKgmPicture> Picture;
};

// Reads "name.BMP" as the platform finds files; no value when there is none.
using TKgmPictureLoader = std::function<std::optional<TKgmPicture>(const std::string& fileName)>;

struct TKgmTextureResult {
  std::unique_ptr<TKgmTexture> Texture;
  int Error = 0;  // 3: the entry is undefined; 20: the picture file is missing
};
TKgmTextureResult KgmTextureCreate(const TKgmTextureDef& def, const TKgmPictureLoader& loader);

}  // namespace kv
