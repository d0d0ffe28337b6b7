#include "app/buildTime.h"

// Defined by an object the build writes just before it links the program, so
// that the stamp changes with each link and nothing else is compiled again.
extern "C" __attribute__((weak)) const char kelp_build_time[];

QString buildTimeText()
{
    return kelp_build_time ? QString::fromLatin1(kelp_build_time) : QString();
}
