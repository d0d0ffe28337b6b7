/*
 * Asks for a position as text in a modal dialog, parses it, and after a warning asks again until
 * the text is valid or the user cancels.
 */
#include "app/util.h"

#include "mainwindow/MainWindow.h"
#include "scripttools/ScriptQueryVectorValueDialog.h"
#include "scripttools/scriptDialogs.h"

#include <QMessageBox>
#include <QObject>
#include <QScopeGuard>
#include <QStringList>

#include <cmath>

// On failure value keeps what it held. "1.5,-2" gives (1.5, -2).
bool parseVectorValueText(const QString& text, b2Vec2& value)
{
    // The comma only separates the numbers, so a decimal comma is refused: "1,5,2" makes three
    // parts.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    const float x = parts[0].toFloat(&okX);
    const float y = parts[1].toFloat(&okY);
    // "nan" and "inf" convert too, but no position can use them.
    if (!okX || !okY || !std::isfinite(x) || !std::isfinite(y))
        return false;
    value.Set(x, y);
    return true;
}

void showInvalidVectorValueMsgBox()
{
    QMessageBox::warning(g_mainWindow, QObject::tr("Invalid input"),
                         QObject::tr("Please enter two numbers separated by a comma."));
}

bool getLocationFromDialog(QString explanation, QString initialText, b2Vec2& location)
{
    QString text = initialText;
    for (;;) {
        QString entered;
        bool accepted = false;
        {
            g_showingScriptDialog = true;
            // Declared before the dialog, so the flag is cleared after the dialog is destroyed, on
            // every way out of this block and before the warning box shows.
            const auto clearFlag = qScopeGuard([] { g_showingScriptDialog = false; });
            ScriptQueryVectorValueDialog dialog(g_mainWindow);
            dialog.setWindowTitle(QObject::tr("Set cursor position"));
            dialog.setExplanation(explanation);
            dialog.setInitialValue(text);
            accepted = dialog.exec() == QDialog::Accepted;
            entered = dialog.getEnteredString();
        }
        if (!accepted)
            return false;

        b2Vec2 value;
        if (parseVectorValueText(entered, value)) {
            location = value;
            return true;
        }
        // The next round opens with the refused text, so the user can correct it instead of
        // starting from initialText.
        text = entered;
        showInvalidVectorValueMsgBox();
    }
}
