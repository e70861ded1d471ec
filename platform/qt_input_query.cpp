/*
 * Asks for one line of text in a modal dialog, converting to UTF-8 for Qt and back.
 */
#include <QInputDialog>

#include "platform/codepage.h"
#include "platform/input_query.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

std::optional<std::string> QtInputQuery(const TInputQueryRequest& r) {
  bool ok = false;
  const QString text = QInputDialog::getText(MainFormWidget(), QString::fromStdString(ToUtf8(r.Caption)),
                                             QString::fromStdString(ToUtf8(r.Prompt)), QLineEdit::Normal,
                                             QString::fromStdString(ToUtf8(r.Value)), &ok);
  // Cancelling also yields an empty string, so only ok tells it from an accepted empty line.
  if (!ok) return std::nullopt;
  return FromUtf8(text.toStdString());
}

}  // namespace kv::platform
