// Keys and mouse gestures of the editor view: which key starts, switches or
// ends which tool, clicks and drags, fitting the view, picking bodies.
#include "views/EditorView.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "document/EditorDocument.h"
#include "document/jointBodiesKept.h"
#include "document/jointProperties.h"
#include "items/MetaBody.h"
#include "items/MetaJoint.h"
#include "items/MetaSampler.h"
#include "views/DocumentCanvas.h"
#include "views/ViewHost.h"

#include <QAction>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Whether every selected joint is of one of the types.
bool selectedJointsAllOf(EditorDocument* doc, std::set<b2JointType> types)
{
    if (!doc)
        return false;
    ItemSet<MetaItem> joints = doc->getSelectedItems(MetaItem::MIT_JOINT);
    return setContainsOnlyJointsOfType(joints, types);
}

// Pressing the tool's key again moves a joint gesture from anchor A to
// anchor B (not for motor joints, which have one), then to the tool's extra
// target when every selected joint has it, else back to A. 0: stay.
uint32_t nextJointTarget(EditorDocument* doc, uint32_t old, uint32_t extra, std::set<b2JointType> extraTypes)
{
    // Each press takes one step. With only distance joints selected, G goes from anchor A to
    // anchor B, then to CS_JOINT_LENGTH, then back to A. With other joints in the selection the
    // extra target is skipped and B leads straight back to A. The last return serves the extra
    // target, which carries neither anchor bit.
    if (old & CS_JOINT_ANCHOR_A)
        return selectedJointsAllOf(doc, {e_motorJoint}) ? 0u : uint32_t(CS_JOINT_ANCHOR_B);
    if (old & CS_JOINT_ANCHOR_B)
        return selectedJointsAllOf(doc, extraTypes) ? extra : CS_JOINT_ANCHOR_A;
    return CS_JOINT_ANCHOR_A;
}

void hideTooltip()
{
    // QToolTip hides the tip when it is given an empty text, so the position does not matter here.
    QToolTip::showText(QPoint(0, 0), QString());
}

// The index of the path a point candidate lies on; the first path when it
// names none (a sampler without paths gets one from the setter).
int candidatePathIndex(MetaSampler* sampler, const PathPointCandidate* candidate)
{
    if (!sampler || !candidate || !candidate->path)
        return 0;
    // A negative answer from getPathChildIndex is raised to 0, so callers get an index that is not
    // negative.
    return std::max(0, sampler->getPathChildIndex(candidate->path));
}

// A key held with Ctrl, Alt or Meta is a command's, not a tool's: the
// shortcut of a disabled command reaches the canvas as a plain key press
// and must start nothing. The digit hooks take Ctrl and Alt (they tell the
// scripts), the modifier keys themselves set fine and snap modes, and
// Escape ends the tool whatever is held with it (Ctrl held to snap).
bool keyActsWith(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Shift is left out of the mask on purpose: it switches fine mode and may be held while
    // another tool key is pressed.
    const Qt::KeyboardModifiers command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command)
        return true;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Escape:
        return true;
    default:
        // Digits pass with Ctrl, Alt or both, but not once Meta is among the modifiers: Ctrl+Alt+5
        // reaches the hook, Ctrl+Meta+5 does not.
        return key >= Qt::Key_0 && key <= Qt::Key_9 && !(command & Qt::MetaModifier);
    }
}

} // namespace

void EditorView::restartAtMouse(ControlState* state)
{
    // With both points equal the gesture starts from no movement. A tool switched in mid-gesture
    // would otherwise begin with the distance covered under the one before it.
    state->startPoint = state->currentPoint = getCanvas()->m_mouseWorldPos;
}

void EditorView::refreshAfterToolChange()
{
    ViewHost& host = viewHost();
    host.redrawAllViews(nullptr);
    host.updateItemListDataChanged();
    host.updateInspectorDataChanged();
    host.setContextHelpId(getCurrentHelpContextId());
    host.updateAllToolbarStatusFromActiveSubwindow();
}

// ---- keys

void EditorView::keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // A filtered key returns before any state is read, so it neither changes the tool nor causes a
    // refresh. finishBodyPick also comes through here with Escape, so a finished pick ends the
    // same way as one ended by the user.
    if (!keyActsWith(key, modifiers))
        return;
    ControlState* state = getSharedControlState();
    // A copy, because keyDownForTool writes to the shared word. The tool branches decide by this
    // earlier value, and the comparison below needs it to see whether the key changed anything.
    const uint32_t old = state->word;
    const _editMethod method = m_editMethod;
    bool refresh = true;
    keyDownForTool(key, old, refresh);
    // The views and panels are refreshed once, after the key is handled, and only when the tool or
    // the edit method differs. Branches that change something else, such as the pivot of a
    // rotation, leave both alone and so have to redraw for themselves.
    if (refresh && (getSharedControlState()->word != old || m_editMethod != method))
        refreshAfterToolChange();
}

