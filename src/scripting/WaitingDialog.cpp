#include "scripting/WaitingDialog.h"

#include "scripting/waiting.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

WaitingDialog::WaitingDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_label(new QLabel(this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
{
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(tr("K.E.L.P"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(240);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_cancel, 0, Qt::AlignCenter);
    m_cancel->hide();
    // The box comes up while the user is busy elsewhere: a Return or a space
    // meant for the field being typed in must not stop the script. Only a
    // click cancels.
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        requestScriptCancel();
        m_cancel->setEnabled(false);
    });
}

void WaitingDialog::pushLabel(const QString& text, bool cancellable)
{
    m_labels.append(Label{text, cancellable});
    showTop();
}

bool WaitingDialog::popLabel()
{
    if (!m_labels.isEmpty())
        m_labels.removeLast();
    if (m_labels.isEmpty())
        return false;
    showTop();
    return true;
}

void WaitingDialog::showTop()
{
    m_label->setText(m_labels.last().text);
    m_cancel->setVisible(m_labels.last().cancellable);
    m_cancel->setEnabled(true);
}

QString WaitingDialog::labelText() const
{
    return m_label->text();
}

void WaitingDialog::reject()
{
    // Escape would only hide it while the job goes on; nor does it cancel,
    // as it may be meant for what the user was doing when the box came.
}

void WaitingDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
