/*
 * Runs the find, replace, symbol and font dialogs, each built on the spot, shown modally and read
 * once it closes. Callers pass the starting values in and get the choices back as a new value or,
 * for replace, in the state they passed. Except for the names of the symbol dialog's font, caller
 * text goes through Q on the way into Qt and through A on the way out. SymbolItemDelegate paints
 * the symbol grid from pictures that QtSymbolDialog stores in the list items.
 */
#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDialog>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/codepage.h"
#include "platform/qt_image.h"
#include "platform/search_dialogs.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

// Qt strings are built from UTF-8, so code page text is converted first; A makes the same trip
// backwards. Passing such bytes straight to fromStdString would garble any letter outside ASCII.
QString Q(const std::string& ansi) { return QString::fromStdString(ToUtf8(ansi)); }
std::string A(const QString& s) { return FromUtf8(s.toStdString()); }

}  // namespace

// The on-screen dialogs behind search_dialogs.h.
std::optional<TFindRequest> QtFindDialog(const TFindRequest& r) {
  // The dialog lives on the stack and the widgets on the heap. Adding them to its layout makes
  // them its children, so they are deleted with it, and their values must be read before the
  // function returns.
  QDialog dialog;
  OwnByMainForm(dialog);
  dialog.setWindowTitle(QString::fromUtf8("Найти"));
  auto* layout = new QGridLayout(&dialog);
  auto* pattern = new QLineEdit(Q(r.Pattern));
  auto* matchCase = new QCheckBox(QString::fromUtf8("С учетом регистра"));
  auto* whole = new QCheckBox(QString::fromUtf8("Только слово целиком"));
  // Radio buttons with one parent exclude each other, so checking one is enough and only down has
  // to be read at the end.
  auto* up = new QRadioButton(QString::fromUtf8("Вверх"));
  auto* down = new QRadioButton(QString::fromUtf8("Вниз"));
  matchCase->setChecked(r.MatchCase);
  whole->setChecked(r.WholeWord);
  (r.Down ? down : up)->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addWidget(new QLabel(QString::fromUtf8("Образец :")), 0, 0);
  layout->addWidget(pattern, 0, 1, 1, 2);
  layout->addWidget(matchCase, 1, 0);
  layout->addWidget(whole, 2, 0);
  layout->addWidget(up, 1, 1);
  layout->addWidget(down, 2, 1);
  layout->addWidget(buttons, 3, 0, 1, 3);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel, Esc and closing the window all end here, and the caller's request stays untouched.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return TFindRequest{A(pattern->text()), down->isChecked(), matchCase->isChecked(), whole->isChecked()};
}

