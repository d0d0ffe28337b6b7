/*
 * Keeps one text widget in step with whichever owner it shows: a library entry if one is set,
 * otherwise the attached view's scene script. An edit runs onTextChanged, which hands the text to
 * the owner, marks a compile pending and restarts the timer; when that fires, compileAfterPause
 * and updateCompileStatus have the owner compile. switchToLibraryEntry and attachToEditorView
 * change the owner: they save pending text to the old one, then load the new text with
 * g_makeDocumentScriptDirtyWhenTextEditChanges false, so that the load is not written back. The
 * gutter shares the editor's block geometry and m_errorLines.
 */
#include "scripttools/RedezozuviTextEdit.h"

#include "app/Log.h"
#include "app/ScopedValue.h"
#include "app/Settings.h"
#include "app/util.h"
#include "app/process.h"
#include "document/EditorDocument.h"
#include "scripttools/RedezozuviSyntaxHighlighter.h"
#include "scripttools/ScriptEditorHost.h"
#include "scripttools/ScriptLibrary.h"
#include "views/EditorView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMutexLocker>
#include <QPainter>
#include <QTextBlock>
#include <QUrl>

namespace {

// Caps what one drop hands to openFiles: of 40 dropped URLs the first 32 are taken.
const int maxDroppedFiles = 32;

} // namespace

RedezozuviTextEdit::RedezozuviTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    QMutexLocker locker(&m_mutex);
    connect(this, &QPlainTextEdit::textChanged, this, &RedezozuviTextEdit::onTextChanged);
    // The timer is not single-shot, so it fires again every interval until stopTimer. The early
    // returns in compileAfterPause and updateCompileStatus rely on that for their retry.
    connect(&m_timer, &QTimer::timeout, this, &RedezozuviTextEdit::compileAfterPause);
    m_lineNumberArea = new RedezozuviLineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &RedezozuviTextEdit::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &RedezozuviTextEdit::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &RedezozuviTextEdit::highlightCurrentLine);
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
    m_highlighter = new RedezozuviSyntaxHighlighter(document());
    enableSyntaxHighlighting(g_useSyntaxHighlighting);
    m_pendingCompile = false;
    // Nothing is shown yet; switchToLibraryEntry and attachToEditorView enable the editor once
    // showsSomething() holds.
    setEnabled(false);
    QFont fixed = font();
    fixed.setFixedPitch(true);
    setFont(fixed);
    setTabStopDistance(20);
    // Has to follow setFont, which gives the gutter the editor's font and would overwrite this
    // one.
    m_lineNumberArea->setFont(g_fontScriptEditor);
}

RedezozuviTextEdit::~RedezozuviTextEdit()
{
    // The document empties as it goes: that is no edit for anyone.
    disconnect(this, &QPlainTextEdit::textChanged, this, &RedezozuviTextEdit::onTextChanged);
    // Deleted while still attached to the document, so no re-colouring runs.
    m_highlighter->setDocument(nullptr);
    delete m_highlighter;
}

EditorView* RedezozuviTextEdit::attachedView() const
{
    return m_view;
}

bool RedezozuviTextEdit::showsSomething() const
{
    // m_view is a QPointer and turns null by itself when the view is deleted. m_libraryEntry is a
    // plain pointer, so switchToLibraryEntry must replace it before its entry goes away.
    return m_view || m_libraryEntry;
}

void RedezozuviTextEdit::onTextChanged()
{
    if (g_shuttingDown)
        return;
    QMutexLocker locker(&m_mutex);
    // Stopping here and starting again at the end measures the pause from the last edit: with 3000
    // ms, edits at 0 and 2000 ms compile at 5000 ms.
    stopTimer();
    // The marks are line numbers from the last compile and may no longer fit the edited text.
    m_errorLines.clear();
    m_pendingCompile = true;
    // The owner holds the text from the first keystroke on, so that no swap
    // of texts, closed view or quit loses an edit.
    if (m_libraryEntry) {
        // False while a swap loads text: that text has just come from the owner and must not be
        // stored as an edit.
        if (g_makeDocumentScriptDirtyWhenTextEditChanges)
            m_libraryEntry->setText(toPlainText());
        if (g_scriptLibrary)
            g_scriptLibrary->onScriptTextChanged();
    } else if (m_view && m_host) {
        if (g_makeDocumentScriptDirtyWhenTextEditChanges)
            m_host->storeViewScriptText(m_view);
        m_host->viewScriptTextChanged(m_view);
    }
    startTimer();
}

