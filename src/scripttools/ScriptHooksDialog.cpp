/*
 * Lets the user attach library scripts to events and put them in order, using two filtered views.
 * Clicks store node and entry pointers in m_selectedTreeNode and m_selectedScript, and the buttons
 * act on those. Adding, removing and moving go through changeTree, which resets the model around
 * the change, then restores expansion and selection and sets m_dirty. The hooks tree is edited in
 * place: accept therefore saves it, and reject has the manager load its file again to drop the
 * edits.
 */
#include "scripttools/ScriptHooksDialog.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "dialogs/ItemFilterProxyModel.h"
#include "dialogs/screenFit.h"
#include "scripttools/ScriptHooksManager.h"
#include "scripttools/ScriptHooksModel.h"
#include "scripttools/ScriptLibrary.h"
#include "scripttools/ScriptLibraryContentsModel.h"

#include "ui_ScriptHooksDialog.h"

#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

void setUpFilter(ItemFilterProxyModel& proxy, QAbstractItemModel* source)
{
    proxy.setSourceModel(source);
    proxy.setDynamicSortFilter(true);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void setFilterText(ItemFilterProxyModel& proxy, const QString& text)
{
    // The text is a regular expression, not plain characters: "load|save" asks for either word.
    proxy.setFilterPattern(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

} // namespace

ScriptHooksDialog::ScriptHooksDialog(QWidget* parent)
    : QDialog(parent),
      m_form(new Ui_ScriptHooksDialog),
      m_libraryModel(new ScriptLibraryContentsModel),
      m_hooksModel(new ScriptHooksModel),
      m_hooksProxy(new ItemFilterProxyModel),
      m_scriptsProxy(new ItemFilterProxyModel)
{
    m_form->setupUi(this);
    resize(g_scriptHookSetupDialogWidth, g_scriptHookSetupDialogHeight);
    // After the resize, since the stored size may come from a larger screen.
    fitToAvailableScreen(this);
    setFocus();

    setUpFilter(*m_hooksProxy, m_hooksModel.get());
    m_form->eventsTreeView->setModel(m_hooksProxy.get());
    m_form->eventsTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_form->eventsTreeView->setHeaderHidden(true);

    setUpFilter(*m_scriptsProxy, m_libraryModel.get());
    m_form->scriptsListView->setModel(m_scriptsProxy.get());
    m_form->scriptsListView->setSelectionMode(QAbstractItemView::SingleSelection);

    // Clicks alone choose: a current row moved by the keyboard selects nothing to act on.
    connect(m_form->eventsTreeView, &QAbstractItemView::clicked, this, &ScriptHooksDialog::selectedEventIndex);
    connect(m_form->scriptsListView, &QAbstractItemView::clicked, this, &ScriptHooksDialog::selectedScriptIndex);

    m_form->scriptLibraryPathLineEdit->setPathType(SPT_FOLDER);
    m_form->scriptLibraryPathLineEdit->setText(g_scriptLibraryFolder);
    m_form->filterEventsLineEdit->setEnableRecursive(false);
    m_form->filterScriptsLineEdit->setEnableRecursive(false);

    // Nothing is selected yet, so this disables all four edit buttons.
    updateButtonStatus();
    // A working copy: the global list is replaced in accept, so cancelling leaves it as it was.
    m_expandedHooks = g_expandedScriptHooks;
    m_dirty = false;
    applyHooksTreeExpandState();
}

// Ui_ScriptHooksDialog is a complete type here, as deleting the form requires.
ScriptHooksDialog::~ScriptHooksDialog() = default;

QAbstractItemModel* ScriptHooksDialog::modelForHooks() const
{
    return m_hooksProxy.get();
}

QAbstractItemModel* ScriptHooksDialog::modelForScripts() const
{
    return m_scriptsProxy.get();
}

void ScriptHooksDialog::selectedEventIndex(const QModelIndex& index)
{
    // The view hands out proxy indexes, whose internal pointer belongs to the proxy. Mapped to the
    // source model, it is the tree node.
    m_selectedTreeNode = static_cast<ScriptEventTreeNode*>(m_hooksProxy->mapToSource(index).internalPointer());
    updateButtonStatus();
}

void ScriptHooksDialog::selectedScriptIndex(const QModelIndex& index)
{
    m_selectedScript = static_cast<ScriptLibraryEntry*>(m_scriptsProxy->mapToSource(index).internalPointer());
    if (m_selectedScript)
        g_log.log(LL_DEBUG, QStringLiteral("Selected script: %1").arg(m_selectedScript->name()));
    updateButtonStatus();
}

bool ScriptHooksDialog::scriptNodeSelected() const
{
    return m_selectedTreeNode && m_selectedTreeNode->type() == SHE_MAX;
}

void ScriptHooksDialog::updateButtonStatus()
{
    const bool script = scriptNodeSelected();
    // A script can be added to an event node but not to another script node.
    m_form->addScriptButton->setEnabled(m_selectedScript && m_selectedTreeNode && !script);
    m_form->removeScriptButton->setEnabled(script);
    // canMove alone would not do: event nodes have siblings as well, but their order is not for
    // the user to change.
    m_form->moveUpButton->setEnabled(script && m_selectedTreeNode->canMove(-1));
    m_form->moveDownButton->setEnabled(script && m_selectedTreeNode->canMove(1));
}

// Selects a node in the view by code. The node must not be null, and is an event or script node,
// not the root.
void ScriptHooksDialog::selectEventNode(ScriptEventTreeNode* node)
{
    const ScriptEventTreeNode* parentNode = node->parent();
    // The root is the invalid index. An event's parent is the root, so the event is looked up at
    // top level; a script in row 2 under the event in row 4 becomes index(2, 0, index(4, 0)).
    const QModelIndex parentIndex = parentNode && parentNode->parent()
        ? m_hooksModel->index(parentNode->row(), 0) : QModelIndex();
    const QModelIndex shown = m_hooksProxy->mapFromSource(m_hooksModel->index(node->row(), 0, parentIndex));
    m_form->eventsTreeView->selectionModel()->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
    // Set by hand, because clicked is not emitted for a selection made by code.
    m_selectedTreeNode = node;
}

// Runs one edit of the tree; change returns the node to select afterwards, which must still exist
// then. The expansion is stored first because a model reset makes the view forget it, and the
// selection comes last because it needs indexes made after the reset.
void ScriptHooksDialog::changeTree(const std::function<ScriptEventTreeNode*()>& change)
{
    storeHooksTreeExpandState();
    ScriptEventTreeNode* select = nullptr;
    m_hooksModel->resetAround([&] { select = change(); });
    applyHooksTreeExpandState();
    selectEventNode(select);
    updateButtonStatus();
    m_dirty = true;
}

void ScriptHooksDialog::on_addScriptButton_clicked()
{
    if (!m_selectedScript || !m_selectedTreeNode || scriptNodeSelected())
        return;
    ScriptEventTreeNode* event = m_selectedTreeNode;
    const ScriptLibraryEntry* script = m_selectedScript;
    changeTree([&] {
        auto* node = new ScriptEventTreeNode(script->file());
        // The mark of unsaved edits belongs to the editor, not to the hook.
        node->setScriptName(script->plainName());
        // The event node owns the new node from here on.
        event->addChild(node);
        const QString eventText = QString::number(event->type());
        // Opens the event so that the new script is visible. This has to happen inside the change:
        // the store before it clears the list, and the apply after it reads the list.
        if (!m_expandedHooks.contains(eventText))
            m_expandedHooks << eventText;
        // The event stays selected, so another script can be added right away.
        return event;
    });
}

void ScriptHooksDialog::on_removeScriptButton_clicked()
{
    if (!scriptNodeSelected())
        return;
    ScriptEventTreeNode* script = m_selectedTreeNode;
    changeTree([&] {
        ScriptEventTreeNode* event = script->parent();
        const int row = script->row();
        // Picks the neighbour while the script still exists. With A, B and C, removing B selects
        // C, removing C selects B, and removing the last script left selects the event.
        ScriptEventTreeNode* next = event->child(row + 1);
        if (!next)
            next = row > 0 ? event->child(row - 1) : event;
        event->removeChild(script);
        return next;
    });
}

void ScriptHooksDialog::on_moveUpButton_clicked()
{
    if (!scriptNodeSelected())
        return;
    ScriptEventTreeNode* script = m_selectedTreeNode;
    changeTree([&] {
        script->move(-1);
        // The node itself stays selected, so repeated clicks carry it further up.
        return script;
    });
}

void ScriptHooksDialog::on_moveDownButton_clicked()
{
    if (!scriptNodeSelected())
        return;
    ScriptEventTreeNode* script = m_selectedTreeNode;
    changeTree([&] {
        script->move(1);
        return script;
    });
}

void ScriptHooksDialog::on_refreshScriptLibraryButton_clicked()
{
    // Takes effect at once and is not undone by reject.
    g_scriptLibraryFolder = m_form->scriptLibraryPathLineEdit->text();
    writeSettings();
    // The refresh runs inside a model reset, so that the view holds no indexes to entries from
    // before it.
    if (g_scriptLibrary)
        m_libraryModel->resetAround([] { g_scriptLibrary->refreshEntries(); });
    updateButtonStatus();
}

void ScriptHooksDialog::on_filterEventsLineEdit_textChanged(const QString& text)
{
    // The filter may hide the selected node, and the buttons must not act on a node the user
    // cannot see.
    m_form->eventsTreeView->selectionModel()->clearSelection();
    m_selectedTreeNode = nullptr;
    setFilterText(*m_hooksProxy, text);
    // Rows that were filtered out come back collapsed, so the stored expansion is applied again.
    applyHooksTreeExpandState();
    updateButtonStatus();
}

void ScriptHooksDialog::on_filterScriptsLineEdit_textChanged(const QString& text)
{
    setFilterText(*m_scriptsProxy, text);
}

void ScriptHooksDialog::accept()
{
    // A failed save or a declined replacement leaves the dialog open with m_dirty still set, so
    // the edits can be saved later.
    if (m_dirty && g_scriptHooksManager && !saveHooks())
        return;
    m_dirty = false;
    // Read after saveHooks, which may have rebuilt the tree while merging.
    storeHooksTreeExpandState();
    g_expandedScriptHooks = m_expandedHooks;
    g_scriptLibraryFolder = m_form->scriptLibraryPathLineEdit->text();
    writeSettings();
    QDialog::accept();
}

// Checks the state of the hooks file before writing: a known file is saved over, a changed one is
// merged into the tree first, and an unreadable one is replaced only if the user agrees. False
// means that nothing was settled and accept must not close the dialog.
bool ScriptHooksDialog::saveHooks()
{
    ScriptHooksManager& hooks = *g_scriptHooksManager;
    // Taken once, so that the decision, the merge and the message all refer to the same state of
    // the file.
    const ScriptHooksManager::FileVersion file = hooks.fileNow();
    switch (file.state) {
    case ScriptHooksManager::FileState::Known:
        break;
    case ScriptHooksManager::FileState::Changed:
        storeHooksTreeExpandState();
        m_hooksModel->resetAround([&] { hooks.mergeFile(file); });
        applyHooksTreeExpandState();
        // The merge may have replaced nodes, so the old pointer is dropped.
        m_selectedTreeNode = nullptr;
        updateButtonStatus();
        g_log.log(LL_INFO, tr("'%1' was changed by another program since kelp read it; its hooks are kept "
                              "with the ones set up here.").arg(QString::fromLatin1(ScriptHooksManager::s_hooksFile)));
        break;
    case ScriptHooksManager::FileState::Unreadable: {
        QMessageBox box(QMessageBox::Warning, tr("Script hooks file not read"),
                        tr("kelp could not read the script hooks file '%1', so it runs none of the hooks the file "
                           "lists.\n\nReplace it with the hooks set up here? Its text is kept as '%2'.")
                            .arg(QString::fromLatin1(ScriptHooksManager::s_hooksFile), file.keptAs),
                        QMessageBox::NoButton, this);
        box.setDetailedText(file.reason);
        QPushButton* replace = box.addButton(tr("Replace"), QMessageBox::DestructiveRole);
        box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        // Cancel, Escape and closing the box all end here; only a click on Replace goes on.
        if (box.clickedButton() != replace)
            return false;
        break;
    }
    }
    // The argument is true only after the user has chosen Replace.
    return hooks.save(file.state == ScriptHooksManager::FileState::Unreadable);
}

void ScriptHooksDialog::reject()
{
    // Without edits the tree still matches what was loaded or saved, so there is nothing to undo.
    if (m_dirty)
        readHooksFileAgain();
    QDialog::reject();
}

void ScriptHooksDialog::readHooksFileAgain()
{
    // Inside a model reset, because loading changes the tree under the view.
    if (g_scriptHooksManager)
        m_hooksModel->resetAround([] { g_scriptHooksManager->load(); });
    m_selectedTreeNode = nullptr;
    m_dirty = false;
}

void ScriptHooksDialog::storeHooksTreeExpandState()
{
    m_expandedHooks.clear();
    // A std::function, because the lambda calls itself for the children of each row. Rows hidden
    // by the filter are not visited.
    const std::function<void(const QModelIndex&)> store = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_hooksProxy->rowCount(parent); row++) {
            const QModelIndex index = m_hooksProxy->index(row, 0, parent);
            if (m_form->eventsTreeView->isExpanded(index)) {
                // Rows are remembered by this text, since model indexes do not survive a reset.
                const QString text = index.data(Qt::UserRole).toString();
                m_expandedHooks << text;
                g_log.log(LL_DEBUG, QStringLiteral("Stored: ") + text);
            }
            store(index);
        }
    };
    store(QModelIndex());
}

