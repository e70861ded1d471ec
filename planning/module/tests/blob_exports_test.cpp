// Files between the disk and blob columns: a program stores a file zipped in its numbered
// database and reads it back (the archive a standard tool accepts), an unchanged target is left
// with its time stamp; in the test's process the plain exports on the project database refuse
// names that leave the target folder, keep a target for unknown packing and show the failure box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "planning/common/bindings.h"
#include "planning/module/module_exports.h"
#include "planning/module/tests/planning_session.h"
#include "platform/message_box.h"
#include "platform/zip_archive.h"
#include "tests/support/command_output.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using test::W;

TEST(TPBlobProgram, AFileStoredZippedComesBackTheSameAndAnUnchangedTargetIsLeftAlone) {
  test::TPlanningDatabase db;
  int code = 0;
  // The DOC_OBJ row has to be there before the program runs, because the store is an update: with
  // no matching row there would be nothing to hold the file.
  const std::string out = db.Isql(
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('PART', 'Part');\n"
      "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Drawing');\n"
      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P1', 'PART', 'Shaft');\n"
      "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR) values ('P1', 'PART', 'DRAW', 1);\ncommit;\n", &code);
  ASSERT_EQ(code, 0) << out;
  std::string content;
  // 500 lines from "row 0" to "row 499" make 10*6 + 90*7 + 400*8 = 3890 bytes, regular enough that
  // packing has something to do.
  for (int i = 0; i < 500; ++i) content += "row " + std::to_string(i) + "\n";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the program opens the file.
  std::ofstream(db.Folder() / "source.txt", std::ios::binary) << content;
  fs::create_directory(db.Folder() / "dst");
  // The digest is that of the unpacked text, not of the archive in the column, so it can match
  // copy.txt as the program writes it.
  const std::string md5 = platform::Md5Hex(content);
  // The raw string is closed and reopened around the digest. A closing parenthesis followed
  // directly by a double quote ends it, so the program text must not contain that pair anywhere
  // else.
  const test::TProgramRun run = test::RunProgram(db.Folder(), "blobs.kav", R"(SYSTEM KBDE
DB 1 : "assign" = "IB  planning.fdb  "
DB 1 : "open"
NN : INTEGER
DBN : INTEGER
ZIP : INTEGER
DBN = 1
ZIP = 1
RUNDLL NN = "KavroTP.dll":FiletoBLOBEx(DBN, ZIP, "update DOC_OBJ set FILE_ = :FILE_, ISZIPPED = :ISZIPPED where KOD_OBJ = 'P1'", "source.txt")
PRINT NN
RUNDLL NN = "KavroTP.dll":FiletoBLOBEx(DBN, ZIP, "update DOC_OBJ set FILE_ = :FILE_", "missing.txt")
PRINT NN
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, ISZIPPED, 'copy.txt' as FILENAME from DOC_OBJ", "dst/")
PRINT NN
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, 'stored.zip' as FILENAME from DOC_OBJ", "dst/")
PRINT NN
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, ISZIPPED, 'copy.txt' as FILENAME, ')" + md5 + R"(' as MD5BLOB from DOC_OBJ", "dst/")
PRINT NN
QUERY 1 : "assign" = DB 1
QUERY 1 : "sql" = "select count(*) from DOC_OBJ where ISZIPPED = 1"
QUERY 1 : "open"
PRINT QUERY$(1, 1)
END
)");
  // In the order of the PRINT lines: 1 for the store, -1 for missing.txt, 1 for copy.txt unpacked,
  // 1 for stored.zip, 0 because the digest equals that of copy.txt already in dst, and 1 row
  // counted with ISZIPPED = 1. The fourth query leaves ISZIPPED out, so the column's bytes are
  // written as they are, still an archive.
  EXPECT_EQ(run.out, "1\n-1\n1\n1\n0\n1\n") << run.err;
  EXPECT_EQ(kv::test::ReadFileBytes(db.Folder() / "dst/copy.txt"), content);
  int rc = 0;
  const std::string tested = kv::test::CommandOutput("unzip -t '" + (db.Folder() / "dst/stored.zip").string() + "'", rc);
  EXPECT_EQ(rc, 0) << tested;
  // The entry inside the archive carries the name of the source file, not that of the target
  // written here.
  EXPECT_NE(tested.find("source.txt"), std::string::npos) << tested;

  // The digest matches: the file keeps its time stamp.
  const fs::path copy = db.Folder() / "dst/copy.txt";
  // Two days back is far beyond the resolution of any file clock, so a rewrite, which would stamp
  // the present time, cannot pass for the old stamp.
  const auto old = fs::last_write_time(copy) - std::chrono::hours(48);
  fs::last_write_time(copy, old);
  const test::TProgramRun again = test::RunProgram(db.Folder(), "again.kav", R"(SYSTEM KBDE
DB 1 : "assign" = "IB  planning.fdb  "
DB 1 : "open"
NN : INTEGER
DBN : INTEGER
DBN = 1
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, ISZIPPED, 'copy.txt' as FILENAME, ')" + md5 + R"(' as MD5BLOB from DOC_OBJ", "dst/")
PRINT NN
END
)");
  // 0 is the count of files written: the row was found, but its target needed no writing.
  EXPECT_EQ(again.out, "0\n") << again.err;
  EXPECT_EQ(fs::last_write_time(copy), old);
}

