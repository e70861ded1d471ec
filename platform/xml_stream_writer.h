#pragma once
// TXmlStreamWriter: writes an XML document element by element as it goes, the bytes libxml2's
// text writer writes: the declaration with "windows-1251", then elements indented by two
// blanks where they hold no text (text is never touched). Names and texts handed in are
// Windows-1251 and written as they are, escaped through one table; characters XML cannot hold
// (control characters other than tab, line feed and carriage return) are written as '?'. The
// output is gathered in a buffer and handed on 64 KB at a time.
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_write.h"
#include "platform/xml_document.h"

namespace kv::platform {

class TXmlStreamWriter {
 public:
  // Appends the document to `bytes`.
  explicit TXmlStreamWriter(std::string& bytes);
  // Writes the document into the replacement (Commit is the caller's).
  explicit TXmlStreamWriter(TFileReplacement& file);
  ~TXmlStreamWriter();
  TXmlStreamWriter(const TXmlStreamWriter&) = delete;
  TXmlStreamWriter& operator=(const TXmlStreamWriter&) = delete;

  // A name that is not an XML name raises XmlDocumentError.
  void StartElement(std::string_view name);
  // Before the element's content.
  void Attribute(std::string_view name, std::string_view value);
  // An empty text writes nothing.
  void Text(std::string_view text);
  void EndElement();
  // Ends the elements still open and the document; false when something could not be
  // written (an attribute after content, an output that failed).
  bool Finish();

 private:
  struct TOpen {
    std::string name;
    bool children = false;
    bool text = false;
  };
  void Begin();
  void Flush();
  void CloseStartTag();
  void Indent(size_t depth);

  std::string* bytes_ = nullptr;
  TFileReplacement* file_ = nullptr;
  std::string buffer_;
  std::vector<TOpen> open_;
  bool startTagOpen_ = false;  // the last element's start tag waits for its end or content
  bool failed_ = false;
};

}  // namespace kv::platform
