/*
 * Checks how functions of the development-environment library are found by name, and what happens
 * when one is missing: some calls are skipped quietly, another shows a message box. The stub
 * library keeps the last text it received, and the test asks for it through Proc. The steps depend
 * on their order, because whether the library is loaded is a state of the whole process.
 */
#include "runtime/image/ide_library.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "tests/support/temp_dir.h"

#ifdef KV_IDE_STUB_DIR
namespace kv {
namespace {

// Copies the text at once, since the stub's pointer refers to a string that its next message
// overwrites.
std::string StubText(TIdeLibrary& ide) {
  auto f = reinterpret_cast<const char* (*)()>(ide.Proc("StubLastText"));
  return f ? f() : "<no stub>";
}

TEST(IdeLibrary, OptionalFunctionsOfALibraryFoundByName) {
  std::vector<std::string> boxes;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    EXPECT_EQ(r.caption, "");
    EXPECT_TRUE(r.flags & platform::MB_ICONERROR);
    return platform::IDOK;
  });
  // Not in the process yet: nothing is told, nothing is shown.
  EXPECT_EQ(TIdeLibrary::FindLoaded(), nullptr);
  IdeTellObjectModule("X.OBJ3");
  EXPECT_TRUE(boxes.empty());

  platform::AddLibrarySearchFolder(KV_IDE_STUB_DIR);
  auto ide = TIdeLibrary::FindOrLoad();
  ASSERT_NE(ide, nullptr) << platform::LastLibraryError();
  EXPECT_TRUE(ide->LoadedHere());
  auto again = TIdeLibrary::FindLoaded();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->LoadedHere());

  EXPECT_TRUE(ide->ActivateDebugging());
  ide->StartKavroIDE("PROG.KVX");  // missing: skipped
  ide->StopKavroIDE();             // missing: skipped
  ide->SetStopFlag();
  EXPECT_EQ(reinterpret_cast<int (*)()>(ide->Proc("StubStopFlags"))(), 1);
  ide->SetWarnMessage("warn", "LIB.KVL", "SUB", 120);
  EXPECT_EQ(StubText(*ide), "warn|LIB.KVL|SUB|120");
  EXPECT_TRUE(boxes.empty());
  // The stub does export SetErrMessageDirect, but that does not stand in for the missing name.
  ide->SetErrMessage("err", "LIB.KVL", "SUB", 10);  // missing: said in a box
  EXPECT_EQ(boxes, std::vector<std::string>{"Not found SetErrMessage in KavroIDE.DLL"});

  // A subroutine taken from an object module is told to the loaded environment.
  test::TempDir dir;
  TKvxImageContent content;
  content.ModuleName = "MAIN.KVX";
  content.Resources = {{99, "MAIN", std::string(10, '\0'), 0}};
  test::WriteFileBytes(dir / "main.kvx", WriteKvxImage(content));
  test::WriteFileBytes(dir / "sub.obj3", std::string(10, '\0'));
  const auto saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  {
    // The image holds no SUB, so the search goes on to sub.obj3 in the current folder. The block
    // destroys kvx before that folder is changed back.
    TKVX kvx("main.kvx");
    EXPECT_FALSE(kvx.SwitchLibrary("SUB"));
  }
  std::filesystem::current_path(saved);
  // The text has no bars, so it came through SetErrMessageDirect and not SetWarnMessage, which
  // joins its four arguments with them.
  EXPECT_EQ(StubText(*ide),
            platform::FromUtf8(
                "      [Предупреждение] загрузка модуля из OBJ файла, а не из KVX/KVL (SUB.OBJ3)"));
  EXPECT_EQ(boxes.size(), 1u);
  again.reset();
  platform::SetMessageBoxResponder(nullptr);
  platform::ClearLibrarySearchFolders();
}

}  // namespace
}  // namespace kv
#endif
