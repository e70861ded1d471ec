#include "platform/xml_document.h"

#include <climits>
#include <cstring>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

constexpr char kEncoding[] = "windows-1251";

void StartLibrary() {
  static std::once_flag started;
  std::call_once(started, [] { xmlInitParser(); });
}

xmlNodePtr AsNode(void* p) { return static_cast<xmlNodePtr>(p); }
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Windows-1251 to the UTF-8 libxml2 keeps, with what XML cannot hold made '?'.
std::string ToXmlText(std::string_view text) {
  std::string utf8 = ToUtf8(text);
  for (char& c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') c = '?';
  }
  return utf8;
}

std::string FromXmlText(const xmlChar* utf8) {
  if (!utf8) return {};
  const std::string_view s(C(utf8));
  return IsAscii(s) ? std::string(s) : FromUtf8(s);
}

std::string CheckedName(std::string_view name) {
  std::string utf8 = ToUtf8(name);
  if (utf8.empty() || xmlValidateName(X(utf8.c_str()), 0) != 0)
    throw XmlDocumentError(FromUtf8("Недопустимое имя в XML: ") + std::string(name));
  return utf8;
}

bool SameName(const xmlChar* have, std::string_view want) {
  if (!have) return false;
  if (IsAscii(want)) return std::strlen(C(have)) == want.size() && std::memcmp(have, want.data(), want.size()) == 0;
  return ToUtf8(want) == C(have);
}

xmlNodePtr ElementFrom(xmlNodePtr n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// A document type declaration ends the parse: nothing of a DTD is read or expanded.
struct ParseState {
  bool doctype = false;
};

void RefuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  static_cast<ParseState*>(ctxt->_private)->doctype = true;
  xmlStopParser(ctxt);
}

void Quiet(void*, const char*, ...) {}
void QuietStructured(void*, xmlErrorPtr) {}

}  // namespace

bool TXmlNode::IsElement() const { return node_ && AsNode(node_)->type == XML_ELEMENT_NODE; }
bool TXmlNode::IsAttribute() const { return node_ && AsNode(node_)->type == XML_ATTRIBUTE_NODE; }

std::string TXmlNode::Name() const { return node_ ? FromXmlText(AsNode(node_)->name) : std::string(); }

bool TXmlNode::NameIs(std::string_view name) const { return node_ && SameName(AsNode(node_)->name, name); }

bool TXmlNode::Value(std::string& text) const {
  if (!node_) return false;
  xmlNodePtr n = AsNode(node_);
  if (n->type == XML_ATTRIBUTE_NODE) {
    xmlNodePtr first = n->children;
    if (!first) {
      text.clear();
    } else if (!first->next && first->type == XML_TEXT_NODE) {
      text = FromXmlText(first->content);
    } else {
      xmlChar* all = xmlNodeGetContent(n);
      text = FromXmlText(all);
      xmlFree(all);
    }
    return true;
  }
  if (n->type != XML_ELEMENT_NODE || !n->children) return false;
  std::string utf8;
  for (xmlNodePtr c = n->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) return false;
    if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
      utf8 += C(c->content);
  }
  text = IsAscii(utf8) ? std::move(utf8) : FromUtf8(utf8);
  return true;
}

TXmlNode TXmlNode::FirstChild() const {
  if (!IsElement()) return TXmlNode();
  return TXmlNode(ElementFrom(AsNode(node_)->children));
}

TXmlNode TXmlNode::Next() const {
  if (!node_) return TXmlNode();
  xmlNodePtr n = AsNode(node_);
  if (n->type == XML_ATTRIBUTE_NODE) return TXmlNode(n->next);
  return TXmlNode(ElementFrom(n->next));
}

TXmlNode TXmlNode::Child(std::string_view name) const {
  for (TXmlNode c = FirstChild(); c; c = c.Next())
    if (c.NameIs(name)) return c;
  return TXmlNode();
}

size_t TXmlNode::ChildCount() const {
  size_t n = 0;
  for (TXmlNode c = FirstChild(); c; c = c.Next()) ++n;
  return n;
}

TXmlNode TXmlNode::FirstAttribute() const {
  if (!IsElement()) return TXmlNode();
  return TXmlNode(AsNode(node_)->properties);
}

TXmlNode TXmlNode::Attribute(std::string_view name) const {
  if (!IsElement()) return TXmlNode();
  for (xmlAttrPtr a = AsNode(node_)->properties; a; a = a->next)
    if (SameName(a->name, name)) return TXmlNode(a);
  return TXmlNode();
}

TXmlNode TXmlNode::AddChild(std::string_view name) {
  if (!IsElement()) throw XmlDocumentError(FromUtf8("Узел XML не является элементом"));
  xmlNodePtr child = xmlNewChild(AsNode(node_), nullptr, X(CheckedName(name).c_str()), nullptr);
  if (!child) throw std::bad_alloc();
  return TXmlNode(child);
}

void TXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (!IsElement()) throw XmlDocumentError(FromUtf8("Узел XML не является элементом"));
  const std::string n = CheckedName(name);
  if (!xmlSetProp(AsNode(node_), X(n.c_str()), X(ToXmlText(value).c_str()))) throw std::bad_alloc();
}

