#pragma once
// libxml2 is loaded when XML is first read or written, not with the executable (see
// client_library.h): a program that never touches XML does not pay for loading it at its
// start. Its headers give the types; every call into it goes through Xml().
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlwriter.h>

#include "platform/client_library.h"

namespace kv::platform {

// The exit code of a process whose XML library is missing or unusable.
inline constexpr int kXmlLibraryMissingExitCode = 666;

// "Не найдена библиотека (<name>). Продолжение невозможно." and the end of the process.
[[noreturn]] void XmlLibraryMissing(const char* name);

// The per-thread globals of libxml2 (xmlGenericError, ...) are reached through its functions
// of the same names with two leading underscores.
#define KV_XML_FUNCTIONS(X)                                                                           \
  X(xmlInitParser) X(xmlCleanupParser) X(xmlStopParser) X(__xmlGenericError)                          \
  X(__xmlGenericErrorContext) X(__xmlParserVersion) X(xmlSetGenericErrorFunc)                         \
  X(xmlCreateIOParserCtxt) X(xmlCreateMemoryParserCtxt) X(xmlCtxtUseOptions) X(xmlParseDocument)      \
  X(xmlFreeParserCtxt) X(xmlFreeDoc) X(xmlDocGetRootElement) X(xmlNodeGetContent)                     \
  X(xmlNodeListGetString) X(xmlValidateName) X(xmlFindCharEncodingHandler) X(xmlCharEncCloseFunc)     \
  X(xmlOutputBufferCreateIO) X(xmlOutputBufferClose) X(xmlNewTextWriter) X(xmlFreeTextWriter)         \
  X(xmlTextWriterSetIndent) X(xmlTextWriterStartDocument) X(xmlTextWriterEndDocument)                 \
  X(xmlTextWriterStartElement) X(xmlTextWriterEndElement) X(xmlTextWriterWriteAttribute)             \
  X(xmlTextWriterWriteString) X(xmlTextWriterWriteRaw) X(xmlTextWriterFlush) X(xmlSetProp)        \
  X(xmlDocDumpMemoryEnc) X(xmlStrdup)

struct TXmlApi {
  KV_XML_FUNCTIONS(KV_CLIENT_POINTER)
  // The library's release function, a variable of the library.
  xmlFreeFunc* xmlFree = nullptr;
};

// The soname loaded.
inline constexpr char kXmlLibraryName[] = "libxml2.so.2";

// libxml2's functions, loaded on the first call; a library that cannot be loaded (or lacks one
// of them) ends the process through XmlLibraryMissing.
const TXmlApi& Xml();

// Releases what libxml2 allocated and handed out.
inline void XmlFree(void* p) { (*Xml().xmlFree)(p); }

}  // namespace kv::platform
