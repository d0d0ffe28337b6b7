#include "document/EditorDocument.h"

#include "document/PairsLimitedEdit.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "app/process.h"
#include "app/scriptnumber.h"
#include "app/util.h"
#include "document/DeleteCommands.h"
#include "document/EditCommands.h"
#include "document/PairsLimitedEdit.h"
#include "document/ScriptCommand.h"
#include "document/massPieces.h"
#include "geometry/RemovalBatch.h"
#include "geometry/Shape.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaJoint.h"
#include "items/MetaWorld.h"

#include <QUndoStack>

#include <cassert>


int EditorDocument::s_untitledNameCounter = 1;
bool g_makeDocumentScriptDirtyWhenTextEditChanges = true;
bool g_runningOnlyForScriptLibrary = false;

namespace {
QString addressText(const void* p)
{
    return QStringLiteral("%1").arg((quintptr)p & 0xFFFFFFFFu, 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

EditorDocument::EditorDocument(EditorDocument* owner, b2World* world)
    : m_world(world),
      m_owningDocument(owner),
      m_metaworld(new MetaWorld()),
      m_untitledNumber(-1)
{
    // Once per process: documents may be built on more than one thread.
    static const bool fixtureNamerInstalled = [] {
        Shape::setFixtureNamer([](EditorDocument* doc, ShapeOwner* owner) {
            MetaFixture* fixture = fixtureOwning(owner);
            return fixture ? doc->getNameOfFixture(fixture) : QString();
        });
        return true;
    }();
    (void)fixtureNamerInstalled;
    setOptionsFromPreferences();
    setSelectionDirty(EM_BODY);
}

void EditorDocument::setOptionsFromPreferences()
{
    m_saveFullPathForImages = g_saveFullPathForImages;
    m_saveFullPathForObjects = g_saveFullPathForObjects;
    m_saveFullPathForSamplerOutput = g_saveFullPathForSamplerOutput;
    m_useHumanReadableFloats = g_useHumanReadableFloats;
    m_exportOptions = ExportOptions{g_saveImagePathsRelativeToKELPFile, g_saveObjectPathsRelativeToKELPFile,
                                    g_saveSamplerOutputPathsRelativeToKELPFile, g_useGsonFormat, g_usePrettyPrint,
                                    g_compactCommonFloats, g_compactZeroVecs};
}

EditorDocument::EditorDocument() : EditorDocument(nullptr, new b2World(b2Vec2(0, -10)))
{
    g_log.log(LL_DEBUG, QStringLiteral("Constructing EditorDocument ") + addressText(this));
    // The script library's own document only compiles: it is no scene of the user's.
    if (!g_runningOnlyForScriptLibrary)
        g_log.log(LL_INFO, QObject::tr("Created new document"));
    createScriptEngine();
    if (g_runningOnlyForScriptLibrary)
        return;
    loadDataPullingScriptFunctions();
    // The first use of the name: an untitled scene takes its number here.
    rotateScriptLog();
}

EditorDocument::~EditorDocument()
{
    if (!g_nonInteractive)
        g_log.log(LL_DEBUG, QStringLiteral("Destructing EditorDocument ") + addressText(this));
    if (m_world && (!g_nonInteractive || g_niVerbose))
        g_log.log(LL_INFO, QObject::tr("Closed '%1'").arg(getFilename()));
    // The commands may refer to the document; they go first.
    m_undo.deleteStack();
    deleteAllItems();
    delete m_metaworld;
    delete m_world;
    dropScriptEngine();
}

void EditorDocument::deleteAllItems()
{
    // Items never touch their Box2D objects when destroyed; the world, deleted
    // after them, frees those. Nor do they read their names or IDs.
    for (MetaFixture* fixture : m_items.allFixtures)
        delete fixture;
    m_items.fixtures.clear();
    m_items.allFixtures.clear();
    m_items.fixturesOfBody.clear();
    m_rebuild.pieceOwners.clear();
    m_rebuild.queue.clear();
    m_rebuild.pairTotal = WorldPairTotal();
    for (MetaBody* body : m_items.allBodies)
        delete body;
    m_items.bodies.clear();
    m_items.allBodies.clear();
}

QString EditorDocument::getUntitledName()
{
    if (m_untitledNumber == -1)
        m_untitledNumber = s_untitledNameCounter++;
    return getUntitledString(m_untitledNumber);
}

QString EditorDocument::getFilename()
{
    return m_filename.isEmpty() ? getUntitledName() : m_filename;
}

void EditorDocument::pushCommand(ScriptCommand* command)
{
    // The removals' tallies would miss what this step changes; the densities
    // a density edit sets, the batch keeps track of itself.
    if (command->isSceneChanging() && !dynamic_cast<DeleteFixtureCommand*>(command) && !DensityEdits::isOpen(this))
        RemovalBatchScope::settle(m_world);
    const bool outsideSteps = g_enableCommandMacro == 0;
    {
        ExecutionOff executionOff;
        pushUndoCommand(m_undo.stack(), command);
    }
    // A step of its own, or the one it joined, is closed now: checked as such.
    if (outsideSteps)
        refuseStepPastPairsLimit(m_undo.stack());
}

MetaWorld* EditorDocument::getWorldForScript()
{
    assert(m_metaworld && "m_metaworld");
    return m_metaworld;
}

QString EditorDocument::getBodyTypeName(b2BodyType type)
{
    switch (type) {
    case b2_staticBody: return QObject::tr("static");
    case b2_kinematicBody: return QObject::tr("kinematic");
    case b2_dynamicBody: return QObject::tr("dynamic");
    }
    return getUnknownString();
}

QString EditorDocument::getJointTypeName(b2JointType type)
{
    const char* name = ::getJointTypeName(type);
    return name ? QObject::tr(name) : getUnknownString();
}

SystemHookProcessStep* EditorDocument::getAfterExportSystemHook(int index)
{
    const size_t wanted = index < 0 ? 0 : (size_t)index;
    if (m_afterExportSystemHooks.size() <= wanted)
        m_afterExportSystemHooks.resize(wanted + 1);
    return &m_afterExportSystemHooks[wanted];
}

void EditorDocument::setCursorPosition(b2Vec2 position)
{
    if (position.x == m_cursor.x && position.y == m_cursor.y)
        return;
    const b2Vec2 old = m_cursor;
    m_cursor = position;
    if (!g_enableCommandRecording)
        return;
    ExecutionOff executionOff;
    NestedMacro macro(m_undo.stack(), QObject::tr("set cursor position"));
    pushUndoCommand(m_undo.stack(), new SetCursorPositionCommand(this, old, position));
}
