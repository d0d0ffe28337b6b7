// The time budget of code that runs unattended: nested scopes never extend
// the deadline of the scope around them, and it ends with its scope.

#include "app/unattendedScripts.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

TEST(UnattendedBudget, AnInnerScopeKeepsTheEarlierDeadline)
{
    EXPECT_FALSE(unattendedScriptOverdue());
    {
        UnattendedScriptScope spent("spent", 0);
        QThread::msleep(2);
        EXPECT_TRUE(unattendedScriptOverdue());
        {
            UnattendedScriptScope generous("generous", 100000);
            EXPECT_TRUE(unattendedScriptOverdue());
            UnattendedScriptScope unbounded("unbounded");
            EXPECT_TRUE(unattendedScriptOverdue());
        }
        EXPECT_TRUE(unattendedScriptOverdue());
    }
    EXPECT_FALSE(unattendedScriptOverdue());
    {
        UnattendedScriptScope generous("generous", 100000);
        EXPECT_FALSE(unattendedScriptOverdue());
        UnattendedScriptScope unbounded("unbounded");
        EXPECT_FALSE(unattendedScriptOverdue());
    }
}

TEST(UnattendedBudget, EachThreadHasItsOwn)
{
    UnattendedScriptScope spent("spent", 0);
    QThread::msleep(2);
    bool otherOverdue = true;
    QThread* other = QThread::create([&] { otherOverdue = unattendedScriptOverdue(); });
    other->start();
    other->wait();
    delete other;
    EXPECT_FALSE(otherOverdue);
    EXPECT_TRUE(unattendedScriptOverdue());
}

} // namespace
