#ifndef REDEZOZUVITEXTEDIT_H
#define REDEZOZUVITEXTEDIT_H

#include <QPlainTextEdit>
#include <QPointer>
#include <QRecursiveMutex>
#include <QTimer>

#include <set>

class EditorView;
class RedezozuviLineNumberArea;
class RedezozuviSyntaxHighlighter;
class ScriptEditorHost;
class ScriptLibraryEntry;

// The script panel's editor. It shows the script library's active entry, or
// else the scene script of the attached editor view (the scratch-pad), and
// is disabled with neither. Every edit goes to its owner at once; a pause in
// typing compiles it, and the lines the compile found wrong are red in the
// line-number gutter. Script files dropped on it open in the library.
class RedezozuviTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RedezozuviTextEdit(QWidget* parent = nullptr);
    ~RedezozuviTextEdit() override;

    // Not owned; null leaves the editor without a view or library panel.
    void setHost(ScriptEditorHost* host) { m_host = host; }
    // The pause in typing after which the text compiles, in milliseconds.
    void setCompileInterval(int ms) { m_compileInterval = ms; }
    int compileInterval() const { return m_compileInterval; }

    void attachToEditorView(EditorView* view);
    EditorView* attachedView() const;
    // Null shows the scratch-pad.
    void switchToLibraryEntry(ScriptLibraryEntry* entry);
    ScriptLibraryEntry* libraryEntry() const { return m_libraryEntry; }

    void setErrorLine(int line) { m_errorLines.insert(line); }
    void clearErrorLines() { m_errorLines.clear(); }
    const std::set<int>& errorLines() const { return m_errorLines; }
    bool compilePending() const { return m_pendingCompile; }
    bool compileTimerActive() const { return m_timer.isActive(); }

    void enableSyntaxHighlighting(bool on);
    // Hides QWidget::setFont: the gutter takes the font too.
    void setFont(const QFont& font);
    // Opens the script files (suffix "ks" or "inc") in the library and shows the last.
    void openFiles(const QStringList& paths);

    QSize sizeHint() const override { return QSize(300, 300); }
    int lineNumberAreaWidth() const;
    QWidget* lineNumberArea() const;
    void lineNumberAreaPaintEvent(QPaintEvent* event);

public slots:
    void updateCompileStatus();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);
    void onTextChanged();
    void compileAfterPause();

private:
    bool showsSomething() const;
    void startTimer() { m_timer.start(m_compileInterval); }
    void stopTimer() { m_timer.stop(); }

    QTimer m_timer;
    QPointer<EditorView> m_view;
    QRecursiveMutex m_mutex;
    RedezozuviLineNumberArea* m_lineNumberArea = nullptr;
    bool m_pendingCompile = false;
    std::set<int> m_errorLines;
    RedezozuviSyntaxHighlighter* m_highlighter = nullptr;
    ScriptLibraryEntry* m_libraryEntry = nullptr;
    ScriptEditorHost* m_host = nullptr;
    int m_compileInterval = 3000;
};

// The editor's gutter: it paints through the editor.
class RedezozuviLineNumberArea : public QWidget
{
public:
    explicit RedezozuviLineNumberArea(RedezozuviTextEdit* editor) : QWidget(editor), m_editor(editor) {}

    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->lineNumberAreaPaintEvent(event); }

private:
    RedezozuviTextEdit* m_editor;
};

#endif