void EditorView::keyDownForTool(Qt::Key key, uint32_t old, bool& refresh)
{
    // A word of 0 means that no tool runs. Tests with == match a bare tool, while tests with &
    // also match it with further bits such as an axis lock or a joint target. So G during
    // CS_TRANSLATE | CS_LOCK_X starts nothing new. A branch clears refresh when the key has no
    // meaning in the present state.
    ControlState* state = getSharedControlState();
    DocumentCanvas* canvas = getCanvas();
    ViewHost& host = viewHost();
    const auto redraw = [&] { host.redrawAllViews(m_document); };
    // Sets the tool's word and starts it at the mouse.
    const auto start = [&](uint32_t word) {
        state->word = word;
        m_tooltipTimer.stop();
        restartAtMouse(state);
    };
    // Like start, but for a tool already running, so the tooltip timer is left alone.
    const auto switchTo = [&](uint32_t word) {
        state->word = word;
        restartAtMouse(state);
    };

    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (!m_document)
            return;
        // The hook runs with the view mutex held. It gets the digit itself, for example 7 for
        // Key_7, and the state of Ctrl and Alt from the keys the canvas holds as pressed.
        QMutexLocker locker(m_viewMutex);
        host.executeKeyHook(int(key - Qt::Key_0), m_document, this, canvas->m_keysDown.count(Qt::Key_Control) != 0,
                            canvas->m_keysDown.count(Qt::Key_Alt) != 0);
        return;
    }

    switch (key) {
    case Qt::Key_Space:
        // With both settings on, a held space bar is the modifier for dragging the scene, as the
        // mouse handlers below also assume, and must not open the menu. Nor does the menu open
        // while a tool runs.
        if (old || (g_useRightClickActionMenu && g_spacebarMoveScene && canvas->m_keyDown[Qt::Key_Space])) {
            refresh = false;
            return;
        }
        doCustomContextMenu();
        return;

    case Qt::Key_C:
        if (canvas->m_keysDown.count(Qt::Key_Control))
            return; // the copy command
        // The first C moves the cursor with the mouse and a second one asks for typed coordinates.
        // During scaling C has another meaning: it brings the selection to the cursor and ends the
        // tool.
        if (old == 0) {
            startMovingCursor();
        } else if (old == CS_CURSOR) {
            if (m_document) {
                const b2Vec2 cursor = m_document->getCursorPosition();
                b2Vec2 typed;
                // The typed position is used only when the question is answered with true. The
                // cursor tool ends either way.
                if (host.askLocation(tr("New position:"),
                                     QStringLiteral("%1, %2").arg(double(cursor.x)).arg(double(cursor.y)), typed))
                    m_document->setCursorPosition(typed);
            }
            abandonControlState();
            updateSelectionCandidate();
        } else if (old & CS_SCALE) {
            if (haveSelection()) {
                // The shift is the cursor minus the centre, so the centre lands on the cursor:
                // with the cursor at (5, 2) and the centre at (3, 1) everything moves by (2, 1).
                // The tool is then dropped without accept, so this key commits no scaling.
                const b2Vec2 centre = m_document->getSelectionCenter(m_editMethod);
                m_document->translateSelection(m_editMethod, m_document->getCursorPosition() - centre);
                m_document->setSelectionDirty(m_editMethod);
                redraw();
            }
            state->word = 0;
        }
        updateStatusBarDisplay();
        return;

    case Qt::Key_D:
        if (m_editMethod != EM_FIXTURE || old) {
            refresh = false;
            return;
        }
        // The density view lasts while the key is held, and keyUp switches it off. keyUp asks
        // whether the view is on and not which edit method is set, so a change of method in
        // between does not leave it on.
        setRenderingDensityRelativeFixtures(true);
        becomeManipulating();
        redraw();
        return;

    case Qt::Key_F:
        if (m_editMethod != EM_FIXTURE || old) {
            refresh = false;
            return;
        }
        setRenderingMatchingFilterFixtures(true);
        becomeManipulating();
        redraw();
        return;

    case Qt::Key_E:
        if (m_editMethod == EM_VERTEX) {
            // Gives the reference below something to bind to when no document is open, so the
            // branches can ask for the selection without a null test.
            const std::set<MetaVertex> none;
            const std::set<MetaVertex>& selected = m_document ? m_document->getSelectedVertices() : none;
            // The first vertex is the first in the order of the set, not the one clicked first.
            // With nothing selected the fixture becomes null and the index 0, so no earlier split
            // position is kept.
            const auto rememberFirstSelected = [&] {
                m_vertexSplitInfo.fixture = selected.empty() ? nullptr : selected.begin()->fixture;
                m_vertexSplitInfo.segmentIndex = selected.empty() ? 0 : selected.begin()->index;
            };
            // E goes round the ways of inserting: on an edge, after the selected vertex, before
            // it, and on an edge again. The step from edge to after needs a selected vertex to
            // start from. Without one the word stays and the log tells the user why.
            if (old & CS_INSERT_ON_EDGE) {
                if (!selected.empty()) {
                    state->word = CS_INSERT_AFTER;
                    rememberFirstSelected();
                } else {
                    g_log.log(LL_INFO, tr("Please select a vertex to begin the addition from"));
                }
            } else if (old & CS_INSERT_AFTER) {
                state->word = CS_INSERT_BEFORE;
                rememberFirstSelected();
            } else if (old & CS_INSERT_BEFORE) {
                state->word = CS_INSERT_ON_EDGE;
            } else if (old == 0) {
                state->word = CS_INSERT_ON_EDGE;
                m_tooltipTimer.stop();
            }
            updateSelectionCandidate();
            redraw();
            updateStatusBarDisplay();
            return;
        }
        if (m_editMethod == EM_SAMPLER) {
            if (old & CS_PATH_POINTS) {
                refresh = false;
                return;
            }
            // Path points are edited on one sampler at a time. Without a single active sampler E
            // does nothing, and a tool that is running goes on.
            if (getSingleActiveSampler()) {
                state->word = CS_PATH_POINTS;
                becomeManipulating();
                updateSelectionCandidate();
                redraw();
                updateStatusBarDisplay();
                m_tooltipTimer.stop();
            }
            return;
        }
        refresh = false;
        return;

    case Qt::Key_G:
    case Qt::Key_T:
        if (!haveSelection())
            return;
        if ((old & CS_TRANSLATE) && (old & CS_MASK_ANCHOR_OR_LENGTH)) {
            // A 0 skips the switch, so for motor joints the word and the start point stay and the
            // movement goes on undisturbed.
            if (const uint32_t next = nextJointTarget(m_document, old, CS_JOINT_LENGTH, {e_distanceJoint, e_ropeJoint}))
                switchTo(CS_TRANSLATE | next);
        } else if (old == 0 || old == CS_ROTATE || old == CS_SCALE) {
            // Coming from a bare rotation or scaling, the word is replaced without a call to
            // accept, so that gesture is not committed here. Joints begin with anchor A, which the
            // branch above then steps on from.
            start(m_editMethod == EM_JOINT ? CS_TRANSLATE | CS_JOINT_ANCHOR_A : CS_TRANSLATE);
            becomeManipulating();
        }
        updateStatusBarDisplay();
        return;

    case Qt::Key_L:
        if (!haveSelection())
            return;
        if ((old & CS_TRANSLATE) && (old & CS_MASK_LIMIT)) {
            // The word is built anew with the other limit bit instead of adding a bit, so lower
            // and upper are not set together. The test above needs both the tool and a limit bit,
            // which keeps G's anchor gestures out of this branch.
            switchTo(old & CS_JOINT_LOWER_LIMIT ? CS_TRANSLATE | CS_JOINT_UPPER_LIMIT
                                                : CS_TRANSLATE | CS_JOINT_LOWER_LIMIT);
            redraw();
            updateStatusBarDisplay();
        } else if ((old & CS_ROTATE) && (old & CS_MASK_LIMIT)) {
            switchTo(old & CS_JOINT_LOWER_LIMIT ? CS_ROTATE | CS_JOINT_UPPER_LIMIT : CS_ROTATE | CS_JOINT_LOWER_LIMIT);
            redraw();
            updateStatusBarDisplay();
        } else if (m_editMethod == EM_JOINT && old == 0) {
            // A prismatic joint's limits are distances along its axis and are set by translating;
            // a revolute joint's are angles and are set by rotating. A selection mixing the two
            // passes neither test, the word stays 0 and no tool starts.
            uint32_t word = 0;
            if (selectedJointsAllOf(m_document, {e_prismaticJoint}))
                word = CS_TRANSLATE | CS_JOINT_LOWER_LIMIT;
            else if (selectedJointsAllOf(m_document, {e_revoluteJoint}))
                word = CS_ROTATE | CS_JOINT_LOWER_LIMIT;
            if (word) {
                start(word);
                becomeManipulating();
                host.updateEditorButtonsFromEditorView(this);
                redraw();
                updateStatusBarDisplay();
            }
        }
        return;

    case Qt::Key_M:
        if (old == CS_MEASURE) {
            // A second M begins a new measurement at the mouse. The word stays the same, so
            // keyDown refreshes nothing.
            restartAtMouse(state);
        } else if (old) {
            refresh = false;
        } else {
            start(CS_MEASURE);
            becomeManipulating();
        }
        return;

    case Qt::Key_R:
        // Handled ahead of the selection test, because in world mode the rotation starts without
        // one. The mouse pixel is stored beside the world points set by start.
        if (m_editMethod == EM_WORLD) {
            if (old) {
                refresh = false;
                return;
            }
            start(CS_ROTATE);
            state->pressPixel = canvas->m_mousePixelPos;
            redraw();
            updateStatusBarDisplay();
            becomeManipulating();
            return;
        }
        if (!haveSelection())
            return;
        if ((old & CS_ROTATE) && (old & CS_MASK_ANCHOR_OR_AXIS)) {
            if (const uint32_t next = nextJointTarget(m_document, old, CS_JOINT_AXIS, {e_prismaticJoint, e_wheelJoint}))
                switchTo(CS_ROTATE | next);
        } else if (old == 0 || old == CS_TRANSLATE || old == CS_SCALE) {
            start(m_editMethod == EM_JOINT ? CS_ROTATE | CS_JOINT_ANCHOR_A : CS_ROTATE);
            redraw();
            updateStatusBarDisplay();
            becomeManipulating();
            host.updateEditorButtonsFromEditorView(this);
        } else if (old & CS_ROTATE) {
            // Pressing R again during a rotation toggles the pivot, and the gesture restarts at
            // the mouse so that an angle begun about the old pivot is not carried over. The word
            // does not change, so redraw and buttons are updated here and not by keyDown.
            state->pivotAtSelectionCenter = !state->pivotAtSelectionCenter;
            restartAtMouse(state);
            redraw();
            updateStatusBarDisplay();
            host.updateEditorButtonsFromEditorView(this);
        }
        return;

    case Qt::Key_S:
        if (!haveSelection())
            return;
        if (old == CS_CURSOR) {
            // The reverse of C during scaling: here the cursor goes to the centre of the
            // selection, which itself stays in place, and the cursor tool ends.
            m_document->setCursorPosition(m_document->getSelectionCenter(m_editMethod));
            state->word = 0;
        } else if (old == 0 || old == CS_TRANSLATE || old == CS_ROTATE) {
            start(CS_SCALE);
            redraw();
            updateStatusBarDisplay();
            becomeManipulating();
            host.updateEditorButtonsFromEditorView(this);
        } else if (old & CS_SCALE) {
            state->pivotAtSelectionCenter = !state->pivotAtSelectionCenter;
            restartAtMouse(state);
            redraw();
            updateStatusBarDisplay();
            host.updateEditorButtonsFromEditorView(this);
        }
        return;

    case Qt::Key_X:
    case Qt::Key_Y: {
        // Axis locks apply to translating and to the cursor, and to scaling except for samplers
        // and objects. A gesture on a joint limit takes no lock, even though it also carries the
        // translate bit.
        const bool allowed = !(old & CS_MASK_LIMIT)
                             && ((old & (CS_TRANSLATE | CS_CURSOR))
                                 || ((old & CS_SCALE) && m_editMethod != EM_SAMPLER && m_editMethod != EM_OBJECT));
        if (!allowed) {
            refresh = false;
            return;
        }
        const uint32_t lock = key == Qt::Key_X ? CS_LOCK_X : CS_LOCK_Y;
        const uint32_t other = key == Qt::Key_X ? CS_LOCK_Y : CS_LOCK_X;
        // Clears the other axis, then toggles this one. From a plain translation X gives lock X
        // and a second X frees it again. Y pressed while X is locked gives lock Y alone, so the
        // two locks are not combined.
        state->word = (state->word & ~other) ^ lock;
        redraw();
        updateStatusBarDisplay();
        return;
    }

    case Qt::Key_Escape:
        // The buttons held end with the tool: a release after does nothing.
        canvas->cancelHeldPresses();
        // The tests below use old, since abandoning may change the shared word. startBodyPick
        // switched to EM_BODY, so ending a pick has to go back to the kind of item the pick was
        // for.
        abandonControlState();
        if (old & (CS_PICK_BODY_A | CS_PICK_BODY_B))
            setEditMethod(EM_JOINT);
        else if (old & CS_PICK_IMAGE_BODY)
            setEditMethod(EM_IMAGE);
        else if (old & CS_PICK_SAMPLER_BODY)
            setEditMethod(EM_SAMPLER);
        updateSelectionCandidate();
        return;

    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (old == 0) {
            // With a tool running, Delete does not touch the items. In path editing it removes the
            // point under the mouse, and the exact comparison below excludes a point being
            // dragged, whose word also has CS_PATH_POINT_DRAG.
            doDelete();
        } else if (old == CS_PATH_POINTS && getSingleActiveSampler() && m_controlPointCandidate) {
            MetaSampler* sampler = getSingleActiveSampler();
            m_document->path_deleteControlPoint(sampler, candidatePathIndex(sampler, m_controlPointCandidate),
                                                m_controlPointCandidate->index);
            // Looked up afresh, because the candidate still describes the point just removed.
            updateSelectionCandidate();
            redraw();
            host.updateUndoRedoToolbarStatusFromActiveSubwindow();
        } else {
            refresh = false;
        }
        return;

    case Qt::Key_Shift:
        state->fine = true;
        // Remembers where fine mode began, so that movement before and after that point can be
        // told apart.
        state->fineAnchorPoint = state->currentPoint;
        return;

    case Qt::Key_Control:
        state->snap = true;
        return;

    default:
        return;
    }
}