// Inside the program's open transaction the exports write what the program then rolls back or
// commits, and read what it has not committed yet; its database and transaction stay open.
TEST(TPBlobProgram, TheNumberedExportsRunInTheProgramsOpenTransaction) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('PART', 'Part');\n"
      "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Drawing');\n"
      "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P1', 'PART', 'Shaft');\n"
      "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR) values ('P1', 'PART', 'DRAW', 1);\ncommit;\n", &code);
  ASSERT_EQ(code, 0) << out;
  std::ofstream(db.Folder() / "source.txt", std::ios::binary) << "drawing";
  fs::create_directory(db.Folder() / "dst");
  // ZIP is 0 here, and the update then does without an :ISZIPPED parameter. Both stores use the
  // same statement, so only the rollback or the commit after them makes the difference.
  const test::TProgramRun run = test::RunProgram(db.Folder(), "transaction.kav", R"(SYSTEM KBDE
DB 1 : "assign" = "IB  planning.fdb  "
DB 1 : "open"
NN : INTEGER
DBN : INTEGER
ZIP : INTEGER
DBN = 1
ZIP = 0
DB 1 : "starttransaction"
RUNDLL NN = "KavroTP.dll":FiletoBLOBEx(DBN, ZIP, "update DOC_OBJ set FILE_ = :FILE_ where KOD_OBJ = 'P1'", "source.txt")
PRINT NN
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, 'inside.txt' as FILENAME from DOC_OBJ where FILE_ is not null", "dst/")
PRINT NN
PRINT DB(1, "intransaction")
DB 1 : "rollback"
PRINT BDERES()
RUNDLL NN = "KavroTP.dll":BLOBtoFileEx(DBN, "select FILE_, 'after.txt' as FILENAME from DOC_OBJ where FILE_ is not null", "dst/")
PRINT NN
DB 1 : "starttransaction"
RUNDLL NN = "KavroTP.dll":FiletoBLOBEx(DBN, ZIP, "update DOC_OBJ set FILE_ = :FILE_ where KOD_OBJ = 'P1'", "source.txt")
PRINT NN
DB 1 : "commit"
PRINT BDERES()
QUERY 1 : "assign" = DB 1
QUERY 1 : "sql" = "select count(*) from DOC_OBJ where FILE_ is not null"
QUERY 1 : "open"
PRINT QUERY$(1, 1)
END
)");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // In order: 1 stored, 1 file read back inside the transaction, 1 for the transaction still open,
  // 0 for the rollback's result, 0 files since no row has a FILE_ any more, 1 stored again, 0 for
  // the commit, 1 row counted.
  EXPECT_EQ(run.out, "1\n1\n1\n0\n0\n1\n0\n1\n") << run.err;
  EXPECT_EQ(kv::test::ReadFileBytes(db.Folder() / "dst/inside.txt"), "drawing") << "the update not yet committed";
  EXPECT_FALSE(fs::exists(db.Folder() / "dst/after.txt")) << "the rollback took the update back";
  // isql reads over a connection of its own after the program has ended, so it sees committed rows
  // only. The sole other count possible with one DOC_OBJ row is 0, so looking for the digit 1 is
  // enough.
  EXPECT_NE(db.Isql("set heading off;\nselect count(*) from DOC_OBJ where FILE_ is not null;\n").find('1'),
            std::string::npos)
      << "the program's commit stored it";
}

