/*
 * Turns spin boxes to C-locale number text without group separators, and lets boxes for fractions
 * accept the user's own decimal sign. usePlainNumbers gathers the boxes; makePlain sets each one's
 * locale and gives a QDoubleSpinBox an event filter, which replaces the typed sign with a point
 * before the box sees the key.
 */
#include "views/plainNumberBoxes.h"

#include "app/numberText.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>

namespace {
QLocale plainLocale()
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// A typed decimal comma goes on as a point; the box's own validator would
// drop it, and the digits after it would then multiply the value.
class DecimalCommaFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QChar decimal = userDecimalPoint();
        if (decimal == QLatin1Char('.') || key->text() != QString(decimal))
            return false;
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, key->modifiers(), QStringLiteral("."), key->isAutoRepeat(),
                        ushort(key->count()));
        // The replacement passes through this filter too, but its text is a point, which differs
        // from the decimal sign here, so it reaches the box without recursing.
        QCoreApplication::sendEvent(watched, &point);
        return true;
    }
};

void makePlain(QAbstractSpinBox* box)
{
    box->setLocale(plainLocale());
    // The box is the filter's parent, so the filter is destroyed with it.
    if (qobject_cast<QDoubleSpinBox*>(box))
        box->installEventFilter(new DecimalCommaFilter(box));
}
} // namespace

void usePlainNumbers(QWidget* widget)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget))
        makePlain(box);
    for (QAbstractSpinBox* inner : widget->findChildren<QAbstractSpinBox*>())
        makePlain(inner);
}
