#ifndef SCRIPTQUERYVECTORVALUEDIALOG_H
#define SCRIPTQUERYVECTORVALUEDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

class Ui_ScriptQueryVectorValueDialog;

// Modal question for two numbers, typed as text ("x, y"). The dialog itself
// validates nothing: its users split and convert the entered text.
class ScriptQueryVectorValueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptQueryVectorValueDialog(QWidget* parent = nullptr);
    ~ScriptQueryVectorValueDialog() override;

    void setExplanation(const QString& text);
    // Shows the text with all of it selected, so typing replaces it.
    void setInitialValue(const QString& text);
    QString getEnteredString() const;

private:
    std::unique_ptr<Ui_ScriptQueryVectorValueDialog> m_ui;
};

#endif
