#include "platform/metafile_canvas.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <uemf.h>
#include <uemf_utf.h>
}

#include "platform/bitmap.h"
#include "platform/codepage.h"

namespace kv::platform {

namespace {

U_POINTL Pt(std::int32_t x, std::int32_t y) { return point32_set(x, y); }
U_RECTL Rc(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return rectl_set(Pt(l, t), Pt(r, b)); }
U_COLORREF Cref(TColor c) { return colorref3_set(GetRValue(c), GetGValue(c), GetBValue(c)); }

U_RECTL BoundsOf(const std::vector<TPoint>& pts) {
  if (pts.empty()) return Rc(0, 0, 0, 0);
  std::int32_t l = pts[0].x, t = pts[0].y, r = l, b = t;
  for (const TPoint& p : pts) {
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return Rc(l, t, r, b);
}

std::uint32_t Rop2Of(TPenMode mode) {
  switch (mode) {
    case TPenMode::pmCopy: return U_R2_COPYPEN;
    case TPenMode::pmXor: return U_R2_XORPEN;
    case TPenMode::pmNotXor: return 10;
    case TPenMode::pmNot: return U_R2_NOT;
    case TPenMode::pmBlack: return 1;
    case TPenMode::pmWhite: return 16;
    case TPenMode::pmMerge: return 15;
    case TPenMode::pmMask: return 9;
    case TPenMode::pmNop: return 11;
    case TPenMode::pmNotCopy: return 4;
  }
  return U_R2_COPYPEN;
}

// UTF-16 of a Windows-1251 text; one unit per byte.
std::vector<std::uint16_t> Utf16(std::string_view text) {
  const std::string utf8 = ToUtf8(text);
  size_t len = 0;
  std::uint16_t* u = U_Utf8ToUtf16le(utf8.c_str(), 0, &len);
  std::vector<std::uint16_t> out;
  if (u) {
    out.assign(u, u + len);
    std::free(u);
  }
  return out;
}

enum ShapeKind { kRectangle, kEllipse, kRoundRect, kArc, kChord, kPie };
enum BlitKind { kCopy, kTransparent, kAlpha };

}  // namespace

std::int32_t TMetaRecord::Int(std::size_t offset) const {
  if (offset + 4 > bytes.size()) return 0;
  std::int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// ---- metafile ----

TMetafile::TMetafile() { Clear(); }
TMetafile::~TMetafile() = default;

void TMetafile::Clear() {
  records_.clear();
  handles_.assign(1, true);
  maxHandle_ = 0;
}

void TMetafile::Append(char* record) {
  if (!record) return;
  std::uint32_t type, size;
  std::memcpy(&type, record, 4);
  std::memcpy(&size, record + 4, 4);
  TMetaRecord r;
  r.type = type;
  r.bytes.assign(record, record + size);
  records_.push_back(std::move(r));
  std::free(record);
}

std::uint32_t TMetafile::NewHandle() {
  std::uint32_t h = 1;
  while (h < handles_.size() && handles_[h]) ++h;
  if (h == handles_.size()) handles_.push_back(false);
  handles_[h] = true;
  maxHandle_ = std::max(maxHandle_, h);
  return h;
}

void TMetafile::FreeHandle(std::uint32_t handle) {
  if (handle > 0 && handle < handles_.size()) handles_[handle] = false;
}

std::vector<std::uint8_t> TMetafile::FileBytes() const {
  const std::int32_t w = std::max(width_, 1), h = std::max(height_, 1);
  // A reference device of 96 pixels per inch.
  const U_SIZEL dev = sizel_set(w, h);
  const U_SIZEL mm = sizel_set(std::max(1, w * 254 / 960), std::max(1, h * 254 / 960));
  const U_RECTL bounds = Rc(0, 0, w - 1, h - 1);
  const U_RECTL frame = Rc(0, 0, (w * 2540) / 96, (h * 2540) / 96);
  char* hdr = U_EMRHEADER_set(bounds, frame, nullptr, 0, nullptr, dev, mm, 0);
  std::vector<std::uint8_t> out;
  if (!hdr) return out;
  std::uint32_t hsize;
  std::memcpy(&hsize, hdr + 4, 4);
  out.assign(hdr, hdr + hsize);
  std::free(hdr);
  for (const TMetaRecord& r : records_) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  // End record: no palette.
  const std::uint32_t eof[5] = {U_EMR_EOF, 20, 0, 16, 20};
  const auto* e = reinterpret_cast<const std::uint8_t*>(eof);
  out.insert(out.end(), e, e + sizeof eof);
  auto* header = reinterpret_cast<U_EMRHEADER*>(out.data());
  header->nBytes = static_cast<std::uint32_t>(out.size());
  header->nRecords = static_cast<std::uint32_t>(records_.size() + 2);
  header->nHandles = static_cast<std::uint16_t>(maxHandle_ + 1);
  return out;
}

bool TMetafile::SaveToFile(const std::string& path) const {
  if (!enhanced_) return SaveWmfToFile(path);
  if (path.size() >= 4) {
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".wmf") return SaveWmfToFile(path);
  }
  const std::vector<std::uint8_t> bytes = FileBytes();
  if (bytes.empty() || path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// ---- recording canvas ----

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile) : mf_(metafile), measure_(std::make_unique<TBitmap>(1, 1)) {
  mf_.Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
  mf_.Append(U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT | U_TA_NOUPDATECP));
}

TMetafileCanvas::~TMetafileCanvas() {
  // Stock objects back in, so that the canvas's own can go.
  if (penHandle_ || brushHandle_ || fontHandle_) {
    mf_.Append(U_EMRSELECTOBJECT_set(U_BLACK_PEN));
    mf_.Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH));
    mf_.Append(U_EMRSELECTOBJECT_set(U_SYSTEM_FONT));
  }
  for (std::uint32_t h : {penHandle_, brushHandle_, fontHandle_}) {
    if (!h) continue;
    mf_.Append(U_EMRDELETEOBJECT_set(h));
    mf_.FreeHandle(h);
  }
}

