// The view panel's IGES export and DXF import reach the writers above the views through the
// documents' command table: the export dialog proposes the selected tree node's name, the
// chosen file goes to the writer, a failure is a warning, and the import reloads the layers.
#include <gtest/gtest.h>

#include "cad/views/kcad_documents.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"

namespace kv::cad::test {
namespace {

struct ExchangeCommands : ViewPanelRun {
  TKcadExchangeCommands saved;
  std::vector<platform::TFileDialogRequest> asked;
  std::vector<std::string> answers, texts, written;
  platform::TFileDialogResponder previousDialog;
  platform::MessageBoxResponder previousBox;
  void SetUp() override {
    ViewPanelRun::SetUp();
    saved = KcadExchangeCommands();
    previousDialog = platform::SetFileDialogResponder([this](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
      asked.push_back(r);
      if (answers.empty()) return std::nullopt;
      std::string a = answers.front();
      answers.erase(answers.begin());
      if (a.empty()) return std::nullopt;
      return a;
    });
    previousBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      texts.push_back(r.text);
      return static_cast<int>(platform::IDOK);
    });
  }
  void TearDown() override {
    platform::SetFileDialogResponder(previousDialog);
    platform::SetMessageBoxResponder(previousBox);
    KcadExchangeCommands() = saved;
    ViewPanelRun::TearDown();
  }
  void Writer(int code) {
    KcadExchangeCommands().ExportIges = [this, code](const std::string& file) {
      written.push_back(file);
      return code;
    };
  }
};

TEST_F(ExchangeCommands, TheIgesExportProposesTheSelectedNodeAndHandsTheFileToTheWriter) {
  Writer(0);
  KcadExchangeCommands().SelectedNodeFileName = [] { return std::string("Plate_1"); };
  answers = {"/tmp/plate.igs"};
  ASSERT_TRUE(p->ChooseMenuItemByCaption(U("Экспорт IGES")));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].Save);
  EXPECT_EQ(asked[0].DefaultExt, "igs");
  EXPECT_EQ(asked[0].Filter, "Initial Graphic Exchange Specification (*.igs;*.iges)|*.igs;*.iges");
  EXPECT_EQ(asked[0].FileName, "Plate_1");
  EXPECT_EQ(written, (std::vector<std::string>{"/tmp/plate.igs"}));
  EXPECT_TRUE(texts.empty());
}

TEST_F(ExchangeCommands, ACancelledOrFailedIgesExportWritesNothingOrWarns) {
  Writer(137);
  answers = {""};
  ASSERT_TRUE(p->ChooseMenuItemByCaption(U("Экспорт IGES")));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(texts.empty());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].FileName, "");  // no node selected, no writer of names
  EXPECT_FALSE(ExportIGESFile("/tmp/no/such/dir/x.igs"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], U("Ошибка создания файла экспорта!"));
  // Without a writer the export fails the same way instead of passing for done.
  KcadExchangeCommands().ExportIges = nullptr;
  EXPECT_FALSE(ExportIGESFile("/tmp/x.igs"));
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(ExchangeCommands, TheDxfImportRunsTheImporterByItsMenuItem) {
  int runs = 0;
  bool result = true;
  KcadExchangeCommands().ImportDxf = [&] {
    ++runs;
    return result;
  };
  ASSERT_TRUE(p->ChooseMenuItemByCaption(U("Импорт DXF")));
  EXPECT_EQ(runs, 1);
  result = false;
  EXPECT_FALSE(ImportDXFClick());
  EXPECT_EQ(runs, 2);
  KcadExchangeCommands().ImportDxf = nullptr;
  EXPECT_FALSE(ImportDXFClick());
}

}  // namespace
}  // namespace kv::cad::test
