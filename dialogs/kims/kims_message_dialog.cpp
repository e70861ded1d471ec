// MESSDLG: a message box whose icon and buttons are given as words, English or Russian.
#include <string>

#include "core/error_byte.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "errors/kims.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv {

namespace {

using platform::FromUtf8;

// The icon word is compared without regard to case; an unknown word gives 0, which adds no icon
// flag instead of raising an error.
unsigned IconOf(const std::string& word) {
  const std::string w = platform::AnsiLowerCase(word);
  if (w == "warning" || w == FromUtf8("предупреждение")) return platform::MB_ICONWARNING;
  if (w == "error" || w == FromUtf8("ошибка")) return platform::MB_ICONERROR;
  if (w == "information" || w == FromUtf8("информация")) return platform::MB_ICONINFORMATION;
  if (w == "confirmation" || w == FromUtf8("подтверждение")) return platform::MB_ICONQUESTION;
  return 0;
}

// Reduces the button words to one run of English words and compares that run with the known sets.
// Order matters: "Cancel, OK" becomes "cancelok", matches nothing and falls back to a single OK
// button.
unsigned ButtonsOf(const std::string& words) {
  std::string w;
  // Dropping the separators makes "Yes, No", "yes|no" and "YesNo" all read "yesno".
  for (char c : platform::AnsiLowerCase(words))
    if (c != ' ' && c != ',' && c != ';' && c != '|' && c != '/') w += c;
  static const char* const kWords[][2] = {{"прервать", "abort"}, {"повтор", "retry"}, {"пропустить", "ignore"},
                                          {"ок", "ok"},          {"отмена", "cancel"}, {"да", "yes"},
                                          {"нет", "no"}};
  // Each Russian word is replaced at its first occurrence, so both languages can be mixed. "Да,
  // Нет, Отмена" arrives as "данетотмена" and ends as "yesnocancel".
  for (const auto& [russian, english] : kWords) {
    // The table is UTF-8 in the source, so each word is converted to the encoding of the operand
    // text before the search.
    const std::string r = FromUtf8(russian);
    if (const size_t at = w.find(r); at != std::string::npos) w.replace(at, r.size(), english);
  }
  if (w == "abortretryignore") return platform::MB_ABORTRETRYIGNORE;
  if (w == "okcancel") return platform::MB_OKCANCEL;
  if (w == "retrycancel") return platform::MB_RETRYCANCEL;
  if (w == "yesno") return platform::MB_YESNO;
  if (w == "yesnocancel") return platform::MB_YESNOCANCEL;
  return platform::MB_OK;
}

// The answer is Russian whatever language the buttons were given in; a result that matches no
// button gives the out-of-memory text.
std::string AnswerText(int result) {
  switch (result) {
    case platform::IDOK: return FromUtf8("ОК");
    case platform::IDCANCEL: return FromUtf8("Отмена");
    case platform::IDABORT: return FromUtf8("Прервать");
    case platform::IDRETRY: return FromUtf8("Повтор");
    case platform::IDIGNORE: return FromUtf8("Пропустить");
    case platform::IDYES: return FromUtf8("Да");
    case platform::IDNO: return FromUtf8("Нет");
    default: return FromUtf8("Недостаточно памяти для создания окна сообщения");
  }
}

}  // namespace

void KimsMessageDialog() {
  const TKimsOperands ops = KimsStatementOperands();
  // The first four operands are required strings. The range test comes first so that a short
  // statement does not have a cell beyond its end examined.
  for (int k = 0; k < 4; ++k)
    if (ops.First() + k > ops.Count || !ops.IsStringAt(ops.First() + k)) {
      ErrorByte = err::kims::ExpectedString;
      return;
    }
  // The fifth operand is optional and receives the answer. It is checked before the box opens, so
  // the user is not asked a question whose answer has nowhere to go.
  const int answer = ops.First() + 4;
  const bool wanted = answer <= ops.Count;
  if (wanted && !(ops.TagAt(answer) >= tag::GlobalStringFirst && BusCellIsString(answer))) {
    ErrorByte = err::kims::ExpectedStringVariable;
    return;
  }
  const int result = platform::MessageBox(ops.TextAt(ops.First()), ops.TextAt(ops.First() + 1),
                                          IconOf(ops.TextAt(ops.First() + 2)) | ButtonsOf(ops.TextAt(ops.First() + 3)) |
                                              platform::MB_TASKMODAL | platform::MB_TOPMOST);
  // The answer is stored while the operand cells still describe the variable; dropping them first
  // would lose the target.
  if (wanted) ops.StoreStringAt(answer, AnswerText(result));
  KimsDropOperands();
}

}  // namespace kv
