/*
 * Plays a Windows metafile onto a new bitmap, record by record. WindowsMetafilePicture asks
 * FrameOf for the picture's logical frame and the first record, sizes the bitmap from that frame
 * and passes each record to a TPlayer. The player keeps the drawing state a device context would
 * have (mapping, colours, object table, saved states) and turns logical coordinates into pixels
 * before calling the canvas. Records act on the state left by earlier ones, so they must be played
 * in file order. A damaged record ends the playing, and what was drawn until then is returned.
 */
#include "platform/wmf_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::platform {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Record functions, by their numbers in the format.
enum : std::uint16_t {
  kEof = 0x0000,
  kSaveDc = 0x001E,
  kSetBkMode = 0x0102,
  kSetRop2 = 0x0104,
  kRestoreDc = 0x0127,
  kSelectObject = 0x012D,
  kSetTextAlign = 0x012E,
  kDeleteObject = 0x01F0,
  kSetBkColor = 0x0201,
  kSetTextColor = 0x0209,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kSetViewportOrg = 0x020D,
  kSetViewportExt = 0x020E,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kCreatePen = 0x02FA,
  kCreateFont = 0x02FB,
  kCreateBrush = 0x02FC,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kExcludeClipRect = 0x0415,
  kIntersectClipRect = 0x0416,
  kEllipse = 0x0418,
  kRectangle = 0x041B,
  kSetPixel = 0x041F,
  kTextOut = 0x0521,
  kPolyPolygon = 0x0538,
  kRoundRect = 0x061C,
  kPatBlt = 0x061D,
  kArc = 0x0817,
  kPie = 0x081A,
  kChord = 0x0830,
  kDibBitBlt = 0x0940,
  kExtTextOut = 0x0A32,
  kDibStretchBlt = 0x0B41,
  kStretchDib = 0x0F43,
  // Objects that take a slot of the table without drawing here.
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kDibCreatePatternBrush = 0x0142,
  kCreateRegion = 0x06FF,
};

// Little-endian reads inside a span; 0 past its end.
struct TSpan {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  // Reading 0 past the end lets Play take parameters of short records without a check; only counts
  // and raw byte ranges need one. U32 is made of two such reads, so a value cut in half keeps its
  // low word.
  std::uint16_t U16(std::size_t at) const { return at + 2 <= size ? static_cast<std::uint16_t>(data[at] | data[at + 1] << 8) : 0; }
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
};

