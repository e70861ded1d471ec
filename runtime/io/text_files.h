#pragma once
// The text files of PRINT and INPUT, kept open between statements in a table keyed by the
// file name (upper-cased, trailing blanks removed), and the two statements on files and on
// the console.
//
// A file keeps its mode and position across statements. Switching its mode reopens it
// (reading starts again at the beginning); QelCloseTextFiles closes every file and keeps
// the read positions, so the next statement on a file continues where it left off.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/io/text_file.h"

namespace kv {

struct TTextFileEntry {
  uint8_t Mode = 0;      // 0 reading, 1 writing
  std::string FileName;  // the key
  std::string Path;      // the name as given, environment references expanded
  std::unique_ptr<TTextFile> TextFile;
  int32_t SavedPos = 0;
};

// Sorted by FileName.
extern std::vector<TTextFileEntry> TextFileTable;

// The table key of a name.
std::string TextFileKey(std::string_view name);

// Opens (or finds) the file named by the top cell, which is freed and dropped; the table
// index, or -1 with ErrorByte set (80 writing, 81 reading) and the context naming the file.
int QelOpenTextFile(std::string& name, bool write, bool restart);
// Opens or finds the named file (the form behind QelOpenTextFile).
int QelOpenTextFileNamed(std::string_view name, bool write, bool restart);
void QelCloseTextFiles();
// Closes every file and empties the table.
void QelFreeTextFiles();

// Writes the number of cell `index` with the format cells after it; the index of the last
// cell used.
int QelFormatNumber(bool toFile, int index, double value, TTextFile* file);
// Writes the string of cell `index` (freeing it when asked) with its width cells; the index
// of the last cell used.
int QelWriteString(TTextFile* file, bool freeIt, bool toFile, int index);

void QelOpPrint();
void QelOpInput();

// After the opcode table is filled: claims INPUT and PRINT, empties the file table and lets
// error reports close the files.
void QelStartTextFileStatements();

}  // namespace kv
