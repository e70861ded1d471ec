#include "graphics/kgr_view_wmf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>

#include "graphics/tests/view_test_support.h"
#include "tests/support/outside_program.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

constexpr std::uint32_t kMoveTo = 27, kLineTo = 54;

struct Pt {
  double x, y;
};
using Chain = std::vector<Pt>;

// Pixel chains of the recording: a move starts a chain, lines extend it.
std::vector<Chain> Chains(const platform::TMetafile& mf) {
  std::vector<Chain> out;
  Pt pos{0, 0};
  for (const platform::TMetaRecord& r : mf.Records()) {
    if (r.type == kMoveTo) {
      pos = {static_cast<double>(r.Int(8)), static_cast<double>(r.Int(12))};
      out.push_back({pos});
    } else if (r.type == kLineTo) {
      if (out.empty()) out.push_back({pos});
      pos = {static_cast<double>(r.Int(8)), static_cast<double>(r.Int(12))};
      out.back().push_back(pos);
    }
  }
  return out;
}

// A surface of 401 x 401 pixels over the window (-20, -20)..(20, 20): 10 pixels a unit.
std::unique_ptr<TKGRViewWMF> MakeSurface(const std::string& file) {
  auto v = std::make_unique<TKGRViewWMF>();
  v->SetSize(401, 401);
  EXPECT_TRUE(v->SwitchToMetafile(file, 401, 401));
  v->RebindBufferPen();
  v->ReinitBuffers();
  v->SetViewport(0, 0, 1, 1);
  v->SetWindow(-20, -20, 20, 20);
  return v;
}

Pt ToWorld(const Pt& p) { return {p.x / 10 - 20, 20 - p.y / 10}; }

// Runs the outside converter; the SVG text, or nothing when it fails.
std::string Emf2Svg(const std::filesystem::path& emf, const std::filesystem::path& svg) {
  if (test::RunOutsideProgram(test::kEmf2Svg, {"-i", emf.string(), "-o", svg.string()}) != 0) return {};
  return test::ReadFileBytes(svg);
}

TEST(MetafileSurface, DashedSegmentRecordsItsDashesInWorldUnits) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "d.emf").string());
  v->SetLineStyle(3);
  EXPECT_EQ(v->dashStyle, 1);
  EXPECT_EQ(v->RecordingCanvas()->Pen().width, 2);
  EXPECT_EQ(v->RecordingCanvas()->Pen().style, platform::TPenStyle::psSolid);
  v->DrawSegment(-10, 0, 10, 0);
  const std::vector<Chain> c = Chains(*v->Metafile());
  ASSERT_EQ(c.size(), 4u);
  const double want[4][2] = {{0, 5}, {6.5, 11.5}, {13, 18}, {19.5, 19.999}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(c[i].size(), 2u);
    EXPECT_NEAR(ToWorld(c[i][0]).x + 10, want[i][0], 0.051) << i;
    EXPECT_NEAR(ToWorld(c[i][1]).x + 10, want[i][1], 0.051) << i;
    EXPECT_EQ(c[i][0].y, 200);
  }
  // Half the dash scale doubles the dashes.
  auto w = MakeSurface((dir / "e.emf").string());
  w->SetLineStyle(3);
  w->dashScale = 2;
  w->DrawSegment(-10, 0, 10, 0);
  const std::vector<Chain> d = Chains(*w->Metafile());
  ASSERT_GE(d.size(), 2u);
  EXPECT_NEAR(ToWorld(d[1][0]).x + 10, 3.25, 0.051);
}

TEST(MetafileSurface, DashDotArcPiecesHaveThePatternLengths) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "a.emf").string());
  v->SetLineStyle(4);
  EXPECT_EQ(v->dashStyle, 3);
  v->DrawArc(0, 0, 10, 0, -10, 0, 10);  // upper half, arc length 31.4
  std::vector<Chain> c = Chains(*v->Metafile());
  ASSERT_GE(c.size(), 3u);
  struct Span {
    double lo, hi;
  };
  std::vector<Span> spans;
  for (const Chain& ch : c) {
    double lo = 1e9, hi = -1e9;
    for (const Pt& p : ch) {
      const Pt w = ToWorld(p);
      EXPECT_NEAR(std::hypot(w.x, w.y), 10, 0.08);
      const double a = std::atan2(w.y, w.x);
      lo = std::min(lo, a);
      hi = std::max(hi, a);
    }
    spans.push_back({lo * 10, hi * 10});  // arc lengths from angle 0
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.lo < b.lo; });
  // 15 drawn, 1.5 gap, 1 drawn, 1.5 gap, then the rest of the next 15 up to the end.
  EXPECT_NEAR(spans[0].lo, 0, 0.1);
  EXPECT_NEAR(spans[0].hi, 15, 0.1);
  EXPECT_NEAR(spans[1].lo, 16.5, 0.1);
  EXPECT_NEAR(spans[1].hi, 17.5, 0.1);
  EXPECT_NEAR(spans[2].lo, 19, 0.1);
  EXPECT_NEAR(spans[2].hi, 10 * std::numbers::pi, 0.1);
  EXPECT_EQ(spans.size(), 3u);
}

