/*
 * Puts the document's question about a joint in a modal Yes/No box, handed over as a function
 * pointer.
 */
#include "mainwindow/jointBodyQuestion.h"

#include "document/EditorDocument.h"
#include "mainwindow/MainWindow.h"

#include <QMessageBox>

namespace {

bool askSwitchJointBodies(const QString& jointName)
{
    // With the main window gone there is no one to ask.
    if (!g_mainWindow)
        return false;
    QMessageBox box(QMessageBox::Question, QObject::tr("Invalid joint setting"),
                    QObject::tr("The same body cannot be set for both bodies of a joint.\n"
                                "Would you like to switch bodyA and bodyB for joint '%1'?")
                        .arg(jointName),
                    QMessageBox::Yes | QMessageBox::No, g_mainWindow);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

void installJointBodyQuestion()
{
    // Held in a static, so it serves every document; g_mainWindow is looked up at each question,
    // not here.
    EditorDocument::s_switchJointBodiesQuestion = askSwitchJointBodies;
}
