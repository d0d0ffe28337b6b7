// What reading the input scene says reaches standard error once each, what
// the fixtures' rebuild and the scene's script engine say included.
#include "commandLineFixture.h"
#include "support/sceneSayingThings.h"

TEST_F(CommandLine, WhatTheReadingSaysIsSaidOnce)
{
    write("says.kelp", sceneSayingThings());
    const RunResult result = run({"-i", "says.kelp", "-r", "again.kelp"});
    for (const QString& said : whatReadingSceneSayingThingsSays())
        EXPECT_EQ(1, result.err.count(said)) << said.toStdString() << " in:\n" << result.err.toStdString();
}
