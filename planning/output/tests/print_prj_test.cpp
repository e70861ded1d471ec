// Printing's pieces: list entries and their rows, the separate files' names made safe, the
// deletion kept inside the base, the PDF options window, and "Прервать" during a wait of a PDF
// run on the stand-ins, which restores the printer's profile.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "planning/common/bindings.h"
#include "planning/output/print_prj.h"
#include "planning/output/tests/scenes/output_scenes.h"
#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/ini_file.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/timer.h"
#include "tests/support/build_path.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

// The environment of a test's own: temporary folder, application data and documents.
class TOwnFolders {
 public:
  // Every variable is saved before the first one is changed, and nullopt keeps "was not set" apart
  // from "was empty". KV_PDF_SAVE_DELAY_MS is saved although it is not set here: a test that sets
  // it later relies on the destructor to put it back.
  TOwnFolders() {
    for (const char* v : {"TMPDIR", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "KV_PDF_SAVE_DELAY_MS"}) {
      const char* old = std::getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
    fs::create_directories(dir_ / "tmp" / "KavroTP");
    fs::create_directories(dir_ / "docs");
    setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "docs").c_str(), 1);
  }
  // The body runs before the members are destroyed, so the environment has stopped pointing into
  // the temporary folder by the time dir_ goes.
  ~TOwnFolders() {
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }
  const fs::path& Dir() const { return dir_.path(); }

 private:
  kv::test::TempDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Fills only the codes and the number; tests that need names or a document file set NameObj,
// NameAttr and FileDoc themselves.
TPrintRow PrjRow(const char* cls, const char* obj, const char* attr, int id) {
  TPrintRow r;
  r.KodClass = cls;
  r.KodObj = obj;
  r.KodAttr = attr;
  r.IdAttr = id;
  return r;
}

TEST(PrintRows, EntriesAndDocumentFiles) {
  TPrintRow r = PrjRow("PART", "A1", "DRAW", 3);
  r.NameObj = "Shaft";
  r.NameAttr = "Drawing";
  EXPECT_EQ(PrintEntryText(r), "A1 Shaft: \"Drawing\"");
  // Has to exist before DocumentFile is called, since the expected path lies under the TMPDIR that
  // it sets.
  TOwnFolders own;
  r.FileDoc = "d.jex";
  // The result mixes separators: the system's "/" up to KavroTP and a backslash before the file
  // name. Code that compares or joins these paths has to expect both.
  EXPECT_EQ(DocumentFile(r), (own.Dir() / "tmp").string() + "/KavroTP\\d.jex");
  // A document file must be a bare name. The backslash and the colon are refused too, although
  // Linux would allow them inside a file name, and the refusal is an empty string, not an
  // exception.
  for (const char* bad : {"../d.jex", "..", "a\\b.jex", "C:d.jex", ""}) {
    r.FileDoc = bad;
    EXPECT_EQ(DocumentFile(r), "") << bad;
  }
}

TEST(PrintRows, ListEntriesKeepTheirRows) {
  // Rows 0 and 2 have no object code and are not listed, so list positions and row indexes differ:
  // item 0 is row 1 and item 1 is row 3. Listed() is the map between them, and anything that goes
  // from a ticked item to its row must use it.
  TfrmPrintPrj w({PrjRow("C", "", "X", 1), PrjRow("C", "A", "D", 2), PrjRow("C", "", "Y", 3), PrjRow("C", "B", "E", 4)});
  EXPECT_EQ(w.Listed(), (std::vector<size_t>{1, 3}));
  ASSERT_EQ(w.chlbDocuments().Items.size(), 2u);
  EXPECT_EQ(w.chlbDocuments().Items[1].Text, PrintEntryText(w.Rows()[3]));
  EXPECT_FALSE(w.chlbDocuments().Items[0].Checked) << "none ticked at first";
  w.SelectAll(true);
  EXPECT_TRUE(w.chlbDocuments().Items[1].Checked);
  w.SelectAll(false);
  EXPECT_FALSE(w.chlbDocuments().Items[1].Checked);
}

