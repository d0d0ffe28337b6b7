/*
 * Turns a script's question into a modal dialog and the dialog's result into a ScriptAnswer.
 * askScriptQuestionInDialog picks the thread, answerHere picks the function for the question's
 * kind, and that function builds, runs and reads its dialog. While a prompt is open
 * g_showingScriptDialog is set, by run, by openFile or inside askVectorValue.
 */
#include "scripttools/scriptQuestions.h"

#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/UserInterface.h"
#include "app/numberText.h"
#include "app/process.h"
#include "scripting/answerFromGuiThread.h"
#include "scripttools/ScriptQueryNumericValueDialog.h"
#include "scripttools/ScriptQueryStringValueDialog.h"
#include "scripttools/ScriptQueryYesNoDialog.h"
#include "scripttools/locationDialog.h"
#include "scripttools/scriptDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Null when the dialog parent is no widget; the dialogs then open without a parent.
QWidget* mainWindow()
{
    return qobject_cast<QWidget*>(userInterface().dialogParent());
}

// Runs the dialog with the flag set and gives whether it was accepted.
template <typename Dialog>
bool run(Dialog& dialog)
{
    ScopedValue<bool> showing(g_showingScriptDialog, true);
    return dialog.exec() == QDialog::Accepted;
}

// The same for a value dialog, with the explanation and any start value set.
template <typename Dialog, typename Value>
bool runValueDialog(Dialog& dialog, const ScriptQuestion& question, const Value& initial)
{
    dialog.setExplanation(question.explanation);
    // Without a start value the field is left as the form made it, so the script's unset value is
    // not shown as if it were meant.
    if (question.hasInitialValue)
        dialog.setInitialValue(initial);
    return run(dialog);
}

ScriptAnswer openFile(const ScriptQuestion& question)
{
    ScriptAnswer answer;
    {
        // The system's file dialog does not go through run, so the flag is set here.
        ScopedValue<bool> showing(g_showingScriptDialog, true);
        // The explanation serves as the dialog's file filter.
        answer.text = QFileDialog::getOpenFileName(mainWindow(), QObject::tr("Open file"),
                                                   g_lastUsedScriptOpenFileDirectory, question.explanation);
    }
    // A cancel gives an empty name, so the text itself tells whether a file was chosen.
    answer.accepted = !answer.text.isEmpty();
    const QFileInfo chosen(answer.text);
    // Only an existing file changes the remembered folder and the settings; the name is returned
    // either way.
    if (answer.accepted && chosen.isFile()) {
        g_lastUsedScriptOpenFileDirectory = chosen.path();
        writeSettings();
    }
    return answer;
}

ScriptAnswer number(const ScriptQuestion& question)
{
    ScriptAnswer answer;
    ScriptQueryNumericValueDialog dialog(mainWindow());
    answer.accepted = runValueDialog(dialog, question, question.initialNumber);
    // Text that is no number counts as 0, as a cancel does.
    if (answer.accepted && !readRealText(dialog.getEnteredString(), answer.number))
        answer.number = 0;
    return answer;
}

ScriptAnswer vector(const ScriptQuestion& question)
{
    ScriptAnswer answer;
    // Start values 1.5 and -2 are shown as "1.5, -2", the comma-separated form the user has to
    // enter.
    const QString initial = question.hasInitialValue
                                ? QStringLiteral("%1, %2").arg(double(question.initialX)).arg(double(question.initialY))
                                : QString();
    b2Vec2 value(0, 0);
    // The empty title keeps the dialog's own. hasInitialValue doubles as keepEntry: a wrong entry
    // is offered again only if the script gave a start value.
    answer.accepted = askVectorValue(QString(), question.explanation, initial, question.hasInitialValue, value);
    if (answer.accepted) {
        answer.x = value.x;
        answer.y = value.y;
    }
    return answer;
}

ScriptAnswer text(const ScriptQuestion& question)
{
    ScriptAnswer answer;
    ScriptQueryStringValueDialog dialog(mainWindow());
    answer.accepted = runValueDialog(dialog, question, question.initialText);
    if (answer.accepted)
        answer.text = dialog.getEnteredString();
    return answer;
}

ScriptAnswer yesNo(const ScriptQuestion& question)
{
    ScriptAnswer answer;
    ScriptQueryYesNoDialog dialog(mainWindow());
    dialog.setExplanation(question.explanation);
    answer.accepted = run(dialog);
    return answer;
}

ScriptAnswer answerHere(const ScriptQuestion& question)
{
    switch (question.kind) {
    case ScriptQuestion::OpenFile: return openFile(question);
    case ScriptQuestion::Number: return number(question);
    case ScriptQuestion::Vector: return vector(question);
    case ScriptQuestion::Text: return text(question);
    case ScriptQuestion::YesNo: return yesNo(question);
    }
    // For a kind that none of the cases names.
    return ScriptAnswer();
}

} // namespace

bool askScriptQuestionInDialog(const ScriptQuestion& question, ScriptAnswer& answer)
{
    // The cast fails for a plain QCoreApplication, which cannot show widgets; answer is then left
    // untouched.
    QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!application)
        return false;
    // Asked directly here, since the GUI thread would wait for itself otherwise.
    if (isOnGuiThread()) {
        answer = answerHere(question);
        return true;
    }
    // The lambda holds its own copy of the question, not the caller's reference.
    answer = answerFromGuiThread(application, answer, [question] { return answerHere(question); });
    return true;
}
