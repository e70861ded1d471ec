// The document-field helpers as a program calls them, with the document library's stand-in
// found by the system's search and without it.
#include <gtest/gtest.h>

#include <filesystem>

#include "planning/common/tests/windows/program_run.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// The numbers are held in variables, and MM = -1 is the one that the calls refuse. CC is set to 99
// before the first listing, so a call that wrote nothing to it would show. The same text serves
// both runs below, which differ in the files and the environment they are given.
const char* const kProgram = R"(SYSTEM SETS
DEFINE STRUCT 1: "str" = STRING 255
NN : INTEGER
CC : INTEGER
MM : INTEGER
ZZ : INTEGER
PA : INTEGER
PB : INTEGER
PC : INTEGER
PG : INTEGER
PH : INTEGER
SS : INTEGER
MM = -1
ZZ = 0
PA = 1
PB = 2
PC = 3
PG = 7
PH = 8
SS = 1
RUNDLL NN = "KavCommon.dll":kvJexFieldExists(PA, PB, PC, "qty")
PRINT "object qty ", NN
RUNDLL NN = "KavCommon.dll":kvJexFieldExists(PA, PB, PC, "обозначение")
PRINT "object cyrillic ", NN
RUNDLL NN = "KavCommon.dll":kvJexFieldExists(MM, PB, PC, "qty")
PRINT "object refused ", NN
RUNDLL NN = "KavCommon.dll":kvRecordFieldExists(PA, ZZ, ZZ, "Pos")
PRINT "record first ", NN
RUNDLL NN = "KavCommon.dll":kvRecordFieldExists(PA, ZZ, ZZ, "mass")
PRINT "record mass ", NN
RUNDLL NN = "KavCommon.dll":kvRecordFieldExists(PA, ZZ, ZZ, "none")
PRINT "record none ", NN
RUNDLL NN = "KavCommon.dll":kvRecordFieldExists(MM, ZZ, ZZ, "pos")
PRINT "record refused ", NN
CC = 99
RUNDLL NN = "KavCommon.dll":kvGetJexFields(PA, PB, PC, PA, ^CC)
PRINT "fields ", NN, " ", CC, " ", STRUCT$(1, 1, "str"), ",", STRUCT$(1, 2, "str"), ",", STRUCT$(1, 3, "str")
RUNDLL NN = "KavCommon.dll":kvGetFieldsFromAbsRecord(PG, PH, PA, ^CC)
PRINT "absolute ", CC, " ", STRUCT$(1, 1, "str"), ",", STRUCT$(1, 2, "str")
RUNDLL NN = "KavCommon.dll":kvGetFieldsFromRecord(ZZ, ZZ, ZZ, PA, ^CC)
PRINT "empty record ", CC
RUNDLL NN = "KavCommon.dll":kvGetFieldsFromRecord(MM, ZZ, ZZ, PA, ^CC)
PRINT "refused record ", CC
RUNDLL NN = "KavCommon.dll":kvCheckJexFile("filled.jex")
PRINT "filled ", NN
RUNDLL NN = "KavCommon.dll":kvCheckJexFile("empty.jex")
PRINT "empty ", NN
RUNDLL NN = "KavCommon.dll":kvCheckJexFile("missing.jex")
PRINT "missing ", NN
V$ = "x"
RUNDLL "KavCommon.dll":kvGetVersionJEX(^V$)
PRINT "jex ", V$
END
)";

TEST(DocumentFieldsProgram, FieldsTemplatesAndVersions) {
  test::TProgramRun run;
  // The link gives the library the small-letter name it is looked up by, as file names here are
  // sensitive to case. LD_LIBRARY_PATH=. in the run below lets the system's search find it.
  fs::create_symlink(fs::path(kv::test::BuildPath("KV_STANDIN_DIR")) / "libJEX3R.so", run.Dir() / "libjex3r.so");
  kv::test::WriteFileBytes(run.Dir() / "filled.jex", "<Document>\r\n<Pages>\r\n<Page/>\r\n</Pages>\r\n</Document>\r\n");
  kv::test::WriteFileBytes(run.Dir() / "empty.jex", "<Document>\r\n<Pages/>\r\n</Document>\r\n");
  // The answers are places counted from 0: in NAME,QTY,Обозначение, qty is 1 and обозначение is 2,
  // whatever the letter case, Cyrillic included. The two questions differ in refusal: the object
  // gives -1, while a refused record gives 0, the same as its first field, and -1 there means the
  // name is not in the record. A record without fields counts 0 and a refused one -1.
  EXPECT_EQ(run.Run(kProgram, "LD_LIBRARY_PATH=."),
            "object qty 1\nobject cyrillic 2\nobject refused -1\nrecord first 0\nrecord mass 2\nrecord none -1\n"
            "record refused 0\nfields 3 3 NAME,QTY,Обозначение\nabsolute 2 CODE,NAME\nempty record 0\n"
            "refused record -1\nfilled 1\nempty -1\nmissing -1\njex 3.5.0.1\n")
      << run.Errors();
  // Without the document library every field question fails and the version is empty.
  test::TProgramRun bare;
  // Only filled.jex is copied, so empty.jex is simply absent in this run. That filled still gives
  // 1 shows that the check of a file does without the library. The listings set CC to -1, and V$
  // loses its "x".
  fs::copy_file(run.Dir() / "filled.jex", bare.Dir() / "filled.jex");
  EXPECT_EQ(bare.Run(kProgram),
            "object qty -1\nobject cyrillic -1\nobject refused -1\nrecord first 0\nrecord mass 0\nrecord none 0\n"
            "record refused 0\nfields -1 -1 ,,\nabsolute -1 ,\nempty record -1\nrefused record -1\nfilled 1\n"
            "empty -1\nmissing -1\njex \n")
      << bare.Errors();
}

}  // namespace
}  // namespace kv::planning
