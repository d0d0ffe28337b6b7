#include "editorFormatScene.h"

#include "app/ProgressListener.h"
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <QProgressDialog>

#include <cstdio>
#include <cstring>

namespace {

TEST(ProgressListener, AdvancesItsDialogOnlyWhileUpdatesAreAllowed)
{
    QProgressDialog dialog(QStringLiteral("busy"), QString(), 0, 10);
    ProgressListener listener(&dialog);
    listener.incrementProgress(3);
    listener.incrementProgress(2);
    EXPECT_EQ(5, listener.getProgress());
    EXPECT_EQ(5, dialog.value());
    g_allowProgressListenerUpdates = false;
    listener.incrementProgress(4);
    g_allowProgressListenerUpdates = true;
    EXPECT_EQ(5, listener.getProgress());
    EXPECT_EQ(5, dialog.value());
}

TEST(ProgressListener, AScopePutsThePreviousListenerBack)
{
    ProgressListener outer(nullptr);
    g_progressListener = &outer;
    {
        ScopedProgress progress(QStringLiteral("busy"), 4, true);
        EXPECT_EQ(progress.listener(), g_progressListener);
        // No main window: no dialog, whatever was asked.
        EXPECT_FALSE(progress.hasDialog());
        {
            ScopedProgress nested(QStringLiteral("nested"), 1, false);
            EXPECT_EQ(nested.listener(), g_progressListener);
        }
        EXPECT_EQ(progress.listener(), g_progressListener);
    }
    EXPECT_EQ(&outer, g_progressListener);
    g_progressListener = nullptr;
}

// The reader's log lines arrive on standard output while no log file is set.
// On the status line of the body loop this puts a counting listener in the
// reader's place, as a nested load would, so the count shows every advance
// the reader makes from there on.
ProgressListener* s_takeOver = nullptr;
QByteArray s_output;

ssize_t interceptOutput(void*, const char* data, size_t size)
{
    s_output.append(data, (int)size);
    if (s_takeOver && s_output.contains(" Loading bodies")) {
        g_progressListener = s_takeOver;
        s_takeOver = nullptr;
    }
    return (ssize_t)size;
}

TEST(OpeningProgress, EveryItemElementAdvancesAndTheListenerBeforeComesBack)
{
    SceneFolder folder;
    // Five counted elements, the null ending the joints not among them; the
    // skipped body and the image of "backingimage" advance too.
    folder.write("p.kelp", R"({"metaworld":{"metabody":[{"id":1},{"name":"noId"},{"id":2}],)"
                           R"("metajoint":[null,{"id":1}],"backingimage":[{"id":4}],)"
                           R"("metaimage":[{"id":1}],"metaobject":[{"id":1,"file":"x.kelp"}]}})");
    ProgressListener before(nullptr);
    ProgressListener counting(nullptr);
    g_progressListener = &before;
    s_takeOver = &counting;
    s_output.clear();

    const bool oldDebug = g_showDebugMessages;
    const int oldLevel = g_log.m_minLevel;
    g_showDebugMessages = true;
    g_log.m_minLevel = LL_DEBUG;
    cookie_io_functions_t functions{nullptr, interceptOutput, nullptr, nullptr};
    FILE* oldStdout = stdout;
    stdout = fopencookie(nullptr, "w", functions);
    setvbuf(stdout, nullptr, _IONBF, 0);
    const bool valid = folder.open("p.kelp")->isValid();
    fclose(stdout);
    stdout = oldStdout;
    g_showDebugMessages = oldDebug;
    g_log.m_minLevel = oldLevel;

    EXPECT_TRUE(valid);
    EXPECT_EQ(&before, g_progressListener);
    EXPECT_EQ(0, before.getProgress());
    // Three bodies, one backing image, one image, one object.
    EXPECT_EQ(6, counting.getProgress());
    // Each loop and the check after the last one says where it found another listener.
    for (int place : {1, 3, 5, 7, 8})
        EXPECT_TRUE(s_output.contains("*** progress listener invalid? " + QByteArray::number(place))) << place;
    EXPECT_FALSE(s_output.contains("*** progress listener invalid? 2"));
    g_progressListener = nullptr;
}

} // namespace
