/*
 * Works as a small interpreter: while a CustomReplay is alive, replayed texts arrive at run(),
 * which reads them statement by statement through a Cursor, looks up the item with item() and
 * calls the document. The cursor keeps only a position, so the order of the eat, word and args
 * calls is the grammar itself. The first statement that is unknown or refused ends the run and
 * puts the text in failures; statements before it have already taken effect.
 */
#ifndef CUSTOMREPLAY_H
#define CUSTOMREPLAY_H

// Stands in for the script host at the replay seam for the custom property
// texts: it runs the statements that the definition and value commands write
// by calling the same document operations a script would, so a test can see
// whether undo and redo really give the values back.

#include "document/CustomProperty.h"
#include "document/EditorDocument.h"
#include "document/ScriptReplay.h"
#include "items/MetaBody.h"
#include "items/MetaFixture.h"
#include "items/MetaImage.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"

#include <QColor>
#include <QStringList>

class CustomReplay
{
public:
    CustomReplay()
    {
        // The lambda holds this object's address, so the object has to stay where it is until the
        // destructor takes the runner out again. The value returned tells the document whether the
        // text ran.
        setScriptReplayRunner([this](EditorDocument* doc, const QString& text, const QString&) {
            texts << text;
            return run(doc, text);
        });
    }
    // Installs an empty runner, not the one that was there before, so two of these must not
    // overlap in time.
    ~CustomReplay() { setScriptReplayRunner(ScriptReplayRunner()); }