TEST(SeparatePdfTarget, SafeNamesInsideTheBase) {
  kv::test::TempDir dir;
  const std::string base = dir.path().string() + "/";
  const auto t = SeparatePdfTarget(base, PrjRow("PART", "A1", "DRAW", 7));
  ASSERT_TRUE(t);
  // The folder is class, underscore, object; the file is attribute, underscore, number, without an
  // extension. The base is simply put in front, so it must already end with a separator.
  EXPECT_EQ(t->Folder, base + "PART_A1\\");
  EXPECT_EQ(t->Name, "DRAW_7");
  // Characters not allowed in names are dropped, not replaced: "P/A|RT" becomes PART, "A\1:"
  // becomes A1 and "D*R?W" becomes DRW. Different codes can therefore end in the same folder, as
  // here with the row before; the number in the file name still tells the files apart.
  const auto corrected = SeparatePdfTarget(base, PrjRow("P/A|RT", "A\\1:", "D*R?W", 8));
  ASSERT_TRUE(corrected);
  EXPECT_EQ(corrected->Folder, base + "PART_A1\\");
  EXPECT_EQ(corrected->Name, "DRW_8");
  // Dropping the slashes from "../../etc" would leave a plain name, yet the row is refused rather
  // than corrected. An empty attribute code is refused as well, and so is a row with neither class
  // nor object code.
  for (const TPrintRow& r : {PrjRow("..", "A1", "DRAW", 1), PrjRow("PART", "../../etc", "DRAW", 1),
                             PrjRow("PART", "A1", "..", 1), PrjRow("PART", "A1", "", 1), PrjRow("", "", "DRAW", 1)})
    EXPECT_FALSE(SeparatePdfTarget(base, r)) << r.KodClass << " " << r.KodObj << " " << r.KodAttr;
  // A folder of the base that is a link to elsewhere leads outside it.
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "base");
  fs::create_directory_symlink(dir / "elsewhere", dir / "base" / "PART_A1");
  // The codes are the same as in the first case, which was accepted. Only the link now lying on
  // the disk under that name makes the difference, so the check has to look at the file system and
  // not just at the text.
  EXPECT_FALSE(SeparatePdfTarget((dir / "base").string() + "/", PrjRow("PART", "A1", "DRAW", 1)));
}

TEST(SeparatePdfTarget, DeletionStaysInsideTheBaseAndFollowsNoLink) {
  kv::test::TempDir dir;
  fs::create_directories(dir / "base" / "F" / "sub");
  fs::create_directories(dir / "outside");
  kv::test::WriteFileBytes(dir / "base" / "F" / "a.PDF", "a");
  kv::test::WriteFileBytes(dir / "base" / "F" / "sub" / "b.PDF", "b");
  kv::test::WriteFileBytes(dir / "base" / "top.PDF", "top");
  kv::test::WriteFileBytes(dir / "outside" / "c.PDF", "c");
  fs::create_directory_symlink(dir / "outside", dir / "base" / "F" / "linked");
  fs::create_directory_symlink(dir / "outside", dir / "base" / "L");
  fs::create_directories(dir / "base" / "G");
  kv::test::WriteFileBytes(dir / "base" / "G" / "g.PDF", "g");
  // H points to a folder inside the base, so a check that merely resolves the path and compares it
  // with the base would let it through. Only refusing links as such keeps g.PDF.
  fs::create_directory_symlink(dir / "base" / "G", dir / "base" / "H");
  const std::string base = (dir / "base").string() + "/";
  // One call gets a real folder, the base twice, a path that climbs out, a link leading outside
  // and a link leading inside. Only F may be emptied, and the refused entries must not keep it
  // from being done.
  DeleteFolderContents(base, {base + "F\\", base, base + "..\\outside\\", base + "L\\", base + "H\\"});
  EXPECT_FALSE(fs::exists(dir / "base" / "F" / "a.PDF"));
  EXPECT_FALSE(fs::exists(dir / "base" / "F" / "sub" / "b.PDF"));
  // Asks about the link itself. A plain exists() follows the link and would also say no for a link
  // left behind with its target gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "base" / "F" / "linked"))) << "the link itself goes";
  EXPECT_TRUE(fs::exists(dir / "base" / "top.PDF")) << "the base itself is never emptied";
  EXPECT_TRUE(fs::exists(dir / "outside" / "c.PDF")) << "nothing above the base, nor through a link";
  EXPECT_TRUE(fs::exists(dir / "base" / "G" / "g.PDF")) << "a folder that is a link is not entered";
}

TEST(PdfOptions, PicturesOfTheTwoWindows) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::PrintPrjScene()->Picture(), "planning_output_print_dialog.png"));
  EXPECT_TRUE(kv::test::MatchesGolden(test::PdfOptionsScene()->Picture(), "planning_output_pdf_options.png"));
}

