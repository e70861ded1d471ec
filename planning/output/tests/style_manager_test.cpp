// The style manager: the style file's sections and key order, the list with its special
// styles, modes that follow missing values, the questions of the buttons byte-exact, the
// searches, the picture, and a program choosing a style and a scope.
#include <gtest/gtest.h>

#include "planning/output/style_manager.h"
#include "planning/output/tests/output_run.h"
#include "planning/output/tests/scenes/output_scenes.h"
#include "platform/codepage.h"
#include "platform/input_query.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

using platform::FromUtf8;

// One object is read twice and then written, so the final text also shows that the second read
// leaves nothing of the first: "Vert.enabled", 2 after "Заголовок", comes out as 0.
TEST(StyleFile, ReadAndWrittenInTheKeyOrder) {
  const platform::IniFile ini(test::StyleFileText());
  TTPFontStyle s;
  s.Read(ini, FromUtf8("Заголовок"), test::StyleFonts());
  EXPECT_EQ(s.FontName, "DejaVu Serif");
  EXPECT_EQ(s.fSize, "4.5");
  EXPECT_EQ(s.FontColor, 255);
  EXPECT_EQ(s.Alignment, 2);
  EXPECT_EQ(s.Modes[saVert], 2);
  EXPECT_EQ(s.Modes[saFontName], 1) << "a missing mode is 1";
  // The default of a missing mode depends on its value: fSize=3 is there, so its mode is 1;
  // FontColor is absent, so the colour is -1 and its mode 0.
  s.Read(ini, FromUtf8("Без цвета"), test::StyleFonts());
  EXPECT_EQ(s.FontName, "Tahoma") << "not installed";
  EXPECT_EQ(s.FontColor, -1);
  EXPECT_EQ(s.Modes[saFontColor], 0) << "a missing value's mode";
  EXPECT_EQ(s.Modes[saSize], 1);
  platform::IniFile out;
  // The name becomes the section written. The expected text fixes two different key orders: among
  // the values FontUnderline stands before FontItalic, among the modes after it.
  s.Name = "X";
  s.Write(out);
  EXPECT_EQ(out.Text(),
            "[X]\r\nFontName=Tahoma\r\nfSize=3\r\nFontColor=-1\r\nBkColor=-1\r\nFontBold=-1\r\nFontUnderline=-1\r\n"
            "FontItalic=-1\r\nFontStrikeOut=-1\r\nVert=-1\r\nLayout=-1\r\nAlignment=-1\r\nFontName.enabled=1\r\n"
            "fSize.enabled=1\r\nFontColor.enabled=0\r\nBkColor.enabled=0\r\nFontBold.enabled=0\r\n"
            "FontItalic.enabled=0\r\nFontUnderline.enabled=0\r\nFontStrikeOut.enabled=0\r\nVert.enabled=0\r\n"
            "Layout.enabled=0\r\nAlignment.enabled=0\r\n");
}

TEST(StyleFile, TheListSizesAndHeights) {
  EXPECT_EQ(StyleListOf(platform::IniFile()), (std::vector<std::string>{DefaultStyleName(), FieldStyleName()}));
  // The special styles are out of order in this file and yet lead the list, the field style just
  // once. The others keep the file's order, B before A. The buffer style is listed only because
  // the file has it; the empty file above gives just the other two.
  const platform::IniFile ini("[B]\r\n[" + FieldStyleName() + "]\r\n[" + BufferStyleName() + "]\r\n[A]\r\n");
  EXPECT_EQ(StyleListOf(ini),
            (std::vector<std::string>{DefaultStyleName(), BufferStyleName(), FieldStyleName(), "B", "A"}));
  const std::vector<std::string> sizes = StyleSizes();
  // From 2 to 30 in steps of a half: (30 - 2) / 0.5 + 1 = 57.
  ASSERT_EQ(sizes.size(), 57u);
  EXPECT_EQ(sizes[0], "2");
  EXPECT_EQ(sizes[1], "2.5");
  EXPECT_EQ(sizes.back(), "30");
  EXPECT_EQ(StyleFontHeight("5"), 19);
  EXPECT_EQ(StyleFontHeight("2.5", 120), 12);
}

