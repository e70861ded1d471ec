#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

// "Text|*.txt|All|*.*" as Qt's name filters: "Text (*.txt)", "All (*.*)".
QStringList NameFilters(const std::string& filter) {
  QStringList parts = QString::fromStdString(ToUtf8(filter)).split('|');
  QStringList out;
  for (int k = 0; k + 1 < parts.size(); k += 2) out << parts[k] + " (" + QString(parts[k + 1]).replace(';', ' ') + ")";
  return out;
}

}  // namespace

// The on-screen dialog: the options Qt's dialog has take effect, the others are accepted
// without one.
std::optional<std::string> QtFileDialog(const TFileDialogRequest& r, int& filterIndex) {
  QFileDialog dialog;
  OwnByMainForm(dialog);
  dialog.setWindowTitle(QString::fromStdString(ToUtf8(r.Title)));
  dialog.setAcceptMode(r.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!r.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(ToUtf8(r.DefaultExt)));
  if (!r.InitialDir.empty()) dialog.setDirectory(QString::fromStdString(NativePath(r.InitialDir)));
  if (!r.FileName.empty()) dialog.selectFile(QString::fromStdString(ToUtf8(r.FileName)));
  const QStringList filters = NameFilters(r.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[r.FilterIndex - 1]);
  }
  dialog.setFileMode(r.Save ? QFileDialog::AnyFile
                            : (r.Options & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  QFileDialog::Options o;
  if (r.Save && !(r.Options & OFN_OVERWRITEPROMPT)) o |= QFileDialog::DontConfirmOverwrite;
  if (r.Options & OFN_READONLY) o |= QFileDialog::ReadOnly;
  if (r.Options & OFN_NODEREFERENCELINKS) o |= QFileDialog::DontResolveSymlinks;
  if (!(r.Options & OFN_EXPLORER)) o |= QFileDialog::DontUseNativeDialog;
  dialog.setOptions(o);
  if (r.Options & OFN_FORCESHOWHIDDEN) dialog.setFilter(dialog.filter() | QDir::Hidden);
  dialog.setSizeGripEnabled((r.Options & OFN_ENABLESIZING) != 0);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  if (const int k = filters.indexOf(dialog.selectedNameFilter()); k >= 0) filterIndex = k + 1;
  return PathTextFromNative(dialog.selectedFiles().front().toStdString());
}

}  // namespace kv::platform
