/*
 * Keeps one table of answers about outlines for the whole program, guarded by one mutex together
 * with the count of sharing holders. A lookup builds the key under that lock and passes a kept
 * answer to the caller's callback. After a miss the caller computes without the lock and brings
 * the same key back for storing.
 */
#include "geometry/sharedOutlineAnswers.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <unordered_map>

namespace {

struct Store {
    QMutex mutex;
    int holders = 0;
    std::unordered_map<std::string, std::any> answers;
};

Store& store()
{
    static Store s_store;
    return s_store;
}

// The question up to its terminating zero, the variant and the vertices'
// bits: -0 and 0 stay apart, as they may be answered apart.
std::string keyOf(const char* question, int variant, const std::vector<b2Vec2>& outline)
{
    const size_t name = std::strlen(question) + 1;
    // "convex pieces" on a 4-point outline gives 14 + 4 + 32 = 50 bytes, with 4-byte int and
    // float.
    std::string key(name + sizeof variant + outline.size() * sizeof(b2Vec2), '\0');
    std::memcpy(&key[0], question, name);
    std::memcpy(&key[name], &variant, sizeof variant);
    // data() of an empty vector may be null, which memcpy must not get even for zero bytes.
    if (!outline.empty())
        std::memcpy(&key[name + sizeof variant], outline.data(), outline.size() * sizeof(b2Vec2));
    return key;
}

} // namespace

bool outlineAnswerStore::lookUp(const char* question, int variant, const std::vector<b2Vec2>& outline,
                                std::string& key, const std::function<void(const std::any&)>& read)
{
    Store& shared = store();
    QMutexLocker lock(&shared.mutex);
    if (shared.holders == 0)
        return false;
    key = keyOf(question, variant, outline);
    const auto it = shared.answers.find(key);
    if (it == shared.answers.end())
        return false;
    // The callback must copy what it needs and not call the store again: the mutex is not
    // recursive, and the entry may be cleared once the lock is released.
    read(it->second);
    return true;
}

void outlineAnswerStore::keep(std::string key, std::any answer)
{
    Store& shared = store();
    QMutexLocker lock(&shared.mutex);
    // Without this check, an answer finished after the last holder ended would stay in the table
    // with sharing off.
    if (shared.holders > 0)
        shared.answers.emplace(std::move(key), std::move(answer));
}

OutlineAnswerSharing::OutlineAnswerSharing()
{
    QMutexLocker lock(&store().mutex);
    store().holders++;
}

OutlineAnswerSharing::~OutlineAnswerSharing()
{
    Store& shared = store();
    QMutexLocker lock(&shared.mutex);
    if (--shared.holders == 0)
        shared.answers.clear();
}

int OutlineAnswerSharing::sharedAnswerCount()
{
    QMutexLocker lock(&store().mutex);
    return int(store().answers.size());
}