TEST(MetafileSurface, SolidArcsAndCirclesAreFlattenedFinely) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "c.emf").string());
  v->DrawCircle(0, 0, 10);
  std::vector<Chain> c = Chains(*v->Metafile());
  ASSERT_EQ(c.size(), 1u);  // one closed-looking chain
  // A tenth of a pixel of height per chord: far more lines than the screen would use.
  EXPECT_GT(c[0].size(), 60u);
  const Pt a = ToWorld(c[0].front()), b = ToWorld(c[0].back());
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 0, 0.15);
  double far = 0;
  for (const Pt& p : c[0]) {
    const Pt w = ToWorld(p);
    EXPECT_NEAR(std::hypot(w.x, w.y), 10, 0.08);
    far = std::max(far, std::hypot(w.x - a.x, w.y - a.y));
  }
  EXPECT_NEAR(far, 20, 0.1);  // it goes round through the opposite point
  // A negative radius draws the other part: the lower half.
  auto w = MakeSurface((dir / "h.emf").string());
  w->DrawArc(0, 0, 10, 0, -10, 0, -10);
  c = Chains(*w->Metafile());
  ASSERT_FALSE(c.empty());
  for (const Chain& ch : c)
    for (const Pt& p : ch) EXPECT_LE(ToWorld(p).y, 0.05);
}

TEST(MetafileSurface, PensAreBlackUntilColourOutputIsOn) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "p.emf").string());
  v->SetPenColorIndex(12);
  EXPECT_EQ(v->RecordingCanvas()->Pen().color, 0u);
  v->colorOutput = true;
  v->SetPenColorIndex(12);
  EXPECT_EQ(v->RecordingCanvas()->Pen().color, 0x0000FFu);
  EXPECT_EQ(v->penColorIndex, 12);
  v->SetLineStyle(1);
  EXPECT_EQ(v->RecordingCanvas()->Pen().width, 4);
  v->SetLineStyle(9);  // outside the table: line type 1
  EXPECT_EQ(v->RecordingCanvas()->Pen().width, 4);
  EXPECT_EQ(v->dashStyle, 0);
  v->SetLineStyle(5);  // dotted is drawn solid
  EXPECT_EQ(v->dashStyle, 0);
  EXPECT_EQ(v->RecordingCanvas()->Pen().style, platform::TPenStyle::psSolid);
  // The screen surface's own drawing stays off the recording.
  const std::size_t before = v->Metafile()->Records().size();
  v->PixelFillRect(0, 0, 10, 10, 0xFF);
  EXPECT_EQ(v->Metafile()->Records().size(), before);
  v->FillViewportIndex(3);
  EXPECT_GT(v->Metafile()->Records().size(), before);
}

using test::LinesInFile;

TEST(MetafileSurface, StartsAndEndsKeepEveryRecording) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "one.emf").string());
  v->DrawSegment(-5, 0, 5, 0);
  // A second start writes the running recording first.
  ASSERT_TRUE(v->SwitchToMetafile((dir / "two.emf").string(), 401, 401));
  EXPECT_EQ(LinesInFile(dir / "one.emf"), 1);
  v->RebindBufferPen();
  v->DrawSegment(-5, 0, 5, 0);
  v->DrawSegment(-5, 1, 5, 1);
  ASSERT_TRUE(v->SwitchToMetafile("", 0, 0));
  EXPECT_EQ(LinesInFile(dir / "two.emf"), 2);
  EXPECT_EQ(v->RecordingCanvas(), nullptr);
  // Nothing records now: drawing goes nowhere and a second end leaves the file alone.
  v->DrawSegment(-5, 2, 5, 2);
  v->SetLineStyle(3);
  EXPECT_FALSE(v->SwitchToMetafile("", 0, 0));
  EXPECT_EQ(LinesInFile(dir / "two.emf"), 2);
  // A file that cannot be written fails the end.
  ASSERT_TRUE(v->SwitchToMetafile((dir / "no" / "x.emf").string(), 10, 10));
  EXPECT_FALSE(v->SwitchToMetafile("", 0, 0));
}

