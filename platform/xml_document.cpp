/*
 * Turns a file or a byte string into a libxml2 tree, hands out light handles that walk and change
 * it, and writes the tree back. Both loads drop the old document first, make a parser context and
 * pass it to Parse, which frees it and sets doc_ only on success. Names and texts are Windows-1251
 * outside and UTF-8 in the tree, so they are converted on the way, with a short cut for plain
 * ASCII, which is the same in both. Handles point straight into the tree and dangle once it is
 * freed.
 */
#include "platform/xml_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/codepage.h"
#include "platform/codepage_tables.h"
#include "platform/file_write.h"
#include "platform/paths.h"
#include "platform/xml_library.h"

namespace kv::platform {
namespace {

void StartLibrary() {
  static std::once_flag started;
  std::call_once(started, [] { Xml().xmlInitParser(); });
}

// Serves for xmlAttr too, since libxml2 gives both structures the same leading members, next
// included. Members past these, such as content or properties, may be read only after the type is
// checked.
xmlNodePtr AsNode(void* p) { return static_cast<xmlNodePtr>(p); }
const char* C(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::string FromXmlText(const xmlChar* utf8) {
  if (!utf8) return {};
  const std::string_view s(C(utf8));
  return IsAscii(s) ? std::string(s) : FromUtf8(s);
}

// Compares in UTF-8, so a name with a character outside the code page does not match a '?' in
// want, though FromXmlText shows it as one.
bool SameName(const xmlChar* have, std::string_view want) {
  if (!have) return false;
  if (IsAscii(want)) return std::strlen(C(have)) == want.size() && std::memcmp(have, want.data(), want.size()) == 0;
  return ToUtf8(want) == C(have);
}

// The encoding the declaration at the start of a document names ("" when it names none).
std::string DeclaredEncoding(std::string_view head) {
  if (head.substr(0, 5) != "<?xml") return {};
  const size_t end = head.find("?>");
  if (end == std::string_view::npos) return {};
  const std::string_view decl = head.substr(0, end);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  // Steps over the eight letters of the word. For encoding = 'windows-1251' the blanks and the
  // equals sign are passed next, the quote found is also the one searched for as the end, and
  // windows-1251 comes back without quotes.
  at += 8;
  while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n')) ++at;
  if (at >= decl.size() || decl[at] != '=') return {};
  ++at;
  while (at < decl.size() && (decl[at] == ' ' || decl[at] == '\t' || decl[at] == '\r' || decl[at] == '\n')) ++at;
  if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return {};
  const size_t close = decl.find(decl[at], at + 1);
  return close == std::string_view::npos ? std::string() : std::string(decl.substr(at + 1, close - at - 1));
}

bool IsWindows1251(std::string_view name) {
  constexpr std::string_view kName = "windows-1251";
  if (name.size() != kName.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
  return true;
}

// Whether every byte has a character in Windows-1251 (iconv refuses the one it lacks).
bool AllInWindows1251(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // The table covers the upper half alone: byte 0xC0 is looked up at 0x40, and a zero there
    // marks a byte without a character.
    if (b >= 0x80 && detail::kCp1251High[b - 0x80] == 0) return false;
  }
  return true;
}

xmlNodePtr ElementFrom(xmlNodePtr n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

// A document type declaration ends the parse: nothing of a DTD is read or expanded.
struct ParseState {
  bool doctype = false;
};

// Called by libxml2 when it meets a DOCTYPE. The flag tells this stop from a syntax error, so that
// Parse gives the right reason; it is reached through _private, which Parse must set before
// parsing.
void RefuseDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  static_cast<ParseState*>(ctxt->_private)->doctype = true;
  Xml().xmlStopParser(ctxt);
}

// Empty handlers rather than null ones: a null generic handler makes libxml2 go back to its
// default, which prints to stderr.
void Quiet(void*, const char*, ...) {}
void QuietStructured(void*, xmlErrorPtr) {}

}  // namespace

bool TXmlNode::IsElement() const { return node_ && AsNode(node_)->type == XML_ELEMENT_NODE; }
bool TXmlNode::IsAttribute() const { return node_ && AsNode(node_)->type == XML_ATTRIBUTE_NODE; }

std::string TXmlNode::Name() const { return node_ ? FromXmlText(AsNode(node_)->name) : std::string(); }

bool TXmlNode::NameIs(std::string_view name) const { return node_ && SameName(AsNode(node_)->name, name); }

// Changes text only when it returns true. An empty attribute gives true and an empty text, while
// an empty element gives false.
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
      xmlChar* all = Xml().xmlNodeGetContent(n);
      text = FromXmlText(all);
      XmlFree(all);
    }
    return true;
  }
  if (n->type != XML_ELEMENT_NODE || !n->children) return false;
  std::string utf8;
  // Pieces are gathered in UTF-8 and converted once. A comment between them is passed over, so a
  // and b with a comment between read as ab; one child element anywhere makes the whole value
  // null.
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