TEST(PdfOptions, ReadModesAndTheChecksOfOk) {
  TOwnFolders own;
  std::vector<platform::MessageBoxRequest> asked;
  // The responder captures this by reference, so each assignment below changes the reply to the
  // next question while the window stays open.
  int answer = platform::IDOK;
  const auto old = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked.push_back(r);
    return answer;
  });
  {
    TfrmPDFOpt w;
    EXPECT_EQ(w.edSelDir().Text(), (own.Dir() / "docs").string() + "/") << "no options yet: the documents folder";
    EXPECT_EQ(w.Label1().Caption(), FromUtf8("Сохранить в файл:"));
    EXPECT_EQ(w.Chosen().ScaleMode, 0);
    // The edit still holds only the documents folder, so Accept shows its message and leaves
    // ModalResult at mrNone.
    w.Accept();
    ASSERT_EQ(asked.size(), 1u) << "a folder without a file name";
    EXPECT_EQ(asked[0].text, FromUtf8("Укажите PDF файл для сохранения документов"));
    EXPECT_EQ(w.ModalResult(), mrNone);
    const std::string existing = (own.Dir() / "docs" / "p.pdf").string();
    kv::test::WriteFileBytes(existing, "x");
    w.edSelDir().SetText(existing);
    answer = platform::IDCANCEL;
    w.Accept();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, existing + FromUtf8(" уже существует.\r\nЗаменить?"));
    EXPECT_EQ(asked[1].caption, FromUtf8("Предупреждение"));
    EXPECT_EQ(w.ModalResult(), mrNone) << "Cancel keeps the window";
    // The mode is set between a refused Accept and the successful one, so what is stored must be
    // the choice at the moment of OK.
    w.SetScaleMode(3);
    answer = platform::IDOK;
    w.Accept();
    EXPECT_EQ(w.ModalResult(), mrOk);
    w.edSelDir().SetText("");
    EXPECT_FALSE(w.OkEnabled());
  }
  const std::string ini = (own.Dir() / "data" / "KAVRO Technology" / "KavroTP" / "user.ini").string();
  // The scale mode is stored by name, 3 as DontFit, while the file mode is stored as a number.
  // Changing the order of the modes without the names would change what saved options mean.
  EXPECT_EQ(platform::GetPrivateProfileString("PDFPrintOpt", "PrintKind", "", ini), "DontFit");
  EXPECT_EQ(platform::GetPrivateProfileString("PDFPrintOpt", "FileCntFlg", "", ini), "0");
  {
    TfrmPDFOpt w;
    EXPECT_EQ(w.Chosen().ScaleMode, 3) << "read back";
    // The saved path is docs/p.pdf. Switching to separate files needs a folder, so the file name
    // is removed and the trailing separator stays.
    w.SetFileMode(1);
    EXPECT_EQ(w.edSelDir().Text(), (own.Dir() / "docs").string() + "/") << "cut to its folder";
    EXPECT_EQ(w.Label1().Caption(), FromUtf8("Сохранить файлы в папку:"));
  }
  // Separate files: the existing folders of the rows asked about, "Yes" empties them.
  const std::string base = (own.Dir() / "docs").string() + "/";
  fs::create_directories(own.Dir() / "docs" / "C_A");
  fs::create_directories(own.Dir() / "docs" / "C_B");
  kv::test::WriteFileBytes(own.Dir() / "docs" / "C_A" / "x.PDF", "x");
  // The first two rows share C_A, which must be named once in the question. C_B exists and is
  // named too; C_N does not exist and must not appear.
  const std::vector<TPrintRow> rows = {PrjRow("C", "A", "D", 1), PrjRow("C", "A", "E", 2), PrjRow("C", "B", "D", 3),
                                       PrjRow("C", "N", "D", 4)};
  asked.clear();
  {
    TfrmPDFOpt w(&rows);
    w.SetFileMode(1);
    w.edSelDir().SetText(base);
    // Cancel leaves the window open, and the second Accept asks again; that is why two questions
    // are expected below and why the folders are emptied only after the Yes.
    answer = platform::IDCANCEL;
    w.Accept();
    EXPECT_EQ(w.ModalResult(), mrNone);
    answer = platform::IDYES;
    w.Accept();
    EXPECT_EQ(w.ModalResult(), mrOk);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, FromUtf8("Папки: ") + base + "C_A\\\r\n" + base + "C_B\\\r\n" +
                               FromUtf8("Уже существуют.Удалить содержимое папок?"));
  // The low four bits of the flags hold the set of buttons; the mask drops the icon and default
  // button bits.
  EXPECT_EQ(asked[0].flags & 0xF, platform::MB_YESNOCANCEL);
  EXPECT_FALSE(fs::exists(own.Dir() / "docs" / "C_A" / "x.PDF"));
  // The responder refers to this test's local variables, so the previous one is put back before
  // they go.
  platform::SetMessageBoxResponder(old);
}

