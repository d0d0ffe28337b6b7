// What the one file writer does with targets that are no regular file (it
// writes into them, as a shell's ">" does), with the temporary files and
// folders that writes killed part way left beside a file, and with a file
// its owner may not write.
#include "app/Log.h"
#include "app/util.h"
#include "support/pipeDrain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray systemName(const QString& path)
{
    return QFile::encodeName(path);
}

struct stat statOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(0, ::stat(systemName(path).constData(), &info)) << path.toStdString();
    return info;
}

QStringList hiddenAndPlain(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(WriteTargets, APipeWithAReaderGetsTheTextAndStaysAPipe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.json"));
    ASSERT_EQ(0, ::mkfifo(systemName(pipe).constData(), 0600));
    ASSERT_TRUE(QFile::link(QStringLiteral("pipe.json"), dir.filePath(QStringLiteral("link.json"))));
    const struct stat before = statOf(pipe);
    for (const char* name : {"pipe.json", "link.json"}) {
        SCOPED_TRACE(name);
        const int reader = ::open(systemName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        QString failure;
        EXPECT_TRUE(writeFileAtomically(dir.filePath(QLatin1String(name)), std::string("{\"into\":\"") + name + "\"}",
                                        LL_DEBUG, &failure))
            << failure.toStdString();
        EXPECT_EQ(QByteArray("{\"into\":\"") + name + "\"}", drain(reader));
        ::close(reader);
        const struct stat after = statOf(pipe);
        EXPECT_TRUE(S_ISFIFO(after.st_mode));
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.json"))).isSymLink());
    }
    // No temporary file, nothing in the pipe's place.
    EXPECT_EQ((QStringList{"link.json", "pipe.json"}), hiddenAndPlain(dir.path()));
}

// A pipe nobody reads from would keep the window waiting for ever: the write
// fails at once, saying why. A reader that goes away part way is a failed
// write too, not the end of the program (the broken pipe's signal).
TEST(WriteTargets, APipeWithoutAReaderOrLosingItFailsAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.json"));
    ASSERT_EQ(0, ::mkfifo(systemName(pipe).constData(), 0600));
    QString failure;
    EXPECT_FALSE(writeFileAtomically(pipe, std::string("lost"), LL_DEBUG, &failure));
    EXPECT_EQ(QStringLiteral("Could not open file '%1' for writing: no program reads from the pipe").arg(pipe),
              failure);

    int reader = ::open(systemName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string piece(1 << 16, 'x');
    EXPECT_FALSE(writeFileAtomically(
        pipe,
        [&](const FilePieceWriter& write) {
            ::close(reader);
            reader = -1;
            return write(piece.data(), piece.size()) && write(piece.data(), piece.size());
        },
        LL_DEBUG, &failure));
    EXPECT_EQ(QStringLiteral("Could not write file '%1': Broken pipe").arg(pipe), failure);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(0, sigismember(&pending, SIGPIPE));
    EXPECT_TRUE(S_ISFIFO(statOf(pipe).st_mode));
    EXPECT_EQ(QStringList{"pipe.json"}, hiddenAndPlain(dir.path()));
}

// The system's null device and a link to it are written into and stay what
// they are; a socket cannot be opened, so its name stays the socket's.
TEST(WriteTargets, ADeviceIsWrittenIntoAndASocketIsNeverReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString null = QStringLiteral("/dev/null");
    ASSERT_TRUE(QFile::link(null, dir.filePath(QStringLiteral("null.json"))));
    const struct stat before = statOf(null);
    ASSERT_TRUE(S_ISCHR(before.st_mode));
    for (const QString& path : {null, dir.filePath(QStringLiteral("null.json"))}) {
        SCOPED_TRACE(path.toStdString());
        QString failure;
        EXPECT_TRUE(writeFileAtomically(path, std::string(100000, 'n'), LL_DEBUG, &failure)) << failure.toStdString();
        EXPECT_TRUE(canWriteFileAtomically(path));
        const struct stat after = statOf(null);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(before.st_rdev, after.st_rdev);
        EXPECT_EQ(before.st_ino, after.st_ino);
    }
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("null.json"))).isSymLink());

    const QString socketPath = dir.filePath(QStringLiteral("socket.json"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(size_t(systemName(socketPath).size()), sizeof address.sun_path);
    std::strcpy(address.sun_path, systemName(socketPath).constData());
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    QString failure;
    EXPECT_FALSE(writeFileAtomically(socketPath, std::string("text"), LL_DEBUG, &failure));
    EXPECT_EQ(QStringLiteral("Could not open file '%1' for writing: No such device or address").arg(socketPath),
              failure);
    EXPECT_TRUE(S_ISSOCK(statOf(socketPath).st_mode));
    ::close(listener);
    EXPECT_EQ((QStringList{"null.json", "socket.json"}), hiddenAndPlain(dir.path()));
}

// A child process that starts writing path, tells through its pipe that its
// temporary file is made, and waits there until it is killed: a save killed
// part way, or one still running.
class ChildWriter
{
public:
    // What the child holds when it stops: the temporary file of a write, or
    // a temporary folder with a file in it.
    enum Holds { TemporaryFile, TemporaryFolder };
    explicit ChildWriter(const QString& path, Holds holds = TemporaryFile)
    {
        int told[2];
        if (::pipe(told) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(told[0]);
            const auto stop = [&] {
                const char made = 1;
                if (::write(told[1], &made, 1) != 1)
                    ::_exit(3);
                for (;;)
                    ::pause();
            };
            if (holds == TemporaryFolder) {
                const TemporaryFolderBeside folder(path);
                QFile inside(folder.path() + QStringLiteral("/work"));
                if (folder.path().isEmpty() || !inside.open(QIODevice::WriteOnly))
                    ::_exit(2);
                stop();
            }
            writeFileAtomically(path, [&](const FilePieceWriter& piece) {
                if (!piece("half", 4))
                    ::_exit(2);
                stop();
                return false;
            });
            ::_exit(4);
        }
        ::close(told[1]);
        char made = 0;
        m_writing = m_pid > 0 && ::read(told[0], &made, 1) == 1;
        ::close(told[0]);
    }
    ~ChildWriter() { kill(); }
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

    bool writing() const { return m_writing; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_writing = false;
};

// A write killed after its temporary file was made leaves it (hidden,
// beside the file); the next write of the file removes it, but never the
// temporary file of a write still running, in another process or in this
// one, nor the user's own files that look alike, nor those of other files.
// The names of this process's own descriptors, through links too; any
// other name is none.
TEST(WriteTargets, TheNamesOfTheProcesssOwnDescriptors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/stdout"), dir.filePath(QStringLiteral("out.json"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("out.json"), dir.filePath(QStringLiteral("chain.json"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/fd"), dir.filePath(QStringLiteral("fds"))));
    const QString own = QStringLiteral("/proc/%1/fd/4").arg(::getpid());
    const struct {
        QString name;
        int fd;
    } cases[] = {
        {QStringLiteral("/dev/stdout"), 1},
        {QStringLiteral("/dev/stderr"), 2},
        {QStringLiteral("/dev/fd/5"), 5},
        {QStringLiteral("/proc/self/fd/7"), 7},
        {QStringLiteral("/proc/thread-self/fd/1"), 1},
        {own, 4},
        {dir.filePath(QStringLiteral("out.json")), 1},
        {dir.filePath(QStringLiteral("chain.json")), 1},
        {dir.filePath(QStringLiteral("fds/3")), 3},
        {QStringLiteral("/dev/null"), -1},
        {QStringLiteral("/dev/fd"), -1},
        {QStringLiteral("/proc/self/fd/x1"), -1},
        {QStringLiteral("/proc/self/fd/-1"), -1},
        {QStringLiteral("/proc/self/fdinfo/1"), -1},
        {dir.filePath(QStringLiteral("fd/1")), -1},
        {QString(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(descriptorNamedBy(c.name), c.fd);
    }
}

// A descriptor named is written into from where it stands: one opened to
// append adds to what the file holds, one that was written adds after that,
// and the file stays the one the descriptor holds (no temporary file, no
// rename). One opened to read only fails.
TEST(WriteTargets, ADescriptorIsWrittenIntoFromWhereItStands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    const struct stat before = statOf(log);
    const int appending = ::open(systemName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const int writing = ::open(systemName(log).constData(), O_WRONLY | O_CLOEXEC);
    const int reading = ::open(systemName(log).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(appending >= 0 && writing >= 0 && reading >= 0);
    ASSERT_EQ(::write(writing, "KE", 2), 2);

    EXPECT_TRUE(writeFileAtomically(QStringLiteral("/dev/fd/%1").arg(appending), std::string("added\n"), LL_DEBUG));
    EXPECT_TRUE(writeFileAtomically(QStringLiteral("/proc/self/fd/%1").arg(writing), std::string("PT"), LL_DEBUG));
    QString failure;
    EXPECT_FALSE(writeFileAtomically(QStringLiteral("/dev/fd/%1").arg(reading), std::string("no"), LL_DEBUG, &failure));
    EXPECT_TRUE(failure.contains(QLatin1String(std::strerror(EBADF)))) << failure.toStdString();
    ::close(appending);
    ::close(writing);
    ::close(reading);

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("KEPT\nadded\n"));
    EXPECT_EQ(statOf(log).st_ino, before.st_ino);
    EXPECT_EQ(hiddenAndPlain(dir.path()), QStringList{QStringLiteral("log.txt")});
}

// Names written into a file relative to its folder: a name's own folder;
// for a descriptor, the folder of the regular file it holds, whatever the
// name it was opened by; none where that cannot be known (a pipe, a file
// removed since it was opened).
TEST(WriteTargets, TheFolderOfTheFileADescriptorLeadsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("a/b")), dir.filePath(QStringLiteral("linked"))));
    const QString real = QFileInfo(dir.filePath(QStringLiteral("a/b"))).canonicalFilePath();
    const int inFolder = ::open(systemName(dir.filePath(QStringLiteral("linked/s.kelp"))).constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const int removed = ::open(systemName(dir.filePath(QStringLiteral("gone.kelp"))).constData(),
                               O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    int pipe[2];
    ASSERT_TRUE(inFolder >= 0 && removed >= 0);
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("gone.kelp"))));
    const QString unknown = QStringLiteral("unknown");
    const struct {
        QString name;
        QString folder;
    } cases[] = {
        {QStringLiteral("/dev/fd/%1").arg(inFolder), real},
        {QStringLiteral("/proc/self/fd/%1").arg(inFolder), real},
        {QStringLiteral("/dev/fd/%1").arg(pipe[1]), unknown},
        {QStringLiteral("/dev/fd/%1").arg(removed), unknown},
        {dir.filePath(QStringLiteral("linked/s2.kelp")), dir.filePath(QStringLiteral("linked"))},
        {QStringLiteral("a/s.kelp"), QStringLiteral("a")},
        {QStringLiteral("s.kelp"), QStringLiteral(".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(folderOfWrittenFile(c.name, unknown).toStdString(), c.folder.toStdString());
    }
    for (int fd : {inFolder, removed, pipe[0], pipe[1]})
        ::close(fd);
}

TEST(WriteTargets, TemporaryFilesOfKilledWritesAreRemovedByTheNextWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("scene.kelp"));
    ASSERT_TRUE(writeFileAtomically(path, std::string("first")));
    const QStringList users = {
        QStringLiteral(".scene.kelp.backup"),          // a hidden file of the user's
        QStringLiteral(".scene.kelp.kelp-temp-abc12"), // not the writer's shape
        QStringLiteral(".scene.kelp.kelp-temp-abc1234"),
        QStringLiteral(".other.kelp.kelp-temp-abc123"), // another file's
    };
    for (const QString& name : users)
        ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly)) << name.toStdString();
    const QStringList before = hiddenAndPlain(dir.path());

    // Two writes killed part way, each leaving its temporary file.
    for (int killed = 0; killed < 2; killed++) {
        ChildWriter child(path);
        ASSERT_TRUE(child.writing());
        child.kill();
    }
    const QStringList left = hiddenAndPlain(dir.path());
    ASSERT_EQ(before.size() + 2, left.size());
    for (const QString& name : left)
        if (!before.contains(name))
            EXPECT_TRUE(name.startsWith(QLatin1String(".scene.kelp.kelp-temp-"))) << name.toStdString();

    // One still running in another process, one in this one (the write
    // inside the write).
    ChildWriter running(path);
    ASSERT_TRUE(running.writing());
    QStringList whileRunning;
    ASSERT_TRUE(writeFileAtomically(path, [&](const FilePieceWriter& piece) {
        EXPECT_TRUE(writeFileAtomically(path, std::string("inner")));
        whileRunning = hiddenAndPlain(dir.path());
        return piece("second", 6);
    }));
    // The killed writes' files went; the running ones' stayed.
    EXPECT_EQ(before.size() + 2, whileRunning.size());
    EXPECT_EQ(before.size() + 1, hiddenAndPlain(dir.path()).size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("second"), file.readAll());

    // Once it is killed too, the next write removes its file.
    running.kill();
    ASSERT_TRUE(writeFileAtomically(path, std::string("third")));
    EXPECT_EQ(before, hiddenAndPlain(dir.path()));
}

