// The hand-off of a fixture rebuild pass: its waiter frees the task the
// moment it sees the pass finished (the task lives on the waiter's stack),
// so the worker must have let go of it by then. Many passes in a row give
// the address and thread checkers the chance to see a touch of the task's
// own code after the free (a touch inside Qt, as the semaphore's release
// was, they cannot see).
#include "document/EditorDocument.h"
#include "document/FixtureConstructionTask.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FixtureConstructionTask, AWaiterMayFreeTheTaskTheMomentItSeesItFinished)
{
    EditorDocument doc;
    for (int i = 0; i < 300; i++) {
        auto* task = new FixtureConstructionTask;
        task->setup(&doc);
        std::thread worker([task] { task->start(); });
        while (!task->isFinished())
            std::this_thread::yield();
        EXPECT_EQ(1, task->getSuccess());
        delete task;
        worker.join();
    }
}
