// Custom property definitions as properties of the script handle types: a
// float definition "speed" of the class body lets scripts write b.speed.
#include "document/EditorDocument.h"

#include "app/Log.h"
#include "app/process.h"
#include "document/CustomProperty.h"
#include "scripting/script_customProperties.h"

#include <angelscript.h>

#include <QObject>

#include <vector>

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
    const bool clash = isOwnMemberName(type, name) || isOwnMemberName(type, "get_" + name)
                       || isOwnMemberName(type, "set_" + name);
    if (clash)
        return QObject::tr("'%1' is already the name of a member of the script type '%2'.")
            .arg(shortName, QLatin1String(typeName));
    return QString();
}

namespace {
// Why the definition cannot be a script property, found before the engine is
// asked; empty when it can be.
QString whyNotScriptProperty(EditorDocument* doc, const CustomProperty& definition)
{
    if (!validateCustomPropertyShortName(definition.getShortName().toStdString()))
        return QObject::tr("it is not a script identifier.");
    return doc->customPropertyNameConflict(definition.getNamespace(), definition.getShortName());
}
} // namespace

bool EditorDocument::registerCustomPropertyInScriptEngine(CustomProperty* definition)
{
    QString why = whyNotScriptProperty(this, *definition);
    if (why.isEmpty() && !registerCustomPropertyAccessors(getScriptEngine(), *definition))
        why = engineRefusedAccessorsText();
    if (!why.isEmpty())
        reportUnusableCustomProperty(*definition, why);
    return why.isEmpty();
}

bool EditorDocument::registerCustomPropertyAccessorsInScriptEngine()
{
    if (!g_nonInteractive) {
        g_log.log(LL_DEBUG, QStringLiteral("Registering custom property accessors for EditorDocument %1")
                                .arg((quintptr)this & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'))
                                .toUpper());
    }
    LogRepeats refusals(g_definitionRefusals);
    bool all = true;
    std::vector<const CustomProperty*> usable;
    for (const CustomProperty* definition : getCustomPropertiesByClassAndName()) {
        const QString why = m_scriptEngine ? whyNotScriptProperty(this, *definition) : QString();
        if (why.isEmpty()) {
            usable.push_back(definition);
        } else {
            reportUnusableCustomProperty(*definition, why);
            all = false;
        }
    }
    // Registered as the scripts built on the engine name them.
    if (m_scriptEngine)
        offerCustomPropertyAccessors(m_scriptEngine, usable);
    setScriptEngineRebuildNeeded(false);
    return all;
}