// "..." asks for a folder in separate-files mode and for a file to save otherwise, starting in
// the edit's folder when it exists.
TEST(PdfOptions, TheChoiceOfFolderOrFile) {
  TOwnFolders own;
  platform::TChoiceRequest folderAsked;
  const auto oldChoice = platform::SetChoiceDialogResponder([&](const platform::TChoiceRequest& r) {
    folderAsked = r;
    return std::optional<std::string>((own.Dir() / "out").string());
  });
  platform::TFileDialogRequest fileAsked;
  const auto oldFile = platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) {
    fileAsked = r;
    return std::optional<std::string>((own.Dir() / "docs" / "plan.PDF").string());
  });
  TfrmPDFOpt w;
  w.edSelDir().SetText((own.Dir() / "docs" / "old.pdf").string());
  // A new window without saved options is in single-file mode, so this call must reach the file
  // responder.
  w.SelectPath();
  EXPECT_TRUE(fileAsked.Save);
  EXPECT_EQ(fileAsked.Title, FromUtf8("Сохранить как"));
  EXPECT_EQ(fileAsked.DefaultExt, "PDF");
  EXPECT_NE(fileAsked.Filter.find("*.PDF"), std::string::npos);
  // old.pdf does not exist, but its folder does, and that is enough for the dialog to start there.
  EXPECT_EQ(fileAsked.InitialDir, (own.Dir() / "docs").string() + "/");
  EXPECT_EQ(w.edSelDir().Text(), (own.Dir() / "docs" / "plan.PDF").string());
  w.SetFileMode(1);
  w.SelectPath();
  EXPECT_EQ(folderAsked.Kind, platform::TChoiceRequest::ckFolder);
  EXPECT_EQ(folderAsked.Title, FromUtf8("Печатать в"));
  // The responder returned the folder without a separator; the window adds it, because the paths
  // of separate files are built by appending to this text.
  EXPECT_EQ(w.edSelDir().Text(), (own.Dir() / "out").string() + "/");
  platform::SetChoiceDialogResponder(oldChoice);
  platform::SetFileDialogResponder(oldFile);
}

// A PDF run whose file the server is slow to write: "Прервать" ends the wait at once, the
// printer gets its profile back and the hint says so.
TEST(PdfRun, BreakDuringAWaitRestoresThePrintersProfile) {
  TOwnFolders own;
  // Ten minutes, far beyond the 20 seconds allowed below, so the test can pass only if the break
  // ends the wait and not because the file arrived.
  setenv("KV_PDF_SAVE_DELAY_MS", "600000", 1);
  // The search folder must be added before BindJex, which looks for the library and fills the Jex
  // table.
  platform::AddLibrarySearchFolder(kv::test::BuildPath("KV_STANDIN_DIR"));
  BindJex();
  ASSERT_NE(Jex.PrintDocument, nullptr);
  const fs::path docs = own.Dir() / "tmp" / "KavroTP";
  kv::test::WriteFileBytes(docs / "a.jex", "<Document><Pages><Page>A</Page></Pages></Document>");
  kv::test::WriteFileBytes(docs / "b.jex", "<Document><Pages><Page>B</Page></Pages></Document>");
  fs::create_directories(own.Dir() / "data" / "KAVRO PDF");
  // The user's own profile for the printer. The run may replace it while printing, and the value
  // is compared again after the break.
  kv::test::WriteFileBytes(own.Dir() / "data" / "KAVRO PDF" / "profiles.ini", "[Printers]\r\nKAVRO PDF=Mine\r\n");
  TPrintRow a = PrjRow("C", "A", "D", 1), b = PrjRow("C", "A", "E", 2);
  a.FileDoc = "a.jex";
  b.FileDoc = "b.jex";
  TfrmPrintPrj w({a, b});
  w.SelectAll(true);
  TPdfPrintOptions o;
  o.Path = (own.Dir() / "docs" / "all.pdf").string();
  // PrintToPdf does not return until the run is over, so the button can be pressed only from a
  // timer that fires during its wait. This depends on the wait continuing to handle timers. The
  // timer stops itself first and so presses the button once.
  platform::SetTimer(&w, 1, 300, [&w] {
    platform::KillTimer(&w, 1);
    w.btBreak().SetDown(true);
  });
  const auto start = std::chrono::steady_clock::now();
  w.PrintToPdf(o);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(w.LastHint(), FromUtf8("Печать прервана пользователем"));
  EXPECT_FALSE(w.btBreak().Down()) << "released at the finish";
  // The name is checked with the extension in capitals, as printing writes it: all.pdf in the
  // options becomes all.PDF on the disk.
  EXPECT_FALSE(fs::exists(own.Dir() / "docs" / "all.PDF"));
  EXPECT_EQ(platform::GetPrivateProfileString("Printers", "KAVRO PDF", "",
                                              (own.Dir() / "data" / "KAVRO PDF" / "profiles.ini").string()),
            "Mine");
  // Jex is shared by the tests of this program. After the libraries are released its entries must
  // not be called, so the table is emptied too.
  FreeBindings();
  Jex = {};
}

