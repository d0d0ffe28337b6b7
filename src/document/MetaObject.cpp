/*
 * Places another scene inside a scene as one item that can be moved, turned, scaled and mirrored.
 * The sub-scene is a shared, reference-counted document in the root document's ObjectManager:
 * updateAfterLoad takes a reference and clear gives it back. The setters just store a value and
 * mark the corners or the file as stale; updateAfterLoad then does the loading and updateVerts the
 * geometry, which getCorners and isMouseOver also bring up to date on demand. loadObjects loads
 * the objects of a whole document and turns them into placeholders if their instances would make
 * too much work.
 */
#include "items/MetaObject.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "items/MetaImage.h"
#include "items/ObjectManager.h"
#include "items/SmartTexture.h"

#include <QDir>
#include <QMutexLocker>

#include <algorithm>
#include <cfloat>

namespace {
quintptr addressNumber(const void* p)
{
    return (quintptr)p;
}

// Holds the root document's cache lock for one scope; no lock without a root.
class CacheLock
{
public:
    // The manager is looked up once and kept, so the unlock reaches the manager that was locked
    // even if the chain of owners changes meanwhile.
    explicit CacheLock(EditorDocument* root) : m_manager(root ? root->getObjectManager() : nullptr)
    {
        if (m_manager)
            m_manager->lockContent();
    }
    ~CacheLock()
    {
        if (m_manager)
            m_manager->unlockContent();
    }
    // A copy would unlock the same manager a second time.
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;

private:
    ObjectManager* m_manager;
};
} // namespace

MetaObject::MetaObject(EditorDocument* doc, QString file)
    : m_file(file),
      m_objectDocument(nullptr),
      m_position(0, 0),
      m_angle(0),
      m_scale(1),
      m_flip(false),
      m_corners{b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0), b2Vec2(0, 0)},
      m_cornersDirty(true),
      m_placeholder(nullptr),
      m_needsReload(true),
      m_parentObject(nullptr)
{
    m_aabb.lowerBound = m_aabb.upperBound = b2Vec2(0, 0);
    m_localAabb = m_aabb;
    setDocument(doc);
}

// Takes over the file and the placement, not the loaded sub-scene: the copy starts with
// m_needsReload set and takes its own cache reference at its first updateAfterLoad.
MetaObject::MetaObject(EditorDocument* doc, MetaObject* other) : MetaObject(doc, other->m_file)
{
    m_position = other->m_position;
    m_angle = other->m_angle;
    m_scale = other->m_scale;
    m_flip = other->m_flip;
}

// The document must still be alive here, because clear() climbs from it to the root whose cache
// holds the sub-scene.
MetaObject::~MetaObject()
{
    clear();
    delete m_placeholder;
}

QString MetaObject::getLocalizedTypeName(bool plural)
{
    return plural ? QObject::tr("objects") : QObject::tr("object");
}

// Stores the pointer and no more; counting the cache reference is left to updateAfterLoad and
// clear.
void MetaObject::setObjectDocument(EditorDocument* doc)
{
    m_objectDocument = doc;
    g_log.log(LL_DEBUG, QStringLiteral("setObjectDocument: %1 %2").arg(addressNumber(this)).arg(addressNumber(doc)));
}

// Climbs to the outermost document, or returns null without one. Objects at each depth thus use
// one cache, and a file placed at several depths is read once.
EditorDocument* MetaObject::getRootDocument()
{
    EditorDocument* doc = getDocument();
    while (doc && doc->getOwningDocument())
        doc = doc->getOwningDocument();
    return doc;
}

// Climbs through m_parentObject, which updateAfterLoad sets on inner objects before it loads them.
// Without that link a loop running through several files would go unnoticed.
void MetaObject::getParentDocumentFilenames(QSet<QString>& names)
{
    // Canonical names throughout, so that no spelling of a path (relative,
    // "./", symbolic links) slips past the loop check.
    auto insertCanonical = [&names](EditorDocument* doc) {
        if (!doc)
            return;
        const QString name = doc->getFilename();
        const QString canonical = QFileInfo(name).canonicalFilePath();
        names.insert(canonical.isEmpty() ? name : canonical);
    };
    insertCanonical(getDocument());
    for (MetaObject* parent = m_parentObject; parent; parent = parent->m_parentObject)
        insertCanonical(parent->getDocument());
}

