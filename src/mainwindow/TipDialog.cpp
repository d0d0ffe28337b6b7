/*
 * Shows a message in a dialog of fixed size, with a check box whose state can be asked for.
 */
#include "mainwindow/TipDialog.h"

#include "ui_TipDialog.h"

#include <QPushButton>

TipDialog::TipDialog(QWidget* parent, QString title, QString message)
    : QDialog(parent)
    , m_ui(new Ui::TipDialog)
{
    // Has to come first: the label and the button used below exist only after it.
    m_ui->setupUi(this);
    setTitleText(title);
    setMessageText(message);
    setFixedSize(400, 200);
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setFocus();
}

TipDialog::~TipDialog() = default;

void TipDialog::setTitleText(const QString& title)
{
    setWindowTitle(title);
}

void TipDialog::setMessageText(const QString& message)
{
    m_ui->label->setText(message);
}

bool TipDialog::isStopTellingMeChecked() const
{
    return m_ui->stopTellingMeCheckBox->isChecked();
}

void TipDialog::setValueFalse()
{
    // Without a flag to point to, the call does nothing.
    if (m_flag)
        *m_flag = false;
}
