/*
 * Builds the library's windows in fixed states by driving them through their own calls, and hands
 * each one to the caller, who owns it. The grid scene alone depends on another function:
 * MakeGridDatabase has to run first in the same process, because it writes the database and the
 * alias file and names them in the environment. Cyrillic texts are written in UTF-8 and converted
 * before a window gets them.
 */
#include "planning/common/tests/scenes/window_scenes.h"

#include "planning/common/choosers.h"
#include "planning/common/about_window.h"
#include "planning/common/date_window.h"
#include "planning/common/grid_viewer.h"
#include "planning/common/index_window.h"
#include "planning/common/inspector.h"
#include <cstdlib>
#include <fstream>
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "planning/common/progress_window.h"
#include "platform/codepage.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> IndexWindowWithError() {
  auto w = std::make_unique<TFrmIndex>();
  w->UpEdit().SetText("0,1");
  w->LowEdit().SetText("-0.1");
  // Pressing OK runs the window's check on the edits; "0,1" is refused for its comma, while "-0.1"
  // is written with a point.
  w->Press("OK");
  return w;
}

std::unique_ptr<TModalWindow> CheckMenuScene() {
  auto w = std::make_unique<TfrmCheckMenu>();
  w->List().Items = {{platform::FromUtf8("Фреза"), true}, {platform::FromUtf8("Сверло"), false},
                     {platform::FromUtf8("Резец"), true}};
  w->List().ItemsChanged();
  w->List().SetItemIndex(1);
  return w;
}

std::unique_ptr<TModalWindow> FontListScene() {
  auto w = std::make_unique<TfrmFontList>();
  std::vector<std::string> names;
  for (const TListItem& i : w->Fonts().Items) names.push_back(i.Text);
  w->SetLines(names);
  w->SetLine("DejaVu Sans");
  return w;
}

std::unique_ptr<TModalWindow> ProgressWithLogScene() {
  auto w = std::make_unique<TfrmProgressBar>();
  // The clock is replaced before Init, so no line of the log can carry the real time.
  w->Now = [] { return std::string("19.12.2026 9:30:00"); };
  w->Init(10, platform::FromUtf8("Расчёт норм"), true);
  w->Update(3, platform::FromUtf8("Операция 005"));
  w->Update(6, platform::FromUtf8("Операция 010"));
  return w;
}

std::unique_ptr<TModalWindow> AboutScene() {
  auto w = std::make_unique<TfrmAbout>();
  w->TextOut(20, 20, platform::FromUtf8("КАВРО ТП 3"), 0x800000, true, 24);
  w->TextOut(20, 80, platform::FromUtf8("Технологическая подготовка производства"), 0x000000, false, 12);
  w->ShowAbout();
  return w;
}

std::unique_ptr<TModalWindow> DateScene() {
  auto w = std::make_unique<TfrmDate>();
  w->Calendar().SetDate({2024, 3, 15});
  return w;
}

std::string MakeGridDatabase(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::copy_file(kv::test::BuildPath("KV_TAVIK_DATABASE"), folder / "planning.fdb");
  // The copy can take over a read-only mode from its source, and the inserts below have to write
  // to it.
  fs::permissions(folder / "planning.fdb", fs::perms::owner_read | fs::perms::owner_write);
  std::ofstream(folder / "aliases.ini", std::ios::binary)
      << "[PLANNING]\nDriver=FIREBIRD\nPath=" << (folder / "planning.fdb").string() << "\nUser=PLANNER\n";
  setenv("KV_DB_ALIASES", (folder / "aliases.ini").c_str(), 1);
  setenv("TMPDIR", folder.c_str(), 1);
  // The script is converted to Windows-1251 to match the -ch WIN1251 given to isql-fb; left in
  // UTF-8, the Cyrillic names would be stored as wrong letters.
  std::ofstream(folder / "rows.sql", std::ios::binary)
      << platform::FromUtf8("insert into FIELD_DIC values ('KOD_FIELD', 'Код поля', 80);\n"
                            "insert into FIELD_DIC values ('NAME_FIELD', 'Название', 160);\n"
                            "insert into FIELD_DIC values ('A1', 'O''Brien', 10);\n"
                            "insert into FIELD_DIC values ('B2', 'Bolt M8', 20);\n"
                            "insert into FIELD_DIC values ('C3', 'Bushing', 30);\ncommit;\n");
  int code = 0;
  const std::string out = kv::test::CommandOutput("isql-fb -q -bail -ch WIN1251 -user PLANNER -i '" +
                                                      (folder / "rows.sql").string() + "' '" +
                                                      (folder / "planning.fdb").string() + "' 2>&1",
                                                  code);
  // The exit code is added so that a failure without output still gives a non-empty text, for
  // example " (1)".
  return code == 0 ? std::string() : out + " (" + std::to_string(code) + ")";
}

