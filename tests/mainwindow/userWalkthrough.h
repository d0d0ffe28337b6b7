#ifndef USERWALKTHROUGH_H
#define USERWALKTHROUGH_H

// Steps of a walk through the window as a new user takes it: a command
// chosen from a menu of the menu bar with the mouse, and what is on screen
// kept as a picture. KELP_SCREENSHOT_DIR, when set, names the folder that
// gets the pictures.
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

namespace walkthrough {

// Clicks the menu's title in the menu bar, then the entry. A command that
// opens a modal dialog returns only once the dialog is closed.
inline void chooseFromMenu(QMainWindow* window, QMenu* menu, QAction* entry)
{
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

// The widget as the screen shows it (its own grab leaves the scene views
// black), saved as <name>.png.
inline void saveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(300); // the last frame of the scene views and the text
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    const QPixmap shot =
        widget->screen()->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height());
    QVERIFY(shot.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace walkthrough

#endif
