#ifndef CUSTOMSCENE_H
#define CUSTOMSCENE_H

// A document with items of every kind that exists (two bodies, a fixture, a
// joint, an image and a sampler, each with ID 1 but the second body, ID 2),
// the texts of its undo and redo steps kept as the script host runs them,
// and recording switched on once the scene is built.

#include "documentTestSupport.h"

#include "document/EditorDocument.h"
#include "document/ScriptReplay.h"
#include "document/jsonText.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "items/MetaWorld.h"
#include "items/customPropertyJson.h"

#include <QStringList>
#include <QUndoStack>

#include <optional>
#include <vector>

// Hands each replayed text to the script host, as the document does, and
// keeps the texts, and those that did not run.
class ReplayedTexts
{
public:
    ReplayedTexts()
    {
        setScriptReplayRunner([this](EditorDocument* doc, const QString& text, const QString& progress) {
            texts << text;
            const bool ran = EditorDocument::runScript_oneOffContext(doc, text, QString(), progress);
            if (!ran)
                failures << text;
            return ran;
        });
    }
    ~ReplayedTexts() { setScriptReplayRunner(ScriptReplayRunner()); }

    QStringList texts;
    QStringList failures;
};

struct CustomScene
{
    // Without the texts for a second scene alongside: there is one replay seam.
    explicit CustomScene(bool replaying = true)
    {
        if (replaying)
            replay.emplace();
        Recording off(false);
        body = addBody(1);
        body2 = addBody(2);
        fixture = new MetaFixture(body);
        doc.handleNewMetafixture(body, fixture, nullptr);
        doc.setIDOfFixture(fixture, 1);
        Json::Value jointJson;
        jointJson["type"] = "revolute";
        jointJson["bodyA"] = 1;
        jointJson["bodyB"] = 2;
        joint = MetaJoint::addJoint(&doc, 1, jointJson, nullptr, nullptr);
        image = new MetaImage(&doc, QString());
        doc.addImageToScene(image);
        doc.setIDOfImage(image, 1);
        sampler = new MetaSampler(&doc);
        doc.addSamplerToScene(sampler);
        doc.setIDOfSampler(sampler, 1);
    }

    MetaBody* addBody(unsigned long id)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        MetaBody* b = new MetaBody(doc.getWorld()->CreateBody(&def));
        doc.addBodyToScene(b);
        doc.setIDOfBody(b, id);
        return b;
    }

    // Every item, the world first (as null, the way the document takes it).
    std::vector<MetaItem*> items() { return {nullptr, body, body2, fixture, joint, image, sampler}; }

    // The definitions and every item's values, as the scene file holds them:
    // what must come back after an undo or a save and reopen.
    std::string state()
    {
        Json::Value all(Json::objectValue);
        all["defs"] = doc.getCustomPropertyDefinitionsJson();
        Json::ArrayIndex i = 0;
        for (MetaItem* item : items())
            all["values"][i++] = getCustomPropertyValueJson(item ? item : doc.getMetaWorld(), true);
        return all.toStyledString();
    }

    BackupsInTemporaryFolder backups;
    EditorDocument doc;
    MetaBody* body;
    MetaBody* body2;
    MetaFixture* fixture;
    MetaJoint* joint;
    MetaImage* image;
    MetaSampler* sampler;
    std::optional<ReplayedTexts> replay;
    Recording recording{true};
};

#endif