    // Every text received, in order, including those that failed.
    QStringList texts;
    QStringList failures;

private:
    // Refers to the text without copying it, so the text must outlive the cursor.
    struct Cursor {
        const QString& s;
        int i = 0;
        void skip() { while (i < s.size() && s[i].isSpace()) i++; }
        // Moves past the token only if it comes next, which lets callers use it both to test for
        // optional parts and to skip expected ones. Leading white space is consumed either way.
        bool eat(const QString& token)
        {
            skip();
            if (!s.midRef(i).startsWith(token))
                return false;
            i += token.size();
            return true;
        }
        // Gives an empty string when no name character comes next; run() then matches no statement
        // and reports the text as failed.
        QString word()
        {
            skip();
            const int start = i;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == '_'))
                i++;
            return s.mid(start, i - start);
        }
        // A single-quoted literal with the escapes scriptStringLiteral writes,
        // or a bare token up to the next comma or closing bracket.
        QString arg()
        {
            skip();
            if (i < s.size() && s[i] == '\'') {
                QString out;
                // Starts behind the opening quote and stops on the closing one, which the
                // increment after the loop steps over. 'it\'s' yields it's.
                for (i++; i < s.size() && s[i] != '\''; i++) {
                    if (s[i] != '\\') {
                        out += s[i];
                        continue;
                    }
                    // The letter after \x is followed by two hex digits: \x41 yields A and moves
                    // two characters further. A character with no special meaning stands for
                    // itself, which covers \' and \\.
                    const QChar c = s[++i];
                    if (c == 'n') out += '\n';
                    else if (c == 'r') out += '\r';
                    else if (c == 't') out += '\t';
                    else if (c == 'x') { out += QChar(s.mid(i + 1, 2).toInt(nullptr, 16)); i += 2; }
                    else out += c;
                }
                i++;
                return out;
            }
            const int start = i;
            // Counts open brackets, so in f(1,2) the inner comma and bracket do not end the
            // argument.
            int depth = 0;
            while (i < s.size() && (depth > 0 || (s[i] != ',' && s[i] != ')'))) {
                depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
                i++;
            }
            return s.mid(start, i - start).trimmed();
        }
        // The list is empty both for "()" and when there is no bracket at all.
        QStringList args()
        {
            QStringList list;
            if (!eat("("))
                return list;
            if (eat(")"))
                return list;
            do
                list << arg();
            while (eat(","));
            eat(")");
            return list;
        }
    };

    // getWorld() gives null (the world), getBody(3) and its siblings the item.
    static bool item(EditorDocument* doc, const QString& getter, const QStringList& a, MetaItem*& out)
    {
        // getWorld() has no arguments; value(0) then gives an empty string and the id 0, which
        // that branch does not use.
        const unsigned long id = a.value(0).toULong();
        if (getter == "getWorld") out = nullptr;
        else if (getter == "getBody") out = doc->getBodyByID(id);
        else if (getter == "getFixture") out = doc->getFixtureByID(id);
        else if (getter == "getJoint") out = doc->getJointByID(id);
        else if (getter == "getImage") out = doc->getImageByID(id);
        else if (getter == "getSampler") out = doc->getSamplerByID(id);
        else return false;
        // Null is a valid result for the world alone; for the other getters it means that no item
        // has this id.
        return getter == "getWorld" || out;
    }

    bool run(EditorDocument* doc, const QString& text)
    {
        Cursor c{text};
        // Components of the local variable v in a block: two for a vector, four for a colour. The
        // setter's own argument is only the name v, so the numbers have to be kept from here.
        float tmp[4] = {0, 0, 0, 0};
        // Skipping white space before the end test keeps a trailing newline from being read as a
        // nameless statement.
        while (c.skip(), c.i < text.size()) {
            const bool block = c.eat("{");
            if (block) {
                // {vec2 v;v.set(x,y); expr.setCustomVec2('n',v);} or the color form with set255.
                c.word(); c.word(); c.eat(";"); c.word(); c.eat(".");
                // The name of the set call is read but not compared, since both block forms list
                // plain numbers.
                c.word();
                const QStringList a = c.args();
                for (int k = 0; k < a.size() && k < 4; k++)
                    tmp[k] = a[k].toFloat();
                c.eat(";");
            }
            const QString name = c.word();
            QStringList a = c.args();
            // A dot after the brackets means the call was an item getter; without one it was a
            // document-wide statement.
            if (c.eat(".")) {
                MetaItem* target = nullptr;
                if (!item(doc, name, a, target))
                    return fail(text);
                const QString method = c.word();
                // The getter's arguments are no longer needed, so the list is reused for those of
                // the method.
                a = c.args();
                const QString key = a.value(0);
                if (method == "setCustomInt") doc->setCustomPropertyValue_int(target, key, a.value(1).toInt());
                else if (method == "setCustomFloat") doc->setCustomPropertyValue_float(target, key, a.value(1).toFloat());
                else if (method == "setCustomString") doc->setCustomPropertyValue_string(target, key, a.value(1).toStdString());
                else if (method == "setCustomBool") doc->setCustomPropertyValue_bool(target, key, a.value(1).toInt() != 0);
                else if (method == "setCustomVec2") doc->setCustomPropertyValue_vec2(target, key, b2Vec2(tmp[0], tmp[1]));
                else if (method == "setCustomColor") doc->setCustomPropertyValue_color(target, key, QColor(int(tmp[0]), int(tmp[1]), int(tmp[2]), int(tmp[3])));
                else if (method == "clearCustomProperty") doc->clearCustomPropertyValue(target, key);
                else return fail(text);
            } else if (name == "addCustomProperty") {
                CustomProperty definition;
                definition.setNamespace(a.value(0));
                definition.setShortName(a.value(1));
                definition.setDisplayName(a.value(2));
                // An unknown type word becomes CPT_UNKNOWN, which the document refuses, so it ends
                // up as a failure.
                definition.setType(getCustomPropertyTypeFromTypeStr(a.value(3).toStdString()));
                QString error;
                if (!doc->addCustomProperty(definition, error)) return fail(text);
            } else if (name == "removeCustomProperty") {
                if (!doc->removeCustomProperty(a.value(0), a.value(1))) return fail(text);
            } else if (name == "setCustomPropertyNames") {
                if (!doc->changeCustomPropertyNames(a.value(0), a.value(1), a.value(2), a.value(3))) return fail(text);
            } else if (name == "insertCustomPropertyComboboxEntry") {
                // -1 appends, so options come back in the order the text lists them.
                if (!doc->insertCustomPropertyComboboxEntry(a.value(0), a.value(1), a.value(2), -1)) return fail(text);
            } else {
                return fail(text);
            }
            c.eat(";");
            if (block)
                c.eat("}");
        }
        return true;
    }

    // Keeps the whole text rather than the one statement, and returns false so that run() can pass
    // it straight on.
    bool fail(const QString& text)
    {
        failures << text;
        return false;
    }
};

#endif
