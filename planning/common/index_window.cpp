#include "planning/common/index_window.h"

#include <cstdlib>
#include <optional>

#include "platform/codepage.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

std::string IndexTrimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

// A number in the library's own format: "." separates the decimals, an exponent may follow.
std::optional<double> ReadNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> Deviation(const std::string& text) {
  if (text.empty()) return 0.0;
  if (text[0] == '+') return ReadNumber(text.substr(1));
  if (text[0] == '-') {
    const std::optional<double> v = ReadNumber(text.substr(1));
    if (v) return -*v;
    return std::nullopt;
  }
  return ReadNumber(text);
}

const std::string kBreak = "\n\r";

}  // namespace

std::string CheckDeviations(std::string& upper, std::string& lower) {
  upper = IndexTrimmed(upper);
  lower = IndexTrimmed(lower);
  const std::optional<double> up = Deviation(upper), low = Deviation(lower);
  const std::string enter = platform::FromUtf8("Введите число!");
  if (!up && low) return platform::FromUtf8("Верхнее отклонение введено не коректно!") + kBreak + std::string(23, ' ') + enter;
  if (up && !low) return platform::FromUtf8("Нижнее отклонение введено не коректно!") + kBreak + std::string(22, ' ') + enter;
  if (!up && !low) return platform::FromUtf8("Отклонения введены не коректно!") + kBreak + std::string(16, ' ') + enter;
  if (*up > *low) return {};
  return platform::FromUtf8(" Отклонения введены не коректно!") + kBreak +
         platform::FromUtf8(*up < *low ? "Верхнее отклонение меньше нижнего!" : "Верхнее отклонение равно нижнему!");
}

TFrmIndex::TFrmIndex() {
  form_.SetCaption(platform::FromUtf8("Введите отклонение"));
  form_.SetBounds(0, 0, 260, 240);
  form_.SetConstraints({260, 240, 0, 240});
  platform::TNativeWindow* box = form_.ScrollBox();
  const auto label = [box](platform::TLabelControl& l, const char* utf8, int top) {
    l.SetParentWindow(box);
    l.SetCaption(platform::FromUtf8(utf8));
    l.SetBounds(12, top, 236, 16);
    l.SetTransparent(true);
  };
  label(upLabel_, "Верхнее отклонение", 10);
  label(lowLabel_, "Нижнее отклонение", 60);
  upEdit_.SetParentWindow(box);
  upEdit_.SetBounds(12, 28, 236, 22);
  upEdit_.Show();
  lowEdit_.SetParentWindow(box);
  lowEdit_.SetBounds(12, 78, 236, 22);
  lowEdit_.Show();
  errLabel_.SetParentWindow(box);
  errLabel_.SetBounds(12, 110, 236, 70);
  errLabel_.SetTransparent(true);
  errLabel_.SetWordWrap(true);
  errLabel_.Font().color = 0x0000FF;
  errLabel_.FontChanged();
  AddButton("OK", 60, 196, 88, 28, mrNone).OnClick = [this] { CheckAndClose(); };
  AddButton(platform::FromUtf8("Отмена"), 158, 196, 88, 28, mrCancel);
}

void TFrmIndex::CheckAndClose() {
  std::string up = upEdit_.Text(), low = lowEdit_.Text();
  const std::string message = CheckDeviations(up, low);
  upEdit_.SetText(up);
  lowEdit_.SetText(low);
  errLabel_.SetCaption(message);
  if (message.empty()) SetModalResult(mrOk);
}

// Typed keys go to the upper edit until Tab moves them to the lower one (and back).
void TFrmIndex::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    lowHasKeys_ = !lowHasKeys_;
    (lowHasKeys_ ? lowEdit_ : upEdit_).SetFocus();
    return;
  }
  (lowHasKeys_ ? lowEdit_ : upEdit_).SendKey(vk, shift, ansi);
}

}  // namespace kv::planning
