/*
 * Plays a document as a running simulation, with buttons for play, single step, speed and reload.
 * The world is built when the view is first shown and is cleared before the document changes, the
 * view closes or the view is destroyed, because it holds resources of that document. While
 * playing, m_timer drives the steps. The display switches are copied from the global settings at
 * construction and written back at destruction; in between, each change is stored in the view and
 * a new frame requested.
 */
#include "views/PlayerView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "serialization/SceneCodecImage.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"
#include "views/plainNumberBoxes.h"
#include "ui_PlayerView.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMutexLocker>

#include <algorithm>

PlayerView::PlayerView(QWidget* parent)
    : DocumentView(parent),
      m_ui(new Ui::PlayerView)
{
    m_ui->setupUi(this);
    usePlainNumbers(this);
    m_ui->buttonsPanel->hide();
    m_ui->togglePanelButtonBase->hide();
    // The canvas calls back into this view to draw, so the link is set before the canvas is used.
    m_ui->canvas->m_renderer = this;
    m_ui->canvas->setCanvasType(DCT_PLAYER);

    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, &PlayerView::onTimer);
    m_lastStepTime = now();

    // A build that found the document busy tries again shortly.
    m_loadRetryTimer.setSingleShot(true);
    m_loadRetryTimer.setInterval(50);
    connect(&m_loadRetryTimer, &QTimer::timeout, this, [this] {
        // The flag is asked again when the timer fires, so a request dropped meanwhile does not
        // load anything. Going through the reload handler also refreshes the canvas.
        if (m_loadPending)
            on_reloadButton_clicked();
    });

    // Each view works on its own copies, so switches changed in one view do not affect another
    // that is open. Where several are open, the one destroyed last decides what is saved.
    m_showInfo = g_playerViewShowingInfo;
    m_showReferenceGrid = g_playerViewCustomInfoShowReferenceGrid;
    m_showBackingImages = g_playerViewCustomInfoShowBackingImages;
    m_showBodyImages = g_playerViewCustomInfoShowBodyImages;
    m_showFixtures = g_playerViewCustomInfoShowFixtures;
    m_showBodyNubs = g_playerViewCustomInfoShowBodyNubs;
    m_showJointNubs = g_playerViewCustomInfoShowJointNubs;
    m_showRuler = g_playerViewCustomInfoShowRuler;
}

PlayerView::PlayerView(EditorDocument* document, QWidget* parent)
    : PlayerView(parent)
{
    // The delegated constructor has already built the controls and timers, which setDocument
    // relies on.
    setDocument(document);
}

PlayerView::~PlayerView()
{
    g_playerViewShowingInfo = m_showInfo;
    g_playerViewCustomInfoShowReferenceGrid = m_showReferenceGrid;
    g_playerViewCustomInfoShowBackingImages = m_showBackingImages;
    g_playerViewCustomInfoShowBodyImages = m_showBodyImages;
    g_playerViewCustomInfoShowFixtures = m_showFixtures;
    g_playerViewCustomInfoShowBodyNubs = m_showBodyNubs;
    g_playerViewCustomInfoShowJointNubs = m_showJointNubs;
    g_playerViewCustomInfoShowRuler = m_showRuler;
    // Has to follow the assignments above, or the old values would be written.
    writeSettings();
    m_timer.stop();
    m_loadRetryTimer.stop();
    clearWorld();
    delete m_ui;
}

void PlayerView::setDocument(EditorDocument* document)
{
    // Setting the same document again keeps the running world. For a different one the world goes
    // before the base class takes over the new pointer, while the document it was built from is
    // still the current one.
    if (document != m_document) {
        // The world and the textures of the images belong to the document before.
        m_loadRetryTimer.stop();
        m_loadPending = false;
        clearWorld();
    }
    DocumentView::setDocument(document);
    if (document)
        updateFPS();
    else
        m_timer.stop();
}

void PlayerView::copyViewPositionFrom(DocumentCanvas* other)
{
    m_ui->canvas->setViewCenter(other->m_viewCenter);
    m_ui->canvas->setViewVerticalSpan(other->m_viewVerticalSpan);
}

// ---- widget events

void PlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the view again keeps the existing world and its progress.
    if (!m_world)
        loadWorld();
    // The arrow depends on isVisible(), which also takes the parents into account, so it is set
    // once the view is shown.
    updatePanelButtons();
}

void PlayerView::closeEvent(QCloseEvent* event)
{
    // The world's images hold textures of the document, which may be deleted
    // by whoever hears that its last view closes: they go first.
    m_timer.stop();
    m_loadRetryTimer.stop();
    m_loadPending = false;
    clearWorld();
    event->accept();
    emit documentViewClosing(this);
}

void PlayerView::resizeEvent(QResizeEvent* event)
{
    DocumentView::resizeEvent(event);
}

// ---- controls

