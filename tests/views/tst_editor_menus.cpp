// The item menu of a right click and the hover tooltip of the editor view,
// driven with real mouse events on the canvas and on the open menu.
// With KELP_TEST_SCREENSHOTS set to a folder, the open menu and a tooltip are
// saved there as pictures.
#include "views/editorScene.h"

#include "views/ItemSelectMenu.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace {

void screenshot(const char* name)
{
    const QString folder = qEnvironmentVariable("KELP_TEST_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QLatin1Char('/') + QLatin1String(name));
}

QList<ItemSelectAction*> entriesOf(QMenu* menu)
{
    QList<ItemSelectAction*> entries;
    for (QAction* action : menu->actions()) {
        if (auto* entry = qobject_cast<ItemSelectAction*>(action))
            entries << entry;
    }
    return entries;
}

// Pointer and button events on the menu's own window, as the display sends them.
// An entry whose submenu opened may stay the active one a while after the
// mouse left it, so a move is not judged by the entry it makes active; a
// click's release acts on the entry under the mouse.
void moveTo(QMenu* menu, QPoint p)
{
    // A menu takes no notice of the first move after it opened.
    QTest::mouseMove(menu->windowHandle(), p + QPoint(1, 0));
    QTest::mouseMove(menu->windowHandle(), p);
    QTest::qWait(20);
}

void hoverEntry(QMenu* menu, QAction* action)
{
    moveTo(menu, menu->actionGeometry(action).center());
}

void clickAt(QMenu* menu, QPoint p)
{
    moveTo(menu, p);
    QTest::mousePress(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::qWait(20);
}

} // namespace

class TstEditorMenus : public QObject
{
    Q_OBJECT

private:
    TestViewHost m_host;

    // Two boxed bodies lying exactly over each other at the origin, one apart.
    struct Scene
    {
        EditorScene scene;
        MetaBody* one = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* two = scene.body(b2Vec2(0, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        MetaBody* apart = scene.body(b2Vec2(3, 0), "dynamic", EditorScene::box(0, 0, 0.5f));
        EditorDocument* doc = scene.doc.get();
        QUndoStack* stack = doc->getUndoStack();
        Scene()
        {
            doc->setNameOfItems({one}, QStringLiteral("one"));
            doc->setNameOfItems({two}, QStringLiteral("two"));
            doc->setNameOfItems({apart}, QStringLiteral("apart"));
        }
    };

    // Right-clicks at p and runs drive while the menu is open; the menu is
    // closed afterwards if drive left it open.
    void withMenu(ShownEditorView& shown, b2Vec2 p, const std::function<void(QMenu*)>& drive)
    {
        QMetaObject::Connection c = connect(&shown.view, &EditorView::contextMenuShowing, this, [&](QMenu* menu) {
            QTimer::singleShot(100, menu, [menu, &drive] {
                drive(menu);
                if (menu->isVisible())
                    menu->close();
            });
        });
        shown.click(p, Qt::RightButton);
        disconnect(c);
    }

private slots:
    void init() { g_enableCommandRecording = true; }

    // Both bodies under the mouse are listed; each click ticks or unticks one
    // entry, is one undo step, and the menu stays open; a release over the
    // separator toggles nothing; closing forgets the hovered entry.
    void rightClickOnOverlappingBodies()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        QVERIFY(shown.exposed);
        // The custom actions follow the entries below a separator.
        const bool actionMenu = g_useRightClickActionMenu;
        g_useRightClickActionMenu = true;
        bool ran = false;
        withMenu(shown, b2Vec2(0.1f, 0), [&](QMenu* menu) {
            ran = true;
            const QList<ItemSelectAction*> entries = entriesOf(menu);
            QCOMPARE(entries.size(), 2);
            QStringList names{entries[0]->text(), entries[1]->text()};
            names.sort();
            QCOMPARE(names, (QStringList{"one", "two"}));
            QVERIFY(!entries[0]->isChecked() && !entries[1]->isChecked());
            // Each body entry opens its fixtures.
            QVERIFY(entries[0]->menu() && entries[0]->menu()->actions().size() == 1);

            MetaItem* first = entries[0]->m_item;
            const int steps = s.stack->count();
            const QPoint at = menu->actionGeometry(entries[0]).center();
            clickAt(menu, at);
            QVERIFY(menu->isVisible());
            QVERIFY(entries[0]->isChecked());
            QVERIFY(s.doc->isItemSelected(first));
            QCOMPARE(s.stack->count(), steps + 1);
            QCOMPARE(ItemSelectMenu::lastHoveredItemAction(), entries[0]);
            screenshot("item-menu.png");

            clickAt(menu, at);
            QVERIFY(menu->isVisible());
            QVERIFY(!entries[0]->isChecked());
            QVERIFY(!s.doc->isItemSelected(first));
            QCOMPARE(s.stack->count(), steps + 2);

            // The separator after the entries: the entry hovered before stays as it is.
            QAction* separator = nullptr;
            for (QAction* action : menu->actions())
                if (action->isSeparator())
                    separator = action;
            QVERIFY(separator);
            hoverEntry(menu, entries[1]);
            clickAt(menu, menu->actionGeometry(separator).center());
            QVERIFY(!entries[1]->isChecked());
            QVERIFY(!s.doc->isItemSelected(entries[1]->m_item));
            QCOMPARE(s.stack->count(), steps + 2);
        });
        g_useRightClickActionMenu = actionMenu;
        QVERIFY(ran);
        QVERIFY(!ItemSelectMenu::s_lastHoveredAction);
        QVERIFY(shown.view.contextMenuActions().empty());
    }

    // Space ticks the entry under the mouse, once.
    void spaceToggles()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        withMenu(shown, b2Vec2(0.1f, 0), [&](QMenu* menu) {
            ItemSelectAction* entry = entriesOf(menu).value(1);
            QVERIFY(entry);
            hoverEntry(menu, entry);
            QTRY_COMPARE(menu->activeAction(), entry);
            QTest::keyClick(menu, Qt::Key_Space);
            QVERIFY(entry->isChecked());
            QVERIFY(s.doc->isItemSelected(entry->m_item));
            QVERIFY(menu->isVisible());
        });
    }

    // An entry that is ticked already changes nothing when it is made, and the
    // hovered entry is forgotten when its item goes.
    void entriesAndTheirItems()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        s.scene.select({s.one}, MetaItem::MIT_BODY);
        const int steps = s.stack->count();
        auto* entry = new ItemSelectAction(s.one, QStringLiteral("one"), &shown.view, ItemSelectAction::ISA_BODY, true);
        QVERIFY(entry->isChecked());
        QCOMPARE(s.stack->count(), steps);
        QVERIFY(s.doc->isItemSelected(s.one));

        ItemSelectMenu::s_lastHoveredAction = entry;
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        s.doc->deleteSelectedBodies();
        g_enableCommandRecording = recording;
        QVERIFY(!ItemSelectMenu::s_lastHoveredAction);
        delete entry;
    }

    // Resting 600 ms over one body shows its text; over two, the note.
    void hoverTooltip()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        g_tooltipDelayTimeMs = 500;
        shown.move(b2Vec2(3.1f, 0.1f));
        shown.move(b2Vec2(3, 0));
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Name: apart<br />Type: <span style=\"color:")));
        screenshot("tooltip.png");
        // Once shown, the tooltip follows at once.
        shown.move(b2Vec2(0.1f, 0));
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Multiple bodies at position: ")));
        QVERIFY(QToolTip::text().endsWith(QStringLiteral("Left click to select all<br />&nbsp;&nbsp;&nbsp;&nbsp;"
                                                         "Right click to disambiguate")));
        shown.move(b2Vec2(0, 4));
        QTRY_VERIFY(!QToolTip::isVisible());
        QVERIFY(shown.view.isVisible());
    }

    // While a button is held the timer ticks without showing anything.
    void noTooltipWhileAButtonIsHeld()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        shown.move(b2Vec2(3.1f, 0.1f));
        shown.move(b2Vec2(3, 0));
        QSignalSpy ticks(&shown.view.tooltipTimer(), &QTimer::timeout);
        shown.view.startTooltipTimer();
        shown.canvas()->m_mouseButtonState = 1;
        QVERIFY(ticks.wait(60000)); // only against a hang
        QVERIFY(!QToolTip::isVisible());
        QVERIFY(shown.view.tooltipTimer().isActive());
        shown.canvas()->m_mouseButtonState = 0;
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(!shown.view.tooltipTimer().isActive());
    }

    void delayIsTruncated()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        const float delay = g_tooltipDelayTimeMs;
        g_tooltipDelayTimeMs = 250.9f;
        shown.view.startTooltipTimer();
        QCOMPARE(shown.view.tooltipTimer().interval(), 250);
        g_tooltipDelayTimeMs = delay;
        shown.view.tooltipTimer().stop();
    }

    // In the matching-filter drawing one fixture gives no tooltip, several do.
    void matchingFilterFixtures()
    {
        Scene s;
        ShownEditorView shown(s.doc);
        shown.view.setEditMethod(EM_FIXTURE);
        shown.view.setRenderingMatchingFilterFixtures(true);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        shown.move(b2Vec2(3.1f, 0.1f));
        shown.move(b2Vec2(3, 0));
        shown.view.updateTooltip();
        QVERIFY(!QToolTip::isVisible());
        shown.move(b2Vec2(0.1f, 0));
        shown.view.updateTooltip();
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Multiple fixtures<br />")));
        shown.view.setRenderingMatchingFilterFixtures(false);
    }
};

QTEST_MAIN(TstEditorMenus)
#include "tst_editor_menus.moc"
