// Writes a metafile's records as a placeable Windows metafile (.wmf) for the readers of that
// older format. Coordinates become 16-bit (clamped); objects get the lowest free slot of the
// file's object table, as the format wants; what the format lacks is built from what it has:
// stock objects are made as ordinary ones, a clip region is replaced through a saved device
// state and rebuilt from rectangles, a transparent blit becomes a mask and a paint. A blend
// with constant opacity cannot be expressed: from half opacity up the picture is copied,
// below it is left out.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>
}

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/metafile_canvas.h"

namespace kv::platform {

namespace {

// Translates records one by one into 16-bit metafile records and appends them to a library track
// that becomes the file. SaveWmfToFile opens the track, appends the header and drives a WmfWriter:
// Begin first, then Play for each record, then the end record, and the finish last. The writer
// maps recorded handles to slots of the file's object table and keeps a shadow of the drawing
// state: selected objects, raster operation, background mode, colours and position. Clip depends
// on that shadow, because it throws the reader's state away and must write it again. A record that
// cannot be made or appended clears a flag that nothing sets again, and the save then returns
// false.
std::int16_t S16(std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
U_POINT16 P16(std::int32_t x, std::int32_t y) { return point16_set(S16(x), S16(y)); }
// The corners are clamped one by one, so a box across the limit shrinks: left 30000 and right
// 40000 become 30000 and 32767.
U_RECT16 R16(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  return U_RECT16_set(P16(l, t), P16(r, b));
}
// Red is in the lowest byte, so 0x0000FF gives red 255. The top byte of the value is dropped.
U_COLORREF WmfColor(std::uint32_t c) { return colorref3_set(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }


// Serves one file. It owns the handle table but only borrows the track, which the caller finishes
// and frees.
class WmfWriter {
 public:
  // If the table cannot be made, wht_ stays null and Ok() is false.
  explicit WmfWriter(WMFTRACK* wt) : wt_(wt) { wmf_htable_create(128, 128, &wht_); }
  ~WmfWriter() {
    if (wht_) wmf_htable_free(&wht_);
  }
  bool Ok() const { return wht_ != nullptr && ok_; }

  // Takes over the record: the last argument of wmf_append asks the library to free it. A null
  // record counts as a failure, so callers can pass the result of a _set call without testing it.
  void Add(char* rec) {
    if (!rec) {
      ok_ = false;
      return;
    }
    if (wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt_, 1) != 0) ok_ = false;
  }

  // Must come before any Play. The window and the text alignment are set before the state is
  // saved, so they are part of what Clip restores and need not be written again.
  void Begin(std::int32_t w, std::int32_t h) {
    Add(U_WMRSETWINDOWORG_set(P16(0, 0)));
    Add(U_WMRSETWINDOWEXT_set(P16(w, h)));
    Add(U_WMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT | U_TA_NOUPDATECP));
    Add(U_WMRSAVEDC_set());  // the state without clipping, for replacing the clip later
  }

  void Play(const TMetaRecord& r) {
    auto at = [&r](std::size_t offset) { return r.Int(offset); };
    switch (r.type) {
      case U_EMR_SETROP2:
        // State records are written and also remembered, because Clip has to repeat them after
        // going back to the saved state.
        rop2_ = static_cast<std::uint16_t>(at(8));
        Add(U_WMRSETROP2_set(rop2_));
        break;
      case U_EMR_SETBKMODE:
        bkMode_ = static_cast<std::uint16_t>(at(8));
        Add(U_WMRSETBKMODE_set(bkMode_));
        break;
      case U_EMR_SETTEXTCOLOR:
        textColor_ = static_cast<std::uint32_t>(at(8));
        Add(U_WMRSETTEXTCOLOR_set(WmfColor(textColor_)));
        break;
      case U_EMR_SETBKCOLOR:
        bkColor_ = static_cast<std::uint32_t>(at(8));
        Add(U_WMRSETBKCOLOR_set(WmfColor(bkColor_)));
        break;
      case U_EMR_CREATEPEN:
        Make(static_cast<std::uint32_t>(at(8)),
             Object{Object::kPen, static_cast<std::uint16_t>(at(12)), static_cast<std::uint16_t>(std::clamp(at(16), 0, 1000)),
                    static_cast<std::uint32_t>(at(24)), 0, {}, {}});
        break;
      case U_EMR_CREATEBRUSHINDIRECT:
        Make(static_cast<std::uint32_t>(at(8)), Object{Object::kBrush, static_cast<std::uint16_t>(at(12)), 0,
                                                       static_cast<std::uint32_t>(at(16)),
                                                       static_cast<std::uint16_t>(at(20)), {}, {}});
        break;
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        if (r.bytes.size() < 12 + sizeof(U_LOGFONT)) break;
        Object o{Object::kFont, 0, 0, 0, 0, {}, {}};
        std::memcpy(&o.font, r.bytes.data() + 12, sizeof o.font);
        std::size_t len = 0;
        while (len < U_LF_FACESIZE && o.font.lfFaceName[len]) ++len;
        std::vector<std::uint16_t> face(o.font.lfFaceName, o.font.lfFaceName + len);
        face.push_back(0);
        if (char* u = U_Utf16leToUtf8(face.data(), len, nullptr)) {
          o.face = FromUtf8(u);
          std::free(u);
        }
        Make(static_cast<std::uint32_t>(at(8)), o);
        break;
      }
      case U_EMR_SELECTOBJECT: Select(static_cast<std::uint32_t>(at(8))); break;
      case U_EMR_DELETEOBJECT: Delete(static_cast<std::uint32_t>(at(8))); break;
      case U_EMR_MOVETOEX:
        // The unclamped position is kept; clamping happens each time it is written.
        pos_ = {at(8), at(12)};
        Add(U_WMRMOVETO_set(P16(pos_.x, pos_.y)));
        break;
      case U_EMR_LINETO:
        pos_ = {at(8), at(12)};
        Add(U_WMRLINETO_set(P16(pos_.x, pos_.y)));
        break;
      case U_EMR_SETPIXELV: Add(U_WMRSETPIXEL_set(WmfColor(static_cast<std::uint32_t>(at(16))), P16(at(8), at(12)))); break;
      case U_EMR_RECTANGLE: Add(U_WMRRECTANGLE_set(R16(at(8), at(12), at(16), at(20)))); break;
      case U_EMR_ELLIPSE: Add(U_WMRELLIPSE_set(R16(at(8), at(12), at(16), at(20)))); break;
      case U_EMR_ROUNDRECT:
        Add(U_WMRROUNDRECT_set(S16(at(24)), S16(at(28)), R16(at(8), at(12), at(16), at(20))));
        break;
      case U_EMR_ARC:
        // The recording has the box first and then the start and end points, while the library
        // call wants the two points first. Chord and pie are the same.
        Add(U_WMRARC_set(P16(at(24), at(28)), P16(at(32), at(36)), R16(at(8), at(12), at(16), at(20))));
        break;
      case U_EMR_CHORD:
        Add(U_WMRCHORD_set(P16(at(24), at(28)), P16(at(32), at(36)), R16(at(8), at(12), at(16), at(20))));
        break;
      case U_EMR_PIE:
        Add(U_WMRPIE_set(P16(at(24), at(28)), P16(at(32), at(36)), R16(at(8), at(12), at(16), at(20))));
        break;
      case U_EMR_POLYLINE:
      case U_EMR_POLYGON: {
        const auto n = static_cast<std::uint32_t>(at(24));
        // The count is written as a signed 16-bit number, so a longer list is left out rather than
        // cut.
        if (r.bytes.size() < 28 || (r.bytes.size() - 28) / 8 < n || n > 32767) break;
        std::vector<U_POINT16> pts;
        for (std::uint32_t i = 0; i < n; ++i) pts.push_back(P16(at(28 + 8 * i), at(32 + 8 * i)));
        const auto count = static_cast<std::uint16_t>(n);
        Add(r.type == U_EMR_POLYLINE ? U_WMRPOLYLINE_set(count, pts.data()) : U_WMRPOLYGON_set(count, pts.data()));
        break;
      }
      case U_EMR_EXTTEXTOUTW: Text(r); break;
      case U_EMR_INTERSECTCLIPRECT: Add(U_WMRINTERSECTCLIPRECT_set(R16(at(8), at(12), at(16), at(20)))); break;
      case U_EMR_EXCLUDECLIPRECT: Add(U_WMREXCLUDECLIPRECT_set(R16(at(8), at(12), at(16), at(20)))); break;
      case U_EMR_EXTSELECTCLIPRGN: Clip(r); break;
      case U_EMR_STRETCHDIBITS: {
        U_EMRSTRETCHDIBITS b;
        // A key of -1 means a plain copy, done with the raster operation of the record itself.
        if (r.Read(b)) Dib(r, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, b.Dest, b.cDest, b.Src, b.cSrc, b.dwRop, -1);
        break;
      }
      case U_EMR_TRANSPARENTBLT: {
        U_EMRTRANSPARENTBLT b;
        // Masking to 24 bits keeps the key at 0 or above, so it cannot be taken for the -1 that
        // means no key.
        if (r.Read(b))
          Dib(r, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, b.Dest, b.cDest, b.Src, b.cSrc, U_SRCCOPY,
              static_cast<std::int64_t>(b.TColor & 0xFFFFFF));
        break;
      }
      case U_EMR_ALPHABLEND: {
        U_EMRALPHABLEND b;
        // The opacity runs from 0 to 255: 127 is just under half and is skipped, 128 is just over
        // and is copied in full.
        if (r.Read(b) && b.Blend.Global >= 128)
          Dib(r, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, b.Dest, b.cDest, b.Src, b.cSrc, U_SRCCOPY, -1);
        break;
      }
      default: break;
    }
  }

