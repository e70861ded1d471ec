#pragma once
// Enhanced metafiles: TMetafile holds the drawing records of one picture and writes them as a
// standard .emf file (or, for the older readers, a .wmf file); TMetafileCanvas records every canvas call into one as EMF records
// (pen, brush and font objects are created and selected when their state changes). The
// records keep GDI's own conventions, so a reader replays exactly the calls made.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace kv::platform {

// One EMF record: its type (EMR_ number) and its whole bytes, type and size included.
struct TMetaRecord {
  std::uint32_t type = 0;
  std::vector<std::uint8_t> bytes;
  // The int32 at a byte offset of the record (0 past its end).
  std::int32_t Int(std::size_t offset) const;
  // The record's first bytes as a T; false when the record is shorter.
  template <typename T>
  bool Read(T& out) const {
    if (bytes.size() < sizeof(T)) return false;
    std::memcpy(&out, bytes.data(), sizeof(T));
    return true;
  }
};

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // Drops every record and object handle.
  void Clear();
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool value) { enhanced_ = value; }
  // Picture size in pixels.
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  void SetWidth(std::int32_t w) { width_ = w; }
  void SetHeight(std::int32_t h) { height_ = h; }

  // The drawing records, without the header and the end record.
  const std::vector<TMetaRecord>& Records() const { return records_; }
  bool Empty() const { return records_.empty(); }
  // The whole file: header, records, end record.
  std::vector<std::uint8_t> FileBytes() const;
  // A metafile that is not enhanced, or a file named .wmf (any letter case), is written as a
  // placeable Windows metafile, any other as an enhanced one. False when the file cannot be written.
  bool SaveToFile(const std::string& path) const;
  // The records as a placeable Windows metafile of 16-bit coordinates.
  bool SaveWmfToFile(const std::string& path) const;
  // Replays the records on a canvas at its origin, over what it holds; the canvas's pen,
  // brush, font, clip and position come out unchanged, and the picture stays inside its clip.
  void Play(TCanvas& canvas) const;

  // For recording canvases: takes a record made by the record library (freed here).
  void Append(char* record);
  std::uint32_t NewHandle();
  void FreeHandle(std::uint32_t handle);

 private:
  std::vector<TMetaRecord> records_;
  std::vector<bool> handles_;  // index 0 is the metafile itself
  std::uint32_t maxHandle_ = 0;
  std::int32_t width_ = 0, height_ = 0;
  bool enhanced_ = true;
};

// Reads back nothing: GetPixel gives 0. Clipping is recorded and tracked as a region.
class TMetafileCanvas final : public TCanvas {
 public:
  explicit TMetafileCanvas(TMetafile& metafile);
  // Completes the content: the canvas's objects are deselected and deleted.
  ~TMetafileCanvas() override;

  TMetafile& Metafile() { return mf_; }

  int Width() const override { return mf_.Width(); }
  int Height() const override { return mf_.Height(); }
  void LineTo(std::int32_t x, std::int32_t y) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void SetPixel(std::int32_t x, std::int32_t y, TColor color) override;
  TColor GetPixel(std::int32_t x, std::int32_t y) const override;
  void FillRect(const TRect& rect) override;
  void InvertRect(const TRect& rect) override;
  void FrameRect(const TRect& rect) override;
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  void RoundRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::int32_t cornerW, std::int32_t cornerH) override;
  void Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
             std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
           std::int32_t y3, std::int32_t x4, std::int32_t y4) override;
  void TextOut(std::int32_t x, std::int32_t y, std::string_view text) override;
  void TextRect(const TRect& rect, std::int32_t x, std::int32_t y, std::string_view text) override;
  int TextWidth(std::string_view text) const override;
  int TextHeight(std::string_view text) const override;
  TRegionKind SelectClipRgn(const TRegion* region) override;
  int GetClipRgn(TRegion& out) const override;
  bool HasClipRgn() const override { return hasClip_; }
  TRegionKind IntersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) override;
  TRegionKind ExcludeClipRect(std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom) override;
  void Draw(std::int32_t x, std::int32_t y, const TBitmap& bitmap) override;
  void BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
              std::int32_t sx, std::int32_t sy, std::uint32_t rop) override;
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  void CopyRect(const TRect& dest, const TBitmap& src, const TRect& srcRect) override;
  void TransparentBlt(const TRect& dest, const TBitmap& src, const TRect& srcRect, TColor transparent) override;
  void AlphaBlend(const TRect& dest, const TBitmap& src, const TRect& srcRect, std::uint8_t alpha) override;

 private:
  void SyncPen();
  void SyncBrush();
  void SyncFont();
  void SyncMode();
  void SyncPos();
  void SelectNullPen();
  void Shape(int kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3 = 0,
             std::int32_t y3 = 0, std::int32_t x4 = 0, std::int32_t y4 = 0);
  void Blit(const TRect& dest, const TBitmap& src, const TRect& srcRect, int how, std::uint32_t rop,
            TColor key, std::uint8_t alpha);
  void Fill(const TRect& rect, TColor color, bool invert);

  TMetafile& mf_;
  std::uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
  TPen penMade_;
  TBrush brushMade_;
  TFont fontMade_;
  bool penSelected_ = false, brushSelected_ = false, fontSelected_ = false;
  int rop2_ = -1;
  TPoint recordedPos_{-2147483647, -2147483647};
  TRegion clip_;
  bool hasClip_ = false;
  std::unique_ptr<TBitmap> measure_;  // text metrics in the canvas's font
};

}  // namespace kv::platform
