// The file-selection group in a temporary folder: path routines, the file list's search, the
// folder list's walk, the file input's checks, the folder name and the drive box with a drive
// list set by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/drives.h"
#include "platform/folder_listing.h"
#include "platform/virtual_keys.h"
#include "shell/console/keyboard.h"
#include "shell/controls/file_selection.h"
#include "shell/controls/tests/inputs_fixture.h"

namespace kv::test {
namespace {

class FileSelection : public InputsTest {
 protected:
  void SetUp() override {
    InputsTest::SetUp();
    std::filesystem::create_directories(dir / "work" / "sub");
    for (const char* f : {"work/part.dxf", "work/other.DXF", "work/note.txt", "work/sub/a.dxf"})
      std::ofstream(dir / f) << "x";
    root = ShortUpperCase(platform::WindowsPathText(dir.path().string()));
    work = root + "\\WORK";
  }
  void TearDown() override {
    platform::SetDrives({});
    InputsTest::TearDown();
  }
  template <typename TKind>
  TKind* Control(std::string_view kind, TStatementBus& cells, std::int32_t number) {
    return Make<TKind>(kind, cells, panel, number);
  }
  static std::vector<std::string> Lines(const TKhiDropList& list) {
    std::vector<std::string> lines;
    for (std::int32_t i = 1; i <= list.Count(); ++i) lines.push_back(list.Source->GetAt(i));
    return lines;
  }
  void Set(TKhiObject* o, std::string_view name, double v) {
    bool redraw = false;
    ASSERT_EQ(o->SetProperty(name, TPropValue::Num(v), redraw), kPropDone) << name;
  }
  // The whole group: folder name 1, folder list 3, extensions 4 (DXF, DWG), file list 5,
  // file input 6 (its file must exist), linked both ways.
  void Group() {
    TStatementBus& a = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(1)));
    a.Param("X", 20).Param("Y", 40).Param("SIZEX", 300).Param("SIZEY", 20).Param("STR", work);
    name = Control<TKhiDirName>("DIRNAME", a, 1);
    TStatementBus& b = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(40)));
    b.Param("X", 20).Param("Y", 70).Param("SIZEX", 140).Param("MAXV", 6).Param("ID_NDIRP", 1);
    dirs = Control<TKhiDirListBox>("DIRLB", b, 3);
    TStatementBus& c = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(80)));
    c.Param("X", 180).Param("Y", 200).Param("SIZEX", 100).Param("SIZEY", 20);
    ext = Control<TKhiComboBox>("COMBOBOX", c, 4);
    ext->SetText("DXF");
    ext->SetText("DWG");
    Set(ext, "CURS", 1);
    TStatementBus& d = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(120)));
    d.Param("X", 180).Param("Y", 70).Param("SIZEX", 140).Param("MAXV", 6).Param("ID_DIRP", 3).Param("ID_EXTP", 4)
        .Param("ID_NDIRP", 1);
    files = Control<TKhiFileListBox>("FILELB", d, 5);
    TStatementBus& e = *cells_.emplace_back(std::make_unique<TStatementBus>(TStatementBus::At(160)));
    e.Param("X", 20).Param("Y", 230).Param("SIZEX", 140).Param("SIZEY", 20).Param("ID_FLISTB", 5).Param("ID_NDIRP", 1)
        .Param("ID_EXTP", 4).Param("CK_EXIST", 1);
    input = Control<TKhiFileInput>("FILEINP", e, 6);
    ASSERT_TRUE(name && dirs && ext && files && input);
    Set(name, "ID_DIRP", 3);
    Set(dirs, "ID_FLISTB", 5);
    Set(files, "ID_IFILEP", 6);
    dirs->ChangeDirectory(work, false);
  }
  std::string root, work;
  TKhiDirName* name = nullptr;
  TKhiDirListBox* dirs = nullptr;
  TKhiComboBox* ext = nullptr;
  TKhiFileListBox* files = nullptr;
  TKhiFileInput* input = nullptr;
};