 private:
  // What is needed to write the object. Kinds share the fields: a pen uses style, width and color,
  // a brush style, color and hatch, a font only font and face.
  struct Object {
    enum Kind { kPen, kBrush, kFont } kind;
    std::uint16_t style, width;
    std::uint32_t color;
    std::uint16_t hatch;
    U_LOGFONT font;
    std::string face;  // Windows-1251
  };

  // Makes the object in the file's table; its slot is what later records name (the first slot
  // is 0), nothing when the record cannot be made.
  std::optional<std::uint32_t> Create(const Object& o) {
    // Receives the slot that the library takes from wht_ while it builds the record.
    std::uint32_t ih = 0;
    char* rec = nullptr;
    switch (o.kind) {
      case Object::kPen: rec = wcreatepenindirect_set(&ih, wht_, U_PEN_set(o.style, o.width, WmfColor(o.color))); break;
      case Object::kBrush:
        rec = wcreatebrushindirect_set(&ih, wht_, U_WLOGBRUSH_set(o.style, WmfColor(o.color), o.hatch));
        break;
      case Object::kFont: {
        // The name field holds 32 bytes with its terminator, so at most 31 are kept. The Russian
        // character set makes readers take the text bytes as Windows-1251, the encoding the
        // strings are written in.
        std::string face = o.face.substr(0, 31);
        U_FONT* f = U_FONT_set(S16(o.font.lfHeight), S16(o.font.lfWidth), S16(o.font.lfEscapement),
                               S16(o.font.lfOrientation), S16(o.font.lfWeight), o.font.lfItalic, o.font.lfUnderline,
                               o.font.lfStrikeOut, U_RUSSIAN_CHARSET, 0, 0, 0, 0, face.data());
        if (f) {
          rec = wcreatefontindirect_set(&ih, wht_, f);
          std::free(f);
        }
        break;
      }
    }
    // Noted before Add, which gives the record away; rec must not be used after it.
    const bool made = rec != nullptr;
    Add(rec);  // a record not made fails the file
    if (!made) return std::nullopt;
    return ih;
  }

