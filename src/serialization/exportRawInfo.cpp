#include "serialization/exportRawInfo.h"

#include "app/Log.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "items/MetaWorld.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportFilter.h"
#include "serialization/gatherWorlds.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

std::string rawInfoText(EditorDocument* doc, QString outputPath)
{
    SceneCodec codec(doc->useHumanReadableFloats(), doc->useGsonFormat());
    codec.setSimulationPositionIterations(doc->getPositionIterations());
    codec.setSimulationVelocityIterations(doc->getVelocityIterations());
    codec.setSimulationFPS(doc->getStepsPerSecond());
    for (int i = 0; i < 32; i++)
        codec.addCollisionBitplaneName(doc->getCollisionBitplaneName(i).toUtf8().toStdString());
    // The world writer keeps the world's values under a null item.
    setCustomPropertiesInJson(doc->getWorldForScript(), codec, nullptr);

    GatheredWorlds gathered(doc, outputPath, codec);
    if (!gathered.complete())
        return std::string();

    // The compaction options hold both while the codec writes and while the
    // reals become text.
    ScopedJsonCompaction compaction(doc->compactCommonFloats(), doc->compactZeroVecs());
    Json::Value root;
    {
        ExportedJsonScope exporting(doc);
        root = codec.writeToValue(gathered.worlds());
    }
    return writeJsonText(root, doc->usePrettyPrint() ? JsonLayout::Indented : JsonLayout::Compact);
}

bool exportRawInfo(EditorDocument* doc, QString path)
{
    if (!doc || !doc->isValid()) {
        g_log.log(LL_ERROR, QObject::tr("Could not export '%1': no scene.").arg(path));
        return false;
    }
    const std::string text = rawInfoText(doc, path);
    return !text.empty() && writeFileAtomically(path, text);
}
