// What the command line exports raw with exit 0 reopens with exit 0, every
// piece kept, and exports the same bytes again: the builder and the reader
// judge a radius and a polygon piece alike.

#include "commandLineFixture.h"

namespace {

// A scene of one body with one fixture of the given shape, radius and
// vertices (JSON lists).
QByteArray oneFixtureScene(const char* bodyType, const char* shape, const char* radius, const char* xs,
                           const char* ys)
{
    return QByteArray(R"({"metaworld":{"metabody":[{"id":1,"name":"b","type":")") + bodyType
           + R"(","fixture":[{"id":1,"name":"f","density":1,"shapes":[{"type":")" + shape + R"(","radius":)"
           + radius + R"(}],"vertices":{"x":[)" + xs + R"(],"y":[)" + ys + "]}}]}]}}";
}

TEST_F(CommandLine, ARawExportReopensWholeAndExportsTheSameBytes)
{
    struct Case {
        const char* name;
        const char* bodyType;
        const char* shape;
        const char* radius;
        const char* xs;
        const char* ys;
        unsigned pieces; // fixture records in the export
    };
    // 0.005 reads as the float just below 0.005, which counts as no rounding
    // and is refused for a circle; the next float up is the smallest kept.
    const Case cases[] = {
        {"line at 0.005", "dynamic", "line", "0.005", "0,1,2", "0,0,1", 1},
        {"line just above 0.005", "dynamic", "line", "0.005000000353902578", "0,1,2", "0,0,1", 5},
        {"line just below 0.005", "dynamic", "line", "0.004999999422580004", "0,1,2", "0,0,1", 1},
        {"loop just above 0.005", "dynamic", "loop", "0.005000000353902578", "0,1,1", "0,0,1", 6},
        {"circle just above 0.005", "dynamic", "circle", "0.005000000353902578", "2", "3", 1},
        // An edge shorter than the neighbours of a polygon record may be:
        // its vertex circles cover it, and its box is not built.
        {"rounded line with an edge of 0.003", "dynamic", "line", "0.1", "0,0.003,1", "0,0,0", 4},
        // The box of the first edge, narrow beside its coordinates, was
        // read back as crossing itself.
        {"rounded loop near (1e6, -1e6)", "static", "loop", "0.1", "1000000.25,1000002.75,1000000.25",
         "-999999.75,-999997.25,-999997.25", 6},
        {"rounded loop near (1e5, 1e5)", "static", "loop", "0.1", "100000.25,100002.75,100000.25",
         "100000.25,100002.75,100002.75", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("s.kelp", oneFixtureScene(c.bodyType, c.shape, c.radius, c.xs, c.ys));
        const RunResult exported = run({"-i", "s.kelp", "-e", "e.json"});
        ASSERT_EQ(0, exported.exitCode) << exported.err.toStdString();
        EXPECT_EQ(c.pieces, readJson("e.json")["body"][0]["fixture"].size());

        const RunResult reopened = run({"-i", "e.json", "-e", "again.json"});
        EXPECT_EQ(0, reopened.exitCode) << reopened.err.toStdString();
        EXPECT_FALSE(reopened.err.contains(QStringLiteral("ERROR"))) << reopened.err.toStdString();
        EXPECT_EQ(read("e.json"), read("again.json"));
    }
}

} // namespace
