#ifndef CHECKBOXBUTTONWIDGET_H
#define CHECKBOXBUTTONWIDGET_H

#include <QVariant>
#include <QWidget>

namespace Ui {
class CheckboxButtonWidget;
}

// The sampler's edge refresh cell: an "Auto" check box and a "Refresh now" button.
class CheckboxButtonWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CheckboxButtonWidget(QWidget* parent = nullptr);
    ~CheckboxButtonWidget() override;

    // The check state from a number or its text ("0", "1" partial, "2");
    // no signal follows.
    void setCheckValue(QVariant value);
    int getCheckValue() const;

signals:
    // Only from the user's click.
    void toggled(bool checked);
    void buttonClicked();

private slots:
    void on_pushButton_clicked();
    void on_checkBox_clicked(bool checked);

private:
    Ui::CheckboxButtonWidget* ui;
};

#endif
