#ifndef EDITORWORKSPACE_H
#define EDITORWORKSPACE_H

#include <box2d/box2d.h>

#include <QList>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>

#include <functional>

class DocumentView;
class EditorDocument;
class EditorView;
class MetaItem;
class QMdiSubWindow;
struct MetaVertex;

// The main window's area of document sub-windows, one view each (editor or
// player), shown as tabs. It opens scenes into views, keeps each document
// alive exactly as long as a view shows it, forwards the player commands to
// the active player view and takes dropped files. GUI thread only.
class EditorWorkspace : public QMdiArea
{
    Q_OBJECT

public:
    explicit EditorWorkspace(QWidget* parent = nullptr);
    ~EditorWorkspace() override;

    // How a player view is made; null until the player view exists, and
    // then opening one only says so.
    using PlayerViewFactory = std::function<DocumentView*()>;
    static void setPlayerViewFactory(PlayerViewFactory factory);

    // Opens each file in a view of its own; an unreadable one is reported
    // and skipped. A file already open (the same file after links are
    // followed) is never read a second time: it is offered in another view of
    // its scene, and otherwise its tab is shown.
    void openFiles(QStringList files);
    EditorView* addEditorView(EditorDocument* document, DocumentView* source);
    DocumentView* addPlayerView(EditorDocument* document, DocumentView* source);
    void cloneView();
    bool runScene();
    // Re-reads the active editor view's document from its file; the document
    // is replaced only when the file reads, its history goes with it.
    bool reopenFile();
    void removeView(DocumentView* view);

    bool playPauseScene();
    bool reloadScene();
    bool singleStepScene();
    bool toggleModspeed(bool on);
    bool modspeedChanged(double factor);
    bool toggleSceneInfo(bool on);

    DocumentView* getActiveDocumentView() const;
    EditorView* getActiveEditorView() const;
    // The active view when it is not an editor view.
    DocumentView* getActivePlayerView() const;
    QMdiSubWindow* getLastActivatedSubwindow() const { return m_lastActivatedSubwindow; }
    // The open scene whose file name leads to the same file; null when none.
    EditorDocument* getDocumentByFilename(const QString& name) const;
    // Makes a view of the open document the active tab, an editor view first.
    void showDocument(EditorDocument* document);
    QStringList getOpenDocumentRealFilenames() const;
    bool isDocumentOpen(EditorDocument* document) const { return m_openDocuments.contains(document); }
    const QList<EditorDocument*>& openDocuments() const { return m_openDocuments; }
    EditorView* getAnyEditorViewForDocument(EditorDocument* document) const;
    DocumentView* getAnyPlayerViewForDocument(EditorDocument* document) const;
    QList<DocumentView*> getAllViewsForDocument(EditorDocument* document) const;
    int getNumberOfAnyViewOpenForDocument(EditorDocument* document) const;
    int getNumberOfEditorViewsOpenForDocument(EditorDocument* document) const;
    bool hasUnsavedDocuments() const;
    // The name a tab of the document shows, without the unsaved mark.
    QString titleOf(EditorDocument* document) const;
    void onMetaItemInvalidated(EditorDocument* document, MetaItem* item);
    void onMetaVertexInvalidated(EditorDocument* document, MetaVertex* vertex);

    // Dropped image files become images of the editor view at pos (workspace
    // coordinates), in one undo step; false when none was made.
    bool dropImages(EditorView* view, const QStringList& files, QPoint pos);

public slots:
    void onFileNew_triggered();
    void onFileOpen_triggered();
    void onFileReopen_triggered();
    void on_action_cloneView_triggered();
    void onWindowTile_triggered();
    void onRun_triggered();
    void onPlay_triggered();
    void onReload_triggered();
    void onSingleStep_triggered();
    void onModspeed_toggled(bool on);
    void onModspeedValue_changed(double factor);
    void onPlayInfo_toggled(bool on);
    void onSubWindowActivated(QMdiSubWindow* window);
    void openPlayerView(EditorView* view);
    void documentViewClosing(DocumentView* view);
    void redrawAllViews(EditorDocument* document);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QMdiSubWindow* addSubWindowFor(DocumentView* view, EditorDocument* document, DocumentView* source,
                                   const QString& icon);
    void recordView(DocumentView* view, EditorDocument* document, const char* kind);
    bool callPlayer(const char* slot, QGenericArgument argument = QGenericArgument());

    QPointer<QMdiSubWindow> m_lastActivatedSubwindow;
    QList<EditorDocument*> m_openDocuments;
    QMap<EditorDocument*, QList<DocumentView*>> m_documentToViewMap;
    static PlayerViewFactory s_playerViewFactory;
};

// Whether some non-empty entry names an image file by its suffix.
bool fileListContainsImages(const QStringList& files);

#endif
