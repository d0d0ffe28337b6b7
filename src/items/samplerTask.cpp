#include "items/samplerTask.h"

#include <chrono>
#include <future>

void (*g_samplerWaitPoll)(int poll, const QString& text) = nullptr;

void runSamplerTask(const QString& text, const std::function<void()>& work)
{
    if (!g_samplerWaitPoll) {
        work();
        return;
    }
    std::future<void> done = std::async(std::launch::async, work);
    for (int poll = 0; done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; poll++)
        g_samplerWaitPoll(poll, text);
    done.get();
}
