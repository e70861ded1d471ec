#pragma once
// CTrans: the named constant blocks of every text translated by the process. A block is
// defined by «CONST "NAME": A = 1, B = "text"» and imported by «CONST "NAME" IN "file"»
// (the file NAME.KVRW is read once; later imports reuse the block). Names of active blocks
// read as number or string tokens. One object per process, reached through CTrans::Global.
//
// Values: a number is 8 bytes (double); a string an int32 length and its characters.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/image/instruction_codes.h"

namespace kv {

class TKAnalizator;
class TSTR;

struct TConstEntry {
  std::string Name;
  int32_t Type = elem::Double;  // or elem::String
  int32_t Position = 0;   // in Values
};

struct TConstBlock {
  std::string Name;       // upper case
  std::string FileKey;    // the defining text, upper case, without extension, + ".KVRW"
  std::vector<TConstEntry> Entries;  // definition order
  uint8_t Active = 0;
  std::vector<std::string> Importers;
};

class CTrans {
 public:
  CTrans();
  ~CTrans();
  CTrans(const CTrans&) = delete;
  CTrans& operator=(const CTrans&) = delete;

  static CTrans* Global;

  void SetAnalizator(TSTR* translator) { Translator = translator; }
  bool FindConstant(std::string_view name, const TConstEntry*& entry) const;
  double NumberOf(const TConstEntry& entry) const;
  std::string StringOf(const TConstEntry& entry) const;
  void RemoveBlocksOf(std::string_view textName);
  void DeactivateAll();
  // After the word CONST (the current token of the translator).
  void ConstStatement();
  TConstBlock* FindBlock(std::string_view name, std::string_view fileKey);

  std::vector<uint8_t> Values;
  int32_t ValuesUsed = 0;
  std::vector<std::unique_ptr<TConstBlock>> Blocks;  // newest first
  TSTR* Translator = nullptr;
  std::string BaseFolder;

 private:
  void Definition(TKAnalizator& lex, const std::string& name, const std::string& fileKey, bool checkVariables);
  void Import(const std::string& name);
  void LoadBlock(const std::string& file, const std::string& name, const std::string& fileKey);
  void CheckNames();
  void RemoveBlock(size_t index);
  int32_t Store(const void* data, size_t n);
  static int32_t ValueSize(const std::vector<uint8_t>& values, const TConstEntry& e);
};

// The text of a string token without its closing quote.
std::string BareLiteralText(const std::string& stringValue);
// Upper case, without extension.
std::string ConstTextKey(std::string_view fileName);

}  // namespace kv
