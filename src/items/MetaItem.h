#ifndef METAITEM_H
#define METAITEM_H

#include <box2d/box2d.h>

#include <QColor>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cassert>
#include <vector>

class EditorDocument;

// Base of every scene item. Items hold no name, ID or selection state: the
// document keeps those. Each kind is a Q_OBJECT so qobject_cast tells them apart.
class MetaItem : public QObject
{
    Q_OBJECT

public:
    enum type {
        MIT_BODY = 0,
        MIT_FIXTURE = 1,
        MIT_JOINT = 2,
        MIT_IMAGE = 3,
        MIT_SAMPLER = 4,
        MIT_OBJECT = 5,
        MIT_VERTEX = 6, // never returned by an item
        MIT_WORLD = 7,
        MIT_NONE = 8,   // never returned by an item
    };

    MetaItem();
    ~MetaItem() override;

    // A number of its own for every item the process makes, never 0 and not
    // given again until the counter wraps: a script handle keeps it to tell
    // its item from a later one at the same address.
    quint32 getSerial() const { return m_serial; }

    virtual void setDocument(EditorDocument* doc);
    virtual EditorDocument* getDocument();

    virtual int itemType() = 0;
    virtual QString itemTypeName() = 0;
    virtual QString getLocalizedTypeName(bool plural) = 0;
    virtual b2Vec2 getCenter() = 0;
    virtual b2Vec2 getCenterForLabelLine() = 0;

    // Custom property values, six maps keyed by short name. The type order
    // int, float, string, vec2, bool, color is used wherever several maps are visited.
    virtual bool hasCustomProperty(QString name);
    virtual QString getCustomPropertyTypeStr(QString name);
    virtual void moveCustomPropertyValue(QString oldName, QString newName);

    virtual void setCustomProperty_int(QString name, int value);
    virtual int getCustomProperty_int(QString name, int defaultValue);
    virtual QStringList getCustomPropertyNames_int();
    virtual void setCustomProperty_float(QString name, float value);
    virtual float getCustomProperty_float(QString name, float defaultValue);
    virtual QStringList getCustomPropertyNames_float();
    virtual void setCustomProperty_string(QString name, QString value);
    virtual QString getCustomProperty_string(QString name, QString defaultValue);
    virtual QStringList getCustomPropertyNames_string();
    virtual void setCustomProperty_vec2(QString name, b2Vec2 value);
    virtual b2Vec2 getCustomProperty_vec2(QString name, b2Vec2 defaultValue);
    virtual QStringList getCustomPropertyNames_vec2();
    virtual void setCustomProperty_bool(QString name, bool value);
    virtual bool getCustomProperty_bool(QString name, bool defaultValue);
    virtual QStringList getCustomPropertyNames_bool();
    virtual void setCustomProperty_color(QString name, QColor value);
    virtual QColor getCustomProperty_color(QString name, QColor defaultValue);
    virtual QStringList getCustomPropertyNames_color();

    QStringList getAllCustomPropertyNames();
    void clearCustomPropertyValue(QString name);

private:
    const quint32 m_serial;
    EditorDocument* m_document;
    QMap<QString, int> m_customPropertyValues_int;
    QMap<QString, float> m_customPropertyValues_float;
    QMap<QString, QString> m_customPropertyValues_string;
    QMap<QString, b2Vec2> m_customPropertyValues_vec2;
    QMap<QString, bool> m_customPropertyValues_bool;
    QMap<QString, QColor> m_customPropertyValues_color;
};

// The item as the kind T it is known to be: read from a set that holds that
// kind only (the document's selection of a kind, a script handle checked for
// its kind). Checked all the same: another kind is a programming error, never
// a read of one kind's memory as another's. Where a set may hold several
// kinds, test with qobject_cast instead.
template <typename T>
T* itemOfKind(MetaItem* item)
{
    T* known = qobject_cast<T*>(item);
    assert(known && "item of the kind its set holds");
    return known;
}

// One node of the document's item-list trees (the document builds them). A
// node owns its child nodes, never the item it shows.
struct MetaItemTreeNode
{
    MetaItemTreeNode() = default;
    MetaItemTreeNode(const MetaItemTreeNode&) = delete;
    MetaItemTreeNode& operator=(const MetaItemTreeNode&) = delete;
    ~MetaItemTreeNode();

    // n must lie below childCount().
    MetaItemTreeNode* child(int n) const
    {
        assert(n >= 0 && n < childCount() && "child index");
        return children[size_t(n)];
    }
    int childCount() const { return int(children.size()); }
    // c must be a child of this node.
    int siblingIndexOf(const MetaItemTreeNode* c) const;

    MetaItem* item = nullptr; // null for a root
    // The item's kind, as the builder knew it: the list asks the document by
    // kind without following a pointer that may have gone stale.
    MetaItem::type kind = MetaItem::MIT_NONE;
    MetaItemTreeNode* parent = nullptr;
    std::vector<MetaItemTreeNode*> children;
    // Set by the builder: the node's place among its parent's children, and
    // its number among all the nodes built with it, from 0, so that readers
    // can keep what they learn of each node in an array.
    int row = 0;
    int number = 0;
};

#endif
