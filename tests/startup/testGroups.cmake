# The start-up program's cases start kelp, built with the sanitizers, as a
# child process many times each: in one test they would hold the suite's
# length. Each group runs its cases as a test of its own, beside the others;
# the cases of no group (the command line's options and messages, its
# limits on input, scripts and export filters, the process's start-up) run as
# the test "startup". The groups start before the other programs.
set(KELP_TEST_GROUP_COST 100)
set(KELP_TEST_GROUPS
    # Objects placed in scenes: their instances, the work they take, its limit.
    objects "CommandLine.Object*:CommandLine.*Instances*"
    # The same script, scene and output on every run and heap, byte for
    # byte: the edits that move items, then the lists, copies, deletions and
    # the rest.
    sameBytesMoves "*SameBytesOnEveryHeap*/Translate*:*SameBytesOnEveryHeap*/Rotate*:*SameBytesOnEveryHeap*/Scale*:*SameBytesOnEveryHeap*/Step*"
    sameBytes "*SameBytesOnEveryHeap*:CommandLine.*OnEveryRun"
    # The limit of the pairs of overlapping pieces: edits that reach it, then
    # worlds opened past it.
    pairEdits "CommandLine.AnEdit*Pairs*"
    pairs "CommandLine.*Pairs*"
    # Results written whole or not at all: killed, failed and refused writes.
    writes "CommandLine.KilledWhileSavingLeavesAWholeFile:CommandLine.FailedWriteLeavesTheOldFileAndFails:CommandLine.WriteIntoReadOnlyFolderLeavesTheOldFileAndFails:CommandLine.TwoResultsForOneFileAreRefusedBeforeWriting:CommandLine.ExportsOntoTheInputSceneAreRefusedBeforeWriting"
    # The files a run reads and writes: settings, pipes, links, names, records.
    files "CommandLineFiles.*"
    # What the readers keep of what the writers wrote, and what the engine
    # cannot hold.
    readers "CommandLine.RawSceneResavedOpensToTheSameItems:CommandLine.VelocitiesSurviveOpeningAndSavingInBothFormats:CommandLine.SavedScenesKeepPulleysMouseJointsAndGears:CommandLine.AGearOfJointsOfAnInactiveBodySteps:CommandLine.ReadersKeepWhatTheirWritersWrite:CommandLine.ValuesPastTheReadersLimitsExportAlikeBeforeAndAfterAResave:CommandLine.RawScenesExportTheSameAfterAResaveAndAfterARawRoundTrip:CommandLine.ResavingAResaveKeepsItsBytes:CommandLine.FixturesTheEngineWouldFailOnAreRefused:CommandLine.PolygonsTooLongToDivideIntoPiecesAreRefused:CommandLine.SmallSquaresFarFromTheirBodyAreExportedAsTheEngineMakesThem:CommandLine.AFarLoopHeldInPartIsNamedAndItsExportReadsBackWhole:CommandLine.StepsOfLargeGeometryEndWithoutAnEngineStop:CommandLine.WhatTheReadingSaysIsSaidOnce:CommandLine.ARawExportReopensWholeAndExportsTheSameBytes"
)
