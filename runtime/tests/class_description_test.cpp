/*
 * Compiles textual class descriptions into object trees and checks the trees, the numbered
 * messages, and the way back from a tree to description files. TClTrans reads a description, from
 * a file or a string, into a root object registered in a TClassTable, and adds one line to a
 * shared error list for each message. The trees are then queried by property path, saved as bytes
 * for comparison, or exported and compiled again. A table's objects live until DestroyAll, so the
 * tests call it last. CompileModel works without a table argument and hands its root to the
 * caller, who deletes it.
 */
#include "runtime/model/class_description.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/stream.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(KV_TEST_DATA) + "/classmodel/";

// Takes ownership of the string and frees it. It is meant for results of GetStringByName, which
// belong to the caller. Fields such as FClassName belong to the object and are read with
// HeapStrToStr alone.
std::string DescHeapText(PHeapStr h) {
  std::string s = HeapStrToStr(h);
  HeapStrFree(h);
  return s;
}

std::string DescAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

// The model as stored, without the names of the files it came from.
std::vector<uint8_t> Stored(TClassTable& t) {
  // A source name may differ between a model and its re-export, as root.kcs and car.KCS do, so it
  // must not take part in the comparison. This changes the model itself: read SourceFile before
  // calling Stored.
  for (TKClass* c : t.Classes) HeapStrFree(c->SourceFile);
  TMemoryStream m;
  t.SaveAll(m);
  return m.Bytes();
}

// Compiles one file for the lifetime of the variable. The table is declared before the root
// because members are initialised in that order and the root registers itself in the table. The
// destructor empties the table, which destroys the root too, so a test must not delete it.
struct Compiled {
  TClassTable table;
  TKClass* root = new TKClass(nullptr, &table);
  std::vector<std::string> errors;
  int32_t count = 0;
  explicit Compiled(const std::string& file) {
    TClTrans reader(errors, table);
    // The result is the number of messages, 0 for a description that compiled without any.
    count = reader.ReadClass(file, "Car", root);
  }
  ~Compiled() { table.DestroyAll(); }
};

