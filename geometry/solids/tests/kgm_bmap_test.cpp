// BMAP as the module gets it on the bus: the definitions it writes into the texture table, the
// operands it refuses with error 2, its value in the function form, and the texture objects
// the table gives back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/error_byte.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/statements/kgm_statements.h"
#include "geometry/solids/statements/kgm_textures.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/bitmap.h"
#include "runtime/vm/module_table.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// TRLCOL can arrive under two tags, 108 or 189, and the operand table below tries both. X and Y
// are also used negated, for words written with a minus sign.
constexpr int Bmap = 107, X = 5, Y = 6, Semicolon = 85, TrlCol = 108, Gm3TrlCol = 189;

// Gives each test a started KGM module with an empty texture table and a view of 100 by 100, and
// sends the statements through KgmDispatch as the runtime would.
class KgmBmap : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    KgmHandlers = {};
    // The handlers are plugged before the start word is sent, because the texture table is created
    // through them.
    KgmPlugStatements(KgmHandlers);
    view_.SetSize(100, 100);
    view_.Loaded();
    SetGR(&view_);
    QelClearModulesRunning();
    // GM3 is marked as running before KGM gets its start word, and KGM itself only once the start
    // has left no error.
    ModuleTable[module::Gm3].Running = 1;
    RunModuleWord(module::StartWord, KgmDispatch);
    ASSERT_EQ(ErrorByte, 0);
    ModuleTable[module::Kgm].Running = 1;
  }
  void TearDown() override {
    // The stop word goes out while the handlers are still plugged, so that the texture table can
    // be freed through them.
    RunModuleWord(module::StopWord, KgmDispatch);
    QelClearModulesRunning();
    KgmHandlers = {};
    // The view is a member of the fixture, so the global pointer must not outlive it.
    SetGR(nullptr);
    ErrorByte = 0;
  }
  // BMAP n; followed by the cells of `st` (built from the separator on).
  static TStatementBus Numbered(double n) {
    // The statement word takes cell 1, the number cell 2 and the separator cell 3, so the
    // texture's source starts at cell 4. The cell numbers given to Consumed in the tests follow
    // from this.
    TStatementBus st(Bmap);
    st.Num(n).Tag(Semicolon);
    return st;
  }
  static int Run(TStatementBus& st) {
    // Cleared so that the result belongs to this statement and not to an earlier case.
    ErrorByte = 0;
    return st.Run(KgmDispatch);
  }
  TKGRView view_;
};

TEST_F(KgmBmap, APictureWithXFirstIsStoredAndMakesAMirroredTexture) {
  TempDir dir;
  platform::TBitmap bitmap(3, 2);
  ASSERT_TRUE(bitmap.SaveToFile((dir / "wood.bmp").string()));
  TStatementBus st = Numbered(3);
  // The name is given without its extension and in another case than the file wood.bmp; the table
  // keeps it exactly as given, and the lookup has to find the file.
  st.Str((dir / "WOOD").string()).Tag(X, 2).Tag(Y, -1);
  ASSERT_EQ(Run(st), 0) << st.Text();
  EXPECT_TRUE(TStatementBus::Consumed(4));
  const TKgmTextureDef def = KgmTextureDefAt(3);
  EXPECT_EQ(def.Kind, kKgmTextureBitmap);
  EXPECT_EQ(def.Order, 1);
  EXPECT_EQ(def.Repeat1, 2);
  EXPECT_EQ(def.Repeat2, -1);
  // The value stored when the statement has no TRLCOL.
  EXPECT_EQ(def.TrlCol, 1000);
  EXPECT_EQ(KgmTextureDefBitmapName(def), (dir / "WOOD").string());
  // The statement form leaves no value.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());

  // Has to be 0 here, since KgmTextureFromTable returns no texture while an error is pending.
  KgmPendingError = 0;
  const auto texture = KgmTextureFromTable(3);
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->IsBitmap());
  EXPECT_FALSE(texture->MirrorU);
  EXPECT_TRUE(texture->MirrorV);
  EXPECT_FALSE(texture->SwapUV);
  // The extent is the repeat count without its sign times the picture size, less one: 2 * 3 - 1 =
  // 5 across and 1 * 2 - 1 = 1 down. The sign of the repeat shows up only in the mirror flags.
  EXPECT_EQ(texture->ExtentU, 2 * 3 - 1);
  EXPECT_EQ(texture->ExtentV, 2 - 1);
}

