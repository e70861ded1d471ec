#pragma once
// A model's text: the program lines, with its parameters in a block at the head
// ("{$DEFVAR}" ... "{$ENDDEF}"); and the program files of the language written from it
// (".kvr" in code page 866, ".kvrw" in Windows-1251), main program or subroutine.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cad/views/kigi_param_table.h"

namespace kv::cad {

struct TModelText {
  TParamTable Parameters;
  std::vector<std::string> Program;  // the non-empty lines after the block
};

// False with `error` set ("Директива {$ENDDEF} не найдена") when the block has no end.
bool ParseModelText(const std::vector<std::string>& lines, TModelText& model, std::string& error);
// The block (when there are parameters), an empty line, then the program.
std::vector<std::string> BuildModelText(const TParamTable& parameters, const std::vector<std::string>& program);

struct TProgramFileOptions {
  bool AsSub = false;             // SUB name with IMPORT lines ... subend
  bool KavroSub = false;          // SUB (names) ... subend, in place of the main program
  std::array<double, 4> Window{};  // x min, y min, x max, y max
  int Digits = 3;                 // decimals of the window's numbers
};
// The file's lines in Windows-1251, for the file named `fileName` (its name without folder and
// extension names a subroutine).
std::vector<std::string> ProgramFileLines(const TParamTable& parameters, const std::vector<std::string>& program,
                                          std::string_view fileName, const TProgramFileOptions& options);

// Writes the program file at a path text: an existing file is first copied to the backup
// beside it (".~kvr", or ".~kvrw" for a Windows-1251 main program), then the new content is
// written into a new file that takes the old one's place only once it is complete. The lines
// are converted to code page 866 unless `windowsCodePage` (a subroutine's always are). False
// with `error` when the file could not be written; the old file then stays as it was.
bool WriteProgramFile(std::string_view path, const TParamTable& parameters, const std::vector<std::string>& program,
                      const TProgramFileOptions& options, bool windowsCodePage, std::string& error);

// The backup's path text for a program file and the kind of file written.
std::string ProgramFileBackup(std::string_view path, bool asSub, bool windowsCodePage);

}  // namespace kv::cad
