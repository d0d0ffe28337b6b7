// The application object's event trap, driven with real events through a
// KelpApplication (which QTEST_MAIN cannot create, hence the own main).
#include "app/Log.h"
#include "app/Settings.h"
#include "mainwindow/MainWindow.h"
#include "startup/KelpApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {

// Throws from its event handler, as a faulty handler would.
class ThrowingObject : public QObject
{
public:
    // Standard throws a std::runtime_error, whose text can be logged; Other throws an int, which
    // no catch of std::exception matches.
    enum Kind { Standard, Other };
    explicit ThrowingObject(Kind kind) : m_kind(kind) {}
    int m_delivered = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Counted before the throw, so a delivery that ends in an exception still shows in the
        // count.
        ++m_delivered;
        if (m_kind == Standard)
            throw std::runtime_error("handler broke");
        throw 42;
    }

private:
    Kind m_kind;
};

// Records how often the window heard of the lost focus.
class FocusWindow : public MainWindow
{
public:
    int m_focusLost = 0;
    void onApplicationFocusLost() override { ++m_focusLost; }
};

// Notes, for each WindowDeactivate it receives, how often the window had heard
// of the lost focus by then.
class DeactivateRecorder : public QObject
{
public:
    explicit DeactivateRecorder(FocusWindow* window) : m_window(window) {}
    // One entry for each WindowDeactivate, in order of arrival; -1 stands for a recorder made
    // without a window.
    QList<int> m_focusLostCountAtDelivery;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::WindowDeactivate)
            m_focusLostCountAtDelivery.append(m_window ? m_window->m_focusLost : -1);
        return QObject::event(e);
    }

private:
    FocusWindow* m_window;
};

bool sendThroughDeepStack(int depth, QObject* receiver)
{
    // Declared in each frame on purpose: its destructor runs after the nested call returns, so the
    // recursion is not a tail call that could collapse into a single frame.
    QEvent event(QEvent::User);
    if (depth > 0)
        return sendThroughDeepStack(depth - 1, receiver);
    return QCoreApplication::sendEvent(receiver, &event);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions, since one TestStartup object runs them all; init() therefore
    // has to clear old traces.
    QTemporaryDir m_dir;
    QString m_oldCurrent;

    QString logText() const
    {
        QFile file(m_dir.filePath(QStringLiteral("trap.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Returns bare file names, which open correctly only while the working directory is m_dir.
    QStringList traceFiles() const
    {
        return QDir(m_dir.path()).entryList(QStringList() << QStringLiteral("kelp-exception-trace-*.log"));
    }

private slots:
    void init()
    {
        // Trace files land in the working directory; keep them apart per case.
        QVERIFY(m_dir.isValid());
        m_oldCurrent = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        for (const QString& name : traceFiles())
            QFile::remove(name);
        // A relative name, so this has to follow setCurrent(); logText() looks for the file in
        // m_dir.
        g_log.setFile("trap.log", false);
        g_log.m_minLevel = LL_DEBUG;
    }
    void cleanup()
    {
        g_log.setFile("", true);
        QDir::setCurrent(m_oldCurrent);
        // A failed check returns from the test function early, and its window is a local; without
        // this the global would keep pointing at a destroyed window.
        g_mainWindow = nullptr;
    }

    // The handler never returns a value for a User event, so the false from sendEvent() comes from
    // the application after it caught the exception. Uncaught, the exception would unwind into
    // this function instead.
    void standardExceptionInHandlerIsLoggedTracedAndSurvived()
    {
        ThrowingObject object(ThrowingObject::Standard);
        // Deep enough that the trace must be cut to its limit.
        QCOMPARE(sendThroughDeepStack(40, &object), false);
        QCOMPARE(object.m_delivered, 1);

        const QString log = logText();
        QVERIFY2(log.contains(QStringLiteral("[* ERROR  ]: Caught exception in event handler - handler broke.")), qPrintable(log));
        const QStringList traces = traceFiles();
        // Leaves the function on a mismatch, so traces[0] exists below.
        QCOMPARE(traces.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^kelp-exception-trace-\\d{6}-\\d{6}\\.log$")).match(traces[0]).hasMatch());
        QVERIFY(log.contains(QStringLiteral("[* ERROR  ]: Stack trace written to %1.").arg(traces[0])));

        QFile trace(traces[0]);
        QVERIFY(trace.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(trace.readAll());
        const QString header = QStringLiteral("Caught exception in event handler - handler broke.\n\n");
        QVERIFY(text.startsWith(header));
        // The split leaves an empty piece after a final newline; skipping it keeps the count to
        // frame lines.
        const QStringList frames = text.mid(header.size()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Depth 40 puts 41 calls of sendThroughDeepStack() on the stack, more than 32 by
        // themselves, so exactly 32 lines shows the cut.
        QCOMPARE(frames.size(), 32);

        // The program goes on: the next event is dispatched as usual.
        QEvent again(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &again), false);
        QCOMPARE(object.m_delivered, 2);
    }

    void otherExceptionInHandlerIsLoggedWithoutTrace()
    {
        ThrowingObject object(ThrowingObject::Other);
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        // The full stop and newline directly after "handler" show that no exception text was
        // appended.
        QVERIFY(logText().contains(QStringLiteral("[* ERROR  ]: Caught exception in event handler.\n")));
        QVERIFY(traceFiles().isEmpty());
    }

    void deactivationTellsTheMainWindowFirst()
    {
        FocusWindow window;
        g_mainWindow = &window;
        DeactivateRecorder recorder(&window);

        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(&recorder, &deactivate);
        QCOMPARE(window.m_focusLost, 1);
        // The entry is 1 because the window was told before delivery; telling it afterwards would
        // record 0.
        QCOMPARE(recorder.m_focusLostCountAtDelivery, QList<int>() << 1);

        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&recorder, &activate);
        QCOMPARE(window.m_focusLost, 1);

        // Without a main window the event is still delivered, and nobody is told.
        g_mainWindow = nullptr;
        QCoreApplication::sendEvent(&recorder, &deactivate);
        QCOMPARE(window.m_focusLost, 1);
        // The recorder keeps its own window pointer, so it still appends an entry here; the size
        // shows the delivery.
        QCOMPARE(recorder.m_focusLostCountAtDelivery.size(), 2);
    }

    void realWindowDeactivationReachesTheMainWindow()
    {
        FocusWindow window;
        g_mainWindow = &window;
        window.show();
        QWidget other;
        other.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            QSKIP("The display does not activate windows");
        other.activateWindow();
        // Activation arrives asynchronously, so this polls while events run. The check is for more
        // than zero because one change of window may send WindowDeactivate to several objects.
        QTRY_VERIFY(window.m_focusLost > 0);
    }
};

int main(int argc, char** argv)
{
    // Must exist before the tests run: sendEvent() dispatches through the current application
    // object, and widgets cannot be made without one.
    KelpApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
