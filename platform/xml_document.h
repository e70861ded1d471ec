#pragma once
// TXmlDocument: an XML document read whole into memory from a file or from bytes and walked,
// over libxml2, and written back whole once changed. (Documents made from nothing are
// written by TXmlStreamWriter, platform/xml_stream_writer.h.)
//
// Names and texts on this side are Windows-1251; a file may come in any encoding its
// declaration names. Characters the code page has no place for read as '?'.
//
// Reading is closed to the outside: no document type declaration is accepted (so neither
// a DTD nor an entity of one is ever loaded or expanded) and nothing is fetched from the
// network.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv::platform {

// what(): the reason, Windows-1251.
class XmlDocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A light handle to an element or an attribute of a document; it lives as long as the node
// it names. A default handle names nothing.
class TXmlNode {
 public:
  TXmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  bool IsElement() const;
  bool IsAttribute() const;

  // The name as written.
  std::string Name() const;
  // Exact (letter case counts).
  bool NameIs(std::string_view name) const;

  // The node's value: an attribute's text; for an element, its text when it holds text and
  // no child element. False for an element without text (empty, or with children) and for
  // a handle naming nothing: that value is null.
  bool Value(std::string& text) const;

  // Child elements and attributes, in document order; text between elements is not a child.
  TXmlNode FirstChild() const;
  // The next element after this one among its parent's children, or for an attribute the
  // next attribute of its element.
  TXmlNode Next() const;
  TXmlNode Child(std::string_view name) const;
  size_t ChildCount() const;
  TXmlNode FirstAttribute() const;
  TXmlNode Attribute(std::string_view name) const;
  // Sets (or adds) the element's attribute; false for a handle that names no element.
  bool SetAttribute(std::string_view name, std::string_view value);

  // The libxml2 node itself, for readers written over libxml2 (the record type's XML form).
  void* NativeNode() const { return node_; }

 private:
  friend class TXmlDocument;
  explicit TXmlNode(void* node) : node_(node) {}
  void* node_ = nullptr;  // xmlNode* or xmlAttr*
};

class TXmlDocument {
 public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Replace the document. A file that cannot be read, or bytes that are not a well-formed
  // document (or hold a document type declaration), raise XmlDocumentError with the reason
  // and the line; the document is then empty.
  void LoadFromFile(std::string_view pathText);
  void LoadFromBytes(std::string_view bytes);

  // The document element, or nothing.
  TXmlNode Root() const;

  // Writes the document whole, in the encoding its declaration named (UTF-8 without one),
  // through a new file that takes the old one's place only when it is complete. Raises
  // XmlDocumentError with the reason; the file is then as it was.
  void SaveToFile(std::string_view pathText) const;

 private:
  void Clear();
  // `options` are added to the parser's own; `encoding`, when given, becomes the document's
  // encoding (that of a document parsed from its UTF-8 conversion).
  void Parse(void* context, int options = 0, const std::string* encoding = nullptr);

  void* doc_ = nullptr;  // xmlDoc*
};

}  // namespace kv::platform