void EditorView::keyUp(Qt::Key key)
{
    ControlState* state = getSharedControlState();
    switch (key) {
    case Qt::Key_D:
        if (isRenderingDensityRelativeFixtures()) {
            setRenderingDensityRelativeFixtures(false);
            viewHost().redrawAllViews(nullptr);
        }
        return;
    case Qt::Key_F:
        if (isRenderingMatchingFilterFixtures()) {
            setRenderingMatchingFilterFixtures(false);
            viewHost().redrawAllViews(nullptr);
        }
        return;
    case Qt::Key_Escape:
        hideTooltip();
        return;
    case Qt::Key_Shift:
        // The translated amount stays as shown when fine mode ends.
        if (state->word & CS_TRANSLATE)
            state->startPoint = state->currentPoint - getTranslatedDelta();
        // Cleared after the delta is read, which therefore still counts as fine. With the current
        // point at x 10 and a shown movement of 2, the start point becomes 8, and the plain
        // difference is again 2.
        state->fine = false;
        return;
    case Qt::Key_Control:
        // Here the flag goes first, the other way round from fine mode: the start point is set
        // from the movement as computed without snap.
        state->snap = false;
        if (state->word & CS_TRANSLATE)
            state->startPoint = state->currentPoint - getTranslatedDelta();
        return;
    default:
        return;
    }
}

