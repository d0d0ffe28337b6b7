// The custom action menus: folders under config/actionMenu (the working
// folder's, else the one shipped beside the program), each with a layout.json
// of menus and actions, fill the Actions menu and the editor views'
// right-click menus; the tree is read again whenever a layout file came,
// changed or went.
#include "mainwindow/MainWindow.h"

#include "app/Log.h"
#include "app/jsonparse.h"
#include "app/shippedFiles.h"
#include "mainwindow/CustomAction.h"
#include "scripttools/CustomActionMenuItem.h"
#include "scripttools/scriptFileText.h"
#include "views/EditorView.h"

#include "ui_MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// A user's own folder in the working folder, even an empty one, hides the shipped one.
QString actionMenuFolder()
{
    return shippedPath(QStringLiteral("config/actionMenu"));
}

// The result is also the key into m_customMenuFileTimes, so the check and the load must both build
// paths here or a loaded file would look new each time. The two-argument arg() fills both places
// in one pass, so a folder name holding "%1" is not substituted again.
QString layoutPath(const QString& root, const QString& folder)
{
    return QStringLiteral("%1/%2/layout.json").arg(root, folder);
}

// A trailing '-' switches a folder off without deleting it: "Tools-" is skipped, while "Tools" and
// "-Tools" are read.
bool isIgnoredFolder(const QString& folder)
{
    return folder.endsWith(QLatin1Char('-'));
}

} // namespace

// Compares the disk with the times recorded by the last load and changes nothing itself. The first
// pass finds new or newer layouts; the second finds recorded ones that are gone. With no layouts
// on disk and none recorded it returns false, so no tree is built.
bool MainWindow::customMenuFilesChanged(const QString& root, const QStringList& folders) const
{
    for (const QString& folder : folders) {
        if (isIgnoredFolder(folder)) {
            g_log.log(LL_DEBUG, tr("First pass ignoring action menu: %1").arg(folder));
            continue;
        }
        const QString path = layoutPath(root, folder);
        const QFileInfo info(path);
        // A folder without a layout must not count as a change: it is never recorded, so it would
        // force a rebuild on every call.
        if (!info.exists())
            continue;
        const auto stored = m_customMenuFileTimes.find(path);
        if (stored == m_customMenuFileTimes.end()) {
            g_log.log(LL_DEBUG, QStringLiteral("somethingChanged because no previous file time found for %1").arg(path));
            return true;
        }
        // Only a strictly later time counts; an equal or older one is taken as unchanged.
        if (stored->second < info.lastModified()) {
            g_log.log(LL_DEBUG, QStringLiteral("somethingChanged because file time is newer on %1").arg(path));
            return true;
        }
    }
    // The first pass walks only folders that exist now and are not switched off. Renaming "Tools"
    // to "Tools-" is therefore noticed here, because the recorded Tools/layout.json no longer
    // exists.
    for (const auto& stored : m_customMenuFileTimes) {
        if (!QFileInfo::exists(stored.first)) {
            g_log.log(LL_DEBUG,
                      QStringLiteral("somethingChanged because this file was here before and now it's not: %1").arg(stored.first));
            return true;
        }
    }
    return false;
}

void MainWindow::loadCustomMenuActions()
{
    g_log.log(LL_DEBUG, "MainWindow::loadCustomMenuActions");
    const QString root = actionMenuFolder();
    // By character code: upper case first.
    QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    // This order is also the order in which the layouts are added to the tree: "Zeta" comes before
    // "alpha".
    std::sort(folders.begin(), folders.end());
    g_log.log(LL_DEBUG, "Found %d entries", int(folders.size()));
    if (!customMenuFilesChanged(root, folders)) {
        g_log.log(LL_DEBUG, "Returning from loadCustomMenuActions because nothing has changed.");
        return;
    }
    g_log.log(LL_DEBUG, "Rebuilding action menu because somethingChanged");
    // Tree and recorded times are dropped together, since the times must describe the files the
    // current tree was built from.
    clearCustomMenuActions();
    m_customMenuFileTimes.clear();
    // The root is only a holder and never appears as a menu entry. It is made before any layout is
    // read, so it exists with no children if every layout fails.
    m_rootCustomMenuActionItem = new CustomActionMenuItem(QStringLiteral("root"), QStringLiteral("root"),
                                                          QStringLiteral("submenu"), QString());
    g_log.log(LL_DEBUG, "Processing %d entries", int(folders.size()));
    for (const QString& folder : folders) {
        if (isIgnoredFolder(folder)) {
            g_log.log(LL_DEBUG, tr("Ignoring action menu: %1").arg(folder));
            continue;
        }
        g_log.log(LL_DEBUG, tr("Loading action menu: %1").arg(folder));
        const QString path = layoutPath(root, folder);
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
            g_log.log(LL_WARNING, tr("Could not find file '%1'").arg(path));
            continue;
        }
        const QByteArray text = file.readAll();
        Json::Value layout;
        std::string errors;
        // The view points into text without copying, so text has to outlive the parse. A layout
        // that fails costs only its own folder; the loop goes on with the others.
        if (!parseJson(std::string_view(text.constData(), size_t(text.size())), layout, errors, false)) {
            g_log.log(LL_WARNING, tr("Failed to parse file '%1' : %2").arg(path, QString::fromStdString(errors)));
            continue;
        }
        setupCustomActionMenuTree(folder, QStringLiteral("%1/%2").arg(root, folder), layout,
                                  m_rootCustomMenuActionItem);
        // Recorded only after a successful parse. A layout that exists but could not be read or
        // parsed stays unknown to customMenuFilesChanged, so the next call rebuilds and tries it
        // again.
        m_customMenuFileTimes[path] = QFileInfo(path).lastModified();
    }
}

