/*
 * Shows an explanation and a starting number, and hands back the typed text unconverted, so
 * parsing is the caller's task.
 */
#include "scripttools/ScriptQueryNumericValueDialog.h"

#include "scripttools/scriptQueryDialogForm.h"
#include "ui_ScriptQueryNumericValueDialog.h"

ScriptQueryNumericValueDialog::ScriptQueryNumericValueDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ScriptQueryNumericValueDialog)
{
    setUpScriptQueryDialog(this, *m_ui, tr("Numeric value"));
}

ScriptQueryNumericValueDialog::~ScriptQueryNumericValueDialog() = default;

void ScriptQueryNumericValueDialog::setExplanation(const QString& text)
{
    m_ui->explanationLabel->setText(text);
}

void ScriptQueryNumericValueDialog::setInitialValue(float value)
{
    // Six digits hide the noise of widening: 0.1f shows as "0.1", not 0.10000000149.
    m_ui->valueLineEdit->setText(QStringLiteral("%1").arg(double(value)));
    m_ui->valueLineEdit->selectAll();
}

QString ScriptQueryNumericValueDialog::getEnteredString() const
{
    return m_ui->valueLineEdit->text();
}
