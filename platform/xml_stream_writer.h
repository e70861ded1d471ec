#pragma once
// TXmlStreamWriter: writes an XML document element by element as it goes, over libxml2: the
// declaration with "windows-1251", then elements indented by two blanks where they hold no
// text (text is never touched). Names and texts handed in are Windows-1251; characters XML
// cannot hold (control characters other than tab, line feed and carriage return) are written
// as '?'.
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
  struct Open {
    bool children = false;
    bool text = false;
  };
  void Begin(int (*write)(void*, const char*, int), void* context);
  void Indent(size_t depth);
  void Check(int result);

  void* writer_ = nullptr;  // xmlTextWriter*
  std::vector<Open> open_;
  bool failed_ = false;
};

}  // namespace kv::platform