void TMetafileCanvas::SyncPen() {
  if (!penHandle_ || !(penMade_.color == pen_.color && penMade_.width == pen_.width &&
                       penMade_.style == pen_.style)) {
    const std::uint32_t old = penHandle_;
    penHandle_ = mf_.NewHandle();
    U_POINT width{std::max(pen_.width, 0), 0};
    mf_.Append(U_EMRCREATEPEN_set(penHandle_, logpen_set(static_cast<std::uint32_t>(pen_.style), width,
                                                         Cref(pen_.color))));
    mf_.Append(U_EMRSELECTOBJECT_set(penHandle_));
    if (old) {
      mf_.Append(U_EMRDELETEOBJECT_set(old));
      mf_.FreeHandle(old);
    }
    penMade_ = pen_;
    penSelected_ = true;
  } else if (!penSelected_) {
    mf_.Append(U_EMRSELECTOBJECT_set(penHandle_));
    penSelected_ = true;
  }
  SyncMode();
}

void TMetafileCanvas::SelectNullPen() {
  mf_.Append(U_EMRSELECTOBJECT_set(U_NULL_PEN));
  penSelected_ = false;
}

void TMetafileCanvas::SyncBrush() {
  if (!brushHandle_ || !(brushMade_.color == brush_.color && brushMade_.style == brush_.style)) {
    const std::uint32_t old = brushHandle_;
    brushHandle_ = mf_.NewHandle();
    std::uint32_t style = U_BS_SOLID;
    std::int32_t hatch = 0;
    switch (brush_.style) {
      case TBrushStyle::bsSolid: break;
      case TBrushStyle::bsClear: style = U_BS_NULL; break;
      default:
        style = U_BS_HATCHED;
        hatch = static_cast<int>(brush_.style) - static_cast<int>(TBrushStyle::bsHorizontal) + U_HS_HORIZONTAL;
        break;
    }
    mf_.Append(U_EMRCREATEBRUSHINDIRECT_set(brushHandle_, logbrush_set(style, Cref(brush_.color), hatch)));
    mf_.Append(U_EMRSELECTOBJECT_set(brushHandle_));
    if (old) {
      mf_.Append(U_EMRDELETEOBJECT_set(old));
      mf_.FreeHandle(old);
    }
    brushMade_ = brush_;
    brushSelected_ = true;
  } else if (!brushSelected_) {
    mf_.Append(U_EMRSELECTOBJECT_set(brushHandle_));
    brushSelected_ = true;
  }
}