TEST_F(KgmBmap, TheOperandTable) {
  struct TCase {
    const char* What;
    TStatementBus St;
    int Order, Repeat1, Repeat2, TrlColValue, ColourA, ColourB;
  };
  auto checker = [](double n, double a, double b) {
    TStatementBus st = Numbered(n);
    st.Num(a).Num(b);
    return st;
  };
  // Repeat1 belongs to the axis word that comes first, whichever it is: Y 3 then X 1 gives order 2
  // with repeats 3 and 1. A negated word negates its repeat, so -X with 2 stores -2. Fractions are
  // cut towards zero, 1.9 to 1 and -1.9 to -1.
  TCase cases[] = {
      {"Y first", std::move(checker(4, 1, 2).Tag(Y, 3).Tag(X, 1)), 2, 3, 1, 1000, 1, 2},
      {"negative repeat words", std::move(checker(4, 1, 2).Tag(-X, 2).Tag(-Y, 3)), 1, -2, -3, 1000, 1, 2},
      {"colours as given", std::move(checker(4, -3, 19).Tag(X, 1).Tag(Y, 1)), 1, 1, 1, 1000, -3, 19},
      {"TRLCOL", std::move(checker(4, 0, 15).Tag(X, 1.9).Tag(Y, -1.9).Tag(TrlCol, 7)), 1, 1, -1, 7, 0, 15},
      {"TRLCOL as GM3 compiles it", std::move(checker(4, 0, 15).Tag(Y, 1).Tag(X, 1).Tag(Gm3TrlCol, -4)), 2, 1, 1, -4, 0, 15},
      {"cells after TRLCOL not looked at", std::move(checker(4, 0, 15).Tag(X, 1).Tag(Y, 1).Tag(TrlCol, 2).Tag(77)), 1, 1, 1, 2, 0, 15},
  };
  for (TCase& c : cases) {
    ASSERT_EQ(Run(c.St), 0) << c.What << ": " << c.St.Text();
    const TKgmTextureDef def = KgmTextureDefAt(4);
    EXPECT_EQ(def.Kind, kKgmTextureChecker) << c.What;
    EXPECT_EQ(def.Order, c.Order) << c.What;
    EXPECT_EQ(def.Repeat1, c.Repeat1) << c.What;
    EXPECT_EQ(def.Repeat2, c.Repeat2) << c.What;
    EXPECT_EQ(def.TrlCol, c.TrlColValue) << c.What;
    // A checker keeps its two colours as 16-bit integers in the first four bytes of Source, the
    // place where a picture entry has its name.
    int16_t a, b;
    std::memcpy(&a, def.Source, 2);
    std::memcpy(&b, def.Source + 2, 2);
    EXPECT_EQ(a, c.ColourA) << c.What;
    EXPECT_EQ(b, c.ColourB) << c.What;
  }
}

TEST_F(KgmBmap, ATextureFromTheTableTakesTheMapping) {
  TStatementBus yFirst = Numbered(5);
  yFirst.Num(-3).Num(19).Tag(Y, 1).Tag(X, -1);
  ASSERT_EQ(Run(yFirst), 0);
  KgmPendingError = 0;
  const auto texture = KgmTextureFromTable(5);
  ASSERT_NE(texture, nullptr);
  auto& checker = dynamic_cast<const TKgmCheckerTexture&>(*texture);
  // The table holds -3 and 19 as given; only the texture object reduces them, and both come out as
  // colour 3.
  EXPECT_EQ(checker.ColourA, 3);
  EXPECT_EQ(checker.ColourB, 3);
  EXPECT_TRUE(texture->SwapUV);
  // The mirror flags follow the order of the words, not their axes: Y came first with 1, so U is
  // not mirrored, and X came second with -1, so V is.
  EXPECT_FALSE(texture->MirrorU);
  EXPECT_TRUE(texture->MirrorV);
  // Mirrored v first, then exchanged.
  int32_t u = 10, v = 20;
  // From (10, 20), mirroring turns v into 1023 - 20 = 1003, and the exchange then gives u = 1003
  // and v = 10. In the opposite order the result would be (20, 1013).
  texture->MapCoords(u, v);
  EXPECT_EQ(u, 1023 - 20);
  EXPECT_EQ(v, 10);
}

