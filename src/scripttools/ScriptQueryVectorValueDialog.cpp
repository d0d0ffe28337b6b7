#include "scripttools/ScriptQueryVectorValueDialog.h"

#include "ui_ScriptQueryVectorValueDialog.h"

ScriptQueryVectorValueDialog::ScriptQueryVectorValueDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ScriptQueryVectorValueDialog)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Vector value"));
    // No close or maximize button: Escape is the way to cancel.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint)
                   & ~(Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint));
}

ScriptQueryVectorValueDialog::~ScriptQueryVectorValueDialog() = default;

void ScriptQueryVectorValueDialog::setExplanation(const QString& text)
{
    m_ui->explanationLabel->setText(text);
}

void ScriptQueryVectorValueDialog::setInitialValue(const QString& text)
{
    m_ui->valueLineEdit->setText(text);
    m_ui->valueLineEdit->selectAll();
}

QString ScriptQueryVectorValueDialog::getEnteredString() const
{
    return m_ui->valueLineEdit->text();
}
