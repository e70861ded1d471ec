#include "platform/metafile_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <filesystem>

#include "platform/bitmap.h"
#include "tests/support/outside_program.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

constexpr std::uint32_t kMoveTo = 27, kLineTo = 54, kSetPixel = 15, kRectangle = 43, kEllipse = 42, kArc = 45,
                        kCreatePen = 38, kSelectObject = 37, kDeleteObject = 40, kTextOutW = 84,
                        kStretchDib = 81, kTransparentBlt = 116, kSetRop2 = 20;

int CountType(const TMetafile& mf, std::uint32_t type) {
  int n = 0;
  for (const TMetaRecord& r : mf.Records()) n += r.type == type;
  return n;
}

// Runs the outside converter; the SVG text, or nothing when the converter fails.
std::string Emf2Svg(const std::filesystem::path& emf, const std::filesystem::path& svg) {
  if (test::RunOutsideProgram(test::kEmf2Svg, {"-i", emf.string(), "-o", svg.string()}) != 0) return {};
  return test::ReadFileBytes(svg);
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(MetafileCanvas, LinesRecordMovesOnlyWhereThePenJumps) {
  TMetafile mf;
  mf.SetWidth(100);
  mf.SetHeight(50);
  {
    TMetafileCanvas c(mf);
    c.Pen().color = RGB(255, 0, 0);
    c.MoveTo(1, 2);
    c.LineTo(10, 2);
    c.LineTo(10, 20);  // continues: no move
    c.MoveTo(30, 30);
    c.LineTo(40, 40);
    c.SetPixel(5, 6, RGB(0, 0, 255));
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> moves, lines;
  for (const TMetaRecord& r : mf.Records()) {
    if (r.type == kMoveTo) moves.emplace_back(r.Int(8), r.Int(12));
    if (r.type == kLineTo) lines.emplace_back(r.Int(8), r.Int(12));
  }
  EXPECT_EQ(moves, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {30, 30}}));
  EXPECT_EQ(lines, (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 2}, {10, 20}, {40, 40}}));
  // One pen, made once, and freed when the canvas goes.
  EXPECT_EQ(CountType(mf, kCreatePen), 1);
  EXPECT_EQ(CountType(mf, kDeleteObject), 1);
  ASSERT_EQ(CountType(mf, kSetPixel), 1);
  for (const TMetaRecord& r : mf.Records())
    if (r.type == kSetPixel) {
      EXPECT_EQ(r.Int(8), 5);
      EXPECT_EQ(r.Int(12), 6);
      EXPECT_EQ(static_cast<std::uint32_t>(r.Int(16)), RGB(0, 0, 255));
    }
}

TEST(MetafileCanvas, PenChangesMakeNewObjectsAndModes) {
  TMetafile mf;
  TMetafileCanvas c(mf);
  c.MoveTo(0, 0);
  c.LineTo(5, 5);
  c.LineTo(6, 6);
  EXPECT_EQ(CountType(mf, kCreatePen), 1);
  c.Pen().width = 4;
  c.LineTo(7, 7);
  EXPECT_EQ(CountType(mf, kCreatePen), 2);
  EXPECT_EQ(CountType(mf, kDeleteObject), 1);  // the first pen
  const int ropsBefore = CountType(mf, kSetRop2);
  c.Pen().mode = TPenMode::pmXor;
  c.LineTo(8, 8);
  ASSERT_EQ(CountType(mf, kSetRop2), ropsBefore + 1);
  EXPECT_EQ(mf.Records()[mf.Records().size() - 2].type, kSetRop2);
  EXPECT_EQ(mf.Records()[mf.Records().size() - 2].Int(8), 7);  // XOR pen
}

