#ifndef MAIN_NI_H
#define MAIN_NI_H

// Switches of the command-line mode; all stay false in the interactive mode.
extern bool g_nonInteractive;
extern bool g_niVerbose;
extern bool g_niQuiet;

// Runs the command-line mode on the application's arguments and returns the
// process exit code.
int main_ni();

#endif
