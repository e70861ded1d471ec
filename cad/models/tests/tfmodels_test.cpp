// The library window over a fixture library: listing, groups, rename, delete, move, add, and
// the run engine's insertion with a host of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cad/models/model_records.h"
#include "cad/models/tfmodels.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

std::string U(const char* s) { return FromUtf8(s); }

// Answers every box with `answer` and keeps the texts asked.
struct TAnswers {
  explicit TAnswers(int answer) {
    previous = platform::SetMessageBoxResponder([this, answer](const platform::MessageBoxRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
  }
  ~TAnswers() { platform::SetMessageBoxResponder(previous); }
  std::vector<std::string> asked;
  platform::MessageBoxResponder previous;
};

struct TLibrary {
  kv::test::TempDir tmp;
  std::string root, lib, blocks;
  TFModels w;
  fs::path N(const std::string& text) const { return platform::NativePath(text); }
  void File(const std::string& text, const std::string& bytes) {
    fs::create_directories(N(text).parent_path());
    kv::test::WriteFileBytes(N(text), bytes);
  }
  TLibrary() {
    root = platform::PathTextFromNative(tmp.path().string());
    lib = root + "/" + U("Конструкторская");
    blocks = root + "/Blocks/";
    File(lib + "/" + U("Валы") + "/" + U("Вал.S"), "{$DEFVAR}\r\nL = 40 ! Length\r\n{$ENDDEF}\r\nline 0,0,l,0\r\n");
    File(lib + "/" + U("Валы") + "/" + U("Вал.txt"), "no model");
    File(lib + "/" + U("Валы") + "/.hidden.s", "");
    File(lib + "/" + U("Валы") + "/" + U("Вал.inf"), "[" + U("Вал.S") + "]\r\nDescription=" + U("Вал ступенчатый") +
                                                          "\r\nBitmap=..\\..\\keep.bmp\r\n");
    File(lib + "/" + U("Болты.s"), "{$DEFVAR}\r\nName$ = \"a\"\r\n{$ENDDEF}\r\n");
    fs::create_directories(N(lib + "/" + U("Новая группа")));
    fs::create_directories(N(lib + "/" + U("Новая группа 1")));
    File(blocks + U("Болт.s"), "{$DEFVAR}\r\n{$ENDDEF}\r\nline 0,0,1,1\r\n");
    File(root + "/keep.bmp", "picture outside the library");
    w.Aliases = {{U("Конструкторская"), "{Model}\\" + U("Конструкторская"), lib}};
    w.AliasIndex = 0;
    w.BlocksDir = blocks;
    w.ModelDir = root;
    w.FillModelTree();
  }
  platform::TTreeNode* Node(const std::string& text) {
    for (platform::TTreeNode* n : w.AllNodes())
      if (n->Text == text) return n;
    return nullptr;
  }
};

TEST(TFModelsTree, TheScanListsModelsAndGroupsSortedAndDescribed) {
  TLibrary l;
  ASSERT_EQ(l.w.Tree.Items.size(), 2u);
  platform::TTreeNode* models = l.w.Tree.Items[0].get();
  EXPECT_EQ(models->Text, U("Конструкторская"));
  EXPECT_EQ(l.w.Hint, U("Текущая библиотека: \"Конструкторская\""));
  EXPECT_EQ(l.w.Tree.Items[1]->Text, U("Блоки"));
  std::vector<std::string> names;
  for (const auto& c : models->Children) names.push_back(c->Text);
  // A group with children first, then by name: the empty groups sort among the models.
  EXPECT_EQ(names, (std::vector<std::string>{U("Валы"), U("Болты"), U("Новая группа"), U("Новая группа 1")}));
  platform::TTreeNode* shaft = l.Node(U("Вал"));
  ASSERT_NE(shaft, nullptr);
  EXPECT_EQ(shaft->Parent->Children.size(), 1u);  // not Вал.txt, not .hidden.s
  EXPECT_TRUE(TFModels::Data(shaft).IsModel);
  EXPECT_EQ(TFModels::Data(shaft).Description, U("Вал ступенчатый"));
  EXPECT_EQ(shaft->ImageIndex, 3);
  EXPECT_TRUE(TFModels::Data(l.Node(U("Болт"))).IsBlock);
  // The innermost group is rolled up.
  EXPECT_FALSE(shaft->Parent->Expanded);
  l.w.Select(shaft);
  EXPECT_TRUE(l.w.RunEnabled);
  EXPECT_EQ(l.w.DescriptionText, " " + U("Вал ступенчатый"));
  EXPECT_EQ(l.w.RunHint, U("Выполнить модель"));
  EXPECT_TRUE(l.w.SelectModelNode(l.lib + "/" + U("валы") + "/" + U("ВАЛ.S")));
  EXPECT_EQ(l.w.SelectedModelPath(), TFModels::Data(shaft).Path);
}

TEST(TFModelsTree, AReadOnlyModelAsksAndALiftedMarkOpens) {
  TLibrary l;
  platform::TTreeNode* shaft = l.Node(U("Вал"));
  const fs::path file = l.N(TFModels::Data(shaft).Path);
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
  {
    TAnswers cancel(platform::IDCANCEL);
    l.w.Select(shaft);
    ASSERT_EQ(cancel.asked.size(), 1u);
    EXPECT_EQ(cancel.asked[0], U("Файл Вал.S имеет атрибут \"Только для чтения\".\r\nСнять атрибут \"Только для чтения\" и открыть модель?"));
    EXPECT_FALSE(l.w.RunEnabled);
  }
  TAnswers ok(platform::IDOK);
  l.w.Select(shaft);
  EXPECT_TRUE(l.w.RunEnabled);
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST(TFModelsGroups, NewGroupTakesTheFirstFreeName) {
  TLibrary l;
  l.w.Select(l.w.Tree.First());
  platform::TTreeNode* g = l.w.NewGroup();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Text, U("Новая группа 2"));
  EXPECT_TRUE(fs::is_directory(l.N(l.lib + "/" + U("Новая группа 2"))));
  EXPECT_TRUE(TFModels::Data(g).ModelSide);
  EXPECT_EQ(l.w.Selected, g);
}

TEST(TFModelsGroups, RenameTakesANameNeverAPath) {
  TLibrary l;
  TAnswers ok(platform::IDOK);
  platform::TTreeNode* shaft = l.Node(U("Вал"));
  for (const std::string& bad : {std::string("..\\..\\x"), std::string("a/b"), std::string(".."), U("Валы")}) {
    SCOPED_TRACE(bad);
    ok.asked.clear();
    EXPECT_FALSE(l.w.Rename(l.Node(U("Болты")), bad));
    ASSERT_EQ(ok.asked.size(), 1u);
    EXPECT_EQ(ok.asked[0], U("Ошибка при создании группы ") + "\"" + bad + "\"");
    EXPECT_EQ(l.w.LastHelpContext, 10002);
  }
  EXPECT_TRUE(fs::exists(l.N(l.lib + "/" + U("Болты.s"))));
  // A root keeps its name.
  ok.asked.clear();
  EXPECT_FALSE(l.w.Rename(l.w.Tree.First(), "x"));
  EXPECT_EQ(ok.asked.at(0), U("Группа \"Конструкторская\" является корневой и не может быть переименована!"));
  // A model takes its description file along.
  ASSERT_TRUE(l.w.Rename(shaft, U("Ось")));
  const std::string folder = l.lib + "/" + U("Валы") + "/";
  EXPECT_TRUE(fs::exists(l.N(folder + U("Ось.s"))));
  EXPECT_FALSE(fs::exists(l.N(folder + U("Вал.inf"))));
  const std::string inf = kv::test::ReadFileBytes(l.N(folder + U("Ось.inf")));
  EXPECT_NE(inf.find("[" + U("Ось.s") + "]"), std::string::npos);
  EXPECT_NE(inf.find("Description=" + U("Вал ступенчатый")), std::string::npos);
  EXPECT_EQ(inf.find("[" + U("Вал.S") + "]"), std::string::npos);
  // A group's nodes follow it.
  ASSERT_TRUE(l.w.Rename(l.Node(U("Валы")), U("Оси")));
  EXPECT_EQ(TFModels::Data(l.Node(U("Ось"))).Path, l.lib + "\\" + U("Оси") + "\\" + U("Ось.s"));
}

TEST(TFModelsGroups, DeletingTakesOnlyWhatIsInside) {
  TLibrary l;
  TAnswers yes(platform::IDYES);
  // The picture a description names is taken by its file name alone.
  l.File(l.lib + "/" + U("Валы") + "/keep.bmp", "the model's own picture");
  l.w.Select(l.Node(U("Вал")));
  ASSERT_TRUE(l.w.DeleteModel());
  EXPECT_EQ(yes.asked.at(0), U("Удалить модель \"Вал\" и сопутствующие ей файлы?"));
  EXPECT_TRUE(fs::exists(l.N(l.root + "/keep.bmp")));
  EXPECT_FALSE(fs::exists(l.N(l.lib + "/" + U("Валы") + "/keep.bmp")));
  EXPECT_FALSE(fs::exists(l.N(l.lib + "/" + U("Валы") + "/" + U("Вал.inf"))));
  EXPECT_EQ(l.Node(U("Вал")), nullptr);
  // A group holding a link to a folder outside: the link goes, the folder's files stay.
  l.File(l.root + "/outside/precious.s", "keep me");
  fs::create_directory_symlink(l.N(l.root + "/outside"), l.N(l.lib + "/" + U("Валы") + "/link"));
  l.w.Select(l.Node(U("Валы")));
  yes.asked.clear();
  ASSERT_TRUE(l.w.DeleteGroup());
  EXPECT_EQ(yes.asked.at(0), U("Группа \"Валы\" не пустая! Удалить ее вместе со всем содержимым?"));
  EXPECT_TRUE(fs::exists(l.N(l.root + "/outside/precious.s")));
  EXPECT_FALSE(fs::exists(l.N(l.lib + "/" + U("Валы"))));
  // No keeps everything.
  TAnswers no(platform::IDNO);
  l.w.Select(l.Node(U("Болт")));
  EXPECT_FALSE(l.w.DeleteModel());
  EXPECT_EQ(no.asked.at(0), U("Удалить блок \"Болт\"?"));
  EXPECT_TRUE(fs::exists(l.N(l.blocks + U("Болт.s"))));
}

TEST(TFModelsGroups, MovingAndAdding) {
  TLibrary l;
  platform::TTreeNode* block = l.Node(U("Болт"));
  platform::TTreeNode* group = l.Node(U("Новая группа"));
  EXPECT_FALSE(l.w.CanDrop(block, group));               // a block on a model-side group
  EXPECT_FALSE(l.w.CanDrop(l.w.Tree.First(), group));    // a root
  EXPECT_FALSE(l.w.CanDrop(l.Node(U("Вал")), l.Node(U("Валы"))));  // its own parent
  EXPECT_TRUE(l.w.CanDrop(l.Node(U("Болты")), group));
  ASSERT_TRUE(l.w.Drop(l.Node(U("Болты")), l.Node(U("Новая группа"))));
  EXPECT_TRUE(fs::exists(l.N(l.lib + "/" + U("Новая группа") + "/" + U("Болты.s"))));
  EXPECT_EQ(l.w.Selected->Text, U("Болты"));
  // Adding a model copies it and describes it.
  TAnswers ok(platform::IDOK);
  l.File(l.root + "/in/gear.s", "{$DEFVAR}\r\n{$ENDDEF}\r\n");
  EXPECT_FALSE(l.w.AddModel(l.Node(U("Новая группа 1")), l.root + "/in/none.s", ""));
  EXPECT_EQ(ok.asked.back(), U("Файл \"") + l.root + "/in/none.s" + U("\" не существует!"));
  l.File(l.root + "/in/gear.txt", "x");
  EXPECT_FALSE(l.w.AddModel(l.Node(U("Новая группа 1")), l.root + "/in/gear.txt", ""));
  EXPECT_EQ(ok.asked.back(), U("Файл \"") + l.root + "/in/gear.txt" + U("\" имеет недопустимое расширение!"));
  ASSERT_TRUE(l.w.AddModel(l.Node(U("Новая группа 1")), l.root + "/in/gear.s", ""));
  const std::string inf = kv::test::ReadFileBytes(l.N(l.lib + "/" + U("Новая группа 1") + "/gear.inf"));
  EXPECT_EQ(inf, "[gear.s]\r\nDescription=gear\r\nBitmap=\r\n");
  EXPECT_EQ(l.w.Selected->Text, "gear");
}

// A run host of the test's own: the base is a list of records, the program a list of lines.
struct TFakeHost {
  std::vector<std::string> records, program;
  std::vector<std::vector<TModelsHost::TArg>> calls;
  int32_t lastId = 4;
  void Bind(TFModels& w) {
    w.Host.ProgramLines = [this] { return program; };
    w.Host.SetProgramLine = [this](int32_t line, const std::string& text) {
      if (line >= static_cast<int32_t>(program.size())) program.resize(static_cast<size_t>(line) + 1);
      program[static_cast<size_t>(line)] = text;
    };
    w.Host.DeleteProgramLine = [this](int32_t line) { program.erase(program.begin() + line); };
    w.Host.Translate = [](const std::vector<std::string>& text, std::vector<std::string>&) {
      return std::optional<std::string>("CODE" + std::to_string(text.size()));
    };
    w.Host.CallSub = [this](const std::string&, const std::vector<TModelsHost::TArg>& args) {
      calls.push_back(args);
      records.push_back("drawing");
      return 0;
    };
    w.Host.AddRecord = [this](const std::string& r, int32_t& page, int32_t& offset) {
      records.push_back(r);
      page = 1;
      offset = static_cast<int32_t>(records.size());
      return true;
    };
    w.Host.TruncBase = [this](int32_t, int32_t offset) { records.resize(static_cast<size_t>(offset) - 1); };
    w.Host.LastModelId = [this] { return lastId; };
    w.Host.SetLastModelId = [this](int32_t id) { lastId = id; };
    w.Host.ViewX = 100;
  }
};

TEST(TFModelsRun, InsertingAModelWritesItsCallBetweenItsRecords) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  host.program = {"line 0,0,1,1", ""};
  // Selected, the model is shown: run as a preview, its output dropped.
  l.w.Select(l.Node(U("Вал")));
  EXPECT_TRUE(host.records.empty());
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.lastId, 5);
  l.w.TB_RunClick();
  ASSERT_EQ(host.records.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(host.records[0][0]), kModelHeaderCode);
  EXPECT_EQ(host.records[1], "drawing");
  EXPECT_EQ(host.records[2], ModelEndRecord(6));
  EXPECT_EQ(host.lastId, 6);  // the counter moved on with every id given
  EXPECT_NE(host.records[0].find(platform::AnsiToOem(":" + U("Конструкторская") + "\\" + U("Валы") + "\\" + U("Вал.s"))),
            std::string::npos);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[1][0].Number, 40);
  int32_t marked = -1;
  std::vector<std::string> around;
  l.w.Host.MarkModelLine = [&](int32_t line) { marked = line, around.push_back("mark"); };
  l.w.Host.UndoBlock = [&](const std::string& n) { around.push_back(n); };
  l.w.Host.GenHatchFromAdr = [&](int32_t, int32_t) { around.push_back("hatch"); };
  l.w.Host.ResetFindRange = [&] { around.push_back("range"); };
  // On a project page the line keeps the model's setup and the attribute lines follow the call.
  l.w.Host.ProjectPage = [] { return true; };
  l.w.Host.StoreModelSetup = [&](int32_t line, const std::string& model) {
    around.push_back("store " + std::to_string(line) + " " + model);
  };
  l.w.Host.CurrentSetup = [] { return tModelSetup{2, 4, "GOST.FNT", 3.5, 7}; };
  l.w.Host.FontAngle = [] { return std::string("15"); };
  l.w.TB_OkClick();
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(around, (std::vector<std::string>{"startBlock", "store 1 {" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал"),
                                              "mark", "endBlock", "hatch", "range"}));
  EXPECT_EQ(host.program, (std::vector<std::string>{"line 0,0,1,1",
                                                    "call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"(40)",
                                                    "layer n.7", "setLine 2", "grCol 4", "font \"GOST.FNT\", ang 15",
                                                    "fontSize real 3.5"}));
  l.w.Host.ProjectPage = nullptr;
  host.program.resize(2);
  EXPECT_EQ(host.records.size(), 3u);  // confirmed: kept
  // A second model gets an id of its own.
  l.w.Select(l.Node(U("Болты")));
  l.w.TB_RunClick();
  EXPECT_EQ(host.records.back(), ModelEndRecord(8));
  // Aborting drops its records and cuts the undo files back.
  int fixes = 0, backs = 0, steps = 0;
  l.w.Host.UndoFixPos = [&] { ++fixes; };
  l.w.Host.UndoBackToFixPos = [&] { ++backs; };
  l.w.Host.UndoBeginStep = [&] { ++steps; };
  l.w.ResetRunState();
  EXPECT_EQ(host.records.size(), 3u);
  EXPECT_EQ(backs, 1);
  l.w.TB_RunClick();
  EXPECT_EQ(fixes, 1);
  EXPECT_EQ(steps, 1);
}

