/*
 * Defines the shared marker for a live-check compile, initially off.
 */
#include "scripttools/scriptAutocompile.h"

bool g_doingScriptAutocompile = false;