// An attribute's siblings are all attributes and need no filter; an element's may be text or
// comments, which ElementFrom passes over.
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

bool TXmlNode::SetAttribute(std::string_view name, std::string_view value) {
  if (!IsElement()) return false;
  // Copied even when ASCII, because xmlSetProp needs a terminating zero, which a string_view does
  // not promise.
  const std::string n = IsAscii(name) ? std::string(name) : ToUtf8(name);
  const std::string v = IsAscii(value) ? std::string(value) : ToUtf8(value);
  return Xml().xmlSetProp(AsNode(node_), reinterpret_cast<const xmlChar*>(n.c_str()),
                          reinterpret_cast<const xmlChar*>(v.c_str())) != nullptr;
}

TXmlDocument::TXmlDocument() { StartLibrary(); }

void TXmlDocument::SaveToFile(std::string_view pathText) const {
  if (!doc_) throw XmlDocumentError(FromUtf8("Документ XML пуст"));
  auto* doc = static_cast<xmlDocPtr>(doc_);
  xmlChar* bytes = nullptr;
  int size = 0;
  // Converts the tree to the document's encoding. The buffer stays null when that fails; otherwise
  // it is ours to release, before the throw for a failed write too.
  Xml().xmlDocDumpMemoryEnc(doc, &bytes, &size, doc->encoding ? C(doc->encoding) : "UTF-8");
  if (!bytes) throw XmlDocumentError(FromUtf8("Документ XML не записывается в своей кодировке"));
  TFileReplacement file(pathText);
  const bool ok = file.Write(bytes, static_cast<size_t>(size)) && file.Commit();
  XmlFree(bytes);
  if (!ok) throw XmlDocumentError(file.Error());
}

