/*
 * Turns picture names into paths for the graphics layer, measures, draws and tiles the pictures,
 * and passes font names and text on to the console. GetSize, Draw and Tile all build the path
 * through PicturePath, so a name means the same picture in each.
 */
#include "shell/toolkit/resource_servers.h"

#include <algorithm>

#include "graphics/dog_bitmaps.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_output.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/drawing_primitives.h"

namespace kv {

BMP_Server::BMP_Server(std::string_view prefix) : prefix_(prefix.substr(0, 90)) {}

std::string BMP_Server::PicturePath(std::string_view name) const {
  name = name.substr(0, 90);
  std::string path = prefix_.empty() ? std::string(name) : prefix_ + ":" + std::string(name);
  // The limit of 90 covers prefix, colon and name; the extension comes after it, so a path can
  // reach 94 characters.
  path.resize(std::min<std::size_t>(path.size(), 90));
  if (name.find('.') == std::string_view::npos) path += ".BMP";
  return path;
}

void BMP_Server::GetSize(std::string_view name, std::int32_t& width, std::int32_t& height) const {
  DogGetBitmapSize(PicturePath(name), width, height);
  // The picture lookup answers -1 for a missing picture; the controls take it as 0 x 0.
  if (width < 0 || height < 0) width = height = 0;
}

void BMP_Server::Draw(std::string_view name, std::int32_t x, std::int32_t y) const {
  DogDrawBitmapFile(PicturePath(name), x, y, 0);
}

void BMP_Server::Tile(std::string_view name, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const {
  if (x1 > x2 || y1 > y2) return;
  std::int32_t w = 0, h = 0;
  GetSize(name, w, h);
  TKGRView* view = ApICurrentView();
  // A zero step would keep the loops below from ending. Leaving before NarrowClip also means there
  // is no viewport to put back.
  if (w <= 0 || h <= 0 || !view) return;
  std::int32_t l, t, r, b;
  bool changed = false;
  NarrowClip(x1, y1, x2, y2, l, t, r, b, changed);
  std::int32_t vl, vt, vr, vb;
  view->GetViewportRect(vl, vt, vr, vb);
  const std::string path = PicturePath(name);
  // With w = 16, x1 = 0 and x2 = 39, copies start at 0, 16 and 32, and the narrowed viewport cuts
  // the last one. Copies wholly outside it are skipped.
  for (std::int32_t y = y1; y <= y2; y += h)
    for (std::int32_t x = x1; x <= x2; x += w)
      if (x <= vr && x + w - 1 >= vl && y <= vb && y + h - 1 >= vt) DogDrawBitmapFile(path, x, y, 0);
  view->SetViewportRect(l, t, r, b);
}

std::int32_t FontManager::FontIndex(std::string_view name) const { return ApIFontIndexByName(name.substr(0, 90)); }

void WriteShortString(std::string_view text) { ApIWrite(text.substr(0, 255)); }

}  // namespace kv