  // Deleting first frees the slot of an earlier object under the same handle, so the new one may
  // take it. If the record cannot be made, the handle stays unknown and later selects of it are
  // ignored.
  void Make(std::uint32_t emfHandle, const Object& o) {
    Delete(emfHandle);
    if (const std::optional<std::uint32_t> ih = Create(o)) objects_[emfHandle] = {o, *ih};
  }

  // Writes the deletion and frees the slot for the next object. An unknown handle writes nothing,
  // which lets Make call this every time.
  void Delete(std::uint32_t emfHandle) {
    const auto it = objects_.find(emfHandle);
    if (it == objects_.end()) return;
    std::uint32_t ih = it->second.second;
    // Handles are reused. If pen 3 is deleted while selected and a brush is then made as 3, a
    // selectedPen_ still at 3 would make Clip select that brush.
    for (std::uint32_t* s : {&selectedPen_, &selectedBrush_, &selectedFont_})
      if (*s == emfHandle) *s = 0;
    Add(wdeleteobject_set(&ih, wht_));
    objects_.erase(it);
  }

  void SelectMade(std::uint32_t ih) { Add(wselectobject_set(ih, wht_)); }

  void Select(std::uint32_t handle) {
    if (handle & U_STOCK_OBJECT) {
      // The format has no stock objects: each one used is made once and kept.
      const std::uint32_t which = handle & ~U_STOCK_OBJECT;
      // Starts out as the white brush, so case 0 has nothing to change.
      Object o{Object::kBrush, U_BS_SOLID, 1, 0xFFFFFF, 0, {}, {}};
      switch (which) {
        case 0: break;                                                   // white brush
        case 4: o.color = 0; break;                                      // black brush
        case 5: o.style = U_BS_NULL; break;                              // null brush
        case 6: o = {Object::kPen, U_PS_SOLID, 1, 0xFFFFFF, 0, {}, {}}; break;  // white pen
        case 7: o = {Object::kPen, U_PS_SOLID, 1, 0, 0, {}, {}}; break;         // black pen
        case 8: o = {Object::kPen, U_PS_NULL, 1, 0, 0, {}, {}}; break;          // null pen
        default: return;                                                 // stock fonts stay as they are
      }
      const std::uint32_t key = handle;
      // The key keeps its stock bit, so it cannot meet the handle of an ordinary object in the
      // same map.
      if (!objects_.count(key)) {
        const std::optional<std::uint32_t> ih = Create(o);
        if (!ih) return;
        objects_[key] = {o, *ih};
      }
      Remember(key, o.kind);
      SelectMade(objects_[key].second);
      return;
    }
    const auto it = objects_.find(handle);
    if (it == objects_.end()) return;
    Remember(handle, it->second.first.kind);
    SelectMade(it->second.second);
  }