TXmlDocument::~TXmlDocument() {
  if (doc_) Xml().xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

void TXmlDocument::LoadFromFile(std::string_view pathText) {
  Clear();
  // Read as the parser goes, in the pieces it asks for.
  const int fd = ::open(NativePath(pathText).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // Opening a directory for reading succeeds, so directories need a test of their own.
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    throw XmlDocumentError(FromUtf8("Не могу прочитать файл (") + std::string(pathText) + ")");
  }
  // A document declared Windows-1251 (as this system writes its own) is turned into UTF-8
  // through the code page's table and parsed as that, not through iconv; a document in
  // another encoding, or with a byte the code page lacks, is read by the parser's own way.
  if (st.st_size > 0 && st.st_size < INT_MAX / 2) {
    // pread leaves the file offset at zero, so the parser's reader below still starts from the
    // first byte if this way is given up. A declaration that does not end within these 512 bytes
    // counts as naming no encoding.
    char head[512];
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const std::string declared = got > 0 ? DeclaredEncoding(std::string_view(head, static_cast<size_t>(got))) : "";
    if (IsWindows1251(declared)) {
      std::string bytes(static_cast<size_t>(st.st_size), '\0');
      size_t have = 0;
      while (have < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) continue;
        // An error or an early end (the file shrank after fstat) leaves have short of the size,
        // and the parser's own way takes over.
        if (n <= 0) break;
        have += static_cast<size_t>(n);
      }
      if (have == bytes.size() && AllInWindows1251(bytes)) {
        ::close(fd);
        const std::string utf8 = ToUtf8(bytes);
        xmlParserCtxtPtr ctxt = Xml().xmlCreateMemoryParserCtxt(utf8.data(), static_cast<int>(utf8.size()));
        if (!ctxt) throw std::bad_alloc();
        // The bytes are UTF-8 by now while their declaration still says windows-1251:
        // XML_PARSE_IGNORE_ENC keeps the parser from converting them again, and declared is passed
        // on so that SaveToFile writes the old encoding.
        Parse(ctxt, XML_PARSE_IGNORE_ENC, &declared);
        return;
      }
    }
  }
  // The reader gets a pointer to this variable, which must live until Parse returns. No close
  // callback is given, so the descriptor stays ours and is closed on every way out.
  int handle = fd;
  const auto read = [](void* context, char* buffer, int size) -> int {
    for (;;) {
      const ssize_t n = ::read(*static_cast<int*>(context), buffer, static_cast<size_t>(size));
      if (n >= 0 || errno != EINTR) return static_cast<int>(n);
    }
  };
  xmlParserCtxtPtr ctxt = Xml().xmlCreateIOParserCtxt(nullptr, nullptr, read, nullptr, &handle, XML_CHAR_ENCODING_NONE);
  if (!ctxt) {
    ::close(fd);
    throw std::bad_alloc();
  }
  try {
    Parse(ctxt);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

void TXmlDocument::LoadFromBytes(std::string_view bytes) {
  Clear();
  // The parser takes the length as an int, so a larger size would be cut by the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX))
    throw XmlDocumentError(FromUtf8("Документ XML слишком велик"));
  if (bytes.empty()) throw XmlDocumentError(FromUtf8("Ошибка в документе XML: документ пуст"));
  xmlParserCtxtPtr ctxt = Xml().xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (!ctxt) throw std::bad_alloc();
  Parse(ctxt);
}

// Frees the whole tree, so handles taken from it must not be used afterwards.
void TXmlDocument::Clear() {
  if (doc_) Xml().xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
  doc_ = nullptr;
}

// Parses with the context given (and frees it): no document type, nothing from the network,
// no message on the terminal.
void TXmlDocument::Parse(void* context, int options, const std::string* encoding) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(context);
  // Some failures (an encoding that does not convert) go to libxml2's own error channel.
  struct GenericErrorsOff {
    // These members are set before the constructor's body runs, so the old handler and its data
    // are saved before being replaced. The destructor puts them back also when Parse throws.
    xmlGenericErrorFunc func = *Xml().__xmlGenericError();
    void* data = *Xml().__xmlGenericErrorContext();
    GenericErrorsOff() { Xml().xmlSetGenericErrorFunc(nullptr, &Quiet); }
    ~GenericErrorsOff() { Xml().xmlSetGenericErrorFunc(data, func); }
  } quiet;
  ParseState state;
  ctxt->_private = &state;
  ctxt->sax->internalSubset = &RefuseDoctype;
  ctxt->sax->externalSubset = nullptr;
  ctxt->sax->error = &Quiet;
  ctxt->sax->warning = &Quiet;
  ctxt->sax->serror = &QuietStructured;
  ctxt->vctxt.error = &Quiet;
  ctxt->vctxt.warning = &Quiet;
  Xml().xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | options);
  Xml().xmlParseDocument(ctxt);

  xmlDocPtr doc = ctxt->myDoc;
  const bool ok = ctxt->wellFormed && !state.doctype && doc;
  std::string reason;
  if (!ok) {
    if (state.doctype) {
      reason = FromUtf8("Объявление типа документа не допускается");
    } else {
      // lastError lives in the context, so its message is copied into reason before the context is
      // freed.
      const xmlError* e = &ctxt->lastError;
      std::string message = e->message ? e->message : "not a well-formed document";
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      reason = FromUtf8(message);
      if (e->line > 0) reason += FromUtf8(" (строка ") + std::to_string(e->line) + ")";
    }
    if (doc) Xml().xmlFreeDoc(doc);
    doc = nullptr;
  }
  // xmlFreeParserCtxt does not free the tree: on success it passes to doc_, on failure it has been
  // freed above.
  ctxt->myDoc = nullptr;
  Xml().xmlFreeParserCtxt(ctxt);
  if (!ok) throw XmlDocumentError(FromUtf8("Ошибка в документе XML: ") + reason);
  // Copied with libxml2's own allocator, because xmlFreeDoc releases the encoding string along
  // with the document.
  if (encoding && !doc->encoding) doc->encoding = Xml().xmlStrdup(reinterpret_cast<const xmlChar*>(encoding->c_str()));
  doc_ = doc;
}

TXmlNode TXmlDocument::Root() const {
  if (!doc_) return TXmlNode();
  return TXmlNode(Xml().xmlDocGetRootElement(static_cast<xmlDocPtr>(doc_)));
}

}  // namespace kv::platform
