// The form with its scroll box, the edit control, cursor files and font resource files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"
#include "platform/cursors.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/virtual_keys.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(Form, ScrollBoxKeysAndTheCloseQuery) {
  TForm form;
  form.SetBounds(10, 20, 200, 100);
  form.SetConstraints({0, 0, 150, 0});
  EXPECT_EQ(form.Width(), 150);
  EXPECT_EQ(form.ScrollBoxClientHeight(), 100);
  // A control larger than the client area: the bars come while they are on.
  TCanvasControl big;
  big.SetBounds(0, 0, 400, 300);
  big.SetParentWindow(form.ScrollBox());
  form.SetScrollBarsVisible(false, false);
  EXPECT_FALSE(form.HorzScrollBarShown());
  EXPECT_EQ(form.ScrollBoxClientWidth(), 150);
  form.SetScrollBarsVisible(true, true);
  EXPECT_TRUE(form.HorzScrollBarShown());
  EXPECT_TRUE(form.VertScrollBarShown());
  EXPECT_LT(form.ScrollBoxClientWidth(), 150);
  // Keys, Tab too, reach the form; a dropped key types nothing.
  std::vector<std::uint16_t> down;
  std::string typed;
  form.Events.KeyDown = [&](std::uint16_t& key, unsigned) {
    down.push_back(key);
    if (key == 'Z') key = 0;
  };
  form.Events.KeyPress = [&](char& c) { typed += c; };
  form.SendKey(VK_TAB, 0, '\t');
  form.SendKey(VK_TAB, ssShift, 0);
  form.SendKey('A', 0, 'a');
  EXPECT_EQ(down, (std::vector<std::uint16_t>{VK_TAB, VK_TAB, 'A'}));
  EXPECT_EQ(typed, "\ta");
  // The close box only asks.
  bool allow = false;
  int closed = 0;
  form.Events.CloseQuery = [&](bool& can) { can = allow; };
  form.Events.Close = [&] { ++closed; };
  form.Show();
  form.CloseBox();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(closed, 0);
  allow = true;
  EXPECT_TRUE(form.Close());
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(closed, 1);
  big.SetParentWindow(nullptr);
}

TEST(EditControl, KeysFiltersChangesAndCharacters) {
  TEditControl edit;
  int changes = 0;
  edit.Events.KeyDown = [](std::uint16_t& key, unsigned) {
    if (key == VK_F1) key = 0;
  };
  edit.Events.KeyPress = [](char& c) { c = c == 'x' ? '\0' : c == 'a' ? 'A' : c; };
  edit.Events.Change = [&] { ++changes; };
  edit.SetText("old");
  edit.SelectAll();
  edit.SendKey('B', 0, 'b');  // replaces the selection
  edit.SendKey('X', 0, 'x');  // refused
  edit.SendKey('A', 0, 'a');  // changed
  edit.SendKey(VK_F1, 0, 0);
  edit.SendKey(VK_LEFT, 0, 0);
  edit.SendChar('c');
  EXPECT_EQ(edit.Text(), "bcA");
  edit.CaretToEnd();
  EXPECT_EQ(edit.CaretPosition(), 3);
  EXPECT_FALSE(edit.HasSelection());
  edit.SendChar(0x08);
  EXPECT_EQ(edit.Text(), "bc");
  EXPECT_EQ(changes, 5);  // set, typed b, A, c, Backspace (x and F1 changed nothing)
  edit.SetText("\xc0\xe1");
  EXPECT_EQ(edit.Text(), "\xc0\xe1");
  // Characters that have no key code of their own are typed all the same.
  edit.SetText("");
  for (char c : std::string("2*(3)^2")) edit.SendKey(0, 0, c);
  EXPECT_EQ(edit.Text(), "2*(3)^2");
}

std::string CursorBytes(int w, int h, int hotX, int hotY) {
  std::string f;
  auto put16 = [&](int v) { f += char(v & 0xFF), f += char(v >> 8 & 0xFF); };
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f += char(v >> (8 * i) & 0xFF);
  };
  const std::uint32_t image = 40 + w * h * 4 + ((w + 31) / 32) * 4 * h;
  put16(0), put16(2), put16(1);
  f += char(w), f += char(h), f += '\0', f += '\0';
  put16(hotX), put16(hotY), put32(image), put32(22);
  put32(40), put32(w), put32(2 * h), put16(1), put16(32);
  for (int i = 0; i < 6; ++i) put32(0);
  f += std::string(image - 40, '\0');
  return f;
}

