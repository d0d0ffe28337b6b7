/*
 * Sets up a one-body scene in a temporary folder and lets tests drive its three kinds of filter
 * script through one set of calls that take the kind. useScript chains the steps: write the file,
 * name it in the document's option, drop the old functions, load again. Tests about reloading take
 * these steps one by one and use check. The remaining helpers turn the function table, the scene
 * and the log into values that can be compared.
 */
#ifndef FILTERSCENE_H
#define FILTERSCENE_H

#include "scriptHostScene.h"

#include "items/MetaBody.h"
#include "scripting/filterQueries.h"
#include "scripting/filterScripts.h"
#include "serialization/exportRawInfo.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

// A saved scene (body 1 "keel") whose filter scripts are files beside it.
struct FilterScene : ScriptHostScene
{
    FilterScene()
    {
        // The scene needs a file name because relative script settings are resolved from its
        // folder.
        doc.setFilename(folder.filePath(QStringLiteral("scene.kelp")));
        keel = body(1, R"({"type":"dynamic","name":"keel"})");
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    void write(const QString& name, const QString& text)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    void setSetting(FilterScriptKind kind, const QString& setting)
    {
        doc.setOptionText(filterScriptSettingKey(kind), setting);
    }

    bool load(FilterScriptKind kind)
    {
        // Labels and export are named, and any other value is taken as the display filter; check
        // and discard choose in the same way.
        switch (kind) {
        case FSK_CUSTOM_LABELS:
            return doc.loadCustomLabelsScriptFunctions();
        case FSK_PROPERTY_EXPORT:
            return doc.loadPropertyExportFilterScriptFunctions();
        default:
            return doc.loadPropertyDisplayFilterScriptFunctions();
        }
    }

    bool check(FilterScriptKind kind)
    {
        switch (kind) {
        case FSK_CUSTOM_LABELS:
            return doc.checkReloadCustomLabelsScriptFile();
        case FSK_PROPERTY_EXPORT:
            return doc.checkReloadPropertyExportFilterScriptFile();
        default:
            return doc.checkReloadPropertyDisplayFilterScriptFile();
        }
    }

    void discard(FilterScriptKind kind)
    {
        switch (kind) {
        case FSK_CUSTOM_LABELS:
            return doc.discardCustomLabelsScriptFunctions();
        case FSK_PROPERTY_EXPORT:
            return doc.discardPropertyExportFilterScriptFunctions();
        default:
            return doc.discardPropertyDisplayFilterScriptFunctions();
        }
    }

    // Writes text as the script of that kind and builds it afresh.
    void useScript(FilterScriptKind kind, const QString& text)
    {
        withNatives();
        // The kind's number is part of the name, so the three scripts do not overwrite one
        // another: filter0.ks holds labels, filter1.ks export and filter2.ks display.
        const QString name = QStringLiteral("filter%1.ks").arg(int(kind));
        write(name, text);
        setSetting(kind, path(name));
        discard(kind);
        // Loads outright instead of going through check, so two texts written within the same file
        // time are both built.
        load(kind);
    }

    AngelScript::asIScriptFunction* function(FilterScriptKind kind, int entry)
    {
        // Null where the script has no function for that entry, which is what filled goes by.
        return doc.getFilterScripts()->scripts[kind].functions[entry];
    }

    // The entries of the table that hold a function.
    std::vector<int> filled(FilterScriptKind kind)
    {
        std::vector<int> entries;
        for (int i = 0; i < filterEntryCount(kind); i++) {
            if (function(kind, i))
                entries.push_back(i);
        }
        return entries;
    }

    // The scene as it would be saved, without the settings that name the scripts.
    std::string sceneState()
    {
        Json::Value all = doc.writeMetaworld(QString());
        all["metaworld"].removeMember("displayOptions");
        all["metaworld"].removeMember("exportOptions");
        return all.toStyledString();
    }

    QTemporaryDir folder;
    MetaBody* keel;
};

// The log's lines of a level, each without its time stamp and level label.
inline QStringList logLines(const LogCapture& log, const char* level)
{
    QStringList lines;
    for (const QString& line : log.lines()) {
        // Cuts after the first ']: ', so the same characters later in a message are kept.
        if (line.contains(QLatin1String(level)))
            lines << line.mid(line.indexOf(QLatin1String("]: ")) + 3);
    }
    return lines;
}

#endif
