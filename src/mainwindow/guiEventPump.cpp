/*
 * Defines the flag, false until a WaitEventPass raises it.
 */
#include "mainwindow/guiEventPump.h"

bool g_insideProcessGUIEvents = false;
