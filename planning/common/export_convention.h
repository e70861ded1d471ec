#pragma once
// How the exports of the process-planning libraries meet the programs that call them through
// RUNDLL:
//
// - An input text is a `const char*` to a zero-terminated Windows-1251 text.
// - An out text is a `char**`: the export points it at a text the library holds. The library
//   keeps the last texts it handed out, so a text stays valid well past the next call, and
//   RUNDLL copies it into the program's variable at once.
// - Numbers are int32 (a program receives them into INTEGER variables) and doubles where an
//   export says so; a truth is 1 or 0.
// - No exception leaves an export. An export that fails the call leaves the failure's text in
//   the platform's call-failure channel (platform/call_failure.h) and returns; RUNDLL then
//   reports the call as failed with that text.
#include <exception>
#include <string>
#include <utility>

#include "platform/call_failure.h"
#include "platform/export.h"

namespace kv::planning {

// Points `*out` at a copy of `text` that the library holds.
void SetOutText(char** out, std::string text);

// The text of an input argument; a null pointer reads as the empty text.
inline std::string InText(const char* text) { return text ? std::string(text) : std::string(); }

// Raised inside an export to fail the call with its message.
struct TCallFailure : std::exception {
  explicit TCallFailure(std::string text) : Text(std::move(text)) {}
  const char* what() const noexcept override { return Text.c_str(); }
  std::string Text;
};

// Runs the body of an export: its result, or `failure` after the exception's text went to the
// call-failure channel.
template <class R, class Body>
R Guarded(R failure, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    platform::SetCallFailure(e.what());
  } catch (...) {
    platform::SetCallFailure("unknown failure");
  }
  return failure;
}

template <class Body>
void GuardedVoid(Body&& body) {
  Guarded(0, [&] {
    body();
    return 0;
  });
}

}  // namespace kv::planning
