#ifndef SCRIPTAUTOCOMPILE_H
#define SCRIPTAUTOCOMPILE_H

// True while the script editor compiles its text for the live error check;
// long analyses (the sampler pipeline) do nothing meanwhile.
extern bool g_doingScriptAutocompile;

#endif