// The one object the document rows of these tests belong to; Store and the inserts below repeat
// its keys P1 and PART.
const char* kObject = "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('P1', 'PART', 'Shaft');\ncommit;\n";

// Runs the exports inside the test's process, with two process-wide hooks replaced: the reader of
// the caller's structure, which supplies the project alias, and the message box, whose texts are
// collected in boxes_. Both are put back in TearDown, since later tests in the same process use
// them too.
class TPBlobExports : public test::TPlanningSession {
 protected:
  void SetUp() override {
    saved_ = Qel;
    // The entry point is a plain function pointer, so the lambda may capture nothing and builds
    // the alias itself. It writes a length byte and then the characters: for "PLANNING" dest[0] is
    // 8 and dest[1] to dest[8] hold the text. The structure handle is ignored, so the 3 the tests
    // pass could be any number.
    Qel.GetStructFldStr = [](int32_t, int32_t row, const ShortString* field, uint8_t* dest, int32_t, int32_t) -> int32_t {
      if (row != 1 || field->View() != "ProjectAlias") return 0;
      const std::string alias = "PLANNING";
      dest[0] = static_cast<uint8_t>(alias.size());
      std::copy(alias.begin(), alias.end(), dest + 1);
      return 1;
    };
    // Answers each box at once, so no test waits for a person, and notes it as caption, bar, text.
    // The lambda holds this and must not outlive the fixture.
    previous_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + "|" + r.text);
      return platform::IDOK;
    });
  }
  void TearDown() override {
    Qel = saved_;
    platform::SetMessageBoxResponder(previous_);
    Stop();
  }
  // Writes the row without going through FiletoBLOB, so a test can pair a packing number with
  // bytes that do not fit it.
  void Store(int32_t id, int packing, const std::string& bytes) {
    query_->SetSQL({"insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, ISZIPPED, FILE_)",
                    "values ('P1', 'PART', 'DRAW', :ID, :Z, :F)"});
    query_->ParamByName("ID").AsInteger(id);
    query_->ParamByName("Z").AsInteger(packing);
    query_->ParamByName("F").AsBlob(bytes);
    query_->ExecSQL();
  }
  // The closing slash matters, because the exports put the file name straight after the folder
  // text. This only names the folder; each test creates it.
  std::string Folder() { return (db_.Folder() / "out").string() + "/"; }

  TQelEntryPoints saved_;
  platform::MessageBoxResponder previous_;
  std::vector<std::string> boxes_;
};

