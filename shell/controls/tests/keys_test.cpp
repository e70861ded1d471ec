// Keys: their looks by state, the press cycle and Enter, the caption, picture and client-area
// rules of their kinds.
#include <gtest/gtest.h>

#include "shell/controls/khi_key.h"
#include "shell/controls/paint_keys.h"
#include "shell/controls/tests/controls_fixture.h"
#include "shell/windows/event_loop.h"

namespace kv::test {
namespace {

class Keys : public ControlsTest {
 protected:
  // A TBUTTON at the place, in an OBJWIND so that clicks reach it.
  TKhiKey* ButtonIn(TKhiWindow* w, std::int32_t code) {
    TStatementBus cells;
    cells.Param("X", 20).Param("Y", 20).Param("SIZEX", 80).Param("SIZEY", 30).Param("CODEID", code);
    // The key's place is relative to the window: at 20, 20 in a window at 100, 100, clicks must
    // aim at ScreenRect and not at X and Y.
    TKhiKey* key = Make<TKhiKey>("TBUTTON", cells, w, 1);
    // Addressed to no window, its messages come back to the program.
    bool redraw = false;
    EXPECT_EQ(key->SetProperty("TOWIN", TPropValue::Num(-1), redraw), kPropDone);
    return key;
  }
};

TEST_F(Keys, LooksByStateWithAndWithoutBorder) {
  TKhiKey* keys[5];
  for (int i = 0; i < 5; ++i) {
    TStatementBus cells;
    cells.Param("X", 40 + 110 * i).Param("Y", 60).Param("SIZEX", 90).Param("SIZEY", 40).Param("CAPTION", "Key");
    // The fifth key shows the borderless look; it takes the default state because the loop index 4
    // is used here for the look and not as a state.
    if (i == 4) cells.Param("BORDERSIZE", 0).Param("BKGCOLOR", 3);
    keys[i] = Make<TKhiKey>("TBUTTON", cells);
    ASSERT_NE(keys[i], nullptr);
    keys[i]->SetState(i == 4 ? kStateDefault : static_cast<std::uint8_t>(i));
  }
  Paint();
  const TShRect& usual = keys[1]->ScreenRect;
  EXPECT_EQ(At(usual.x1, usual.y1), C(0));  // the black ring of an up key
  EXPECT_EQ(At(usual.x1 + 1, usual.y1 + 1), C(15));
  const TShRect& def = keys[2]->ScreenRect;
  EXPECT_EQ(At(def.x1 + 5, def.y1 + 20), C(0));  // the focus mark
  EXPECT_NE(At(usual.x1 + 5, usual.y1 + 20), C(0));
  const TShRect& pressed = keys[3]->ScreenRect;
  // The pressed key's mark is probed one pixel further right than the default key's, at 6 instead
  // of 5, because the face moves when it goes down.
  EXPECT_EQ(At(pressed.x1 + 6, pressed.y1 + 20), C(0));
  // Without a border the face is only filled, the focus mark still drawn.
  const TShRect& bare = keys[4]->ScreenRect;
  EXPECT_EQ(At(bare.x1, bare.y1), C(3));
  EXPECT_EQ(At(bare.x1 + 5, bare.y1 + 20), C(0));
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_keys.png"));
}

TEST_F(Keys, APressThatLeavesAndComesBackSendsOneMessage) {
  auto* w = AddWindow(2, 100, 100, 300, 200);
  TKhiKey* key = ButtonIn(w, 77);
  ASSERT_NE(key, nullptr);
  const int x = key->ScreenRect.x1 + 10, y = key->ScreenRect.y1 + 10;
  // The key is 80 wide, so 200 to the right is well outside. Only where the button is released
  // counts, not the trip out and back.
  Steps({[&] { Press(x, y); }, [&] { MoveTo(x + 200, y); }, [&] { MoveTo(x, y); }, [&] { Release(x, y); }});
  ShellDispatchEvents(*manager, true);
  EXPECT_EQ(manager->CurrentEventCode(), 77);
  EXPECT_EQ(manager->Current->FromObject, key);
  // The one message has already been taken as the current event; anything left here would be a
  // second one.
  EXPECT_EQ(manager->Queue.Count, 0);
  EXPECT_EQ(key->State, kStateDefault);
  EXPECT_EQ(w->Current, key);
}

TEST_F(Keys, APressReleasedOutsideSendsNothing) {
  auto* w = AddWindow(2, 100, 100, 300, 200);
  TKhiKey* key = ButtonIn(w, 77);
  const int x = key->ScreenRect.x1 + 10, y = key->ScreenRect.y1 + 10;
  Steps({[&] { Press(x, y); }, [&] { MoveTo(x + 200, y); }, [&] { Release(x + 200, y); }});
  ShellDispatchEvents(*manager, false);
  EXPECT_EQ(manager->Queue.Count, 0);
  EXPECT_NE(manager->CurrentEventCode(), 77);
  // Nothing is sent, but the press has still made the key the default one.
  EXPECT_EQ(key->State, kStateDefault);
}

TEST_F(Keys, EnterSendsOnlyFromTheDefaultKey) {
  auto* w = AddWindow(2, 100, 100, 300, 200);
  TKhiKey* key = ButtonIn(w, 55);
  TShellEvent enter;
  enter.Kind = 2;
  enter.KeyKind = 2;
  enter.KeyCode = 13;
  manager->Current = &enter;
  // In its usual state the key leaves Enter alone and answers 0, so the event stays free for
  // another control.
  EXPECT_EQ(key->HandleEvent(), 0);
  EXPECT_EQ(manager->Queue.Count, 0);
  key->SetState(kStateDefault);
  EXPECT_EQ(key->HandleEvent(), 1);
  TShellEvent sent;
  // Called without the dispatch loop, the key leaves its message in the queue, so it is taken from
  // there and not read from Current.
  ASSERT_TRUE(manager->Queue.TakeEvent(sent));
  EXPECT_EQ(sent.Code, 55);
  EXPECT_EQ(sent.FromWindow, w);
  EXPECT_EQ(key->State, kStateDefault);
}

TEST_F(Keys, CaptionsOfTheKinds) {
  TStatementBus text;
  TStatementBus picture = TStatementBus::At(40);
  text.Param("CODEID", -3);
  picture.Param("CAPTION", "Mine");
  auto* button = Make<TKhiKey>("TBUTTON", text);
  auto* grkey = Make<TKhiKey>("GRKEY", picture);
  EXPECT_EQ(button->Caption, "Text");
  EXPECT_EQ(button->CodeId, 3);  // the absolute value
  // A GRKEY shows a picture and keeps the caption "Key" whatever the statement gives. The
  // parameter still counts as consumed, so it is not left over as an unknown one.
  EXPECT_EQ(grkey->Caption, "Key");
  EXPECT_TRUE(picture.Consumed(picture.First()));
  EXPECT_EQ(grkey->GetKindName(), "GRKEY");
}

TEST_F(Keys, PicturesSizeTheirKeys) {
  Picture("FACE", 24, 16, 0x00FF00);
  TStatementBus fitted;
  TStatementBus bitmap = TStatementBus::At(40);
  TStatementBus missing = TStatementBus::At(80);
  fitted.Param("BMPNAME", "FACE").Param("ALIGNX", 3).Param("ALIGNY", 3).Param("BORDERSIZE", 3).Param("X", 10).Param("Y", 40);
  bitmap.Param("KEYUP", "FACE").Param("X", 200).Param("Y", 50);
  auto* grkey = Make<TKhiPictureKey>("GRKEY", fitted);
  auto* bmpkey = Make<TKhiKey>("BMPKEY", bitmap);
  auto* none = Make<TKhiKey>("BMPKEY", missing);
  ASSERT_NE(grkey, nullptr);
  // The picture, the border of 3 on both sides and one more pixel per side: 24 + 6 + 2 = 32 wide
  // and 16 + 6 + 2 = 24 high. The picture thus starts at 3 + 1 = 4.
  EXPECT_EQ(grkey->width, 24 + 2 * 3 + 2);
  EXPECT_EQ(grkey->height, 16 + 2 * 3 + 2);
  EXPECT_EQ(grkey->PictureX, 4);
  // A BMPKEY is exactly as large as its picture. Its frame lies outside that rectangle, which is
  // why the last check probes one pixel up and left of it.
  EXPECT_EQ((std::array<int, 4>{bmpkey->x1, bmpkey->y1, bmpkey->width, bmpkey->height}),
            (std::array<int, 4>{200, 50, 24, 16}));
  // With no picture named the key is still made, only with no size.
  EXPECT_EQ(none->width, 0);
  EXPECT_EQ(none->height, 0);
  Paint();
  EXPECT_EQ(At(grkey->ScreenRect.x1 + 4, grkey->ScreenRect.y1 + 4), 0x00FF00u);
  EXPECT_EQ(At(bmpkey->ScreenRect.x1, bmpkey->ScreenRect.y1), 0x00FF00u);
  EXPECT_EQ(At(bmpkey->ScreenRect.x1 - 1, bmpkey->ScreenRect.y1 - 1), C(7));  // the frame of state 1
}

TEST_F(Keys, ClientAreasAndProperties) {
  TStatementBus key;
  TStatementBus free = TStatementBus::At(40);
  key.Param("X", 10).Param("Y", 20).Param("SIZEX", 50).Param("SIZEY", 30).Param("BORDERSIZE", 3);
  free.Param("X", 10).Param("Y", 20).Param("SIZEX", 50).Param("SIZEY", 30).Param("BORDERSIZE", 3).Param("BORDERTYPE", 7);
  TKhiObject* objects[2] = {Make("TBUTTON", key), Make("FREEKEY", free)};
  // The TBUTTON loses its border of 3 and the black ring on each side, 4 in all: 10 + 4 = 14 and
  // 50 - 8 = 42. The FREEKEY has no ring and loses 3: 13 and 44. The border counts here even
  // though type 7 draws none.
  const double expected[2][4] = {{14, 24, 42, 22}, {13, 23, 44, 24}};
  for (int k = 0; k < 2; ++k) {
    const char* names[4] = {"XCLIENT", "YCLIENT", "XSIZECL", "YSIZECL"};
    for (int i = 0; i < 4; ++i) {
      TPropValue v;
      ASSERT_EQ(objects[k]->GetProperty(names[i], v), kPropDone);
      EXPECT_EQ(v.Number, expected[k][i]) << k << " " << names[i];
    }
  }
  auto* freeKey = dynamic_cast<TKhiFreeKey*>(objects[1]);
  EXPECT_EQ(freeKey->Border, nullptr);  // type 7 has no border routine
  bool redraw = false;
  EXPECT_EQ(objects[0]->SetProperty("TEXTCOLOR", TPropValue::Num(12), redraw), kPropDone);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(objects[0]->SetProperty("TEXTCOLOR", TPropValue::Str("x"), redraw), kPropWrongType);
  EXPECT_EQ(objects[1]->SetProperty("BORDERTYPE", TPropValue::Num(12), redraw), kPropDone);
  TPropValue v;
  objects[1]->GetProperty("BORDERTYPE", v);
  // Reads back as 2, yet the routine in use is the one for 12. The property alone does not tell
  // which border is drawn.
  EXPECT_EQ(v.Number, 2);
  EXPECT_EQ(freeKey->Border, BorderRoutineOf(12));
  EXPECT_EQ(objects[0]->GetProperty("NOSUCH", v), kPropUnknown);
}

TEST_F(Keys, AWrongTypedParameterRefusesTheKey) {
  TStatementBus cells;
  cells.Param("BORDERSIZE", "wide");
  std::int32_t status = 0;
  auto made = MakeControl("TBUTTON", system, cells.Params(), status);
  EXPECT_EQ(status, -1);
  // The same parameters with an unknown kind: no object comes back.
  EXPECT_EQ(MakeControl("NOKIND", system, cells.Params(), status), nullptr);
}

}  // namespace
}  // namespace kv::test
