// Qt's own dialogs speak the system's Russian: the application loads Qt's Russian translation
// unless the locale names another language than English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include "platform/application.h"

namespace kv::platform {
namespace {

TEST(QtTranslation, TheFileDialogsWordsAreRussianInAnEnglishOrPlainSession) {
  if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::English &&
      QLocale::system().language() != QLocale::Russian)
    GTEST_SKIP() << "the session's locale has a language of its own";
  EnsureApplication();
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Перейти к:")
      << QLocale::system().name().toStdString();
}

}  // namespace
}  // namespace kv::platform
