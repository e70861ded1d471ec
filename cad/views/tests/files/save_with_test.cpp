// Saving a project with its files, on temporary trees: what the scan lists from the segments'
// model calls and the models' registrations, the marking, the checks before a copy and the copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cad/views/kcad_save_with.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

// gtest builds a new fixture for each test, so every test starts with its own tree, an unscanned
// project and an empty message list. SetUp points the project at that tree and replaces its
// database list and message hooks, so the tests need no real database table and no dialog.
class SaveWith : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp / "models" / "parts");
    fs::create_directories(tmp / "lib" / "bolts");
    fs::create_directories(tmp / "tables");
    fs::create_directories(tmp / "out");
    kv::test::WriteFileBytes(tmp / "base.dog", std::string(1000, 'B'));
    kv::test::WriteFileBytes(tmp / "tables" / "STEEL.dbf", "dbf");
    kv::test::WriteFileBytes(tmp / "tables" / "STEEL.mdx", "mdx");
    kv::test::WriteFileBytes(tmp / "models" / "parts" / "data.txt", "data");
    // Each line is one case for the scan. The first registration is indented, has two spaces and a
    // lower-case database name, yet counts as WORK:STEEL. data.txt is taken relative to the
    // model's own folder. The other lines are each refused with a message.
    kv::test::WriteFileBytes(tmp / "models" / "parts" / "plate.s",
                         "p11=x(1),y(2)\n  !$R_TABL  work:STEEL\n!$R_FILE data.txt\n!$R_FILE ..\\..\\base.dog\n"
                         "!$R_TABL work:ST*\n!$R_TABL :STEEL\n!$R_TABL work:\n!$R_TABL nowhere:STEEL\n"
                         "!$R_TABL work:MISSING\n!$R_TABL remote:STEEL\n");
    // Registers the same table and file as plate.s, which gives the marking tests something shared
    // by two models.
    kv::test::WriteFileBytes(tmp / "models" / "parts" / "rib.s", "!$R_TABL WORK:STEEL\n!$R_FILE data.txt\n");
    kv::test::WriteFileBytes(tmp / "lib" / "bolts" / "m10.s", "p1=x(0),y(0)\n");
    p.DocumentName = (tmp / "base.dog").string();
    p.ModelsFolder = (tmp / "models").string();
    p.Libraries = {{"BOLTS", (tmp / "lib").string()}};
    // Both databases name the same folder and differ only in type, so REMOTE:STEEL is not found
    // because of the type although STEEL.dbf lies there.
    p.ListDatabases = [this] {
      return std::vector<tDb>{{"WORK", (tmp / "tables").string(), "FOLDER"},
                              {"REMOTE", (tmp / "tables").string(), "SQLITE"}};
    };
    // Only the text is kept; the flag that comes with it is not checked by these tests.
    p.Message = [this](const std::string& text, bool) { messages.push_back(text); };
  }
  static std::string Oem(const char* utf8) { return platform::AnsiToOem(FromUtf8(utf8)); }
  kv::test::TempDir tmp;
  TSaveWithProject p;
  std::vector<std::string> messages;
};

TEST_F(SaveWith, ABaseWithoutModelCallsCopiesTheBaseAlone) {
  // Each entry is a segment and the model calls found in it; here neither segment has a call.
  p.Collect({{"\\", {}}, {"A", {}}});
  EXPECT_TRUE(p.Models.empty() && p.Tables.empty() && p.Files.empty());
  EXPECT_TRUE(p.Copy((tmp / "out" / "copy.dog").string()));
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "out" / "copy.dog"), std::string(1000, 'B'));
  // The list was not cleared after the scan, so this also shows that Collect had nothing to
  // report.
  EXPECT_EQ(messages, std::vector<std::string>{FromUtf8("Готово.")});
  EXPECT_FALSE(fs::exists(tmp / "out" / "Model"));
}