// Gives each test its own style file and answers the window's dialogs without showing them.
// Questions collect in `asked_`; `answer_` and `name_` are read when a dialog comes up, so a test
// can change them between two steps.
class StyleManager : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::WriteFileBytes(file_, test::StyleFileText());
    // The responders capture `this` and outlive the test unless replaced, so the previous ones are
    // kept here and put back in TearDown.
    old_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      asked_.push_back(r.text);
      EXPECT_EQ(r.caption, FromUtf8("Менеджер стилей"));
      return answer_;
    });
    oldQuery_ = platform::SetInputQueryResponder([this](const platform::TInputQueryRequest& r) {
      EXPECT_EQ(r.Caption, FromUtf8("Введите имя стиля"));
      EXPECT_EQ(r.Prompt, FromUtf8("Имя стиля"));
      EXPECT_EQ(r.Value, FromUtf8("Новый стиль"));
      return name_;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(old_);
    platform::SetInputQueryResponder(oldQuery_);
  }
  std::unique_ptr<TfrmStyleManager> Open(const char* style) {
    auto w = std::make_unique<TfrmStyleManager>(file_.string(), test::StyleFonts());
    w->FillStyleList(FromUtf8(style));
    return w;
  }
  kv::test::TempDir dir_;
  // Built from `dir_`, so it must stay declared after it.
  std::filesystem::path file_ = dir_ / "styles.ini";
  std::vector<std::string> asked_;
  int answer_ = platform::IDOK;
  std::optional<std::string> name_;
  platform::MessageBoxResponder old_;
  platform::TInputQueryResponder oldQuery_;
};

TEST_F(StyleManager, ThePicture) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::StyleManagerScene(file_.string())->Picture(), "planning_output_style_manager.png"));
}

TEST_F(StyleManager, MissingValuesTurnTheirControlsOff) {
  auto w = Open("Без цвета");
  EXPECT_EQ(w->Mode(saFontColor), smNotApplied);
  EXPECT_FALSE(w->ControlEnabled(saFontColor));
  // The style's own font mode is 1, since its FontName key exists; the window turns it off because
  // the substitute Tahoma is not in the list either, and the selection rests on the first font.
  EXPECT_EQ(w->Mode(saFontName), smNotApplied) << "Tahoma is no font of the list";
  EXPECT_EQ(w->lbFontList().ItemIndex(), 0);
  EXPECT_TRUE(w->ControlEnabled(saSize));
  EXPECT_EQ(w->cbFontSize().Text(), "3");
  EXPECT_TRUE(w->Press(FromUtf8("Установить для всех \"Как в бланке\"")));
  for (int a = 0; a < kStyleAttrs; ++a) EXPECT_EQ(w->Mode(a), smAsInBlank) << a;
  EXPECT_FALSE(w->ControlEnabled(saSize)) << "only a mode of 1 enables its control";
  EXPECT_TRUE(w->Press(FromUtf8("Установить для всех \"Применять из стиля\"")));
  EXPECT_TRUE(w->ControlEnabled(saFontColor));
  EXPECT_TRUE(w->Changed()) << "the modes differ from the style's";
  // Only the size stays applied, as when the style was opened, but the style still counts as
  // changed. Refilling the list therefore asks once; that a single question was recorded also
  // shows that the two buttons asked nothing.
  w->SetAllModes(smNotApplied);
  w->SetMode(saSize, smApplied);
  w->SetMode(saFontName, smNotApplied);
  w->FillStyleList(DefaultStyleName());
  EXPECT_EQ(asked_.size(), 1u) << "leaving the changed style asked";
  EXPECT_FALSE(w->ControlEnabled(saSize)) << "a special style is read-only";
  EXPECT_FALSE(w->Changed());
}

TEST_F(StyleManager, LeavingAChangedStyleAsksToSaveIt) {
  auto w = Open("Заголовок");
  EXPECT_FALSE(w->Changed());
  w->chBold().ClickBox();
  EXPECT_TRUE(w->Changed());
  // Entry 0 is the default style. The responder answers IDOK, so the edit is saved before the
  // selection moves, and the file read below already holds it.
  w->SelectStyle(0);
  ASSERT_EQ(asked_.size(), 1u);
  // The first letter is a Latin "C" (0x43), not the Cyrillic one (0xD1), hence the separate
  // literal; joining the two strings would break the byte-exact match.
  EXPECT_EQ(asked_[0], "C" + FromUtf8("тиль \"Заголовок\" был изменен. Сохранить стиль?"));
  platform::IniFile ini;
  ini.Load(file_);
  EXPECT_EQ(ini.ReadString(FromUtf8("Заголовок"), "FontBold", ""), "0");
  EXPECT_EQ(ini.ReadString(FromUtf8("Заголовок"), "Alignment", ""), "2") << "centre kept through the radio group";
  w->SetMode(saVert, smNotApplied);
  w->SelectStyle(3);
  answer_ = platform::IDCANCEL;
  w->Apply();
  EXPECT_EQ(w->ModalResult(), mrNone) << "not changed: no question";
}

