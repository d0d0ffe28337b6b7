// The window's place and size go to the settings file once the window has
// been still for a moment after a move or a resize, and when it closes; a
// drag, which moves the window many times a second, writes nothing per move.
#include "app/Settings.h"
#include "support/MainWindowFixture.h"
#include "support/SettingsFolder.h"

#include <QSettings>
#include <QSignalSpy>

namespace {

// The window's move and resize events as the window system delivers them,
// and how many times the window had stored its place when the last came.
class WindowEvents : public QObject
{
public:
    WindowEvents(QWidget* window, const QSignalSpy& written) : m_written(written)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move) {
            lastMove = static_cast<QMoveEvent*>(event)->pos();
            writesAtLastEvent = m_written.count();
        } else if (event->type() == QEvent::Resize) {
            lastResize = static_cast<QResizeEvent*>(event)->size();
            writesAtLastEvent = m_written.count();
        }
        return false;
    }

    QPoint lastMove;
    QSize lastResize;
    int writesAtLastEvent = 0;

private:
    const QSignalSpy& m_written;
};

} // namespace

class TstWindowPlace : public QObject
{
    Q_OBJECT

private:
    SettingsFolder m_settings;
    std::unique_ptr<MainWindowFixture> m_window;

    // The window's stored place as a fresh reading of the file gives it.
    QVariant stored(const char* key)
    {
        QVariant value;
        readSettingsFile([&](QSettings& settings) { value = settings.value(QLatin1String(key)); });
        return value;
    }

private slots:
    void initTestCase() { QVERIFY(m_settings.isValid()); }

    // 60 moves and 20 resizes, each waited for until the window has it: a few
    // writes at most (a machine slow enough to leave the window still for a
    // moment between two events may write there), then the place and size
    // once the window is still, and the last place when it closes.
    void aDragWritesThePlaceOnceTheWindowIsStill()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(500, 400)));
        QVERIFY(m_window->ready());
        QSignalSpy written(m_window.get(), &MainWindow::positionSettingsWritten);
        // Whatever showing the window left to write, written now.
        m_window->writePositionSettings();
        const int before = written.count();
        QCOMPARE(before, 1);
        WindowEvents events(m_window.get(), written);

        const QPoint start = m_window->pos();
        QPoint place;
        for (int i = 1; i <= 60; ++i) {
            place = start + QPoint(3 * i, 2 * i);
            m_window->move(place);
            QTRY_COMPARE(events.lastMove, place);
        }
        QVERIFY2(events.writesAtLastEvent - before <= 3,
                 qPrintable(QStringLiteral("%1 writes").arg(events.writesAtLastEvent - before)));
        QTRY_VERIFY(written.count() > events.writesAtLastEvent);
        QCOMPARE(m_window->pos(), place);
        QCOMPARE(stored("mainwindow/pos").toPoint(), place);

        const int afterMoves = written.count();
        // Larger each time: the window is as small as its panels let it be.
        const QSize first = m_window->size();
        QSize size;
        for (int i = 1; i <= 20; ++i) {
            size = first + QSize(5 * i, 3 * i);
            m_window->resize(size);
            QTRY_COMPARE(events.lastResize, size);
        }
        QVERIFY2(events.writesAtLastEvent - afterMoves <= 3,
                 qPrintable(QStringLiteral("%1 writes").arg(events.writesAtLastEvent - afterMoves)));
        QTRY_VERIFY(written.count() > events.writesAtLastEvent);
        QCOMPARE(stored("mainwindow/size").toSize(), size);

        // Closed before it was still for long: the last place is stored all the same.
        place += QPoint(40, 30);
        m_window->move(place);
        QTRY_COMPARE(events.lastMove, place);
        QVERIFY(m_window->close());
        QCOMPARE(stored("mainwindow/pos").toPoint(), place);
        QCOMPARE(stored("mainwindow/size").toSize(), size);
        m_window.reset();
    }
};

QTEST_MAIN(TstWindowPlace)
#include "tst_window_place.moc"