TEST(ClassDescriptionTest, TreeCompilesWithEveryKindOfProperty) {
  Compiled c(kData + "root.kcs");
  // The messages are reported before the count is asserted, so a failing run shows what the reader
  // objected to.
  for (const auto& e : c.errors) ADD_FAILURE() << platform::ToUtf8(e);
  ASSERT_EQ(c.count, 0);
  TKClass* car = c.root;
  EXPECT_EQ(HeapStrToStr(car->FClassName), "TCar");
  EXPECT_EQ(HeapStrToStr(car->FObjectName), "Car");
  EXPECT_EQ(HeapStrToStr(car->SourceFile), "root.kcs");
  EXPECT_EQ(car->ReadOnly, 1);
  EXPECT_EQ(DescHeapText(car->GetStringByName("Name", "")), DescAnsi("Седан"));
  const TKProperty* name = car->GetProperty(car->FindProperty("Name"));
  EXPECT_EQ(name->Access, kAccessExport);
  EXPECT_EQ(name->Inter, 1);
  EXPECT_EQ(HeapStrToStr(name->PropComment), DescAnsi("название"));
  EXPECT_EQ(car->GetIntegerByName("Doors", 0), 4);
  EXPECT_EQ(car->GetRealByName("Mass", 0), 1250.5);
  EXPECT_EQ(HeapStrToStr(car->GetProperty(car->FindProperty("Mass"))->PutProc), "OnMass");
  EXPECT_EQ(car->GetBooleanByName("Electric", 1), 0);
  EXPECT_EQ(car->ArrayLengthByName("Tags"), 3);
  // Element numbers in a path start at 1, so Tags[3] is the last of three.
  EXPECT_EQ(DescHeapText(car->GetStringByName("Tags[3]", "")), "new");
  EXPECT_EQ(car->GetRealByName("Speeds[3]", 0), -3.25e-5);
  // Gears is an array of values: ArrayCount gives how many it holds, and the bare name reads the
  // current one. Tags and Axles are measured with ArrayLengthByName instead.
  EXPECT_EQ(car->ArrayCount(car->FindProperty("Gears")), 5);
  EXPECT_EQ(car->GetIntegerByName("Gears", 0), 3);
  EXPECT_EQ(car->GetRealByName("Body.Width", 0), 1.75);
  EXPECT_EQ(DescHeapText(car->GetStringByName("Body.Marks[2]", "")), "b");
  EXPECT_EQ(car->GetIntegerByName("Body.Inner.Code", 0), 7);
  EXPECT_EQ(car->GetBooleanByName("Body.Inner.Flag", 0), 1);
  EXPECT_EQ(car->Records.FindField("Body")->Comment, DescAnsi("кузов"));
  EXPECT_EQ(car->GetRealByName("Axles[2].Load", 0), 12.5);
  EXPECT_EQ(car->ArrayLengthByName("Axles"), 2);
  EXPECT_EQ(car->GetProperty(car->FindProperty("Axles"))->Kind, kKindList);
  EXPECT_EQ(car->GetProperty(car->FindProperty("Speed"))->Access, kAccessImport);

  // MethodHigh, ObjectHigh and ClassHigh give the highest index, not a count, so 1 means two
  // methods and -1 means none.
  ASSERT_EQ(car->MethodHigh(), 1);
  const TKMethod* start = car->GetMethod(0);
  EXPECT_EQ(HeapStrToStr(start->MethodFile), "start.kvl");
  EXPECT_EQ(start->Imports->Count(), 2);
  EXPECT_EQ(start->Exports->Count(), 1);

  ASSERT_EQ(car->ObjectHigh(), 2);
  TKClass* engine = car->Object(0);
  EXPECT_EQ(HeapStrToStr(engine->FObjectName), "Engine");
  EXPECT_EQ(HeapStrToStr(engine->FClassName), "TPart");
  EXPECT_EQ(HeapStrToStr(engine->Comment), DescAnsi("мотор"));
  EXPECT_EQ(engine->GetIntegerByName("Power", 0), 150);
  EXPECT_EQ(car->Object(1)->Group, 2);
  EXPECT_EQ(car->Object(1)->GetIntegerByName("Size", 0), 17);
  EXPECT_TRUE(car->Object(2)->IsVirtual());
  // The root and its three direct sub-objects fill indexes 0 to 3. The virtual object is in the
  // table like the others.
  EXPECT_EQ(c.table.ClassHigh(), 3);

  // The IMPORT property finds the engine's exported speed.
  int32_t type;
  // FindBinding returns the address of the exporter's value together with its type. The bytes are
  // copied out according to that type, here eight for a real.
  void* value;
  EXPECT_FALSE(engine->FindBinding("Nothing", type, value));
  ASSERT_TRUE(car->FindBinding("Speed", type, value));
  double speed;
  std::memcpy(&speed, value, 8);
  EXPECT_EQ(speed, 88);
}

