#ifndef ALSOINLOGPANEL_H
#define ALSOINLOGPANEL_H

// While it lives, the messages logged on its thread reach the log panel's
// area too, whatever area g_logOutputArea names: what a script run from its
// panel had refused, or its cancellation, is told where the window's own
// refusals are, besides the script's feedback.
class AlsoInLogPanel
{
public:
    AlsoInLogPanel();
    ~AlsoInLogPanel();
    AlsoInLogPanel(const AlsoInLogPanel&) = delete;
    AlsoInLogPanel& operator=(const AlsoInLogPanel&) = delete;

    // How many were made, on any thread: a run that made one fell short.
    static int made();

private:
    bool m_outer;
};

#endif