TEST_F(SaveWith, ModelsAreListedOnceAndTheirRegistrationsChecked) {
  // Eight calls give three models: plate.s is called three times, once in other letter case, and
  // counts once. The missing gone.s, the base reached through "..", and the unknown library NOLIB
  // are left out without a message.
  p.Collect({{"\\", {"\\parts\\plate.s", "\\PARTS\\PLATE.S", "\\parts\\gone.s", "\\..\\base.dog"}},
             {"A", {"\\parts\\plate.s", "\\parts\\rib.s", ":BOLTS\\bolts\\m10.s", ":NOLIB\\x.s"}}});
  ASSERT_EQ(p.Models.size(), 3u);
  EXPECT_EQ(p.Models[0].Reference, "\\parts\\plate.s");
  // A library call ":BOLTS\..." is listed with the library's name in braces, which is also its
  // folder name in the copy.
  EXPECT_EQ(p.Models[2].Reference, "\\{BOLTS}\\bolts\\m10.s");
  // One table and one file for the project, each registered by both models.
  ASSERT_EQ(p.Tables.size(), 1u);
  EXPECT_EQ(p.Tables[0].Text, "WORK:STEEL");
  EXPECT_EQ(p.Models[1].Tables.size(), 1u);
  ASSERT_EQ(p.Files.size(), 1u);
  EXPECT_EQ(p.Files[0].Name, "\\parts\\data.txt");
  const std::string ref = "\"\\parts\\plate.s\".\r\n";
  // The messages follow the order of the lines in plate.s and come once, although the model is
  // called three times. base.dog does exist at that relative path, but above the models folder,
  // and is still reported as not found.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          FromUtf8("Файл \"..\\..\\base.dog\", зарегистрированный в модели \"\\parts\\plate.s\" не найден и будет пропущен!"),
                          FromUtf8("Модель ") + ref + FromUtf8("Таблица WORK:ST* не найдена!"),
                          FromUtf8("Модель ") + ref + FromUtf8("Не указана БД в строке регистрации таблицы \":STEEL\"!\r\nТаблица пропущена!"),
                          FromUtf8("Модель ") + ref + FromUtf8("Не указана таблица в строке регистрации!"),
                          FromUtf8("Модель ") + ref + FromUtf8("БД NOWHERE не существует! Таблица STEEL пропущена."),
                          FromUtf8("Модель ") + ref + FromUtf8("Таблица WORK:MISSING не найдена!"),
                          FromUtf8("Модель ") + ref + FromUtf8("Таблица REMOTE:STEEL не найдена!"),
                      }));
}

TEST_F(SaveWith, ASharedTableStaysMarkedWhileAnotherModelRegistersIt) {
  p.Collect({{"\\", {"\\parts\\plate.s", "\\parts\\rib.s"}}});
  ASSERT_EQ(p.Models.size(), 2u);
  // rib.s is still marked and registers both the table and the file, so neither loses its mark.
  p.CheckModel(0, false);
  EXPECT_TRUE(p.Tables[0].Marked && p.Tables[0].Enabled);
  EXPECT_TRUE(p.Files[0].Marked);
  // With the last model that registers it off, the table is disabled as well as unmarked; marking
  // one model again restores both.
  p.CheckModel(1, false);
  EXPECT_FALSE(p.Tables[0].Marked || p.Tables[0].Enabled);
  p.CheckModel(1, true);
  EXPECT_TRUE(p.Tables[0].Marked && p.Tables[0].Enabled);
  // All models off disables every table: marking all tables then changes nothing.
  p.SetAllModels(false);
  p.SetAllTables(true);
  EXPECT_FALSE(p.Tables[0].Marked);
  p.SetAllModels(true);
  // Clearing files directly takes only the mark: the file stays enabled because its models are
  // still marked.
  p.SetAllFiles(false);
  EXPECT_FALSE(p.Files[0].Marked);
  EXPECT_TRUE(p.Files[0].Enabled);
}

TEST_F(SaveWith, EverythingLandsBelowTheDestinationAndASecondCopyStopsAtTheBase) {
  p.Collect({{"\\", {"\\parts\\plate.s", ":BOLTS\\bolts\\m10.s"}}});
  messages.clear();
  ASSERT_TRUE(p.Copy((tmp / "out" / "copy.dog").string()));
  EXPECT_TRUE(fs::exists(tmp / "out" / "Model" / "parts" / "plate.s"));
  EXPECT_TRUE(fs::exists(tmp / "out" / "Model" / "{BOLTS}" / "bolts" / "m10.s"));
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "out" / "WORK" / "STEEL.dbf"), "dbf");
  // Only STEEL is registered, yet the .mdx beside the .dbf goes with it, into a folder named after
  // the database.
  EXPECT_TRUE(fs::exists(tmp / "out" / "WORK" / "STEEL.mdx"));
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "out" / "Model" / "parts" / "data.txt"), "data");
  messages.clear();
  // Other contents than the source's, so that an overwritten destination would show.
  kv::test::WriteFileBytes(tmp / "out" / "copy.dog", "kept");
  EXPECT_FALSE(p.Copy((tmp / "out" / "copy.dog").string()));
  EXPECT_EQ(messages, std::vector<std::string>{FromUtf8("Ошибка копирования файла base.dog!\r\nКопирование прервано.")});
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "out" / "copy.dog"), "kept");
}