// If a.json places b.json and b.json places a.json, the inner object finds both names above it and
// is refused. A missing file has no canonical name and cannot be a loop; it fails later, when it
// is loaded.
bool MetaObject::placesALoop()
{
    const QString canonical = QFileInfo(m_file).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    QSet<QString> above;
    getParentDocumentFilenames(above);
    if (!above.contains(canonical))
        return false;
    g_log.log(LL_WARNING, QObject::tr("Detected loop in object instances, ignoring object file: %1").arg(m_file));
    return true;
}

void MetaObject::updateAfterLoad()
{
    // The lock covers the whole load, including the inner objects, whose own calls take it again
    // on the same thread, so it has to be re-entrant.
    EditorDocument* root = getRootDocument();
    CacheLock lock(root);
    g_log.log(LL_DEBUG, QStringLiteral("updateAfterLoad: %1 %2").arg(addressNumber(this)).arg(m_file));
    if (m_needsReload) {
        // The old reference goes back before a new one is taken. If it was the last one, the cache
        // drops the document and the file is read afresh.
        clear();
        if (!placesALoop() && root)
            setObjectDocument(root->getObjectManager()->getObject(m_file, this));
        if (m_objectDocument) {
            const ItemSet<MetaObject> inner = m_objectDocument->getMetaObjects();
            for (MetaObject* object : inner)
                object->setParentObject(this);
            // Inner objects that an earlier instance of this shared sub-scene has loaded have
            // m_needsReload false and skip their reload.
            for (MetaObject* object : inner)
                object->updateAfterLoad();
            for (int i = 0; i < m_objectDocument->getImageCount(); i++)
                m_objectDocument->getImageN(i)->updateAfterLoad(false);
        } else {
            showLoadFailed();
        }
        m_cornersDirty = true;
    }
    if (m_cornersDirty)
        updateVerts();
    // Cleared after a failed load too, so a missing file is not tried again at each call;
    // refresh() or a new file name sets it again.
    m_needsReload = false;
}

// Makes one placeholder at most, and none in non-interactive mode. It lasts until the destructor.
void MetaObject::showLoadFailed()
{
    if (m_placeholder || g_nonInteractive)
        return;
    if (EditorDocument* root = getRootDocument())
        userInterface().makeGLContextCurrent(root);
    m_placeholder = new SmartTexture();
    m_placeholder->setTexture_ObjectLoadFailed();
}

bool MetaObject::loadObjects(EditorDocument* doc)
{
    // The cache reads each sub-scene once, whatever places it, and loads its
    // objects once: this costs the scenes, not the instances they make.
    for (MetaObject* object : doc->getMetaObjects()) {
        object->updateAfterLoad();
        object->updateVerts();
    }
    // Counting comes after loading, so the scenes it asks for are already in the cache and need
    // not be read from disk again.
    ObjectManager* cache = doc->getObjectManager();
    const ObjectWorkCount work = cache->countInstanceWork(doc, g_maxObjectWork, ObjectManager::CachedScenes);
    if (!work.past())
        return true;
    g_log.log(LL_ERROR, QObject::tr("Could not load the objects of '%1': they make %2.")
                            .arg(doc->getFilename(), work.pastLimitText(doc->getFilename())));
    for (MetaObject* object : doc->getMetaObjects()) {
        object->clear();
        object->showLoadFailed();
        // clear() has just set this flag; left on, the next updateAfterLoad would load the refused
        // sub-scene again.
        object->m_needsReload = false;
        object->m_cornersDirty = true;
        object->updateVerts();
    }
    return false;
}

void MetaObject::clear()
{
    EditorDocument* root = getRootDocument();
    // Textures are released first, since releaseObject may delete the document. A second clear()
    // finds no document and does no harm.
    if (m_objectDocument) {
        for (int i = 0; i < m_objectDocument->getImageCount(); i++)
            m_objectDocument->getImageN(i)->releaseTexture();
    }
    if (root && m_objectDocument)
        root->getObjectManager()->releaseObject(m_objectDocument);
    if (m_objectDocument)
        setObjectDocument(nullptr);
    m_needsReload = true;
}

void MetaObject::refresh()
{
    clear();
    m_cornersDirty = true;
    updateAfterLoad();
}

