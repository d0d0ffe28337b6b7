#ifndef CREATEDELETESUPPORT_H
#define CREATEDELETESUPPORT_H

#include "documentTestSupport.h"

#include "document/EditorDocument.h"

#include <QFile>
#include <QStringList>

// The commands recorded so far, in the order they were made: every command
// appends its redo text to the action log when it is constructed.
inline QStringList recordedTexts(EditorDocument& doc)
{
    QFile file(doc.getScriptLogFileName());
    QStringList out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.isEmpty() && !line.startsWith("//"))
            out << line;
    }
    return out;
}

// The texts recorded after the first n.
inline QStringList recordedSince(EditorDocument& doc, int n)
{
    return recordedTexts(doc).mid(n);
}

// Fixture JSON with the outline (x, y pairs) and one polygon shape.
inline QString polygonJson(std::initializer_list<std::pair<float, float>> points)
{
    QStringList xs, ys;
    for (auto p : points) {
        xs << QString::number(double(p.first));
        ys << QString::number(double(p.second));
    }
    return QString(R"({"vertices":{"x":[%1],"y":[%2]},"shapes":[{"type":"polygon"}]})")
        .arg(xs.join(","), ys.join(","));
}

#endif
