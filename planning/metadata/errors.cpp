#include "planning/metadata/errors.h"

#include <array>

#include "platform/codepage.h"

namespace kv::planning {

namespace {

// Windows-1251; a line break inside a text is a line feed followed by a carriage return.
const std::array<std::string, 14>& Texts() {
  static const std::array<std::string, 14> texts = [] {
    const std::string supervisor = "\n\r" + platform::FromUtf8("Текущий пользователь \"%s\" не является супервизором!");
    return std::array<std::string, 14>{
        platform::FromUtf8("Неверный пароль!"),
        platform::FromUtf8("Пользователь \"%s\" уже существует!"),
        platform::FromUtf8("Нельзя удалить текущего пользователя \"%s\""),
        platform::FromUtf8("Создавать супервизора имеет право только супервизор. ") + supervisor,
        platform::FromUtf8("Редактировать супервизора имеет право только супервизор. ") + supervisor,
        platform::FromUtf8("Удалять супервизора имеет право только супервизор. ") + supervisor,
        platform::FromUtf8("Нельзя обновить пользователя группой!"),
        platform::FromUtf8("Нельзя обновить группу пользователем!"),
        platform::FromUtf8("Группа \"%s\" уже существует!"),
        platform::FromUtf8("Нельзя добавить группу в саму себя!"),
        platform::FromUtf8("Группа \"%s\" является подгруппой группы \"%s\"!"),
        platform::FromUtf8("Пользователь \"%s\" не был найден!"),
        platform::FromUtf8("Пользователь \"%s\" уже содержится в группе \"%s\"!"),
        platform::FromUtf8("Произошла неизвестная ошибка!"),
    };
  }();
  return texts;
}

int32_t gCode = 0;
std::string gText;
uint64_t gSerial = 0;
// At exit the library's unload hook runs after gText is gone: this guard, destroyed first,
// tells it so.
bool gTextAlive = true;
struct TTextGuard {
  ~TTextGuard() { gTextAlive = false; }
} gTextGuard;

void CheckCode(int32_t code) {
  if (code < -14 || code > -1) throw std::out_of_range("Range check error");
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> arguments) {
  std::string out;
  auto next = arguments.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's') {
        if (next == arguments.end())
          throw std::runtime_error("Format '" + std::string(format) + "' invalid or incompatible with argument");
        out += *next++;
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

void ClearError() {
  gCode = kNoCodedError;
  gText.clear();
}

void SetErrorText(std::string text) {
  ++gSerial;
  gCode = kNoCodedError;
  gText = std::move(text);
}

void SetErrorCode(int32_t code) {
  CheckCode(code);
  ++gSerial;
  gCode = code;
  gText = Texts()[static_cast<size_t>(-code - 1)];
}

void SetErrorFmt(int32_t code, std::initializer_list<std::string_view> arguments) {
  CheckCode(code);
  std::string text = FormatText(Texts()[static_cast<size_t>(-code - 1)], arguments);
  ++gSerial;
  gCode = code;
  gText = std::move(text);
}

const std::string& GetErrorText(int32_t code) {
  CheckCode(code);
  return Texts()[static_cast<size_t>(-code - 1)];
}

void RaiseErrorFmt(int32_t code, std::initializer_list<std::string_view> arguments) {
  if (code >= -14 && code <= -1) {
    SetErrorFmt(code, arguments);
    throw TTavikError(FormatText(GetErrorText(code), arguments));
  }
  SetErrorCode(-14);
  throw TTavikError(gText);
}

void RaiseError(int32_t code) { RaiseErrorFmt(code, {}); }

int32_t LastErrorCode() { return gCode; }
uint64_t ErrorSerial() { return gSerial; }
const std::string& LastErrorText() { return gText; }
void ForgetLastError() {
  if (gTextAlive) gText.clear();
}

}  // namespace kv::planning