  // Each kind has its own place, as a device context holds one pen, one brush and one font at a
  // time. Clip reads all three back.
  void Remember(std::uint32_t handle, Object::Kind kind) {
    (kind == Object::kPen ? selectedPen_ : kind == Object::kBrush ? selectedBrush_ : selectedFont_) = handle;
  }

  void Text(const TMetaRecord& r) {
    U_EMREXTTEXTOUTW t;
    if (!r.Read(t)) return;
    const std::uint32_t n = t.emrtext.nChars, off = t.emrtext.offString;
    // The length is stored in 16 bits, hence the limit. The division by two keeps the room test
    // from overflowing.
    if (n == 0 || n > 32767 || off > r.bytes.size() || (r.bytes.size() - off) / 2 < n) return;
    std::vector<std::uint16_t> units(n + 1, 0);
    std::memcpy(units.data(), r.bytes.data() + off, 2 * static_cast<std::size_t>(n));
    char* utf8 = U_Utf16leToUtf8(units.data(), n, nullptr);
    if (!utf8) return;
    std::string text = FromUtf8(utf8);
    std::free(utf8);
    if (text.empty()) return;
    // The advances go along so that readers place each character as the recording did.
    std::vector<std::int16_t> dx(text.size(), 0);
    const std::size_t dxAt = static_cast<std::size_t>(r.Int(36 + 36));  // offDx of the text record
    // The advances are 32-bit values, one for each byte of the converted text, and are read only
    // if the whole array lies inside the record.
    if (dxAt <= r.bytes.size() && (r.bytes.size() - dxAt) / 4 >= text.size())
      for (std::size_t i = 0; i < text.size(); ++i) dx[i] = S16(r.Int(dxAt + 4 * i));
    // The rectangle is read only if its 16 bytes are present behind the fixed part; otherwise the
    // text goes out without the clipping option.
    const bool clipped = (t.emrtext.fOptions & U_ETO_CLIPPED) != 0 && r.bytes.size() >= sizeof t + 16;
    const U_RECT16 rect = clipped ? R16(r.Int(sizeof t), r.Int(sizeof t + 4), r.Int(sizeof t + 8), r.Int(sizeof t + 12))
                                  : R16(0, 0, 0, 0);
    // Added after dx was sized, and left out of the count below, so the zero ends the string
    // without being drawn.
    text.push_back('\0');
    Add(U_WMREXTTEXTOUT_set(P16(t.emrtext.ptlReference.x, t.emrtext.ptlReference.y),
                            static_cast<std::int16_t>(text.size() - 1), clipped ? U_ETO_CLIPPED : 0, text.data(),
                            dx.data(), rect));
  }

