/*
 * Turns a file dialog request with Windows OFN_ flags into a configured QFileDialog. SetUp does
 * that translation for three callers: QtFileDialog runs the dialog and returns the chosen path,
 * FileDialogSettings reads the settings back without showing it, and FileDialogPictures shows it
 * briefly to grab parts of it. Only the first uses the subclass that checks the name on accept.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QStringList>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

// "Text|*.txt|All|*.*" as Qt's name filters: "Text (*.txt)", "All (*.*)".
QStringList NameFilters(const std::string& filter) {
  // Parts are taken in pairs and a last one without a partner is dropped: "Text|*.txt;*.log|All"
  // gives just "Text (*.txt *.log)". An empty filter gives an empty list.
  QStringList parts = QString::fromStdString(ToUtf8(filter)).split('|');
  QStringList out;
  for (int k = 0; k + 1 < parts.size(); k += 2) out << parts[k] + " (" + QString(parts[k + 1]).replace(';', ' ') + ")";
  return out;
}

// The toolkit's dialog with the checks of the accepted name that it has not itself.
class TKvFileDialog : public QFileDialog {
 public:
  explicit TKvFileDialog(unsigned options) : options_(options) {}

  // Returning without the base call keeps the dialog open for another choice. With several files
  // selected, the first one is checked.
  void accept() override {
    const QStringList files = selectedFiles();
    const QString name = files.isEmpty() ? QString() : files.front();
    switch (FileDialogAcceptStep(options_, name.toStdString())) {
      case TFileDialogAccept::FolderMissing:
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("%1\nПуть не существует.\nПроверьте правильность пути.").arg(name));
        return;
      case TFileDialogAccept::AskCreate:
        // Any answer but Yes goes back to the dialog; Yes leaves the switch and accepts the name.
        if (QMessageBox::question(this, windowTitle(),
                                  QString::fromUtf8("%1\nЭтот файл не существует.\nСоздать файл?").arg(name)) !=
            QMessageBox::Yes)
          return;
        break;
      case TFileDialogAccept::ReadOnlyFile:
        QMessageBox::warning(this, windowTitle(),
                             QString::fromUtf8("%1\nЭтот файл доступен только для чтения.\nВыберите другой файл.").arg(name));
        return;
      case TFileDialogAccept::Accept:
        break;
    }
    QFileDialog::accept();
  }

 private:
  unsigned options_;
};

// The object name under which FileDialogSettings and FileDialogPictures find the check box that
// SetUp adds.
constexpr const char* kReadOnlyBox = "kvReadOnlyBox";

void SetUp(QFileDialog& dialog, const TFileDialogRequest& r) {
  dialog.setWindowTitle(QString::fromStdString(ToUtf8(r.Title)));
  dialog.setAcceptMode(r.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  const bool readOnlyBox = !(r.Options & OFN_HIDEREADONLY), noPlaces = (r.OptionsEx & OFN_EX_NOPLACESBAR) != 0;
  QFileDialog::Options o;
  // Qt asks before overwriting by default, so the question is switched off when the request does
  // not ask for it.
  if (r.Save && !(r.Options & OFN_OVERWRITEPROMPT)) o |= QFileDialog::DontConfirmOverwrite;
  if (r.Options & OFN_NODEREFERENCELINKS) o |= QFileDialog::DontResolveSymlinks;
  // The check box and the side bar are widgets of the toolkit's own dialog.
  if (!(r.Options & OFN_EXPLORER) || readOnlyBox || noPlaces) o |= QFileDialog::DontUseNativeDialog;
  // Options go in first, because they decide whether Qt builds its own widgets, which the steps
  // below look up.
  dialog.setOptions(o);
  if (!r.DefaultExt.empty()) dialog.setDefaultSuffix(QString::fromStdString(ToUtf8(r.DefaultExt)));
  // The folder is set before the name, since selectFile resolves a relative name against the
  // current folder.
  if (!r.InitialDir.empty()) dialog.setDirectory(QString::fromStdString(NativePath(r.InitialDir)));
  if (!r.FileName.empty()) dialog.selectFile(QString::fromStdString(ToUtf8(r.FileName)));
  const QStringList filters = NameFilters(r.Filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1: 2 picks filters[1]. Zero or a number past the end leaves Qt's own
    // choice.
    if (r.FilterIndex >= 1 && r.FilterIndex <= filters.size()) dialog.selectNameFilter(filters[r.FilterIndex - 1]);
  }
  dialog.setFileMode(r.Save ? QFileDialog::AnyFile
                            : (r.Options & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (r.Options & OFN_FORCESHOWHIDDEN) dialog.setFilter(dialog.filter() | QDir::Hidden);
  if (readOnlyBox) {
    // Qt's own dialog is laid out as a grid; the box gets a new row below it. With another layout
    // no box is added. The dialog owns the box as its parent.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      auto* box = new QCheckBox(QString::fromUtf8("Только чтение"), &dialog);
      box->setObjectName(kReadOnlyBox);
      box->setChecked((r.Options & OFN_READONLY) != 0);
      grid->addWidget(box, grid->rowCount(), 1);
    }
  }
  if (noPlaces)
    if (auto* sidebar = dialog.findChild<QWidget*>("sidebar")) sidebar->hide();
  const bool sizing = (r.Options & OFN_ENABLESIZING) != 0;
  dialog.setSizeGripEnabled(sizing);
  // Comes after the check box and the side bar are settled, so the fixed size allows for them.
  if (!sizing) dialog.setFixedSize(dialog.sizeHint());
}

}  // namespace

// The on-screen dialog: the options Qt's dialog has, or this one adds, take effect, the others
// are accepted without one.
std::optional<std::string> QtFileDialog(const TFileDialogRequest& r, int& filterIndex) {
  TKvFileDialog dialog(r.Options);
  OwnByMainForm(dialog);
  SetUp(dialog, r);
  // A cancelled dialog returns nothing and leaves filterIndex as the caller set it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  // Back to counting from 1: the first filter reports 1. The text is matched against the same list
  // SetUp installed; without a match filterIndex keeps its value.
  if (const int k = NameFilters(r.Filter).indexOf(dialog.selectedNameFilter()); k >= 0) filterIndex = k + 1;
  return PathTextFromNative(dialog.selectedFiles().front().toStdString());
}

TFileDialogSettings FileDialogSettings(const TFileDialogRequest& r) {
  EnsureApplication();
  QFileDialog dialog;
  SetUp(dialog, r);
  TFileDialogSettings s;
  for (const QString& f : dialog.nameFilters()) s.NameFilters.push_back(f.toStdString());
  s.SelectedFilter = dialog.selectedNameFilter().toStdString();
  s.Directory = dialog.directory().absolutePath().toStdString();
  s.Title = dialog.windowTitle().toStdString();
  s.ExistingOnly = dialog.fileMode() == QFileDialog::ExistingFile;
  s.ConfirmOverwrite = dialog.acceptMode() == QFileDialog::AcceptSave && !dialog.testOption(QFileDialog::DontConfirmOverwrite);
  if (const auto* box = dialog.findChild<QCheckBox*>(kReadOnlyBox)) {
    // The dialog is never shown here, so isVisible would be false for each child; isHidden reports
    // only a widget hidden by itself.
    s.ReadOnlyBoxShown = !box->isHidden();
    s.ReadOnlyBoxTicked = box->isChecked();
  }
  if (const auto* sidebar = dialog.findChild<QWidget*>("sidebar")) s.PlacesBar = !sidebar->isHidden();
  // SetUp fixes the size by making minimum and maximum equal, which this comparison detects.
  s.Resizable = dialog.isSizeGripEnabled() && dialog.minimumSize() != dialog.maximumSize();
  s.HiddenShown = (dialog.filter() & QDir::Hidden) != 0;
  s.ResolveLinks = !dialog.testOption(QFileDialog::DontResolveSymlinks);
  s.ToolkitDialog = dialog.testOption(QFileDialog::DontUseNativeDialog);
  return s;
}

TFileDialogPictures FileDialogPictures(const TFileDialogRequest& r) {
  EnsureApplication();
  QFileDialog dialog;
  SetUp(dialog, r);
  dialog.show();
  // Layout and painting happen in the event loop; these rounds let them finish before the widgets
  // are grabbed.
  for (int k = 0; k < 20; ++k) QApplication::processEvents();
  TFileDialogPictures p;
  // This name and the others looked up below, except the read-only box, are those of Qt's own
  // dialog widgets. One that is not found leaves its part of the result at its default.
  auto* folder = dialog.findChild<QComboBox*>("lookInCombo");
  if (folder) p.Folder = BitmapOfImage(folder->grab().toImage());
  if (auto* filter = dialog.findChild<QComboBox*>("fileTypeCombo")) p.Filter = BitmapOfImage(filter->grab().toImage());
  if (auto* box = dialog.findChild<QCheckBox*>(kReadOnlyBox)) p.ReadOnlyBox = BitmapOfImage(box->grab().toImage());
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox"))
    if (auto* accept = buttons->button(r.Save ? QDialogButtonBox::Save : QDialogButtonBox::Open); accept && folder) {
      // The centre of the accept button measured from the top left corner of the folder box. With
      // the box at (60, 10) and the centre at (420, 300) the result is (360, 290).
      const QPoint at = accept->mapTo(&dialog, accept->rect().center()) - folder->mapTo(&dialog, QPoint(0, 0));
      p.AcceptX = at.x(), p.AcceptY = at.y();
    }
  dialog.hide();
  return p;
}

}  // namespace kv::platform