TEST(TFModelsRun, AFailedRunLeavesNothingBehind) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  l.w.Host.CallSub = [&](const std::string&, const std::vector<TModelsHost::TArg>&) {
    host.records.push_back("half a drawing");
    return 57;  // a run-time error
  };
  l.w.Select(l.Node(U("Вал")));
  EXPECT_TRUE(host.records.empty());
  l.w.TB_RunClick();
  EXPECT_TRUE(host.records.empty());
  EXPECT_FALSE(l.w.Inserting);
  EXPECT_FALSE(l.w.OkEnabled);
}

TEST(TFModelsRun, PlacedModelsTakeThePartsPaths) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  host.program = {"line 0,0,1,1", "call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"(55)",
                  "call \"{" + U("Ушла") + "}\\x\"(1)", "call \"{" + U("Конструкторская") + "}\\..\\..\\etc\\x\"",
                  "call \"{" + U("Конструкторская") + "}\\" + U("Нет") + "\"(2)"};
  // Re-editing a placed model runs it with its arguments and tells its description.
  std::string status;
  l.w.Host.StatusText = [&](const std::string& t) { status = t; };
  EXPECT_EQ(l.w.CallEditModel(1), 1);
  EXPECT_EQ(status, U("Вал ступенчатый"));
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.back()[0].Number, 55);
  EXPECT_TRUE(l.w.Inserting);
  l.w.TB_OkClick();
  EXPECT_EQ(host.program[1], "call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"(55)");
  // An alias that is gone: No keeps the line, Yes removes it.
  {
    TAnswers no(platform::IDNO);
    EXPECT_EQ(l.w.CallEditModel(2), 0);
    EXPECT_EQ(no.asked.at(0), U("Библиотека \"ушла\" не найдена. Удалить модель"));
    EXPECT_EQ(host.program.size(), 5u);
  }
  {
    TAnswers yes(platform::IDYES);
    EXPECT_EQ(l.w.CallEditModel(2), 0);
    ASSERT_EQ(host.program.size(), 4u);
  }
  // A name leaving the library is not followed, and asks nothing.
  {
    TAnswers yes(platform::IDYES);
    EXPECT_EQ(l.w.CallEditModel(2), 0);
    EXPECT_TRUE(yes.asked.empty());
  }
  // A missing model file: Yes removes its call line.
  TAnswers yes(platform::IDYES);
  EXPECT_EQ(l.w.CallEditModel(3), 0);
  EXPECT_NE(yes.asked.at(0).find(U(" не найдена. Разрушить данный экземпляр?")), std::string::npos);
  EXPECT_EQ(host.program.size(), 3u);
}

