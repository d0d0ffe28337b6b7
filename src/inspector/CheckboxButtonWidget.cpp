/*
 * Joins a check box and a push button in one widget and passes the user's clicks on as its own
 * signals.
 */
#include "inspector/CheckboxButtonWidget.h"

#include "ui_CheckboxButtonWidget.h"

CheckboxButtonWidget::CheckboxButtonWidget(QWidget* parent) : QWidget(parent), ui(new Ui::CheckboxButtonWidget)
{
    // setupUi also connects the on_..._clicked slots by name, so slots and form children must be
    // renamed together.
    ui->setupUi(this);
}

CheckboxButtonWidget::~CheckboxButtonWidget()
{
    delete ui;
}

void CheckboxButtonWidget::setCheckValue(QVariant value)
{
    // Text that is no number converts to 0, unchecked.
    ui->checkBox->setCheckState((Qt::CheckState)value.toInt());
}

int CheckboxButtonWidget::getCheckValue() const
{
    return (int)ui->checkBox->checkState();
}

void CheckboxButtonWidget::on_pushButton_clicked()
{
    emit buttonClicked();
}

void CheckboxButtonWidget::on_checkBox_clicked(bool checked)
{
    ui->checkBox->setChecked(checked);
    emit toggled(checked);
}