void RedezozuviTextEdit::compileAfterPause()
{
    // Not under a modal dialog: the compile's wait would run the dialog's
    // input inside it, and no view would redraw until the dialog closed (a
    // colour chosen in the options would not show). The timer keeps running
    // and compiles once the dialog is gone.
    if (QApplication::activeModalWidget())
        return;
    updateCompileStatus();
}

void RedezozuviTextEdit::updateCompileStatus()
{
    // Not while views close, nor inside a job's wait, whose job holds the
    // one script lock: the timer keeps running and compiles after.
    if (g_disableUpdateAllToolbarStatus || g_insideProcessGUIEvents)
        return;
    QMutexLocker locker(&m_mutex);
    ScopedValue<bool> autocompile(g_doingScriptAutocompile, true);
    // Stopped before the compile, so that the repeating timer cannot fire again for the same text.
    stopTimer();
    if (m_view && m_host)
        m_host->updateViewScriptStatus(m_view);
    else if (m_libraryEntry && g_scriptLibrary)
        g_scriptLibrary->updateScriptStatus();
    // From here on a swap no longer stores the text back to the old owner; onTextChanged sets the
    // flag again at the next edit.
    m_pendingCompile = false;
}

// The same entry may be passed again: there is no early return, so its text is simply loaded anew.
void RedezozuviTextEdit::switchToLibraryEntry(ScriptLibraryEntry* entry)
{
    ScopedValue<bool> quiet(g_makeDocumentScriptDirtyWhenTextEditChanges, false);
    g_log.log(LL_DEBUG, QStringLiteral("Script editor switching to library entry %1").arg(hexAddress(entry)));
    if (m_pendingCompile) {
        // An entry without edits holds its file's text, which may have been
        // read again since it was shown here.
        if (m_libraryEntry) {
            if (m_libraryEntry->dirty())
                m_libraryEntry->setText(toPlainText());
        } else if (m_view && m_host) {
            m_host->storeViewScriptText(m_view);
        }
    }
    // Set before setPlainText, which emits textChanged at once: onTextChanged has to see the new
    // owner, not the old one.
    m_libraryEntry = entry;
    if (entry)
        setPlainText(entry->text());
    else
        setPlainText(m_view && m_host ? m_host->viewScriptText(m_view) : QString());
    setEnabled(showsSomething());
    highlightCurrentLine();
    // A loaded text counts as pending although nobody typed, so it compiles one interval later.
    m_pendingCompile = true;
    startTimer();
    if (m_host)
        m_host->updateScriptLibraryButtons();
}

void RedezozuviTextEdit::attachToEditorView(EditorView* view)
{
    // The mutex must be recursive: setPlainText below runs onTextChanged on this same thread,
    // which locks it again.
    QMutexLocker locker(&m_mutex);
    if (view == m_view)
        return;
    ScopedValue<bool> quiet(g_makeDocumentScriptDirtyWhenTextEditChanges, false);
    g_log.log(LL_DEBUG, QStringLiteral("Script editor attaching to view %1").arg(hexAddress(view)));
    if (m_libraryEntry) {
        // The library entry stays on screen. The new view's script is loaded later, when
        // switchToLibraryEntry(nullptr) falls back to m_view.
        m_view = view;
    } else {
        // Also when no view follows: a player view made current must not
        // throw away what was typed.
        if (m_view && m_pendingCompile && m_host)
            m_host->storeViewScriptText(m_view);
        m_view = view;
        // setPlainText sets m_pendingCompile through onTextChanged. Putting the old value back
        // keeps a mere change of view from looking like typed text, which the next attach would
        // store; the timer still compiles what is now shown.
        const bool pending = m_pendingCompile;
        setPlainText(view && m_host ? m_host->viewScriptText(view) : QString());
        m_pendingCompile = pending;
        startTimer();
    }
    setEnabled(showsSomething());
    highlightCurrentLine();
    if (m_host) {
        m_host->updateScriptLibraryButtons();
        m_host->updateScriptLibraryComboboxNames();
    }
}

void RedezozuviTextEdit::enableSyntaxHighlighting(bool on)
{
    // Without a document the highlighter stays allocated but idle, so it can be switched on again.
    m_highlighter->setDocument(on ? document() : nullptr);
}

void RedezozuviTextEdit::setFont(const QFont& font)
{
    QPlainTextEdit::setFont(font);
    m_lineNumberArea->setFont(font);
    // The gutter's width is measured in digits of the editor's font, so it changes with the font.
    updateLineNumberAreaWidth(0);
}