// A model whose call is the program's first line is edited from it, and written back there.
TEST(TFModelsRun, AModelCalledOnTheFirstLineIsReEdited) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  host.program = {"call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"(55)", "line 0,0,1,1"};
  ASSERT_EQ(l.w.CallEditModel(0), 1);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.back()[0].Number, 55);
  EXPECT_TRUE(l.w.Inserting);
  EXPECT_EQ(l.w.ModelLine, 0);
  l.w.TB_OkClick();
  ASSERT_EQ(host.program.size(), 2u);
  EXPECT_EQ(host.program[0], "call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"(55)");
  EXPECT_EQ(host.program[1], "line 0,0,1,1");
  // A first line without a call is no model's.
  host.program = {"line 0,0,1,1"};
  EXPECT_EQ(l.w.CallEditModel(0), 0);
}

// A segment of placed models: a drawing, "Вал" holding a nested model, another drawing, "Вал"
// again, its records at page 2 from offset 10 on.
std::vector<TSegmentRecord> PlacedModels(const std::string& name) {
  const std::string stored = platform::AnsiToOem(name);
  std::vector<TSegmentRecord> r = {{0, 0, 14, 0, ""},         {0, 0, kModelHeaderCode, 3, stored},
                                   {0, 0, 14, 0, ""},         {0, 0, kModelHeaderCode, 4, stored},
                                   {0, 0, kModelEndCode, 4, ""}, {0, 0, kModelEndCode, 3, ""},
                                   {0, 0, kModelHeaderCode, 9, stored}, {0, 0, 14, 0, ""},
                                   {0, 0, kModelEndCode, 9, ""}};
  for (size_t i = 0; i < r.size(); ++i) r[i].Page = 2, r[i].Offset = 10 + static_cast<int32_t>(i);
  return r;
}