// The same for the folders of work that ends in a write of the file (the
// settings' copy): one a killed process left goes with the next write, with
// what it holds; one held by work running now, here or in another process,
// stays, and each goes with its holder.
TEST(WriteTargets, TemporaryFoldersOfKilledWorkAreRemovedByTheNextWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kelp.ini"));
    ASSERT_TRUE(writeFileAtomically(path, std::string("first")));
    // A folder of the user's that looks alike, but not of the writer's shape.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral(".kelp.ini.kelp-temp-abc1234")));
    const QStringList before = hiddenAndPlain(dir.path());

    {
        ChildWriter killed(path, ChildWriter::TemporaryFolder);
        ASSERT_TRUE(killed.writing());
    }
    const QStringList left = hiddenAndPlain(dir.path());
    ASSERT_EQ(before.size() + 1, left.size());
    for (const QString& name : left) {
        if (!before.contains(name)) {
            EXPECT_TRUE(name.startsWith(QLatin1String(".kelp.ini.kelp-temp-"))) << name.toStdString();
            EXPECT_EQ(hiddenAndPlain(dir.filePath(name)), QStringList{QStringLiteral("work")});
        }
    }

    ChildWriter running(path, ChildWriter::TemporaryFolder);
    ASSERT_TRUE(running.writing());
    {
        const TemporaryFolderBeside own(path);
        ASSERT_FALSE(own.path().isEmpty()) << own.failure().toStdString();
        EXPECT_TRUE(QFileInfo(own.path()).isDir());
        EXPECT_EQ(QFileInfo(own.path()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        ASSERT_TRUE(QFile(own.path() + QStringLiteral("/work")).open(QIODevice::WriteOnly));
        ASSERT_TRUE(writeFileAtomically(path, std::string("second")));
        // The killed one's went; the running ones' stayed.
        EXPECT_EQ(before.size() + 2, hiddenAndPlain(dir.path()).size());
        EXPECT_TRUE(QFileInfo(own.path() + QStringLiteral("/work")).exists());
    }
    // This process's own went with it.
    EXPECT_EQ(before.size() + 1, hiddenAndPlain(dir.path()).size());
    running.kill();
    ASSERT_TRUE(writeFileAtomically(path, std::string("third")));
    EXPECT_EQ(before, hiddenAndPlain(dir.path()));
}

// A file its owner may not write is kept as it is, whoever runs the write:
// the system would let root replace it.
TEST(WriteTargets, AFileItsOwnerMayNotWriteIsKeptForRootToo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kept.kelp"));
    ASSERT_TRUE(writeFileAtomically(path, std::string("kept")));
    ASSERT_EQ(0, ::chmod(systemName(path).constData(), 0444));
    const struct stat before = statOf(path);

    QString failure;
    EXPECT_FALSE(canWriteFileAtomically(path));
    EXPECT_FALSE(writeFileAtomically(path, std::string("replaced"), LL_DEBUG, &failure));
    EXPECT_TRUE(failure.contains(QLatin1String("Permission denied"))) << failure.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(hiddenAndPlain(dir.path()), QStringList{QStringLiteral("kept.kelp")});

    // Writable by its owner again, it is replaced.
    ASSERT_EQ(0, ::chmod(systemName(path).constData(), 0644));
    EXPECT_TRUE(writeFileAtomically(path, std::string("replaced")));
}

} // namespace