void RedezozuviTextEdit::openFiles(const QStringList& paths)
{
    if (!g_scriptLibrary)
        return;
    ScriptLibraryEntry* last = nullptr;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // suffix() is what follows the last dot, and the comparison is case-sensitive: "a.b.ks" is
        // opened, "a.KS" is passed over.
        const QString suffix = info.suffix();
        if (suffix == QLatin1String("ks") || suffix == QLatin1String("inc"))
            last = g_scriptLibrary->openFile(info.absoluteFilePath());
    }
    if (!last || !m_host)
        return;
    // Refreshed first, so that the newly opened entry is in the list when it is selected below.
    m_host->refreshScriptLibraryCombobox();
    g_scriptLibrary->setActiveEntry(last);
    m_host->selectCurrentScriptLibraryEntryInCombobox();
}

// ---- gutter

int RedezozuviTextEdit::lineNumberAreaWidth() const
{
    // With 120 lines this gives 3 digits, so the gutter is three times the width of a "9" plus 3
    // pixels.
    const int digits = QString::number(qMax(1, blockCount())).size();
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 3;
}

QWidget* RedezozuviTextEdit::lineNumberArea() const
{
    return m_lineNumberArea;
}

void RedezozuviTextEdit::updateLineNumberAreaWidth(int)
{
    // The signal's block count is ignored; lineNumberAreaWidth() asks the document itself. The
    // margin frees the strip that resizeEvent lays the gutter over.
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void RedezozuviTextEdit::updateLineNumberArea(const QRect& rect, int dy)
{
    // A non-zero dy means the text scrolled: the gutter's pixels move along with it. Otherwise
    // just the changed strip is repainted.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void RedezozuviTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    m_lineNumberArea->setGeometry(QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

void RedezozuviTextEdit::highlightCurrentLine()
{
    if (isReadOnly()) {
        setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection line;
    line.format.setBackground(QColor(showsSomething() ? "#ffeeee" : "#edeceb"));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    // Drops a selection but keeps the position; otherwise every selected line would get the
    // current-line colour.
    line.cursor.clearSelection();
    setExtraSelections({line});
    // With nothing to show the editor looks like the gutter. Set only when it
    // changes: a new style sheet polishes the widget again, at every keystroke.
    const QString sheet = showsSomething() ? QStringLiteral("background-color:#ffffff;")
                                           : QStringLiteral("background-color:#edeceb;");
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void RedezozuviTextEdit::lineNumberAreaPaintEvent(QPaintEvent* event)
{
    if (!showsSomething())
        return;
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), QColor("#edeceb"));
    const int width = m_lineNumberArea->width();
    const int height = m_lineNumberArea->fontMetrics().height();
    const int cursorBlock = textCursor().blockNumber();
    QTextBlock block = firstVisibleBlock();
    // contentOffset() turns document coordinates into viewport ones, which puts each number level
    // with its line.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Blocks count from 0, error lines from 1: block 4 is looked up and drawn as 5. An
            // error mark wins over the cursor line's colour.
            const int number = block.blockNumber() + 1;
            if (m_errorLines.count(number)) {
                painter.fillRect(0, top, width, height, Qt::red);
                painter.setPen(Qt::yellow);
            } else if (block.blockNumber() == cursorBlock) {
                painter.setPen(Qt::black);
            } else {
                painter.setPen(QColor("#cbcac9"));
            }
            painter.drawText(0, top, width, height, Qt::AlignRight, QString::number(number));
        }
        block = block.next();
        // The next block starts where this one ended: with heights of 17, top and bottom go from 0
        // and 17 to 17 and 34.
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

// ---- drag and drop: files open, text is never taken

void RedezozuviTextEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepted whatever is dragged; dropEvent decides by the content.
    event->acceptProposedAction();
}

void RedezozuviTextEdit::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void RedezozuviTextEdit::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void RedezozuviTextEdit::dropEvent(QDropEvent* event)
{
    // The base class is not called, so dropped text is not inserted.
    if (!event->mimeData()->hasUrls())
        return;
    QStringList files;
    // A URL that is no local file becomes an empty path, which openFiles skips for want of a
    // suffix.
    for (const QUrl& url : event->mimeData()->urls().mid(0, maxDroppedFiles))
        files << url.toLocalFile();
    event->acceptProposedAction();
    if (files.isEmpty())
        return;
    g_log.log(LL_DEBUG, QStringLiteral("Dropping %1 files onto script edit").arg(files.size()));
    openFiles(files);
}
