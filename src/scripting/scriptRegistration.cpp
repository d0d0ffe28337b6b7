/*
 * Turns a negative AngelScript result into a logged abort; zero and above pass.
 */
#include "scripting/scriptRegistration.h"

#include "app/Log.h"

#include <cstdlib>

void checkRegistration(int result, const char* declaration)
{
    if (result >= 0)
        return;
    g_log.log(LL_FATAL, "Script API registration failed (%d): %s", result, declaration);
    std::abort();
}
