// The text editor window: EDIT and VIEWFILE, loading and closing with a modified text, find,
// replace with its questions, the replace dialog's lists and the special symbols.
#include <fstream>
#include <iterator>

#include "dialogs/kims/kims_text_editor.h"
#include "dialogs/kims/tests/kims_menu_fixture.h"
#include "dialogs/kims/tests/special_symbols_sheet.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using platform::TTextEditorWindow;

// Drives the editor window through the EDIT and VIEWFILE statements, with responders in place of
// the person at the window and at its dialogs. Edit installs a callback that receives the open
// window, types and gives commands there, and copies out what the test checks after the statement
// has returned. Answer does the same for message boxes and records their questions in order. Files
// are written to and read from the test's own folder, which is also the current one, so bare names
// are enough. Two tests go past the statements to the editor object and the replace dialog.
class KimsTextEditor : public KimsStatements {
 protected:
  // Responders outlive a test unless they are reset, and these hold references to the fixture and
  // to local variables of the test body. They are cleared before the base class stops the module.
  void TearDown() override {
    platform::SetTextEditorResponder(nullptr);
    platform::SetMessageBoxResponder(nullptr);
    platform::SetFileDialogResponder(nullptr);
    platform::SetFindDialogResponder(nullptr);
    platform::SetReplaceDialogResponder(nullptr);
    platform::SetSymbolDialogResponder(nullptr);
    platform::SetFontDialogResponder(nullptr);
    KimsStatements::TearDown();
  }
  // Binary mode here and in Read keeps line ends byte for byte, which the comparisons with "\r\n"
  // rely on.
  void Write(const std::string& name, const std::string& text) { std::ofstream(Dir() / name, std::ios::binary) << text; }
  std::string Read(const std::string& name) {
    std::ifstream in(Dir() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs EDIT (or VIEWFILE) of the name with `act` standing in for the person.
  int Edit(const std::string& name, bool view, std::function<void(TTextEditorWindow&)> act) {
    platform::SetTextEditorResponder(std::move(act));
    TStatementBus c;
    c.Tag(view ? 142 : 141);
    if (!name.empty()) c.Str(name);
    return Run(c);
  }
  // Answers message boxes in turn, noting their texts.
  void Answer(std::vector<int> answers) {
    answers_ = std::move(answers);
    asked.clear();
    platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      asked.push_back(r.text);
      // The text is recorded first, so the index of the current question is the size less one.
      // Questions beyond the given answers get IDOK, and Answer({}) just records.
      const size_t k = asked.size() - 1;
      return k < answers_.size() ? answers_[k] : platform::IDOK;
    });
  }
  std::vector<std::string> asked;

 private:
  std::vector<int> answers_;
};

TEST_F(KimsTextEditor, EditAndViewFileShowTheNamedFile) {
  Write("notes.txt", "first line\r\nsecond line\r\n");
  std::string caption;
  std::vector<std::string> lines;
  // Starts as the opposite of the expected value, so the check fails if the callback never ran.
  bool readOnly = true;
  ASSERT_EQ(Edit("notes.txt", false, [&](TTextEditorWindow& w) {
              caption = w.Caption();
              lines = w.Lines();
              readOnly = w.ReadOnly();
              w.Command(platform::TEditorCommand::Close);
            }),
            0);
  EXPECT_EQ(caption, " Text Editor - notes.txt");
  // At least two, because the line end after the second line may count as the start of another,
  // empty one.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "first line");
  EXPECT_EQ(lines[1], "second line");
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(ApIKeyKind, 2);
  ASSERT_EQ(Edit("notes.txt", true, [&](TTextEditorWindow& w) { readOnly = w.ReadOnly(); }), 0);
  EXPECT_TRUE(readOnly) << "VIEWFILE";
}

TEST_F(KimsTextEditor, EditWithoutANameAsksForAMaskAndAFile) {
  Write("only.txt", "x");
  // The mask dialog offers "*.*" (Enter takes it); the list holds ".." and only.txt.
  Play("{Enter}{Right}{Enter}");
  std::string caption;
  // The mask and the file are chosen with the scripted keys; the callback takes over once the
  // editor is open.
  ASSERT_EQ(Edit("", false, [&](TTextEditorWindow& w) { caption = w.Caption(); }), 0);
  EXPECT_EQ(caption, " Text Editor - only.txt");
}

