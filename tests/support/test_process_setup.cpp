// Set-up shared by every test program, GUI tests included, run when the
// application object is created.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace {

// Mesa unloads its GL driver at exit, taking along the only pointers to memory
// it keeps for the whole process; LeakSanitizer would then report that memory
// with no usable stack. Loading the driver once with RTLD_NODELETE keeps it
// mapped, so the leak check sees those pointers.
void keepGlDriverLoaded()
{
    const QDir dir(QStringLiteral("/usr/lib/x86_64-linux-gnu/dri"));
    for (const QString& name : dir.entryList({QStringLiteral("*swrast_dri.so")}, QDir::Files))
        dlopen(QFile::encodeName(dir.filePath(name)).constData(), RTLD_NOW | RTLD_NODELETE);
}

// Documents write their logs and backups beside their scene, or in the
// current folder when untitled; a fresh folder per test program, holding its
// settings as well, keeps programs running in parallel (and earlier runs) out
// of each other's files. Child
// processes (death tests re-run the program) share their parent's folder.
void enterFreshWorkingFolder()
{
    static const char* const s_variable = "KELP_TEST_RUN_FOLDER";
    if (!qEnvironmentVariableIsEmpty(s_variable)) {
        QDir::setCurrent(qEnvironmentVariable(s_variable));
        return;
    }
    static QTemporaryDir s_folder(QDir::current().filePath(QStringLiteral("run-XXXXXX")));
    if (s_folder.isValid() && QDir::setCurrent(s_folder.path())) {
        qputenv(s_variable, QFile::encodeName(s_folder.path()));
        // Settings too: main windows store their geometry when they close.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(s_folder.filePath(QStringLiteral("config"))));
    }
}

void setUpTestProcess()
{
    keepGlDriverLoaded();
    enterFreshWorkingFolder();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpTestProcess)