void TMetafileCanvas::SyncFont() {
  if (fontHandle_ && fontMade_.name == font_.name && fontMade_.height == font_.height &&
      fontMade_.style == font_.style) {
    if (!fontSelected_) mf_.Append(U_EMRSELECTOBJECT_set(fontHandle_));
    fontSelected_ = true;
    return;
  }
  const std::uint32_t old = fontHandle_;
  fontHandle_ = mf_.NewHandle();
  std::uint16_t face[U_LF_FACESIZE] = {};
  size_t len = 0;
  if (std::uint16_t* u = U_Utf8ToUtf16le(font_.name.c_str(), 0, &len)) {
    std::memcpy(face, u, std::min<size_t>(len, U_LF_FACESIZE - 1) * 2);
    std::free(u);
  }
  const U_LOGFONT lf = logfont_set(font_.height, 0, 0, 0, (font_.style & fsBold) ? 700 : 400,
                                   (font_.style & fsItalic) ? 1 : 0, (font_.style & fsUnderline) ? 1 : 0,
                                   (font_.style & fsStrikeOut) ? 1 : 0, U_RUSSIAN_CHARSET, 0, 0, 0, 0, face);
  std::uint16_t full[U_LF_FULLFACESIZE] = {}, style[U_LF_FACESIZE] = {};
  U_LOGFONT_PANOSE elfw = logfont_panose_set(lf, full, style, 0, panose_set(0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  mf_.Append(U_EMREXTCREATEFONTINDIRECTW_set(fontHandle_, nullptr, reinterpret_cast<const char*>(&elfw)));
  mf_.Append(U_EMRSELECTOBJECT_set(fontHandle_));
  if (old) {
    mf_.Append(U_EMRDELETEOBJECT_set(old));
    mf_.FreeHandle(old);
  }
  fontMade_ = font_;
  fontSelected_ = true;
}

void TMetafileCanvas::SyncMode() {
  const int rop = static_cast<int>(Rop2Of(pen_.mode));
  if (rop != rop2_) {
    mf_.Append(U_EMRSETROP2_set(static_cast<std::uint32_t>(rop)));
    rop2_ = rop;
  }
}

void TMetafileCanvas::SyncPos() {
  if (recordedPos_ == pos_) return;
  mf_.Append(U_EMRMOVETOEX_set(Pt(pos_.x, pos_.y)));
  recordedPos_ = pos_;
}

void TMetafileCanvas::LineTo(std::int32_t x, std::int32_t y) {
  SyncPen();
  SyncPos();
  mf_.Append(U_EMRLINETO_set(Pt(x, y)));
  pos_ = recordedPos_ = {x, y};
}

void TMetafileCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  SyncPen();
  std::vector<U_POINTL> p;
  for (const TPoint& q : points) p.push_back(Pt(q.x, q.y));
  mf_.Append(U_EMRPOLYLINE_set(BoundsOf(points), static_cast<std::uint32_t>(p.size()), p.data()));
}

void TMetafileCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  SyncPen();
  SyncBrush();
  std::vector<U_POINTL> p;
  for (const TPoint& q : points) p.push_back(Pt(q.x, q.y));
  mf_.Append(U_EMRPOLYGON_set(BoundsOf(points), static_cast<std::uint32_t>(p.size()), p.data()));
}

void TMetafileCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor color) {
  mf_.Append(U_EMRSETPIXELV_set(Pt(x, y), Cref(color)));
}

TColor TMetafileCanvas::GetPixel(std::int32_t, std::int32_t) const { return 0; }

// A rectangle of the brush without an outline: a rectangle drawn with the null pen covers
// its box less the right and bottom edges, so the box is one larger.
void TMetafileCanvas::Fill(const TRect& rect, TColor color, bool invert) {
  if (rect.IsEmpty()) return;
  const TBrush keep = brush_;
  if (invert) brush_ = {0xFFFFFF, TBrushStyle::bsSolid};
  else brush_.color = color;
  SelectNullPen();
  SyncBrush();
  const int rop = invert ? U_R2_NOT : U_R2_COPYPEN;
  if (rop != rop2_) {
    mf_.Append(U_EMRSETROP2_set(static_cast<std::uint32_t>(rop)));
    rop2_ = rop;
  }
  mf_.Append(U_EMRRECTANGLE_set(Rc(rect.left, rect.top, rect.right + 1, rect.bottom + 1)));
  brush_ = keep;
}

void TMetafileCanvas::FillRect(const TRect& rect) {
  if (brush_.style == TBrushStyle::bsClear) return;
  Fill(rect, brush_.color, false);
}

void TMetafileCanvas::InvertRect(const TRect& rect) { Fill(rect, 0, true); }

void TMetafileCanvas::FrameRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  const TBrush keep = brush_;
  brush_.style = TBrushStyle::bsSolid;
  Fill({rect.left, rect.top, rect.right, rect.top + 1}, keep.color, false);
  Fill({rect.left, rect.bottom - 1, rect.right, rect.bottom}, keep.color, false);
  Fill({rect.left, rect.top, rect.left + 1, rect.bottom}, keep.color, false);
  Fill({rect.right - 1, rect.top, rect.right, rect.bottom}, keep.color, false);
  brush_ = keep;
}

void TMetafileCanvas::Shape(int kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t x3, std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  SyncPen();
  if (kind != kArc) SyncBrush();
  const U_RECTL box = Rc(x1, y1, x2, y2);
  switch (kind) {
    case kRectangle: mf_.Append(U_EMRRECTANGLE_set(box)); break;
    case kEllipse: mf_.Append(U_EMRELLIPSE_set(box)); break;
    case kRoundRect: mf_.Append(U_EMRROUNDRECT_set(box, sizel_set(x3, y3))); break;
    case kArc: mf_.Append(U_EMRARC_set(box, Pt(x3, y3), Pt(x4, y4))); break;
    case kChord: mf_.Append(U_EMRCHORD_set(box, Pt(x3, y3), Pt(x4, y4))); break;
    case kPie: mf_.Append(U_EMRPIE_set(box, Pt(x3, y3), Pt(x4, y4))); break;
  }
}

