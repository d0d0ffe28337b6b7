#ifndef LOGHOLD_H
#define LOGHOLD_H

#include <mutex>
#include <string>
#include <utility>
#include <vector>

// While it lives, the messages its thread logs (past the level filters) are
// held back instead of written: those of a trial whose word counts only when
// it fails. release() writes them, in the order they came, and holds no more;
// what it still holds when it goes is dropped. Work handed to another thread
// while this one waits for it takes the hold along (LogHoldCarried).
class LogHold
{
public:
    LogHold();
    ~LogHold();
    LogHold(const LogHold&) = delete;
    LogHold& operator=(const LogHold&) = delete;

    void release();
    // The hold of the calling thread; null when none.
    static LogHold* current();
    // Keeps the message when the calling thread's messages are held.
    static bool keeps(int level, const char* text);

private:
    friend class LogHoldCarried;
    LogHold* m_outer;
    std::mutex m_mutex; // a worker carrying the hold keeps messages too
    bool m_released = false;
    std::vector<std::pair<int, std::string>> m_held;
};

// While it lives, the messages of its thread go to hold instead of the
// thread's own one, and with null they are written: a worker takes the hold
// of the thread it works for, and that thread lets what it handles while it
// waits be written.
class LogHoldCarried
{
public:
    explicit LogHoldCarried(LogHold* hold);
    ~LogHoldCarried();
    LogHoldCarried(const LogHoldCarried&) = delete;
    LogHoldCarried& operator=(const LogHoldCarried&) = delete;

private:
    LogHold* m_before;
};

#endif
