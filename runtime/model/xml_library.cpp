/*
 * Verifies libxml2 once per process and then initialises it: StartXmlLibrary runs the installed
 * check, or RealCheck when g_check is null, and passes a non-empty result to
 * platform::XmlLibraryMissing before the parser is set up.
 */
#include "runtime/model/xml_library.h"

#include <charconv>
#include <cstring>
#include <mutex>

#include "platform/xml_library.h"

namespace kv {
namespace {

std::string RealCheck() {
  int running = 0;
  const char* version = *platform::Xml().__xmlParserVersion();
  std::from_chars(version, version + std::strlen(version), running);
  // Versions read major * 10000 + minor * 100 + patch: the major must match, the minor may be
  // newer but not older, the patch is ignored.
  if (running / 10000 != LIBXML_VERSION / 10000 || running / 100 < LIBXML_VERSION / 100)
    return platform::kXmlLibraryName;
  xmlCharEncodingHandlerPtr cp1251 = platform::Xml().xmlFindCharEncodingHandler("WINDOWS-1251");
  if (!cp1251) return "iconv";
  platform::Xml().xmlCharEncCloseFunc(cp1251);
  return {};
}

XmlLibraryCheck g_check = nullptr;
std::once_flag g_started;

}  // namespace

XmlLibraryCheck SetXmlLibraryCheck(XmlLibraryCheck check) {
  XmlLibraryCheck previous = g_check;
  g_check = check;
  return previous;
}

void StartXmlLibrary() {
  std::call_once(g_started, [] {
    const std::string missing = g_check ? g_check() : RealCheck();
    if (!missing.empty()) platform::XmlLibraryMissing(missing.c_str());
    platform::Xml().xmlInitParser();
  });
}

void StopXmlLibrary() { platform::Xml().xmlCleanupParser(); }

}  // namespace kv
