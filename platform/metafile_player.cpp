// Replays a metafile's records on a raster canvas, as a window paints a picture that is still
// being recorded. Only the record kinds the recording canvas writes are known; every other
// record, and every record too short for its kind, is passed over.
#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
}

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/metafile_canvas.h"

namespace kv::platform {

namespace {



// Keeps a small drawing state beside a canvas and turns stored records into canvas calls, in
// recorded order. TMetafile::Play saves the canvas's pen, brush, font, clip and pen position,
// hands the records to Player::Play, and puts everything back at the end. Creation records fill a
// table of objects by handle, and a later select copies one of them into the canvas. Text colours
// and the background mode are only remembered, and take effect when a text record is drawn. A clip
// region from a record goes through SelectClip, which holds it inside the clip the canvas came
// with.
TPenMode ModeOf(std::uint32_t rop2) {
  switch (rop2) {
    case U_R2_XORPEN: return TPenMode::pmXor;
    case 10: return TPenMode::pmNotXor;
    case U_R2_NOT: return TPenMode::pmNot;
    case 1: return TPenMode::pmBlack;
    case 16: return TPenMode::pmWhite;
    case 15: return TPenMode::pmMerge;
    case 9: return TPenMode::pmMask;
    case 11: return TPenMode::pmNop;
    case 4: return TPenMode::pmNotCopy;
    // 13, the plain copy, has no case of its own and lands here with the values not listed.
    default: return TPenMode::pmCopy;
  }
}

// A device-independent bitmap of the record: 24-bit, bottom-up or top-down, uncompressed.
bool DibOf(const TMetaRecord& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits,
           std::uint32_t cbBits, TBitmap& out) {
  const std::size_t size = r.bytes.size();
  // The offset is tested before the subtraction because both are unsigned: with size 100 and
  // offBmi 120, size - offBmi would wrap to a huge number and pass.
  if (cbBmi < sizeof(U_BITMAPINFOHEADER) || offBmi > size || size - offBmi < sizeof(U_BITMAPINFOHEADER)) return false;
  U_BITMAPINFOHEADER h;
  std::memcpy(&h, r.bytes.data() + offBmi, sizeof h);
  if (h.biBitCount != 24 || h.biCompression != U_BI_RGB || h.biWidth <= 0 || h.biHeight == 0) return false;
  // A negative height marks top-down rows. It is widened before the sign changes, since the lowest
  // 32-bit value has no positive counterpart in 32 bits.
  const std::int64_t w = h.biWidth, rows = h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight) : h.biHeight;
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, 15 + 3 = 18, and clearing
  // the low two bits gives 16.
  const std::int64_t stride = (w * 3 + 3) & ~std::int64_t{3};
  // The limit of 32768 a side bounds what SetSize is asked for. All tests come before it, so out
  // is untouched when the result is false.
  if (w > 1 << 15 || rows > 1 << 15 || stride * rows > cbBits || offBits > size || size - offBits < cbBits)
    return false;
  out.SetSize(static_cast<int>(w), static_cast<int>(rows));
  const std::uint8_t* bits = r.bytes.data() + offBits;
  for (std::int64_t y = 0; y < rows; ++y) {
    // Bottom-up data holds the lowest row first: with 3 rows, y = 0 reads stored row 2 and y = 2
    // reads stored row 0.
    const std::uint8_t* row = bits + (h.biHeight > 0 ? rows - 1 - y : y) * stride;
    for (std::int64_t x = 0; x < w; ++x)
      out.SetPixel(static_cast<int>(x), static_cast<int>(y), RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
  }
  return true;
}

// The state of one replay. TMetafile::Play fills it by position, so the order of the fields
// matters there.
struct Player {
  TCanvas& c;
  // The objects the records made, by their handle.
  struct Object {
    // Tells which one of the three members below counts; the other two keep their defaults.
    enum Kind { kPen, kBrush, kFont } kind;
    TPen pen;
    TBrush brush;
    TFont font;
  };
  // Making an object under a handle in use replaces the old one. Select copies values out, so
  // erasing an entry does not change the tool the canvas is drawing with.
  std::map<std::uint32_t, Object> objects;
  TColor textColor = 0, backColor = 0xFFFFFF;
  bool opaqueText = true;
  // The canvas's own clip: the picture's clipping stays inside it.
  const TRegion* base = nullptr;

