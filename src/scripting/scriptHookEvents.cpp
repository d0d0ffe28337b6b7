/*
 * Maps script hook events to their display texts, icons and internal names, and maps names and
 * digit keys back to events. The enumerator values serve directly as array indexes, so the order
 * of both tables is tied to the enum. Lookups by event pass a shared range check before they touch
 * a table, while the reverse lookups answer SHE_MAX when nothing fits.
 */
#include "scripting/scriptHookEvents.h"

#include <QObject>

namespace {

bool isEvent(_scriptHookEventType type)
{
    // SHE_MAX equals the length of s_internalNames, so letting it through would read one element
    // past the end.
    return type >= KEY_0 && type < SHE_MAX;
}

// Indexed by the enum value. An event added to the enum without a string here still compiles, but
// leaves a null pointer at the end.
const char* const s_internalNames[SHE_MAX] = {
    "KEY_0", "KEY_1", "KEY_2", "KEY_3", "KEY_4", "KEY_5", "KEY_6", "KEY_7", "KEY_8", "KEY_9",
    "IMAGES_DROPPED", "BODIES_MANIPULATED", "FIXTURES_MANIPULATED", "JOINTS_MANIPULATED",
    "VERTICES_MANIPULATED", "IMAGES_MANIPULATED", "SAMPLERS_MANIPULATED", "OBJECTS_MANIPULATED",
    "BEFORE_EXPORT", "AFTER_EXPORT",
};

// The translatable texts of the events after the digit keys, from IMAGES_DROPPED on.
struct EventTexts
{
    const char* name;
    const char* tooltip;
};
// Row 0 belongs to IMAGES_DROPPED. The macro only marks the literals for translation; the lookup
// happens in tr() on each call, and its context must stay "QObject" to match.
const EventTexts s_otherEvents[SHE_MAX - IMAGES_DROPPED] = {
    {QT_TRANSLATE_NOOP("QObject", "Images dropped"),
     QT_TRANSLATE_NOOP("QObject", "Triggered when images are added to the scene by drag and drop<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Bodies manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after bodies are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Fixtures manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after fixtures are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Joints manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after joints are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Vertices manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after vertices are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Images manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after images are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Samplers manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after samplers are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Objects manipulated"),
     QT_TRANSLATE_NOOP("QObject", "Triggered after objects are translated, rotated or scaled<br>")},
    {QT_TRANSLATE_NOOP("QObject", "Before export"),
     QT_TRANSLATE_NOOP("QObject",
                       "Triggered immediately before performing an export to raw info or .cpp source code<br>")},
    {QT_TRANSLATE_NOOP("QObject", "After export"),
     QT_TRANSLATE_NOOP("QObject",
                       "Triggered immediately after performing an export to raw info or .cpp source code<br>")},
};

} // namespace

QString getScriptHookEventName(_scriptHookEventType type)
{
    if (!isEvent(type))
        return QStringLiteral("Error in getScriptHookEventName");
    // Digit keys need no table row: KEY_0 is 0, so the value is also the digit shown, 7 for KEY_7.
    if (type <= KEY_9)
        return QObject::tr("Keypress: %1").arg(int(type));
    // BODIES_MANIPULATED, 11, gives row 11 - 10 = 1.
    return QObject::tr(s_otherEvents[type - IMAGES_DROPPED].name);
}

QString getScriptHookEventTooltip(_scriptHookEventType type)
{
    if (!isEvent(type))
        return QStringLiteral("Error in getScriptHookEventTooltip");
    if (type <= KEY_9)
        return QObject::tr("Triggered when the %1 key is pressed while editor view has keyboard focus<br>")
            .arg(int(type));
    return QObject::tr(s_otherEvents[type - IMAGES_DROPPED].tooltip);
}

QString getScriptHookEventIcon(_scriptHookEventType type)
{
    if (!isEvent(type))
        return QStringLiteral("Error in getScriptHookEventIcon");
    return type <= KEY_9 ? QStringLiteral(":/icons/keyboard.png") : QStringLiteral(":/icons/lightning-purple.png");
}

QString getScriptHookInternalNameFromType(_scriptHookEventType type)
{
    return isEvent(type) ? QString::fromLatin1(s_internalNames[type]) : QString();
}

_scriptHookEventType getScriptHookInternalTypeFromName(const QString& name)
{
    for (int i = 0; i < SHE_MAX; i++) {
        // Every entry is non-empty, so an empty name matches none and falls through to SHE_MAX.
        if (name == QLatin1String(s_internalNames[i]))
            return _scriptHookEventType(i);
    }
    return SHE_MAX;
}

_scriptHookEventType getScriptHookInternalTypeFromKeyPress(Qt::Key key)
{
    // Relies on Qt numbering its digit keys consecutively: Key_7 - Key_0 is 7, which is KEY_7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return _scriptHookEventType(key - Qt::Key_0);
    return SHE_MAX;
}

QString getScriptHookManipulationNameFromType(_scriptHookManipulationType type)
{
    switch (type) {
    case MH_TRANSLATE: return QStringLiteral("TRANSLATE");
    case MH_ROTATE: return QStringLiteral("ROTATE");
    case MH_SCALE: return QStringLiteral("SCALE");
    default: return QString();
    }
}
