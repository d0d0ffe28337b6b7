#ifndef WINDOWTESTSUPPORT_H
#define WINDOWTESTSUPPORT_H

// Scenes on disk and answers to the boxes the main window asks, for the GUI
// tests of the window.
#include "app/ScopedValue.h"
#include "dialogs/PreferencesDialog.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/MetaBody.h"
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"
#include "serialization/sceneFiles.h"
#include "views/ViewDialogs.h"
#include "support/testPaths.h"
#include "support/fileBytes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace windowtest {

inline MetaBody* addBox(EditorDocument* doc, b2Vec2 p)
{
    ScopedValue<bool> recording(g_enableCommandRecording, false);
    MetaBody* body = doc->addBody(-1, QStringLiteral(R"({"type":"dynamic","position":{"x":%1,"y":%2},"fixture":[)"
                                                     R"({"density":1,"vertices":{"x":[-0.5,0.5,0.5,-0.5],)"
                                                     R"("y":[-0.5,-0.5,0.5,0.5]},"shapes":[{"type":"polygon"}]}]})")
                                          .arg(double(p.x))
                                          .arg(double(p.y)));
    doc->reconstructB2Fixtures();
    return body;
}

// A scene file holding one box at each of the points.
inline void writeScene(const QString& path, std::initializer_list<b2Vec2> bodies)
{
    std::unique_ptr<EditorDocument> doc(new EditorDocument);
    for (b2Vec2 p : bodies)
        addBox(doc.get(), p);
    QVERIFY(saveSceneInEditorFormat(doc.get(), path));
}

// A temporary folder made the current directory while it lives, as the
// folder a user starts the program in; the one before comes back after.
class CurrentFolder : public QTemporaryDir
{
public:
    CurrentFolder() : m_previous(QDir::currentPath())
    {
        if (isValid())
            QDir::setCurrent(path());
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

inline void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(text), qint64(text.size()));
}

using ::fileBytes;

// The test manual put where the program looks for its collection: in
// folder, which the caller makes the current directory.
inline void copyTestHelpCollection(const QTemporaryDir& folder)
{
    QVERIFY(QFile::copy(testHelpDir() + QStringLiteral("/kelphelp_test.qhc"),
                        folder.filePath(QStringLiteral("kelphelp_en.qhc"))));
    QVERIFY(QFile::copy(testHelpDir() + QStringLiteral("/kelphelp_test.qch"),
                        folder.filePath(QStringLiteral("kelphelp_test.qch"))));
}

// The cell in the given column of the row whose first cell reads name,
// searched through the groups too (depth first); invalid when there is none.
inline QModelIndex rowNamed(const QAbstractItemModel* model, const QString& name, int column = 1,
                            const QModelIndex& parent = QModelIndex())
{
    if (!model)
        return QModelIndex();
    for (int r = 0; r < model->rowCount(parent); r++) {
        const QModelIndex cell = model->index(r, 0, parent);
        if (cell.data().toString() == name)
            return model->index(r, column, parent);
        const QModelIndex inner = rowNamed(model, name, column, cell);
        if (inner.isValid())
            return inner;
    }
    return QModelIndex();
}

inline MetaBody* onlyBody(EditorDocument* doc)
{
    return doc && doc->getMetaBodies().size() == 1 ? *doc->getMetaBodies().begin() : nullptr;
}

// The colour most pixels of the image have, from every step-th pixel of
// every step-th row.
inline QColor mostFrequentColour(const QImage& image, int step = 1)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += step) {
        for (int x = 0; x < image.width(); x += step)
            counts[image.pixel(x, y) | 0xff000000u]++;
    }
    if (counts.empty())
        return QColor();
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

// The screen under the window's frame, saved as NAME.png in the folder
// KELP_SCREENSHOT_DIR names; nothing without one.
inline void saveScreenshot(QWidget* window, const char* name)
{
    const QString folder = qEnvironmentVariable("KELP_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QTest::qWait(100);
    const QRect frame = window->frameGeometry();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .save(QStringLiteral("%1/%2.png").arg(folder, QLatin1String(name)));
}

// Answers the save dialogs of the views with the queued names (cancel when
// none are left) and records the title and the starting name of each.
class SaveAnswers : public ViewDialogs
{
public:
    SaveAnswers() : m_previous(installViewDialogs(this)) {}
    ~SaveAnswers() override { installViewDialogs(m_previous); }
    QString getSaveFileName(QWidget*, const QString& title, const QString& start, const QString&, const QString&) override
    {
        titles << title;
        starts << start;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    QStringList answers;
    QStringList titles;
    QStringList starts;

private:
    ViewDialogs* m_previous;
};

// The visible modal dialog of the kind on top, if any.
template <typename T>
T* visibleDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (T* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs action, once, when a visible dialog of type T shows.
template <typename T>
void whenShown(QObject* owner, std::function<void(T*)> action)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(30);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (T* dialog = visibleDialog<T>()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// A click on a menu of the window's menu bar, then on one of its actions.
inline void clickMenu(MainWindow& window, QMenu* menu, QAction* action)
{
    QMenuBar* bar = window.form()->menuBar;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
    QTRY_VERIFY(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
}

// A failed check returns from a dialog's work with the dialog still up and
// its loop running: closed here, the test ends on that failure instead of
// waiting in the loop until the test function's time runs out.
inline void closeLeftOpen(QDialog* dialog)
{
    if (dialog->isVisible())
        dialog->reject();
}

// The work in a modal dialog once it is active, as long as the window's
// own activation may take; then close (Escape without one) if the work
// left the dialog open, and the dialog closed whatever happened.
template <typename Dialog>
void workInDialog(Dialog* dialog, const std::function<void(Dialog*)>& work, const std::function<void()>& close = {})
{
    const bool active = QTest::qWaitForWindowActive(dialog, 60000);
    if (active)
        work(dialog);
    if (dialog->isVisible()) {
        if (close)
            close();
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    }
    closeLeftOpen(dialog);
    QVERIFY(active);
}

// Tools > Options..., with work to do inside the dialog, then Esc if the work
// left it open.
inline void inOptions(QObject* owner, MainWindow& window, std::function<void(PreferencesDialog*)> work)
{
    bool seen = false;
    whenShown<PreferencesDialog>(owner, [&seen, work](PreferencesDialog* dialog) {
        seen = true;
        workInDialog(dialog, work);
    });
    clickMenu(window, window.form()->menu_Tools, window.form()->action_Options);
    QTRY_VERIFY(seen);
    QVERIFY(!visibleDialog<PreferencesDialog>());
}

// Once a box with the title shows, clicks its button with the text; the
// title and the texts of its buttons are recorded for the test.
class BoxAnswer : public QObject
{
public:
    BoxAnswer(QString title, QString button) : m_title(std::move(title)), m_button(std::move(button))
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    bool answered() const { return m_answered; }
    QString text() const { return m_text; }

private:
    void poll()
    {
        QMessageBox* box = visibleDialog<QMessageBox>();
        if (!box || box->windowTitle() != m_title)
            return;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text().remove(QLatin1Char('&')) == m_button) {
                m_text = box->text();
                m_answered = true;
                m_timer.stop();
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
    }

    QString m_title;
    QString m_button;
    QString m_text;
    bool m_answered = false;
    QTimer m_timer;
};

} // namespace windowtest

#endif
