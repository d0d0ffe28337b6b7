#ifndef SETTERPATTERN_H
#define SETTERPATTERN_H

// The one pattern of the undo-recorded property setters: a property is a
// table entry (words, script setter, read, write, value rule), and two
// templates run it over a set of items or one item.

#include "app/Log.h"
#include "app/kelpmath.h"
#include "app/scriptnumber.h"
#include "app/unattendedScripts.h"
#include "app/valueRange.h"
#include "document/EditorDocument.h"
#include "document/ScriptCommand.h"
#include "document/SetterCommands.h"
#include "document/bodySleepState.h"
#include "items/ItemOrder.h"

#include <QColor>
#include <QObject>

#include <cassert>
#include <cmath>
#include <set>

// Values the engine or the undo texts cannot take are refused before anything happens.
enum SetterValueRule {
    SVR_ANY,
    SVR_FINITE,
    SVR_FINITE_NONNEGATIVE,
    // Positions, anchors, centres and linear speeds: what the scene readers
    // keep as written (isSceneCoordinate), so that a save reopens as it was.
    SVR_COORDINATE,
    // Fractions: within s_fractionRange, as the scene readers keep them.
    SVR_FRACTION,
};

// How writing a property can change a body's sleep state (the engine wakes a
// body whose type, velocity or permission to sleep changes ...): the undo
// text then ends with what gives that body's state back.
template <typename Item>
struct SleepEffect
{
    // The body; null for a property that leaves every body as it is.
    MetaBody* (*body)(Item*) = nullptr;
    // The SleepStatePart bits that the property's own undo sets back.
    int ownParts = SSP_NONE;
    // Whether the property's undo, changing the value back, may wake the body.
    bool undoWakes = true;
};

template <typename Item, typename Value>
struct SetterProperty
{
    const char* words;  // "angle": "set angle of %1 %2", "Tried to set angle of non-body meta item"
    const char* setter; // the script setter in the undo texts
    Value (*read)(Item*);
    void (*write)(Item*, Value);
    SetterValueRule rule;
    const char* warningWords = nullptr; // when the warning names the property otherwise
    // Refuses the value for one item, with its own WARNING; null accepts all.
    bool (*accepts)(Item*, Value) = nullptr;
    SleepEffect<Item> sleep = {};
    // Runs once the value is accepted, before it is written and recorded: the
    // changes of other items the new value requires, recorded ahead of it so
    // that undo gives them back after the value.
    void (*prepare)(EditorDocument*, Item*, Value) = nullptr;
    // Runs once the value is written: what the document does again for it.
    void (*written)(EditorDocument*, Item*) = nullptr;
};

// The command of one item, its undo text ending with what gives the state of
// the body the write changed back.
template <typename Item, typename Value>
void pushSetterCommand(EditorDocument* doc, const SetterProperty<Item, Value>& p, const SleepStateUndo& sleep,
                       bool changed, ScriptCommand* command)
{
    if (p.sleep.body)
        command->appendToUndoScript(sleep.text(doc, p.sleep.ownParts, changed && p.sleep.undoWakes));
    doc->pushCommand(command);
}

template <typename Item, typename Value>
SleepStateUndo sleepBefore(const SetterProperty<Item, Value>& p, Item* item)
{
    return p.sleep.body ? SleepStateUndo(p.sleep.body(item)) : SleepStateUndo();
}

// Per kind: the script getter, the kind words and the ID.
template <typename Item>
struct SetterKind;

inline bool sameSetterValue(float a, float b) { return a == b; }
inline bool sameSetterValue(int a, int b) { return a == b; }
inline bool sameSetterValue(unsigned int a, unsigned int b) { return a == b; }
inline bool sameSetterValue(b2Vec2 a, b2Vec2 b) { return a.x == b.x && a.y == b.y; }
inline bool sameSetterValue(const QString& a, const QString& b) { return a == b; }
inline bool sameSetterValue(const QColor& a, const QColor& b) { return a.rgba() == b.rgba(); }

inline bool isFiniteSetterValue(float v) { return std::isfinite(v); }
inline bool isFiniteSetterValue(b2Vec2 v) { return v.IsValid(); }
template <typename T>
bool isFiniteSetterValue(const T&) { return true; }

inline bool isSceneSetterValue(float v) { return isSceneCoordinate(v); }
inline bool isSceneSetterValue(b2Vec2 v) { return isScenePoint(v); }
template <typename T>
bool isSceneSetterValue(const T&) { return true; }

inline bool isFractionSetterValue(float v) { return s_fractionRange.holds(v); }
template <typename T>
bool isFractionSetterValue(const T&) { return true; }

inline bool isNegativeSetterValue(float v) { return v < s_nonNegativeRange.lowest; }
template <typename T>
bool isNegativeSetterValue(const T&) { return false; }

// As the refusals name a value: a real as a person would write it.
inline QString setterValueText(float v) { return floatToMessageText(v); }
inline QString setterValueText(b2Vec2 v) { return floatToMessageText(v.x) + QLatin1Char(',') + floatToMessageText(v.y); }
inline QString setterValueText(int v) { return QString::number(v); }
inline QString setterValueText(unsigned int v) { return QString::number(v); }
inline QString setterValueText(const QString& v) { return v; }
inline QString setterValueText(const QColor& v) { return v.name(QColor::HexArgb); }

