// The library window's picture offscreen, and its tree answering the mouse.
#include <gtest/gtest.h>

#include "cad/models/tests/models_scene.h"
#include "cad/models/tfaddmodel.h"
#include "cad/models/tfmodels_form.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::cad::test {
namespace {

// Drives the library window and its add dialog offscreen by calling their handlers directly, over
// a library folder that TModelsScene puts on disk. Each test fills a TFModels from the scene and
// builds a form or dialog on it. Events go in through the view, menu or edit box, and the checks
// read the shared TFModels, the controls and the files on disk. A row is clicked by turning its
// index in Rows() into a pixel height, so an index is good only while the same groups stay open.
TEST(TFModelsForm, TheWindowShowsTreeDescriptionAndPreview) {
  const TModelsScene scene;
  TFModels w;
  scene.Fill(w);
  TFModelsForm form(w, nullptr, 100);
  ASSERT_NE(w.Selected, nullptr);
  EXPECT_EQ(w.Selected->Text, platform::FromUtf8("Вал"));
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_model_library.png"));
  // A click on the block root's row selects it; a click on a box closes its group.
  auto rows = w.Rows();
  // Captures rows by reference, so reading the list again later also updates this lookup. The
  // first row with the caption wins; -1 means no visible row has it.
  const auto row = [&](const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->Text == text) return static_cast<int>(i);
    return -1;
  };
  const int blocks = row(platform::FromUtf8("Блоки"));
  ASSERT_GE(blocks, 0);
  // Row index times row height gives the row's top, and the extra 5 lands inside it: index 3 is
  // pressed at TreeTop + 3 * kRowHeight + 5. At x = 40 the press is clear of the root's expand
  // box.
  form.View.MouseDown(platform::mbLeft, 0, 40, form.View.TreeTop() + blocks * TModelsView::kRowHeight + 5);
  EXPECT_EQ(w.Selected, w.BlockRoot);
  EXPECT_FALSE(w.RunEnabled);
  const int shafts = row(platform::FromUtf8("Валы"));
  // The group sits one level down, so its box is one indent further right than a root's.
  form.View.MouseDown(platform::mbLeft, 0, 4 + TModelsView::kIndent + 2, form.View.TreeTop() + shafts * TModelsView::kRowHeight + 9);
  // rows is still the list from before the click, so the index keeps naming the same node although
  // the tree now shows fewer rows.
  EXPECT_FALSE(rows[static_cast<size_t>(shafts)]->Expanded);
  EXPECT_EQ(rows[static_cast<size_t>(shafts)]->ImageIndex, 1);
  // Closing a group clears the selection, even though the block root selected before lies outside
  // that group.
  EXPECT_EQ(w.Selected, nullptr);
  // A right press selects the row under it and opens the menu; its items act on the selection.
  rows = w.Rows();
  // Looked up in the fresh list, since the closed group's children no longer take up rows.
  const int group = row(platform::FromUtf8("Новая группа"));
  form.View.MouseDown(platform::mbRight, 0, 60, form.View.TreeTop() + group * TModelsView::kRowHeight + 5);
  EXPECT_EQ(w.Selected, rows[static_cast<size_t>(group)]);
  EXPECT_EQ(form.Menu.PopupCount(), 1);
  // Stops the test here on a wrong count, because the checks below index up to item 6.
  ASSERT_EQ(form.Menu.Items.size(), 8u);
  EXPECT_FALSE(form.Menu.Items[0].Enabled);  // nothing to run on a group
  EXPECT_TRUE(form.Menu.Items[6].Enabled);   // "Добавить модель" on a model-side group
  EXPECT_EQ(form.Menu.Items[3].Caption, platform::FromUtf8("Новая группа"));
  form.Menu.Choose(3);
  ASSERT_NE(w.Selected, nullptr);
  // Inside the group its own folder holds no "Новая группа" yet.
  EXPECT_EQ(w.Selected->Text, platform::FromUtf8("Новая группа"));
  // The list predates the new group, so this also shows that the parent node was kept and not
  // rebuilt.
  EXPECT_EQ(w.Selected->Parent, rows[static_cast<size_t>(group)]);
  // Dragging a block onto a model-side group is refused; a model onto another group moves it.
  for (platform::TTreeNode* n : w.AllNodes()) n->Expanded = true;
  // Reads the rows anew on each call. Two groups are now called "Новая группа"; the outer one
  // comes first, so it is the one found.
  const auto y = [&](const std::string& text) {
    rows = w.Rows();
    return form.View.TreeTop() + row(text) * TModelsView::kRowHeight + 5;
  };
  rows = w.Rows();
  form.View.MouseDown(platform::mbLeft, 0, 60, y(platform::FromUtf8("Болт")));
  form.View.MouseMove(platform::ssLeft, 60, y(platform::FromUtf8("Конструкторская")));
  form.View.MouseUp(platform::mbLeft, 0, 60, y(platform::FromUtf8("Конструкторская")));
  // The refused drop must leave the block's file where it was.
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(scene.root + "/Blocks/" + platform::FromUtf8("Болт.s"))));
  form.View.MouseDown(platform::mbLeft, 0, 60, y(platform::FromUtf8("Ось")));
  form.View.MouseMove(platform::ssLeft, 60, y(platform::FromUtf8("Новая группа")));
  form.View.MouseUp(platform::mbLeft, 0, 60, y(platform::FromUtf8("Новая группа")));
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(scene.root + "/" + platform::FromUtf8("Конструкторская") + "/" +
                                                           platform::FromUtf8("Новая группа") + "/" + platform::FromUtf8("Ось.s"))));
}

}  // namespace
}  // namespace kv::cad::test

