#ifndef MAIN_NI_H
#define MAIN_NI_H

// Runs the command-line mode on the application's arguments and returns the
// process exit code.
int main_ni();

#endif
