#ifndef ITEMREGISTRY_H
#define ITEMREGISTRY_H

#include "app/Log.h"
#include "items/ItemOrder.h"

#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cassert>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

// The fixed texts of one item kind's names and IDs.
struct ItemKindTexts {
    const char* namePattern;       // "body%1"
    const char* noUniqueNames;     // logged at ERROR, translated
    const char* noUniqueNamesName; // returned as the name, untranslated
    const char* noUniqueIDs;       // logged at ERROR, translated
};

// The texts of each kind, shared by every document's registries.
extern const ItemKindTexts g_bodyKindTexts;
extern const ItemKindTexts g_fixtureKindTexts;
extern const ItemKindTexts g_jointKindTexts;
extern const ItemKindTexts g_imageKindTexts;
extern const ItemKindTexts g_samplerKindTexts;
extern const ItemKindTexts g_objectKindTexts;

// Names and IDs of the items of one kind in a document. Items hold neither:
// the document keeps them here, one registry per kind.
template <typename T>
struct ItemRegistry {
    static constexpr unsigned long s_noMoreNumbers = 4294967295UL;

    explicit ItemRegistry(const ItemKindTexts& texts) : m_texts(texts) {}

    const ItemKindTexts& m_texts;
    std::map<T*, QString> m_names;
    std::map<QString, unsigned long> m_nameCounts;
    // The live items: each one's ID and the serial it was made with (its
    // place in item order, kept here so that forgetting never follows the
    // pointer).
    struct Live {
        unsigned long id;
        quint32 serial;
    };
    std::map<T*, Live> m_ids;
    std::map<unsigned long, T*> m_itemsByID;
    unsigned long m_lastGeneratedID = 0;
    // Goes up with every change of a name or of which items are live, so a
    // reader's copies stay good for as long as it stands still.
    unsigned long m_revision = 0;

    // ---- names

    QString nameOf(T* item) const
    {
        auto it = m_names.find(item);
        return it == m_names.end() ? QString() : it->second;
    }

    unsigned long nameCount(const QString& name) const
    {
        auto it = m_nameCounts.find(name);
        return it == m_nameCounts.end() ? 0 : it->second;
    }

    void alterNameCount(const QString& name, int incOrDec)
    {
        assert(incOrDec);
        auto it = m_nameCounts.find(name);
        if (it == m_nameCounts.end()) {
            assert(incOrDec > 0);
            m_nameCounts[name] = (unsigned long)incOrDec;
            return;
        }
        const unsigned long oldCount = it->second;
        const unsigned long newCount = (unsigned long)(uint32_t)(oldCount + (unsigned long)(long)incOrDec);
        if (incOrDec < 0) {
            assert(newCount < oldCount);
            if (newCount == 0)
                m_lowestFreeHint.clear();
        }
        else
            assert(newCount > oldCount);
        it->second = newCount;
    }

    void setName(T* item, const QString& name)
    {
        const QString oldName = nameOf(item);
        if (!oldName.isEmpty())
            alterNameCount(oldName, -1);
        m_names[item] = name;
        alterNameCount(name, 1);
        m_revision++;
    }

    // The lowest number from 0 that makes an unused name. Every number below
    // a prefix's hint is known to be in use, so creating many items stays
    // linear; a name whose count drops to 0 forgets all hints.
    QString generateUniqueName(const QString& prefix) const
    {
        unsigned long& hint = m_lowestFreeHint[prefix];
        for (unsigned long n = hint; n < s_noMoreNumbers; n++) {
            const QString candidate = prefix + QString::fromLatin1(m_texts.namePattern).arg(n);
            if (nameCount(candidate) == 0) {
                hint = n;
                return candidate;
            }
        }
        g_log.log(LL_ERROR, QObject::tr(m_texts.noUniqueNames));
        return QString::fromLatin1(m_texts.noUniqueNamesName);
    }

    // Items whose whole name matches the pattern, in item order (only the
    // first of them when firstOnly); an invalid pattern matches nothing.
    int itemsByName(const QString& pattern, std::vector<T*>& out, bool firstOnly) const
    {
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        if (!re.isValid())
            return (int)out.size();
        const size_t start = out.size();
        for (const auto& entry : m_names) {
            if (!re.match(entry.second).hasMatch())
                continue;
            if (firstOnly && out.size() > start) {
                if (ItemOrder()(entry.first, out.back()))
                    out.back() = entry.first;
            } else {
                out.push_back(entry.first);
            }
        }
        std::vector<T*> found(out.begin() + start, out.end());
        sortInItemOrder(found);
        std::copy(found.begin(), found.end(), out.begin() + start);
        return (int)out.size();
    }