TEST(MetafileSurface, OutsideReaderConvertsARecordedDrawing) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "s.emf").string());
  v->DrawSegment(-10, 10, 10, 10);  // one solid line
  v->SetLineStyle(3);
  v->DrawSegment(-10, 0, 10, 0);  // four dashes
  ASSERT_TRUE(v->SwitchToMetafile("", 0, 0));
  const std::string svg = Emf2Svg(dir / "s.emf", dir / "s.svg");
  ASSERT_FALSE(svg.empty()) << "emf2svg-conv failed";
  int paths = 0;
  for (std::size_t p = svg.find("<path"); p != std::string::npos; p = svg.find("<path", p + 1)) ++paths;
  EXPECT_EQ(paths, 5) << svg;
}

TEST(MetafileSurface, RecordingNamedWmfIsReadByTheOlderFormatsReader) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "s.wmf").string());
  v->DrawSegment(-10, 10, 10, 10);
  v->SetLineStyle(3);
  v->DrawSegment(-10, 0, 10, 0);
  ASSERT_TRUE(v->SwitchToMetafile("", 0, 0));
  const std::string bytes = test::ReadFileBytes(dir / "s.wmf");
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));  // placeable Windows metafile
  ASSERT_EQ(test::RunOutsideProgram(test::kWmf2Svg, {"-o", (dir / "s.svg").string(), (dir / "s.wmf").string()}), 0);
  const std::string svg = test::ReadFileBytes(dir / "s.svg");
  int lines = 0;
  for (std::size_t p = svg.find("<line"); p != std::string::npos; p = svg.find("<line", p + 1)) ++lines;
  EXPECT_EQ(lines, 5) << svg;
}

TEST(MetafileSurface, PixelPrimitivesGoToTheRecordingAlone) {
  test::TempDir dir;
  auto v = MakeSurface((dir / "q.emf").string());
  const platform::TMetafile& mf = *v->Metafile();
  auto count = [&](std::uint32_t type) {
    int n = 0;
    for (const platform::TMetaRecord& r : mf.Records()) n += r.type == type;
    return n;
  };
  constexpr std::uint32_t kSetPixel = 15, kRectangle = 43, kStretchDib = 81, kText = 84, kArc = 45;
  v->PutPixel(-1, 5);  // outside the viewport
  EXPECT_EQ(count(kSetPixel), 0);
  v->PutPixel(3, 5);
  EXPECT_EQ(count(kSetPixel), 1);
  v->SetViewportRect(10, 10, 20, 20);
  v->PixelFillRectIndex(0, 0, 100, 100, 4);  // clamped: the rectangle is the viewport's
  ASSERT_EQ(count(kRectangle), 1);
  for (const platform::TMetaRecord& r : mf.Records())
    if (r.type == kRectangle) {
      EXPECT_EQ((std::vector<int>{r.Int(8), r.Int(12), r.Int(16), r.Int(20)}), (std::vector<int>{10, 10, 22, 22}));
    }
  v->PixelFillRectIndexRaw(0, 0, 100, 100, 4);  // raw: not clamped
  EXPECT_EQ(count(kRectangle), 2);
  v->InvertTextBar(0, 0, 30, 0xFFFFFF);
  ASSERT_EQ(count(kStretchDib), 1);
  for (const platform::TMetaRecord& r : mf.Records())
    if (r.type == kStretchDib) {
      EXPECT_EQ(static_cast<std::uint32_t>(r.Int(68)), platform::SRCINVERT);
    }
  v->SystemTextOutAt("Ab", 1, 1, 0xFFFFFF, 0);
  v->ViewFontTextOut("Cd", 1, 20, 0);
  EXPECT_EQ(count(kText), 2);
  v->PixelCircle(100, 100, 10);
  EXPECT_EQ(count(kArc), 1);
  v->PixelCircle(5000, 5000, 10);  // wholly outside: nothing
  EXPECT_EQ(count(kArc), 1);
  // The window canvas and the back buffer got none of it.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(x, 5), 0xFFFFFFu);
  // Text pen settings reach the recording's pen only.
  v->SetTextHeight(7);
  v->SetTextPos(1, 2);
  EXPECT_EQ(v->ScreenPen().height, 7);
  EXPECT_EQ(v->ScreenPen().posY, 2);
  EXPECT_NE(v->BufferPen().height, 7);
  EXPECT_EQ(v->ScreenPen().Canvas(), v->RecordingCanvas());
}

}  // namespace
}  // namespace kv
