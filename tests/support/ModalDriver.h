#ifndef MODALDRIVER_H
#define MODALDRIVER_H

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <vector>

// Answers the modal windows of a prompt one after another, as a user would:
// each step gets the next modal window that appears. A window left over once
// the steps are used up, or one a failed step left open, is cancelled with
// Escape, so a faulty prompt ends instead of hanging the test.
class ModalDriver : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
        m_timer.start(20);
    }

    bool allStepsDone() const { return m_next == m_steps.size(); }
    int m_unexpectedWindows = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // A window of a new attempt may reuse the old one's address, so handled
        // windows carry a mark instead of being remembered by pointer.
        if (modal->property("kelpDriverHandled").toBool()) {
            if (++m_pollsWhileStuck > 50) {
                ++m_unexpectedWindows;
                QTest::keyClick(modal, Qt::Key_Escape);
            }
            return;
        }
        m_pollsWhileStuck = 0;
        modal->setProperty("kelpDriverHandled", true);
        if (m_next < m_steps.size()) {
            m_steps[m_next++](modal);
        } else {
            ++m_unexpectedWindows;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_pollsWhileStuck = 0;
    QTimer m_timer;
};

#endif