// The steps build on each other: each one starts from the style that the step before left
// selected, so their order matters.
TEST_F(StyleManager, DeletingAndTheNamesOfNewStyles) {
  auto w = Open("Заголовок");
  ASSERT_EQ(w->Styles(), (std::vector<std::string>{DefaultStyleName(), FieldStyleName(), FromUtf8("Заголовок"),
                                                   FromUtf8("Без цвета")}));
  w->Delete();
  EXPECT_EQ(asked_.back(), FromUtf8("Удалить стиль \"Заголовок\"?"));
  EXPECT_EQ(w->SelectedStyle(), FieldStyleName()) << "the entry before the deleted one";
  w->Delete();
  EXPECT_EQ(asked_.back(), FromUtf8("Стиль \"Стиль текущего поля\" удалить нельзя!"));
  w->Save();
  name_ = DefaultStyleName();
  w->SaveAs();
  EXPECT_EQ(asked_.back(), FromUtf8("Стиль \"Стиль по умолчанию\" перезаписать нельзя!"));
  // A name already taken makes no new style; the existing one is selected instead.
  name_ = FromUtf8("Без цвета");
  w->New();
  EXPECT_EQ(asked_.back(), FromUtf8("Стиль \"Без цвета\" уже существует!"));
  EXPECT_EQ(w->SelectedStyle(), FromUtf8("Без цвета"));
  // "Без цвета" with size 3 is selected at this point, so the size 4 found below can only come
  // from the default style.
  name_ = FromUtf8("Мелкий");
  w->New();
  EXPECT_EQ(w->SelectedStyle(), FromUtf8("Мелкий"));
  EXPECT_EQ(w->Mode(saFontColor), smApplied);
  // Loaded afresh from disk before Save is called on the new style: both the deletion and the
  // creation have reached the file by themselves.
  platform::IniFile ini;
  ini.Load(file_);
  EXPECT_EQ(ini.ReadString(FromUtf8("Мелкий"), "fSize", ""), "4") << "made from the default style";
  EXPECT_FALSE(ini.SectionExists(FromUtf8("Заголовок")));
  w->Save();
  EXPECT_EQ(asked_.back(), FromUtf8("Перезаписать стиль \"Мелкий\"?"));
  name_ = FromUtf8("Мелкий");
  answer_ = platform::IDCANCEL;
  w->SaveAs();
  EXPECT_EQ(asked_.back(), FromUtf8("Стиль \"Мелкий\" уже существует! Перезаписать?"));
}

TEST_F(StyleManager, SearchFieldsWrapAndEscEmpties) {
  auto w = Open("Заголовок");
  // Sorted, the fonts are Sans (0), Sans Mono (1) and Serif (2). From 1, "d" moves on to 2; "de"
  // then searches past the end and comes back to 0.
  w->lbFontList().SetItemIndex(1);  // DejaVu Sans Mono (sorted)
  w->FontSearchKey('d');
  EXPECT_EQ(w->lbFontList().ItemIndex(), 2) << "the next after the selected, in either case";
  w->FontSearchKey('e');
  EXPECT_EQ(w->lbFontList().ItemIndex(), 0) << "wrapped to the top";
  EXPECT_EQ(w->edSearch().Text(), "de");
  w->FontSearchKey(0, true);
  EXPECT_EQ(w->edSearch().Text(), "");
  w->StyleSearchKey(0, true);
  // Search keys are single Windows-1251 bytes. The field is emptied first so that this letter is
  // the whole search text, and "Без цвета" is the one style beginning with it.
  w->StyleSearchKey(static_cast<char>(0xC1));  // "Б"
  EXPECT_EQ(w->SelectedStyle(), FromUtf8("Без цвета"));
}

// Runs the window from a program twice with one list of key presses: the first three serve the
// first call, "Отмена" the second. The arguments marked ^ are written back, so applying returns 1
// and turns scope 1 into 4, while cancelling returns 0 and leaves both variables as they were.
TEST(StyleManagerProgram, AStyleAndAScopeChosen) {
  kv::test::TempDir dir;
  kv::test::WriteFileBytes(dir / "styles.ini", test::StyleFileText());
  const std::string program = R"(NN : INTEGER
SS : INTEGER
ST$ = "Без цвета"
SS = 1
RUNDLL NN = "KavroTP.dll":kvStyleManager("styles.ini", ^ST$, ^SS)
PRINT NN, " ", ST$, " ", SS
RUNDLL NN = "KavroTP.dll":kvStyleManager("styles.ini", ^ST$, ^SS)
PRINT NN, " ", ST$, " ", SS
END
)";
  const test::TOutputRun run = test::RunOutputProgram(
      dir.path(), program, "KV_KEYS='{Press Заголовок}{Press всему документу}{Press Применить}{Press Отмена}'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1 Заголовок 4\n0 Заголовок 4\n") << run.err;
}

}  // namespace
}  // namespace kv::planning
