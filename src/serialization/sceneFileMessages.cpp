#include "serialization/sceneFileMessages.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"

#include <QObject>

namespace {
thread_local GatheredSceneFileMessages* t_gathering = nullptr;
} // namespace

void showSceneFileMessage(const QString& text)
{
    if (GatheredSceneFileMessages* gathering = GatheredSceneFileMessages::current()) {
        gathering->add(text);
        return;
    }
    if (!g_nonInteractive)
        userInterface().showMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"), text);
}

void reportSceneFileError(const QString& text)
{
    GatheredSceneFileMessages* gathering = GatheredSceneFileMessages::current();
    // Each object placing a missing file reads it again: one line for all.
    if (gathering && !gathering->add(text))
        return;
    g_log.log(LL_ERROR, text);
    if (!gathering)
        showSceneFileMessage(text);
}

GatheredSceneFileMessages::GatheredSceneFileMessages() : m_outermost(t_gathering == nullptr)
{
    if (m_outermost)
        t_gathering = this;
}

GatheredSceneFileMessages::~GatheredSceneFileMessages()
{
    if (!m_outermost)
        return;
    t_gathering = nullptr;
    if (m_texts.isEmpty() || g_nonInteractive)
        return;
    QStringList shown;
    // A blank line between two: their own ends no longer count.
    for (const QString& text : m_texts.mid(0, g_maxListedSceneFileMessages))
        shown << text.trimmed();
    if (m_texts.size() > g_maxListedSceneFileMessages)
        shown << QObject::tr("... and %1 more.").arg(m_texts.size() - g_maxListedSceneFileMessages);
    // From the event loop: the work that gathered them may be in the middle
    // of an edit, and its views are drawn before the box comes.
    userInterface().queueMessageBox(UserInterface::Critical, QStringLiteral("K.E.L.P"),
                                    shown.join(QStringLiteral("\n\n")));
}

GatheredSceneFileMessages* GatheredSceneFileMessages::current()
{
    return t_gathering;
}

bool GatheredSceneFileMessages::add(const QString& text)
{
    if (m_gathered.contains(text))
        return false;
    m_gathered.insert(text);
    m_texts.append(text);
    return true;
}

bool askSceneFileQuestion(const QString& title, const QString& text)
{
    if (g_nonInteractive)
        return true;
    return userInterface().askYesNo(title, text, UserInterface::DefaultYes, true);
}

bool reloadScriptOnReopen(const EditorDocument* doc, const QString& script, bool ask)
{
    QString shown;
    if (g_nonInteractive || !userInterface().getShownSceneScript(doc, shown) || shown == script)
        return true;
    // An empty editor loses nothing.
    const bool replace = shown.isEmpty() || !ask
                         || userInterface().askYesNo(QObject::tr("Re-load script from file"),
                                                     QObject::tr("Would you also like to reload the script from the file?\n"
                                                                 "The currently active script will be replaced."),
                                                     UserInterface::DefaultNo, true);
    if (replace)
        userInterface().setShownSceneScript(doc, script);
    return replace;
}