  // A new clip in place of the present one: back to the saved state without clipping, the
  // state the drawing relies on made again, then the region built from rectangles.
  void Clip(const TMetaRecord& r) {
    // All checks come before the first record is written, so a damaged region leaves the file's
    // present clip and state alone.
    if (r.bytes.size() < 16) return;
    const std::uint32_t cb = static_cast<std::uint32_t>(r.Int(8));
    TRegion region;
    bool none = cb == 0;
    if (!none) {
      if (r.bytes.size() < 16 + sizeof(U_RGNDATAHEADER)) return;
      U_RGNDATAHEADER h;
      std::memcpy(&h, r.bytes.data() + 16, sizeof h);
      const std::size_t first = 16 + sizeof h;
      if ((r.bytes.size() - first) / sizeof(U_RECTL) < h.nCount) return;
      for (std::uint32_t i = 0; i < h.nCount; ++i) {
        U_RECTL rc;
        std::memcpy(&rc, r.bytes.data() + first + i * sizeof rc, sizeof rc);
        TRegion sum;
        sum.Combine(region, TRegion::Rect(rc.left, rc.top, rc.right, rc.bottom), RGN_OR);
        region = sum;
      }
    }
    // The restore uses up the saved state, so it is saved again at once for the next clip record.
    // Saving must come before the new clip is cut, or the clip would be part of the state and
    // could not be removed again.
    Add(U_WMRRESTOREDC_set(-1));
    Add(U_WMRSAVEDC_set());
    // 0 stands for nothing selected. The count guards against a handle no longer in the map, since
    // objects_[h] would add an empty entry for it.
    for (std::uint32_t h : {selectedPen_, selectedBrush_, selectedFont_})
      if (h && objects_.count(h)) SelectMade(objects_[h].second);
    Add(U_WMRSETROP2_set(rop2_));
    Add(U_WMRSETBKMODE_set(bkMode_));
    Add(U_WMRSETTEXTCOLOR_set(WmfColor(textColor_)));
    Add(U_WMRSETBKCOLOR_set(WmfColor(bkColor_)));
    Add(U_WMRMOVETO_set(P16(pos_.x, pos_.y)));
    // Removing the clip is complete here: the restored state has none.
    if (none) return;
    // The format can only cut and exclude rectangles, so the region becomes its bounds less its
    // gaps. Two boxes from 0 to 10 and 20 to 30 across, both 0 to 10 high, give a cut to 0..30 and
    // one exclusion of 10..20.
    const TRect b = region.Bounds();
    Add(U_WMRINTERSECTCLIPRECT_set(R16(b.left, b.top, b.right, b.bottom)));
    TRegion holes;
    holes.Combine(TRegion::Rect(b.left, b.top, b.right, b.bottom), region, RGN_DIFF);
    for (const TRect& h : holes.Rects()) Add(U_WMREXCLUDECLIPRECT_set(R16(h.left, h.top, h.right, h.bottom)));
  }

