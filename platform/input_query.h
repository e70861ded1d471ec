#pragma once
// The input query: a caption, a prompt and one line of text the user edits. Answerable
// without a person: a responder installed by a test, else a scripted answer (KV_ANSWERS: the
// text), else on a screen Qt's input dialog, else it is cancelled (the question then goes to
// standard error).
#include <functional>
#include <optional>
#include <string>

namespace kv::platform {

struct TInputQueryRequest {
  std::string Caption, Prompt, Value;  // Windows-1251
};

// The edited text when confirmed, nullopt when cancelled.
using TInputQueryResponder = std::function<std::optional<std::string>(const TInputQueryRequest&)>;
TInputQueryResponder SetInputQueryResponder(TInputQueryResponder responder);

std::optional<std::string> RunInputQuery(const TInputQueryRequest& request);

}  // namespace kv::platform
