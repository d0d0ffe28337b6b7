#ifndef ANSWERFROMGUITHREAD_H
#define ANSWERFROMGUITHREAD_H

#include <QMetaObject>
#include <QObject>

#include <future>
#include <memory>

// From a script's worker: runs work on the GUI thread (in its event loop, or
// in the pump of its wait for the job) and waits for the result; fallback
// when the GUI thread dropped the work unrun (its context went). The result
// is handed over through the standard library, where the thread checker sees
// it, not inside Qt, where it sees nothing.
template <typename Result, typename Work>
Result answerFromGuiThread(QObject* context, Result fallback, Work work)
{
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> answer = promise->get_future();
    QMetaObject::invokeMethod(context, [promise, work]() mutable { promise->set_value(work()); },
                              Qt::QueuedConnection);
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return fallback;
    }
}

#endif