TEST(ModelRecords, APlacedModelIsFoundByItsOrderAmongModelsOfItsName) {
  const std::string name = ":" + U("Конструкторская") + "\\" + U("Вал.s");
  const auto records = PlacedModels(name);
  // The nested model of the same name is no placed one; names in any case.
  const auto first = FindModelInstance(records, platform::AnsiToOem(":" + U("КОНСТРУКТОРСКАЯ") + "\\" + U("ВАЛ.S")), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Header, 1u);
  EXPECT_EQ(first->End, 5u);
  const auto second = FindModelInstance(records, platform::AnsiToOem(name), 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Id, 9u);
  EXPECT_EQ(second->End, 8u);
  EXPECT_FALSE(FindModelInstance(records, platform::AnsiToOem(name), 2));
  EXPECT_FALSE(FindModelInstance(records, ":other\\x.s", 0));
  // A header whose end is missing is no model to delete.
  EXPECT_FALSE(FindModelInstance({records.begin(), records.end() - 1}, platform::AnsiToOem(name), 1));
  EXPECT_EQ(ModelStoredNameOfCall("{lib}\\a\\bolt"), ":lib\\a\\bolt.s");
  EXPECT_EQ(ModelStoredNameOfCall("{lib}bolt.S"), ":lib\\bolt.S");
}