void TXmlNode::SetText(std::string_view text) {
  if (!IsElement()) throw XmlDocumentError(FromUtf8("Узел XML не является элементом"));
  xmlNodePtr n = AsNode(node_);
  // xmlNodeSetContent would read entity references out of the text; this keeps it literal.
  xmlNodePtr c = n->children;
  while (c) {
    xmlNodePtr next = c->next;
    if (c->type != XML_ELEMENT_NODE) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = next;
  }
  if (text.empty()) return;
  const std::string utf8 = ToXmlText(text);
  xmlNodePtr t = xmlNewDocTextLen(n->doc, X(utf8.c_str()), static_cast<int>(utf8.size()));
  if (!t) throw std::bad_alloc();
  xmlNodePtr first = n->children;
  if (first ? !xmlAddPrevSibling(first, t) : !xmlAddChild(n, t)) {
    xmlFreeNode(t);
    throw std::bad_alloc();
  }
}

TXmlDocument::TXmlDocument() { StartLibrary(); }

TXmlDocument::~TXmlDocument() {
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

void TXmlDocument::LoadFromFile(std::string_view pathText) {
  std::string bytes;
  if (!ReadNativeFile(NativePath(pathText), bytes)) {
    if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
    doc_ = nullptr;
    throw XmlDocumentError(FromUtf8("Не могу прочитать файл (") + std::string(pathText) + ")");
  }
  LoadFromBytes(bytes);
}

void TXmlDocument::LoadFromBytes(std::string_view bytes) {
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
  doc_ = nullptr;
  if (bytes.size() > static_cast<size_t>(INT_MAX))
    throw XmlDocumentError(FromUtf8("Документ XML слишком велик"));

  if (bytes.empty()) throw XmlDocumentError(FromUtf8("Ошибка в документе XML: документ пуст"));

  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (!ctxt) throw std::bad_alloc();
  ParseState state;
  ctxt->_private = &state;
  ctxt->sax->internalSubset = &RefuseDoctype;
  ctxt->sax->externalSubset = nullptr;
  ctxt->sax->error = &Quiet;
  ctxt->sax->warning = &Quiet;
  ctxt->sax->serror = &QuietStructured;
  ctxt->vctxt.error = &Quiet;
  ctxt->vctxt.warning = &Quiet;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlParseDocument(ctxt);

  xmlDocPtr doc = ctxt->myDoc;
  const bool ok = ctxt->wellFormed && !state.doctype && doc;
  std::string reason;
  if (!ok) {
    if (state.doctype) {
      reason = FromUtf8("Объявление типа документа не допускается");
    } else {
      const xmlError* e = &ctxt->lastError;
      std::string message = e->message ? e->message : "not a well-formed document";
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      reason = FromUtf8(message);
      if (e->line > 0) reason += FromUtf8(" (строка ") + std::to_string(e->line) + ")";
    }
    if (doc) xmlFreeDoc(doc);
    doc = nullptr;
  }
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  if (!ok) throw XmlDocumentError(FromUtf8("Ошибка в документе XML: ") + reason);
  doc_ = doc;
}

TXmlNode TXmlDocument::Root() const {
  if (!doc_) return TXmlNode();
  return TXmlNode(xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_)));
}

TXmlNode TXmlDocument::CreateRoot(std::string_view name) {
  const std::string n = CheckedName(name);
  if (doc_) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
  doc_ = xmlNewDoc(X("1.0"));
  if (!doc_) throw std::bad_alloc();
  xmlNodePtr root = xmlNewDocNode(static_cast<xmlDocPtr>(doc_), nullptr, X(n.c_str()), nullptr);
  if (!root) throw std::bad_alloc();
  xmlDocSetRootElement(static_cast<xmlDocPtr>(doc_), root);
  return TXmlNode(root);
}

std::string TXmlDocument::SaveToBytes() const {
  if (!doc_) throw XmlDocumentError(FromUtf8("Документ XML пуст"));
  xmlBufferPtr buffer = xmlBufferCreate();
  if (!buffer) throw std::bad_alloc();
  xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, kEncoding, XML_SAVE_FORMAT);
  bool ok = save != nullptr;
  if (ok) {
    ok = xmlSaveDoc(save, static_cast<xmlDocPtr>(doc_)) >= 0;
    ok = xmlSaveClose(save) >= 0 && ok;
  }
  std::string out;
  if (ok) out.assign(C(xmlBufferContent(buffer)), static_cast<size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  if (!ok) throw XmlDocumentError(FromUtf8("Не удалось записать документ XML в кодировке ") + kEncoding);
  return out;
}

void TXmlDocument::SaveToFile(std::string_view pathText) const {
  const std::string bytes = SaveToBytes();
  std::string error;
  if (!ReplaceFileContents(pathText, bytes, error))
    throw XmlDocumentError(FromUtf8("Ошибка записи файла (") + std::string(pathText) + "): " + error);
}

}  // namespace kv::platform