TEST_F(SaveWith, TheChecksBeforeACopyRefuseAndCopyNothing) {
  p.Collect({{"\\", {"\\parts\\plate.s"}}});
  struct TCase {
    std::string Destination;
    const char* Message;
  } cases[] = {
      {"  ", "Не указан файл назначения!"},
      {(tmp / "base.dog").string(), "Нельзя копировать файл в самого себя!"},
      {(tmp / "none" / "x.dog").string(), "Указанный путь не существует!"},
      // The parent of the models folder, and a folder above it.
      {(tmp / "x.dog").string(), "Каталог моделей находится в каталоге назначения! Копирование отменяется."},
      {(tmp.path().parent_path() / "x.dog").string(), "Каталог моделей находится в каталоге назначения! Копирование отменяется."},
  };
  for (const TCase& c : cases) {
    messages.clear();
    EXPECT_FALSE(p.Copy(c.Destination)) << c.Destination;
    EXPECT_EQ(messages, std::vector<std::string>{FromUtf8(c.Message)}) << c.Destination;
  }
  // The tree's files add up to far less than 5000 bytes, so the refusal shows that the check asks
  // for more room than their bare sum.
  p.FreeSpace = [](const std::string&) { return 5000.0; };
  messages.clear();
  EXPECT_FALSE(p.Copy((tmp / "out" / "x.dog").string()));
  EXPECT_EQ(messages, std::vector<std::string>{FromUtf8("На диске недостаточно места для копирования! Копирование отменяется.")});
  // Even the base is not written before the space check has passed.
  EXPECT_TRUE(fs::is_empty(tmp / "out"));
}

TEST_F(SaveWith, TheAliasTableGivesTheDatabases) {
  // The section [work] is expected back as WORK, and the second path need not exist for its
  // database to be listed.
  kv::test::WriteFileBytes(tmp / "aliases.ini", "[work]\nDriver=FOLDER\nPath=" + (tmp / "tables").string() +
                                                "\n[rem]\nDriver=SQLITE\nPath=/x/y.sqlite\n");
  setenv("KV_DB_ALIASES", (tmp / "aliases.ini").c_str(), 1);
  const std::vector<tDb> dbs = KcadListDatabases();
  // Unset before the first assertion, because a failing ASSERT leaves the test at once and later
  // tests would inherit the variable.
  unsetenv("KV_DB_ALIASES");
  ASSERT_EQ(dbs.size(), 2u);
  EXPECT_EQ(dbs[0].Name, "WORK");
  EXPECT_EQ(dbs[0].Type, "FOLDER");
  EXPECT_EQ(dbs[1].Type, "SQLITE");
  EXPECT_EQ(KcadFileSize((tmp / "base.dog").string()), 1000);
  EXPECT_EQ(KcadFileSize((tmp / "none").string()), -1);
}

}  // namespace
}  // namespace kv::cad

#include "cad/views/tests/files/save_with_scene.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

TEST(SaveWithForm, TheListsFollowTheMarksAndItsPictureShowsThem) {
  TsaveWithFrm form;
  test::ShowSaveWithScene(form);
  ASSERT_EQ(form.tablesCLB.Items.size(), 2u);
  EXPECT_TRUE(form.tablesCLB.Items[0].Checked);   // plate.s still registers it
  EXPECT_FALSE(form.tablesCLB.Items[1].Enabled);  // only m10.s did
  EXPECT_FALSE(form.modelsCLB.Items[1].Checked);
  // Compared before the menus are used, since their choices change the marks in the picture.
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_save_with.png"));
  // The lists' menus, as the right button opens them.
  ASSERT_EQ(form.modelsMenu.Items.size(), 2u);
  EXPECT_EQ(form.tablesMenu.Items[1].Caption, platform::FromUtf8("Установить отметки на все таблицы"));
  ASSERT_TRUE(form.modelsCLB.OnMenu);
  // Calls the list's handler directly with a point in place of a real right click.
  form.modelsCLB.OnMenu(10, 30);
  EXPECT_EQ(form.modelsMenu.PopupCount(), 1);
  form.modelsMenu.Choose(0);  // no model marked
  EXPECT_FALSE(form.tablesCLB.Items[0].Checked || form.tablesCLB.Items[0].Enabled);
  // The table is disabled by the choice above, so marking all tables passes over it.
  form.tablesMenu.Choose(1);  // every enabled table: none is
  EXPECT_FALSE(form.tablesCLB.Items[0].Checked);
  // Marks the second model too, which the scene had unticked, and brings the file's mark back with
  // it.
  form.modelsMenu.Choose(1);
  EXPECT_TRUE(form.filesCLB.Items[0].Checked && form.modelsCLB.Items[1].Checked);
  form.filesMenu.Choose(0);
  // Read from the project and not the list, to show that the menu's choice reaches the data.
  EXPECT_FALSE(form.Project.Files[0].Marked);
}

}  // namespace
}  // namespace kv::cad
