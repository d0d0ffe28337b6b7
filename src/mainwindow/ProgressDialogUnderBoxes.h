#ifndef PROGRESSDIALOGUNDERBOXES_H
#define PROGRESSDIALOGUNDERBOXES_H

#include <QPointer>
#include <QProgressDialog>

// The progress dialog of a long load that never shows over a box the load
// opens (a question about one of the files it reads). Window-modal under
// the main window, it would take the input of every box shown before it:
// the box's buttons and keys would do nothing while the load waits for the
// box. Asked to show while such a box is open, it waits for the box to go
// and shows then. Once shown, each new value runs a pass of events as the
// waits for workers do (WaitEventPass): the load is work in progress.
class ProgressDialogUnderBoxes : public QProgressDialog
{
    Q_OBJECT

public:
    ProgressDialogUnderBoxes(const QString& label, int maximum, QWidget* parent);
    void setVisible(bool visible) override;

public slots:
    // In place of the toolkit's, whose pass of events lets everything through.
    void setValue(int progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A modal window opened since the dialog was made; null when none.
    QWidget* boxOpenedSince() const;
    void stopWaiting();

    // Open when the dialog was made: the load runs under it.
    QPointer<QWidget> m_modalBefore;
    // The box it waits for.
    QPointer<QWidget> m_box;
};

#endif