    // ---- IDs

    unsigned long idOf(T* item) const
    {
        auto it = m_ids.find(item);
        return it == m_ids.end() ? 0 : it->second.id;
    }

    T* itemByID(unsigned long id) const
    {
        auto it = m_itemsByID.find(id);
        return it == m_itemsByID.end() ? nullptr : it->second;
    }

    // The item must be alive: its serial is read when it becomes live.
    void setID(T* item, unsigned long id)
    {
        m_itemsByID[id] = item;
        auto it = m_ids.find(item);
        if (it == m_ids.end()) {
            const quint32 serial = static_cast<const MetaItem*>(item)->getSerial();
            m_ids.emplace(item, Live{id, serial});
            m_inOrder.emplace(serial, item);
        } else {
            it->second.id = id;
        }
        m_cursorIndex = -1;
        m_revision++;
    }

    // ---- live items

    // The pointer is only compared, never followed.
    bool isLive(T* item) const { return m_ids.count(item) != 0; }
    // The ID of an item seen as any of its types, or 0. Every kind derives
    // from MetaItem alone, so its address is the same whichever type it is
    // seen as; the address is only compared.
    unsigned long idOfAddress(const void* item) const { return idOf(static_cast<T*>(const_cast<void*>(item))); }
    bool isLiveAddress(const void* item) const { return isLive(static_cast<T*>(const_cast<void*>(item))); }
    QString nameOfAddress(const void* item) const { return nameOf(static_cast<T*>(const_cast<void*>(item))); }
    int count() const { return (int)m_ids.size(); }

    // The n-th live item in item order (0 <= n < count()). Remembers where
    // the last call stopped, so a walk from 0 up costs one step per item, not n.
    T* itemAt(int n) const
    {
        assert(n >= 0 && n < count());
        if (m_cursorIndex < 0 || n < m_cursorIndex) {
            m_cursor = m_inOrder.begin();
            m_cursorIndex = 0;
        }
        m_cursor = std::next(m_cursor, n - m_cursorIndex);
        m_cursorIndex = n;
        return m_cursor->second;
    }

    unsigned long generateUniqueID(bool fromLast, bool remember)
    {
        unsigned long candidate = fromLast ? m_lastGeneratedID + 1 : 1;
        for (; candidate < s_noMoreNumbers && candidate > 0; candidate++) {
            if (!itemByID(candidate)) {
                if (fromLast && remember)
                    m_lastGeneratedID = candidate;
                return candidate;
            }
        }
        g_log.log(LL_ERROR, QObject::tr(m_texts.noUniqueIDs));
        return 0;
    }

    // Forgets the item's name (its count goes down) and its ID.
    void forget(T* item)
    {
        auto nameIt = m_names.find(item);
        if (nameIt != m_names.end()) {
            if (nameCount(nameIt->second) > 0)
                alterNameCount(nameIt->second, -1);
            m_names.erase(nameIt);
        }
        auto idIt = m_ids.find(item);
        if (idIt != m_ids.end()) {
            auto byIdIt = m_itemsByID.find(idIt->second.id);
            if (byIdIt != m_itemsByID.end() && byIdIt->second == item)
                m_itemsByID.erase(byIdIt);
            m_inOrder.erase(std::make_pair(idIt->second.serial, item));
            m_ids.erase(idIt);
        }
        m_cursorIndex = -1;
        m_revision++;
    }

    // Forgets every item at once: for the end of the document, where
    // forgetting them one by one would search each map for every item.
    void clear()
    {
        m_names.clear();
        m_nameCounts.clear();
        m_ids.clear();
        m_itemsByID.clear();
        m_inOrder.clear();
        m_lowestFreeHint.clear();
        m_cursorIndex = -1;
        m_revision++;
    }

private:
    mutable std::map<QString, unsigned long> m_lowestFreeHint;
    // The live items keyed as ItemOrder orders them: serial, then address.
    std::set<std::pair<quint32, T*>> m_inOrder;
    // Position of the last itemAt; any change of the live items resets it.
    mutable typename std::set<std::pair<quint32, T*>>::const_iterator m_cursor;
    mutable int m_cursorIndex = -1;
};

#endif
