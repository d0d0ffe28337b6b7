/*
 * Fills in the SetterKind template that setterPattern.h only declares, so its setter templates
 * compile just for item types specialised like this. They take the singular word for warnings, the
 * kind word for step names, and the getter with the ID for undo commands. The members are static,
 * so a setter picks them by item type alone.
 */
#ifndef SETTERKINDS_H
#define SETTERKINDS_H

// Per item kind: the script getter of the undo texts, the kind words of the
// undo step names and the item's ID.

#include "document/setterPattern.h"

template <>
struct SetterKind<MetaBody>
{
    static const char* getter() { return "getBody"; }
    static const char* singular() { return "body"; }
    // The choice follows the size of the whole set, skipped items included: one body and one joint
    // give "2 bodies".
    static QString kindWord(bool one) { return one ? QStringLiteral("body") : QStringLiteral("bodies"); }
    static unsigned long id(EditorDocument* doc, MetaBody* item) { return doc->getIDOfBody(item); }
};

template <>
struct SetterKind<MetaFixture>
{
    static const char* getter() { return "getFixture"; }
    static const char* singular() { return "fixture"; }
    static QString kindWord(bool one) { return one ? QObject::tr("fixture") : QObject::tr("fixtures"); }
    // For a single item, an ID of 0 makes setPropertyOfItem return false before it reads or writes
    // anything.
    static unsigned long id(EditorDocument* doc, MetaFixture* item) { return doc->getIDOfFixture(item); }
};

template <>
struct SetterKind<MetaJoint>
{
    static const char* getter() { return "getJoint"; }
    static const char* singular() { return "joint"; }
    static QString kindWord(bool one) { return one ? QStringLiteral("joint") : QStringLiteral("joints"); }
    static unsigned long id(EditorDocument* doc, MetaJoint* item) { return doc->getIDOfJoint(item); }
};

template <>
struct SetterKind<MetaImage>
{
    static const char* getter() { return "getImage"; }
    static const char* singular() { return "image"; }
    static QString kindWord(bool one) { return one ? QObject::tr("image") : QObject::tr("images"); }
    static unsigned long id(EditorDocument* doc, MetaImage* item) { return doc->getIDOfImage(item); }
};

template <>
struct SetterKind<MetaSampler>
{
    static const char* getter() { return "getSampler"; }
    static const char* singular() { return "sampler"; }
    static QString kindWord(bool one) { return one ? QObject::tr("sampler") : QObject::tr("samplers"); }
    static unsigned long id(EditorDocument* doc, MetaSampler* item) { return doc->getIDOfSampler(item); }
};

template <>
struct SetterKind<MetaObject>
{
    static const char* getter() { return "getObject"; }
    static const char* singular() { return "object"; }
    static QString kindWord(bool one) { return one ? QObject::tr("object") : QObject::tr("objects"); }
    // The command is given this ID and the getter's name, not the item's pointer.
    static unsigned long id(EditorDocument* doc, MetaObject* item) { return doc->getIDOfObject(item); }
};

#endif
