/*
 * Builds the short texts by which messages name scene items. Each public function looks up the
 * name and the ID in the document and leaves the choice between them to one helper.
 */
#include "document/itemPlace.h"

#include "document/EditorDocument.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"

namespace {
QString itemPlace(const char* kind, const QString& name, unsigned long id)
{
    // Both texts are filled in by a single arg call, so a name that itself contains "%1" is kept
    // as typed.
    return name.isEmpty() ? QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(id)
                          : QStringLiteral("%1 '%2'").arg(QLatin1String(kind), name);
}
} // namespace

QString bodyPlace(EditorDocument* doc, MetaBody* body)
{
    return itemPlace("body", doc->getNameOfBody(body), doc->getIDOfBody(body));
}

QString fixturePlace(EditorDocument* doc, MetaFixture* fixture)
{
    QString place = itemPlace("fixture", doc->getNameOfFixture(fixture), doc->getIDOfFixture(fixture));
    if (MetaBody* body = fixture->getBody())
        place += QStringLiteral(" of ") + bodyPlace(doc, body);
    return place;
}

QString imagePlace(EditorDocument* doc, MetaImage* image)
{
    return itemPlace("image", doc->getNameOfImage(image), doc->getIDOfImage(image));
}

QString jointPlace(EditorDocument* doc, MetaJoint* joint)
{
    return itemPlace("joint", doc->getNameOfJoint(joint), doc->getIDOfJoint(joint));
}
