#ifndef SCRIPTQUERYSTRINGVALUEDIALOG_H
#define SCRIPTQUERYSTRINGVALUEDIALOG_H

#include <QDialog>
#include <QString>

#include <memory>

class Ui_ScriptQueryStringValueDialog;

// Modal question for a line of text.
class ScriptQueryStringValueDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptQueryStringValueDialog(QWidget* parent = nullptr);
    ~ScriptQueryStringValueDialog() override;

    void setExplanation(const QString& text);
    // Shows the text with all of it selected, so typing replaces it.
    void setInitialValue(const QString& text);
    QString getEnteredString() const;

private:
    std::unique_ptr<Ui_ScriptQueryStringValueDialog> m_ui;
};

#endif