// Follows one model through two trips: compiled to model file and back, then exported as
// descriptions and compiled again. The three results are compared as stored bytes, so a property,
// comment or access mode lost on either trip makes them differ.
TEST(ClassDescriptionTest, ModelSurvivesModelFileAndDescriptionRoundTrips) {
  Compiled c(kData + "root.kcs");
  ASSERT_EQ(c.count, 0);
  TMemoryStream kmd;
  c.table.SaveAll(kmd);
  // Saving leaves the position at the end, so the stream must be rewound before loading.
  kmd.SetPosition(0);
  TClassTable loaded;
  ASSERT_TRUE(loaded.LoadFromStream(kmd));

  test::TempDir dir;
  // The name asks for .txt, but the export writes car.KCS: the extension is replaced. Descriptions
  // of the sub-objects go into the same folder under their own file names.
  const std::string out = (dir.path() / "export" / "car.txt").string();
  fs::create_directories(dir.path() / "export");
  ASSERT_TRUE(ExportClassDescription(out, *loaded.Root()));
  const std::string written = (dir.path() / "export" / "car.KCS").string();
  ASSERT_TRUE(fs::exists(written));
  EXPECT_TRUE(fs::exists(dir.path() / "export" / "TPart.kcs"));
  // The model keeps a description's file name without its folder.
  EXPECT_TRUE(fs::exists(dir.path() / "export" / "wheel.kcs"));

  Compiled again(written);
  for (const auto& e : again.errors) ADD_FAILURE() << platform::ToUtf8(e);
  ASSERT_EQ(again.count, 0);
  const std::vector<uint8_t> a = Stored(c.table), b = Stored(loaded), d = Stored(again.table);
  // The first comparison covers the model file, the second the description files. If the second
  // alone fails, look at the export or the reader.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, d);
  loaded.DestroyAll();
}

TEST(ClassDescriptionTest, ExportKeepsDescriptionsInsideTheTargetFolder) {
  TClassTable table;
  auto* root = new TKClass(nullptr, &table);
  root->FClassName = HeapStrNew("TRoot");
  // The names try a climb with slashes, an absolute path, a drive and a climb with backslashes.
  // Each must shrink to its last part, so both separators count on any platform.
  const char* sources[] = {"../../escaped.kcs", "/tmp/kv_absolute_escape.kcs",
                           "C:\\WINDOWS\\drive.kcs", "sub\\..\\..\\up.kcs"};
  int n = 0;
  for (const char* s : sources) {
    TKClass* sub = root->AddObject("S" + std::to_string(n++));
    sub->FClassName = HeapStrNew("TSub");
    sub->SourceFile = HeapStrNew(s);
  }
  test::TempDir dir;
  fs::create_directories(dir.path() / "a" / "b");
  ASSERT_TRUE(ExportClassDescription((dir.path() / "a" / "b" / "root.kcs").string(), *root));
  for (const char* bare : {"escaped.kcs", "kv_absolute_escape.kcs", "drive.kcs", "up.kcs"})
    EXPECT_TRUE(fs::exists(dir.path() / "a" / "b" / bare)) << bare;
  EXPECT_FALSE(fs::exists(dir.path() / "escaped.kcs"));
  EXPECT_FALSE(fs::exists("/tmp/kv_absolute_escape.kcs"));
  EXPECT_FALSE(fs::exists(dir.path() / "a" / "up.kcs"));
  const std::string text = test::ReadFileBytes(dir.path() / "a" / "b" / "root.kcs");
  // The reference inside the parent description must use the shortened name too, or compiling the
  // export would not find the file.
  EXPECT_NE(text.find("  S0: TSub IN 'escaped.kcs';\r\n"), std::string::npos) << text;
  table.DestroyAll();
}

struct MessageCase {
  const char* text;
  std::vector<int> messages;  // numbers of the errors listed, in order
};

class ClassMessagesTest : public ::testing::TestWithParam<MessageCase> {};

// The message number of a listed line: its text after the position part.
int MessageNumber(const std::string& line) {
  // Looks for the first message text that ends the line. The text of message 7 can also end a line
  // of message 8, so a line containing text 8 is not accepted as 7 and the loop goes on. Returns 0
  // when nothing matches; a new message above 31 needs a higher limit here.
  for (int n = 1; n <= 31; ++n) {
    const std::string t = ClassMessageText(n);
    if (line.size() >= t.size() && line.compare(line.size() - t.size(), t.size(), t) == 0 &&
        (t != ClassMessageText(7) || line.find(ClassMessageText(8)) == std::string::npos))
      return n;
  }
  return 0;
}

