#include "scripting/WaitingDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

WaitingDialog::WaitingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_label(new QLabel(this))
{
    setWindowModality(Qt::ApplicationModal);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(240);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
}

void WaitingDialog::pushLabel(const QString& text)
{
    m_labels.append(text);
    m_label->setText(text);
}

bool WaitingDialog::popLabel()
{
    if (!m_labels.isEmpty())
        m_labels.removeLast();
    if (m_labels.isEmpty())
        return false;
    m_label->setText(m_labels.last());
    return true;
}

QString WaitingDialog::labelText() const
{
    return m_label->text();
}

void WaitingDialog::reject()
{
    // Escape would only hide it while the job goes on.
}

void WaitingDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