TEST(MetafileCanvas, ShapesFillsTextAndBitmaps) {
  TMetafile mf;
  mf.SetWidth(64);
  mf.SetHeight(64);
  {
    TMetafileCanvas c(mf);
    c.Rectangle(1, 1, 10, 10);
    c.Ellipse(2, 2, 20, 12);
    c.Arc(0, 0, 30, 30, 30, 15, 0, 15);
    c.Brush().color = RGB(0, 255, 0);
    c.FillRect({5, 5, 11, 11});
    c.Brush().style = TBrushStyle::bsClear;
    c.FillRect({5, 5, 11, 11});  // a clear brush paints nothing
    c.Font().color = RGB(0, 0, 255);
    c.TextOut(3, 40, "Ab");
    TBitmap b(4, 3);
    b.SetPixel(0, 0, RGB(9, 8, 7));
    c.Draw(10, 10, b);
    b.SetTransparent(true);
    b.SetTransparentColor(RGB(255, 255, 255));
    c.Draw(20, 20, b);
  }
  EXPECT_EQ(CountType(mf, kRectangle), 2);  // the shape and one fill
  EXPECT_EQ(CountType(mf, kEllipse), 1);
  EXPECT_EQ(CountType(mf, kArc), 1);
  EXPECT_EQ(CountType(mf, kTextOutW), 1);
  EXPECT_EQ(CountType(mf, kStretchDib), 1);
  EXPECT_EQ(CountType(mf, kTransparentBlt), 1);
  // The fill's rectangle is drawn with the null pen, one larger than the area.
  bool nullPenBeforeFill = false;
  const auto& recs = mf.Records();
  for (std::size_t i = 0; i + 1 < recs.size(); ++i)
    if (recs[i].type == kSelectObject && static_cast<std::uint32_t>(recs[i].Int(8)) == 0x80000008u) {
      for (std::size_t j = i + 1; j < recs.size(); ++j)
        if (recs[j].type == kRectangle) {
          nullPenBeforeFill = recs[j].Int(8) == 5 && recs[j].Int(16) == 12;
          break;
        }
    }
  EXPECT_TRUE(nullPenBeforeFill);
}

TEST(MetafileCanvas, FileHasHeaderCountsAndEnd) {
  TMetafile mf;
  mf.SetWidth(200);
  mf.SetHeight(100);
  {
    TMetafileCanvas c(mf);
    c.MoveTo(0, 0);
    c.LineTo(199, 99);
  }
  const std::vector<std::uint8_t> bytes = mf.FileBytes();
  ASSERT_GT(bytes.size(), 108u);
  auto u32 = [&](std::size_t off) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + off, 4);
    return v;
  };
  EXPECT_EQ(u32(0), 1u);                    // header record
  EXPECT_EQ(u32(40), 0x464D4520u);          // " EMF"
  EXPECT_EQ(u32(48), bytes.size());         // nBytes
  EXPECT_EQ(u32(52), mf.Records().size() + 2);
  EXPECT_EQ(u32(bytes.size() - 20), 14u);   // end record
  EXPECT_EQ(u32(bytes.size() - 4), 20u);
  // Walking the records by their sizes lands exactly on the end.
  std::size_t off = 0;
  int n = 0;
  while (off < bytes.size()) {
    const std::uint32_t size = u32(off + 4);
    ASSERT_GE(size, 8u);
    ASSERT_EQ(size % 4, 0u);
    off += size;
    ++n;
  }
  EXPECT_EQ(off, bytes.size());
  EXPECT_EQ(static_cast<std::uint32_t>(n), u32(52));

  test::TempDir dir;
  EXPECT_TRUE(mf.SaveToFile((dir / "a.emf").string()));
  EXPECT_EQ(test::ReadFileBytes(dir / "a.emf").size(), bytes.size());
  EXPECT_FALSE(mf.SaveToFile((dir / "missing" / "a.emf").string()));
  mf.Clear();
  EXPECT_TRUE(mf.Empty());
}

TEST(MetafileCanvas, ClipIsTrackedAsARegion) {
  TMetafile mf;
  mf.SetWidth(50);
  mf.SetHeight(50);
  TMetafileCanvas c(mf);
  EXPECT_FALSE(c.HasClipRgn());
  EXPECT_EQ(c.IntersectClipRect(10, 10, 20, 20), SIMPLEREGION);
  TRegion r;
  ASSERT_EQ(c.GetClipRgn(r), 1);
  EXPECT_EQ(r.Bounds(), (TRect{10, 10, 20, 20}));
  EXPECT_EQ(c.ExcludeClipRect(0, 0, 50, 50), NULLREGION);
  c.SelectClipRgn(nullptr);
  EXPECT_FALSE(c.HasClipRgn());
  EXPECT_EQ(c.GetPixel(1, 1), 0u);
}

