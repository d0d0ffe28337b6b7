#ifndef SCRIPTQUERYNUMERICVALUEDIALOG_H
#define SCRIPTQUERYNUMERICVALUEDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

class Ui_ScriptQueryNumericValueDialog;

// Modal question for a number, typed as text; the dialog validates nothing.
class ScriptQueryNumericValueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptQueryNumericValueDialog(QWidget* parent = nullptr);
    ~ScriptQueryNumericValueDialog() override;

    void setExplanation(const QString& text);
    // Shows the number with six significant digits, all of it selected.
    void setInitialValue(float value);
    QString getEnteredString() const;

private:
    std::unique_ptr<Ui_ScriptQueryNumericValueDialog> m_ui;
};

#endif
