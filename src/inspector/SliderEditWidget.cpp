/*
 * Keeps a slider and its label in step and turns the slider's raw events into two signals: one per
 * user change of value, one when that change is over. A drag ends through the slider's own
 * release. Keys, groove clicks and the wheel set m_pending instead, which finishPendingChange
 * later clears and reports.
 */
#include "inspector/SliderEditWidget.h"

#include "app/ScopedValue.h"
#include "app/process.h"

#include "ui_SliderEditWidget.h"

#include <QKeyEvent>
#include <QTimer>

SliderEditWidget::SliderEditWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui::SliderEditWidget), m_wheelTimer(new QTimer(this))
{
    // setupUi also connects the on_slider_ slots by object name, so renaming the slider or those
    // slots drops the connection without a compile error.
    ui->setupUi(this);
    ui->slider->installEventFilter(this);
    m_wheelTimer->setSingleShot(true);
    m_wheelTimer->setInterval(400);
    connect(m_wheelTimer, &QTimer::timeout, this, &SliderEditWidget::finishPendingChange);
}

SliderEditWidget::~SliderEditWidget()
{
    if (m_listener && !g_shuttingDown)
        m_listener->onSliderDestroyed(static_cast<MaxPointsSlider*>(this));
    delete ui;
}

void SliderEditWidget::setMaximum(int maximum)
{
    Q_ASSERT_X(isOnGuiThread(), "SliderEditWidget::setMaximum", "widgets belong to the GUI thread");
    ScopedValue<bool> programmatic(m_settingValue, true);
    // Lowering the maximum from 100 to 50 with the slider at 80 moves it to 50; the slot then
    // updates the label but emits nothing.
    ui->slider->setMaximum(maximum);
}

void SliderEditWidget::setValue(int value)
{
    Q_ASSERT_X(isOnGuiThread(), "SliderEditWidget::setValue", "widgets belong to the GUI thread");
    ScopedValue<bool> programmatic(m_settingValue, true);
    ui->slider->setValue(value);
    // The slider emits nothing when the value equals its current one, so the slot can't be relied
    // on to replace a text left by setLabelText.
    ui->label->setText(QStringLiteral("%1").arg(value));
}

void SliderEditWidget::setLabelText(QString text)
{
    ui->label->setText(text);
}

int SliderEditWidget::value() const
{
    return ui->slider->value();
}

void SliderEditWidget::on_slider_valueChanged(int value)
{
    ui->label->setText(QStringLiteral("%1").arg(value));
    // A value the program puts in (or the range clamps it to) is no change
    // of the user's: nothing previews or records it.
    if (m_settingValue)
        return;
    // A drag ends with the slider's own release.
    if (!ui->slider->isSliderDown())
        m_pending = true;
    emit valueChanged(value);
}

void SliderEditWidget::on_slider_sliderReleased()
{
    // Cleared here so that the call queued by the same mouse release finds nothing left to report.
    m_pending = false;
    emit sliderReleased(ui->slider->value());
}

void SliderEditWidget::finishPendingChange()
{
    if (!m_pending)
        return;
    // Cleared before the signal, so a wheel timer that runs out after the focus has left doesn't
    // report the change twice.
    m_pending = false;
    emit sliderReleased(ui->slider->value());
}

bool SliderEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->slider) {
        switch (event->type()) {
        case QEvent::KeyRelease:
            // A held key can send repeated releases; only the real one ends the change.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                QTimer::singleShot(0, this, &SliderEditWidget::finishPendingChange);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::FocusOut:
            // After the slider has handled it: a drag signals its own release.
            QTimer::singleShot(0, this, &SliderEditWidget::finishPendingChange);
            break;
        case QEvent::Wheel:
            // Each wheel step restarts the 400 ms, so a run of quick steps ends as one change.
            m_wheelTimer->start();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
