#include "dialogs/SystemPathLineEdit.h"

#include "document/EditorDocument.h"

#include <gtest/gtest.h>

#include <QDir>

// What each kind of field says its text resolves to; macros only where the
// kind takes them, and the text itself while there is no document.
TEST(SystemPathLineEdit, ResolvedTexts)
{
    EditorDocument doc;
    doc.rememberedFiles().rawInfoExport = QStringLiteral("/out/my export.json");
    const struct {
        _systemPathType type;
        bool withDocument;
        const char* text;
        QString resolved;
    } cases[] = {
        {SPT_COMMAND, true, "cp \"%{EXPORTFILE}\" b", "Resolved command: cp\n/out/my export.json\nb"},
        {SPT_EXPORT_FOLDER, true, "", "Resolved directory: /out"},
        {SPT_EXPORT_FOLDER, true, "sub", "Resolved directory: /out/sub"},
        {SPT_FOLDER, true, "/abs/dir", "Resolved directory: /abs/dir"},
        {SPT_FOLDER, false, "rel", "Resolved directory: " + QDir::current().absoluteFilePath("rel")},
        {SPT_SCENE_RELATIVE_FILE, true, "%{KELPDIR}/f.ks",
         "Resolved file: " + QDir::current().absoluteFilePath("%{KELPDIR}/f.ks")},
        {SPT_COMMAND, false, "cp %{EXPORTFILE}", "cp %{EXPORTFILE}"},
    };
    for (const auto& c : cases) {
        SystemPathLineEdit edit;
        edit.setPathType(c.type);
        if (c.withDocument)
            edit.setDocument(&doc);
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(edit.resolvedText(), c.resolved) << c.text;
    }
}
