/*
 * Translates type words to enum values and back, checks short names and class words, edits a
 * definition's option list and orders definitions. The three public comparators share
 * listedBefore, which takes the leading field as a pointer to its getter.
 */
#include "document/CustomProperty.h"

#include "app/Log.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {
// Indexed by _customPropertyType, so the words must keep the enum's order: CPT_VEC2 is 3 and finds
// "vec2".
const char* const s_typeWords[] = {"int", "float", "string", "vec2", "bool", "color"};
const char* const s_classWords[] = {"world", "body", "fixture", "joint", "image", "sampler", "object"};
} // namespace

const LogKind g_definitionRefusals{QT_TRANSLATE_NOOP("Log", "... and %L1 more definitions refused")};

_customPropertyType getCustomPropertyTypeFromTypeStr(std::string word)
{
    for (int t = CPT_INT; t <= CPT_COLOR; t++) {
        if (word == s_typeWords[t])
            return (_customPropertyType)t;
    }
    return CPT_UNKNOWN;
}

QString getCustomPropertyTypeStrFromType(_customPropertyType type)
{
    // CPT_UNKNOWN is 6, one past the last word, so the range test has to come before the array is
    // indexed.
    if (type >= CPT_INT && type <= CPT_COLOR)
        return QLatin1String(s_typeWords[type]);
    return QStringLiteral("unknown");
}

bool validateCustomPropertyShortName(std::string name)
{
    // \z matches only at the very end, where $ would also let a name with a trailing line feed
    // through.
    static const QRegularExpression s_rule(QStringLiteral("\\A[_A-Za-z][_A-Za-z0-9]*\\z"));
    return s_rule.match(QString::fromStdString(name)).hasMatch();
}

bool isCustomPropertyClassWord(const QString& word)
{
    for (const char* classWord : s_classWords) {
        if (word == QLatin1String(classWord))
            return true;
    }
    return false;
}

QString CustomProperty::getComboboxEntryValue(int index) const
{
    return m_comboboxEntries.value(index);
}

void CustomProperty::setComboboxEntryValue(int index, QString value)
{
    if (index >= 0 && index < m_comboboxEntries.size())
        m_comboboxEntries[index] = value;
    else
        m_comboboxEntries.append(value);
}

void CustomProperty::insertComboboxEntry(int index, QString value)
{
    if (index < 0 || index > m_comboboxEntries.size())
        index = m_comboboxEntries.size();
    // The index counts places after the removal. With a,b,c, inserting a at 1 gives b,a,c;
    // inserting it at 3 leaves two entries, so 3 becomes 2 and the result is b,c,a.
    m_comboboxEntries.removeAll(value);
    // Removing entries in front of the index leaves it beyond the end: append.
    m_comboboxEntries.insert(std::min(index, (int)m_comboboxEntries.size()), value);
}

void CustomProperty::deleteComboboxEntry(int index)
{
    if (index >= 0 && index < m_comboboxEntries.size())
        m_comboboxEntries.removeAt(index);
}

namespace {

// Negative, zero or positive.
int compareTexts(const QString& a, const QString& b)
{
    // The raw comparison decides only between texts equal in lower case: "Apple" comes before
    // "apple", and both before "Banana".
    const int lower = a.toLower().compare(b.toLower(), Qt::CaseSensitive);
    return lower != 0 ? lower : a.compare(b, Qt::CaseSensitive);
}

bool listedBefore(const CustomProperty* a, const CustomProperty* b, QString (CustomProperty::*field)() const)
{
    // The first key that differs decides. When field is itself the namespace or short name getter,
    // its second turn compares equal again and changes nothing.
    for (auto key : {field, &CustomProperty::getNamespace, &CustomProperty::getShortName}) {
        if (const int order = compareTexts((a->*key)(), (b->*key)()))
            return order < 0;
    }
    // Equal definitions must give false both ways, as sorting needs a strict order.
    return false;
}

} // namespace

bool compareCustomPropertiesByShortName_ascending(const CustomProperty* a, const CustomProperty* b)
{
    return listedBefore(a, b, &CustomProperty::getShortName);
}

bool compareCustomPropertiesByNamespace_ascending(const CustomProperty* a, const CustomProperty* b)
{
    return listedBefore(a, b, &CustomProperty::getNamespace);
}

bool compareCustomPropertiesByDisplayName_ascending(const CustomProperty* a, const CustomProperty* b)
{
    return listedBefore(a, b, &CustomProperty::getDisplayName);
}
