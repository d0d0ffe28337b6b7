// The progress dialog of opening a scene in the editor: shown under the main
// window for a long load, never for a short one, and gone afterwards.
#include "support/MainWindowFixture.h"

#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Makes a scene of the given number of dynamic bodies, with ids and x positions 1 to bodies and
// one unit square each, so the count alone sets how long the load takes. A file that cannot be
// opened is not told here: the path comes back all the same and the caller's isValid() check
// fails.
QString writeScene(const QTemporaryDir& dir, const QString& name, int bodies)
{
    QByteArray text = R"({"metaworld":{"metabody":[)";
    for (int i = 1; i <= bodies; i++) {
        // JSON takes no comma after the last element, so each body but the first brings its own in
        // front.
        if (i > 1)
            text += ',';
        text += R"({"id":)" + QByteArray::number(i) + R"(,"type":"dynamic","position":{"x":)" + QByteArray::number(i)
                + R"(,"y":0},"fixture":[{"id":)" + QByteArray::number(i)
                + R"(,"shapes":[{"type":"polygon"}],"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]}}]})";
    }
    text += "]}}";
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// What a visible progress dialog under the main window looked like while the
// scene loaded; a shown window-modal dialog lets events through as it advances.
struct SeenDialog {
    bool seen = false;
    QString label, title;
    Qt::WindowModality modality = Qt::NonModal;
    // The starting values are ones the long row does not accept, so a field the watcher left unset
    // fails its comparison.
    int maximum = -1;
    bool cancelButton = true;
};

} // namespace

class TestOpeningProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The window has to exist before a document is opened, since the dialog is looked for
        // among its children.
        m_window.reset(new MainWindowFixture(MainWindowOptions().runningScripts()));
        QVERIFY(m_window->ready());
    }

    void cleanupTestCase() { m_window.reset(); }

    void dialogOnlyForALongLoad_data()
    {
        QTest::addColumn<int>("bodies");
        QTest::addColumn<bool>("shown");
        QTest::newRow("short") << 3 << false;
        QTest::newRow("long") << 30000 << true;
    }

    void dialogOnlyForALongLoad()
    {
        QFETCH(int, bodies);
        QFETCH(bool, shown);
        const QString path = writeScene(m_dir, QStringLiteral("scene%1.kelp").arg(bodies), bodies);
        SeenDialog seen;
        // The document loads inside its constructor, on this thread, so the timer can fire only
        // when the load itself lets events through.
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&] {
            for (QProgressDialog* dialog : m_window->findChildren<QProgressDialog*>()) {
                // The first sighting is kept; later ticks leave the record alone.
                if (!dialog->isVisible() || seen.seen)
                    continue;
                seen.seen = true;
                seen.label = dialog->labelText();
                seen.title = dialog->windowTitle();
                seen.modality = dialog->windowModality();
                seen.maximum = dialog->maximum();
                seen.cancelButton = !dialog->findChildren<QPushButton*>().isEmpty();
            }
        });
        watch.start();
        std::unique_ptr<EditorDocument> doc(new EditorDocument(path, nullptr));
        // Stopped before the checks, so what they read comes from the load alone.
        watch.stop();

        QVERIFY(doc->isValid());
        QCOMPARE(seen.seen, shown);
        if (shown) {
            QCOMPARE(seen.label, QStringLiteral("Opening scene..."));
            QCOMPARE(seen.title, QStringLiteral("K.E.L.P"));
            QCOMPARE(seen.modality, Qt::WindowModal);
            // The dialog counts bodies: 30000 for the long row.
            QCOMPARE(seen.maximum, bodies);
            QVERIFY(!seen.cancelButton);
        }
        // The search finds hidden children too, so the dialog must be deleted by now, not just
        // closed.
        QVERIFY(m_window->findChildren<QProgressDialog*>().isEmpty());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindowFixture> m_window;
};

QTEST_MAIN(TestOpeningProgress)
#include "tst_openingprogress.moc"
