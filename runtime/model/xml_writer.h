#pragma once
// TXMLWriter: writes an XML document element by element straight to a file in Windows-1251.
// Texts handed in (file name, names, values) are Windows-1251; the file name is a path text
// (either separator). Failures raise XmlWriterError
// whose what() is the system's message (Windows-1251).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

class XmlWriterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One attribute: zero-terminated name and value.
struct TXMLAttribute {
  const char* Name;
  const char* Value;
};

// Count pairs at Items, written in order.
struct TXMLAttributeList {
  int32_t Count = 0;
  const TXMLAttribute* Items = nullptr;
};

class TXMLWriter {
 public:
  // compression: 1..9 writes the file gzip-compressed at that level, anything else plain.
  explicit TXMLWriter(int32_t compression = 0);
  // Closes an open document, so the file is complete.
  ~TXMLWriter();
  TXMLWriter(const TXMLWriter&) = delete;
  TXMLWriter& operator=(const TXMLWriter&) = delete;

  const std::string& FileName() const { return WriterFileName; }
  void SetFileName(std::string_view name);
  bool GetIndent() const { return Indent != 0; }
  void SetIndent(bool flag);
  bool GetActive() const { return WriterActive != 0; }
  // Activating opens the document (the file is created), deactivating finishes and closes it.
  void SetActive(bool flag);

  void StartNode(std::string_view name);
  // attributes may be null.
  void WriteElement(std::string_view name, const TXMLAttributeList* attributes);
  void WriteAttribute(std::string_view name, std::string_view value);
  void EndNode();

 private:
  struct Output;
  void RequireActive() const;
  void Open();
  // Returns false when the file could not be written completely.
  bool Close();

  std::string WriterFileName;
  uint8_t Indent = 0;
  void* Writer = nullptr;  // xmlTextWriterPtr
  uint8_t WriterActive = 0;
  int32_t Compression = 0;
  std::unique_ptr<Output> output_;
};

}  // namespace kv
