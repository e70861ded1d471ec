#include "host/screen_size.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ScreenSize, FirstArgumentGivesTheSize) {
  struct Case {
    const char* arg;  // null: no argument
    TScreenSize size;
  } cases[] = {
      {nullptr, {-777, -777}},
      {"1024x768", {1024, 768}},
      {"1024X768", {1024, 768}},
      {"0x0", {-666, -666}},
      {"0x5", {0, 5}},
      {"-5x10", {-5, 10}},
      {"$10x$20", {16, 32}},
      {"$ffx$A", {255, 10}},
      {"  640x 480", {640, 480}},
      {"+640x-480", {640, -480}},
      {"abc", {800, 600}},
      {"1024", {800, 600}},
      {"x768", {800, 600}},
      {"1024x", {800, 600}},
      {"", {800, 600}},
      {"1024x768 ", {800, 600}},  // trailing blanks do not convert
      {"10x20x30", {800, 600}},
      {"$x$", {800, 600}},
      {"2147483648x1", {800, 600}},
      {"-2147483648x1", {INT32_MIN, 1}},
      {"$FFFFFFFFx$100000000", {800, 600}},
  };
  for (const auto& c : cases) {
    const auto arg = c.arg ? std::optional<std::string_view>(c.arg) : std::nullopt;
    EXPECT_EQ(ParseScreenSize(arg), c.size) << (c.arg ? c.arg : "(none)");
  }
}

TEST(ScreenSize, IntegerTextsOfTheCommandLine) {
  struct Case {
    const char* text;
    bool converts;
    int32_t value;
  } cases[] = {
      {"0", true, 0},          {"  42", true, 42},          {"-7", true, -7},
      {"+7", true, 7},         {"$1F", true, 31},           {"$FFFFFFFF", true, -1},
      {"-$10", true, -16},     {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"", false, 0},          {" ", false, 0},             {"-", false, 0},
      {"$", false, 0},         {"12a", false, 0},           {"1F", false, 0},
      {"2147483648", false, 0}, {"$100000000", false, 0},   {"4 2", false, 0},
      {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 12345;
    EXPECT_EQ(HostTextToInt(c.text, v), c.converts) << c.text;
    if (c.converts) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace kv
