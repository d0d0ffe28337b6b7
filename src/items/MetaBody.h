#ifndef METABODY_H
#define METABODY_H

#include "items/MetaItem.h"

#include <json/json.h>

class MetaFixture;

// The scene item for one body of the document's editing world. Every body of
// the editing world stays enabled; the user's setting is m_reallyActive.
class MetaBody : public MetaItem
{
    Q_OBJECT

public:
    explicit MetaBody(b2Body* body);

    int itemType() override { return MIT_BODY; }
    QString itemTypeName() override { return QStringLiteral("body"); }
    QString getLocalizedTypeName(bool plural) override;
    b2Vec2 getCenter() override;
    b2Vec2 getCenterForLabelLine() override;

    b2Body* getB2Body() { return m_b2Body; }
    // For the document, after it has destroyed the b2Body.
    void setB2Body(b2Body* body) { m_b2Body = body; }

    bool isReallyActive();
    void setReallyActive(bool active);

    // The name path a raw scene gave the body (the object instance it was
    // exported from); kept so that it is written again.
    const QString& getPath() const { return m_path; }
    void setPath(const QString& path) { m_path = path; }

    // Reaches the mass by scaling the densities of the solid fixtures, each
    // through the document's undo-recorded density setter; refused with one
    // warning where judgeMass refuses it. False when refused.
    bool setMass(EditorDocument* doc, float mass);
    // Whether setMass can change the mass: the body is dynamic and its mass
    // comes from pieces of density above 0, not from mass data of its own.
    bool hasMassToSet();
    // The one judgement of a mass for the body, whatever the value (setMass,
    // the Properties panel's Mass cell): none is taken by a body with no mass
    // to set; a value that is negative or not a number is invalid; one is
    // beyond the engine where a fixture's scaled density would not be a
    // float above 0 (0 for a mass of 0), or the pull of the gravity on the
    // mass (times the body's gravity scale) would not be a float, which the
    // readers would not take back.
    enum class MassJudgement { Taken, NoMassToSet, Invalid, BeyondEngine };
    MassJudgement judgeMass(EditorDocument* doc, float mass);

    Json::Value writeToInternalJsonValues(EditorDocument* doc);
    Json::Value writeToClipboardJsonValues(EditorDocument* doc, bool withFixtureIds);

    // Creates a body (and its fixtures) from item JSON. Never throws and never
    // leaves a half-read body: wrong types and unusable numbers take defaults
    // with a WARNING. Removes "fixture" from value. Null only when value is not
    // an object or the document has no world.
    static MetaBody* addBody(EditorDocument* doc, int id, Json::Value& value, bool unused);
    static MetaBody* addBody(EditorDocument* doc, int id, QString& text, bool unused);

    // The fixture reader; defined with MetaFixture (items/MetaFixture.cpp).
    MetaFixture* addFixture(EditorDocument* doc, int id, Json::Value& value, bool constructNow);
    MetaFixture* addFixture(EditorDocument* doc, int id, QString& text, bool constructNow);

private:
    b2Body* m_b2Body;
    bool m_reallyActive;
    QString m_path;
};

#endif
