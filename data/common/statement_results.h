#pragma once
// What the database statement modules leave for the program: a value in the statement word's
// cell, and lists of names as string elements of a program set.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::data {

// The value a statement gives, written into the cell of its statement word.
void ReturnNumberAt(int wordCell, double value);
void ReturnTextAt(int wordCell, const std::string& text);
// The dispatcher's end of a statement: the bus count after the value, or at the statement.
void FinishStatement(int wordCell, int lastCell, bool hasResult);

// Empties set `setId` (or declares it with 10-byte elements) and appends each text, cut to
// 255 characters, as a string element; false when the SETS module is not running or the
// set cannot take them.
bool NamesToSet(int32_t setId, const std::vector<std::string>& names);
// The same with number elements.
bool NumbersToSet(int32_t setId, const std::vector<double>& numbers);

}  // namespace kv::data