TEST(TFModelsRun, ReEditingAPlacedModelDrawsItAnewInPlaceOfItsRecords) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  const std::string call = "call \"{" + U("Конструкторская") + "}\\" + U("Валы") + "\\" + U("Вал") + "\"";
  host.program = {"line 0,0,1,1", call + "(55)", "layer n.1", "setLine 1", "grCol 15", "font \"KAVRO.FNT\"",
                  "fontSize real 5", "line 5,5,6,6", call + "(66)"};
  std::vector<std::string> done;
  l.w.Host.SegmentRecords = [] { return PlacedModels(":" + U("Конструкторская") + "\\" + U("Валы") + "\\" + U("Вал.s")); };
  l.w.Host.DeleteRecords = [&](int32_t p1, int32_t o1, int32_t p2, int32_t o2) {
    done.push_back("delete " + std::to_string(p1) + "," + std::to_string(o1) + " " + std::to_string(p2) + "," +
                   std::to_string(o2));
  };
  l.w.Host.InsertProgramLine = [&](int32_t line, const std::string& text) {
    host.program.insert(host.program.begin() + line, text);
  };
  l.w.Host.ProjectPage = [] { return true; };
  l.w.Host.RestoreModelSetup = [&](int32_t line) { done.push_back("setup " + std::to_string(line)); };
  l.w.Host.CurrentSetup = [] { return tModelSetup{3, 2, "KAVRO.FNT", 2.5, 4}; };
  size_t shown = 0;
  l.w.Host.ShowParameters = [&](const TModelSource& s) { shown = s.RawValues.size(); };
  // The second call of the model is the segment's second placed one (the nested one is not).
  ASSERT_EQ(l.w.CallEditModel(8), 1);
  EXPECT_EQ(done, (std::vector<std::string>{"delete 2,16 2,18", "setup 8"}));
  EXPECT_EQ(shown, 6u);  // the rows show the call's value
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.back()[0].Number, 66);
  // Drawn anew with the instance's id.
  EXPECT_EQ(host.records.back(), ModelEndRecord(9));
  EXPECT_NE(host.records.front().find(platform::AnsiToOem(U("Вал.s"))), std::string::npos);
  // No new id was taken, and the model ran once: its node was selected for the edit, not shown.
  EXPECT_EQ(host.lastId, 4);
  EXPECT_EQ(host.calls.size(), 1u);
  l.w.TB_OkClick();
  ASSERT_EQ(host.program.size(), 14u);
  EXPECT_EQ(host.program[8], call + "(66)");
  EXPECT_EQ(std::vector<std::string>(host.program.begin() + 9, host.program.end()),
            (std::vector<std::string>{"layer n.4", "setLine 3", "grCol 2", "font \"KAVRO.FNT\"", "fontSize real 2.5"}));
  // The first call: its attribute lines are set, the line after them is kept.
  done.clear();
  ASSERT_EQ(l.w.CallEditModel(1), 1);
  EXPECT_EQ(done.front(), "delete 2,11 2,15");
  l.w.TB_OkClick();
  ASSERT_EQ(host.program.size(), 14u);
  EXPECT_EQ(host.program[2], "layer n.4");
  EXPECT_EQ(host.program[6], "fontSize real 2.5");
  EXPECT_EQ(host.program[7], "line 5,5,6,6");
}

