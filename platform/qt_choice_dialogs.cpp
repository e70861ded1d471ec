#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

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
  if (request.Kind == TChoiceRequest::ckFont) {
    QFont initial(QString::fromStdString(request.FontFace), request.FontPoints);
    initial.setBold(request.FontStyle & fsBold);
    initial.setItalic(request.FontStyle & fsItalic);
    initial.setUnderline(request.FontStyle & fsUnderline);
    initial.setStrikeOut(request.FontStyle & fsStrikeOut);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, MainFormWidget(), QString::fromStdString(ToUtf8(request.Title)));
    if (!ok) return std::nullopt;
    std::string styles;
    if (f.bold()) styles += 'b';
    if (f.italic()) styles += 'i';
    if (f.underline()) styles += 'u';
    if (f.strikeOut()) styles += 's';
    return FromUtf8(f.family().toStdString()) + ";" + std::to_string(f.pointSize()) + ";" + styles + ";" +
           std::to_string(request.Color);
  }
  const QString folder = QFileDialog::getExistingDirectory(
      MainFormWidget(), QString::fromStdString(ToUtf8(request.Title)), QString::fromStdString(NativePath(request.Folder)));
  if (folder.isEmpty()) return std::nullopt;
  return PathTextFromNative(folder.toStdString());
}

}  // namespace kv::platform