// ---- mouse

void EditorView::mouseDown(QMouseEvent* event)
{
    // Taken for every button, before the test for the left one, because mouseUp reads it for the
    // right button: a click within 250 ms of the view's activation opens no menu.
    m_pressedSoonAfterActivating = monotonicMilliseconds() - m_lastActivatedTime < 250;
    hideTooltip();
    m_tooltipTimer.stop();
    if (event->button() != Qt::LeftButton)
        return;
    ControlState* state = getSharedControlState();
    // Shape selection starts where the button goes down. In path editing a press on a point begins
    // a drag, while a press elsewhere changes nothing yet and mouseUp adds a point there.
    if (state->word & CS_MASK_SELECT_SHAPE) {
        restartAtMouse(state);
    } else if ((state->word & CS_PATH_POINTS) && !(state->word & CS_PATH_POINT_DRAG) && m_controlPointCandidate) {
        state->word = CS_PATH_POINTS | CS_PATH_POINT_DRAG;
        setCursor(Qt::ClosedHandCursor);
        restartAtMouse(state);
        viewHost().redrawAllViews(m_document);
    }
}

void EditorView::mouseMove(QMouseEvent*)
{
    ControlState* state = getSharedControlState();
    const uint32_t old = state->word;
    DocumentCanvas* canvas = getCanvas();
    ViewHost& host = viewHost();
    state->currentPoint = canvas->m_mouseWorldPos;

    // The distance in pixels since the left press. More than 4 turns a held button into a
    // rectangle: 3 across and 4 down make 5 and start it, 4 straight across does not. This keeps a
    // slightly shaky click a click.
    const float drag = std::hypot(float(canvas->m_leftDownPixelPos.x - canvas->m_mousePixelPos.x),
                                  float(canvas->m_leftDownPixelPos.y - canvas->m_mousePixelPos.y));
    // A left drag with the space bar held moves the scene. Counting it as 2 keeps it out of the
    // branch below that begins a rectangle.
    int buttons = canvas->m_mouseButtonState;
    if (g_useRightClickActionMenu && g_spacebarMoveScene && canvas->m_keyDown[Qt::Key_Space] && buttons == 1)
        buttons = 2;

    bool hover = false;
    if (m_editMethod != EM_WORLD && buttons == 1 && state->word == 0) {
        // A press already ended by Escape must not begin a rectangle, though the button is
        // physically still down.
        if (drag > 4 && !canvas->pressEnded(1)) {
            m_tooltipTimer.stop();
            state->word = CS_RECT_SELECT;
            // The corner is where the button went down, not where the threshold was passed, so the
            // first few pixels are not lost from the rectangle.
            state->startPoint = canvas->m_leftDownWorldPos;
            state->currentPoint = canvas->m_mouseWorldPos;
            becomeManipulating();
            updateSelectionCandidate();
            host.redrawAllViews(m_document);
            updateStatusBarDisplay();
        } else {
            hover = true;
        }
    } else {
        const uint32_t word = state->word;
        if (word == 0 || (word & CS_MASK_PICKS_AND_SHAPES)) {
            hover = true;
        } else if (word & CS_MASK_TRANSFORM) {
            host.redrawAllViews(m_document);
            updateStatusBarDisplay();
        } else if (word & CS_PATH_POINTS) {
            // The candidate is frozen while a point is dragged or the left button is held, because
            // mouseUp uses it to tell which point to move or where to insert. Updating it on the
            // way could switch to another point in mid-drag.
            if (buttons != 1 && !(word & CS_PATH_POINT_DRAG))
                updateSelectionCandidate();
            host.redrawAllViews(m_document);
        } else if (word == CS_MEASURE) {
            host.redrawAllViews(m_document);
            updateStatusBarDisplay();
        }
    }

    if (hover) {
        updateSelectionCandidate();
        if (isRenderingMatchingFilterFixtures()) {
            becomeManipulating();
            host.redrawAllViews(m_document);
        } else {
            canvas->update();
        }
        if (QToolTip::isVisible())
            updateTooltip();
        else if (!(state->word & CS_MASK_SELECT_SHAPE))
            startTooltipTimer();
    }

    updateStatusBarDisplay();
    // Panels and help are refreshed only if this move changed the tool, which spares them the work
    // on every mouse event.
    if (getSharedControlState()->word != old) {
        host.redrawAllViews(nullptr);
        host.updateItemListDataChanged();
        host.updateInspectorDataChanged();
        host.setContextHelpId(getCurrentHelpContextId());
    }
}