// Expands the stored rows among the siblings of first, then calls itself with the first child of
// each hit. A row without children gives an invalid index, which ends the recursion.
void ScriptHooksDialog::expandStored(const QModelIndex& first)
{
    if (!first.isValid())
        return;
    // Exact texts: event "1" must not open event "10", nor a script path a longer one.
    const Qt::MatchFlags exactly = Qt::MatchFixedString | Qt::MatchCaseSensitive | Qt::MatchWrap;
    for (const QString& text : qAsConst(m_expandedHooks)) {
        const QModelIndexList hits = m_hooksProxy->match(first, Qt::UserRole, text, 1, exactly);
        if (hits.isEmpty())
            continue;
        m_form->eventsTreeView->expand(hits.first());
        expandStored(m_hooksProxy->index(0, 0, hits.first()));
    }
}

void ScriptHooksDialog::applyHooksTreeExpandState()
{
    // Keeps the view from repainting after every single expansion.
    m_form->eventsTreeView->setUpdatesEnabled(false);
    expandStored(m_hooksProxy->index(0, 0));
    m_form->eventsTreeView->setUpdatesEnabled(true);
}

void ScriptHooksDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Written on every resize, so the size is kept even when the dialog is cancelled.
    g_scriptHookSetupDialogWidth = width();
    g_scriptHookSetupDialogHeight = height();
    writeSettings();
}
