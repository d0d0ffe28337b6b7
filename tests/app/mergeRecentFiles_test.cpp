// The recent files of one kelp taken into the list another kelp stored
// meanwhile: each kelp's own changes, nothing of the other's lost.
#include "app/mergeRecentFiles.h"

#include <gtest/gtest.h>

namespace {

// Single letters stand for files.
QStringList files(const char* letters)
{
    QStringList list;
    for (const char* c = letters; *c; ++c)
        list << QString(QLatin1Char(*c));
    return list;
}

TEST(MergeRecentFiles, TakesThisKelpsChangesIntoTheStoredList)
{
    const struct {
        const char* what;
        const char* known;
        const char* ours;
        const char* stored;
        int max;
        const char* merged;
    } cases[] = {
        {"nothing changed anywhere", "ab", "ab", "ab", 20, "ab"},
        {"another kelp's file only", "a", "a", "ba", 20, "ba"},
        {"one opened here, one there", "a", "da", "cba", 20, "dcba"},
        {"a first file here, while another kelp wrote", "", "a", "b", 20, "ab"},
        {"two opened here, in order", "a", "cba", "xa", 20, "cbxa"},
        {"one moved up here", "abc", "cab", "xabc", 20, "cxab"},
        {"one moved up there stays where it went", "abc", "dabc", "cab", 20, "dcab"},
        {"one removed here", "abc", "ac", "xabc", 20, "xac"},
        {"the same opened on both sides", "a", "ba", "ba", 20, "ba"},
        // The limit pushed c off the end here; another kelp opened it since.
        {"pushed off by the limit", "abc", "dab", "cab", 3, "dca"},
        {"removed before the limit", "abc", "dac", "xab", 3, "dxa"},
        {"the stored list lost everything", "abc", "dabc", "", 20, "d"},
        {"a file known twice", "aba", "ba", "ab", 20, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergeRecentFiles(files(c.known), files(c.ours), files(c.stored), c.max), files(c.merged));
    }
}

} // namespace