namespace kv::cad::test {
namespace {

TEST(TFAddModelDialog, AChosenFileIsCheckedAndAdded) {
  const TModelsScene scene;
  TFModels w;
  scene.Fill(w);
  scene.File(scene.root + "/in/gear.s", "{$DEFVAR}\r\n{$ENDDEF}\r\n");
  // The file exists, so its refusal below can only come from the extension.
  scene.File(scene.root + "/in/gear.txt", "x");
  platform::TTreeNode* group = nullptr;
  for (platform::TTreeNode* n : w.AllNodes())
    if (n->Text == platform::FromUtf8("Новая группа")) group = n;
  ASSERT_NE(group, nullptr);
  TFAddModel dialog(w, group);
  dialog.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(dialog.Form.Picture(), "kcad_add_model.png"));
  std::vector<std::string> boxes;
  // The setter returns the responder it replaces, kept here so the end of the test can put it
  // back.
  const auto box = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return platform::IDOK;
  });
  std::string answer = scene.root + "/in/gear.txt", title;
  // Reads answer by reference, so assigning a new path is enough to change what the next dialog
  // returns.
  const auto files = platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    title = r.Title;
    return answer;
  });
  EXPECT_FALSE(dialog.ChooseFile());
  EXPECT_EQ(title, platform::FromUtf8("Выберите файл модели"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], platform::FromUtf8("Файл \"") + answer + platform::FromUtf8("\" имеет недопустимое расширение!"));
  answer = scene.root + "/in/gear.s";
  ASSERT_TRUE(dialog.ChooseFile());
  // The description is prefilled with the file name less its extension: gear.s gives "gear".
  EXPECT_EQ(dialog.DescriptionEdit.Text(), "gear");
  EXPECT_EQ(dialog.LastFolder, scene.root + "/in/");
  dialog.DescriptionEdit.SetText(platform::FromUtf8("Шестерня"));
  ASSERT_TRUE(dialog.Add());
  // The caption comes from the file name; the edited text goes only into the node's description.
  EXPECT_EQ(w.Selected->Text, "gear");
  EXPECT_EQ(TFModels::Data(w.Selected).Description, platform::FromUtf8("Шестерня"));
  platform::SetMessageBoxResponder(box);
  platform::SetFileDialogResponder(files);
}

}  // namespace
}  // namespace kv::cad::test