TEST_F(KimsTextEditor, LoadingOverAModifiedTextWritesItOnYes) {
  Write("a.txt", "alpha");
  Write("b.txt", "beta");
  platform::SetFileDialogResponder([](const platform::TFileDialogRequest&) -> std::optional<std::string> { return "b.txt"; });
  Answer({platform::IDYES});
  std::string caption, loaded;
  ASSERT_EQ(Edit("a.txt", false, [&](TTextEditorWindow& w) {
              // Typing over a selection replaces it, so the five letters of "alpha" become a
              // single Z.
              w.Select({0, 0}, {0, 5});
              w.TypeChar('Z');
              ASSERT_TRUE(w.Modified());
              w.Command(platform::TEditorCommand::Load);
              caption = w.Caption();
              loaded = w.Lines()[0];
            }),
            0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], platform::FromUtf8("Файл a.txt был модифицирован. Записать ?"));
  // The file had no line end before; writing adds one after the last line.
  EXPECT_EQ(Read("a.txt"), "Z\r\n");
  EXPECT_EQ(loaded, "beta");
  EXPECT_EQ(caption, " Text Editor - b.txt");
}

TEST_F(KimsTextEditor, ClosingAModifiedTextAndAnsweringCancelKeepsTheWindow) {
  Write("a.txt", "alpha");
  Answer({platform::IDCANCEL, platform::IDNO});
  // Both start as the opposite of what Close should return, so neither check can pass by default.
  bool first = true, second = false;
  ASSERT_EQ(Edit("a.txt", false, [&](TTextEditorWindow& w) {
              w.TypeChar('!');
              // Each call asks anew: Cancel answers the first and No the second, and because of
              // the No the file keeps its old content.
              first = w.Close();
              second = w.Close();
            }),
            0);
  EXPECT_FALSE(first) << "Cancel keeps it open";
  EXPECT_TRUE(second) << "No closes without writing";
  EXPECT_EQ(Read("a.txt"), "alpha");
}

TEST_F(KimsTextEditor, FindGoesOnFromTheCaretAndSaysWhenThereIsNone) {
  Write("f.txt", "abc xx abc\r\nyy abc\r\n");
  platform::SetFindDialogResponder([](const platform::TFindRequest& r) -> std::optional<platform::TFindRequest> {
    platform::TFindRequest answer = r;
    // Upper case on purpose: the search finds "abc", so letter case does not matter with the
    // options left as the request brought them.
    answer.Pattern = "ABC";
    return answer;
  });
  Answer({});
  std::vector<platform::TEditorPlace> found;
  ASSERT_EQ(Edit("f.txt", true, [&](TTextEditorWindow& w) {
              // The caret is inside the first "abc", so that one is passed over and the search
              // arrives at column 7 of the same line, then at column 3 of the next.
              w.Select({0, 2}, {0, 2});
              w.Command(platform::TEditorCommand::Find);
              found.push_back(w.SelectionStart());
              w.Command(platform::TEditorCommand::FindAgain);
              found.push_back(w.SelectionStart());
              // Nothing is left below the caret. The search does not start again from the top but
              // reports that the string was not found.
              w.Command(platform::TEditorCommand::FindAgain);
            }),
            0);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], (platform::TEditorPlace{0, 7}));
  EXPECT_EQ(found[1], (platform::TEditorPlace{1, 3}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], platform::FromUtf8("Строка 'ABC' не найдена."));
}