TEST_F(TPBlobExports, NamesThatLeaveTheFolderAndDamagedArchivesFailWithTheBox) {
  Start("ADMIN", "secret", kObject);
  fs::create_directory(db_.Folder() / "out");
  // The query below has no FILENAME column, so the name comes from the archive's entry. Followed
  // from out/, ../x would land beside the out folder, which is where the next check looks.
  Store(1, 1, *platform::ZipOneEntry("../x", "escaped"));
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, ISZIPPED from DOC_OBJ where ID_ATTR = 1", Folder().c_str()), -1);
  EXPECT_FALSE(fs::exists(db_.Folder() / "x")) << "a zip entry named ../x is refused";
  // The row still holds the archive, but 0 as ISZIPPED turns the unpacking off, so here it is the
  // FILENAME column that is refused and not the entry name.
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, 0 as ISZIPPED, '../y' as FILENAME from DOC_OBJ where ID_ATTR = 1",
                       Folder().c_str()),
            -1);
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, 0 as ISZIPPED, '/tmp/abs' as FILENAME from DOC_OBJ where ID_ATTR = 1",
                       Folder().c_str()),
            -1);
  EXPECT_FALSE(fs::exists(db_.Folder() / "y"));
  ASSERT_EQ(boxes_.size(), 3u);
  // rfind with position 0 tests for a prefix: caption and opening words are fixed, the rest of the
  // text is left open.
  EXPECT_EQ(boxes_[0].rfind(W("КАВРО-ТП|Произошла ошибка в модуле KavroTP.dll:uBlobToFile "), 0), 0u) << boxes_[0];

  // The flag says zipped but the bytes are no archive. The target name is a proper one, so the
  // failure can only come from the unpacking, and keep.txt must survive it.
  Store(2, 1, "not an archive");
  std::ofstream(Folder() + "keep.txt") << "old";
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, ISZIPPED, 'keep.txt' as FILENAME from DOC_OBJ where ID_ATTR = 2",
                       Folder().c_str()),
            -1);
  EXPECT_EQ(kv::test::ReadFileBytes(Folder() + "keep.txt"), "old") << "a damaged archive leaves the target";
  Store(3, 2, "packed some other way");
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, ISZIPPED, 'keep.txt' as FILENAME from DOC_OBJ where ID_ATTR = 3",
                       Folder().c_str()),
            0)
      << "an unknown packing counts nothing";
  EXPECT_EQ(kv::test::ReadFileBytes(Folder() + "keep.txt"), "old");
  // Three refused names and one damaged archive make four; the unknown packing returned 0 without
  // adding a box.
  EXPECT_EQ(boxes_.size(), 4u);
}

TEST_F(TPBlobExports, APlainArchiveWithoutANameUnpacksIntoTheFolderAndFiletoBLOBNeedsTheFlag) {
  Start("ADMIN", "secret", kObject);
  fs::create_directory(db_.Folder() / "out");
  const std::string source = (db_.Folder() / "part.txt").string();
  std::ofstream(source) << "part text";
  // Packing is asked for, but the statement has no parameter to record it in. The call must leave
  // no row behind, as the next one inserts the same keys.
  EXPECT_EQ(FiletoBLOB(3, 1, "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, FILE_) values ('P1', 'PART', 'DRAW', 9, :FILE_)",
                       source.c_str()),
            -1)
      << "no ISZIPPED parameter";
  EXPECT_EQ(FiletoBLOB(3, 1,
                       "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, FILE_, ISZIPPED) values ('P1', 'PART', 'DRAW', 9, "
                       ":FILE_, :ISZIPPED)",
                       source.c_str()),
            1);
  // With no FILENAME column the file takes the entry's name, part.txt, which is the last part of
  // the source path without its folders.
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, ISZIPPED from DOC_OBJ where ID_ATTR = 9", Folder().c_str()), 1);
  EXPECT_EQ(kv::test::ReadFileBytes(Folder() + "part.txt"), "part text");
  // An existing folder without its closing separator: the name follows it directly.
  EXPECT_EQ(BLOBtoFile(3, "select FILE_, 0 as ISZIPPED, 'a.txt' as FILENAME from DOC_OBJ where ID_ATTR = 9",
                       (db_.Folder() / "out").c_str()),
            1);
  EXPECT_TRUE(fs::exists(db_.Folder() / "outa.txt"));
  // The -1 for the missing parameter is covered here too: it is returned without a box, unlike the
  // refused names and the damaged archive.
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace kv::planning
