/*
 * Tries the sources of an answer in a fixed order and returns the first that applies, with
 * cancellation as the last resort.
 */
#include "platform/input_query.h"

#include <cstdio>
#include <utility>

#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/scripted_answers.h"

namespace kv::platform {

namespace {

TInputQueryResponder& Responder() {
  static TInputQueryResponder responder;
  return responder;
}

}  // namespace

std::optional<std::string> QtInputQuery(const TInputQueryRequest& request);

// Hands back the previous responder so the caller can restore it; an empty one turns the override
// off.
TInputQueryResponder SetInputQueryResponder(TInputQueryResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

std::optional<std::string> RunInputQuery(const TInputQueryRequest& request) {
  // A responder's answer is final: nullopt from it means cancelled.
  if (Responder()) return Responder()(request);
  if (std::optional<std::string> scripted = NextScriptedText()) return scripted;
  if (DisplayPresent()) return QtInputQuery(request);
  std::fprintf(stderr, "[input] %s: cancelled\n", ToUtf8(request.Prompt).c_str());
  return std::nullopt;
}

}  // namespace kv::platform
