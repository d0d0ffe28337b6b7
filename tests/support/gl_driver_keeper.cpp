// Mesa unloads its GL driver at exit, taking along the only pointers to memory
// it keeps for the whole process; LeakSanitizer would then report that memory
// with no usable stack. Loading the driver once with RTLD_NODELETE keeps it
// mapped, so the leak check sees those pointers. Compiled into every test.
#include <QCoreApplication>
#include <QDir>

#include <dlfcn.h>

namespace {

void keepGlDriverLoaded()
{
    const QDir dir(QStringLiteral("/usr/lib/x86_64-linux-gnu/dri"));
    for (const QString& name : dir.entryList({QStringLiteral("*swrast_dri.so")}, QDir::Files))
        dlopen(QFile::encodeName(dir.filePath(name)).constData(), RTLD_NOW | RTLD_NODELETE);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keepGlDriverLoaded)