  // A null region means no clipping by the picture, which leaves the canvas's own clip, or none if
  // it had none. With both present their intersection is used: a base from 0 to 100 and a region
  // from 50 to 150 leave 50 to 100.
  void SelectClip(const TRegion* region) {
    if (!base || !region) {
      c.SelectClipRgn(region ? region : base);
      return;
    }
    // The result needs a region of its own, because base must stay whole for the next clip record.
    TRegion both;
    both.Combine(*region, *base, RGN_AND);
    c.SelectClipRgn(&both);
  }

  // The stock bit separates predefined tools from recorded ones. An unknown handle leaves the
  // present tools as they are.
  void Select(std::uint32_t handle) {
    if (handle & U_STOCK_OBJECT) {
      switch (handle & ~U_STOCK_OBJECT) {
        case 0: c.Brush() = {0xFFFFFF, TBrushStyle::bsSolid}; break;            // white brush
        case 4: c.Brush() = {0, TBrushStyle::bsSolid}; break;                   // black brush
        case 5: c.Brush().style = TBrushStyle::bsClear; break;                  // null brush
        case 6: c.Pen() = {0xFFFFFF, 1, TPenStyle::psSolid, c.Pen().mode}; break;  // white pen
        case 7: c.Pen() = {0, 1, TPenStyle::psSolid, c.Pen().mode}; break;         // black pen
        case 8: c.Pen().style = TPenStyle::psClear; break;                      // null pen
        default: break;                                                          // stock fonts
      }
      return;
    }
    const auto it = objects.find(handle);
    if (it == objects.end()) return;
    const Object& o = it->second;
    switch (o.kind) {
      case Object::kPen: {
        // The drawing mode comes from a SETROP2 record, not from the pen object, so it has to
        // survive the change of pen.
        const TPenMode mode = c.Pen().mode;
        c.Pen() = o.pen;
        c.Pen().mode = mode;
        break;
      }
      case Object::kBrush: c.Brush() = o.brush; break;
      case Object::kFont: {
        const TColor color = c.Font().color;
        c.Font() = o.font;
        c.Font().color = color;
        break;
      }
    }
  }