void EditorView::mouseUp(QMouseEvent* event)
{
    DocumentCanvas* canvas = getCanvas();
    ViewHost& host = viewHost();
    const bool spacePan = g_useRightClickActionMenu && g_spacebarMoveScene && canvas->m_keyDown[Qt::Key_Space];

    if (event->button() == Qt::LeftButton) {
        // This release ends a drag of the scene, so it must not select or commit anything.
        if (spacePan)
            return;
        ControlState* state = getSharedControlState();
        // The branches are chosen by the word as it was at the release, since doSelect, accept and
        // abandonControlState may change it.
        const uint32_t word = state->word;
        if (word & CS_MASK_SELECT_SHAPE) {
            // Selecting comes before abandoning, because the shape and its points live in the
            // state that is then given up.
            doSelect();
            abandonControlState();
            updateSelectionCandidate();
            host.updateCopyPasteAvailability();
            host.updateAllToolbarStatusFromActiveSubwindow();
        } else if (word == 0 || (word & CS_MASK_PICK_BODY)) {
            // When doSelect returns false the state is not abandoned, so a body pick goes on
            // waiting for another click.
            if (doSelect())
                abandonControlState();
            host.updateAllToolbarStatusFromActiveSubwindow();
        } else if (word & CS_MASK_INSERT) {
            accept(false);
            host.updateAllToolbarStatusFromActiveSubwindow();
        } else if (word & CS_MASK_COMMIT_ON_RELEASE) {
            accept(true);
            host.updateAllToolbarStatusFromActiveSubwindow();
        } else if (word & CS_PATH_POINTS) {
            MetaSampler* sampler = getSingleActiveSampler();
            if (word & CS_PATH_POINT_DRAG) {
                state->word = CS_PATH_POINTS;
                if (sampler && m_controlPointCandidate) {
                    // The movement is added to the point's old position instead of taking the
                    // mouse position, so a point grabbed slightly off its centre does not jump. A
                    // point at (4, 1) dragged by (2, 0) goes to (6, 1), which is then turned into
                    // the sampler's local coordinates.
                    const b2Vec2 moved = m_controlPointCandidate->position + getTranslatedDelta();
                    m_document->path_setControlPoint(sampler, candidatePathIndex(sampler, m_controlPointCandidate),
                                                     m_controlPointCandidate->index, sampler->getLocalPoint(moved));
                }
            } else if (sampler) {
                // The new point goes in behind the candidate: candidate index 2 gives 3, and -1
                // gives 0, the front. Without a candidate or without paths it is also 0.
                int index = 0;
                if (m_insertionCandidate && sampler->getNumPaths() > 0)
                    index = std::max(0, m_insertionCandidate->index + 1);
                m_document->path_addControlPoint(sampler, candidatePathIndex(sampler, m_insertionCandidate), index,
                                                 sampler->getLocalPoint(canvas->m_mouseWorldPos));
                host.updateUndoRedoToolbarStatusFromActiveSubwindow();
            }
            updateSelectionCandidate();
            host.redrawAllViews(m_document);
        }
        return;
    }

    if (event->button() == Qt::RightButton) {
        if (getSharedControlState()->word || !host.canEditItemSelectionNow())
            return;
        if (!g_useRightClickActionMenu && !haveCandidate())
            return;
        // Only a click in place opens a menu: a right press released even one pixel away counts as
        // a drag.
        if (!(canvas->m_mousePixelPos == canvas->m_rightDownPixelPos) || m_pressedSoonAfterActivating)
            return;
        m_tooltipTimer.stop();
        if (haveCandidate())
            doContextMenu();
        else
            doCustomContextMenu();
    }
}

