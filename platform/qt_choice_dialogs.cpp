#include <QColorDialog>
#include <QFileDialog>

#include "platform/choice_dialogs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

std::optional<std::string> QtChoiceDialog(const TChoiceRequest& request) {
  if (request.Kind == TChoiceRequest::ckColor) {
    const TColor c = request.Color;
    const QColor chosen = QColorDialog::getColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), MainFormWidget());
    if (!chosen.isValid()) return std::nullopt;
    return std::to_string(RGB(chosen.red(), chosen.green(), chosen.blue()));
  }
  const QString folder = QFileDialog::getExistingDirectory(
      MainFormWidget(), QString::fromStdString(ToUtf8(request.Title)), QString::fromStdString(NativePath(request.Folder)));
  if (folder.isEmpty()) return std::nullopt;
  return PathTextFromNative(folder.toStdString());
}

}  // namespace kv::platform