TEST_F(KimsTextEditor, ReplaceAllAnsweredWithAllAsksOnce) {
  Write("r.txt", "ab ab\r\nab\r\n");
  platform::SetReplaceDialogResponder([](platform::TReplaceDialogState& s) {
    s.Pattern = "ab";
    s.Replacement = "xyz";
    s.Ask = true;
    return 6;
  });
  // No skips the first "ab"; All replaces the second and also the one on the next line, with no
  // third question.
  Answer({platform::IDNO, platform::IDALL});
  std::vector<std::string> lines;
  ASSERT_EQ(Edit("r.txt", false, [&](TTextEditorWindow& w) {
              w.Command(platform::TEditorCommand::Replace);
              lines = w.Lines();
            }),
            0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ab xyz") << "the first one skipped";
  EXPECT_EQ(lines[1], "xyz");
  EXPECT_EQ(asked.size(), 2u) << "no questions after All";
  EXPECT_EQ(asked[0], platform::FromUtf8("Заменить 'ab'?"));
}

TEST_F(KimsTextEditor, TheEditorAndItsReplaceListsLiveFromModuleStartToStop) {
  // The kv:: is needed because in this namespace the plain name means the fixture class.
  TSEdt* made = &kv::KimsTextEditor();  // the start made it
  kv::KimsTextEditor().ReplaceDlg.Controls.Patterns = {"kept"};
  Write("e.txt", "x");
  // A complete EDIT runs in between, to show that it uses the same editor object and leaves the
  // list of patterns alone.
  ASSERT_EQ(Edit("e.txt", false, [](TTextEditorWindow&) {}), 0);
  EXPECT_EQ(&kv::KimsTextEditor(), made);
  EXPECT_EQ(kv::KimsTextEditor().ReplaceDlg.Controls.Patterns, std::vector<std::string>{"kept"});
  // A new start begins with a new editor and empty lists.
  KimsStop();
  // The start is also needed for TearDown, which stops the module once more. The editor is fetched
  // again below instead of going through the old pointer.
  KimsStart();
  EXPECT_TRUE(kv::KimsTextEditor().ReplaceDlg.Controls.Patterns.empty());
}

TEST_F(KimsTextEditor, ReplaceDialogKeepsTenPatternsAndStaysOpenWithoutOne) {
  TReplaceDlg dlg;
  int rounds = 0;
  platform::SetReplaceDialogResponder([&](platform::TReplaceDialogState& s) {
    // The first round returns an empty pattern. ShowModal does not accept it and asks again within
    // the same call, so 12 calls take 13 rounds.
    if (++rounds == 1) {
      s.Pattern.clear();
      return 1;  // kept open
    }
    s.Pattern = "p" + std::to_string(rounds);
    s.MatchCase = true;
    return 1;
  });
  for (int k = 0; k < 12; ++k) EXPECT_EQ(dlg.ShowModal(), 1);
  EXPECT_EQ(rounds, 13);
  // The accepted patterns run from p2 to p13, twelve in all. The list keeps ten with the newest in
  // front, so p2 and p3 have dropped out.
  ASSERT_EQ(dlg.Controls.Patterns.size(), 10u);
  EXPECT_EQ(dlg.Controls.Patterns.front(), "p13");
  EXPECT_EQ(dlg.Options, TReplaceDlg::kDown | TReplaceDlg::kMatchCase | TReplaceDlg::kReplace);
}

TEST_F(KimsTextEditor, TheFontCommandAsksForAFixedPitchFont) {
  Write("f.txt", "x");
  bool fixed = false;
  platform::SetFontDialogResponder([&](const platform::TFontRequest& r) -> std::optional<platform::TFontRequest> {
    fixed = r.FixedPitchOnly;
    // The size given here must reach the window; 14 is checked there after the command.
    return platform::TFontRequest{"DejaVu Sans Mono", 14, true};
  });
  int size = 0;
  ASSERT_EQ(Edit("f.txt", false, [&](TTextEditorWindow& w) {
              w.Command(platform::TEditorCommand::Font);
              size = w.FontSize();
            }),
            0);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(size, 14);
}

TEST_F(KimsTextEditor, CtrlZPicksASpecialSymbolOfTheDrawingFont) {
  Write("s.txt", "");
  std::string font, symbols;
  std::vector<platform::TBitmap> cells;
  platform::TSymbolGrid grid{};
  platform::SetSymbolDialogResponder([&](const std::string& list, const std::string& f,
                                         const std::vector<platform::TBitmap>& shown,
                                         const platform::TSymbolGrid& laidOut) -> std::optional<char> {
    symbols = list;
    font = f;
    cells = shown;
    grid = laidOut;
    // The chosen character is inserted at the caret, behind the "a" typed before it.
    return '\xB1';
  });
  std::vector<std::string> lines;
  ASSERT_EQ(Edit("s.txt", false, [&](TTextEditorWindow& w) {
              w.TypeChar('a');
              // 0x1A is the character that Ctrl+Z produces.
              w.TypeChar('\x1A');
              lines = w.Lines();
            }),
            0);
  EXPECT_EQ(font, "KTW_HELV16");
  // Two runs of codes, 176 to 223 and 240 to 253, with the gap between them left out. The cells
  // are in the same order, so code 240 is at index 48.
  EXPECT_EQ(symbols.size(), 48u + 14u);
  EXPECT_EQ(symbols.front(), '\xB0');
  EXPECT_EQ(symbols.back(), '\xFD');
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "a\xB1");

  // 176-223 are the drawing characters of code page 866, not the face's Windows-1251 letters.
  ASSERT_EQ(cells.size(), symbols.size());
  constexpr int w = TFSelSpecSym::kCellWidth, h = TFSelSpecSym::kCellHeight;
  // The index holds for the first run alone: 0xC4 is 196 and gives cell 20. Cells of the second
  // run are addressed as 48 + k.
  auto black = [&](unsigned char symbol, int x, int y) { return cells[symbol - 176].Pixel(x, y) == platform::clBlack; };
  for (int x = 0; x < w; ++x) {
    EXPECT_TRUE(black(0xC4, x, h / 2)) << "─ at " << x;  // one line across the middle
    EXPECT_FALSE(black(0xC4, x, h / 2 - 2));
    EXPECT_FALSE(black(0xC4, x, h / 2 + 2));
    EXPECT_TRUE(black(0xDB, x, 0) && black(0xDB, x, h - 1)) << "█ at " << x;
    EXPECT_TRUE(black(0xDF, x, 0) && !black(0xDF, x, h - 1)) << "▀ at " << x;
  }
  // Two neighbouring pixels of the shading must differ; a solid or an empty cell would fail.
  EXPECT_NE(black(0xB1, 0, 0), black(0xB1, 1, 0));  // ▒ alternates
  // 240-253 are code page 866's signs too: the face's own pictures of them where it has them,
  // not its Windows-1251 letters of the same codes.
  auto inFace = [&](const char* utf8) {
    platform::TBitmap b(w, h);
    platform::TCanvas& c = b.Canvas();
    c.Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
    c.FillRect({0, 0, w, h});
    c.Font().name = TFSelSpecSym::kFont;
    c.Font().color = platform::clBlack;
    const std::string text = platform::FromUtf8(utf8);
    c.TextOut((w - c.TextWidth(text)) / 2, (h - c.TextHeight(text)) / 2, text);
    return b;
  };
  auto same = [&](const platform::TBitmap& a, const platform::TBitmap& b) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
  };
  // Counts the black pixels of cell k in the second run, as a measure of how heavy a sign is.
  auto ink = [&](int k) {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += cells[48 + k].Pixel(x, y) == platform::clBlack;
    return n;
  };
  // Entry k belongs to code 240 + k in both tables. The two nullptr entries, 249 and 251, have no
  // reference picture and are checked by weight and by a pixel further down.
  const char* const oem[] = {"Ё", "ё", "Є", "є", "Ї", "ї", "Ў", "ў", "°", nullptr, "·", nullptr, "№", "¤"};
  const char* const ansi[] = {"р", "с", "т", "у", "ф", "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э"};
  for (int k = 0; k < 14; ++k) {
    SCOPED_TRACE(240 + k);
    // The same code means another character in Windows-1251: 240 is "р" there and "Ё" in code page
    // 866. A cell equal to the first would show that the code was drawn without conversion.
    EXPECT_FALSE(same(cells[48 + k], inFace(ansi[k])));
    if (oem[k]) {
      EXPECT_TRUE(same(cells[48 + k], inFace(oem[k])));
    }
    // An empty cell would also differ from the letter above, so some ink is required as well.
    EXPECT_GT(ink(k), 0);
  }
  // The bullet 249 is heavier than the middle dot 250; the root 251 reaches the cell's right.
  EXPECT_GT(ink(9), ink(10));
  EXPECT_EQ(cells[48 + 11].Pixel(w - 1, 3), platform::clBlack);
  // The list box: 12 to a row, items 20 pixels high, so 62 symbols take six rows, the last
  // with two.
  EXPECT_EQ(grid.Columns, 12);
  EXPECT_EQ(grid.ItemHeight, 20);
  // The item is two pixels wider than the symbol's picture.
  EXPECT_EQ(grid.ItemWidth, w + 2);
  // Lays the cells out by the grid that the dialog was given, so the golden image covers the
  // arrangement as well as the signs.
  const platform::TBitmap sheet = SymbolSheet(cells, grid);
  EXPECT_EQ(sheet.Height(), 6 * 20);
  EXPECT_TRUE(MatchesGolden(sheet, "kims_special_symbols.png"));
}

}  // namespace
}  // namespace kv::test
