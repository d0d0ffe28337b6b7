/*
 * Supplies the translated singular or plural word for the world item.
 */
#include "items/MetaWorld.h"

MetaWorld::MetaWorld()
{
}

QString MetaWorld::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("worlds") : QObject::tr("world");
}
