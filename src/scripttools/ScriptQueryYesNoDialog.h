/*
 * Declares the yes/no prompt, which hands back no data: callers set the explanation, run it and
 * look at whether it was accepted.
 */
#ifndef SCRIPTQUERYYESNODIALOG_H
#define SCRIPTQUERYYESNODIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

class Ui_ScriptQueryYesNoDialog;

// Modal yes/no question: Yes accepts; No and Escape reject.
class ScriptQueryYesNoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptQueryYesNoDialog(QWidget* parent = nullptr);
    ~ScriptQueryYesNoDialog() override;

    void setExplanation(const QString& text);

private:
    std::unique_ptr<Ui_ScriptQueryYesNoDialog> m_ui;
};

#endif