TEST(Cursors, CursorFilesAreCheckedBeforeTheyArePutIn) {
  TCursorImage info;
  const std::string good = CursorBytes(16, 16, 3, 4);
  ASSERT_TRUE(ReadCursorFile(good, &info));
  EXPECT_EQ((std::array<int, 4>{info.Width, info.Height, info.HotX, info.HotY}), (std::array<int, 4>{16, 16, 3, 4}));
  std::string icon = good;
  icon[2] = 1;  // an icon, not a cursor
  std::string deep = good;
  deep[36] = 24;  // 24 bits a pixel
  const std::string cases[] = {"", good.substr(0, 21), good.substr(0, good.size() - 1), icon, deep,
                               CursorBytes(16, 16, 16, 0)};
  for (const std::string& bad : cases) EXPECT_FALSE(ReadCursorFile(bad)) << bad.size();
  ClearScreenCursors();
  EXPECT_FALSE(SetScreenCursor(0, good));
  EXPECT_FALSE(SetScreenCursor(5, deep));
  EXPECT_FALSE(ScreenCursorInfo(5));
  EXPECT_TRUE(SetScreenCursor(5, good));
  EXPECT_TRUE(ScreenCursorInfo(5, &info));
  EXPECT_EQ(info.HotY, 4);
  ClearScreenCursors();
}

TEST(FontResource, AListOfFacesRegisteredAndRemoved) {
  namespace fs = std::filesystem;
  const test::TempDir scratch;  // a folder of this run's own: runs side by side share /tmp
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "faces");
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir / "faces" / "mono.ttf",
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "faces" / "broken.ttf") << "no font";
  // Begins as a TrueType font, then ends.
  std::ofstream(dir / "faces" / "cut.ttf", std::ios::binary) << std::string("\0\1\0\0\0\x0c", 6);
  std::ofstream(dir / "ktw.fon") << "# faces\nKTW_TESTFACE20=faces/mono.ttf;20\nKTW_OUTSIDE=../mono.ttf;12\n"
                                    "KTW_NOFILE=faces/none.ttf;12\nKTW_BROKEN=faces/broken.ttf;12\n"
                                    "KTW_CUT=faces/cut.ttf;12\n";
  EXPECT_FALSE(IsRasterFace("KTW_TESTFACE20"));
  // Counted: the faces whose files begin as fonts. The font files go into the font library
  // when a font is first looked up; text drawn right then is drawn in the face, and a file the
  // library cannot read after all gives no face.
  EXPECT_EQ(AddFontResource((dir / "ktw.fon").string()), 2);
  TBitmap b(120, 30);
  TCanvas& c = b.Canvas();
  c.Font().name = "KTW_TESTFACE20";
  c.Font().height = -8;
  EXPECT_EQ(c.TextHeight("Wi"), 20);
  EXPECT_EQ(c.TextWidth("Wi"), 2 * c.TextWidth("W"));
  c.TextOut(2, 2, "Wi");
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) inked += b.Pixel(x, y) != 0xFFFFFFu;
  EXPECT_GT(inked, 20);
  EXPECT_TRUE(IsRasterFace("ktw_testface20"));
  EXPECT_FALSE(IsRasterFace("KTW_OUTSIDE"));
  EXPECT_FALSE(IsRasterFace("KTW_BROKEN"));
  EXPECT_FALSE(IsRasterFace("KTW_CUT"));
  EXPECT_TRUE(RemoveFontResource((dir / "ktw.fon").string()));
  EXPECT_FALSE(IsRasterFace("KTW_TESTFACE20"));
  EXPECT_EQ(AddFontResource((dir / "none.fon").string()), 0);
  EXPECT_FALSE(RemoveFontResource((dir / "none.fon").string()));
}

}  // namespace
}  // namespace kv::platform
