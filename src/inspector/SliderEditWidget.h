#ifndef SLIDEREDITWIDGET_H
#define SLIDEREDITWIDGET_H

#include "items/SliderWidgetListener.h"

#include <QWidget>

class QTimer;
namespace Ui {
class SliderEditWidget;
}

// The slider cell of a path's "Max points" and "Min angle": a value label and
// a slider. Every value change is signalled at once (a live preview); the end
// of each change the user makes (letting go of the handle, of a key or of a
// groove click, leaving the cell, a pause after the wheel) is signalled once
// with sliderReleased, so that a change is recorded once, whatever moved it.
// Values set through setValue and setMaximum are not the user's: neither
// valueChanged nor sliderReleased follows them. GUI thread only.
class SliderEditWidget : public QWidget, public MaxPointsSlider
{
    Q_OBJECT

public:
    explicit SliderEditWidget(QWidget* parent = nullptr);
    ~SliderEditWidget() override;

    void setListener(SliderWidgetListener* listener) override { m_listener = listener; }
    SliderWidgetListener* getListener() const { return m_listener; }
    void setMaximum(int maximum) override;
    void setValue(int value) override;
    void setLabelText(QString text);
    int value() const;

signals:
    void valueChanged(int value);
    void sliderReleased(int value);

private slots:
    void on_slider_valueChanged(int value);
    void on_slider_sliderReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ends a change made by keys, groove clicks or the wheel.
    void finishPendingChange();

    Ui::SliderEditWidget* ui;
    SliderWidgetListener* m_listener = nullptr;
    bool m_settingValue = false;
    bool m_pending = false;
    QTimer* m_wheelTimer;
};

#endif
