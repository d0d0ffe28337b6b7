// The window at its first size, with no settings yet, as a user first sees
// it: what its panels list is shown whole.
#include "mainwindow/windowTestSupport.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>

class TstFirstSize : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> m_window;

private slots:
    // Every kind of the item list's box, on the box and in its open list:
    // room for its icon and every letter of its name.
    void theItemKindsAreWhole()
    {
        startFromSettingsFile(m_window);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_N, Qt::ControlModifier);
        QComboBox* kinds = m_window->form()->itemListTypeComboBox;
        QTRY_VERIFY(kinds->isVisible() && kinds->isEnabled());
        const QFontMetrics metrics(kinds->font());

        for (int i = 0; i < kinds->count(); i++) {
            kinds->setCurrentIndex(i);
            QStyleOptionComboBox face;
            face.initFrom(kinds);
            face.currentText = kinds->itemText(i);
            face.currentIcon = kinds->itemIcon(i);
            face.iconSize = kinds->iconSize();
            const QRect field = kinds->style()->subControlRect(QStyle::CC_ComboBox, &face,
                                                               QStyle::SC_ComboBoxEditField, kinds);
            // As the style lays out the label: the icon and a gap, then the text.
            const int room = field.width() - (kinds->iconSize().width() + 4) - 2;
            QVERIFY2(metrics.horizontalAdvance(kinds->itemText(i)) <= room,
                     qPrintable(QStringLiteral("%1 on a box of %2").arg(kinds->itemText(i)).arg(kinds->width())));
        }

        kinds->setCurrentIndex(0);
        QTest::mouseClick(kinds, Qt::LeftButton);
        QAbstractItemView* list = kinds->view();
        QTRY_VERIFY(list->isVisible());
        m_window->screenshot(QStringLiteral("item-kinds-open"));
        for (int i = 0; i < kinds->count(); i++) {
            // The row's check column, icon and margins are the style's; the
            // text within them is measured here.
            const int needed = list->sizeHintForIndex(list->model()->index(i, 0)).width();
            const int text = metrics.horizontalAdvance(kinds->itemText(i));
            QVERIFY2(needed > text + kinds->iconSize().width(), qPrintable(kinds->itemText(i)));
            QVERIFY2(list->viewport()->width() >= needed,
                     qPrintable(QStringLiteral("%1: a list %2 wide for a row of %3")
                                    .arg(kinds->itemText(i))
                                    .arg(list->viewport()->width())
                                    .arg(needed)));
        }
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        quitWindow(m_window);
    }
};

QTEST_MAIN(TstFirstSize)
#include "tst_first_size.moc"