TEST(TFModelsRun, ASetModelWhoseAliasIsGoneIsErasedOnlyOnYes) {
  const auto T = [](const std::string& t) { return TSetElement{98, t, 0}; };
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  std::vector<int32_t> erased;
  l.w.Host.SegmentRecords = [] { return PlacedModels(":" + U("Ушла") + "\\x.s"); };
  // Each erased model from its header to its end (the fixture's offsets from 10 on).
  l.w.Host.DeleteRecords = [&](int32_t, int32_t from, int32_t, int32_t to) { erased.push_back(from), erased.push_back(to); };
  const std::string gone = platform::AnsiToOem(":" + U("УШЛА") + "\\x.s");
  {
    TAnswers no(platform::IDNO);
    EXPECT_EQ(l.w.RunExternalModels({T("MODEL"), T(gone)}), 1);
    EXPECT_EQ(no.asked, std::vector<std::string>{U("Библиотека \"УШЛА\" не найдена. Разрушить данную модель?")});
    EXPECT_TRUE(erased.empty());
  }
  // Yes: the set's first and second model of the name are the segment's first and second.
  TAnswers yes(platform::IDYES);
  EXPECT_EQ(l.w.RunExternalModels({T("MODEL"), T(gone), T("MODEL"), T(gone), T("MODEL"), T(gone)}), 1);
  EXPECT_EQ(yes.asked.size(), 3u);
  EXPECT_EQ(erased, (std::vector<int32_t>{11, 15, 16, 18}));
  EXPECT_TRUE(host.calls.empty());
}

