#include "geometry/sharedPolygonPieces.h"

#include "geometry/polygonDecomposition.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

struct Decomposed {
    bool result;
    std::vector<std::vector<b2Vec2>> pieces;
};

struct Store {
    QMutex mutex;
    int holders = 0;
    std::unordered_map<std::string, Decomposed> outlines;
};

Store& store()
{
    static Store s_store;
    return s_store;
}

// The method and the vertices' bits: -0 and 0 stay apart, as they may
// decompose apart.
std::string keyOf(const std::vector<b2Vec2>& outline, int method)
{
    std::string key(sizeof method + outline.size() * sizeof(b2Vec2), '\0');
    std::memcpy(&key[0], &method, sizeof method);
    if (!outline.empty())
        std::memcpy(&key[sizeof method], outline.data(), outline.size() * sizeof(b2Vec2));
    return key;
}

} // namespace

bool sharedPolygonPiecesOfOutline(const std::vector<b2Vec2>& outline, int method, const QString& fixtureName,
                                  std::vector<std::vector<b2Vec2>>& pieces)
{
    Store& shared = store();
    std::string key;
    {
        QMutexLocker lock(&shared.mutex);
        if (shared.holders > 0) {
            key = keyOf(outline, method);
            const auto it = shared.outlines.find(key);
            if (it != shared.outlines.end()) {
                pieces = it->second.pieces;
                return it->second.result;
            }
        }
    }
    // Outside the lock: other threads' outlines go on meanwhile.
    const bool result = polygonPiecesOfOutline(outline, method, fixtureName, pieces);
    if (!key.empty()) {
        QMutexLocker lock(&shared.mutex);
        if (shared.holders > 0)
            shared.outlines.emplace(std::move(key), Decomposed{result, pieces});
    }
    return result;
}

PolygonPieceSharing::PolygonPieceSharing()
{
    QMutexLocker lock(&store().mutex);
    store().holders++;
}

PolygonPieceSharing::~PolygonPieceSharing()
{
    Store& shared = store();
    QMutexLocker lock(&shared.mutex);
    if (--shared.holders == 0)
        shared.outlines.clear();
}

int PolygonPieceSharing::sharedOutlineCount()
{
    QMutexLocker lock(&store().mutex);
    return int(store().outlines.size());
}