TEST(MetafileCanvas, OutsideReaderConvertsTheFile) {
  TMetafile mf;
  mf.SetWidth(120);
  mf.SetHeight(80);
  {
    TMetafileCanvas c(mf);
    c.Pen().color = RGB(255, 0, 0);
    c.MoveTo(10, 10);
    c.LineTo(100, 10);
    c.MoveTo(10, 30);
    c.LineTo(100, 70);
    c.Brush().style = TBrushStyle::bsClear;
    c.Ellipse(20, 20, 60, 60);
  }
  test::TempDir dir;
  ASSERT_TRUE(mf.SaveToFile((dir / "d.emf").string()));
  const std::string svg = Emf2Svg(dir / "d.emf", dir / "d.svg");
  ASSERT_FALSE(svg.empty()) << "emf2svg-conv failed";
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(Occurrences(svg, "<path"), 2) << svg;
  EXPECT_EQ(Occurrences(svg, "<ellipse"), 1) << svg;
}

}  // namespace
}  // namespace kv::platform

namespace kv::platform {
namespace {

// The same drawing on any canvas.
void DrawScene(TCanvas& c) {
  c.Pen() = {RGB(200, 0, 0), 1, TPenStyle::psDash, TPenMode::pmCopy};
  c.MoveTo(2, 3);
  c.LineTo(60, 3);
  c.Pen() = {RGB(0, 90, 0), 1, TPenStyle::psSolid, TPenMode::pmXor};
  c.MoveTo(5, 0);
  c.LineTo(5, 40);
  c.LineTo(40, 40);
  c.Pen().mode = TPenMode::pmCopy;
  c.Brush() = {RGB(0, 0, 180), TBrushStyle::bsSolid};
  c.FillRect({10, 10, 20, 18});
  c.InvertRect({12, 12, 30, 14});
  c.Brush().style = TBrushStyle::bsClear;
  c.Ellipse(30, 5, 55, 25);
  c.Arc(8, 20, 38, 44, 38, 32, 8, 32);
  c.SetPixel(1, 1, RGB(1, 2, 3));
  c.Polyline({{40, 30}, {50, 44}, {60, 30}});
  c.IntersectClipRect(0, 0, 50, 48);
  c.Brush() = {RGB(250, 250, 0), TBrushStyle::bsSolid};
  c.FillRect({45, 44, 64, 48});
  c.SelectClipRgn(nullptr);
  TBitmap glyph(4, 4);
  glyph.Canvas().Brush() = {RGB(0, 255, 0), TBrushStyle::bsSolid};
  glyph.Canvas().FillRect({0, 0, 4, 4});
  glyph.SetPixel(1, 1, RGB(255, 0, 255));
  c.TransparentBlt({56, 8, 60, 12}, glyph, {0, 0, 4, 4}, RGB(0, 255, 0));
  c.Draw(56, 14, glyph);
  c.Font().color = RGB(0, 0, 0);
  c.Brush() = {RGB(255, 255, 255), TBrushStyle::bsSolid};
  c.TextOut(2, 46, "Ab\xC6");
}

TEST(MetafilePlayback, DrawsWhatTheRasterCanvasDraws) {
  TBitmap direct(64, 64);
  DrawScene(direct.Canvas());
  TMetafile mf;
  mf.SetWidth(64);
  mf.SetHeight(64);
  {
    TMetafileCanvas rec(mf);
    DrawScene(rec);
  }
  TBitmap played(64, 64);
  TCanvas& c = played.Canvas();
  c.Pen() = {RGB(9, 9, 9), 3, TPenStyle::psDot, TPenMode::pmNot};
  c.Brush() = {RGB(7, 7, 7), TBrushStyle::bsCross};
  c.MoveTo(11, 12);
  mf.Play(c);
  int differing = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) differing += direct.Pixel(x, y) != played.Pixel(x, y);
  EXPECT_EQ(differing, 0);
  // The canvas's own state is back.
  EXPECT_EQ(c.Pen().width, 3);
  EXPECT_EQ(c.Pen().mode, TPenMode::pmNot);
  EXPECT_EQ(c.Brush().style, TBrushStyle::bsCross);
  EXPECT_EQ(c.PenPos(), (TPoint{11, 12}));
  EXPECT_FALSE(c.HasClipRgn());
}

TEST(MetafilePlayback, StaysInsideTheCanvasClipAndSkipsDamagedRecords) {
  TMetafile mf;
  {
    TMetafileCanvas rec(mf);
    rec.SelectClipRgn(nullptr);  // the picture's own "no clipping"
    rec.Brush() = {RGB(255, 0, 0), TBrushStyle::bsSolid};
    rec.FillRect({0, 0, 20, 20});
  }
  // A polyline claiming more points than it holds, and a record cut short.
  for (const std::uint32_t words : {7u, 3u}) {
    auto* raw = static_cast<std::uint32_t*>(std::calloc(words, 4));
    raw[0] = words == 7 ? 4u : 54u;  // EMR_POLYLINE, EMR_LINETO
    raw[1] = words * 4;
    if (words == 7) raw[6] = 1000000;
    mf.Append(reinterpret_cast<char*>(raw));
  }
  TBitmap b(20, 20);
  b.Canvas().IntersectClipRect(0, 0, 10, 20);
  mf.Play(b.Canvas());
  EXPECT_EQ(b.Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(15, 5), RGB(255, 255, 255));
  EXPECT_TRUE(b.Canvas().HasClipRgn());
}

}  // namespace
}  // namespace kv::platform

