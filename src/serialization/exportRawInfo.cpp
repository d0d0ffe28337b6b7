#include "serialization/exportRawInfo.h"

#include "app/Log.h"
#include "app/util.h"
#include "document/EditorDocument.h"
#include "items/MetaWorld.h"
#include "serialization/SceneCodec.h"
#include "serialization/exportBuildOrder.h"
#include "serialization/exportFilter.h"
#include "serialization/gatherWorlds.h"
#include "serialization/jsonWriter.h"
#include "serialization/sceneFiles.h"

#include <optional>

namespace {

// Each record becomes text as soon as the codec made it: a scene's export is
// never held whole, neither as a value nor as text.
class TextTarget : public SceneCodecWriteTarget
{
public:
    explicit TextTarget(JsonObjectTextStream& text) : m_text(text) {}
    void members(Json::Value members) override { m_text.setMembers(std::move(members)); }
    void record(const char* arrayKey, Json::Value record) override { m_text.appendElement(arrayKey, record); }

private:
    JsonObjectTextStream& m_text;
};

// The document's worlds gathered for one export (or for every export of a
// run), written on request.
class RawInfo
{
public:
    RawInfo(EditorDocument* doc, const QString& outputPath, const GatheredWorlds* shared)
        : m_doc(doc), m_codec(doc->useHumanReadableFloats(), doc->useGsonFormat())
    {
        prepare();
        if (!shared)
            m_own.emplace(doc);
        m_gathered = shared ? shared : &*m_own;
        if (m_gathered->complete())
            m_worlds = m_gathered->registerWith(m_codec, outputPath);
    }

    // False when gathering stopped at the object instance limit (logged).
    bool complete() const { return m_gathered->complete(); }
    // False when a loader could not make a body's fixtures one by one (logged).
    bool buildsOneByOne(const QString& path, QString* failure) const
    {
        // Judged on what the filter lets the file give a loader.
        ExportedJsonScope exporting(m_doc);
        return exportedBodiesBuildOneByOne(*m_gathered, path, failure);
    }

    // The text in pieces; false when the sink failed.
    bool write(const JsonObjectTextStream::Sink& sink)
    {
        // The compaction options hold both while the codec writes and while
        // the reals become text.
        ScopedJsonCompaction compaction(m_doc->compactCommonFloats(), m_doc->compactZeroVecs());
        ExportedJsonScope exporting(m_doc);
        JsonObjectTextStream text(m_doc->usePrettyPrint() ? JsonLayout::Indented : JsonLayout::Compact, sink);
        TextTarget target(text);
        m_codec.write(m_worlds, target);
        return text.finish();
    }

private:
    // The codec's settings, before the gathered items are added.
    void prepare()
    {
        m_codec.setSimulationPositionIterations(m_doc->getPositionIterations());
        m_codec.setSimulationVelocityIterations(m_doc->getVelocityIterations());
        m_codec.setSimulationFPS(m_doc->getStepsPerSecond());
        for (int i = 0; i < 32; i++)
            m_codec.addCollisionBitplaneName(m_doc->getCollisionBitplaneName(i).toUtf8().toStdString());
        // The world writer keeps the world's values under a null item.
        setCustomPropertiesInJson(m_doc->getWorldForScript(), m_codec, nullptr);
    }

    EditorDocument* m_doc;
    SceneCodec m_codec;
    std::optional<GatheredWorlds> m_own;
    const GatheredWorlds* m_gathered;
    std::vector<b2World*> m_worlds;
};

} // namespace

std::string rawInfoText(EditorDocument* doc, QString outputPath)
{
    RawInfo info(doc, outputPath, nullptr);
    std::string text;
    if (!info.complete())
        return text;
    info.write([&text](const char* piece, size_t size) {
        text.append(piece, size);
        return true;
    });
    return text;
}

bool exportRawInfo(EditorDocument* doc, QString path, const GatheredWorlds* gathered, QString* failure)
{
    if (!doc || !doc->isValid()) {
        g_log.log(LL_ERROR, QObject::tr("Could not export '%1': no scene.").arg(path));
        return false;
    }
    RawInfo info(doc, path, gathered);
    return info.complete() && info.buildsOneByOne(path, failure)
           && writeFileAtomically(
               path, [&info](const FilePieceWriter& piece) { return info.write(piece); }, LL_ERROR, failure);
}