TEST_P(ClassMessagesTest, ListsTheNumberedMessages) {
  const MessageCase& c = GetParam();
  // The description is passed as text and t.kcs is never written. Its folder still matters: TA.kcs
  // lies there, so the cases that use class TA get past the class lookup and reach the message
  // they are about.
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "TA.kcs", "TA = CLASS(PART) END\n");
  std::vector<std::string> errors;
  TClassTable table;
  TKClass* root = new TKClass(nullptr, &table);
  TClTrans reader(errors, table);
  const int32_t count =
      reader.ReadClassText((dir.path() / "t.kcs").string(), c.text, "Root", root);
  std::vector<int> got;
  for (const std::string& e : errors) got.push_back(MessageNumber(e));
  EXPECT_EQ(got, c.messages) << c.text;
  // The returned count must agree with the list, so a message cannot be counted without being
  // listed or the other way round.
  EXPECT_EQ(count, static_cast<int32_t>(c.messages.size())) << c.text;
  table.DestroyAll();
}

// The lists also fix how the reader recovers: a wrong type name gives 14 and nothing for the
// property after it. Some faults have followers: the unclosed string gives 2, then 16 because no
// value was read, then 1 because END went with it. In the last case the inner array takes 800,000
// bytes, but 100,000 records of it need 80,000,000,000, beyond a 32-bit size.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassMessagesTest,
    ::testing::Values(
        MessageCase{"T = CLASS(PART) END", {}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER = 1; B: INTEGER; END", {}},
        MessageCase{"= CLASS(PART) END", {6}},
        MessageCase{"T CLASS END", {4}},
        MessageCase{"T = OBJ END", {10}},
        MessageCase{"T = CLASS(5) END", {6}},
        MessageCase{"T = CLASS(PART END", {11}},
        MessageCase{"T = CLASS(PART), FAST END", {13}},
        MessageCase{"T = CLASS(PART) PROPERTY A INTEGER; END", {12}},
        MessageCase{"T = CLASS(PART) PROPERTY A: FOO; B: INTEGER; END", {14}},
        MessageCase{"T = CLASS(PART) PROPERTY A: ARRAY 3 INTEGER; END", {15}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER = ; END", {16}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER = 1, PUT; END", {18}},
        MessageCase{"T = CLASS(PART) PROPERTY A: ARRAY OF RECORD X: INTEGER; END; END", {28}},
        MessageCase{"T = CLASS(PART) PROPERTY A: ARRAY OF INTEGER = (1 2); END", {29}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER = 1, GET 'x'; END", {7, 1}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER = 1 END", {7}},
        // The open string takes the rest of the line, END with it.
        MessageCase{"T = CLASS(PART) PROPERTY A: STRING = 'abc; END", {2, 16, 1}},
        MessageCase{"T = CLASS(PART) PROPERTY A: REAL = 1.2.3; END", {3}},
        MessageCase{"T = CLASS(PART)\n\tEND", {1}},
        MessageCase{"T = CLASS(PART) PROPERTY 5 END", {1}},
        MessageCase{"T = CLASS(PART) PROPERTY A: INTEGER;", {1}},
        MessageCase{"T = CLASS(PART) OBJECT X: TMissing; END", {21}},
        MessageCase{"T = CLASS(PART) OBJECT X: TA IN ; END", {22}},
        MessageCase{"T = CLASS(PART) OBJECT X: TA, GROUP x; END", {19}},
        MessageCase{"T = CLASS(PART) METHOD M IN ; END", {23}},
        MessageCase{"T = CLASS(PART) METHOD M, IMPORT A); END", {25}},
        MessageCase{"T = CLASS(PART) METHOD M, IMPORT(A; END", {11}},
        MessageCase{"T = CLASS(PART) { never closed", {9, 1}},
        // A record whose value would pass 2 GB.
        MessageCase{"T = CLASS(PART) PROPERTY A: ARRAY 100000 OF RECORD B: ARRAY 100000 OF REAL; "
                    "END; C: INTEGER; END",
                    {31}}));

