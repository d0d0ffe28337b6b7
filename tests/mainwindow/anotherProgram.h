#ifndef ANOTHERPROGRAM_H
#define ANOTHERPROGRAM_H

// Another program with a window beside kelp's, for the window tests in
// which the keyboard goes to another program and comes back: the test
// program itself, started with a flag of its own.
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace windowtest {

inline const char* anotherProgramFlag()
{
    return "--another-program";
}

// Whether the test program was started as the other program.
inline bool isAnotherProgram(int argc, char** argv)
{
    return argc == 2 && std::strcmp(argv[1], anotherProgramFlag()) == 0;
}

// Starts the other program; true once its window shows.
inline bool startAnotherProgram(QProcess& process)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(anotherProgramFlag())});
    return process.waitForReadyRead(60000) && process.readLine() == QByteArray("shown\n");
}

// The other program: a window beside kelp's. Each line on its input moves
// the keyboard focus as the window system does for a click: "take" to its
// own window, "give ID" to the window ID. It asks the display directly, as
// of now: a window's own request carries the time of the last event it saw,
// which the display refuses once another window took the focus later.
inline int anotherProgram(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("another program"));
    window.setGeometry(900, 60, 260, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The library the toolkit's display plugin has loaded.
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    auto connect = reinterpret_cast<decltype(&xcb_connect)>(xcb ? dlsym(xcb, "xcb_connect") : nullptr);
    auto setFocus = reinterpret_cast<decltype(&xcb_set_input_focus)>(xcb ? dlsym(xcb, "xcb_set_input_focus") : nullptr);
    auto flush = reinterpret_cast<decltype(&xcb_flush)>(xcb ? dlsym(xcb, "xcb_flush") : nullptr);
    if (!connect || !setFocus || !flush)
        return 1;
    xcb_connection_t* display = connect(nullptr, nullptr);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, int(n));
        for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            xcb_window_t target = xcb_window_t(window.winId());
            if (words.value(0) == "give")
                target = xcb_window_t(words.value(1).toULongLong());
            else
                window.raise();
            setFocus(display, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
            flush(display);
        }
    });
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

} // namespace windowtest

#endif