// The values the setters of this thread refused for their rule so far: one
// that makes many changes at once (an object instance) compares it before
// and after, since a refused value leaves the old one in place.
inline int& refusedSetterValues()
{
    thread_local int count = 0;
    return count;
}

// A WARNING and false when the rule refuses the value. kindWord names the
// item kind in the message ("body::setAngle").
template <typename Value>
bool acceptSetterValue(SetterValueRule rule, const char* kindWord, const char* setter, const Value& value)
{
    if (rule == SVR_ANY)
        return true;
    if (rule == SVR_FINITE_NONNEGATIVE && isNegativeSetterValue(value)) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring negative value for %1::%2: %3")
                                  .arg(QLatin1String(kindWord), QLatin1String(setter), setterValueText(value)));
        return false;
    }
    if (!isFiniteSetterValue(value)) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring invalid value for %1::%2: %3")
                                  .arg(QLatin1String(kindWord), QLatin1String(setter), setterValueText(value)));
        return false;
    }
    if (rule == SVR_COORDINATE && !isSceneSetterValue(value)) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring value out of range for %1::%2: %3 (coordinates are kept within "
                                          "%4)")
                                  .arg(QLatin1String(kindWord), QLatin1String(setter), setterValueText(value),
                                       QString::number(double(s_maxSceneCoordinate), 'g', 3)));
        return false;
    }
    if (rule == SVR_FRACTION && !isFractionSetterValue(value)) {
        refusedSetterValues()++;
        g_log.log(LL_WARNING, QObject::tr("Ignoring value out of range for %1::%2: %3 (kept within %4 to %5)")
                                  .arg(QLatin1String(kindWord), QLatin1String(setter), setterValueText(value))
                                  .arg(double(s_fractionRange.lowest))
                                  .arg(double(s_fractionRange.highest)));
        return false;
    }
    return true;
}

// "set <words> of N kind", with the singular for one item.
template <typename Item>
QString setterMacroText(const char* words, size_t count)
{
    return QObject::tr("set %1 of %2 %3")
        .arg(QLatin1String(words), QString::number(count), SetterKind<Item>::kindWord(count == 1));
}

// The item-set setter: skips other kinds with a warning and unchanged values,
// writes, then pushes one command per changed item, all in one nested macro.
template <typename Item, typename Value>
bool setPropertyOfItems(EditorDocument* doc, ItemSet<MetaItem>& items, const SetterProperty<Item, Value>& p,
                        Value value)
{
    if (items.empty() || !scriptMayAct(p.setter))
        return false;
    if (!acceptSetterValue(p.rule, SetterKind<Item>::singular(), p.setter, value))
        return false;
    NestedMacro macro(doc->getUndoStack(), setterMacroText<Item>(p.words, items.size()), g_enableCommandRecording);
    const QString getter = QLatin1String(SetterKind<Item>::getter());
    const QString setter = QLatin1String(p.setter);
    // The same in every item's command: written once (a real takes longer to write than the rest of a text).
    const QString newText = g_enableCommandRecording ? propertyValueText(value) : QString();
    // In item order, so that the step's text is the same on every run.
    for (MetaItem* any : inItemOrder(items)) {
        Item* item = qobject_cast<Item*>(any);
        if (!item) {
            g_log.log(LL_WARNING, QStringLiteral("Tried to set %1 of non-%2 meta item")
                                      .arg(QLatin1String(p.warningWords ? p.warningWords : p.words),
                                           QLatin1String(SetterKind<Item>::singular())));
            continue;
        }
        const Value old = p.read(item);
        if (sameSetterValue(old, value))
            continue;
        if (p.accepts && !p.accepts(item, value))
            continue;
        if (p.prepare)
            p.prepare(doc, item, value);
        const SleepStateUndo sleep = sleepBefore(p, item);
        p.write(item, value);
        if (p.written)
            p.written(doc, item);
        if (g_enableCommandRecording)
            pushSetterCommand(doc, p, sleep, true,
                              new SetItemPropertyCommand(doc, getter, setter, SetterKind<Item>::id(doc, item),
                                                         propertyValueText(old), newText));
    }
    return true;
}

// The single-item setter: no macro; the command joins whatever step the
// caller has open. Bodies and fixtures record an unchanged value too; the
// kinds that compare (skipUnchanged) return false for it instead.
template <typename Item, typename Value>
bool setPropertyOfItem(EditorDocument* doc, Item* item, const SetterProperty<Item, Value>& p, Value value,
                       bool skipUnchanged = false)
{
    if (!scriptMayAct(p.setter))
        return false;
    if (!acceptSetterValue(p.rule, SetterKind<Item>::singular(), p.setter, value))
        return false;
    const unsigned long id = item ? SetterKind<Item>::id(doc, item) : 0;
    assert(id != 0 && "itemId");
    if (id == 0)
        return false;
    const Value old = p.read(item);
    if (skipUnchanged && sameSetterValue(old, value))
        return false;
    if (p.accepts && !p.accepts(item, value))
        return false;
    if (p.prepare)
        p.prepare(doc, item, value);
    const SleepStateUndo sleep = sleepBefore(p, item);
    p.write(item, value);
    if (p.written)
        p.written(doc, item);
    if (g_enableCommandRecording)
        pushSetterCommand(doc, p, sleep, !sameSetterValue(old, value),
                          makePropertyCommand(doc, QLatin1String(SetterKind<Item>::getter()),
                                              QLatin1String(p.setter), id, old, value));
    return true;
}

#endif
