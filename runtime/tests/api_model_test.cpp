// Class models loaded through the exported API.
#include "runtime/tests/api_fixture.h"

#include "core/heap_string.h"
#include "core/stream.h"
#include "platform/bitmap.h"
#include "runtime/model/class_model.h"
#include "runtime/model/program_model.h"
#include "runtime/model/rec.h"

namespace kv {
namespace {

using test::Arg;
using test::CodeBuilder;
using test::U;

// A model file's bytes: root class TRoot with its library name, one sub-object.
std::string LibModelBytes(const std::string& libName) {
  // The table is written to memory and destroyed before returning; only the bytes leave the
  // function.
  TClassTable table;
  auto* root = new TKClass(nullptr, &table);
  root->FClassName = HeapStrNew("TRoot");
  // AddProperty returns the index that SetString needs, so the property is created and filled in
  // one step.
  root->SetString(root->AddProperty("LibName", kRecString), libName.c_str());
  TKClass* part = root->AddObject("PART");
  part->FClassName = HeapStrNew("TPart");
  TMemoryStream m;
  table.SaveAll(m);
  table.DestroyAll();
  const std::vector<uint8_t> bytes = m.Bytes();
  return std::string(bytes.begin(), bytes.end());
}

// Starts the interpreter without a program, so a model or picture found by a test comes from what
// that test loads.
class ApiModelTest : public test::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    KX_StartInterpretator(nullptr, 1);
  }
};

TEST_F(ApiModelTest, ModelFileLoadsAndUnloads) {
  test::WriteFileBytes(dir / "MODEL.KMD", LibModelBytes("PARTS"));
  // Moves away from the scratch folder first, so the check below proves that loading changes the
  // current folder to the model's.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  KX_LoadModel(Arg(Path("MODEL.KMD")));
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  TClassTable* table = GetKClassTable();
  ASSERT_NE(table, nullptr);
  // The highest index, not a count: 1 means the root at 0 and PART at 1.
  EXPECT_EQ(table->ClassHigh(), 1);
  EXPECT_EQ(ClassNameOf(RootClass()), "TRoot");
  EXPECT_EQ(RootLibraryName(), "PARTS");
  EXPECT_EQ(ModelFileName, "MODEL.KMD");
  EXPECT_EQ(ProgramFolder, Path("") );
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  // Unloading clears the table and the file name together.
  KX_UnLoadModel();
  EXPECT_EQ(GetKClassTable(), nullptr);
  EXPECT_EQ(ModelFileName, "");
}

TEST_F(ApiModelTest, MissingAndDamagedModels) {
  // A name without an extension is looked for as a program, hence NOPE.KVX in the box.
  KX_LoadModelPChar("NOPE");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, U("Нет файла модели ") + "NOPE.KVX");
  // A model cut short reads as no model.
  std::string cut = LibModelBytes("PARTS");
  // Half of a valid model starts correctly and ends too early, so it must be refused while
  // reading, with no partial table left behind.
  cut.resize(cut.size() / 2);
  test::WriteFileBytes(dir / "CUT.KMD", cut);
  KX_LoadModel(Arg("CUT.KMD"));
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, U("Не верный формат файла модели ") + "CUT.KMD");
  EXPECT_EQ(GetKClassTable(), nullptr);
  EXPECT_EQ(ModelFileName, "");
}

// The model travels as a resource beside the code. The path has no extension, so it also has to
// resolve to PROG.KVX.
TEST_F(ApiModelTest, ProgramCarriesItsModel) {
  TKvxImageContent content;
  content.ModuleName = "PROG.KVX";
  content.Resources.push_back({99, "PROG", test::Printing("p").Bytes(), 0});
  content.Resources.push_back({50, "MODEL.KMD", LibModelBytes("PROG"), 0});
  test::WriteFileBytes(dir / "PROG.KVX", WriteKvxImage(content));
  KX_LoadModel(Arg(Path("PROG")));
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
  ASSERT_NE(RootClass(), nullptr);
  EXPECT_EQ(RootLibraryName(), "PROG");
  EXPECT_EQ(ProgramFileName, "PROG");
  // The same program without a model loads with none.
  content.Resources.pop_back();
  test::WriteFileBytes(dir / "BARE.KVX", WriteKvxImage(content));
  KX_LoadModel(Arg(Path("BARE.KVX")));
  EXPECT_EQ(GetKClassTable(), nullptr);
}

// Two ways to fail before a method runs: a file that is not there, reported with its full path,
// and one whose content is no model.
TEST_F(ApiModelTest, RunOfAModelsMethodNeedsTheModel) {
  KX_Call(Arg(Path("NONE.KMD") + ":RUN"), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, U("Нет файла модели ") + Path("NONE.KMD"));
  // Emptied so that the next check cannot pass on the first box.
  boxes.clear();
  test::WriteFileBytes(dir / "BAD.KMD", "KAVRO Model?");
  KX_Call(Arg(Path("BAD.KMD") + ":RUN"), 1);
  // Run-time error 104 of the core, and nothing ran.
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().text.find("104"), std::string::npos) << BoxTexts();
  EXPECT_EQ(GetKClassTable(), nullptr);
  EXPECT_EQ(Output(), "");
}

// The program is looked in first, without regard to letter case, then the disk. A picture found in
// neither leaves the bitmap empty.
TEST_F(ApiModelTest, PictureFromTheProgramElseFromTheFile) {
  platform::TBitmap source(3, 2);
  const std::string file = (dir.path() / "pic.bmp").string();
  ASSERT_TRUE(source.SaveToFile(file));
  TKvxImageContent content;
  content.ModuleName = "PROG.KVX";
  content.Resources.push_back({99, "PROG", test::Printing("p").Bytes(), 0});
  content.Resources.push_back({1, "LOGO.BMP", test::ReadFileBytes(file), 0});
  const std::string image = WriteKvxImage(content);
  KX_StopInterpretator();
  // Started from the image in memory. PROG.KVX is never written to the folder, so logo.bmp can
  // only come from the image.
  KX_StartInterpretatorEXE(Arg("PROG.KVX"), 1, image.data(), static_cast<int32_t>(image.size()));
  platform::TBitmap fromProgram;
  KV_OpenBMP(Arg("logo.bmp"), &fromProgram);
  EXPECT_EQ(fromProgram.Width(), 3);
  EXPECT_EQ(fromProgram.Height(), 2);
  platform::TBitmap fromFile;
  KV_OpenBMP(Arg(Path("pic.bmp")), &fromFile);
  EXPECT_EQ(fromFile.Width(), 3);
  platform::TBitmap none;
  KV_OpenBMP(Arg("nothing.bmp"), &none);
  EXPECT_TRUE(none.Empty());
}

}  // namespace
}  // namespace kv
