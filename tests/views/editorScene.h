#ifndef EDITORSCENE_H
#define EDITORSCENE_H

// Editor views on small documents built in code, driven with real key and
// mouse events. The canvas is 480 × 360 showing 11.25 units centred on
// (0, 0): 32 pixels a unit, so the 32-pixel hit radius of bodies and joints
// is 1 unit and the 16-pixel one 0.5, and pixel centres fall on exact world
// coordinates.

#include "app/Settings.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "items/ItemOrder.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "views/DocumentCanvas.h"
#include "views/EditorView.h"
#include "views/ViewHost.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>
#include <vector>

// Records what the views ask of their window; the base host's answers otherwise.
class TestViewHost : public ViewHost
{
public:
    TestViewHost() : m_previous(installViewHost(this)) {}
    ~TestViewHost() override { installViewHost(m_previous); }

    void redrawAllViews(EditorDocument* doc) override
    {
        redraws++;
        ViewHost::redrawAllViews(doc);
    }
    void showStatusLine(const QString& text) override { statusLines.push_back(text); }
    void executeKeyHook(int digit, EditorDocument*, EditorView*, bool ctrl, bool alt) override
    {
        keyHooks.push_back({digit, ctrl, alt});
    }
    bool haveScriptHook(_scriptHookEventType) override { return hooksAttached; }
    void executeManipulationHook(_scriptHookEventType event, EditorDocument*, EditorView*,
                                 const ManipulationHookData& data) override
    {
        manipulationHooks.push_back({event, data.type, data});
    }
    void setContextHelpId(const QString& id) override { helpIds.push_back(id); }
    bool askLocation(const QString& explanation, const QString& initial, b2Vec2& location) override
    {
        locationQuestions.push_back(explanation + QLatin1Char('|') + initial);
        if (!typedLocation)
            return false;
        location = *typedLocation;
        return true;
    }
    bool showTip(const QString& title, const QString&) override
    {
        tips.push_back(title);
        return false;
    }

    struct KeyHook
    {
        int digit;
        bool ctrl, alt;
    };
    struct ManipulationHook
    {
        _scriptHookEventType event;
        _scriptHookManipulationType hook;
        ManipulationHookData data;
    };
    bool hooksAttached = true; // every hook event has scripts
    int redraws = 0;
    std::vector<QString> statusLines;
    std::vector<KeyHook> keyHooks;
    std::vector<ManipulationHook> manipulationHooks;
    std::vector<QString> helpIds;
    std::vector<QString> locationQuestions;
    std::vector<QString> tips;
    const b2Vec2* typedLocation = nullptr;

private:
    ViewHost* m_previous;
};

// A document whose items are made from item JSON, recording off while it is built.
class EditorScene
{
public:
    EditorScene() : m_backups(g_backupFolderLocation) { g_backupFolderLocation = m_dir.path(); }
    ~EditorScene() { g_backupFolderLocation = m_backups; }

    // A body with the given fixtures (item JSON objects, comma separated).
    MetaBody* body(b2Vec2 p, const char* type = "dynamic", const QString& fixtures = QString())
    {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        MetaBody* item = doc->addBody(-1, QStringLiteral(R"({"type":"%1","position":{"x":%2,"y":%3},"fixture":[%4]})")
                                              .arg(QLatin1String(type))
                                              .arg(double(p.x))
                                              .arg(double(p.y))
                                              .arg(fixtures));
        doc->reconstructB2Fixtures();
        g_enableCommandRecording = recording;
        return item;
    }
    // A square outline of half side h around (cx, cy) in body coordinates.
    static QString box(float cx, float cy, float h, float density = 1)
    {
        return QStringLiteral(R"({"density":%5,"vertices":{"x":[%1,%2,%2,%1],"y":[%3,%3,%4,%4]},)"
                              R"("shapes":[{"type":"polygon"}]})")
            .arg(double(cx - h))
            .arg(double(cx + h))
            .arg(double(cy - h))
            .arg(double(cy + h))
            .arg(double(density));
    }
    MetaJoint* joint(const QString& json)
    {
        const bool recording = g_enableCommandRecording;
        g_enableCommandRecording = false;
        MetaJoint* item = doc->addJoint(-1, json);
        g_enableCommandRecording = recording;
        return item;
    }
    unsigned long id(MetaItem* item) { return doc->getIDOfItem(item); }
    void select(ItemSet<MetaItem> items, MetaItem::type type) { doc->selectItems(items, ST_REPLACE, type); }
    ItemSet<MetaItem> selected(MetaItem::type type) { return doc->getSelectedItems(type); }

    QTemporaryDir m_dir;
    std::unique_ptr<EditorDocument> doc{new EditorDocument};

private:
    QString m_backups;
};

// An editor view on the scene's document, shown at 480 × 360 showing 11.25 units.
class ShownEditorView
{
public:
    static constexpr int W = 480, H = 360;

    explicit ShownEditorView(EditorDocument* doc, b2Vec2 centre = b2Vec2(0, 0))
    {
        view.setDocument(doc);
        canvas()->setFixedSize(W, H);
        view.resize(W, H);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view) && canvas()->width() == W;
        // Qt drops a move to where the pointer already is, and every view
        // shows at the same place: start each one's pointer off its targets.
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::NoModifier, QPoint(W - 1, H - 1));
        canvas()->m_viewCenter = centre;
        canvas()->m_viewVerticalSpan = 11.25f;
        // Presses count as coming long after the view was activated.
        view.setLastActivatedTime(monotonicMilliseconds() - 10000);
    }
    ~ShownEditorView() { view.setDocument(nullptr); }

    DocumentCanvas* canvas() { return view.getCanvas(); }
    QWindow* window() { return canvas()->windowHandle(); }
    // Widget pixel (y downward) of a world point.
    QPoint at(b2Vec2 world)
    {
        const b2Vec2 c = canvas()->m_viewCenter;
        return QPoint(int(std::lround(W / 2 + 32 * (world.x - c.x))), int(std::lround(H / 2 - 32 * (world.y - c.y))));
    }
    void move(b2Vec2 world, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, modifiers, at(world));
    }
    void movePixel(QPoint pixel) { QTest::mouseEvent(QTest::MouseMove, window(), Qt::NoButton, Qt::NoModifier, pixel); }
    void press(b2Vec2 world, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window(), button, Qt::NoModifier, at(world));
    }
    void release(b2Vec2 world, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, Qt::NoModifier, at(world));
    }
    void click(b2Vec2 world, Qt::MouseButton button = Qt::LeftButton)
    {
        move(world);
        press(world, button);
        release(world, button);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(canvas(), k, modifiers); }
    uint32_t word() { return view.getSharedControlState()->word; }

    EditorView view;
    bool exposed = false;
};

#endif
