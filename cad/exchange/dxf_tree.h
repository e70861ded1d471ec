#pragma once
// The DXF file as a tree of named nodes: header variables, the LTYPE and LAYER tables,
// blocks and entities with all their pairs; other sections and tables are skipped. Every
// node's constructor reads its own part of the file through DXFCurrentReader.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/exchange/dxf_pair.h"

namespace kv::cad {

// The reader all node constructors read through; the caller sets it before it constructs a
// TDXFFile and frees the reader afterwards.
extern TPair* DXFCurrentReader;

class TDXFElement {
 public:
  TDXFElement() = default;
  explicit TDXFElement(std::string name) : Name(std::move(name)) {}
  virtual ~TDXFElement() = default;
  // A drawing's tree holds millions of small nodes: they come from blocks of the reader's own.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size) noexcept;
  std::string Name;
};

class TDXFStrParam : public TDXFElement {
 public:
  TDXFStrParam();
  std::string Value;
};
class TDXFReParam : public TDXFElement {
 public:
  TDXFReParam();
  double Value;
};
class TDXFIntParam : public TDXFElement {
 public:
  TDXFIntParam();
  int32_t Value;
};

// The parameter of the reader's current pair, by its kind.
std::unique_ptr<TDXFElement> DXFCreateParam();

class TDXFContainer : public TDXFElement {
 public:
  TDXFContainer() = default;
  explicit TDXFContainer(std::string name) : TDXFElement(std::move(name)) {}

  // "*": the child at Cursor (null past the end), Cursor unchanged. Otherwise the first child
  // of that name from Cursor on, which Cursor then points at; null (Cursor kept) when none.
  TDXFElement* Find(std::string_view name);
  // The real value of the first parameter of that name (searched from the start); 0 when none.
  double FindReal(std::string_view name);

  std::vector<std::unique_ptr<TDXFElement>> Items;
  int32_t Cursor = 0;
};

class TDXFTable : public TDXFContainer {
 public:
  TDXFTable();

 private:
  void ReadEntries();
  void SkipToEndTab();
};

class TDXFBlock : public TDXFContainer {
 public:
  TDXFBlock();
};

class TDXFSection : public TDXFContainer {
 public:
  TDXFSection();

 private:
  void SkipToEndSec();
};

class TDXFFile : public TDXFContainer {
 public:
  TDXFFile();
  // The section of that name, or null.
  TDXFContainer* Section(std::string_view name) const;
};

// Reads a whole file (or bytes, when fileName is empty) into a tree; raises EDXFImportError
// with the reader's message, or the input/output error of the open.
std::unique_ptr<TDXFFile> DXFReadFile(const std::string& fileName);
std::unique_ptr<TDXFFile> DXFReadBytes(std::string bytes);

}  // namespace kv::cad
