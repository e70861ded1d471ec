#include "platform/choice_dialogs.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/scripted_answers.h"

namespace kv::platform {

std::optional<std::string> QtChoiceDialog(const TChoiceRequest& request);

namespace {

TChoiceResponder& Responder() {
  static TChoiceResponder responder;
  return responder;
}

std::optional<std::string> Ask(const TChoiceRequest& request) {
  if (Responder()) return Responder()(request);
  if (std::optional<std::string> scripted = NextScriptedText()) {
    if (scripted->empty()) return std::nullopt;
    return scripted;
  }
  if (DisplayPresent()) return QtChoiceDialog(request);
  std::fprintf(stderr, "[%s dialog] %s: cancelled\n",
               request.Kind == TChoiceRequest::ckColor ? "colour" : request.Kind == TChoiceRequest::ckFont ? "font" : "folder",
               ToUtf8(request.Title).c_str());
  return std::nullopt;
}

}  // namespace

TChoiceResponder SetChoiceDialogResponder(TChoiceResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

std::optional<TColor> RunColorDialog(TColor initial) {
  TChoiceRequest r;
  r.Color = initial;
  const std::optional<std::string> answer = Ask(r);
  if (!answer) return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(answer->data(), answer->data() + answer->size(), value);
  if (ec != std::errc() || end != answer->data() + answer->size() || value > 0xFFFFFF) return std::nullopt;
  return static_cast<TColor>(value);
}

std::optional<std::string> RunFolderDialog(const std::string& title, const std::string& initialFolder) {
  TChoiceRequest r;
  r.Kind = TChoiceRequest::ckFolder;
  r.Folder = initialFolder;
  r.Title = title;
  return Ask(r);
}

std::optional<TFontChoice> RunFontDialog(const TFontChoice& initial) {
  TChoiceRequest r;
  r.Kind = TChoiceRequest::ckFont;
  r.FontFace = initial.Face;
  r.FontPoints = initial.Points;
  r.FontStyle = initial.Style;
  r.Color = initial.Color;
  const std::optional<std::string> answer = Ask(r);
  if (!answer) return std::nullopt;
  // Face;Points;Styles;Colour, the later parts optional.
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t semi; (semi = answer->find(';', start)) != std::string::npos; start = semi + 1)
    parts.push_back(answer->substr(start, semi - start));
  parts.push_back(answer->substr(start));
  TFontChoice chosen = initial;
  chosen.Face = ToUtf8(parts[0]);
  if (chosen.Face.empty()) return std::nullopt;
  if (parts.size() > 1) {
    int points = 0;
    const auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), points);
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || points <= 0) return std::nullopt;
    chosen.Points = points;
  }
  if (parts.size() > 2) {
    chosen.Style = 0;
    for (char c : parts[2]) {
      if (c == 'b' || c == 'B') chosen.Style |= fsBold;
      if (c == 'i' || c == 'I') chosen.Style |= fsItalic;
      if (c == 'u' || c == 'U') chosen.Style |= fsUnderline;
      if (c == 's' || c == 'S') chosen.Style |= fsStrikeOut;
    }
  }
  if (parts.size() > 3 && !parts[3].empty()) {
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), value);
    if (ec != std::errc() || end != parts[3].data() + parts[3].size() || value > 0xFFFFFF) return std::nullopt;
    chosen.Color = static_cast<TColor>(value);
  }
  return chosen;
}

}  // namespace kv::platform
