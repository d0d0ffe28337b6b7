#ifndef TESTPATHS_H
#define TESTPATHS_H

#include <QString>

// The folders and the program the tests use. The build writes their bodies
// (tests/CMakeLists.txt) into one source linked into every test program:
// as defines on every command line these absolute paths would keep the
// compiler cache from serving a checkout in another folder.

// tests/data of the source tree.
QString testDataDir();
// The small help collection built for the help browser's tests.
QString testHelpDir();
// The build folder: the program, the manual and the shipped config beside it.
QString buildDir();
// The program of this build.
QString kelpBinary();

#endif
