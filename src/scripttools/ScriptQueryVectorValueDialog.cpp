/*
 * Builds the form of the two-number prompt and passes text in and out of it unparsed; the caller
 * sets the explanation and start text before running it and reads the entry afterwards.
 */
#include "scripttools/ScriptQueryVectorValueDialog.h"

#include "scripttools/scriptQueryDialogForm.h"
#include "ui_ScriptQueryVectorValueDialog.h"

ScriptQueryVectorValueDialog::ScriptQueryVectorValueDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ScriptQueryVectorValueDialog)
{
    setUpScriptQueryDialog(this, *m_ui, tr("Vector value"));
}

// Defined here because unique_ptr needs the complete form type to delete it.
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
