#ifndef LOCKHOLDERPROCESS_H
#define LOCKHOLDERPROCESS_H

#include <QByteArray>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// Another process holding the flock of a file or folder (named by its
// system name), as a kelp stopped in the middle of a save holds it: made, it
// holds the lock; release() (or its end) lets it go and waits for the
// process to end. The child makes system calls only.
class LockHolderProcess
{
public:
    explicit LockHolderProcess(const QByteArray& name)
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            const char held = handle >= 0 && ::flock(handle, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
            if (::write(ready[1], &held, 1) == 1) {
                char end;
                while (::read(go[0], &end, 1) > 0) {
                }
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char held = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
        ::close(ready[0]);
        m_go = go[1];
    }
    ~LockHolderProcess() { release(); }
    LockHolderProcess(const LockHolderProcess&) = delete;
    LockHolderProcess& operator=(const LockHolderProcess&) = delete;

    bool holding() const { return m_holding; }
    void release()
    {
        if (m_go >= 0)
            ::close(m_go);
        m_go = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_holding = false;
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_holding = false;
};

#endif