TEST_F(FileSelection, PathRoutines) {
  EXPECT_TRUE(FileExistsShort(work + "\\PART.DXF"));
  EXPECT_FALSE(FileExistsShort(work + "\\MISSING.DXF"));
  EXPECT_TRUE(DirectoryExistsShort(work));
  EXPECT_FALSE(DirectoryExistsShort(work + "\\PART.DXF"));
  EXPECT_TRUE(DirectoryExistsShort("C:"));
  EXPECT_FALSE(DirectoryExistsShort("D:"));
  EXPECT_EQ(MakeSearchMask("C:\\WORK", ""), "C:\\WORK\\*.*");
  EXPECT_EQ(ParentFolder("C:\\WORK\\SUB"), "C:\\WORK");
  EXPECT_EQ(ParentFolder("C:\\WORK"), "C:\\");
  for (const auto& [n, m, yes] : std::vector<std::tuple<const char*, const char*, bool>>{
           {"part.dxf", "*.DXF", true}, {"part.dxf1", "*.DXF", false}, {"x", "*.*", true},
           {"a.b", "?.B", true}, {"ab.b", "?.B", false}})
    EXPECT_EQ(platform::MatchesFileMask(n, m), yes) << n << " " << m;
}

TEST_F(FileSelection, TheFileListSearchesThreeCharactersOfItsExtension) {
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 40).Param("SIZEX", 140).Param("STR_EXT", "DXF0").Param("MAXV", 4);
  std::filesystem::current_path(dir / "work");
  auto* list = Control<TKhiFileListBox>("FILELB", cells, 9);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->TypeCode, 101);
  EXPECT_EQ(Lines(*list->List), (std::vector<std::string>{"other.DXF", "part.dxf"}));
  bool redraw = false;
  EXPECT_EQ(list->SetProperty("SIZEY", TPropValue::Num(10), redraw), 1);
  ASSERT_EQ(list->SetProperty("STR_EXT", TPropValue::Str("TXT"), redraw), kPropDone);
  EXPECT_EQ(Lines(*list->List), (std::vector<std::string>{"note.txt"}));
}

TEST_F(FileSelection, AFolderOfManyNamesIsListedWhole) {
  char entry[16];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(entry, sizeof entry, "f%03d.dxf", i);
    std::ofstream(dir / "work" / entry);
    std::snprintf(entry, sizeof entry, "d%03d", i);
    std::filesystem::create_directory(dir / "work" / "sub" / entry);
  }
  Group();
  ASSERT_EQ(files->List->Count(), 302);  // with part.dxf and other.DXF
  EXPECT_EQ(files->List->Source->GetAt(1), "f000.dxf");
  EXPECT_EQ(files->List->Source->GetAt(300), "f299.dxf");
  ASSERT_TRUE(name->SetTextIfChanged(work + "\\SUB", false));
  ASSERT_EQ(dirs->List->Count(), 301);  // ".." first
  EXPECT_EQ(dirs->List->Source->GetAt(301), "d299");
}

TEST_F(FileSelection, TheFolderListWalksAndRefillsTheFileList) {
  Group();
  EXPECT_EQ(dirs->GetText(), work);
  EXPECT_EQ(Lines(*dirs->List), (std::vector<std::string>{"..", "sub"}));
  EXPECT_EQ(Lines(*files->List), (std::vector<std::string>{"other.DXF", "part.dxf"}));
  EXPECT_EQ(input->ShortString(), "other.DXF");  // the first file went to the input
  TPropValue v;
  files->GetProperty("ID_IFILEP", v);
  EXPECT_EQ(v.Number, 6);
  // Into "sub" by the folder name: the file list follows.
  ASSERT_TRUE(name->SetTextIfChanged(work + "\\SUB", false));
  EXPECT_EQ(dirs->GetText(), work + "\\SUB");
  EXPECT_EQ(Lines(*files->List), (std::vector<std::string>{"a.dxf"}));
  EXPECT_EQ(input->ShortString(), "a.dxf");
  // ".." chosen in the list goes up one folder.
  dirs->List->SelectRow(1);
  dirs->SetState(kStateDefault);
  TShellEvent enter;
  enter.Kind = 2;
  enter.KeyKind = 2;
  enter.KeyCode = 13;
  manager->Current = &enter;
  EXPECT_EQ(dirs->HandleEvent(), 1);
  EXPECT_EQ(dirs->GetText(), work);
  EXPECT_EQ(name->GetText(), work);
  manager->Current = nullptr;
}

