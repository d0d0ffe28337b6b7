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

private:
    QCheckBox* m_stopTellingMe;
};

#endif
