/*
 * Sets up a complete inspector for a test: a document with a test user interface, a host that
 * tells the inspector what to show, and the inspector with its model. Items are created with
 * recording off, then select() chooses the edit method, rebuilds the tree and clears the undo
 * stack. After that rows are looked up by their displayed name and read or edited through the
 * model. Two global settings are saved at the start and restored at the end, so tests do not
 * affect each other.
 */
#ifndef INSPECTORSCENE_H
#define INSPECTORSCENE_H

// A document shown by a property inspector, with helpers to make items,
// select them as a click in the view does, and find rows by their names.

#include "document/documentTestSupport.h"
#include "items/ItemOrder.h"
#include "scripting/jointScene.h"
#include "support/TestUserInterface.h"

#include "app/Settings.h"
#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "inspector/InspectorHost.h"
#include "inspector/ItemPropertiesModel.h"
#include "inspector/PropertyInspector.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <set>

// A host whose display filter the test chooses; it counts the filter's calls.
class TestInspectorHost : public PlainInspectorHost
{
public:
    using PlainInspectorHost::PlainInspectorHost;
    // While this is empty, the decision falls to PlainInspectorHost.
    std::function<bool(MetaItem*, const std::string&)> filter;
    int filterCalls = 0;
    bool shouldDisplayProperty(MetaItem* item, const std::string& key) override
    {
        filterCalls++;
        return filter ? filter(item, key) : PlainInspectorHost::shouldDisplayProperty(item, key);
    }
};

struct InspectorScene
{
    // The globals are copied in the initializer list, before the body overwrites the angle
    // setting; the destructor relies on those copies.
    InspectorScene() : wasDegrees(g_angleDisplayDegrees), wasTip(g_showTip_bodyMassChangesFixtureDensity)
    {
        g_angleDisplayDegrees = true;
    }
    ~InspectorScene()
    {
        g_angleDisplayDegrees = wasDegrees;
        g_showTip_bodyMassChangesFixtureDensity = wasTip;
    }

    MetaBody* body(const QString& json = QStringLiteral(R"({"type":"dynamic"})"))
    {
        Recording off(false);
        return doc.addBody(0, json);
    }
    MetaFixture* fixture(MetaBody* owner, const char* json =
        R"({"density":1,"vertices":{"x":[0,1,1,0],"y":[0,0,1,1]},"shapes":[{"type":"polygon"}]})")
    {
        Recording off(false);
        MetaFixture* f = doc.body_addFixture(owner, 0, QString::fromUtf8(json));
        // Brings the Box2D body up to date, so its mass can be read at once. The default shape is
        // a unit square of density 1, giving mass 1.
        doc.reconstructB2Fixtures();
        return f;
    }
    // Bodies 1 and 2 must exist.
    MetaJoint* joint(int kind)
    {
        Recording off(false);
        return doc.addJoint(0, jointJson(everyJointKind()[kind], 1, 2));
    }
    MetaSampler* sampler(int paths)
    {
        Recording off(false);
        MetaSampler* s = doc.addSampler(b2Vec2(0, 0));
        for (int i = 0; i < paths; i++)
            s->addPath(MSPT_POLYGON);
        return s;
    }
    void define(const char* cls, const char* shortName, const char* displayName, _customPropertyType type,
                QStringList options = {})
    {
        Recording off(false);
        CustomProperty definition;
        definition.setNamespace(cls);
        definition.setShortName(shortName);
        definition.setDisplayName(displayName);
        definition.setType(type);
        QString error;
        // On failure this ASSERT leaves only define(), not the calling test, so the options are
        // not added but the test goes on.
        ASSERT_TRUE(doc.addCustomProperty(definition, error)) << error.toStdString();
        for (const QString& option : options)
            doc.insertCustomPropertyComboboxEntry(cls, shortName, option, -1);
    }

    // Selects the items (replacing the kind's selection) in the method, as
    // the view does, then rebuilds the tree; nothing is recorded.
    void select(ItemSet<MetaItem> items, _editMethod method)
    {
        Recording off(false);
        host.setEditMethod(method);
        // The first item's type is used for the whole set, so the items must be of one kind. An
        // empty set leaves the document's selection unchanged.
        if (!items.empty())
            doc.selectItems(items, ST_REPLACE, (MetaItem::type)(*items.begin())->itemType());
        inspector.generateItemPropertyTree();
        // Makes steps() count from zero. Edits made before this call can no longer be undone.
        doc.getUndoStack()->clear();
    }

    ItemPropertiesModel* model() { return inspector.getItemPropertiesModel(); }
    QStringList names(const QModelIndex& parent = QModelIndex())
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(parent); r++)
            out << model()->index(r, 0, parent).data().toString();
        return out;
    }
    // The row with the name (first match, depth first), in the column.
    QModelIndex row(const QString& name, int column = 1, const QModelIndex& parent = QModelIndex())
    {
        // Children hang on the cell in column 0, so that cell is passed down as the parent
        // whatever column was asked for. If no row has the name, the result is an invalid index.
        for (int r = 0; r < model()->rowCount(parent); r++) {
            const QModelIndex nameCell = model()->index(r, 0, parent);
            if (nameCell.data().toString() == name)
                return model()->index(r, column, parent);
            const QModelIndex found = row(name, column, nameCell);
            if (found.isValid())
                return found;
        }
        return QModelIndex();
    }
    int idOf(const QString& name) { return inspector.nodeOf(row(name)) ? nodeId(row(name)) : -1; }
    // Defined below the class, after the include that provides the node type.
    int nodeId(const QModelIndex& index);
    QVariant shown(const QString& name, int role = Qt::DisplayRole) { return row(name).data(role); }
    QVariant editForm(const QString& name) { return row(name).data(Qt::EditRole); }
    // Takes the same path as an editor in a view: through the model's setData, whose result tells
    // whether the edit was accepted.
    bool set(const QString& name, const QVariant& value) { return model()->setData(row(name), value); }
    // Undone commands still count until a new one replaces them, and a macro counts as one.
    int steps() { return doc.getUndoStack()->count(); }

    bool wasDegrees, wasTip;
    BackupsInTemporaryFolder backups;
    TestUserInterface ui;
    // Members are built in the order declared: the host takes the document's address and the
    // inspector the host's. They are destroyed in reverse, so the inspector goes before what it
    // points to.
    EditorDocument doc;
    TestInspectorHost host{&doc, EM_BODY};
    PropertyInspector inspector{&host};
};

#include "inspector/ItemPropertyTreeNode.h"

// The node is dereferenced without a check, so the index must have one; idOf() tests that first.
inline int InspectorScene::nodeId(const QModelIndex& index)
{
    return inspector.nodeOf(index)->propertyId;
}

#endif