  void Text(const TMetaRecord& r) {
    U_EMREXTTEXTOUTW t;
    if (!r.Read(t)) return;
    const std::uint32_t n = t.emrtext.nChars, off = t.emrtext.offString;
    // Dividing the room by two avoids doubling n, which could wrap in 32 bits: 0x80000001 doubled
    // is 2 and would pass.
    if (n == 0 || off > r.bytes.size() || (r.bytes.size() - off) / 2 < n) return;
    std::vector<std::uint16_t> units(n);
    std::memcpy(units.data(), r.bytes.data() + off, 2 * static_cast<std::size_t>(n));
    units.push_back(0);
    char* utf8 = U_Utf16leToUtf8(units.data(), n, nullptr);
    if (!utf8) return;
    const std::string text = FromUtf8(utf8);
    std::free(utf8);
    // The text background is painted through the canvas's brush, so the brush is borrowed for the
    // call and given back for the shapes that follow.
    const TBrush keep = c.Brush();
    c.Brush() = {backColor, opaqueText ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
    c.Font().color = textColor;
    const std::int32_t x = t.emrtext.ptlReference.x, y = t.emrtext.ptlReference.y;
    TRect rect{};
    // The clipping rectangle lies right behind the fixed part. Without the flag or the room for
    // it, rect stays empty and the text is drawn unclipped.
    if ((t.emrtext.fOptions & U_ETO_CLIPPED) && r.bytes.size() >= sizeof t + sizeof(U_RECTL)) {
      U_RECTL rc;
      std::memcpy(&rc, r.bytes.data() + sizeof t, sizeof rc);
      rect = {rc.left, rc.top, rc.right, rc.bottom};
    }
    if (rect.IsEmpty())
      c.TextOut(x, y, text);
    else
      c.TextRect(rect, x, y, text);
    c.Brush() = keep;
  }

  // The three picture records share the names of their bitmap and rectangle fields, so one body
  // serves them. The branches must be if constexpr, since TColor, Blend and dwRop each exist in
  // only one of the types.
  template <typename T>
  void Blit(const TMetaRecord& r) {
    T b;
    if (!r.Read(b)) return;
    TBitmap bmp;
    if (!DibOf(r, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, bmp)) return;
    // Records give a corner and a size, TRect wants edges: x 10 with width 30 becomes 10 to 40.
    const TRect src{b.Src.x, b.Src.y, b.Src.x + b.cSrc.x, b.Src.y + b.cSrc.y};
    const TRect dest{b.Dest.x, b.Dest.y, b.Dest.x + b.cDest.x, b.Dest.y + b.cDest.y};
    if constexpr (std::is_same_v<T, U_EMRTRANSPARENTBLT>) {
      c.TransparentBlt(dest, bmp, src, b.TColor & 0xFFFFFF);
    } else if constexpr (std::is_same_v<T, U_EMRALPHABLEND>) {
      c.AlphaBlend(dest, bmp, src, b.Blend.Global);
    } else {
      if (dest.Width() == src.Width() && dest.Height() == src.Height())
        c.BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), bmp, src.left, src.top, b.dwRop);
      else
        c.StretchDraw(dest, bmp);
    }
  }

  void Clip(const TMetaRecord& r) {
    U_EMREXTSELECTCLIPRGN s;
    if (r.bytes.size() < 16) return;
    // Only the 16 fixed bytes are copied; region data, if there is any, starts right behind them.
    std::memcpy(&s, r.bytes.data(), 16);
    if (s.cbRgnData == 0) {
      SelectClip(nullptr);
      return;
    }
    if (r.bytes.size() < 16 + sizeof(U_RGNDATAHEADER)) return;
    U_RGNDATAHEADER h;
    std::memcpy(&h, r.bytes.data() + 16, sizeof h);
    const std::size_t first = 16 + sizeof h;
    // With 40 bytes left there is room for 40 / 16 = 2 rectangles, so a count of 3 drops the
    // record and the clip stays as it was.
    if ((r.bytes.size() - first) / sizeof(U_RECTL) < h.nCount) return;
    TRegion region;
    // The region is the union of the rectangles. A count of 0 selects an empty region, which is
    // not the same as removing the clip.
    for (std::uint32_t i = 0; i < h.nCount; ++i) {
      U_RECTL rc;
      std::memcpy(&rc, r.bytes.data() + first + i * sizeof rc, sizeof rc);
      TRegion part = TRegion::Rect(rc.left, rc.top, rc.right, rc.bottom);
      TRegion sum;
      sum.Combine(region, part, RGN_OR);
      region = sum;
    }
    SelectClip(&region);
  }