void TMetafileCanvas::Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  Shape(kRectangle, l, t, r, b);
}
void TMetafileCanvas::Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  Shape(kEllipse, l, t, r, b);
}
void TMetafileCanvas::RoundRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t cw,
                                std::int32_t ch) {
  Shape(kRoundRect, l, t, r, b, cw, ch);
}
void TMetafileCanvas::Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  Shape(kArc, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TMetafileCanvas::Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                            std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  Shape(kChord, x1, y1, x2, y2, x3, y3, x4, y4);
}
void TMetafileCanvas::Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  Shape(kPie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TMetafileCanvas::TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) {
  const std::vector<std::uint16_t> u = Utf16(text);
  if (u.empty()) return;
  SyncFont();
  mf_.Append(U_EMRSETTEXTCOLOR_set(Cref(font_.color)));
  const bool opaque = brush_.style == TBrushStyle::bsSolid;
  mf_.Append(U_EMRSETBKMODE_set(opaque ? U_OPAQUE : U_TRANSPARENT));
  if (opaque) mf_.Append(U_EMRSETBKCOLOR_set(Cref(brush_.color)));
  // Advances from the same font's metrics, so that readers place every character alike.
  std::vector<std::uint32_t> dx(u.size(), 0);
  int prev = 0;
  for (std::size_t i = 0; i < u.size() && i < text.size(); ++i) {
    const int w = TextWidth(text.substr(0, i + 1));
    dx[i] = static_cast<std::uint32_t>(std::max(0, w - prev));
    prev = w;
  }
  const bool clipped = !rect.IsEmpty();
  const U_RECTL rcl = clipped ? Rc(rect.left, rect.top, rect.right, rect.bottom) : Rc(0, 0, -1, -1);
  std::vector<std::uint16_t> str(u);
  char* emrtext = emrtext_set(Pt(x, y), static_cast<U_NUM_STR>(u.size()), 2, str.data(),
                              clipped ? U_ETO_CLIPPED : U_ETO_NONE, rcl, dx.data());
  if (!emrtext) return;
  const U_RECTL bounds = Rc(x, y, x + prev, y + TextHeight(text));
  mf_.Append(U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, 1.0f, 1.0f, reinterpret_cast<PU_EMRTEXT>(emrtext)));
  std::free(emrtext);
}

void TMetafileCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  TextRect({0, 0, 0, 0}, x, y, text);
  pos_ = {x + TextWidth(text), y};
}

int TMetafileCanvas::TextWidth(std::string_view text) const {
  measure_->Canvas().Font() = font_;
  return measure_->Canvas().TextWidth(text);
}

int TMetafileCanvas::TextHeight(std::string_view text) const {
  measure_->Canvas().Font() = font_;
  return measure_->Canvas().TextHeight(text);
}

// ---- clipping ----

TRegionKind TMetafileCanvas::SelectClipRgn(const TRegion* region) {
  if (!region) {
    hasClip_ = false;
    clip_ = TRegion();
    // The record library makes no record without region data; a copy of no data is the
    // default clip, so it is written here.
    auto* rec = static_cast<std::uint32_t*>(std::malloc(16));
    if (rec) {
      rec[0] = U_EMR_EXTSELECTCLIPRGN;
      rec[1] = 16;
      rec[2] = 0;
      rec[3] = U_RGN_COPY;
      mf_.Append(reinterpret_cast<char*>(rec));
    }
    return SIMPLEREGION;
  }
  clip_ = *region;
  hasClip_ = true;
  std::vector<U_RECTL> rects;
  for (const TRect& r : clip_.Rects()) rects.push_back(Rc(r.left, r.top, r.right, r.bottom));
  const TRect b = clip_.Bounds();
  PU_RGNDATA data = rgndata_set(rgndataheader_set(static_cast<U_NUM_RECTL>(rects.size()),
                                                  Rc(b.left, b.top, b.right, b.bottom)),
                                rects.empty() ? nullptr : rects.data());
  if (data) {
    mf_.Append(U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, data));
    std::free(data);
  }
  return clip_.Kind();
}

int TMetafileCanvas::GetClipRgn(TRegion& out) const {
  if (!hasClip_) return 0;
  out = clip_;
  return 1;
}

TRegionKind TMetafileCanvas::IntersectClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  mf_.Append(U_EMRINTERSECTCLIPRECT_set(Rc(l, t, r, b)));
  const TRegion base = hasClip_ ? clip_ : TRegion::Rect(0, 0, Width(), Height());
  clip_.Combine(base, TRegion::Rect(l, t, r, b), RGN_AND);
  hasClip_ = true;
  return clip_.Kind();
}

TRegionKind TMetafileCanvas::ExcludeClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  mf_.Append(U_EMREXCLUDECLIPRECT_set(Rc(l, t, r, b)));
  const TRegion base = hasClip_ ? clip_ : TRegion::Rect(0, 0, Width(), Height());
  clip_.Combine(base, TRegion::Rect(l, t, r, b), RGN_DIFF);
  hasClip_ = true;
  return clip_.Kind();
}