TEST(ClassDescriptionTest, RecordsNestedPastTheLimitAreRefused) {
  std::string text = "T = CLASS(PART) PROPERTY A: RECORD ";
  for (int i = 0; i < 20000; ++i) text += "B: RECORD ";
  text += "X: REAL; ";
  // The loop runs one time more than the opening one, because the record of A has to be closed as
  // well as the 20,000 records called B. The text is therefore well formed, and its depth is the
  // one thing to refuse.
  for (int i = 0; i <= 20000; ++i) text += "END; ";
  text += "END";
  std::vector<std::string> errors;
  TClassTable table;
  TKClass* root = new TKClass(nullptr, &table);
  TClTrans reader(errors, table);
  reader.ReadClassText("t.kcs", text, "Root", root);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(MessageNumber(errors.front()), 30);
  // Refusing the nesting must not set off a message for each END that follows.
  EXPECT_LE(errors.size(), 3u);
  table.DestroyAll();
}

TEST(ClassDescriptionTest, MessageLinesNameFilePositionAndKind) {
  test::TempDir dir;
  // A class that contains itself, and two sub-objects of one name.
  test::WriteFileBytes(dir.path() / "TA.kcs", "TA = CLASS(PART) OBJECT Me: TA; END\n");
  test::WriteFileBytes(dir.path() / "TB.kcs", "TB = CLASS(PART) END\n");
  const std::string file = (dir.path() / "t.kcs").string();
  test::WriteFileBytes(file, "T = CLASS(PART)\nOBJECT\n  X: TB;\n  X: TB;\n  Y: TA;\nEND\n");
  std::vector<std::string> errors;
  TKClass* root = nullptr;
  // CompileModel returns false yet still hands back a root holding what was read, which is
  // inspected below and must be deleted.
  ASSERT_FALSE(CompileModel(file, "Root", root, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "   [" + DescAnsi("Предупреждение") + "] " + file + "(4:8): " + ClassMessageText(27));
  EXPECT_EQ(errors[1], "   [" + DescAnsi("Ошибка") + "] " + (dir.path() / "TA.kcs").string() +
                           "(1:1): " + ClassMessageText(26));
  // The Cyrillic letter of the same shape is a different byte in the ANSI code page, so retyping
  // the message with it would change the text without any visible sign.
  EXPECT_EQ(ClassMessageText(27)[0], 'C');  // a Latin letter
  ASSERT_EQ(root->ObjectHigh(), 2);  // both X are read
  EXPECT_EQ(HeapStrToStr(root->Object(1)->FClassName), "TB");

  ASSERT_TRUE(SaveErrorListing(errors, file));
  // The listing takes the name of the description with the extension ERT and ends each line, the
  // last one included, with CR LF.
  EXPECT_EQ(test::ReadFileBytes(dir.path() / "t.ERT"), errors[0] + "\r\n" + errors[1] + "\r\n");

  errors.clear();
  TKClass* other = nullptr;
  EXPECT_FALSE(CompileModel((dir.path() / "none.kcs").string(), "R", other, errors));
  // With no file to read there is no position, so the line goes straight from the kind to the
  // message.
  EXPECT_EQ(errors, std::vector<std::string>{"   [" + DescAnsi("Ошибка") + "] " + ClassMessageText(21)});
  // Both roots came from CompileModel and belong to the test. They are deleted before the global
  // table, which outlives the test, is detached.
  delete root;
  delete other;
  GlobalClassTable().Detach();
}

// TBase brings A, R and Go; the class itself adds B and its own R. The parent's R is dropped
// rather than overwritten in place, so the order becomes A 0, B 1, R 2. The class and source names
// must be those of the class, not of the parent read on the way.
TEST(ClassDescriptionTest, ParentClassContentComesFirst) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "TBase.kcs",
                       "TBase = CLASS(PART) PROPERTY A: INTEGER = 1; R: RECORD X: INTEGER; END;"
                       " METHOD Go; END\n");
  test::WriteFileBytes(dir.path() / "TLoop.kcs", "TLoop = CLASS(TLoop) END\n");
  std::vector<std::string> errors;
  TClassTable table;
  TKClass* o = new TKClass(nullptr, &table);
  TClTrans reader(errors, table);
  const std::string file = (dir.path() / "d.kcs").string();
  EXPECT_EQ(reader.ReadClassText(file,
                                 "T = CLASS(TBase) PROPERTY B: INTEGER = 2;"
                                 " R: RECORD S: STRING; END = ('s'); END",
                                 "Obj", o),
            0);
  // The class's own R replaces the parent's, record type and all.
  EXPECT_EQ(o->FindProperty("R"), 2);
  EXPECT_EQ(o->PropertyHigh(), 2);
  // The field X belonged to the parent's record. If it survived, the old record layout would be
  // mixed with the new one.
  EXPECT_EQ(o->Records.FindField("R.X"), nullptr);
  EXPECT_EQ(DescHeapText(o->GetStringByName("R.S", "")), "s");
  EXPECT_EQ(HeapStrToStr(o->FClassName), "T");
  EXPECT_EQ(HeapStrToStr(o->SourceFile), "d.kcs");
  EXPECT_EQ(o->FindProperty("A"), 0);
  EXPECT_EQ(o->FindProperty("B"), 1);
  EXPECT_EQ(o->FindMethodByName("Go"), 0);
  // A class that extends itself is refused, not followed for ever.
  TKClass* loop = o->AddObject("L");
  TClTrans again(errors, table);
  EXPECT_GT(again.ReadClass((dir.path() / "TLoop.kcs").string(), "L", loop), 0);
  // The error list is shared with the first reader, which added nothing, so the last line comes
  // from this attempt.
  EXPECT_EQ(MessageNumber(errors.back()), 26);
  table.DestroyAll();
}

