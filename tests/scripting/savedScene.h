#ifndef SAVEDSCENE_H
#define SAVEDSCENE_H

#include "scriptHostScene.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

// A scene that a test saves into its own folder once, then opens afresh for
// each script it tries, comparing scenes by their written text.
struct SavedScene : ::testing::Test
{
    static std::string text(ScriptHost& host) { return host.doc.writeMetaworld(QString()).toStyledString(); }

    QTemporaryDir folder;
    QString scene;
};

#endif
