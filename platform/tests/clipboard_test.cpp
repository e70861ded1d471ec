/*
 * Checks that Windows-1251 text with a line break comes back from the clipboard byte for byte, and
 * that newer text replaces it.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(Clipboard, TextRoundTripsInWindows1251) {
  const std::string text = "\xCE\xF8\xE8\xE1\xEA\xE0\r\nline 2";  // "Ошибка"
  ASSERT_TRUE(SetClipboardText(text));
  EXPECT_EQ(GetClipboardText(), text);
  ASSERT_TRUE(SetClipboardText("other"));
  EXPECT_EQ(GetClipboardText(), "other");
}

}  // namespace
}  // namespace kv::platform
