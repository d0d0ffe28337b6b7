// Custom property definitions as properties of the script handle types: a
// float definition "speed" of the class body lets scripts write b.speed.
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/CustomProperty.h"
#include "scripting/script_customProperties.h"

#include <angelscript.h>

#include <QObject>

#include <set>

using namespace AngelScript;

QString EditorDocument::customPropertyNameConflict(const QString& cls, const QString& shortName)
{
    if (!m_scriptEngine)
        return QString();
    const QByteArray name = shortName.toUtf8();
    asUINT length = 0;
    if (m_scriptEngine->ParseToken(name.constData(), (size_t)name.size(), &length) == asTC_KEYWORD
        && length == (asUINT)name.size())
        return QObject::tr("'%1' is a reserved word of the script language.").arg(shortName);

    const char* typeName = customPropertyScriptType(cls);
    asITypeInfo* type = m_scriptEngine->GetTypeInfoByName(typeName);
    if (!type)
        return QString();
    // The property's own name, and the names its accessors take.
    const QByteArray taken[] = {name, "get_" + name, "set_" + name};
    const auto isTaken = [&taken](const char* member) {
        for (const QByteArray& t : taken) {
            if (t == member)
                return true;
        }
        return false;
    };
    bool clash = false;
    for (asUINT i = 0; i < type->GetPropertyCount() && !clash; i++) {
        const char* property = nullptr;
        type->GetProperty(i, &property);
        clash = property && isTaken(property);
    }
    for (asUINT i = 0; i < type->GetMethodCount() && !clash; i++) {
        asIScriptFunction* method = type->GetMethodByIndex(i);
        clash = !isCustomPropertyAccessor(method) && isTaken(method->GetName());
    }
    if (clash)
        return QObject::tr("'%1' is already the name of a member of the script type '%2'.")
            .arg(shortName, QLatin1String(typeName));
    return QString();
}

bool EditorDocument::registerCustomPropertyInScriptEngine(CustomProperty* definition)
{
    const QString cls = definition->getNamespace();
    const QString shortName = definition->getShortName();
    QString why;
    if (!validateCustomPropertyShortName(shortName.toStdString()))
        why = QObject::tr("it is not a script identifier.");
    else
        why = customPropertyNameConflict(cls, shortName);
    if (why.isEmpty() && !registerCustomPropertyAccessors(getScriptEngine(), *definition))
        why = QObject::tr("the script engine refused its accessors.");
    if (why.isEmpty())
        return true;
    g_log.log(LL_ERROR, QObject::tr("Property '%1' of class '%2' cannot be used as a script property: %3")
                            .arg(shortName, cls, why));
    return false;
}

bool EditorDocument::registerCustomPropertyAccessorsInScriptEngine()
{
    if (!g_nonInteractive) {
        g_log.log(LL_DEBUG, QStringLiteral("Registering custom property accessors for EditorDocument %1")
                                .arg((quintptr)this & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'))
                                .toUpper());
    }
    bool all = true;
    std::set<CustomProperty*> skipped;
    while (m_scriptEngine) {
        CustomProperty* refused = nullptr;
        for (CustomProperty* definition : m_customPropertyDefs.all) {
            if (!skipped.count(definition) && !registerCustomPropertyInScriptEngine(definition)) {
                refused = definition;
                break;
            }
        }
        if (!refused)
            break;
        all = false;
        skipped.insert(refused);
        // After a refused registration the engine refuses every build: make
        // it again, without that definition's accessors.
        dropScriptEngine();
        createScriptEngine();
    }
    setScriptEngineRebuildNeeded(false);
    return all;
}
