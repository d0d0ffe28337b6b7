/*
 * Asks for a pair of numbers in a loop: each pass shows a new dialog and parses its entry, and a
 * refused entry leads to the warning box and another pass. Only a cancel or a readable entry ends
 * the loop.
 */
#include "scripttools/locationDialog.h"

#include "app/ScopedValue.h"
#include "app/UserInterface.h"
#include "app/util.h"
#include "scripttools/ScriptQueryVectorValueDialog.h"
#include "scripttools/scriptDialogs.h"

#include <QMessageBox>
#include <QObject>

namespace {
QWidget* mainWindow()
{
    return qobject_cast<QWidget*>(userInterface().dialogParent());
}
} // namespace

void showInvalidVectorValueMsgBox()
{
    QMessageBox::warning(mainWindow(), QObject::tr("Invalid input"),
                         QObject::tr("Please enter two numbers separated by a comma."));
}

bool askVectorValue(const QString& title, const QString& explanation, const QString& initialText, bool keepEntry,
                    b2Vec2& value)
{
    QString text = initialText;
    for (;;) {
        QString entered;
        bool accepted = false;
        {
            // The block ends the flag's scope and the dialog's life before the warning box can
            // open.
            ScopedValue<bool> showing(g_showingScriptDialog, true);
            ScriptQueryVectorValueDialog dialog(mainWindow());
            if (!title.isEmpty())
                dialog.setWindowTitle(title);
            dialog.setExplanation(explanation);
            dialog.setInitialValue(text);
            accepted = dialog.exec() == QDialog::Accepted;
            entered = dialog.getEnteredString();
        }
        if (!accepted)
            return false;

        // Parsed into a local, so that value stays as the caller left it when the text is refused.
        b2Vec2 read;
        if (parseVectorValueText(entered, read)) {
            value = read;
            return true;
        }
        // Without keepEntry even initialText is gone after the first wrong entry.
        text = keepEntry ? entered : QString();
        showInvalidVectorValueMsgBox();
    }
}

bool getLocationFromDialog(QString explanation, QString initialText, b2Vec2& location)
{
    return askVectorValue(QObject::tr("Set cursor position"), explanation, initialText, true, location);
}
