/*
 * Keeps unfocused input boxes from changing value when the wheel turns over them, by giving each
 * box an event filter and a focus policy without the wheel.
 */
#include "inspector/wheelNeedsFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {
bool stepsWithWheel(const QWidget* widget)
{
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget);
}

class UnfocusedWheelFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        // The cast holds because guard installs this filter on widgets only.
        auto* box = static_cast<QWidget*>(watched);
        if (box->hasFocus() || box->isAncestorOf(QApplication::focusWidget()))
            return false;
        // Ignored and kept from the box, the event goes on to the parents.
        event->ignore();
        return true;
    }
};

void guard(QWidget* box)
{
    // WheelFocus contains the StrongFocus bits, so the whole mask is compared; Tab and click still
    // give focus.
    if ((box->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        box->setFocusPolicy(Qt::StrongFocus);
    // The box owns its filter, which is deleted with it.
    box->installEventFilter(new UnfocusedWheelFilter(box));
}
} // namespace

void wheelNeedsFocus(QWidget* widget)
{
    if (stepsWithWheel(widget))
        guard(widget);
    // Covers only children that exist at the time of the call.
    for (QWidget* inner : widget->findChildren<QWidget*>())
        if (stepsWithWheel(inner))
            guard(inner);
}
