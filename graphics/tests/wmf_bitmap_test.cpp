/*
 * Checks that TWMFBITMAP sends its drawing to a metafile while recording is on and writes the file
 * when recording ends. SwitchToMetafile does both jobs: a file name starts a recording, an empty
 * name ends it. The tests draw a known number of lines and count line records twice, in the
 * metafile in memory and in the file on disk, to see what was recorded and when it was written.
 */
#include "graphics/wmf_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "graphics/tests/view_test_support.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// The same record type that LinesInFile counts, so counts from memory and from disk can be
// compared.
constexpr std::uint32_t kLineTo = 54;

int Lines(const platform::TMetafile& mf) {
  int n = 0;
  for (const platform::TMetaRecord& r : mf.Records()) n += r.type == kLineTo;
  return n;
}

using test::LinesInFile;

// Each pass adds exactly one counted record, since the MoveTo is not a line record: n passes give
// a count of n.
void DrawLines(TWMFBITMAP& buf, int n) {
  platform::TCanvas& c = buf.GetCanvas();
  for (int i = 0; i < n; ++i) {
    c.MoveTo(i, 0);
    c.LineTo(i, 10);
  }
}

TEST(BackBufferRecording, RecordsWhileOnAndWritesAtTheEnd) {
  test::TempDir dir;
  TWMFBITMAP buf;
  buf.SetWidth(30);
  buf.SetHeight(20);
  // Outside a recording the canvas is the bitmap's own; the address is compared again once
  // recording is on.
  EXPECT_EQ(&buf.GetCanvas(), &buf.Bitmap().Canvas());
  buf.keepSize = true;
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "a.emf").string(), 20, 30));
  EXPECT_FALSE(buf.keepSize);
  EXPECT_TRUE(buf.recording);
  EXPECT_TRUE(buf.monochrome);
  EXPECT_NE(&buf.GetCanvas(), &buf.Bitmap().Canvas());
  buf.SetWidth(5);  // ignored while recording
  EXPECT_EQ(buf.Bitmap().Width(), 30);
  DrawLines(buf, 3);
  EXPECT_EQ(Lines(buf.Metafile()), 3);
  // Nothing reaches the disk while recording is on, however much has been drawn.
  EXPECT_FALSE(std::filesystem::exists(dir / "a.emf"));
  ASSERT_TRUE(buf.SwitchToMetafile("", 0, 0));
  EXPECT_FALSE(buf.recording);
  EXPECT_FALSE(buf.monochrome);
  EXPECT_EQ(LinesInFile(dir / "a.emf"), 3);
  EXPECT_TRUE(buf.Metafile().Empty());
  // Ending again writes nothing over the file.
  ASSERT_TRUE(buf.SwitchToMetafile("", 0, 0));
  EXPECT_EQ(LinesInFile(dir / "a.emf"), 3);
}

TEST(BackBufferRecording, ASecondStartWritesTheFirstRecording) {
  test::TempDir dir;
  TWMFBITMAP buf;
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "one.emf").string(), 20, 30));
  DrawLines(buf, 2);
  // Starting again without ending first must finish the running recording under its own name, and
  // the new one must begin empty.
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "two.emf").string(), 20, 30));
  EXPECT_EQ(LinesInFile(dir / "one.emf"), 2);
  EXPECT_EQ(Lines(buf.Metafile()), 0);
  DrawLines(buf, 5);
  ASSERT_TRUE(buf.SwitchToMetafile("", 0, 0));
  EXPECT_EQ(LinesInFile(dir / "two.emf"), 5);
  EXPECT_EQ(LinesInFile(dir / "one.emf"), 2);
}

TEST(BackBufferRecording, CanvasIsMadeAgainOverTheRecordedContent) {
  test::TempDir dir;
  TWMFBITMAP buf;
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "c.emf").string(), 20, 30));
  DrawLines(buf, 2);
  // Writes the file without ending the recording: the canvas is released, but the recorded lines
  // stay in memory.
  ASSERT_TRUE(buf.SaveRecording());
  EXPECT_EQ(buf.recordingCanvas, nullptr);
  EXPECT_EQ(LinesInFile(dir / "c.emf"), 2);
  DrawLines(buf, 1);  // a new canvas goes on after what was recorded
  EXPECT_EQ(Lines(buf.Metafile()), 3);
  ASSERT_TRUE(buf.SwitchToMetafile("", 0, 0));
  // The second write replaces the file with the whole recording, 2 + 1 = 3 lines, and not just the
  // line added since.
  EXPECT_EQ(LinesInFile(dir / "c.emf"), 3);
}

TEST(BackBufferRecording, FailuresAndNamelessRecordings) {
  test::TempDir dir;
  TWMFBITMAP buf;
  // A recording without a file is dropped at its end.
  buf.fileName.clear();
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "x.emf").string(), 20, 30));
  // The name is cleared after the start, so the end has no target: it still reports success,
  // writes nothing and empties the metafile.
  buf.fileName.clear();
  DrawLines(buf, 2);
  EXPECT_TRUE(buf.SwitchToMetafile("", 0, 0));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.emf"));
  EXPECT_TRUE(buf.Metafile().Empty());
  // A file that cannot be written.
  ASSERT_TRUE(buf.SwitchToMetafile((dir / "no" / "such" / "y.emf").string(), 20, 30));
  DrawLines(buf, 1);
  // The start succeeded because the path is not used until the end; the missing folder shows up
  // only here.
  EXPECT_FALSE(buf.SwitchToMetafile("", 0, 0));
}

}  // namespace
}  // namespace kv