TEST_F(FileSelection, TheFileInputChecksExtensionAndExistence) {
  Group();
  EXPECT_EQ(input->GetText(), work + "\\other.DXF");
  bool redraw = false;
  input->SetProperty("VALUE", TPropValue::Str("PART"), redraw);
  EXPECT_EQ(input->GetText(), work + "\\PART.DXF");  // the selected extension added
  // TXT is not among the extensions: refused, the old name kept.
  Edit(input, "{Home}{Ctrl+Del}NOTE.TXT{Enter}");
  EXPECT_EQ(input->ShortString(), "PART");
  Edit(input, "{Home}{Ctrl+Del}PART.DXF{Enter}");
  EXPECT_EQ(input->ShortString(), "PART.DXF");
  // The file list selects the input's file on SH_FILESELECTCODE, letter case aside.
  TShellEvent select = TShellEvent::Message(nullptr, panel, nullptr, files, SH_FILESELECTCODE);
  manager->Current = &select;
  EXPECT_GE(files->RunHandler(), 1);
  EXPECT_EQ(files->GetSelectedItem(), "part.dxf");
  manager->Current = nullptr;
  // A file that must exist (CK_EXIST) and does not: refused.
  TPropValue exist;
  ASSERT_EQ(input->GetProperty("CK_EXIST", exist), kPropDone);
  EXPECT_EQ(exist.Number, 1);
  Edit(input, "{Home}{Ctrl+Del}GONE.DXF{Enter}");
  EXPECT_EQ(input->ShortString(), "PART.DXF");
  // A name typed with its folder moves the folder name and leaves the name.
  Edit(input, "{Home}{Ctrl+Del}" + work + "\\SUB\\A.DXF{Enter}");
  EXPECT_EQ(input->ShortString(), "A.DXF");
  EXPECT_EQ(name->GetText(), work + "\\SUB\\");
  EXPECT_EQ(dirs->GetText(), work + "\\SUB");
  EXPECT_EQ(Lines(*files->List), (std::vector<std::string>{"a.dxf"}));
  // In the new folder too; a name it does not list clears the selection.
  manager->Current = &select;
  EXPECT_GE(files->RunHandler(), 1);
  EXPECT_EQ(files->GetSelectedItem(), "a.dxf");
  input->SetShortString("NONE.DXF");
  files->RunHandler();
  EXPECT_EQ(files->List->Selected, 0);
  manager->Current = nullptr;
}

TEST_F(FileSelection, SendersAreReadByWhatTheyAre) {
  Group();
  // A folder list (type code 101, as input fields) tells its folder: the input's file is kept
  // when it exists there, else emptied.
  bool redraw = false;
  input->SetProperty("VALUE", TPropValue::Str("PART.DXF"), redraw);
  TShellEvent change = TShellEvent::Message(panel, panel, dirs, input, SH_CHDIRCODE);
  manager->Current = &change;
  EXPECT_EQ(input->RunHandler(), 0);
  EXPECT_EQ(input->ShortString(), "PART.DXF");
  name->SetText(work + "\\SUB");
  change.FromObject = name;
  EXPECT_EQ(input->RunHandler(), 2);
  EXPECT_EQ(input->ShortString(), "");
  // A combo box (type code 7) changes nothing at the input.
  input->SetShortString("PART.DXF");
  change.FromObject = ext;
  EXPECT_EQ(input->RunHandler(), 0);
  EXPECT_EQ(input->ShortString(), "PART.DXF");
  manager->Current = nullptr;
}

TEST_F(FileSelection, TheDriveBoxListsItsDrivesAndKeepsTheirFolders) {
  platform::SetDrives({{'A', platform::DRIVE_REMOVABLE, {}}, {'C', platform::DRIVE_FIXED, work}, {'D', platform::DRIVE_FIXED, "D:\\DATA"}});
  TStatementBus cells;
  cells.Param("X", 20).Param("Y", 40).Param("SIZEX", 80).Param("SIZEY", 20);
  auto* drive = Control<TKhiDriveComboBox>("DISKCB", cells, 7);
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(drive->width, 81);
  ASSERT_EQ(drive->List->Count(), 2);  // A is left out
  EXPECT_EQ(drive->List->Source->GetAt(2), "[-D-]");
  EXPECT_EQ(drive->List->Source->GetText(2), "D:\\DATA");
  drive->Text = work;
  TPropValue v;
  ASSERT_EQ(drive->GetProperty("DISK", v), kPropDone);
  EXPECT_EQ(v.Text, "C");
  EXPECT_EQ(drive->GetSelectedItem(), " [-C-]");
  // A folder of another drive: its line keeps the whole folder.
  EXPECT_TRUE(drive->SelectDrive("D:\\DATA\\OLD", false));
  EXPECT_EQ(drive->List->Source->GetText(2), "D:\\DATA\\OLD");
  EXPECT_FALSE(drive->SelectDrive("D:\\DATA", false));
  // A folder name telling a folder of C: the drive box takes it whole.
  Group();
  TShellEvent change = TShellEvent::Message(panel, panel, name, drive, SH_CHDIRCODE);
  manager->Current = &change;
  EXPECT_EQ(drive->RunHandler(), 0);
  EXPECT_EQ(drive->Text, work);
  EXPECT_EQ(drive->List->Source->GetText(1), work);
  manager->Current = nullptr;
}

