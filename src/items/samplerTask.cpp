/*
 * Runs the given work directly or on another thread, polling every 100 ms.
 */
#include "items/samplerTask.h"

#include "app/UserInterface.h"
#include <chrono>
#include <future>

void runSamplerTask(const QString& text, const std::function<void()>& work)
{
    UserInterface& ui = userInterface();
    if (!ui.pumpsWhileWaiting()) {
        work();
        return;
    }
    ui.beginWaiting(text);
    std::future<void> done = std::async(std::launch::async, work);
    for (int poll = 0; done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready; poll++)
        ui.pumpWhileWaiting(poll);
    ui.endWaiting();
    // Rethrows here whatever work threw on the worker, once the waiting display has ended.
    done.get();
}
