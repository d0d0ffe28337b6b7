/*
 * Builds scenes whose items leave no undo steps, so the first setter a test calls is step 0, and
 * replays recorded texts without a script engine. The body and joint helpers make the engine
 * object in the document's world, wrap it, hand the wrapper to the document and then set its id.
 * While a SetterReplay lives it is the program-wide replay runner: undo and redo pass it their
 * text, which it splits into lines and turns back into setter calls. What it cannot read is
 * gathered in a list for the test to check.
 */
#ifndef SETTERSCENE_H
#define SETTERSCENE_H

// A document for the property setter tests: bodies, fixtures and joints made
// directly, the undo steps read back as texts, and a small stand-in for the
// script host that runs the one-line setter texts through the document's
// single-item setters, so undo and redo can be seen to restore values.

#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"

#include <QRegularExpression>
#include <QUndoStack>

#include <functional>
#include <map>

struct SetterScene
{
    SetterScene() = default;

    MetaBody* body(unsigned long id, b2Vec2 position = b2Vec2(0, 0), b2BodyType type = b2_dynamicBody)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        MetaBody* item = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(item);
        // The caller chooses the id, so tests can write texts such as getBody(3) out in full; it
        // must be new to the scene.
        doc.setIDOfBody(item, id);
        return item;
    }

    // A square polygon fixture of side 1 around the body's origin.
    MetaFixture* fixture(MetaBody* owner, float density = 1)
    {
        MetaFixture* item = new MetaFixture(owner);
        doc.handleNewMetafixture(owner, item, nullptr);
        doc.setIDOfFixture(item, doc.generateUniqueFixtureID(true, true));
        doc.setNameOfFixture(item, doc.generateUniqueFixtureName());
        for (b2Vec2 v : {b2Vec2(-0.5f, -0.5f), b2Vec2(0.5f, -0.5f), b2Vec2(0.5f, 0.5f), b2Vec2(-0.5f, 0.5f)})
            item->addVertex(v);
        item->addShape(MFST_POLYGON, nullptr);
        item->setDensity(density);
        // Last, because the engine's fixtures are built from the vertices, shape and density set
        // above. The square has area 1, so a density of 1 gives the body a mass of 1.
        item->constructB2Fixtures(&doc);
        return item;
    }

    MetaJoint* joint(b2JointDef& def, unsigned long id, const QString& name)
    {
        // The definition names engine bodies; both must have wrappers in this document, as those
        // made by body() do.
        MetaBody* a = doc.getBodyByB2Body(def.bodyA);
        MetaBody* b = doc.getBodyByB2Body(def.bodyB);
        MetaJoint* item = new MetaJoint(doc.getWorld()->CreateJoint(&def), a, b);
        doc.addJointToScene(item);
        doc.setIDOfJoint(item, id);
        doc.setNameOfJoint(item, name);
        return item;
    }

    QUndoStack* stack() { return doc.getUndoStack(); }
    int steps() { return stack()->count(); }
    QString stepText(int i) { return stack()->command(i)->text(); }

    // The joined redo or undo text of step i (a macro's commands merge into its first child).
    ScriptCommand* command(int i)
    {
        // i must name a step on the stack: QUndoStack gives null outside that range, and lastRedo
        // and lastUndo therefore need at least one step.
        const QUndoCommand* c = stack()->command(i);
        if (c->childCount())
            c = c->child(0);
        return dynamic_cast<ScriptCommand*>(const_cast<QUndoCommand*>(c));
    }
    int childCount(int i) { return stack()->command(i)->childCount(); }
    // One statement a line: the merged texts are joined without a separator.
    static QString lines(QString text)
    {
        // Matches a semicolon followed by neither a newline nor the end of the text: "a;b;"
        // becomes two lines, while a text already split stays as it is.
        static const QRegularExpression joint(QStringLiteral(";(?!\\n|$)"));
        return text.replace(joint, QStringLiteral(";\n"));
    }
    QString redo(int i) { return command(i) ? lines(command(i)->getRedoScript()) : QString(); }
    QString undo(int i) { return command(i) ? lines(command(i)->getUndoScript()) : QString(); }
    QString lastRedo() { return redo(steps() - 1); }
    QString lastUndo() { return undo(steps() - 1); }

    BackupsInTemporaryFolder backups;
    EditorDocument doc;
};