std::unique_ptr<TModalWindow> GridScene() {
  auto w = std::make_unique<TfrmDBGrid>();
  // A failed open still returns the window, without the later settings, and not null.
  if (!w->Open("PLANNING", "", "SELECT F.KOD_FIELD, F.NAME_FIELD, F.FIELD_WIDTH FROM FIELD_DIC F")) return w;
  w->SetOrigins();
  w->SetButtons(platform::FromUtf8("Выбрать,Отмена"));
  w->ClickTitle(1);
  // The second click on the same title turns the order round to descending. Titles count from 0,
  // so 1 is NAME_FIELD.
  w->ClickTitle(1);
  w->SetShowFilter(true);
  w->FilterEdits()[0]->SetText("%1");
  w->ShowColumns();
  return w;
}

std::unique_ptr<TModalWindow> InspectorScene() {
  auto w = std::make_unique<TfrmInspector>();
  TInspectorTree& t = w->Tree();
  t.Columns = {{platform::FromUtf8("Параметр"), false, 160}, {platform::FromUtf8("Значение"), false, 140}};
  platform::TBitmap image(12, 12);
  image.Canvas().Brush() = {0x00A000, platform::TBrushStyle::bsSolid};
  image.Canvas().FillRect({0, 0, 12, 12});
  t.Images.push_back(image);
  // A parent must be added before its children, as it is named by its index in Rows. The new row's
  // index, size minus one, goes into the parent's Children: "Вал" becomes 1 under row 0. The
  // parent is looked up by index after the push_back, which may move the rows in memory.
  const auto add = [&](int parent, TCheckKind kind, bool box, const char* a, const char* b) {
    TInspectorRow r;
    r.Parent = parent;
    r.ShowCheckBox = box;
    r.Kind = kind;
    r.Expanded = true;
    r.Cells = {{platform::FromUtf8(a)}, {platform::FromUtf8(b)}};
    t.Rows.push_back(r);
    if (parent >= 0) t.Rows[static_cast<size_t>(parent)].Children.push_back(static_cast<int>(t.Rows.size() - 1));
  };
  add(-1, ckThreeState, true, "Детали", "3");
  add(0, ckCheck, true, "Вал", "12.5");
  add(0, ckCheck, true, "Втулка", "4");
  add(0, ckRadio, true, "Только одна", "");
  add(-1, ckCheck, false, "Материал", "Сталь 45");
  t.Rows[4].Image = 1;
  t.Rows[4].Cells[1].Back = 0xC0FFFF;
  t.Rows[4].Cells[1].Fore = 0x0000C0;
  t.Rows[4].Cells[1].Style = platform::fsBold | platform::fsItalic;
  // Set after the rows are linked: with "Вал" checked and "Втулка" not, the three-state parent
  // shows grayed.
  t.SetCheck(1, csChecked);
  t.Selected = 2;
  w->SetTexts(platform::FromUtf8("Отметьте детали"), "");
  w->SetButtons(platform::FromUtf8("Готово,Отмена"));
  w->Arrange(0, 0);
  return w;
}

}  // namespace kv::planning::test