  // A 24-bit picture of the record; with a key colour (key >= 0) its pixels of that colour
  // leave the target alone: the target is first cut by a mask, then the picture, with the key
  // pixels black, is painted in.
  void Dib(const TMetaRecord& r, std::uint32_t offBmi, std::uint32_t cbBmi, std::uint32_t offBits, std::uint32_t cbBits,
           U_POINTL dest, U_POINTL cDest, U_POINTL src, U_POINTL cSrc, std::uint32_t rop, std::int64_t key) {
    const std::size_t size = r.bytes.size();
    // Offsets are tested before the unsigned subtractions, which would wrap otherwise. The info
    // block and the pixels must lie wholly in the record, as both are handed to the library by
    // pointer.
    if (cbBmi < sizeof(U_BITMAPINFOHEADER) || offBmi > size || size - offBmi < cbBmi || offBits > size ||
        size - offBits < cbBits)
      return;
    U_BITMAPINFOHEADER h;
    std::memcpy(&h, r.bytes.data() + offBmi, sizeof h);
    if (h.biBitCount != 24 || h.biCompression != U_BI_RGB || h.biWidth <= 0 || h.biHeight <= 0) return;
    // Rows are padded to four bytes: 10 pixels take 30 bytes, 30 + 3 = 33, and clearing the low
    // two bits gives 32.
    const std::int64_t stride = (static_cast<std::int64_t>(h.biWidth) * 3 + 3) & ~std::int64_t{3};
    if (stride * h.biHeight > cbBits) return;
    const auto* bmi = reinterpret_cast<const U_BITMAPINFO*>(r.bytes.data() + offBmi);
    const char* px = reinterpret_cast<const char*>(r.bytes.data() + offBits);
    const U_POINT16 d = P16(dest.x, dest.y), cd = P16(cDest.x, cDest.y), s = P16(src.x, src.y), cs = P16(cSrc.x, cSrc.y);
    if (key < 0) {
      Add(U_WMRSTRETCHDIB_set(d, cd, s, cs, U_DIB_RGB_COLORS, rop, bmi, cbBits, px));
      return;
    }
    // Working copies, since the record is const. They keep the row padding, so the same header and
    // cbBits describe both.
    std::vector<char> mask(px, px + cbBits), picture(px, px + cbBits);
    const auto k = static_cast<std::uint32_t>(key);
    for (std::int64_t y = 0; y < h.biHeight; ++y)
      for (std::int64_t x = 0; x < h.biWidth; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * stride + 3 * x);
        // Pixels are stored blue, green, red and the key has red lowest: the bytes FF 00 80 give
        // 0xFF0080.
        const std::uint32_t c = static_cast<std::uint8_t>(px[at + 2]) | static_cast<std::uint8_t>(px[at + 1]) << 8 |
                                static_cast<std::uint32_t>(static_cast<std::uint8_t>(px[at])) << 16;
        // White in the mask keeps the target under AND, black clears it. With the key pixels of
        // the picture black, the OR that follows leaves the target there and sets the picture's
        // colour elsewhere.
        const char m = c == k ? static_cast<char>(0xFF) : 0;
        mask[at] = mask[at + 1] = mask[at + 2] = m;
        if (c == k) picture[at] = picture[at + 1] = picture[at + 2] = 0;
      }
    // The mask must go first: painting before it would have the picture's own pixels cleared by
    // the AND.
    Add(U_WMRSTRETCHDIB_set(d, cd, s, cs, U_DIB_RGB_COLORS, U_SRCAND, bmi, cbBits, mask.data()));
    Add(U_WMRSTRETCHDIB_set(d, cd, s, cs, U_DIB_RGB_COLORS, U_SRCPAINT, bmi, cbBits, picture.data()));
  }

  WMFTRACK* wt_;
  WMFHANDLES* wht_ = nullptr;
  bool ok_ = true;
  // The second half of the pair is the slot in the file's table, which need not resemble the
  // recorded handle.
  std::map<std::uint32_t, std::pair<Object, std::uint32_t>> objects_;  // by the records' handle
  std::uint32_t selectedPen_ = 0, selectedBrush_ = 0, selectedFont_ = 0;
  // These starting values are those of a fresh device context, so a Clip before any state record
  // writes back what was in force anyway.
  std::uint16_t rop2_ = U_R2_COPYPEN, bkMode_ = U_OPAQUE;
  std::uint32_t textColor_ = 0, bkColor_ = 0xFFFFFF;
  TPoint pos_;
};

}  // namespace

bool TMetafile::SaveWmfToFile(const std::string& path) const {
  if (path.empty()) return false;
  // The window extent and the header are built from these, so an empty picture still gets a box of
  // one pixel and a large one stays within 16 bits.
  const std::int32_t w = std::clamp(width_, 1, 32767), h = std::clamp(height_, 1, 32767);
  WMFTRACK* wt = nullptr;
  if (wmf_start(path.c_str(), 1 << 16, 1 << 16, &wt) != 0 || !wt) return false;
  // The call takes no track, so the mark is kept apart from wt and is cleared before this file's
  // first record.
  wmf_highwater(U_HIGHWATER_CLEAR);
  // Placeable: the picture's box in units of 96 per inch, one unit a pixel.
  U_PAIRF* size = U_PAIRF_set(static_cast<float>(w) / 96.0f, static_cast<float>(h) / 96.0f);
  // The size is in inches and is multiplied back by the 96: a width of 192 pixels is 2.0 inches,
  // again 192 units.
  char* header = size ? U_WMRHEADER_set(size, 96) : nullptr;
  std::free(size);
  bool ok = header && wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wt, 1) == 0;
  if (ok) {
    // The writer lives only in this block, so its handle table is gone before the track is freed
    // below.
    WmfWriter writer(wt);
    writer.Begin(w, h);
    for (const TMetaRecord& r : records_) writer.Play(r);
    writer.Add(U_WMREOF_set());
    // The file is finished only if every record went in; one failure is enough to make the result
    // false.
    ok = writer.Ok() && wmf_finish(wt) == 0;
  }
  wmf_free(&wt);
  return ok;
}

}  // namespace kv::platform
