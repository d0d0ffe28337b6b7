// A person whose desktop speaks German, which writes a half as 0,5: the
// program takes the language from the environment as it starts. The option
// boxes and the property cells show their numbers with the point and take
// both 0.5 and 0,5 as a half; a point is never read as a thousands separator,
// so nothing typed is multiplied. Screenshots go to KELP_SCREENSHOT_DIR when
// it is set.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include "dialogs/PreferencesDialog.h"
#include "inspector/InspectorTableView.h"
#include "items/MetaBody.h"
#include "startup/KelpApplication.h"
#include "ui_PreferencesDialog.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>

using namespace windowtest;

class TstDecimalComma : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<MainWindowFixture> m_window;

    InspectorTableView* panel()
    {
        return m_window->findChild<InspectorTableView*>(QStringLiteral("inspectorTableView"));
    }

    // The value cell of the row named name, searched through the groups too.
    QModelIndex row(const QString& name, const QModelIndex& parent = QModelIndex())
    {
        QAbstractItemModel* model = panel()->model();
        for (int r = 0; model && r < model->rowCount(parent); r++) {
            const QModelIndex cell = model->index(r, 0, parent);
            if (cell.data().toString() == name)
                return model->index(r, 1, parent);
            const QModelIndex inner = row(name, cell);
            if (inner.isValid())
                return inner;
        }
        return QModelIndex();
    }

    // Clicks the value cell, types into the line edit it opens and presses Return.
    void type(const QString& name, const QString& text)
    {
        const QModelIndex index = row(name);
        QVERIFY2(index.isValid(), qPrintable(name));
        panel()->scrollTo(index);
        QTest::mouseClick(panel()->viewport(), Qt::LeftButton, Qt::NoModifier, panel()->visualRect(index).center());
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settingsDir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
        // The language the toolkit took from the environment.
        QCOMPARE(QLocale().decimalPoint(), QLatin1Char(','));
        QCOMPARE(QLocale().groupSeparator(), QLatin1Char('.'));
    }

    void init()
    {
        m_window.reset(new MainWindowFixture(MainWindowOptions().sized(1100, 760)));
        QVERIFY(m_window->ready());
    }

    void cleanup() { m_window.reset(); }

    void optionBoxesShowThePointAndTakeThePointAndTheComma()
    {
        g_translateStepSize = 0.1f;
        g_snapGridCellSize = 0.1f;
        g_rotateStepSize = 1.0f;
        inOptions(this, *m_window, [this](PreferencesDialog* dialog) {
            Ui_PreferencesDialog* form = dialog->form();
            form->tabWidget->setCurrentIndex(0);
            QDoubleSpinBox* translation = form->ctrlKeyTranslationStepSizeDoubleSpinBox;
            QTRY_VERIFY(translation->isVisible());
            QCOMPARE(translation->text(), QStringLiteral("0.100"));
            m_window->screenshot(QStringLiteral("decimal-comma-options"), dialog);

            const struct {
                QDoubleSpinBox* box;
                const char* typed;
                double value;
                float* global;
                const char* key;
                const char* shown;
            } cases[] = {
                {translation, "0.5", 0.5, &g_translateStepSize, "manipulation/translatestepsize", "0.500"},
                {translation, "0,5", 0.5, &g_translateStepSize, "manipulation/translatestepsize", "0.500"},
                {translation, "1.000", 1, &g_translateStepSize, "manipulation/translatestepsize", "1.000"},
                {form->snapGridCellSizeDoubleSpinBox, "0,25", 0.25, &g_snapGridCellSize, "manipulation/snapgridcellsize",
                 "0.250"},
                {form->ctrlKeyRotationStepSizeDoubleSpinBox, "2.5", 2.5, &g_rotateStepSize,
                 "manipulation/rotatestepsize", "2.500"},
                {form->ctrlKeyRotationStepSizeDoubleSpinBox, "2,5", 2.5, &g_rotateStepSize,
                 "manipulation/rotatestepsize", "2.500"},
            };
            for (const auto& c : cases) {
                const QByteArray what = QByteArray(c.key) + " typed as " + c.typed;
                // Something else first, so that each case changes the value.
                c.box->setValue(c.box->minimum());
                QTest::mouseClick(c.box, Qt::LeftButton, Qt::NoModifier, QPoint(5, c.box->height() / 2));
                c.box->selectAll();
                QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
                // The comma goes in as the point.
                const QString typed = QString::fromLatin1(c.typed).replace(QLatin1Char(','), QLatin1Char('.'));
                QVERIFY2(c.box->text() == typed, qPrintable(what + ": " + c.box->text()));
                QVERIFY2(c.box->value() == c.value, what.constData());
                QVERIFY2(*c.global == float(c.value), what.constData());
                // As the box shows the value once it is left.
                QVERIFY2(c.box->textFromValue(c.box->value()) == QLatin1String(c.shown), what.constData());
                QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velomar"),
                                 QStringLiteral("kelp"));
                QVERIFY2(stored.value(QLatin1String(c.key)).toString() == QString::number(c.value),
                         qPrintable(what + ": stored " + stored.value(QLatin1String(c.key)).toString()));
            }
            m_window->screenshot(QStringLiteral("decimal-comma-options-typed"), dialog);
        });
    }

    void propertyCellsShowThePointAndTakeThePointAndTheComma()
    {
        auto* doc = new EditorDocument;
        MetaBody* body = addBox(doc, b2Vec2(0, 0));
        EditorView* view = m_window->showSceneScaled(doc, QSize(520, 420), 32);
        MainWindowFixture::clickAt(view, b2Vec2(0, 0));
        QTRY_VERIFY(row(QStringLiteral("Gravity scale")).isValid());
        b2Body* engine = body->getB2Body();

        const struct {
            const char* typed;
            float scale;
            const char* shown;
        } scales[] = {{"0.5", 0.5f, "0.5"}, {"0,25", 0.25f, "0.25"}, {"1.000", 1, "1"}, {"1,5e1", 15, "15"}};
        for (const auto& c : scales) {
            type(QStringLiteral("Gravity scale"), QString::fromLatin1(c.typed));
            QVERIFY2(!visibleDialog<QMessageBox>(), c.typed);
            QCOMPARE(engine->GetGravityScale(), c.scale);
            QCOMPARE(row(QStringLiteral("Gravity scale")).data().toString(), QLatin1String(c.shown));
        }

        // In a cell of two numbers the comma parts them; fractions take the point.
        type(QStringLiteral("Position"), QStringLiteral("0.5, -0.25"));
        QCOMPARE(engine->GetPosition(), b2Vec2(0.5f, -0.25f));
        QCOMPARE(row(QStringLiteral("Position")).data().toString(), QStringLiteral("0.5, -0.25"));
        type(QStringLiteral("Position"), QStringLiteral("0,5"));
        QCOMPARE(engine->GetPosition(), b2Vec2(0, 5));
        QCOMPARE(row(QStringLiteral("Position")).data().toString(), QStringLiteral("0, 5"));
        m_window->screenshot(QStringLiteral("decimal-comma-properties"));
        doc->setClean();
    }
};

// As the program starts on a desktop in German.
int main(int argc, char** argv)
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    KelpApplication app(argc, argv);
    TstDecimalComma test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_decimal_comma.moc"
