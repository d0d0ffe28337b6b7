/*
 * Filters the application's key presses and redirects a plain space to the editor canvas under the
 * mouse. A press is let through untouched when a check fails: another key, a modifier, a repeat, a
 * text field, an open popup or modal window, or no canvas of this window under the mouse.
 * Otherwise the canvas gets the focus and a copy of the press.
 */
#include "mainwindow/SpaceKeyToViewUnderMouse.h"

#include "views/DocumentCanvas.h"
#include "views/EditorView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool takesText(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<QAbstractSpinBox*>(widget) != nullptr;
}

// The editor view whose canvas the widget is.
EditorView* editorViewOfCanvas(QWidget* widget)
{
    if (!qobject_cast<DocumentCanvas*>(widget))
        return nullptr;
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto* view = qobject_cast<EditorView*>(up))
            return view->getCanvas() == widget ? view : nullptr;
    }
    return nullptr;
}

} // namespace

SpaceKeyToViewUnderMouse::SpaceKeyToViewUnderMouse(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool SpaceKeyToViewUnderMouse::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier || key->isAutoRepeat())
        return false;
    // The filter also sees events sent to objects that are not widgets; the cast drops those.
    auto* focused = qobject_cast<QWidget*>(watched);
    if (!focused || focused->window() != m_window || QApplication::activePopupWidget()
        || QApplication::activeModalWidget() || takesText(focused))
        return false;
    QWidget* under = QApplication::widgetAt(QCursor::pos());
    EditorView* view = editorViewOfCanvas(under);
    // The copy sent below passes through this filter again. By then the canvas is both the
    // receiver and the widget under the mouse, so this check lets it through instead of sending it
    // on without end.
    if (!view || under == focused || under->window() != m_window)
        return false;
    DocumentCanvas* canvas = view->getCanvas();
    canvas->setFocus(Qt::MouseFocusReason);
    QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                    key->nativeModifiers(), key->text());
    QCoreApplication::sendEvent(canvas, &press);
    // Swallows the first press, so that the focused widget, a button for instance, does not act on
    // it too.
    return true;
}