void MainWindow::clearCustomMenuActions()
{
    g_log.log(LL_DEBUG, "MainWindow::clearCustomMenuActions");
    delete m_rootCustomMenuActionItem;
    // The reset matters because buildCustomMenu tests this pointer, and a second clear then
    // deletes null, which does nothing.
    m_rootCustomMenuActionItem = nullptr;
}

// Lists only layouts that were parsed in the last load, not every layout.json on disk.
QStringList MainWindow::customMenuLayoutFiles() const
{
    QStringList paths;
    for (const auto& stored : m_customMenuFileTimes)
        paths << stored.first;
    return paths;
}

// Loading comes first because it may replace the whole tree, so no item pointer may be held across
// this call. With no tree or an empty one, the base class fills the menu instead.
void MainWindow::buildCustomMenu(EditorView* view, QMenu* menu)
{
    g_log.log(LL_DEBUG, "MainWindow::buildCustomMenu");
    loadCustomMenuActions();
    g_log.log(LL_DEBUG, "After loading custom menu, m_rootCustomMenuActionItem = 0x%08llX",
              static_cast<unsigned long long>(reinterpret_cast<quintptr>(m_rootCustomMenuActionItem)));
    if (m_rootCustomMenuActionItem)
        g_log.log(LL_DEBUG, "After loading custom menu, m_rootCustomMenuActionItem has %d children",
                  int(m_rootCustomMenuActionItem->children.size()));
    if (!m_rootCustomMenuActionItem || m_rootCustomMenuActionItem->children.empty()) {
        ViewHost::buildCustomMenu(view, menu);
        return;
    }
    for (CustomActionMenuItem* child : m_rootCustomMenuActionItem->children)
        buildCustomMenu_sub(view, menu, child);
}

// Calls itself for each level of sub-menus, adding to the menu of the level above; a null item
// adds nothing.
void MainWindow::buildCustomMenu_sub(EditorView* view, QMenu* menu, CustomActionMenuItem* item)
{
    if (!item)
        return;
    if (item->isSubmenu()) {
        // addMenu() does not take ownership, so the parent given here is what frees the sub-menu.
        // It is also what lets customActionsMenuAboutToShow find it as a direct child.
        auto* sub = new QMenu(item->text, menu);
        menu->addMenu(sub);
        for (CustomActionMenuItem* child : item->children)
            buildCustomMenu_sub(view, sub, child);
        return;
    }
    auto* action = new CustomAction(menu, item);
    // With no view the action is shown greyed out, and shouldBeEnabled is not called with a null
    // pointer.
    action->setEnabled(view && item->shouldBeEnabled(view));
    menu->addAction(action);
}

void MainWindow::customActionsMenuAboutToShow()
{
    QMenu* menu = m_ui->menu_Actions;
    // clear() deletes the entries but not the sub-menus, which would pile up
    // with entries pointing into a deleted tree.
    const QList<QMenu*> subMenus = menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    menu->clear();
    // Deeper sub-menus are children of these and go with them. A recursive search would list them
    // as well, and they would be deleted twice.
    qDeleteAll(subMenus);
    g_log.log(LL_DEBUG, "buildCustomMenu coming from MainWindow::customActionsMenuAboutToShow");
    // The old entries are gone by now, so a reload in this call can delete the tree they pointed
    // into.
    buildCustomMenu(currentEditorView(), menu);
}

void MainWindow::setLastExecutedCustomActionMenuFolder(const QString& folder)
{
    m_lastExecutedCustomActionMenuFolder = folder;
}

QString MainWindow::getLastExecutedCustomActionMenuFolder() const
{
    return m_lastExecutedCustomActionMenuFolder;
}

// The strings are held by value, so they stay valid while the script runs, whatever becomes of the
// caller's own.
void MainWindow::runCustomAction(const QString basePath, const QString folder, const QString undoText)
{
    if (!finishOpenEdits())
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Custom menu action triggered: %1").arg(basePath));
    // basePath carries no extension: "menu/tidy" runs "menu/tidy.ks".
    const QString path = basePath + QStringLiteral(".ks");
    if (!QFileInfo::exists(path)) {
        g_log.log(LL_ERROR, tr("Could not find file '%1'").arg(path));
        return;
    }
    QString text;
    if (!scriptFileText(path, text))
        return;
    // The folder is set only around the script run, after the last early return, so a failed start
    // cannot leave it behind. Outside a run started here it is reset to an empty string.
    setLastExecutedCustomActionMenuFolder(folder);
    executeScript(text, undoText);
    setLastExecutedCustomActionMenuFolder(QString());
}