TEST(TFModelsRun, AProgramsHeaderAndABlocksStoredName) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  EXPECT_EQ(l.w.ProgramModelHeader("{$lib$}\\nut", "1.5,\"abc\",2"), 5);
  EXPECT_EQ(host.lastId, 5);
  ASSERT_EQ(host.records.size(), 1u);
  const std::string& r = host.records[0];
  EXPECT_EQ(r.substr(3, 11), "\x0a:lib\\nut.s");
  // Entries 2, abc, 1.5 with the indexes 0, 1, 2: their texts in that order.
  EXPECT_EQ(r.substr(271 + 18), std::string("\x01" "2\x03" "abc\x03" "1.5"));
  // Too long: -1, nothing written, no id used.
  EXPECT_EQ(l.w.ProgramModelHeader("{$lib$}\\" + std::string(300, 'n'), "1"), -1);
  std::string many;
  for (int i = 0; i < 20; ++i) many += "\"" + std::string(250, 'x') + "\",";
  EXPECT_EQ(l.w.ProgramModelHeader("{$lib$}\\nut", many), -1);
  EXPECT_EQ(host.records.size(), 1u);
  EXPECT_EQ(host.lastId, 5);
  // A block's header names the blocks folder, which the stored-name lookup resolves.
  l.w.Select(l.Node(U("Болт")));
  EXPECT_EQ(l.w.StoredName(), ":$BLOCKS$\\" + U("Болт.s"));
  EXPECT_EQ(l.w.LibraryName(), "{$BLOCKS$}\\" + U("Болт"));
  bool block = false;
  const auto file = l.w.ResolveName(l.w.StoredName(), nullptr, &block);
  ASSERT_TRUE(file);
  EXPECT_TRUE(block);
  EXPECT_TRUE(fs::exists(l.N(*file)));
  EXPECT_FALSE(l.w.ResolveName(":$BLOCKS$\\..\\..\\x.s"));
  // The rows reach the inspector through the host.
  size_t rows = 0;
  l.w.Host.ShowParameters = [&](const TModelSource& s) { rows = s.Params.size(); };
  l.w.Select(l.Node(U("Вал")));
  l.w.PrepareModelRun(true, false, true);
  EXPECT_EQ(rows, 1u);
  // A block file written from a project: run with a new id, its code file written.
  ASSERT_TRUE(l.w.RunModelFile(l.blocks + U("Болт.s")));
  EXPECT_TRUE(fs::exists(l.N(l.blocks + U("БОЛТ.OBJ3"))));
}

