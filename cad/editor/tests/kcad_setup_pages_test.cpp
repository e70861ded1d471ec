// The settings dialog's pages "Библиотеки", "Шрифты" and "Отладчик": the alias list and its
// checks, the font tables handed to the run-time, the text attributes changed at once and
// undone by Cancel.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_model_aliases.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tformsetup.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

struct SetUpPages : ::testing::Test {
  test::TempDir tmp;
  tKcadIni ini{tmp / "kcad33.ini"};
  tSetUpRec rec;
  std::vector<platform::MessageBoxRequest> boxes;
  int answer = platform::IDOK;
  void SetUp() override {
    KcadFolders().ProjectsDir = tmp.path().string() + "/";
    KcadFolders().LibraryDir = tmp.path().string() + "/";
    KcadFolders().ProgramDir = tmp.path().string() + "/";
    ModelAliases() = KcadReadModelAliases(ini);
    KcadReadSetUp(ini, KcadFolders(), rec);
    rec.ModelDir = (tmp / "Model").string();
    platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes.push_back(r);
      return answer;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::SetChoiceDialogResponder({});
    ModelAliases().clear();
  }
};

TEST_F(SetUpPages, TheAliasPageEditsTheTableThatOkStores) {
  TFormSetUp dialog(rec, ini);
  TKcadStringGrid& list = dialog.modelAliasesTree;
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Cell(0, 0), FromUtf8("Конструкторская"));
  EXPECT_EQ(list.Cell(0, 1), FromUtf8("{Model}\\Конструкторская"));
  dialog.AddAlias();
  EXPECT_EQ(list.Row(), 2);
  EXPECT_EQ(list.Cell(2, 0), FromUtf8("Новая библиотека"));
  // "Выбрать": a folder inside the models folder is kept relative to it.
  std::filesystem::create_directories(tmp / "Model" / "Mine");
  std::string started;
  platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) -> std::optional<std::string> {
    started = r.Folder;
    return (tmp / "Model" / "Mine").string();
  });
  dialog.ChooseAliasFolder();
  EXPECT_EQ(started, rec.ModelDir);  // an empty path starts at the models folder
  EXPECT_EQ(list.Cell(2, 1), "{Model}/Mine");
  dialog.Edit("aliasNameEdit").SetText("Mine");
  EXPECT_EQ(list.Cell(2, 0), "Mine");
  dialog.MoveAlias(-1);
  EXPECT_EQ(list.Row(), 1);
  EXPECT_EQ(list.Cell(1, 0), "Mine");
  EXPECT_FALSE(dialog.aliasUpBtn.Enabled() && list.Row() == 0);
  list.SelectCell(0, 0);
  dialog.DeleteAlias();
  dialog.ModalResult = platform::IDOK;
  ASSERT_TRUE(dialog.FormCloseQuery());
  ASSERT_EQ(ModelAliases().size(), 2u);
  EXPECT_EQ(ModelAliases()[0].name, "Mine");
  EXPECT_EQ(ModelAliases()[0].fullPath, rec.ModelDir + "\\Mine");
  const tModelAliases stored = KcadReadModelAliases(ini);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].path, "{Model}/Mine");
  EXPECT_EQ(stored[1].name, FromUtf8("Оформление по ЕСКД"));
}

TEST_F(SetUpPages, TheButtonStatesFollowTheSelectedAlias) {
  TFormSetUp dialog(rec, ini);
  struct Case {
    int row;
    bool del, up, down;
  } cases[] = {{0, true, false, true}, {1, true, true, false}, {-1, false, false, false}};
  for (const Case& c : cases) {
    dialog.modelAliasesTree.SelectCell(c.row, 0);
    EXPECT_EQ(dialog.delAliasBtn.Enabled(), c.del) << c.row;
    EXPECT_EQ(dialog.selAliasBtn.Enabled(), c.del) << c.row;
    EXPECT_EQ(dialog.aliasUpBtn.Enabled(), c.up) << c.row;
    EXPECT_EQ(dialog.aliasDownBtn.Enabled(), c.down) << c.row;
  }
}

TEST_F(SetUpPages, BadOrDoubledAliasNamesKeepTheDialogOpen) {
  TFormSetUp dialog(rec, ini);
  dialog.modelAliasesTree.SetCell(1, 0, "a/b");
  dialog.ModalResult = platform::IDOK;
  EXPECT_FALSE(dialog.FormCloseQuery());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, FromUtf8("Имя библиотеки не должно содержать следующих знаков: { } : \\ /"));
  EXPECT_EQ(dialog.Pages.ActivePageIndex(), 3);
  EXPECT_EQ(dialog.modelAliasesTree.Row(), 1);
  // Names equal but for letter case: one warning; Cancel keeps the dialog open, Ignore goes on.
  dialog.modelAliasesTree.SetCell(0, 0, "Lib");
  dialog.modelAliasesTree.SetCell(1, 0, "LIB");
  answer = platform::IDABORT;
  EXPECT_FALSE(dialog.FormCloseQuery());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].text.find(FromUtf8("Обнаружено дублирование псевдонима библиотеки \"LIB\"! ")), std::string::npos);
  answer = platform::IDIGNORE;
  EXPECT_TRUE(dialog.FormCloseQuery());
  EXPECT_EQ(boxes.size(), 3u);
  EXPECT_EQ(ModelAliases().size(), 2u);
}