// ---- blits: the source rectangle goes along as a 24-bit device-independent bitmap ----

void TMetafileCanvas::Blit(const TRect& dest, const TBitmap& src, const TRect& srcRect, int how, std::uint32_t rop,
                           TColor key, std::uint8_t alpha) {
  const int w = srcRect.Width(), h = srcRect.Height();
  if (w <= 0 || h <= 0 || dest.IsEmpty()) return;
  const int stride = (w * 3 + 3) & ~3;
  std::vector<char> px(static_cast<std::size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y) {
    char* row = px.data() + static_cast<std::size_t>(h - 1 - y) * stride;  // bottom-up
    for (int x = 0; x < w; ++x) {
      const TColor c = src.Pixel(srcRect.left + x, srcRect.top + y);
      row[3 * x] = static_cast<char>(GetBValue(c));
      row[3 * x + 1] = static_cast<char>(GetGValue(c));
      row[3 * x + 2] = static_cast<char>(GetRValue(c));
    }
  }
  const auto cbPx = static_cast<std::uint32_t>(px.size());
  PU_BITMAPINFO bmi = bitmapinfo_set(bitmapinfoheader_set(w, h, 1, 24, U_BI_RGB, cbPx, 0, 0, 0, 0), nullptr);
  if (!bmi) return;
  const U_RECTL bounds = Rc(dest.left, dest.top, dest.right - 1, dest.bottom - 1);
  const U_POINTL d = Pt(dest.left, dest.top), cd = Pt(dest.Width(), dest.Height());
  const U_POINTL s = Pt(0, 0), cs = Pt(w, h);
  const U_XFORM identity = xform_set(1, 0, 0, 1, 0, 0);
  switch (how) {
    case kCopy:
      mf_.Append(U_EMRSTRETCHDIBITS_set(bounds, d, cd, s, cs, U_DIB_RGB_COLORS, rop, bmi, cbPx, px.data()));
      break;
    case kTransparent:
      mf_.Append(U_EMRTRANSPARENTBLT_set(bounds, d, cd, s, cs, identity, Cref(0xFFFFFF), U_DIB_RGB_COLORS,
                                         key & 0xFFFFFF, bmi, cbPx, px.data()));
      break;
    case kAlpha: {
      const U_BLEND blend{0, 0, alpha, 0};
      mf_.Append(U_EMRALPHABLEND_set(bounds, d, cd, s, cs, identity, Cref(0xFFFFFF), U_DIB_RGB_COLORS, blend, bmi,
                                     cbPx, px.data()));
      break;
    }
  }
  std::free(bmi);
}

void TMetafileCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) {
  const TRect dest{x, y, x + bitmap.Width(), y + bitmap.Height()}, src{0, 0, bitmap.Width(), bitmap.Height()};
  if (bitmap.Transparent()) {
    Blit(dest, bitmap, src, kTransparent, 0, bitmap.TransparentColor(), 0);
  } else {
    Blit(dest, bitmap, src, kCopy, SRCCOPY, 0, 0);
  }
}

void TMetafileCanvas::BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
                             std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
  Blit({x, y, x + w, y + h}, src, {sx, sy, sx + w, sy + h}, kCopy, rop, 0, 0);
}

void TMetafileCanvas::StretchDraw(const TRect& dest, const TBitmap& src) {
  Blit(dest, src, {0, 0, src.Width(), src.Height()}, kCopy, SRCCOPY, 0, 0);
}

void TMetafileCanvas::CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) {
  Blit(dest, src, srcRect, kCopy, SRCCOPY, 0, 0);
}

void TMetafileCanvas::TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect,
                                     TColor transparent) {
  Blit(dest, src, srcRect, kTransparent, 0, transparent, 0);
}

void TMetafileCanvas::AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint8_t alpha) {
  Blit(dest, src, srcRect, kAlpha, 0, 0, alpha);
}

}  // namespace kv::platform
