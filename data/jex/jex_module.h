#pragma once
// The JEX (entry 16, JEX3.DLL) and JEX3R (entry 18, JEX3R.DLL or JEX2014.DLL) statement
// modules: documents, their blanks and the objects inside them, procedures with named
// parameters, values, substitutions, and the document library's list of data bases.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "data/jex/jex_library.h"

namespace kv {

// The statement words of both modules (100 + the statement's keyword code).
namespace jexstatement {
inline constexpr int Jex = 101, Blank = 102, JexS = 103, BlankS = 104, JexBases = 105, JexBasesS = 106,
                     JexShowWindow = 107, JexHideWindow = 108, JexLoadIni = 109;
}  // namespace jexstatement

// The words JEX statements read, 100 + their keyword codes ("S": the word with "$", whose
// value is a string).
namespace jexword {
inline constexpr int16_t Page = 111, Section = 112, Record = 113, Frame = 114, Field = 115, PageS = 121,
                         SectionS = 122, RecordS = 123, FrameS = 124, FieldS = 125, NameS = 126, Caption = 141,
                         CaptionS = 142, DbGrid = 145, Visible = 147, Index = 148, Where = 149, TagObj = 150,
                         GroupLine = 151, GroupTag = 152, GroupRec = 153, TreeId = 160;
}  // namespace jexword

// A statement the module cannot carry out; the dispatcher leaves an empty string at the
// statement's place and raises it again for the interpreter to report.
class JEXException : public std::runtime_error {
 public:
  JEXException(int32_t code, const std::string& message) : std::runtime_error(message), Code(code) {}
  int32_t Code;
};

void JexDispatch();
void Jex3rDispatch();
// The start of JEX3R with a text: "2014" (any letter case) takes JEX2014.DLL, anything else
// JEX3R.DLL.
void Jex3rOptionProc(const std::string& text);

void InstallJexModules();
void UninstallJexModules();

// The library each module holds (for tests).
const jex::TJexLibrary& JexLibrary();
const jex::TJexLibrary& Jex3rLibrary();

}  // namespace kv
