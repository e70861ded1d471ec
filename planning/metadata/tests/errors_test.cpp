// The error layer: the fourteen texts byte for byte, raising and formatting.
#include <gtest/gtest.h>

#include "planning/metadata/errors.h"
#include "planning/metadata/tests/planning_database.h"

namespace kv::planning {
namespace {

using test::W;

// Pins the texts by position: index 0 belongs to code -1 and index 13 to code -14, so inserting a
// text in the middle would shift the codes after it.
TEST(TavikErrors, TheFourteenTextsAreTheParts) {
  // The shared tail of the texts for -4, -5 and -6. Its %s is left unfilled because GetErrorText
  // returns the pattern.
  const std::string supervisor = "\n\r" + W("Текущий пользователь \"%s\" не является супервизором!");
  const std::string texts[] = {
      W("Неверный пароль!"),
      W("Пользователь \"%s\" уже существует!"),
      W("Нельзя удалить текущего пользователя \"%s\""),
      W("Создавать супервизора имеет право только супервизор. ") + supervisor,
      W("Редактировать супервизора имеет право только супервизор. ") + supervisor,
      W("Удалять супервизора имеет право только супервизор. ") + supervisor,
      W("Нельзя обновить пользователя группой!"),
      W("Нельзя обновить группу пользователем!"),
      W("Группа \"%s\" уже существует!"),
      W("Нельзя добавить группу в саму себя!"),
      W("Группа \"%s\" является подгруппой группы \"%s\"!"),
      W("Пользователь \"%s\" не был найден!"),
      W("Пользователь \"%s\" уже содержится в группе \"%s\"!"),
      W("Произошла неизвестная ошибка!"),
  };
  for (int code = -1; code >= -14; --code) EXPECT_EQ(GetErrorText(code), texts[-code - 1]) << code;
  // Line feed first, then carriage return, after a blank.
  EXPECT_NE(GetErrorText(-4).find(". \n\r"), std::string::npos);
  // 0 and -15 lie just outside the range -14 to -1 on either side.
  EXPECT_THROW(GetErrorText(0), std::out_of_range);
  EXPECT_THROW(SetErrorCode(-15), std::out_of_range);
}

// `code` is what is raised and `recorded` what LastErrorCode gives afterwards. They differ for
// codes outside the table: 5 and -15 are both recorded as -14, the unknown error.
struct TRaiseCase {
  int32_t code;
  std::vector<std::string> arguments;
  int32_t recorded;
  std::string message;
};

// Spells out the braced list for each size the cases use, none, one or two, because a vector does
// not convert to one. There is no else because RaiseErrorFmt leaves by throwing.
void Raise(int32_t code, const std::vector<std::string>& a) {
  if (a.empty()) RaiseErrorFmt(code, {});
  if (a.size() == 1) RaiseErrorFmt(code, {a[0]});
  RaiseErrorFmt(code, {a[0], a[1]});
}

TEST(TavikErrors, RaiseErrorFmtRecordsAndRaises) {
  const TRaiseCase cases[] = {
      {-1, {}, -1, W("Неверный пароль!")},
      {-13, {"PETROV", "TECH"}, -13, W("Пользователь \"PETROV\" уже содержится в группе \"TECH\"!")},
      {-12, {W("Иванов")}, -12, W("Пользователь \"Иванов\" не был найден!")},
      {5, {"x"}, -14, W("Произошла неизвестная ошибка!")},
      {-15, {}, -14, W("Произошла неизвестная ошибка!")},
      {-7, {"ignored"}, -7, W("Нельзя обновить пользователя группой!")},
  };
  for (const TRaiseCase& c : cases) {
    // Clears what the previous case recorded, so the checks below can only see this one. The -7
    // case also shows that an argument without a placeholder is ignored.
    ClearError();
    try {
      Raise(c.code, c.arguments);
      ADD_FAILURE() << "no exception for " << c.code;
    } catch (const TTavikError& e) {
      EXPECT_EQ(e.what(), c.message) << c.code;
    }
    EXPECT_EQ(LastErrorCode(), c.recorded);
    EXPECT_EQ(LastErrorText(), c.message);
  }
}

TEST(TavikErrors, TooFewArgumentsIsTheFormatError) {
  ClearError();
  // The text for -11 has two placeholders. With one argument the formatting itself fails, and it
  // does so before any code is recorded.
  EXPECT_THROW(RaiseErrorFmt(-11, {"only one"}), std::runtime_error);
  EXPECT_EQ(LastErrorCode(), kNoCodedError) << "nothing coded was recorded";
  // A plain text is kept without a code, so LastErrorCode still gives kNoCodedError while
  // LastErrorText has something to show.
  SetErrorText("from the database");
  EXPECT_EQ(LastErrorCode(), kNoCodedError);
  EXPECT_EQ(LastErrorText(), "from the database");
  // Records the code and the formatted text without throwing.
  SetErrorFmt(-2, {"A"});
  EXPECT_EQ(LastErrorText(), W("Пользователь \"A\" уже существует!"));
  ClearError();
  EXPECT_EQ(LastErrorText(), "");
  // A doubled percent sign yields one and uses up no argument.
  EXPECT_EQ(FormatText("100%% %s", {"done"}), "100% done");
}

}  // namespace
}  // namespace kv::planning
