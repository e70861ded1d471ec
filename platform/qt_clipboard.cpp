#include <QClipboard>
#include <QGuiApplication>
#include <QString>

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"

namespace kv::platform {

bool SetClipboardText(std::string_view text) {
  EnsureApplication();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromStdString(ToUtf8(text)));
  return true;
}

std::string GetClipboardText() {
  EnsureApplication();
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return {};
  return FromUtf8(clipboard->text().toStdString());
}

}  // namespace kv::platform