TEST_F(SetUpPages, TheFontTablesGoToTheRunTime) {
  ini.SetInt("DLLfonts", "RowCount", 21);
  ini.SetInt("DLLfonts", "Angle2", 15);
  ini.SetStr("DLLfonts", "Alias2", "roman");
  TFormSetUp dialog(rec, ini);
  EXPECT_EQ(dialog.SG_DLLfonts.RowCount(), 20);
  EXPECT_EQ(dialog.SG_DLLfonts.Cell(1, 0), "fontr.chr");
  EXPECT_EQ(dialog.SG_DLLfonts.Cell(1, 1), "15");
  EXPECT_EQ(dialog.SG_DLLfonts.Cell(1, 2), "roman");
  std::vector<TDogFontTable> sent;
  dialog.SetFntTab = [&](const TDogFontTable& t) { sent.push_back(t); };
  // "Заменить" needs both grids selecting rows.
  dialog.SG_Alias.SelectCell(3, 1);
  dialog.SG_DLLfonts.SelectCell(1, 0);
  EXPECT_FALSE(dialog.ButtonReplace.Enabled());
  dialog.SG_Alias.SelectCell(3, 0);
  EXPECT_TRUE(dialog.ButtonReplace.Enabled());
  dialog.ReplaceFont();
  EXPECT_EQ(dialog.SG_Alias.Cell(3, 0), "fontr.chr");
  EXPECT_EQ(dialog.SG_Alias.Cell(3, 1), "15");
  dialog.SG_Alias.SetCell(0, 0, "averyveryverylongname.chr");
  dialog.SaveFontTable();
  dialog.ApplyDefaultFontTable();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].Name[0].Str(), "averyveryver");  // cut to 12
  EXPECT_EQ(sent[0].Name[3].Str(), "fontr.chr");
  EXPECT_EQ(+sent[0].Slant[3], 15);
  EXPECT_EQ(+sent[0].Slant[1], 0);  // an empty angle counts as 0
  EXPECT_EQ(sent[1].Name[0].Str(), "TR.CHR");
  EXPECT_EQ(sent[1].Name[9].Str(), "LITT.CHR");
  EXPECT_EQ(+sent[1].Slant[1], 15);
  for (uint8_t f : sent[1].IsFnt) EXPECT_EQ(f, 0);
}

TEST_F(SetUpPages, TextAttributesChangeAtOnceAndCancelRestoresThem) {
  TFormSetUp dialog(rec, ini);
  dialog.lbItems.SetItemIndex(1);
  dialog.SelectEditorItem(1);  // keywords: bold by default
  EXPECT_TRUE(dialog.Check("cbStyleBold").Checked());
  dialog.Check("cbStyleBold").SetChecked(false);
  dialog.Check("cbStyleBold").OnClick();
  EXPECT_FALSE(rec.EditorAttrs[1].Bold);
  platform::SetChoiceDialogResponder([](const platform::TChoiceRequest&) { return std::optional<std::string>("255"); });
  dialog.PickEditorColor(true);
  EXPECT_EQ(rec.EditorAttrs[1].BG, 255);
  // The selection entry has colours only: its styles are off and cannot be set.
  dialog.lbItems.SetItemIndex(6);
  dialog.SelectEditorItem(6);
  EXPECT_FALSE(dialog.Check("cbStyleBold").Enabled());
  dialog.ModalResult = platform::IDCANCEL;
  ASSERT_TRUE(dialog.FormCloseQuery());
  EXPECT_TRUE(rec.EditorAttrs[1].Bold);
  EXPECT_EQ(rec.EditorAttrs[1].BG, 0xFFFFFF);
  // Confirmed, the change is stored.
  dialog.lbItems.SetItemIndex(2);
  dialog.SelectEditorItem(2);
  dialog.Check("cbStyleItalic").SetChecked(true);
  dialog.Check("cbStyleItalic").OnClick();
  dialog.ModalResult = platform::IDOK;
  ASSERT_TRUE(dialog.FormCloseQuery());
  EXPECT_EQ(tKcadIni(tmp / "kcad33.ini").Int("Editor", "eNumItalic", 0), 1);
}

TEST_F(SetUpPages, ThePagesLookAsDesigned) {
  rec.DogDir = "/home/user/Documents/";  // the same text on every machine
  rec.ModelDir = "/home/user/Model";
  TFormSetUp dialog(rec, ini);
  dialog.SG_Alias.SetCell(0, 0, "tr.chr");
  dialog.SG_Alias.SetCell(0, 1, "0");
  dialog.Form.Show();
  const char* goldens[] = {"kcad_settings_aliases.png", "kcad_settings_fonts.png", "kcad_settings_editor.png"};
  for (int page = 3; page < 6; ++page) {
    dialog.Pages.SetActivePageIndex(page);
    EXPECT_TRUE(test::MatchesGolden(dialog.Form.Picture(), goldens[page - 3])) << goldens[page - 3];
  }
}

}  // namespace
}  // namespace kv::cad