// Returns 1 for a single replacement, 6 for replacing all and 2 for cancel. The fields of s are
// updated whatever the result, so text typed before a cancel is kept in the state.
int QtReplaceDialog(TReplaceDialogState& s) {
  QDialog dialog;
  OwnByMainForm(dialog);
  dialog.setWindowTitle(QString::fromUtf8("Замена"));
  auto* layout = new QGridLayout(&dialog);
  auto combo = [](const std::string& text, const std::vector<std::string>& list) {
    auto* c = new QComboBox;
    c->setEditable(true);
    for (const std::string& item : list) c->addItem(Q(item));
    // Must follow the items: the first item added to an empty combo box becomes current and puts
    // its own text in the edit field.
    c->setEditText(Q(text));
    return c;
  };
  QComboBox* pattern = combo(s.Pattern, s.Patterns);
  QComboBox* replacement = combo(s.Replacement, s.Replacements);
  auto* matchCase = new QCheckBox(QString::fromUtf8("С учетом &регистра"));
  auto* whole = new QCheckBox(QString::fromUtf8("Только &слово целиком"));
  auto* ask = new QCheckBox(QString::fromUtf8("Запрос &при замене"));
  auto* up = new QRadioButton(QString::fromUtf8("Ввер&х"));
  auto* down = new QRadioButton(QString::fromUtf8("В&низ"));
  matchCase->setChecked(s.MatchCase);
  whole->setChecked(s.WholeWord);
  ask->setChecked(s.Ask);
  (s.Down ? down : up)->setChecked(true);
  auto* one = new QPushButton(QString::fromUtf8("&Заменить"));
  auto* all = new QPushButton(QString::fromUtf8("Заменить &все"));
  auto* cancel = new QPushButton(QString::fromUtf8("&Отмена"));
  one->setDefault(true);
  layout->addWidget(new QLabel(QString::fromUtf8("О&бразец :")), 0, 0);
  layout->addWidget(pattern, 0, 1, 1, 2);
  layout->addWidget(new QLabel(QString::fromUtf8("З&аменить на :")), 1, 0);
  layout->addWidget(replacement, 1, 1, 1, 2);
  layout->addWidget(matchCase, 2, 0);
  layout->addWidget(whole, 3, 0);
  layout->addWidget(ask, 4, 0);
  layout->addWidget(up, 2, 1);
  layout->addWidget(down, 3, 1);
  layout->addWidget(one, 5, 0);
  layout->addWidget(all, 5, 1);
  layout->addWidget(cancel, 5, 2);
  // Each button ends exec with its own code through done, so the usual accepted and rejected
  // results are not used for them.
  QObject::connect(one, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
  QObject::connect(all, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(6); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(2); });
  const int result = dialog.exec();
  s.Pattern = A(pattern->currentText());
  s.Replacement = A(replacement->currentText());
  s.MatchCase = matchCase->isChecked();
  s.WholeWord = whole->isChecked();
  s.Ask = ask->isChecked();
  s.Down = down->isChecked();
  // Esc or the window's close button ends exec with 0 (QDialog::Rejected), which is reported as 2
  // like the cancel button.
  return result == 1 || result == 6 ? result : 2;
}

namespace {

// Qt leaves the roles from UserRole up to applications, so the picture does not collide with an
// item's text or icon.
constexpr int kPictureRole = Qt::UserRole;

// Draws each symbol as an owner-drawn list box does: the item's rectangle filled, its picture
// in the middle; the chosen one in the selection's colours.
class SymbolItemDelegate : public QStyledItemDelegate {
 public:
  explicit SymbolItemDelegate(QSize item, QObject* parent) : QStyledItemDelegate(parent), item_(item) {}

  // The same size for every item, equal to the list's grid size, so the rows match the height
  // worked out in QtSymbolDialog.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return item_; }

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
    const bool chosen = o.state & QStyle::State_Selected;
    const QColor back = chosen ? o.palette.color(QPalette::Highlight) : QColor(Qt::white);
    const QColor ink = chosen ? o.palette.color(QPalette::HighlightedText) : QColor(Qt::black);
    p->fillRect(o.rect, back);
    // A QImage shares its pixels until one copy is written to. The recolouring below therefore
    // changes this local picture, not the one kept in the item.
    QImage picture = index.data(kPictureRole).value<QImage>();
    // An item without a picture shows its character in the list's font.
    if (picture.isNull()) {
      p->setFont(o.font);
      p->setPen(ink);
      p->drawText(o.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
      return;
    }
    if (chosen) {
      // The pictures are black on white: white becomes the background, the rest the ink.
      picture = picture.convertToFormat(QImage::Format_RGB32);
      for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // The mask drops the top byte, so only the colour is compared. Pure white turns into the
        // background and any other shade, even 0xFEFEFE, into full ink, so grey edges come out
        // solid while an item is chosen. The cast to QRgb relies on the 32-bit format set above.
        for (int x = 0; x < picture.width(); ++x) line[x] = (line[x] & 0xFFFFFFu) == 0xFFFFFFu ? back.rgb() : ink.rgb();
      }
    }
    // Half the spare room goes on each side: a 16 pixel picture in a 20 pixel item starts 2 pixels
    // in. A picture larger than the item gets a negative offset and sticks out evenly.
    p->drawImage(o.rect.left() + (o.rect.width() - picture.width()) / 2,
                 o.rect.top() + (o.rect.height() - picture.height()) / 2, picture);
  }

