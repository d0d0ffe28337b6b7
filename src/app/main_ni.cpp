#include "app/main_ni.h"

#include "app/Log.h"

#include <QCoreApplication>

bool g_nonInteractive = false;
bool g_niVerbose = false;
bool g_niQuiet = false;

int main_ni()
{
    g_nonInteractive = true;
    // The scene host that this mode drives is not part of the program yet; say
    // so instead of pretending that the work was done.
    g_log.log(LL_ERROR, QCoreApplication::translate("main_ni",
        "The command-line mode is not available yet."));
    return 1;
}
