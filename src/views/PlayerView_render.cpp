// One frame of the player view: the world, its images and markers, the
// dragged body's line, and the skipped-steps text.
#include "views/PlayerView.h"

#include "app/Settings.h"
#include "app/kelpmath.h"
#include "document/EditorDocument.h"
#include "serialization/SceneCodecImage.h"
#include "views/DocumentCanvas.h"
#include "views/SceneCodecImage_OpenGL.h"
#include "views/glcalls.h"
#include "views/markers.h"
#include "views/rendering.h"

#include <QMutexLocker>

#include <algorithm>

bool PlayerView::render()
{
    // The view's mutex is taken before the document's content, the same order as in loadWorld. The
    // content lock is only tried, so a script or fixture rebuild that holds it costs a frame
    // instead of stalling the view.
    QMutexLocker locker(m_viewMutex);
    if (!m_document || !m_document->tryLockContent())
        return false;
    renderScene();
    renderOverlay();
    m_document->unlockContent();
    return true;
}

void PlayerView::renderScene()
{
    DocumentCanvas* canvas = getCanvas();
    canvas->prepareScene();
    // The images read this global for their parallax, so it is set before any of them draws.
    g_playerViewCenter = canvas->m_viewCenter;
    glClearColor(g_playerViewBackgroundColor.red() / 255.0f, g_playerViewBackgroundColor.green() / 255.0f,
                 g_playerViewBackgroundColor.blue() / 255.0f, 1);
    gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    resetExclusiveFills();
    gl::enable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float ppu = canvas->worldToPixel_dimension(1);

    // With the information off the fixtures are drawn whatever m_showFixtures says, and images and
    // nubs are left out.
    if (m_showInfo) {
        canvas->drawReferenceGrid();
        // Depth must not decide between images: they cover each other in list order, which
        // buildWorld sorted by render order. GL_LESS is put back for the drawing that follows.
        glDepthFunc(GL_ALWAYS);
        for (SceneCodecImage* image : m_images) {
            if (image->body ? m_showBodyImages : m_showBackingImages)
                image->renderUsingSmartTexture(ppu);
        }
        glDepthFunc(GL_LESS);
        drawOriginAxes(1, nullptr, 1);
        if (m_showFixtures)
            renderFixtures();
        if (m_showBodyNubs)
            renderBodies();
        if (m_showJointNubs)
            renderJoints();
    } else {
        renderFixtures();
    }

    if (m_mouseJoint) {
        // Anchor A is the mouse target and anchor B the grabbed point of the body, so the length
        // shows how far the body lags behind the mouse.
        const b2Vec2 a = m_mouseJoint->GetAnchorA(), b = m_mouseJoint->GetAnchorB();
        const float length = canvas->worldToPixel_dimension((a - b).Length());
        // Falls from 1 at no length to 0 at 400 pixels. At 200 pixels it is 0.5, which gives the
        // colour 255, 191, 96.
        const float t = (400 - std::min(length, 400.0f)) / 400;
        // Pale yellow while short, orange from 400 pixels on.
        const QColor c(255, int(127 + 128 * t), int(192 * t), 255);
        gl::lineWidth(1);
        drawLine(b, a, c, c, true, 1.5f, 0);
    }
    canvas->drawDragZoomRectangle(g_dragZoomRectangleColor);
    if (m_showRuler)
        canvas->drawRulers();
}

void PlayerView::renderFixtures()
{
    drawWorldDebugData(m_world, getCanvas()->worldToPixel_dimension(1));
}

void PlayerView::renderBodies()
{
    DocumentCanvas* canvas = getCanvas();
    const float ppu = canvas->worldToPixel_dimension(1);
    // A nub is 20 pixels in radius until that exceeds 0.75 world units. At 40 pixels per unit it
    // is 0.5 units; at 10 it would be 2, so 0.75 is used and nubs shrink as the view zooms out.
    const float r = std::min(canvas->pixelToWorld_dimension(20), 0.75f);
    b2AABB box = canvas->getViewAABB();
    // Widened by one radius, so that a nub whose centre lies just outside the view still shows its
    // edge.
    box.lowerBound -= b2Vec2(r, r);
    box.upperBound += b2Vec2(r, r);
    for (b2Body* body : m_bodies) {
        // The ground body is added by buildWorld to anchor the mouse joint and is no part of the
        // scene.
        if (body == m_groundBody)
            continue;
        const b2Vec2 p = body->GetPosition();
        if (p.x < box.lowerBound.x || p.x > box.upperBound.x || p.y < box.lowerBound.y || p.y > box.upperBound.y)
            continue;
        drawBodyNub_maybeOnlyB2Body(m_document, nullptr, body, g_identityMat, 0, g_bodyNubColor, false, false, true, r,
                                    ppu, true, false);
    }
}

void PlayerView::renderJoints()
{
    DocumentCanvas* canvas = getCanvas();
    const float ppu = canvas->worldToPixel_dimension(1);
    const float iconSize = canvas->pixelToWorld_dimension(10);
    const float nubSize = std::min(canvas->pixelToWorld_dimension(20), 0.75f);
    // buildWorld filled this list before any drag, so the mouse joint is not in it and gets no
    // nub.
    for (b2Joint* joint : m_joints)
        drawJointNub_b2Joint(m_document, joint, nullptr, nullptr, 0, g_identityMat, g_jointNubColor, false, true, true,
                             iconSize, nubSize, ppu, g_identityMat, true, true, false);
}

void PlayerView::renderOverlay()
{
    // onTimer leaves a fraction of step intervals here. Less than one whole step is not reported,
    // and 2.7 is shown as 2.
    if (m_skippedSteps < 1)
        return;
    DocumentCanvas* canvas = getCanvas();
    CanvasPainter painter(canvas);
    painter.setFont(QFont(QStringLiteral("Sans"), 16));
    canvas->applyOverlayView();
    // The box hangs from the top edge.
    canvas->drawTextAtViewPosition(&painter, tr("Skipped steps: %1").arg(qint64(m_skippedSteps)),
                                   Vector2i(10, canvas->height() - 1), QColor(0, 0, 0, 128),
                                   QColor(255, 100, 100, 255), true, true);
}
