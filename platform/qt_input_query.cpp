#include <QInputDialog>

#include "platform/codepage.h"
#include "platform/input_query.h"

namespace kv::platform {

std::optional<std::string> QtInputQuery(const TInputQueryRequest& r) {
  bool ok = false;
  const QString text = QInputDialog::getText(nullptr, QString::fromStdString(ToUtf8(r.Caption)),
                                             QString::fromStdString(ToUtf8(r.Prompt)), QLineEdit::Normal,
                                             QString::fromStdString(ToUtf8(r.Value)), &ok);
  if (!ok) return std::nullopt;
  return FromUtf8(text.toStdString());
}

}  // namespace kv::platform