TEST_F(KgmBmap, BadOperandsAreErrorTwoAndStoreNothing) {
  TStatementBus first = Numbered(6);
  first.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(first), 0);
  // Entry 6 holds a valid definition first, so a refused statement that wrote even part of its
  // operands would show up in the byte comparison below.
  const TKgmTextureDef before = KgmTextureDefAt(6);

  auto numbered = [](double n) { return Numbered(n); };
  struct TCase {
    const char* What;
    TStatementBus St;
  };
  // Most cases aim at entry 6 and break one thing each. The numbers 0 and 65536 lie just outside
  // the range of 1 to 65535.
  TCase cases[] = {
      {"number 0", std::move(numbered(0).Num(3).Num(4).Tag(X, 1).Tag(Y, 1))},
      {"number 65536", std::move(numbered(65536).Num(3).Num(4).Tag(X, 1).Tag(Y, 1))},
      {"no source", std::move(numbered(6).Tag(X, 1).Tag(Y, 1))},
      {"one colour", std::move(numbered(6).Num(3).Tag(X, 1).Tag(Y, 1))},
      {"nothing after the number", numbered(6)},
      {"no axis", std::move(numbered(6).Num(3).Num(4))},
      {"X twice", std::move(numbered(6).Num(3).Num(4).Tag(X, 1).Tag(X, 1))},
      {"Y twice", std::move(numbered(6).Num(3).Num(4).Tag(Y, 1).Tag(-Y, 1))},
      {"no second axis", std::move(numbered(6).Num(3).Num(4).Tag(X, 1))},
      {"another word first", std::move(numbered(6).Num(3).Num(4).Tag(7, 1).Tag(Y, 1))},
      {"a cell after the axes", std::move(numbered(6).Num(3).Num(4).Tag(X, 1).Tag(Y, 1).Num(5))},
      {"TRLCOL negated", std::move(numbered(6).Num(3).Num(4).Tag(X, 1).Tag(Y, 1).Tag(-TrlCol, 5))},
  };
  for (TCase& c : cases) {
    EXPECT_EQ(Run(c.St), 2) << c.What << ": " << c.St.Text();
    const TKgmTextureDef after = KgmTextureDefAt(6);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.What;
  }
  EXPECT_EQ(KgmTextureDefAt(0).Kind, kKgmTextureUndefined);
  // The statement's own number 0, and none at all.
  TStatementBus zero(Bmap);
  zero.Num(0).Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  EXPECT_EQ(Run(zero), 2);
  TStatementBus none(Bmap);
  none.Str("wood").Tag(X, 1).Tag(Y, 1);
  EXPECT_EQ(Run(none), 2);
  // A refused statement leaves no string on the bus.
  EXPECT_TRUE(TStatementBus::Consumed(2));
  // The surplus string stands in cell 8, after a complete set of operands, and has to be released
  // although the statement is refused.
  TStatementBus extra = Numbered(6);
  extra.Num(1).Num(2).Tag(X, 1).Tag(Y, 1).Str("left");
  EXPECT_EQ(Run(extra), 2);
  EXPECT_TRUE(TStatementBus::Consumed(8));
}

TEST_F(KgmBmap, WithoutTheSeparatorTheNumberIsTheStatementsValue) {
  // The statement word is placed in cell 3 here, as it would be inside an expression, so cells 1
  // and 2 lie before it. The value replaces the word in cell 3 and the argument end becomes 4, one
  // past it.
  TStatementBus st(Bmap, 0, 3);
  st.Num(9).Str("stone").Tag(X, 1).Tag(Y, 2);
  ASSERT_EQ(Run(st), 0) << st.Text();
  EXPECT_EQ(KgmTextureDefBitmapName(KgmTextureDefAt(9)), "stone");
  EXPECT_EQ(KgmTextureDefAt(9).Repeat2, 2);
  EXPECT_EQ(OperandBus.Cells[3].Tag, Bmap);
  EXPECT_EQ(OperandBus.Cells[3].Number(), 9);
  EXPECT_EQ(OperandBus.ArgEnd(), 4);
  // A number the word carries itself.
  TStatementBus carried(Bmap, 12);
  carried.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(carried), 0);
  EXPECT_EQ(KgmTextureDefAt(12).Kind, kKgmTextureChecker);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 12);
}