namespace kv::cad::test {
namespace {

TEST(TFModelsForm, ASecondPressOnTheSelectedNodeRenamesItInPlace) {
  const TModelsScene scene;
  TFModels w;
  scene.Fill(w);
  TFModelsForm form(w, nullptr, 100);
  const auto rows = w.Rows();
  int at = -1;
  // Compares nodes, not captions, to find the row of the selection that filling the tree left
  // behind.
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == w.Selected) at = static_cast<int>(i);
  ASSERT_GE(at, 0);
  const int y = form.View.TreeTop() + at * TModelsView::kRowHeight + 5;
  // The node is already selected, so this single press counts as the second one and opens the
  // editor.
  form.View.MouseDown(platform::mbLeft, 0, 80, y);
  ASSERT_EQ(form.Renaming, w.Selected);
  EXPECT_TRUE(form.RenameEdit.Visible());
  EXPECT_EQ(form.RenameEdit.Text(), platform::FromUtf8("Вал"));
  // Esc keeps the name; Enter takes the new one.
  std::uint16_t esc = 27, enter = 13;
  form.RenameEdit.Events.KeyDown(esc, 0);
  EXPECT_FALSE(form.RenameEdit.Visible());
  // Esc left the node selected, so one press opens the editor again.
  form.View.MouseDown(platform::mbLeft, 0, 80, y);
  form.RenameEdit.SetText(platform::FromUtf8("Вал2"));
  form.RenameEdit.Events.KeyDown(enter, 0);
  EXPECT_EQ(w.Selected->Text, platform::FromUtf8("Вал2"));
  const std::string lib = scene.root + "/" + platform::FromUtf8("Конструкторская") + "/" + platform::FromUtf8("Валы") + "/";
  // The typed name has no extension, yet the file keeps its .s. With the check below, this shows a
  // move and not a copy.
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(lib + platform::FromUtf8("Вал2.s"))));
  EXPECT_FALSE(std::filesystem::exists(platform::NativePath(lib + platform::FromUtf8("Вал.s"))));
}

TEST(TFModelsForm, ShownInItsDockItOpensItsAreaAndShowsTheSelectionClosedItKeepsItsSize) {
  const TModelsScene scene;
  TFModels w;
  scene.Fill(w);
  // A host that draws the shown model's preview.
  int runs = 0;
  w.Host.Translate = [](const std::vector<std::string>&, std::vector<std::string>&) { return std::optional<std::string>("C"); };
  // The comma expression counts the run and then returns 0, the result of a run without error.
  w.Host.CallSub = [&](const std::string&, const std::vector<TModelsHost::TArg>&) { return ++runs, 0; };
  w.Host.AddRecord = [](const std::string&, int32_t& page, int32_t& offset) { return page = 1, offset = 1, true; };
  w.Host.DrawPreview = [](int32_t, int32_t, int width, int height, uint32_t, platform::TBitmap& out) {
    out = platform::TBitmap(width, height);
    return true;
  };
  platform::TMainWindow main;
  main.SetBounds(0, 0, 900, 700);
  const int models = main.AddDock("TFModels", platform::FromUtf8("Библиотеки"), platform::dsLeft | platform::dsRight | platform::dsBottom, platform::dsLeft);
  const int layers = main.AddDock("TFLayer", "Layers", platform::dsLeft | platform::dsBottom, platform::dsBottom);
  TFModelsForm form(w, main.DockContent(models), 100);
  main.Show();
  for (int d : {models, layers}) main.SetDockVisible(d, false);
  main.SetDockVisible(models, true);
  // Building and showing the form may already have run the model, so only growth from here on is
  // checked.
  const int before = runs;
  // The area must start out narrow, or the width check after FormShow would prove nothing.
  ASSERT_LT(main.DockContentWidth(models), 60);
  form.FormShow(main, models, {models, layers}, 0x00FF00);
  platform::ProcessMessages();
  // The left area takes 250 when it had none; the selected model is run for its preview in the
  // settings' colour.
  EXPECT_GE(main.DockContentWidth(models), 200);
  EXPECT_EQ(form.Preview.Background, 0x00FF00);
  EXPECT_EQ(w.PreviewBack, 0x00FF00u);
  EXPECT_GT(runs, before);
  EXPECT_TRUE(w.Shown);
  EXPECT_TRUE(w.HasPreview);
  // A group selected: the preview is cleared, nothing runs.
  w.Select(w.Tree.First());
  // Counted after Select, so that only runs caused by FormShow could change it.
  const int now = runs;
  form.FormShow(main, models, {models, layers}, 0x0000FF);
  EXPECT_EQ(runs, now);
  EXPECT_FALSE(w.HasPreview);
  // Closed: the desk entry keeps its size and the view panel's button is released.
  TDeskWindow entry;
  bool released = false;
  form.OnClosed = [&] { released = true; };
  // Writes the given width and height into the entry and calls OnClosed, which must be set
  // beforehand.
  form.FormClose(entry, 260, 410);
  EXPECT_EQ(entry.WWidth, 260);
  EXPECT_EQ(entry.WHeight, 410);
  EXPECT_TRUE(released);
}

}  // namespace
}  // namespace kv::cad::test
