#ifndef WAITINGDIALOG_H
#define WAITINGDIALOG_H

#include <QDialog>
#include <QStringList>

class QLabel;

// The small box shown while a long job runs. Nested jobs each push their text
// and pop it when done; the newest text is the one shown. The user cannot
// dismiss it: it goes when the last job releases it.
class WaitingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget* parent);

    void pushLabel(const QString& text);
    // Drops the newest text and shows the one below; false when none is left.
    bool popLabel();
    QString labelText() const;
    int labelCount() const { return m_labels.size(); }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label;
    QStringList m_labels;
};

#endif