TEST_F(KgmBmap, ANegativeNumberIsTakenModulo65536) {
  // -1 + 65536 = 65535, the last entry.
  TStatementBus st = Numbered(-1);
  st.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(st), 0);
  EXPECT_EQ(KgmTextureDefAt(65535).Kind, kKgmTextureChecker);
  // The fraction is cut off first, giving -65534, and -65534 + 65536 = 2. Rounding to -65535 would
  // have reached entry 1 instead.
  TStatementBus fraction = Numbered(-65534.7);
  fraction.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(fraction), 0);
  EXPECT_EQ(KgmTextureDefAt(2).Kind, kKgmTextureChecker);
}

TEST_F(KgmBmap, TheTableLivesFromTheModulesStartToItsEnd) {
  TStatementBus st = Numbered(8);
  st.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(st), 0);
  EXPECT_TRUE(KgmTexturesCreated());
  RunModuleWord(module::StopWord, KgmDispatch);
  EXPECT_FALSE(KgmTexturesCreated());
  RunModuleWord(module::StartWord, KgmDispatch);
  EXPECT_TRUE(KgmTexturesCreated());
  // The restart creates a new table, so the definition written before the stop reads as undefined.
  EXPECT_EQ(KgmTextureDefAt(8).Kind, kKgmTextureUndefined);
}

TEST_F(KgmBmap, AnUndefinedEntryIsErrorThreeAMissingPictureTwenty) {
  KgmPendingError = 0;
  // Entry 40 was never written and reads as zeros, which is the undefined kind.
  EXPECT_EQ(KgmTextureFromTable(40), nullptr);
  EXPECT_EQ(KgmPendingError, 3);
  TempDir dir;
  TStatementBus st = Numbered(41);
  st.Str((dir / "none").string()).Tag(X, 1).Tag(Y, 1);
  // BMAP itself succeeds although no such picture exists; the file is looked for only when the
  // texture object is made.
  ASSERT_EQ(Run(st), 0);
  KgmPendingError = 0;
  EXPECT_EQ(KgmTextureFromTable(41), nullptr);
  EXPECT_EQ(KgmPendingError, 20);
  // An error already pending gives no texture either.
  TStatementBus checker = Numbered(42);
  checker.Num(1).Num(2).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(checker), 0);
  KgmPendingError = 0;
  // This time the error is in ErrorByte, not in KgmPendingError, and it blocks the texture just
  // the same. Once it is cleared the same entry works, so the refusal did not harm the definition.
  ErrorByte = 5;
  EXPECT_EQ(KgmTextureFromTable(42), nullptr);
  ErrorByte = 0;
  EXPECT_NE(KgmTextureFromTable(42), nullptr);
}

TEST_F(KgmBmap, APictureThroughTheTableIsReadAtEveryTexel) {
  TempDir dir;
  platform::TBitmap bitmap(3, 2);
  // Six different colours, so that a mix-up of rows, columns or colour channels cannot go
  // unnoticed.
  const platform::TColor colours[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x000000, 0xFFFFFF, 0x808080}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bitmap.SetPixel(x, y, colours[y][x]);
  ASSERT_TRUE(bitmap.SaveToFile((dir / "Tiles.BMP").string()));
  TStatementBus st = Numbered(7);
  st.Str((dir / "TILES").string()).Tag(X, 1).Tag(Y, 1);
  ASSERT_EQ(Run(st), 0);
  KgmPendingError = 0;
  const auto texture = KgmTextureFromTable(7);
  ASSERT_NE(texture, nullptr);
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 3; ++u) {
      const platform::TColor c = colours[v][u];
      // Color takes the row as SetPixel does, and the palette search gets the highest byte of the
      // colour first.
      EXPECT_EQ(texture->Color(u, v), KgmNearestPaletteColor(c >> 16 & 255, c >> 8 & 255, c & 255)) << u << "," << v;
      uint8_t r, g, b;
      // RGB counts the rows the other way round: in this picture of two rows, row 0 of the table
      // is read at v = 1. Red comes back from the lowest byte and blue from the highest.
      ASSERT_TRUE(texture->RGB(u, 1 - v, r, g, b));
      EXPECT_EQ(static_cast<platform::TColor>(r | g << 8 | b << 16), c) << u << "," << v;
    }
}

}  // namespace
}  // namespace kv::test
