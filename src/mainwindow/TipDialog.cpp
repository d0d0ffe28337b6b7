#include "mainwindow/TipDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TipDialog::TipDialog(QWidget* parent, QString title, QString text)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    layout->addWidget(label);
    m_stopTellingMe = new QCheckBox(tr("I knew that, don't tell me again."), this);
    layout->addWidget(m_stopTellingMe);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

bool TipDialog::isStopTellingMeChecked() const
{
    return m_stopTellingMe->isChecked();
}

void TipDialog::setValueFalse()
{
    if (m_flag)
        *m_flag = false;
}