 private:
  QSize item_;
};

}  // namespace

// Row i of the list stands for symbols[i], with or without a picture, and the result is looked up
// by row. Anything that skips, sorts or adds rows would return the wrong character.
std::optional<char> QtSymbolDialog(const std::string& symbols, const std::string& font,
                                   const std::vector<TBitmap>& cells, const TSymbolGrid& grid) {
  QDialog dialog;
  OwnByMainForm(dialog);
  dialog.setWindowTitle(QString::fromUtf8("Специальные символы"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(4, 4, 4, 4);
  // The dialog takes the size of the grid and the buttons, whatever the frame and the font.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto* list = new QListWidget;
  const QSize item(grid.ItemWidth, grid.ItemHeight);
  list->setViewMode(QListView::IconMode);
  list->setMovement(QListView::Static);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);  // laid out again at the grid's size
  list->setUniformItemSizes(true);
  list->setGridSize(item);
  list->setItemDelegate(new SymbolItemDelegate(item, list));
  // Without scroll bars the list must be large enough to show all its rows, which the fixed size
  // below sees to.
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, Qt::white);
  list->setPalette(palette);
  // The system's faces ("KTW_HELV16") are served by the raster face table.
  QFont face(QString::fromStdString(font));
  if (const TRasterFace* raster = FindRasterFace(font)) {
    face = QFont(raster->family);
    face.setPixelSize(raster->pixelSize);
  }
  list->setFont(face);
  for (size_t i = 0; i < symbols.size(); ++i) {
    // cells may be shorter than symbols or hold empty bitmaps; those symbols fall back to text.
    const QImage* picture = i < cells.size() && !cells[i].Empty() ? &cells[i].impl().image.Pixels() : nullptr;
    if (!picture) {
      list->addItem(Q(std::string(1, symbols[i])));
      continue;
    }
    auto* entry = new QListWidgetItem(QIcon(QPixmap::fromImage(*picture)), QString());
    // The delegate paints from this full picture, not from the icon.
    entry->setData(kPictureRole, *picture);
    list->addItem(entry);
  }
  const int columns = std::max(1, grid.Columns);
  // Rounds up: 20 symbols in 16 columns give (20 + 15) / 16 = 2 rows. An empty string would give
  // 0, so one row is the least, and a column count below 1 is raised first to keep the division
  // valid.
  const int rows = std::max(1, (static_cast<int>(symbols.size()) + columns - 1) / columns);
  const int frame = list->frameWidth();
  // The list wraps an item that would end on its last pixel: one pixel more keeps the row.
  list->setFixedSize(columns * item.width() + 1 + 2 * frame, rows * item.height() + 2 * frame);
  list->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox;
  buttons->addButton(QString::fromUtf8("Вставить"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QString::fromUtf8("Отменить"), QDialogButtonBox::RejectRole);
  layout->addWidget(list, 0, Qt::AlignHCenter);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A double click on a symbol takes it at once, like the insert button.
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  // The list gets the keyboard, so the arrow keys move the choice as soon as the dialog opens.
  list->setFocus();
  // An empty list has no current row (-1), which must not reach the index below.
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  return symbols[static_cast<size_t>(list->currentRow())];
}

std::optional<TFontRequest> QtFontDialog(const TFontRequest& r) {
  bool ok = false;
  QFontDialog::FontDialogOptions options;
  if (r.FixedPitchOnly) options |= QFontDialog::MonospacedFonts;
  const QFont font = QFontDialog::getFont(&ok, QFont(Q(r.Family), r.PointSize), nullptr, QString(), options);
  // On cancel getFont returns the starting font, so only ok tells a cancel from an unchanged
  // choice.
  if (!ok) return std::nullopt;
  // FixedPitchOnly only narrows the list offered; it is handed back as it came.
  return TFontRequest{A(font.family()), font.pointSize(), r.FixedPitchOnly};
}

}  // namespace kv::platform