TEST(ClassDescriptionTest, ReplaceObjectFromFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.path() / "TPart.kcs", "TPart = CLASS(PART) PROPERTY P: INTEGER = 5; END\n");
  const std::string file = (dir.path() / "TPart.kcs").string();
  TClassTable table;
  TKClass* root = new TKClass(nullptr, &table);
  root->FObjectName = HeapStrNew("Root");
  root->AddObject("Slot")->MakeVirtual();
  root->AddObject("Fixed")->FClassName = HeapStrNew("TFixed");
  std::string message;
  // Preset to a value that no expected result uses, so the first check cannot pass on a leftover.
  int32_t code = -1;
  ReplaceObjectFromFile(file, "Root\\Nowhere", root, message, code, table);
  EXPECT_EQ(code, 97);
  EXPECT_EQ(message, DescAnsi("  (объект:") + "Root\\Nowhere)");
  // Fixed already has a class and is neither virtual nor listed in the search paths, so it is
  // refused with 151. An unknown path gives 97 and names the path in the message.
  ReplaceObjectFromFile(file, "Root\\Fixed", root, message, code, table);
  EXPECT_EQ(code, 151);
  ReplaceObjectFromFile(file, "Root\\Slot", root, message, code, table);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(root->Object(0)->GetIntegerByName("P", 0), 5);
  // A successful replacement records the folder under the object's name, and the lookup ignores
  // case. The next call depends on this: Slot is no longer virtual, so without the entry it would
  // be expected to stop at 151 like Fixed, not at 152 for the missing file.
  EXPECT_FALSE(FindObjectFolder("slot").empty());
  // Now listed in the search paths, the object may be replaced again.
  ReplaceObjectFromFile((dir.path() / "gone.kcs").string(), "Root\\Slot", root, message, code,
                        table);
  EXPECT_EQ(code, 152);
  EXPECT_NE(message.find(DescAnsi("  (файл:")), std::string::npos);
  // The search paths are not part of the table, so DestroyAll does not cover them and the entry
  // would reach later tests.
  ClearSearchPaths();
  table.DestroyAll();
}

}  // namespace
}  // namespace kv
