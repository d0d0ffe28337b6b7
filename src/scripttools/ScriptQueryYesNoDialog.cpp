/*
 * Sets up the confirm form and fills in its question; the answer is the dialog's result code
 * alone.
 */
#include "scripttools/ScriptQueryYesNoDialog.h"

#include "scripttools/scriptQueryDialogForm.h"
#include "ui_ScriptQueryYesNoDialog.h"

ScriptQueryYesNoDialog::ScriptQueryYesNoDialog(QWidget* parent)
    : QDialog(parent), m_ui(new Ui_ScriptQueryYesNoDialog)
{
    setUpScriptQueryDialog(this, *m_ui, tr("Confirm"));
}

// Needs the complete form type, which the header only declares.
ScriptQueryYesNoDialog::~ScriptQueryYesNoDialog() = default;

void ScriptQueryYesNoDialog::setExplanation(const QString& text)
{
    m_ui->explanationLabel->setText(text);
}
