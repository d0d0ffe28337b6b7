#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/kelpmath.h"
#include "app/process.h"
#include "document/FixtureConstructionTask.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaObject.h"
#include "items/MetaSampler.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <vector>

bool g_doFixtureReconstructionInMainThread = false;

QMutex EditorDocument::m_oneOffScriptMutex;

bool EditorDocument::isInvalidFixture(MetaFixture* fixture) const
{
    return m_rebuild.invalid.count(fixture) != 0;
}

void EditorDocument::reconstructB2Fixtures()
{
    if (m_rebuild.queue.empty())
        return;
    // Recursive: a script run that already holds it goes on.
    QMutexLocker lock(&m_contentMutex);
    if (g_doFixtureReconstructionInMainThread) {
        reconstructB2Fixtures_impl();
        return;
    }

    // No editor view may draw the half-built world. The lock keeps views out
    // while another thread waits here; on the GUI thread the flag keeps out
    // the repaints of its own event pumping. A script worker at the end of
    // its run only waits: the switches, widgets and event loop are the GUI
    // thread's (the dialog and pump calls below do nothing there).
    const bool guiThread = isOnGuiThread();
    bool redrawing = true;
    if (guiThread) {
        redrawing = g_enableRedrawingOfEditorViews;
        g_enableRedrawingOfEditorViews = false;
    }
    UserInterface& ui = userInterface();
    ui.beginWaiting(QCoreApplication::translate("EditorDocument", "Constructing fixtures..."));
    {
        FixtureConstructionTask task;
        task.setup(this);
        QThread thread;
        task.moveToThread(&thread);
        QObject::connect(&thread, &QThread::started, &task, &FixtureConstructionTask::start);
        thread.start(QThread::InheritPriority);
        for (int poll = 0; !task.waitFinished(100); poll++)
            ui.pumpWhileWaiting(poll);
        ui.endWaiting();
        thread.quit();
        thread.wait();
    }
    if (guiThread)
        g_enableRedrawingOfEditorViews = redrawing;
}

void EditorDocument::reconstructB2Fixtures_impl()
{
    // The editing world keeps no contacts, and its broad phase is emptied as
    // the pass goes (and at its end), so that destroying stays cheap.
    MoveBufferFlush flush(m_world);
    // Creation order, not the queue's pointer order: each body lists its
    // engine fixtures in the order they were built, and that list is what
    // saving and exporting write, so it must not follow where the
    // allocator happened to put the items.
    std::vector<MetaFixture*> order(m_rebuild.queue.begin(), m_rebuild.queue.end());
    std::sort(order.begin(), order.end(),
              [](const MetaFixture* a, const MetaFixture* b) { return a->getSerial() < b->getSerial(); });
    for (MetaFixture* fixture : order) {
        std::vector<b2Fixture*> old;
        fixture->getB2Fixtures(old);
        for (b2Fixture* f : old)
            m_rebuild.pieceOwners.erase(f);

        fixture->updateSelfIntersectingSegments();
        if (fixture->isSelfIntersecting() || !fixture->verticesLieApart())
            m_rebuild.invalid.insert(fixture);
        else
            m_rebuild.invalid.erase(fixture);

        // Invalid outlines are built too: their shapes make what they can.
        fixture->constructB2Fixtures(this);
        std::vector<b2Fixture*> built;
        fixture->getB2Fixtures(built);
        for (b2Fixture* f : built)
            m_rebuild.pieceOwners[f] = fixture;
        flush.added(built);
    }
    m_rebuild.queue.clear();
    flush.finish();
    if (flush.exceeded())
        g_log.log(LL_ERROR, tooManyBroadPhasePairsText());
}

void EditorDocument::setAllMetaImageVertsDirty()
{
    for (MetaImage* image : getMetaImages())
        image->setVertsDirty();
}

void EditorDocument::setAllMetaSamplerVertsDirty()
{
    for (MetaSampler* sampler : getMetaSamplers())
        sampler->setVertsDirty();
}

void EditorDocument::setAllMetaObjectVertsDirty()
{
    for (MetaObject* object : getMetaObjects())
        object->setVertsDirty();
}