// ---- fitting, the cursor, picking bodies

void EditorView::doHome()
{
    QMutexLocker locker(m_viewMutex);
    if (!m_document)
        return;
    b2AABB box;
    // When the document reports no box, the view stays where it is.
    if (m_document->getWorldAABB(box, true)) {
        getCanvas()->moveViewToCover(box);
        viewHost().redrawAllViews(m_document);
    }
}

bool EditorView::startMovingCursor()
{
    ControlState* state = getSharedControlState();
    // Refuses while another tool runs, so the caller can tell from the result whether the cursor
    // now follows the mouse.
    if (state->word)
        return false;
    state->word = CS_CURSOR;
    restartAtMouse(state);
    viewHost().redrawAllViews(m_document);
    becomeManipulating();
    return true;
}

namespace {

struct PickTip
{
    // Points at the global setting itself, so that startBodyPick can switch off the tip just
    // shown. The texts are only marked for translation here and pass through tr when shown.
    bool* preference;
    const char* title;
    const char* text;
};

} // namespace

bool EditorView::startBodyPick(uint32_t pickWord, int selectedCount)
{
    // The count comes from the caller, who takes it before the switch to EM_BODY below. Asked
    // afterwards, haveSelection would answer for a different edit method.
    if (getSharedControlState()->word || selectedCount == 0)
        return false;
    setEditMethod(EM_BODY);
    // Set after the edit method, so that nothing setEditMethod does to the tool can undo the pick.
    getSharedControlState()->word = pickWord;
    ViewHost& host = viewHost();
    host.redrawAllViews(nullptr);
    host.updateItemListDataChanged();
    host.updateInspectorDataChanged();
    host.setContextHelpId(getCurrentHelpContextId());
    host.updateAllToolbarStatusFromActiveSubwindow();
    updateStatusBarDisplay();

    PickTip tip;
    if (pickWord == CS_PICK_SAMPLER_BODY)
        tip = {&g_showTip_selectNewBodyForSampler, QT_TR_NOOP("Select body for sampler"),
               QT_TR_NOOP("Please select the new body to use for this sampler.<br><br>Click on an empty area of the "
                          "scene to set no body for the sampler.")};
    else if (pickWord == CS_PICK_IMAGE_BODY)
        tip = {&g_showTip_selectNewBodyForImage, QT_TR_NOOP("Select body for image"),
               QT_TR_NOOP("Please select the new body to use for this image.<br><br>Click on an empty area of the "
                          "scene to set no body for the image.")};
    else
        tip = {&g_showTip_selectNewBodyForJoint, QT_TR_NOOP("Select body for joint"),
               QT_TR_NOOP("Please select the new body to use for this joint.")};
    // A tip already switched off is not shown at all. When showTip answers true, the tip for this
    // kind of item is switched off and the settings are written at once.
    if (*tip.preference && host.showTip(tr(tip.title), tr(tip.text))) {
        *tip.preference = false;
        writeSettings();
    }
    return true;
}

