/*
 * Asks for a line of text, with an explanation above a preset answer, and returns the field's
 * content unchanged.
 */
#include "scripttools/ScriptQueryStringValueDialog.h"

#include "scripttools/scriptQueryDialogForm.h"
#include "ui_ScriptQueryStringValueDialog.h"

ScriptQueryStringValueDialog::ScriptQueryStringValueDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ScriptQueryStringValueDialog)
{
    setUpScriptQueryDialog(this, *m_ui, tr("String value"));
}

// Defined here because unique_ptr needs the complete form class to delete it.
ScriptQueryStringValueDialog::~ScriptQueryStringValueDialog() = default;

void ScriptQueryStringValueDialog::setExplanation(const QString& text)
{
    m_ui->explanationLabel->setText(text);
}

void ScriptQueryStringValueDialog::setInitialValue(const QString& text)
{
    m_ui->valueLineEdit->setText(text);
    // With everything selected, the first key typed replaces the preset.
    m_ui->valueLineEdit->selectAll();
}

QString ScriptQueryStringValueDialog::getEnteredString() const
{
    return m_ui->valueLineEdit->text();
}