// Runs "getKind(id).method(args);" and "function(args);" lines through the
// document's single-item setters, as the script host would.
class SetterReplay
{
public:
    SetterReplay()
    {
        // The runner captures this and outlives the constructor, so the destructor must put an
        // empty one in its place before the object goes.
        setScriptReplayRunner([this](EditorDocument* doc, const QString& text, const QString&) {
            texts << text;
            return run(doc, text);
        });
    }
    ~SetterReplay() { setScriptReplayRunner(ScriptReplayRunner()); }

    QStringList texts;
    QStringList unknown;

private:
    // A missing argument gives an empty string and so reads as 0.
    static float f(const QStringList& a, int i) { return a.value(i).toFloat(); }
    static b2Vec2 v(const QStringList& a) { return b2Vec2(f(a, 0), f(a, 1)); }

    bool run(EditorDocument* doc, const QString& text)
    {
        // For "getBody(3).setPosition(1,2);" the captures are Body, 3, setPosition and 1,2. The
        // anchors mean that a line should hold one statement.
        static const QRegularExpression item(QStringLiteral("^get(\\w+)\\((\\d+)\\)\\.(\\w+)\\((.*)\\);$"));
        static const QRegularExpression global(QStringLiteral("^(\\w+)\\((.*)\\);$"));
        for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
            QRegularExpressionMatch m = item.match(line.trimmed());
            if (m.hasMatch()) {
                const QStringList a = m.captured(4).split(',');
                callItem(doc, m.captured(1), m.captured(2).toULong(), m.captured(3), a);
                continue;
            }
            m = global.match(line.trimmed());
            // Without a match the captures are empty, so name fits no branch and the line ends up
            // in unknown.
            const QStringList a = m.captured(2).split(',');
            const QString name = m.captured(1);
            if (name == "setGravity") doc->setGravityOfWorld(v(a));
            else if (name == "setSimulationStepsPerSecond") doc->setFPSOfWorld(f(a, 0));
            else if (name == "setSimulationPositionIterations") doc->setPositionIterationsOfWorld(a.value(0).toInt());
            else if (name == "setSimulationVelocityIterations") doc->setVelocityIterationsOfWorld(a.value(0).toInt());
            else unknown << line;
        }
        // True even when a line was not understood, so a test of undo must also check unknown.
        return true;
    }

    // A setter missing from these chains is only noted in unknown; a new one used by a replaying
    // test needs its branch here.
    void callItem(EditorDocument* doc, const QString& kind, unsigned long id, const QString& method,
                  const QStringList& a)
    {
        if (kind == "Body") {
            MetaBody* b = doc->getBodyByID(id);
            if (method == "setAngle") doc->body_setAngle(b, f(a, 0));
            else if (method == "setPosition") doc->body_setPosition(b, v(a));
            else if (method == "setLinearVelocity") doc->body_setLinearVelocity(b, v(a));
            else if (method == "setType") doc->body_setType(b, a.value(0).toInt());
            else unknown << method;
        } else if (kind == "Fixture") {
            MetaFixture* x = doc->getFixtureByID(id);
            if (method == "setDensity") doc->fixture_setDensity(x, f(a, 0));
            else if (method == "setFilterCategoryBits") doc->fixture_setFilterCategoryBits(x, a.value(0).toUInt());
            else unknown << method;
        } else if (kind == "Joint") {
            MetaJoint* j = doc->getJointByID(id);
            if (method == "setUpperLimit") doc->joint_setUpperLimit(j, f(a, 0));
            else if (method == "setLowerLimit") doc->joint_setLowerLimit(j, f(a, 0));
            else if (method == "setEnableLimit") doc->joint_setEnableLimit(j, a.value(0).toInt());
            else if (method == "setLength") doc->joint_setLength(j, f(a, 0));
            else if (method == "setLocalAnchorA") doc->joint_setLocalAnchor(j, v(a), 1);
            else unknown << method;
        } else {
            unknown << kind;
        }
    }
};

#endif
