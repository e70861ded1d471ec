#pragma once
// libxml2 for the run-time's XML readers and writers. The run-time checks it once when it
// starts: a library that is missing in a usable form (another major version, or no
// Windows-1251 encoder, which libxml2 takes from iconv) ends the process with the message
// "Не найдена библиотека (<name>). Продолжение невозможно." and exit code 666.
#include <string>

#include "platform/xml_library.h"

namespace kv {

using platform::kXmlLibraryMissingExitCode;

// Checks and initialises libxml2; later calls do nothing. The writers call it themselves,
// so reaching them first is enough.
void StartXmlLibrary();
// Releases libxml2's global state; for the run-time's unloading only.
void StopXmlLibrary();

// The check: returns the name of the library that is not usable, "" when all is well.
using XmlLibraryCheck = std::string (*)();
// Replaces the check (tests); null restores the real one. Returns the previous one.
XmlLibraryCheck SetXmlLibraryCheck(XmlLibraryCheck check);

}  // namespace kv