namespace kv::platform {
namespace {

struct WmfRecord {
  std::uint16_t function;
  std::string bytes;  // the whole record
};

// The records of a placeable Windows metafile after its two headers; empty when the headers
// are not as they should be.
std::vector<WmfRecord> WmfRecords(const std::string& file, std::uint16_t* objects = nullptr) {
  std::vector<WmfRecord> out;
  auto u16 = [&file](std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, file.data() + at, 2);
    return v;
  };
  auto u32 = [&file](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  if (file.size() < 22 + 18 || u32(0) != 0x9AC6CDD7u) return out;
  if (u16(22) != 1 || u16(24) != 9) return out;  // a disk metafile with a 9-word header
  if (objects) *objects = u16(22 + 10);
  // The size in words, counted with or without the placeable header (readers take both).
  const std::size_t total = (static_cast<std::size_t>(u16(22 + 6)) | static_cast<std::size_t>(u16(22 + 8)) << 16) * 2;
  if (total != file.size() && total != file.size() - 22) return out;
  for (std::size_t at = 22 + 18; at + 6 <= file.size();) {
    const std::size_t size = static_cast<std::size_t>(u32(at)) * 2;
    if (size < 6 || at + size > file.size()) return {};
    out.push_back({u16(at + 4), file.substr(at, size)});
    at += size;
  }
  return out;
}

int CountFunction(const std::vector<WmfRecord>& records, std::uint16_t function) {
  int n = 0;
  for (const WmfRecord& r : records) n += r.function == function;
  return n;
}

constexpr std::uint16_t kWmfLineTo = 0x0213, kWmfSelectObject = 0x012D, kWmfCreatePen = 0x02FA,
                        kWmfExtTextOut = 0x0A32, kWmfStretchDib = 0x0F43, kWmfSaveDc = 0x001E,
                        kWmfRestoreDc = 0x0127, kWmfIntersectClip = 0x0416, kWmfEof = 0x0000;

TEST(MetafileWmf, WrittenForWmfNamesWithTheSameDrawing) {
  test::TempDir dir;
  TMetafile mf;
  mf.SetWidth(64);
  mf.SetHeight(64);
  {
    TMetafileCanvas rec(mf);
    DrawScene(rec);
  }
  ASSERT_TRUE(mf.SaveToFile((dir / "a.WMF").string()));
  ASSERT_TRUE(mf.SaveToFile((dir / "a.emf").string()));
  EXPECT_EQ(test::ReadFileBytes(dir / "a.emf").substr(0, 4), std::string("\x01\0\0\0", 4));
  std::uint16_t objects = 0;
  const std::vector<WmfRecord> wmf = WmfRecords(test::ReadFileBytes(dir / "a.WMF"), &objects);
  ASSERT_FALSE(wmf.empty());
  EXPECT_EQ(wmf.back().function, kWmfEof);
  EXPECT_EQ(CountFunction(wmf, kWmfLineTo), CountType(mf, kLineTo));
  // The stock pens used are made once each: the fills' null pen and the black pen put back at the end.
  EXPECT_EQ(CountFunction(wmf, kWmfCreatePen), CountType(mf, kCreatePen) + 2);
  EXPECT_EQ(CountFunction(wmf, kWmfExtTextOut), 1);
  // The copy and the transparent blit, which is a mask and a paint.
  EXPECT_EQ(CountFunction(wmf, kWmfStretchDib), 3);
  // Removing the clip goes back to the state saved before any clipping.
  EXPECT_EQ(CountFunction(wmf, kWmfIntersectClip), 1);
  EXPECT_EQ(CountFunction(wmf, kWmfRestoreDc), 1);
  EXPECT_EQ(CountFunction(wmf, kWmfSaveDc), 2);
  // Every selected object is within the table the header announces.
  for (const WmfRecord& r : wmf)
    if (r.function == kWmfSelectObject) {
      std::uint16_t index;
      std::memcpy(&index, r.bytes.data() + 6, 2);
      EXPECT_LT(index, objects);
    }
}

// The first object of the file takes its table's slot 0, and is selected like every other:
// a shape drawn first with no pen has no outline in the file either.
TEST(MetafileWmf, TheFirstObjectMadeIsSelected) {
  test::TempDir dir;
  TMetafile mf;
  mf.SetWidth(40);
  mf.SetHeight(30);
  {
    TMetafileCanvas rec(mf);
    rec.Pen().style = TPenStyle::psClear;
    rec.Rectangle(0, 0, 40, 30);
  }
  ASSERT_TRUE(mf.SaveWmfToFile((dir / "f.wmf").string()));
  const std::vector<WmfRecord> wmf = WmfRecords(test::ReadFileBytes(dir / "f.wmf"));
  std::vector<std::uint16_t> selected;
  for (const WmfRecord& r : wmf) {
    if (r.function == 0x041B) break;  // the rectangle
    if (r.function == kWmfSelectObject) {
      std::uint16_t index;
      std::memcpy(&index, r.bytes.data() + 6, 2);
      selected.push_back(index);
    }
  }
  EXPECT_NE(std::find(selected.begin(), selected.end(), 0), selected.end()) << "slot 0 never selected";
}

// Runs the outside converter of Windows metafiles; the SVG text, or nothing when it fails.
std::string Wmf2Svg(const std::filesystem::path& wmf, const std::filesystem::path& svg) {
  if (test::RunOutsideProgram(test::kWmf2Svg, {"-o", svg.string(), wmf.string()}) != 0) return {};
  return test::ReadFileBytes(svg);
}

TEST(MetafileWmf, OutsideReaderConvertsTheFile) {
  test::TempDir dir;
  TMetafile mf;
  mf.SetWidth(100);
  mf.SetHeight(80);
  {
    TMetafileCanvas rec(mf);
    rec.Pen() = {RGB(255, 0, 0), 1, TPenStyle::psSolid, TPenMode::pmCopy};
    for (int i = 0; i < 4; ++i) {
      rec.MoveTo(10, 10 + 10 * i);
      rec.LineTo(90, 10 + 10 * i);
    }
    rec.Brush().style = TBrushStyle::bsClear;
    rec.Ellipse(20, 20, 60, 60);
  }
  mf.SetEnhanced(false);  // a plain metafile whatever its name
  ASSERT_TRUE(mf.SaveToFile((dir / "d.emf").string()));
  ASSERT_FALSE(WmfRecords(test::ReadFileBytes(dir / "d.emf")).empty());
  const std::string svg = Wmf2Svg(dir / "d.emf", dir / "d.svg");
  ASSERT_FALSE(svg.empty()) << "wmf2svg failed";
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(Occurrences(svg, "<line") + Occurrences(svg, "<polyline") + Occurrences(svg, "<path"), 4);
  EXPECT_EQ(Occurrences(svg, "<ellipse"), 1);
}

}  // namespace
}  // namespace kv::platform