// Separate files whose last ticked row has no document file: the run ends with the files of
// the others, and nothing ticked ends it at once.
TEST(PdfRun, AMissingLastDocumentEndsTheRun) {
  TOwnFolders own;
  platform::AddLibrarySearchFolder(kv::test::BuildPath("KV_STANDIN_DIR"));
  BindJex();
  kv::test::WriteFileBytes(own.Dir() / "tmp" / "KavroTP" / "a.jex", "<Document><Pages><Page>A</Page></Pages></Document>");
  TPrintRow a = PrjRow("C", "A", "D", 1), b = PrjRow("C", "A", "E", 2);
  a.FileDoc = "a.jex";
  // The missing file belongs to the last row on purpose: no later document follows whose
  // completion could end the run.
  b.FileDoc = "missing.jex";
  TfrmPrintPrj w({a, b});
  TPdfPrintOptions o;
  o.Path = (own.Dir() / "docs").string() + "/";
  o.FileMode = 1;
  platform::SetTimer(&w, 1, 20000, [&w] { w.btBreak().SetDown(true); });  // a hang ends, failing
  // Nothing has been ticked yet. The run must still finish with the usual hint and leave the
  // window fit for the second run below.
  w.PrintToPdf(o);
  EXPECT_EQ(w.LastHint(), FromUtf8("Печать завершена")) << "nothing ticked";
  w.SelectAll(true);
  w.PrintToPdf(o);
  // The timer's callback holds a reference to w, so it is stopped before the window goes out of
  // scope.
  platform::KillTimer(&w, 1);
  EXPECT_EQ(w.LastHint(), FromUtf8("Печать завершена"));
  // The path follows from the row: class C and object A give C_A, attribute D and number 1 give
  // D_1.
  EXPECT_TRUE(fs::exists(own.Dir() / "docs" / "C_A" / "D_1.PDF"));
  EXPECT_FALSE(fs::exists(own.Dir() / "docs" / "C_A" / "E_2.PDF"));
  FreeBindings();
  Jex = {};
}

// Without the document library the printer path fails with its one message and the dialog's
// buttons come back.
TEST(PrintRows, APrinterPathFailureShowsItsMessage) {
  // Emptied here so that the test does not depend on whether an earlier one bound the library.
  Jex = {};
  std::vector<platform::MessageBoxRequest> asked;
  const auto old = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked.push_back(r);
    return platform::IDOK;
  });
  TfrmPrintPrj w({PrjRow("C", "A", "D", 1)});
  w.SelectAll(true);
  w.PrintOnPrinter();
  platform::SetMessageBoxResponder(old);
  // Exactly one message for the whole failure, even though a document was ticked and waiting to be
  // printed.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, FromUtf8("При печати произошла ошибка"));
  EXPECT_EQ(asked[0].caption, FromUtf8("Ошибка"));
  // The failure must also take the path that ends the busy state; otherwise the buttons would stay
  // disabled and the user could not leave the dialog.
  EXPECT_FALSE(w.Busy());
  EXPECT_TRUE(w.Press(FromUtf8("Выход"))) << "enabled again";
}

}  // namespace
}  // namespace kv::planning
