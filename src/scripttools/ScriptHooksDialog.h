#ifndef SCRIPTHOOKSDIALOG_H
#define SCRIPTHOOKSDIALOG_H

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class ItemFilterProxyModel;
class QAbstractItemModel;
class QModelIndex;
class ScriptEventTreeNode;
class ScriptHooksModel;
class ScriptLibraryContentsModel;
class ScriptLibraryEntry;
class Ui_ScriptHooksDialog;

// "Script hook setup": attaches library scripts to hook events, detaches them
// and orders them. It edits the live tree of g_scriptHooksManager while it is
// open (modal, so no hook runs meanwhile). OK after a change writes the hooks
// file, joined first with what another writer stored there since kelp read it;
// a file kelp could not read is replaced only when the user says so, its text
// kept beside it. A write that fails, or a replacement not wanted, leaves the
// dialog open with what was set up. Cancel and Escape read the file again, so
// what runs is always what the file holds. One modal run per object.
class ScriptHooksDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ScriptHooksDialog(QWidget* parent = nullptr);
    ~ScriptHooksDialog() override;

    Ui_ScriptHooksDialog* form() const { return m_form.get(); }
    QAbstractItemModel* modelForHooks() const;
    QAbstractItemModel* modelForScripts() const;
    void setDirty(bool dirty) { m_dirty = dirty; }

    // Makes the node's row current and selected, and remembers the node.
    void selectEventNode(ScriptEventTreeNode* node);
    void storeHooksTreeExpandState();
    void applyHooksTreeExpandState();
    void updateButtonStatus();

protected:
    void resizeEvent(QResizeEvent* event) override;

public slots:
    // Writes the hooks after a change, and closes once they are kept.
    void accept() override;
    // Drops the dialog's changes.
    void reject() override;
    void selectedEventIndex(const QModelIndex& index);
    void selectedScriptIndex(const QModelIndex& index);

private slots:
    void on_addScriptButton_clicked();
    void on_removeScriptButton_clicked();
    void on_moveUpButton_clicked();
    void on_moveDownButton_clicked();
    void on_refreshScriptLibraryButton_clicked();
    void on_filterEventsLineEdit_textChanged(const QString& text);
    void on_filterScriptsLineEdit_textChanged(const QString& text);

private:
    // The frame of every tree change: the views let go of the old rows, the
    // expanded events come back, the given node is selected, dirty is set.
    void changeTree(const std::function<ScriptEventTreeNode*()>& change);
    bool scriptNodeSelected() const;
    // The hooks as the file holds them, in place of the edited tree.
    void readHooksFileAgain();
    // Writes the tree, as accept() describes; false when it was not written.
    bool saveHooks();
    void expandStored(const QModelIndex& first);

    std::unique_ptr<Ui_ScriptHooksDialog> m_form;
    // The proxies go before their models.
    std::unique_ptr<ScriptLibraryContentsModel> m_libraryModel;
    std::unique_ptr<ScriptHooksModel> m_hooksModel;
    std::unique_ptr<ItemFilterProxyModel> m_hooksProxy;
    std::unique_ptr<ItemFilterProxyModel> m_scriptsProxy;
    ScriptLibraryEntry* m_selectedScript = nullptr;
    ScriptEventTreeNode* m_selectedTreeNode = nullptr;
    // The user-role texts of the event rows shown expanded.
    QStringList m_expandedHooks;
    bool m_dirty = false;
};

#endif
