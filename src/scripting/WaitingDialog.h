#ifndef WAITINGDIALOG_H
#define WAITINGDIALOG_H

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// The small box shown while a long job runs. Nested jobs each push their text
// and pop it when done; the newest text is the one shown. The user cannot
// dismiss it: it goes when the last job releases it. A job that can stop
// early (a script) pushes its text as cancellable: then a Cancel button asks
// the running script to stop.
class WaitingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget* parent);

    void pushLabel(const QString& text, bool cancellable = false);
    // Drops the newest text and shows the one below; false when none is left.
    bool popLabel();
    QString labelText() const;
    int labelCount() const { return m_labels.size(); }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Label
    {
        QString text;
        bool cancellable;
    };
    void showTop();

    QLabel* m_label;
    QPushButton* m_cancel;
    QList<Label> m_labels;
};

#endif