TEST_F(FileSelection, TheDriveBoxOpensItsOwnListAndMovesTheFolderName) {
  // Every drive letter names the one root: D's remembered folder is the temporary SUB.
  const std::string onD = "D" + work.substr(1) + "\\SUB";
  platform::SetDrives({{'C', platform::DRIVE_FIXED, work},
                       {'D', platform::DRIVE_FIXED, onD},
                       {'E', platform::DRIVE_REMOVABLE, {}},
                       {'F', platform::DRIVE_FIXED, "F:\\"},
                       {'G', platform::DRIVE_FIXED, "G:\\"}});
  Group();
  TStatementBus cells = TStatementBus::At(300);
  cells.Param("X", 180).Param("Y", 230).Param("SIZEX", 90).Param("SIZEY", 20).Param("MAXV", 4).Param("ID_NDIRP", 1)
      .Param("CODEID", 90);
  auto* drive = Control<TKhiDriveComboBox>("DISKCB", cells, 7);
  ASSERT_NE(drive, nullptr);
  Set(dirs, "ID_DISK", 7);
  drive->SelectDrive(work, false);
  files->List->SelectRow(2);
  name->SetText("C:\\WORK");  // the temporary folder's name would differ from run to run
  Paint();
  ClickAt(drive->ScreenRect.x2 - 5, drive->ScreenRect.y1 + 5);
  platform::TBitmap open;
  std::int32_t currentAtOpen = -1;
  TKhiDropList::TGeometry g;
  Steps({[&] {
           open = Screen();
           currentAtOpen = drive->List->Selected;
           g = drive->List->Geometry();
           Keyboard().KeyDown(platform::VK_DOWN, 0);
         },
         [&] {
           Keyboard().KeyDown(platform::VK_RETURN, 0);
           Keyboard().KeyPress('\r');
         }});
  EXPECT_EQ(drive->HandleEvent(), 1);
  manager->Current = nullptr;
  EXPECT_EQ(currentAtOpen, 1);  // the first line became current as the list opened
  // Letters in black on the face colour, the scroll bar framed in black.
  EXPECT_EQ(open.Pixel(g.Left + 4, g.Top + 2 * g.RowHeight + g.RowHeight / 2), C(7));
  EXPECT_EQ(open.Pixel(g.Right - 20, g.Bottom - 25), C(0));
  EXPECT_TRUE(MatchesGolden(open, "shell_drive_box_open.png"));
  // D chosen: the folder name, its folder list and the file list go to D's folder.
  EXPECT_EQ(drive->Text, onD);
  EXPECT_EQ(name->GetText(), onD);
  EXPECT_EQ(dirs->GetText(), onD);
  EXPECT_EQ(Lines(*files->List), (std::vector<std::string>{"a.dxf"}));
  TPropValue v;
  drive->GetProperty("DISK", v);
  EXPECT_EQ(v.Text, "D");
}

TEST_F(FileSelection, AWholeFileSelectionWindow) {
  Group();
  TStatementBus cells = TStatementBus::At(300);
  cells.Param("X", 180).Param("Y", 230).Param("SIZEX", 90).Param("SIZEY", 20).Param("ID_NDIRP", 1);
  auto* drive = Control<TKhiDriveComboBox>("DISKCB", cells, 7);
  ASSERT_NE(drive, nullptr);
  Set(dirs, "ID_DISK", 7);
  dirs->ChangeDirectory(work, false);
  files->List->SelectRow(2);
  name->SetText("C:\\WORK");  // the temporary folder's name would differ from run to run
  Paint();
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_file_selection.png"));
}

}  // namespace
}  // namespace kv::test