  void Play(const TMetaRecord& r) {
    auto at = [&r](std::size_t offset) { return r.Int(offset); };
    const bool has = [&] {
      // Each size covers the last field read below: a pen's colour is at 24 and takes 4 bytes,
      // hence 28. Kinds not listed get through here and are checked where they are handled.
      static const std::map<std::uint32_t, std::size_t> kMinimum = {
          {U_EMR_SETROP2, 12},      {U_EMR_SETBKMODE, 12},      {U_EMR_SETTEXTCOLOR, 12}, {U_EMR_SETBKCOLOR, 12},
          {U_EMR_SELECTOBJECT, 12}, {U_EMR_DELETEOBJECT, 12},   {U_EMR_CREATEPEN, 28},    {U_EMR_CREATEBRUSHINDIRECT, 24},
          {U_EMR_MOVETOEX, 16},     {U_EMR_LINETO, 16},         {U_EMR_SETPIXELV, 20},    {U_EMR_RECTANGLE, 24},
          {U_EMR_ELLIPSE, 24},      {U_EMR_ROUNDRECT, 32},      {U_EMR_ARC, 40},          {U_EMR_CHORD, 40},
          {U_EMR_PIE, 40},          {U_EMR_POLYLINE, 28},       {U_EMR_POLYGON, 28},      {U_EMR_INTERSECTCLIPRECT, 24},
          {U_EMR_EXCLUDECLIPRECT, 24}};
      const auto it = kMinimum.find(r.type);
      return it == kMinimum.end() || r.bytes.size() >= it->second;
    }();
    if (!has) return;
    switch (r.type) {
      case U_EMR_SETROP2: c.Pen().mode = ModeOf(static_cast<std::uint32_t>(at(8))); break;
      case U_EMR_SETBKMODE: opaqueText = at(8) == U_OPAQUE; break;
      case U_EMR_SETTEXTCOLOR: textColor = static_cast<TColor>(at(8)) & 0xFFFFFF; break;
      case U_EMR_SETBKCOLOR: backColor = static_cast<TColor>(at(8)) & 0xFFFFFF; break;
      case U_EMR_SELECTOBJECT: Select(static_cast<std::uint32_t>(at(8))); break;
      case U_EMR_DELETEOBJECT: objects.erase(static_cast<std::uint32_t>(at(8))); break;
      case U_EMR_CREATEPEN: {
        Object o{Object::kPen, {}, {}, {}};
        const int style = at(12);
        // Styles 0 to 5 are carried over by value, so TPenStyle must keep that order; a style of
        // 7, say, becomes solid.
        o.pen.style = style >= 0 && style <= 5 ? static_cast<TPenStyle>(style) : TPenStyle::psSolid;
        o.pen.width = std::clamp(at(16), 0, 1000);
        o.pen.color = static_cast<TColor>(at(24)) & 0xFFFFFF;
        objects[static_cast<std::uint32_t>(at(8))] = o;
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT: {
        Object o{Object::kBrush, {}, {}, {}};
        const int style = at(12), hatch = at(20);
        o.brush.color = static_cast<TColor>(at(16)) & 0xFFFFFF;
        // Hatches are mapped by distance from the first one, so the hatched styles of TBrushStyle
        // must follow the order of the U_HS constants. Whatever is neither null nor a known hatch
        // becomes solid.
        if (style == U_BS_NULL)
          o.brush.style = TBrushStyle::bsClear;
        else if (style == U_BS_HATCHED && hatch >= U_HS_HORIZONTAL && hatch <= U_HS_DIAGCROSS)
          o.brush.style = static_cast<TBrushStyle>(static_cast<int>(TBrushStyle::bsHorizontal) + hatch - U_HS_HORIZONTAL);
        else
          o.brush.style = TBrushStyle::bsSolid;
        objects[static_cast<std::uint32_t>(at(8))] = o;
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        if (r.bytes.size() < 12 + sizeof(U_LOGFONT)) break;
        U_LOGFONT lf;
        std::memcpy(&lf, r.bytes.data() + 12, sizeof lf);
        Object o{Object::kFont, {}, {}, {}};
        // A face name may fill the whole array with no terminator, so the search is bounded and a
        // zero is added to the copy.
        std::size_t len = 0;
        while (len < U_LF_FACESIZE && lf.lfFaceName[len]) ++len;
        std::vector<std::uint16_t> face(lf.lfFaceName, lf.lfFaceName + len);
        face.push_back(0);
        if (char* name = U_Utf16leToUtf8(face.data(), len, nullptr)) {
          o.font.name = name;
          std::free(name);
        }
        o.font.height = lf.lfHeight;
        // The weight is a scale and the canvas knows only bold or not: 400 stays regular, 700
        // becomes bold.
        o.font.style = (lf.lfWeight >= 600 ? fsBold : 0u) | (lf.lfItalic ? fsItalic : 0u) |
                       (lf.lfUnderline ? fsUnderline : 0u) | (lf.lfStrikeOut ? fsStrikeOut : 0u);
        objects[static_cast<std::uint32_t>(at(8))] = o;
        break;
      }
      case U_EMR_MOVETOEX: c.MoveTo(at(8), at(12)); break;
      case U_EMR_LINETO: c.LineTo(at(8), at(12)); break;
      case U_EMR_SETPIXELV: c.SetPixel(at(8), at(12), static_cast<TColor>(at(16)) & 0xFFFFFF); break;
      case U_EMR_RECTANGLE: c.Rectangle(at(8), at(12), at(16), at(20)); break;
      case U_EMR_ELLIPSE: c.Ellipse(at(8), at(12), at(16), at(20)); break;
      case U_EMR_ROUNDRECT: c.RoundRect(at(8), at(12), at(16), at(20), at(24), at(28)); break;
      case U_EMR_ARC: c.Arc(at(8), at(12), at(16), at(20), at(24), at(28), at(32), at(36)); break;
      case U_EMR_CHORD: c.Chord(at(8), at(12), at(16), at(20), at(24), at(28), at(32), at(36)); break;
      case U_EMR_PIE: c.Pie(at(8), at(12), at(16), at(20), at(24), at(28), at(32), at(36)); break;
      case U_EMR_POLYLINE:
      case U_EMR_POLYGON: {
        const auto n = static_cast<std::uint32_t>(at(24));
        // The minimum of 28 checked above keeps this subtraction from wrapping.
        if ((r.bytes.size() - 28) / 8 < n) break;
        std::vector<TPoint> pts;
        pts.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) pts.push_back({at(28 + 8 * i), at(32 + 8 * i)});
        if (r.type == U_EMR_POLYLINE)
          c.Polyline(pts);
        else
          c.Polygon(pts);
        break;
      }
      case U_EMR_EXTTEXTOUTW: Text(r); break;
      case U_EMR_EXTSELECTCLIPRGN: Clip(r); break;
      case U_EMR_INTERSECTCLIPRECT: c.IntersectClipRect(at(8), at(12), at(16), at(20)); break;
      case U_EMR_EXCLUDECLIPRECT: c.ExcludeClipRect(at(8), at(12), at(16), at(20)); break;
      case U_EMR_STRETCHDIBITS: Blit<U_EMRSTRETCHDIBITS>(r); break;
      case U_EMR_TRANSPARENTBLT: Blit<U_EMRTRANSPARENTBLT>(r); break;
      case U_EMR_ALPHABLEND: Blit<U_EMRALPHABLEND>(r); break;
      default: break;
    }
  }
};

}  // namespace

void TMetafile::Play(TCanvas& canvas) const {
  // The canvas comes out as it went in, as after a played picture.
  const TPen pen = canvas.Pen();
  const TBrush brush = canvas.Brush();
  const TFont font = canvas.Font();
  TRegion clip;
  // This copy is both what is restored at the end and the base for the player, which keeps a
  // pointer to it, so it must outlive the replay.
  const bool hadClip = canvas.GetClipRgn(clip) == 1;
  const TPoint pos = canvas.PenPos();
  Player player{canvas, {}, 0, 0xFFFFFF, true, hadClip ? &clip : nullptr};
  // The picture starts from default tools, so the caller's pen, pen mode and brush do not leak
  // into it.
  canvas.Pen() = TPen{};
  canvas.Brush() = TBrush{};
  for (const TMetaRecord& r : records_) player.Play(r);
  canvas.Pen() = pen;
  canvas.Brush() = brush;
  canvas.Font() = font;
  canvas.SelectClipRgn(hadClip ? &clip : nullptr);
  // Move and line records shift the pen position, so it is put back too.
  canvas.MoveTo(pos.x, pos.y);
}

}  // namespace kv::platform