// The old sub-scene stays in place until the next updateAfterLoad swaps it.
void MetaObject::setFile(QString file)
{
    if (file == m_file)
        return;
    m_file = file;
    m_needsReload = true;
}

void MetaObject::setPosition(b2Vec2 position)
{
    m_position = position;
    m_cornersDirty = true;
}

void MetaObject::setAngle(float angle)
{
    m_angle = angle;
    m_cornersDirty = true;
}

void MetaObject::setScale(float scale)
{
    m_scale = scale;
    m_cornersDirty = true;
}

// Each corner is scaled, turned, then moved. A sub-scene box from (0, 0) to (2, 1) at scale 2,
// angle 0 and position (10, 0) gives corners from (10, 0) to (14, 2); flipped, the box runs from
// (-2, 0) to (0, 1) and the corners from (6, 0) to (10, 2).
void MetaObject::updateVerts()
{
    if (!m_cornersDirty)
        return;
    CacheLock lock(getRootDocument());
    b2Vec2 local[4];
    if (m_objectDocument) {
        // An empty sub-scene leaves the reset box, inverted at the float
        // limits: a point at the origin stands in, keeping the corners finite.
        m_objectDocument->getWorldAABB(m_localAabb, true);
        if (!m_localAabb.IsValid())
            m_localAabb.lowerBound = m_localAabb.upperBound = b2Vec2(0, 0);
        // The box covers what is drawn: mirrored with the content.
        if (m_flip) {
            // Kept aside because the next line overwrites it.
            const float lowerX = m_localAabb.lowerBound.x;
            m_localAabb.lowerBound.x = -m_localAabb.upperBound.x;
            m_localAabb.upperBound.x = -lowerX;
        }
        const b2Vec2 lo = m_localAabb.lowerBound;
        const b2Vec2 hi = m_localAabb.upperBound;
        local[0] = lo;
        local[1] = b2Vec2(hi.x, lo.y);
        local[2] = hi;
        local[3] = b2Vec2(lo.x, hi.y);
    } else {
        // With no sub-scene, a unit square around the position keeps the object visible to mouse
        // tests.
        local[0] = b2Vec2(-0.5f, -0.5f);
        local[1] = b2Vec2(0.5f, -0.5f);
        local[2] = b2Vec2(0.5f, 0.5f);
        local[3] = b2Vec2(-0.5f, 0.5f);
    }
    // Starts inverted so that the first corner sets both bounds.
    m_aabb.lowerBound = b2Vec2(FLT_MAX, FLT_MAX);
    m_aabb.upperBound = b2Vec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 4; i++) {
        m_corners[i] = m_position + m_scale * b2Mul(b2Rot(m_angle), local[i]);
        m_aabb.lowerBound = b2Min(m_aabb.lowerBound, m_corners[i]);
        m_aabb.upperBound = b2Max(m_aabb.upperBound, m_corners[i]);
    }
    m_cornersDirty = false;
}

const b2Vec2* MetaObject::getCorners()
{
    if (m_cornersDirty)
        updateVerts();
    return m_corners;
}

// Undoes the placement in reverse order, move, turn, scale, and tests the point against the local
// box. distance is left untouched on a miss.
bool MetaObject::isMouseOver(b2Vec2 point, float& distance)
{
    if (m_cornersDirty)
        updateVerts();
    // A zero scale leaves no area to hit (and nothing to divide by).
    if (m_scale == 0)
        return false;
    // The local box is already mirrored for a flipped object (updateVerts).
    const b2Vec2 local = (1.0f / m_scale) * b2Mul(b2Rot(-m_angle), point - m_position);
    bool hit;
    if (m_objectDocument)
        hit = local.x >= m_localAabb.lowerBound.x && local.x <= m_localAabb.upperBound.x
              && local.y >= m_localAabb.lowerBound.y && local.y <= m_localAabb.upperBound.y;
    else
        hit = fabsf(local.x) <= 0.5f && fabsf(local.y) <= 0.5f;
    // The length is measured in local units and scaled back to world units: at scale 2, a point 2
    // units from the position is 1 unit away locally and gives 2. fabsf keeps it positive for a
    // negative scale.
    if (hit)
        distance = local.Length() * fabsf(m_scale);
    return hit;
}
