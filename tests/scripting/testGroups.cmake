# The script tests of scenes crowded to the limit of overlapping pairs step
# and edit thousands of pieces under the sanitizers: with the other cases in
# one test they would hold the suite's length. Each group runs its cases as a
# test of its own, beside the others; the other cases run as the test
# "scripting". The groups start before the other programs.
set(KELP_TEST_GROUP_COST 100)
set(KELP_TEST_GROUPS
    crowdedSteps "CrowdedScene.*Step*"
    crowded "CrowdedScene.*"
    pairsLimit "PairsLimitScene.*"
)