bool EditorView::startJointBodyChange(int which)
{
    if (!m_document)
        return false;
    // A pick that could change no joint's bodies is not started: the log says why.
    QStringList reasons;
    // One entry for each selected joint, where an empty text means that its body may be changed.
    for (MetaItem* item : m_document->getSelectedItems(MetaItem::MIT_JOINT))
        reasons << whyJointKeepsItsBodies(m_document, qobject_cast<MetaJoint*>(item));
    // One joint that can change is enough to start: of two joints with one reason between them the
    // pick begins, with two reasons it is refused. With no joints the list is empty and
    // startBodyPick refuses because of the count.
    if (!reasons.isEmpty() && !reasons.contains(QString())) {
        // While another tool runs the pick would not start anyway, so the reasons are not logged.
        if (!getSharedControlState()->word) {
            for (const QString& reason : reasons)
                g_log.log(LL_WARNING, reason);
        }
        return false;
    }
    return startBodyPick(which == 1 ? CS_PICK_BODY_B : CS_PICK_BODY_A, haveSelection());
}

bool EditorView::startImageBodyChange()
{
    return startBodyPick(CS_PICK_IMAGE_BODY, haveSelection());
}

bool EditorView::startSamplerBodyChange()
{
    return startBodyPick(CS_PICK_SAMPLER_BODY, haveSelection());
}

