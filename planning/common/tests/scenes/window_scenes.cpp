#include "planning/common/tests/scenes/window_scenes.h"

#include "planning/common/choosers.h"
#include "planning/common/about_window.h"
#include "planning/common/date_window.h"
#include "planning/common/index_window.h"
#include "planning/common/progress_window.h"
#include "platform/codepage.h"

namespace kv::planning::test {

std::unique_ptr<TModalWindow> IndexWindowWithError() {
  auto w = std::make_unique<TFrmIndex>();
  w->UpEdit().SetText("0,1");
  w->LowEdit().SetText("-0.1");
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

}  // namespace kv::planning::test
