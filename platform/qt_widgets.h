#pragma once
// Inside the platform layer only: the Qt widgets behind native windows, pointers and fonts.
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::platform {

inline QWidget* ToQt(TNativeWindow* window) { return reinterpret_cast<QWidget*>(window); }
inline TNativeWindow* FromQt(QWidget* widget) { return reinterpret_cast<TNativeWindow*>(widget); }

// The pointer shape of a cursor value (built-in or from the application's cursor table).
QCursor QtCursorOf(int cursor);
// The Qt font of a system font (raster faces by their names).
QFont MakeQtFont(const TFont& font);
// The widget's pixels as the window system would show them.
TBitmap GrabWidget(QWidget* widget);
// A control whose window paints nothing of its own: what lies beneath shows through, under
// the widgets placed on it.
void SetSeeThrough(TCanvasControl& control, bool value);
// A control's colours and font on its widget: the background filled when `opaque`, the text
// in the font's colour, greyed while disabled.
void ApplyControlLook(QWidget* widget, TColor background, const TFont& font, bool opaque);
// A copy of an image's pixels.
TBitmap BitmapOfImage(const QImage& image);
// An RGB colour as a style sheet names it.
QString QtColorName(TColor color);
// A dialog window is owned by the application's main form while there is one.
void OwnByMainForm(QWidget& dialog);
// The application's main form's window, null without one (a parent for Qt's own dialogs).
QWidget* MainFormWidget();
// A left click (press and release) at a point of a widget, as the window system delivers it.
void SendLeftClick(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace kv::platform
