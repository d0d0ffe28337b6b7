/*
 * Supplies the do-nothing answers of the base class and the process-wide pointer that chooses who
 * answers. Callers go through userInterface(), which falls back to a plain base object while
 * nothing is installed, so a subclass overrides just the calls it can serve.
 */
#include "app/UserInterface.h"

#include <atomic>

namespace {
UserInterface s_silent;
// Null stands for s_silent. Atomic covers the pointer alone: an installed object must outlive
// every call made through it.
std::atomic<UserInterface*> s_installed{nullptr};
} // namespace

UserInterface::~UserInterface() = default;

QObject* UserInterface::dialogParent() { return nullptr; }
void UserInterface::showMessageBox(MessageIcon, const QString&, const QString&) {}
bool UserInterface::queueMessageBox(MessageIcon, const QString&, const QString&) { return false; }
// The default answer plays no part here: DefaultYes with unattended false gives false.
bool UserInterface::askYesNo(const QString&, const QString&, DefaultAnswer, bool unattended) { return unattended; }
void UserInterface::queueTip(const QString&, const QString&, bool*) {}
void UserInterface::showStatusMessage(const QString&) {}
void UserInterface::setScriptErrorLine(int) {}
void UserInterface::clearScriptFeedback() {}
bool UserInterface::getActiveLibraryScript(QString&, QString&) { return false; }
bool UserInterface::getShownSceneScript(const EditorDocument*, QString&) { return false; }
void UserInterface::setShownSceneScript(const EditorDocument*, const QString&) {}
// The three outputs stay as the caller set them.
bool UserInterface::getActiveViewSpan(b2Vec2&, float&, float&) { return false; }
void UserInterface::setActiveViewCenter(b2Vec2) {}
void UserInterface::setActiveViewHeight(float) {}
b2Vec2 UserInterface::getLastMousePosition() { return b2Vec2(0, 0); }
QString UserInterface::getCurrentEditMode() { return QString(); }
QString UserInterface::getCurrentActionMenuFolder() { return QString(); }
bool UserInterface::askScriptQuestion(const ScriptQuestion&, ScriptAnswer&) { return false; }
void UserInterface::itemInvalidated(EditorDocument*, MetaItem*) {}
void UserInterface::vertexInvalidated(EditorDocument*, const MetaVertex&) {}
void UserInterface::itemDestroyed(MetaItem*) {}
void UserInterface::makeGLContextCurrent(EditorDocument*) {}
bool UserInterface::pumpsWhileWaiting() { return false; }
void UserInterface::beginWaiting(const QString&, bool) {}
void UserInterface::pumpWhileWaiting(int) {}
void UserInterface::endWaiting() {}
void UserInterface::pumpEvents() {}
QObject* UserInterface::createProgressDialog(const QString&, int, int) { return nullptr; }

UserInterface& userInterface()
{
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread installs in between.
    UserInterface* ui = s_installed.load();
    return ui ? *ui : s_silent;
}

UserInterface* installUserInterface(UserInterface* ui)
{
    // Swaps in one step and deletes nothing; passing the result back later restores the earlier
    // interface.
    return s_installed.exchange(ui);
}