TEST(TFModelsRun, ABlockInsertedForAProgramStaysInTheBlocksFolder) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  host.program = {"line 0,0,1,1"};
  l.w.Host.InsertX = 3;
  l.w.Host.InsertY = 4;
  l.w.BlockName = "..\\..\\escape";
  EXPECT_FALSE(l.w.InsertBlockCall());
  EXPECT_TRUE(host.calls.empty());
  l.w.BlockName = U("Болт");
  ASSERT_TRUE(l.w.InsertBlockCall());
  ASSERT_EQ(host.program.size(), 2u);
  EXPECT_EQ(host.program[1], "call \"{$BLOCKS$}\\" + U("Болт") +
                                 "\"(3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
  EXPECT_EQ(l.w.BlockName, "");
}

TEST(TFModelsRun, ModelsHandedOverInASet) {
  const auto T = [](const std::string& t) { return TSetElement{98, t, 0}; };
  const auto N = [](double v) { return TSetElement{99, "", v}; };
  const auto models = ReadExternalModels({T("model"), T(":lib\\a.s"), T("ll"), N(7), T("nn$"), TSetElement{1000, "x", 0},
                                          T("MODEL"), T(":lib\\b.s")});
  ASSERT_TRUE(models);
  ASSERT_EQ(models->size(), 2u);
  EXPECT_EQ((*models)[0].Number("LL"), 7);
  EXPECT_EQ((*models)[0].TextOf("nn$"), "x");
  EXPECT_TRUE((*models)[1].Params.empty());
  EXPECT_FALSE(ReadExternalModels({T("LL"), N(1)}));                 // a parameter before any model
  EXPECT_FALSE(ReadExternalModels({T("MODEL"), N(1)}));              // a model's name that is no text
  EXPECT_FALSE(ReadExternalModels({T("MODEL"), T(":a\\b"), T("LL")}));  // a name without its value
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  const std::string stored = ":" + platform::AnsiToOem(U("Конструкторская") + "\\" + U("Валы") + "\\" + U("Вал.S"));
  EXPECT_EQ(l.w.RunExternalModels({T("MODEL"), T(stored), T("L"), N(77)}), 1);
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0][0].Number, 77);
  // The header keeps the stored name it was given.
  EXPECT_NE(host.records[0].find(stored), std::string::npos);
  TAnswers no(platform::IDNO);
  EXPECT_EQ(l.w.RunExternalModels({T("MODEL"), T(":gone\\x.s")}), 1);
  EXPECT_EQ(no.asked.at(0), U("Библиотека \"GONE\" не найдена. Разрушить данную модель?"));
  EXPECT_EQ(l.w.RunExternalModels({T("LL"), N(1)}), 0);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST(TFModelsRun, WhatTheModelSubscribedToForItsConfirmation) {
  TLibrary l;
  TFakeHost host;
  host.Bind(l.w);
  std::vector<std::string> seen;
  const auto call = l.w.Host.CallSub;
  l.w.Host.CallSub = [&](const std::string& f, const std::vector<TModelsHost::TArg>& a) {
    seen.push_back(l.w.ChangedVar);
    return call(f, a);
  };
  int32_t event = 5;
  l.w.Host.ConfirmEvent = [&] { return event; };
  l.w.Select(l.Node(U("Вал")));
  l.w.TB_RunClick();
  l.w.TB_OkClick();
  EXPECT_EQ(seen, (std::vector<std::string>{"", "BEGINWORK", "ENDWORK"}));  // shown, inserted, confirmed
  EXPECT_EQ(host.records.size(), 3u);  // the second run replaced the first's records
  event = 4;
  l.w.Select(l.Node(U("Болты")));
  l.w.TB_RunClick();
  l.w.TB_OkClick();
  EXPECT_EQ(host.records.size(), 3u);  // its output dropped, its call written
  EXPECT_EQ(host.program.back(), "call \"{" + U("Конструкторская") + "}\\" + U("Болты") + "\"(\"a\")");
  // A change of the drawing setup runs an inserted model again only when it asked for it.
  bool asked = false;
  l.w.Host.ChangeParSubscribed = [&] { return asked; };
  l.w.Select(l.Node(U("Вал")));
  l.w.TB_RunClick();
  seen.clear();
  l.w.RerunOnParamChange();
  EXPECT_TRUE(seen.empty());
  asked = true;
  l.w.RerunOnParamChange();
  EXPECT_EQ(seen, std::vector<std::string>{"CHANGEPAR"});
}

}  // namespace
}  // namespace kv::cad
