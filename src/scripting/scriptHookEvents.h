#ifndef SCRIPTHOOKEVENTS_H
#define SCRIPTHOOKEVENTS_H

#include <Qt>
#include <QString>

// The events scripts can be attached to. The internal names (the hooks file's
// triggers, what getHookEventName() returns) are the enumerators' names.
enum _scriptHookEventType {
    KEY_0 = 0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    IMAGES_DROPPED = 10,
    BODIES_MANIPULATED = 11,
    FIXTURES_MANIPULATED = 12,
    JOINTS_MANIPULATED = 13,
    VERTICES_MANIPULATED = 14,
    IMAGES_MANIPULATED = 15,
    SAMPLERS_MANIPULATED = 16,
    OBJECTS_MANIPULATED = 17,
    BEFORE_EXPORT = 18,
    AFTER_EXPORT = 19,
    SHE_MAX = 20, // the number of events, and no event
};

// Which tool moved the selection, for the hooks run afterwards; none between hooks.
enum _scriptHookManipulationType {
    MH_TRANSLATE = 0,
    MH_ROTATE = 1,
    MH_SCALE = 2,
    MH_NONE = 3,
};

// Display name, tooltip (translated) and icon path; values outside 0 to 19
// give untranslated error texts.
QString getScriptHookEventName(_scriptHookEventType type);
QString getScriptHookEventTooltip(_scriptHookEventType type);
QString getScriptHookEventIcon(_scriptHookEventType type);
// The internal name; empty outside 0 to 19.
QString getScriptHookInternalNameFromType(_scriptHookEventType type);
// Exact, case-sensitive inverse of the internal name; SHE_MAX when none matches.
_scriptHookEventType getScriptHookInternalTypeFromName(const QString& name);
// Qt::Key_0 to Qt::Key_9 give KEY_0 to KEY_9, every other key SHE_MAX.
_scriptHookEventType getScriptHookInternalTypeFromKeyPress(Qt::Key key);
// "TRANSLATE", "ROTATE", "SCALE"; empty for none and anything else.
QString getScriptHookManipulationNameFromType(_scriptHookManipulationType type);

#endif
