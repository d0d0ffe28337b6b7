#ifndef METAWORLD_H
#define METAWORLD_H

#include "items/MetaItem.h"

// Stands for the scene's world so that its custom values are held like any item's.
class MetaWorld : public MetaItem
{
    Q_OBJECT

public:
    MetaWorld();

    int itemType() override { return MIT_WORLD; }
    QString itemTypeName() override { return QStringLiteral("world"); }
    QString getLocalizedTypeName(bool plural) override;
    b2Vec2 getCenter() override { return b2Vec2(0, 0); }
    b2Vec2 getCenterForLabelLine() override { return b2Vec2(0, 0); }
};

#endif
