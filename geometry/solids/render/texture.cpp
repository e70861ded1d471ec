/*
 * Packs texture definitions into table records, builds texture objects from them and answers the
 * colour at a coordinate pair. KgmTextureCreate decodes a record, constructs the checker or
 * picture texture, which sets the size of one repeat, and then applies the mapping. After that
 * Color and RGB send their coordinates through MapCoords before they read anything. Picture
 * colours reach the palette through KgmNearestPaletteColor, while RGB returns them directly.
 */
#include "geometry/solids/render/texture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kv {

const std::uint8_t kKgmPalette[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0},  {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

void KgmTextureDefSetChecker(TKgmTextureDef& def, int colourA, int colourB) {
  def.Kind = kKgmTextureChecker;
  std::memset(def.Source, 0, sizeof def.Source);
  const std::int16_t a = static_cast<std::int16_t>(colourA), b = static_cast<std::int16_t>(colourB);
  std::memcpy(def.Source, &a, 2);
  std::memcpy(def.Source + 2, &b, 2);
}

void KgmTextureDefSetBitmap(TKgmTextureDef& def, const std::string& name) {
  def.Kind = kKgmTextureBitmap;
  std::memset(def.Source, 0, sizeof def.Source);
  // 80 characters and the length byte fill the 81 bytes of Source; no terminator is stored.
  const std::size_t n = std::min<std::size_t>(name.size(), 80);
  def.Source[0] = static_cast<std::uint8_t>(n);
  std::memcpy(def.Source + 1, name.data(), n);
}

std::string KgmTextureDefBitmapName(const TKgmTextureDef& def) {
  return std::string(reinterpret_cast<const char*>(def.Source + 1), std::min<std::size_t>(def.Source[0], 80));
}

std::uint32_t TKgmPicture::Pixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0xFFFFFFFFu;
  return Pixels[static_cast<std::size_t>(y) * Width + x];
}

// Narrows the palette in stages: sorts all sixteen by blue distance, the first nine by green, the
// same nine by red, then takes the least sum among the first four. For blue 10, green 10, red 240
// those four are 12, 14, 4 and 6 with sums 35, 270, 132 and 240, so 12 wins. The counts 9 and 4
// decide which colours can still win, so changing them changes results.
int KgmNearestPaletteColor(int blue, int green, int red) {
  struct Entry {
    int number, db, dg, dr;
  };
  std::array<Entry, 16> e;
  for (int i = 0; i < 16; ++i)
    e[i] = {i, std::abs(kKgmPalette[i][0] - blue), std::abs(kKgmPalette[i][1] - green), std::abs(kKgmPalette[i][2] - red)};
  // Swapping on strictly greater alone keeps equal distances in the order of the pass before, so
  // the earlier key settles ties.
  auto bubble = [&](int count, int Entry::*key) {
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int i = 0; i + 1 < count; ++i)
        if (e[i].*key > e[i + 1].*key) {
          std::swap(e[i], e[i + 1]);
          swapped = true;
        }
    }
  };
  bubble(16, &Entry::db);
  bubble(9, &Entry::dg);
  bubble(9, &Entry::dr);
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (e[i].db + e[i].dg + e[i].dr < e[best].db + e[best].dg + e[best].dr) best = i;
  return e[best].number;
}

// Turns the extents from the size of one repeat into the highest coordinate, in place: 1024 with
// two repeats gives 2047. It must therefore run once per texture; a second call would multiply
// 2047. The products have to fit 16 bits, and a repeat of 0 leaves -1.
void TKgmTexture::SetMapping(int order, int r1, int r2) {
  SwapUV = order == 2;
  MirrorU = r1 < 0;
  MirrorV = r2 < 0;
  ExtentU = static_cast<std::int16_t>(std::abs(r1) * ExtentU - 1);
  ExtentV = static_cast<std::int16_t>(std::abs(r2) * ExtentV - 1);
}

// The inner max keeps the clamp's upper bound from falling below its lower one when an extent is
// -1. Mirroring relies on the clamp: with extent 9, 0..9 becomes 9..0 and stays in range.
void TKgmTexture::MapCoords(std::int32_t& u, std::int32_t& v) const {
  u = std::clamp<std::int32_t>(u, 0, std::max<std::int32_t>(ExtentU, 0));
  v = std::clamp<std::int32_t>(v, 0, std::max<std::int32_t>(ExtentV, 0));
  if (MirrorU) u = ExtentU - u;
  if (MirrorV) v = ExtentV - v;
  if (SwapUV) std::swap(u, v);
}

TKgmCheckerTexture::TKgmCheckerTexture(int a, int b)
    : ColourA(static_cast<std::int16_t>(std::abs(a) % 16)), ColourB(static_cast<std::int16_t>(std::abs(b) % 16)) {
  ExtentU = ExtentV = 1024;
}

int TKgmCheckerTexture::Color(std::int32_t u, std::int32_t v) const {
  MapCoords(u, v);
  return (u & 512) == (v & 512) ? ColourA : ColourB;
}

TKgmBitmapTexture::TKgmBitmapTexture(std::optional<TKgmPicture> picture) : Picture(std::move(picture)) {
  if (Picture) {
    ExtentU = static_cast<std::int16_t>(Picture->Width);
    ExtentV = static_cast<std::int16_t>(Picture->Height);
  }
}

int TKgmBitmapTexture::Color(std::int32_t u, std::int32_t v) const {
  // An empty picture must leave here, since the remainders below divide by its width and height.
  if (!Picture || Picture->Width <= 0 || Picture->Height <= 0) return 0;
  MapCoords(u, v);
  // The remainder folds repeats back into the picture: with width 3, u = 4 reads column 1.
  const std::uint32_t c = Picture->Pixel(u % Picture->Width, v % Picture->Height);
  return KgmNearestPaletteColor(static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255));
}

bool TKgmBitmapTexture::RGB(std::int32_t u, std::int32_t v, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const {
  r = g = b = 0;
  if (!Picture || Picture->Width <= 0 || Picture->Height <= 0) return true;
  MapCoords(u, v);
  // Rows run upwards for true colour.
  const std::uint32_t c = Picture->Pixel(u % Picture->Width, Picture->Height - 1 - v % Picture->Height);
  r = static_cast<std::uint8_t>(c);
  g = static_cast<std::uint8_t>(c >> 8);
  b = static_cast<std::uint8_t>(c >> 16);
  return true;
}

TKgmTextureResult KgmTextureCreate(const TKgmTextureDef& def, const TKgmPictureLoader& loader) {
  TKgmTextureResult result;
  if (def.Kind == kKgmTextureChecker) {
    std::int16_t a, b;
    std::memcpy(&a, def.Source, 2);
    std::memcpy(&b, def.Source + 2, 2);
    result.Texture = std::make_unique<TKgmCheckerTexture>(a, b);
  } else if (def.Kind == kKgmTextureBitmap) {
    auto picture = loader ? loader(KgmTextureDefBitmapName(def) + ".BMP") : std::nullopt;
    if (!picture) {
      result.Error = 20;
      return result;
    }
    result.Texture = std::make_unique<TKgmBitmapTexture>(std::move(picture));
  } else {
    result.Error = 3;
    return result;
  }
  // Comes after construction because it needs the sizes set there. The error returns above leave
  // Texture null, so a caller must look at Error first.
  result.Texture->SetMapping(def.Order, def.Repeat1, def.Repeat2);
  result.Texture->TrlCol = def.TrlCol;
  return result;
}

}  // namespace kv
