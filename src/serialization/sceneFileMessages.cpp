/*
 * Decides where a scene file message goes: straight to a box, or into the gathering that the
 * calling thread's pointer names. Constructors set that pointer, and destructors or the end of a
 * trial put it back, so the objects must go in the reverse order of their making, on the thread
 * that made them. The gathering also drops repeated texts and remembers answers, which lets
 * several readings in a row act as one towards the person.
 */
#include "serialization/sceneFileMessages.h"

#include "app/Log.h"
#include "app/UserInterface.h"
#include "app/process.h"

#include <QObject>

namespace {
// Not owned: it points at an object whose own lifetime clears or restores it. Null means messages
// are shown at once.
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
    // Without a gathering nothing is remembered, so a repeated text is logged and shown each time.
    GatheredSceneFileMessages* gathering = GatheredSceneFileMessages::current();
    // Each object placing a missing file reads it again: one line for all.
    if (gathering && !gathering->add(text))
        return;
    g_log.log(LL_ERROR, text);
    // With a gathering, the text was already added above.
    if (!gathering)
        showSceneFileMessage(text);
}

// An inner one leaves the pointer alone, so texts go to the one already there, a trial included,
// and its own list stays empty.
GatheredSceneFileMessages::GatheredSceneFileMessages() : m_outermost(t_gathering == nullptr)
{
    if (m_outermost)
        t_gathering = this;
}

// Never outermost, even with nothing before it, so its destructor queues no box; endTrial() alone
// decides what becomes of its texts.
GatheredSceneFileMessages::GatheredSceneFileMessages(Trial)
    : m_outermost(false), m_trial(true), m_before(t_gathering)
{
    t_gathering = this;
}

GatheredSceneFileMessages::~GatheredSceneFileMessages()
{
    if (m_trial)
        endTrial(false);
    if (!m_outermost)
        return;
    // Cleared first, so that messages from here on no longer land in an object that is going away.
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

void GatheredSceneFileMessages::endTrial(bool failed)
{
    // A trial ends once; the destructor's later call finds nothing to do.
    if (!m_trial)
        return;
    m_trial = false;
    // Put back before anything is handed on: the messages below would otherwise return to this
    // object, which already holds them, and be dropped as repeats.
    t_gathering = m_before;
    // Answers pass on whether or not the trial failed, so the person is not asked again.
    if (m_before) {
        for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
            m_before->rememberAnswer(it.key(), it.value());
    }
    if (failed) {
        for (const QString& text : m_texts)
            showSceneFileMessage(text);
    }
}

GatheredSceneFileMessages* GatheredSceneFileMessages::current()
{
    return t_gathering;
}

bool GatheredSceneFileMessages::add(const QString& text)
{
    // The set finds repeats by exact text; the list keeps the order in which they came.
    if (m_gathered.contains(text))
        return false;
    m_gathered.insert(text);
    m_texts.append(text);
    return true;
}

std::optional<bool> GatheredSceneFileMessages::answerGiven(const QString& question) const
{
    // An empty result means never asked, which a plain false could not be told from a "no".
    const auto found = m_answers.constFind(question);
    if (found == m_answers.cend())
        return std::nullopt;
    return *found;
}

void GatheredSceneFileMessages::rememberAnswer(const QString& question, bool answer)
{
    m_answers.insert(question, answer);
}

TrialSceneReading::~TrialSceneReading()
{
    // failed() only sets a flag, so it has to be called before the trial goes. The members are
    // destroyed after this body, when the gathering has already ended its trial.
    m_messages.endTrial(m_failed);
    if (m_failed)
        m_log.release();
}

bool askSceneFileQuestion(const QString& title, const QString& text)
{
    if (g_nonInteractive)
        return true;
    // Answers are kept under the text alone: two questions that differ only in title share one
    // answer.
    GatheredSceneFileMessages* gathering = GatheredSceneFileMessages::current();
    if (gathering) {
        if (const std::optional<bool> given = gathering->answerGiven(text))
            return *given;
    }
    const bool answer = userInterface().askYesNo(title, text, UserInterface::DefaultYes, true);
    if (gathering)
        gathering->rememberAnswer(text, answer);
    return answer;
}

bool reloadScriptOnReopen(const EditorDocument* doc, const QString& script, bool ask)
{
    // Filled in by the user interface; with the same text on screen there is nothing to lose and
    // nothing to ask.
    QString shown;
    if (g_nonInteractive || !userInterface().getShownSceneScript(doc, shown) || shown == script)
        return true;
    // An empty editor loses nothing.
    const bool replace = shown.isEmpty() || !ask
                         || userInterface().askYesNo(QObject::tr("Re-load script from file"),
                                                     QObject::tr("Would you also like to reload the script from the file?\n"
                                                                 "The currently active script will be replaced."),
                                                     UserInterface::DefaultNo, true);
    // On a "no" the editor is left untouched, and the false returned tells the caller that the
    // file's script was declined.
    if (replace)
        userInterface().setShownSceneScript(doc, script);
    return replace;
}
