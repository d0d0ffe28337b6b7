#ifndef TIPDIALOG_H
#define TIPDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class TipDialog;
}

// A modal tip with its "don't tell me again" box and an OK button.
class TipDialog : public QDialog
{
    Q_OBJECT

public:
    TipDialog(QWidget* parent, QString title, QString message);
    ~TipDialog() override;

    void setTitleText(const QString& title);
    void setMessageText(const QString& message);
    bool isStopTellingMeChecked() const;
    // The caller's show-tip preference, cleared by setValueFalse.
    void setValueToSetFalse(bool* flag) { m_flag = flag; }
    void setValueFalse();
    // False once the preference went off while the tip waited to be shown.
    bool isStillWanted() const { return !m_flag || *m_flag; }

private:
    bool* m_flag = nullptr;
    std::unique_ptr<Ui::TipDialog> m_ui;
};

#endif