void EditorView::doJointBodyAChange()
{
    startJointBodyChange(0);
}

void EditorView::doJointBodyBChange()
{
    startJointBodyChange(1);
}

void EditorView::doImageBodyChange()
{
    startImageBodyChange();
}

void EditorView::doSamplerBodyChange()
{
    startSamplerBodyChange();
}

void EditorView::onShiftBTriggered()
{
    if (m_editMethod == EM_IMAGE)
        startImageBodyChange();
}

bool EditorView::finishBodyPick(bool matches, _editMethod kindMethod,
                                const std::function<void(ItemSet<MetaItem>&)>& apply)
{
    // The caller tells whether the running pick is of its kind. If not, false is returned with
    // nothing changed and the tool still running.
    if (!m_document || !matches)
        return false;
    // The selection is asked for by the kind of the pick, because during the pick the edit method
    // itself is EM_BODY.
    ItemSet<MetaItem> selection = m_document->getSelectedItems(getMetaItemTypeFromEditMethod(kindMethod));
    // A joint given another body can lose the gear joints on it: the change
    // runs wholesale, as every change that may free items does.
    changeItemsWholesale(
        [&] {
            // Reconciling belongs inside the wholesale change, after the bodies are set, so that
            // it sees their result. The panels and views follow once the change is complete.
            apply(selection);
            reconcileItemsAfterChange();
        },
        WC_MODELS_ONLY);
    updateAfterItemsChanged();
    viewHost().redrawAllViews(m_document);
    // Ends the pick by the same route as the key: the tool is abandoned and the edit method goes
    // back to the joints, images or samplers.
    keyDown(Qt::Key_Escape);
    return true;
}

bool EditorView::finishJointBodyChange(MetaBody* body)
{
    // Read before finishBodyPick, whose Escape ends the pick. The lambda chooses between body A
    // and B by this copy, and runs while this call is still active, so capturing by reference
    // holds.
    const uint32_t word = getSharedControlState()->word;
    return finishBodyPick(word == CS_PICK_BODY_A || word == CS_PICK_BODY_B, EM_JOINT,
                          [&](ItemSet<MetaItem>& joints) {
                              if (word == CS_PICK_BODY_A)
                                  m_document->setBodyAOfJoints(joints, body);
                              else
                                  m_document->setBodyBOfJoints(joints, body);
                          });
}

bool EditorView::finishImageBodyChange(MetaBody* body)
{
    const uint32_t word = getSharedControlState()->word;
    return finishBodyPick(word == CS_PICK_IMAGE_BODY, EM_IMAGE,
                          [&](ItemSet<MetaItem>& images) { m_document->setBodyOfImages(images, body); });
}

bool EditorView::finishSamplerBodyChange(MetaBody* body)
{
    const uint32_t word = getSharedControlState()->word;
    return finishBodyPick(word == CS_PICK_SAMPLER_BODY, EM_SAMPLER,
                          [&](ItemSet<MetaItem>& samplers) { m_document->setBodyOfSamplers(samplers, body); });
}
