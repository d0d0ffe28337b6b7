#ifndef CUSTOMPROPERTY_H
#define CUSTOMPROPERTY_H

#include <QString>
#include <QStringList>

#include <string>

// The value types of custom properties; the numbers are stored nowhere but
// are fixed all the same. Unknown is produced for any other type word and is
// never accepted into a document.
enum _customPropertyType {
    CPT_INT = 0,
    CPT_FLOAT = 1,
    CPT_STRING = 2,
    CPT_VEC2 = 3,
    CPT_BOOL = 4,
    CPT_COLOR = 5,
    CPT_UNKNOWN = 6,
};

// Exact, case-sensitive type words "int" ... "color"; anything else is unknown.
_customPropertyType getCustomPropertyTypeFromTypeStr(std::string word);
// The type word, "unknown" for anything but 0 to 5.
QString getCustomPropertyTypeStrFromType(_customPropertyType type);
// "[_A-Za-z][_A-Za-z0-9]*" over the whole UTF-8 text, so that "get_" and
// "set_" followed by the name are script identifiers.
bool validateCustomPropertyShortName(std::string name);
// The seven class words, compared exactly.
bool isCustomPropertyClassWord(const QString& word);

// One definition: which item class may hold the property, under which key,
// shown how, of which type, with which options. Plain value; no checks.
class CustomProperty
{
public:
    QString getNamespace() const { return m_namespace; }
    QString getShortName() const { return m_shortName; }
    QString getDisplayName() const { return m_displayName; }
    void setNamespace(QString ns) { m_namespace = ns; }
    void setShortName(QString name) { m_shortName = name; }
    void setDisplayName(QString name) { m_displayName = name; }
    void setType(_customPropertyType type) { m_type = type; }

    int getNumComboboxEntries() const { return m_comboboxEntries.size(); }
    const QStringList& getComboboxEntries() const { return m_comboboxEntries; }
    // Empty for an index outside the list.
    QString getComboboxEntryValue(int index) const;
    int getIndexOfEntryWithValue(QString value) const { return m_comboboxEntries.indexOf(value); }
    // Replaces the entry at the index; any other index appends.
    void setComboboxEntryValue(int index, QString value);
    // Moves the value to the index (out of range: the end); never held twice.
    void insertComboboxEntry(int index, QString value);
    void deleteComboboxEntry(int index);
    void copyComboboxEntriesFrom(const CustomProperty* other) { m_comboboxEntries = other->m_comboboxEntries; }
    void setComboboxEntries(const QStringList& entries) { m_comboboxEntries = entries; }

    // Read as a field: there is no getter for it.
    _customPropertyType m_type = CPT_UNKNOWN;

private:
    QString m_namespace;
    QString m_shortName;
    QString m_displayName;
    QStringList m_comboboxEntries;
};

// The orders definitions are listed in, to scripts and in the window: by one
// field, then the class, then the short name (which one class holds once),
// each compared in lower case (QString::toLower) and then as it is, by code
// units. So no two definitions tie, and neither the language nor where the
// definitions sit in memory changes the order.
bool compareCustomPropertiesByShortName_ascending(const CustomProperty* a, const CustomProperty* b);
bool compareCustomPropertiesByNamespace_ascending(const CustomProperty* a, const CustomProperty* b);
bool compareCustomPropertiesByDisplayName_ascending(const CustomProperty* a, const CustomProperty* b);

// The refusals of definitions: a scene file can hold thousands, each refused
// with its own error, summarised while the file's definitions are read.
struct LogKind;
extern const LogKind g_definitionRefusals;

#endif
