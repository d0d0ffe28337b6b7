#ifndef TIPDIALOG_H
#define TIPDIALOG_H

#include <QDialog>

class QCheckBox;

// A modal tip with its "don't tell me again" box and an OK button.
class TipDialog : public QDialog
{
    Q_OBJECT

public:
    TipDialog(QWidget* parent, QString title, QString text);

    bool isStopTellingMeChecked() const;
    // The caller's show-tip preference, cleared by setValueFalse.
    void setValueToSetFalse(bool* flag) { m_flag = flag; }
    void setValueFalse();

private:
    QCheckBox* m_stopTellingMe;
    bool* m_flag = nullptr;
};

#endif