// A device-independent bitmap (its info header, colours and bits) as the platform's bitmap,
// through the file form every bitmap reader takes.
std::optional<TBitmap> DibPicture(const std::uint8_t* dib, std::size_t size) {
  // 40 bytes is the smallest header handled; the older 12-byte form is refused.
  if (size < 40) return std::nullopt;
  TSpan s{dib, size};
  const std::uint32_t headerSize = s.U32(0), bits = s.U16(14), compression = s.U32(16);
  std::uint32_t colours = s.U32(32);
  if (headerSize < 40 || headerSize > size) return std::nullopt;
  // A colour count of 0 means a full table at 8 bits or fewer: 4 bits give 16 colours.
  if (colours == 0 && bits <= 8) colours = 1u << bits;
  // Also keeps the offset computed next from overflowing.
  if (colours > 256) return std::nullopt;
  // Where the pixels start in the file form: a 40-byte header with 256 colours gives 14 + 40 +
  // 1024 = 1078.
  std::uint32_t offset = 14 + headerSize + 4 * colours;
  // Longer headers hold the masks within themselves, so only the 40-byte one has them behind it.
  if (compression == 3 && headerSize == 40) offset += 12;  // the three masks after the header
  // The 14-byte file header that a bitmap inside a metafile lacks; its reserved bytes 6 to 9 stay
  // zero.
  std::string file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  const auto put32 = [&file](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  put32(2, static_cast<std::uint32_t>(14 + size));
  put32(10, offset);
  file.append(reinterpret_cast<const char*>(dib), size);
  TBitmap picture;
  if (!picture.LoadFromBytes(file) || picture.Empty()) return std::nullopt;
  return picture;
}

// Draws on the canvas of a bitmap it only refers to, so the bitmap must outlive the player.
// Current pen, brush, font and clip live in the canvas; what the canvas has no place for lives in
// state_.
class TPlayer {
 public:
  TPlayer(TBitmap& target, int winLeft, int winTop, int winWidth, int winHeight)
      : c_(target.Canvas()), width_(target.Width()), height_(target.Height()) {
    // The frame is mapped onto the whole bitmap until records say otherwise, so a file that sets
    // no window still fills the picture.
    state_.winOrgX = winLeft, state_.winOrgY = winTop, state_.winExtX = winWidth, state_.winExtY = winHeight;
    state_.vpExtX = width_, state_.vpExtY = height_;
    // The ground is painted white first, and only then are pen and brush put back to their
    // defaults for the records.
    c_.Brush() = {0xFFFFFF, TBrushStyle::bsSolid};
    c_.FillRect({0, 0, width_, height_});
    c_.Pen() = TPen{};
    c_.Brush() = TBrush{};
  }

  // One record: its function and parameters.
  void Play(std::uint16_t function, const TSpan& p) {
    // Parameters are stored last argument first, so y comes before x and bottom before left. The
    // point arrays of polylines and polygons are the exception: x, then y.
    switch (function) {
      case kSetBkMode: state_.opaque = p.U16(0) == 2; break;
      case kSetRop2: c_.Pen().mode = ModeOf(p.U16(0)); break;
      case kSetTextAlign: state_.align = p.U16(0); break;
      case kSetBkColor: state_.back = Colour(p.U32(0)); break;
      case kSetTextColor: state_.text = Colour(p.U32(0)); break;
      case kSetWindowOrg: state_.winOrgY = p.S16(0), state_.winOrgX = p.S16(2); break;
      case kSetWindowExt:
        // A zero window extent would make sx() or sy() divide by zero, and a zero viewport extent
        // would flatten the picture, so such records leave the old values.
        if (p.S16(0) != 0 && p.S16(2) != 0) state_.winExtY = p.S16(0), state_.winExtX = p.S16(2);
        break;
      case kSetViewportOrg: state_.vpOrgY = p.S16(0), state_.vpOrgX = p.S16(2); break;
      case kSetViewportExt:
        if (p.S16(0) != 0 && p.S16(2) != 0) state_.vpExtY = p.S16(0), state_.vpExtX = p.S16(2);
        break;
      case kSaveDc: saved_.push_back({state_, c_.Pen(), c_.Brush(), c_.Font(), Clip()}); break;
      case kRestoreDc: Restore(p.S16(0)); break;
      case kCreatePen: {
        TObject o = TObject::Of(TObject::Pen);
        // The style is in the low four bits; the bits above describe line ends and joins.
        const int style = p.U16(0) & 0x0F;
        o.pen.style = style <= 5 ? static_cast<TPenStyle>(style) : TPenStyle::psSolid;
        o.pen.width = p.S16(2);
        // The width is a point, x at 2 and y at 4, which is why the colour starts at 6.
        o.pen.color = Colour(p.U32(6));
        Add(o);
        break;
      }
      case kCreateBrush: {
        TObject o = TObject::Of(TObject::Brush);
        const int style = p.U16(0), hatch = p.U16(6);
        o.brush.color = Colour(p.U32(2));
        // Style 1 is the hollow brush. Hatches 0 to 5 are added to bsHorizontal, so the six hatch
        // styles of TBrushStyle must stay consecutive and in the format's order.
        if (style == 1)
          o.brush.style = TBrushStyle::bsClear;
        else if (style == 2 && hatch <= 5)
          o.brush.style = static_cast<TBrushStyle>(static_cast<int>(TBrushStyle::bsHorizontal) + hatch);
        else
          o.brush.style = TBrushStyle::bsSolid;
        Add(o);
        break;
      }
      case kCreateFont: {
        TObject o = TObject::Of(TObject::Font);
        // Kept apart from the font because it is logical; Text scales it.
        o.fontHeight = p.S16(0);
        // Weight 600 and above counts as bold. Italic and underline are the two bytes of the word
        // at 10, strike-out the low byte of the word at 12.
        o.font.style = (p.S16(8) >= 600 ? fsBold : 0u) | (p.U16(10) & 0xFF ? fsItalic : 0u) |
                       (p.U16(10) >> 8 ? fsUnderline : 0u) | (p.U16(12) & 0xFF ? fsStrikeOut : 0u);
        std::string face;
        // The face name fills at most 32 bytes and ends at a zero or with the record.
        for (std::size_t i = 18; i < p.size && i < 18 + 32 && p.data[i]; ++i) face += static_cast<char>(p.data[i]);
        if (!face.empty()) o.font.name = face;
        Add(o);
        break;
      }
      // Later records name objects by slot number, so even an object that draws nothing must take
      // its slot, or the following ones would shift.
      case kCreatePalette:
      case kCreatePatternBrush:
      case kDibCreatePatternBrush:
      case kCreateRegion: Add(TObject::Of(TObject::Other)); break;
      case kSelectObject: Select(p.U16(0)); break;
      case kDeleteObject:
        // The slot is emptied, not erased, so the numbers of the other objects stay valid. A
        // selected object stays in use, as the canvas holds its own copy.
        if (p.U16(0) < objects_.size()) objects_[p.U16(0)].reset();
        break;
      case kMoveTo: MoveTo(p.S16(2), p.S16(0)); break;
      case kLineTo: LineTo(p.S16(2), p.S16(0)); break;
      case kSetPixel: {
        const TPoint at = Device(p.S16(6), p.S16(4));
        c_.SetPixel(at.x, at.y, Colour(p.U32(0)));
        break;
      }
      case kRectangle: Shape(p, [&](const TRect& r) { c_.Rectangle(r.left, r.top, r.right, r.bottom); }); break;
      case kEllipse: Shape(p, [&](const TRect& r) { c_.Ellipse(r.left, r.top, r.right, r.bottom); }); break;
      case kRoundRect: {
        // The corner's height and width come first at 0 and 2, so the box starts at 4.
        const TRect r = Box(p.S16(10), p.S16(8), p.S16(6), p.S16(4));
        c_.RoundRect(r.left, r.top, r.right, r.bottom, Length(p.S16(2), sx()), Length(p.S16(0), sy()));
        break;
      }
      case kArc:
      case kPie:
      case kChord: Curve(function, p); break;
      case kPolyline:
      case kPolygon: {
        const std::size_t n = p.U16(0);
        // The count comes from the file; a record too short for its points is skipped whole rather
        // than drawn with zeros.
        if (2 + 4 * n > p.size) break;
        std::vector<TPoint> points;
        for (std::size_t i = 0; i < n; ++i) points.push_back(Device(p.S16(2 + 4 * i), p.S16(4 + 4 * i)));
        function == kPolyline ? c_.Polyline(points) : c_.Polygon(points);
        break;
      }
      case kPolyPolygon: {
        const std::size_t polygons = p.U16(0);
        // The points of all polygons follow the table of counts, and at runs on through them. With
        // counts 3 and 4 the first polygon starts at 2 + 4 = 6 and the second at 6 + 12 = 18.
        std::size_t at = 2 + 2 * polygons;
        if (at > p.size) break;
        for (std::size_t k = 0; k < polygons; ++k) {
          const std::size_t n = p.U16(2 + 2 * k);
          // Polygons before the one that is cut short have been drawn and stay.
          if (at + 4 * n > p.size) break;
          std::vector<TPoint> points;
          for (std::size_t i = 0; i < n; ++i, at += 4) points.push_back(Device(p.S16(at), p.S16(at + 2)));
          c_.Polygon(points);
        }
        break;
      }
      case kTextOut: {
        // The text is padded to whole words and the position follows it: 5 characters take 3
        // words, so y is at 8 and x at 10.
        const std::size_t n = p.U16(0), words = (n + 1) / 2;
        if (2 + 2 * words + 4 > p.size) break;
        Text(p.S16(2 + 2 * words + 2), p.S16(2 + 2 * words), std::string_view(reinterpret_cast<const char*>(p.data + 2), n));
        break;
      }
      case kExtTextOut: {
        const std::size_t n = p.U16(4);
        const std::uint16_t options = p.U16(6);
        const std::size_t at = (options & 0x0006) ? 16 : 8;  // a rectangle when opaque or clipped
        // The text has its own check because it is taken straight from the bytes, past the
        // zero-filling reads.
        if (at + n > p.size) break;
        Text(p.S16(2), p.S16(0), std::string_view(reinterpret_cast<const char*>(p.data + at), n));
        break;
      }
      case kIntersectClipRect:
      case kExcludeClipRect: {
        const TRect r = Box(p.S16(6), p.S16(4), p.S16(2), p.S16(0));
        function == kIntersectClipRect ? c_.IntersectClipRect(r.left, r.top, r.right, r.bottom)
                                       : c_.ExcludeClipRect(r.left, r.top, r.right, r.bottom);
        break;
      }
      case kPatBlt: {
        // Width and height are added while still logical, so the far edges round like the edges of
        // neighbouring shapes.
        const TRect r = Box(p.S16(10), p.S16(8), p.S16(10) + p.S16(6), p.S16(8) + p.S16(4));
        // The fill may borrow the brush for black or white; the selected one must be back for the
        // next record.
        const TBrush keep = c_.Brush();
        if (p.U32(0) == BLACKNESS) c_.Brush() = {0, TBrushStyle::bsSolid};
        if (p.U32(0) == WHITENESS) c_.Brush() = {0xFFFFFF, TBrushStyle::bsSolid};
        if (c_.Brush().style != TBrushStyle::bsClear) c_.FillRect(r);
        c_.Brush() = keep;
        break;
      }
      case kStretchDib:  // rop, usage, source h w y x, destination h w y x, the bitmap
        Blit(p, 22, Box(p.S16(20), p.S16(18), p.S16(20) + p.S16(16), p.S16(18) + p.S16(14)));
        break;
      case kDibStretchBlt:  // rop, source h w y x, destination h w y x, the bitmap
        Blit(p, 20, Box(p.S16(18), p.S16(16), p.S16(18) + p.S16(14), p.S16(16) + p.S16(12)));
        break;
      case kDibBitBlt:  // rop, source y x, height, width, destination y x, the bitmap
        Blit(p, 16, Box(p.S16(14), p.S16(12), p.S16(14) + p.S16(10), p.S16(12) + p.S16(8)));
        break;
      default: break;
    }
  }

 private:
  // The part of the drawing state that SaveDc must copy besides the canvas's own pen, brush, font
  // and clip. A new setting that a record can change belongs here, or RestoreDc will not bring it
  // back.
  struct TState {
    int winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    int vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    TColor text = 0, back = 0xFFFFFF;
    bool opaque = true;
    std::uint16_t align = 0;
    int fontHeight = 0;  // logical, as the font record gave it
  };
  // An entry of the object table; only the member that matches kind carries meaning.
  struct TObject {
    enum TKind { Pen, Brush, Font, Other };
    static TObject Of(TKind kind) {
      TObject o;
      o.kind = kind;
      return o;
    }
    TKind kind = Other;
    TPen pen;
    TBrush brush;
    TFont font;
    int fontHeight = 0;
  };
  struct TSaved {
    TState state;
    TPen pen;
    TBrush brush;
    TFont font;
    // Empty when the canvas had no clip region, which Restore turns into removing the clip.
    std::optional<TRegion> clip;
  };

  // The top byte of a colour value is not part of its red, green and blue.
  static TColor Colour(std::uint32_t c) { return c & 0xFFFFFF; }
  // Raster operations without a case here draw as plain copy.
  static TPenMode ModeOf(std::uint16_t rop2) {
    switch (rop2) {
      case 1: return TPenMode::pmBlack;
      case 6: return TPenMode::pmNot;
      case 7: return TPenMode::pmXor;
      case 10: return TPenMode::pmNotXor;
      case 16: return TPenMode::pmWhite;
      default: return TPenMode::pmCopy;
    }
  }
  // Pixels per logical unit, negative when an axis is mirrored. The divisor is not zero: FrameOf
  // refuses an empty frame and Play ignores zero extents.
  double sx() const { return static_cast<double>(state_.vpExtX) / state_.winExtX; }
  double sy() const { return static_cast<double>(state_.vpExtY) / state_.winExtY; }
  // Limits far-off points to a million pixels either way, so they fit the canvas's integers.
  static std::int32_t Clamp(double v) { return static_cast<std::int32_t>(std::clamp(std::lround(v), -1000000L, 1000000L)); }
  // With a window of 1000 by 500 from the origin on a bitmap of 200 by 100, logical (500, 250)
  // gives (100, 50).
  TPoint Device(int x, int y) const {
    return {Clamp(state_.vpOrgX + (x - state_.winOrgX) * sx()), Clamp(state_.vpOrgY + (y - state_.winOrgY) * sy())};
  }
  static int Length(int logical, double scale) { return Clamp(std::abs(logical * scale)); }
  // A rectangle of two logical corners, its corners in order on the device.
  TRect Box(int left, int top, int right, int bottom) const {
    // On a mirrored axis the logical left lands right of the logical right, hence the sorting.
    const TPoint a = Device(left, top), b = Device(right, bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  template <typename F>
  void Shape(const TSpan& p, F draw) {
    draw(Box(p.S16(6), p.S16(4), p.S16(2), p.S16(0)));
  }
  void Curve(std::uint16_t function, const TSpan& p) {
    const TRect r = Box(p.S16(14), p.S16(12), p.S16(10), p.S16(8));
    const TPoint start = Device(p.S16(6), p.S16(4)), end = Device(p.S16(2), p.S16(0));
    // The logical system turned upside down turns the arc's direction with it.
    const bool flipped = (sx() < 0) != (sy() < 0);
    const TPoint a = flipped ? end : start, b = flipped ? start : end;
    if (function == kArc) c_.Arc(r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
    if (function == kPie) c_.Pie(r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
    if (function == kChord) c_.Chord(r.left, r.top, r.right, r.bottom, a.x, a.y, b.x, b.y);
  }
  void MoveTo(int x, int y) {
    const TPoint at = Device(x, y);
    c_.MoveTo(at.x, at.y);
  }
  void LineTo(int x, int y) {
    const TPoint at = Device(x, y);
    c_.LineTo(at.x, at.y);
  }
  void Add(const TObject& o) {
    // The format numbers objects by the lowest free slot: after creating 0, 1 and 2 and deleting
    // 1, the next object must become 1.
    auto slot = std::find_if(objects_.begin(), objects_.end(), [](const auto& s) { return !s.has_value(); });
    if (slot == objects_.end()) {
      // Slot numbers in records are 16 bits wide.
      if (objects_.size() >= 0xFFFF) return;
      objects_.emplace_back(o);
    } else {
      *slot = o;
    }
  }
  void Select(std::uint16_t index) {
    // A number with no object behind it leaves the current selection alone.
    if (index >= objects_.size() || !objects_[index]) return;
    const TObject& o = *objects_[index];
    switch (o.kind) {
      case TObject::Pen: {
        // The drawing mode is set by SetRop2 and is not part of the pen object, so it has to
        // survive a change of pen.
        const TPenMode mode = c_.Pen().mode;
        c_.Pen() = o.pen;
        c_.Pen().mode = mode;
        // Scaled by the mapping in force at selection, and at least one pixel so that thin lines
        // do not vanish.
        c_.Pen().width = std::max(1, Length(o.pen.width, sx()));
        break;
      }
      case TObject::Brush: c_.Brush() = o.brush; break;
      case TObject::Font:
        c_.Font() = o.font;
        state_.fontHeight = o.fontHeight;
        break;
      case TObject::Other: break;
    }
  }
  std::optional<TRegion> Clip() const {
    TRegion r;
    if (c_.GetClipRgn(r) != 1) return std::nullopt;
    return r;
  }
  void Restore(int which) {
    if (saved_.empty()) return;
    // Negative: counted back from the last saved; positive: that saved state, counted from 1.
    const long at = which < 0 ? static_cast<long>(saved_.size()) + which : which - 1;
    // Also refuses 0, which gives -1 here.
    if (at < 0 || at >= static_cast<long>(saved_.size())) return;
    // Copied, since the resize destroys the entry. The chosen state and the later ones go: with
    // three saved, -1 takes the third and leaves two, while 1 takes the first and leaves none.
    const TSaved s = saved_[static_cast<std::size_t>(at)];
    saved_.resize(static_cast<std::size_t>(at));
    state_ = s.state;
    c_.Pen() = s.pen;
    c_.Brush() = s.brush;
    c_.Font() = s.font;
    c_.SelectClipRgn(s.clip ? &*s.clip : nullptr);
  }
  // Font and brush are changed for this one call and put back, because the brush also fills shapes
  // and the font's height depends on the mapping.
  void Text(int x, int y, std::string_view text) {
    if (text.empty()) return;
    const TFont keepFont = c_.Font();
    const TBrush keepBrush = c_.Brush();
    // Scaled here and not at selection, so a window set after the font was selected still counts.
    // Height 0 leaves the font's own.
    if (state_.fontHeight != 0) c_.Font().height = -std::max(1, Length(std::abs(state_.fontHeight), sy()));
    c_.Font().color = state_.text;
    // Opaque mode fills the ground behind the letters through the brush.
    c_.Brush() = {state_.back, state_.opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear};
    TPoint at = Device(x, y);
    // Two fields of the alignment word, measured only now because the text's size depends on the
    // font set above. The base line is taken at four fifths of the height: 20 pixels move the text
    // up by 16.
    const std::uint16_t horizontal = state_.align & 0x06, vertical = state_.align & 0x18;
    if (horizontal == 6) at.x -= c_.TextWidth(text) / 2;  // centred
    if (horizontal == 2) at.x -= c_.TextWidth(text);      // right
    if (vertical == 8) at.y -= c_.TextHeight(text);       // bottom
    if (vertical == 24) at.y -= c_.TextHeight(text) * 4 / 5;  // base line
    c_.TextOut(at.x, at.y, text);
    c_.Font() = keepFont;
    c_.Brush() = keepBrush;
  }
  // Stretches the whole bitmap over the destination; one that DibPicture cannot read draws nothing
  // and playing goes on.
  void Blit(const TSpan& p, std::size_t dibAt, const TRect& dest) {
    if (dibAt >= p.size || dest.IsEmpty()) return;
    if (const std::optional<TBitmap> picture = DibPicture(p.data + dibAt, p.size - dibAt)) c_.StretchDraw(dest, *picture);
  }

  TCanvas& c_;
  int width_, height_;
  TState state_;
  std::vector<std::optional<TObject>> objects_;
  std::vector<TSaved> saved_;
};

// Where the records start and the frame: the placeable box, else the window the records set.
struct TFrame {
  // A frame taken from the window records may have a negative width or height, which makes the
  // player mirror the picture.
  std::size_t records = 0;
  int left = 0, top = 0, width = 0, height = 0;
  int inch = 96;
};

// Gives nothing when the header is not a metafile's or no frame of non-zero size can be found.
std::optional<TFrame> FrameOf(const TSpan& file) {
  TFrame f;
  std::size_t at = 0;
  if (file.U32(0) == kPlaceableKey) {
    if (file.size < 22) return std::nullopt;
    const int left = file.S16(6), top = file.S16(8), right = file.S16(10), bottom = file.S16(12);
    f.left = std::min(left, right), f.top = std::min(top, bottom);
    f.width = std::abs(right - left), f.height = std::abs(bottom - top);
    // Units per inch of the box; 0 is read as 1440.
    f.inch = file.U16(14) ? file.U16(14) : 1440;
    at = 22;
  }
  // The header: its type (1 memory, 2 disk) and its size in words (9).
  if (file.size < at + 18 || (file.U16(at) != 1 && file.U16(at) != 2) || file.U16(at + 2) != 9) return std::nullopt;
  f.records = at + 18;
  if (f.width > 0 && f.height > 0) return f;
  // No box: the window's origin and extent as the records set them first.
  bool origin = false, extent = false;
  for (std::size_t r = f.records; r + 6 <= file.size;) {
    // Record sizes are in 16-bit words. In 64 bits the doubling cannot wrap, so the comparison
    // with the bytes left holds for every value.
    const std::uint64_t bytes = 2ull * file.U32(r);
    const std::uint16_t function = file.U16(r + 4);
    // A record is at least its 6-byte head; a smaller size would stall the walk, a size of 0
    // forever.
    if (bytes < 6 || bytes > file.size - r || function == kEof) break;
    // Two parameter words need 10 bytes in all; only the first record of each kind counts.
    if (function == kSetWindowOrg && !origin && bytes >= 10) f.top = file.S16(r + 6), f.left = file.S16(r + 8), origin = true;
    if (function == kSetWindowExt && !extent && bytes >= 10)
      f.height = file.S16(r + 6), f.width = file.S16(r + 8), extent = true;
    r += bytes;
  }
  if (!extent || f.width == 0 || f.height == 0) return std::nullopt;
  // The window's signs turn the picture: the frame keeps them, the size is their magnitude.
  f.inch = 96;
  return f;
}

}  // namespace

// A quick look at the first bytes only; a file that passes may still give no picture.
bool LooksLikeWindowsMetafile(std::string_view bytes) {
  const TSpan s{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  if (s.U32(0) == kPlaceableKey) return true;
  return s.size >= 18 && (s.U16(0) == 1 || s.U16(0) == 2) && s.U16(2) == 9 && (s.U16(4) == 0x0300 || s.U16(4) == 0x0100);
}

std::optional<TBitmap> WindowsMetafilePicture(std::string_view bytes, int largestSide) {
  const TSpan file{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  const std::optional<TFrame> frame = FrameOf(file);
  if (!frame) return std::nullopt;
  // The size in pixels at 96 per inch: 2880 units at 1440 per inch give 192.
  const double width = std::abs(static_cast<double>(frame->width)) * 96.0 / frame->inch;
  const double height = std::abs(static_cast<double>(frame->height)) * 96.0 / frame->inch;
  // Shrinks to largestSide but does not enlarge: 192 by 96 with a limit of 100 becomes 100 by 50.
  // A limit below 1 counts as 1.
  const double scale = std::min(1.0, std::max(1, largestSide) / std::max(width, height));
  TBitmap picture(std::max(1, static_cast<int>(std::lround(width * scale))),
                  std::max(1, static_cast<int>(std::lround(height * scale))));
  TPlayer player(picture, frame->left, frame->top, frame->width, frame->height);
  // The same walk and the same stops as in FrameOf; the two must agree on where records begin.
  for (std::size_t r = frame->records; r + 6 <= file.size;) {
    const std::uint64_t size = 2ull * file.U32(r);
    const std::uint16_t function = file.U16(r + 4);
    if (size < 6 || size > file.size - r || function == kEof) break;
    // The span starts after the head, so offsets in Play count from the first parameter.
    player.Play(function, TSpan{file.data + r + 6, static_cast<std::size_t>(size - 6)});
    r += size;
  }
  return picture;
}

}  // namespace kv::platform