void PlayerView::on_playButton_clicked()
{
    // With a limit reached, the click goes to the matching stop handler and m_playing stays false.
    // The pairs limit is looked at before the range.
    if (!m_playing && m_pastPairsLimit) {
        stopPastPairsLimit();
        return;
    }
    if (!m_playing && m_outOfRange) {
        stopOutOfRange();
        return;
    }
    m_playing = !m_playing;
    if (m_playing) {
        // Restarts the clock; otherwise the time spent paused would count as time since the last
        // step.
        m_lastStepTime = now();
        updateFPS();
        m_timer.start(m_stepIntervalMs);
    } else {
        m_timer.stop();
        m_skippedSteps = 0;
    }
    updatePanelButtons();
    updateCanvas();
}

void PlayerView::do_singleStepButton_clicked()
{
    // Single steps are for a paused world only; while playing, the timer does the stepping.
    if (m_playing)
        return;
    if (m_outOfRange) {
        stopOutOfRange();
        return;
    }
    m_lastStepTime = now();
    updateFPS();
    step();
    updateCanvas();
}

void PlayerView::on_speedButton_toggled(bool on)
{
    // The switch and the factor are stored separately, so the factor can be changed while the
    // button is off and is kept when it is toggled.
    m_speedModified = on;
    updateCanvas();
}

void PlayerView::on_speedSpinBox_valueChanged(double value)
{
    m_speedFactor = float(value);
    updateCanvas();
}

void PlayerView::on_infoButton_toggled(bool checked)
{
    m_showInfo = checked;
    updatePanelButtons();
    updateCanvas();
}

void PlayerView::on_reloadButton_clicked()
{
    loadWorld();
    updateCanvas();
}

void PlayerView::on_togglePanelButton_clicked()
{
    // isHidden() tells only whether the panel itself was hidden, so the toggle works even while
    // the whole view is off screen.
    m_ui->buttonsPanel->setVisible(m_ui->buttonsPanel->isHidden());
    updatePanelButtons();
    updateCanvas();
}

void PlayerView::updatePanelButtons()
{
    m_ui->togglePanelButton->setArrowType(m_ui->buttonsPanel->isVisible() ? Qt::LeftArrow : Qt::RightArrow);
    m_ui->playButton->setText(m_playing ? tr("&Pause") : tr("&Play"));
    m_ui->playButton->setIcon(QIcon(m_playing ? QStringLiteral(":/icons/control-pause.png")
                                              : QStringLiteral(":/icons/control.png")));
    // Only a view placed directly in an MDI subwindow has such an icon to change; for other
    // parents the cast gives null.
    if (QMdiSubWindow* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->setWindowIcon(QIcon(m_playing ? QStringLiteral(":/icons/window16greenon.png")
                                              : QStringLiteral(":/icons/window16greenoff.png")));
}

void PlayerView::showReferenceGrid(bool on)
{
    // Takes effect with the next frame and reaches the global setting only when the view is
    // destroyed.
    m_showReferenceGrid = on;
    updateCanvas();
}

void PlayerView::showBackingImages(bool on)
{
    m_showBackingImages = on;
    updateCanvas();
}

void PlayerView::showBodyImages(bool on)
{
    m_showBodyImages = on;
    updateCanvas();
}

void PlayerView::showFixtures(bool on)
{
    m_showFixtures = on;
    updateCanvas();
}

void PlayerView::showBodyNubs(bool on)
{
    m_showBodyNubs = on;
    updateCanvas();
}

void PlayerView::showJointNubs(bool on)
{
    m_showJointNubs = on;
    updateCanvas();
}

void PlayerView::showRuler(bool on)
{
    m_showRuler = on;
    updateCanvas();
}

// ---- DocumentView

QString PlayerView::getInspectorHeadingLabelText()
{
    return tr("Properties");
}

bool PlayerView::shouldCheckAction(_viewContextAction)
{
    return false;
}

bool PlayerView::shouldEnableAction(_viewContextAction action)
{
    // Only window and application level actions stay available; the default case disables the
    // rest, including actions added later.
    switch (action) {
    case VCA_NEW_SCENE:
    case VCA_EXIT:
    case VCA_CLOSE_VIEW:
    case VCA_CLONE_VIEW:
    case VCA_UNUSED: return true;
    default: return false;
    }
}

void PlayerView::toolbarButtonTriggered(_viewContextAction) {}

void PlayerView::keyDown(Qt::Key key, Qt::KeyboardModifiers)
{
    // Space takes the same path as the button, including its checks for the limits.
    if (key == Qt::Key_Space)
        on_playButton_clicked();
    updateCanvas();
}

void PlayerView::keyUp(Qt::Key)
{
    updateCanvas();
}

DocumentCanvas* PlayerView::getCanvas()
{
    return m_ui->canvas;
}

QString PlayerView::getCurrentHelpContextId()
{
    return QStringLiteral("player_idle");
}

// Does nothing, so an undo in the document does not by itself rebuild the world; reloading does.
void PlayerView::onUndoRedo() {}

void PlayerView::updateCanvas()
{
    m_ui->canvas->requestFrame();
}

// Panning and zooming change nothing that this view keeps, so the handlers are empty.
void PlayerView::onScenePanned(b2Vec2, b2Vec2) {}

void PlayerView::onSceneZoomed(float, float) {}

void PlayerView::onDragZoomed() {}

void PlayerView::resetLabels() {}

void PlayerView::onFocusOut() {}
