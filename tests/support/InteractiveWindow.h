#ifndef INTERACTIVEWINDOW_H
#define INTERACTIVEWINDOW_H

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"

#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The interactive program as GUI tests of scripts need it: the main window
// shown (and with it the window's user interface), the text panels' mutex,
// and a document whose action log goes to a folder of its own. The
// command-line state comes back when it goes.
class InteractiveWindow
{
public:
    InteractiveWindow()
    {
        g_backupFolderLocation = m_dir.path();
        g_nonInteractive = false;
        g_textAreaMutex = &m_textMutex;
        window.reset(new MainWindow);
        g_mainWindow = window.get();
        window->show();
        m_exposed = QTest::qWaitForWindowExposed(window.get());
        doc.reset(new EditorDocument);
    }
    ~InteractiveWindow()
    {
        doc.reset();
        window.reset();
        g_mainWindow = nullptr;
        g_textAreaMutex = nullptr;
        g_nonInteractive = true;
    }
    InteractiveWindow(const InteractiveWindow&) = delete;
    InteractiveWindow& operator=(const InteractiveWindow&) = delete;

    bool exposed() const { return m_exposed; }

    std::unique_ptr<MainWindow> window;
    std::unique_ptr<EditorDocument> doc;

private:
    QTemporaryDir m_dir;
    QMutex m_textMutex{QMutex::Recursive};
    bool m_exposed = false;
};

#endif
