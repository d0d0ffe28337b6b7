#ifndef PLAYERVIEW_H
#define PLAYERVIEW_H

#include "views/DocumentView.h"
#include "views/GLCanvas.h"

#include <QTimer>

#include <functional>
#include <vector>

namespace Ui {
class PlayerView;
}
class MetaBody;
class SceneCodec;
class SceneCodecImage;

// Finds the first fixture of a dynamic body whose shape holds the point.
class QueryCallback : public b2QueryCallback
{
public:
    explicit QueryCallback(b2Vec2 p) : point(p) {}
    bool ReportFixture(b2Fixture* f) override;

    b2Vec2 point;
    b2Fixture* fixture = nullptr;
};

// The view that runs a scene: a world of its own, read from the scene JSON
// of the document and its objects' scenes, stepped at the document's rate
// from a timer (faster or slower by a speed factor), with dynamic bodies
// dragged by a mouse joint. It never changes the document. Structure and
// controls are in PlayerView.cpp, the world and its stepping in
// PlayerView_world.cpp, the frame in PlayerView_render.cpp.
class PlayerView : public DocumentView, public GLRenderer
{
    Q_OBJECT

public:
    explicit PlayerView(QWidget* parent = nullptr);
    // A paused player on the document (which stays the caller's); its world
    // is read when the view is first shown.
    explicit PlayerView(EditorDocument* document, QWidget* parent = nullptr);
    ~PlayerView() override;

    // ---- DocumentView

    void setDocument(EditorDocument* document) override;
    QString getInspectorHeadingLabelText() override;
    bool shouldCheckAction(_viewContextAction action) override;
    bool shouldEnableAction(_viewContextAction action) override;
    void toolbarButtonTriggered(_viewContextAction action) override;
    void keyDown(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) override;
    void keyUp(Qt::Key key) override;
    void mouseMove(QMouseEvent* event) override;
    void mouseDown(QMouseEvent* event) override;
    void mouseUp(QMouseEvent* event) override;
    DocumentCanvas* getCanvas() override;
    QString getCurrentHelpContextId() override;
    void doHome() override;
    void onUndoRedo() override;
    void updateCanvas() override;
    void onScenePanned(b2Vec2 pixelDelta, b2Vec2 worldDelta) override;
    void onSceneZoomed(float oldSpan, float newSpan) override;
    void onDragZoomed() override;
    void resetLabels() override;

    // ---- GLRenderer

    // False when the document was busy and nothing was drawn.
    bool render() override;
    void onFocusOut() override;

    // ---- the world

    // Builds the world anew from the document. While a script or the
    // fixture rebuild holds the document the build waits for it (the world
    // before stays) and runs as soon as the document is free.
    void loadWorld();
    // Whether a build waits for the document.
    bool isLoadPending() const { return m_loadPending; }
    void updateFPS();
    // One world step of 1 / steps per second; nothing without a world. A
    // step that leaves a body's motion out of the scene's range (not finite,
    // or past the coordinate limit) stops the player with a warning naming
    // the first such body: the engine would only carry the values on, at its
    // slowest. It steps again once the world is reloaded.
    void step();
    bool isOutOfRange() const { return m_outOfRange; }
    // Whether the pieces of the document's world or of the one read from it
    // overlap in more pairs than kelp handles: no step is then taken.
    bool isPastPairsLimit() const { return m_pastPairsLimit; }
    Q_INVOKABLE void copyViewPositionFrom(DocumentCanvas* other);

    b2World* getWorld() { return m_world; }
    b2MouseJoint* getMouseJoint() { return m_mouseJoint; }
    b2Body* getGroundBody() { return m_groundBody; }
    const std::vector<b2Body*>& getBodies() const { return m_bodies; }
    const std::vector<SceneCodecImage*>& getImages() const { return m_images; }
    Q_INVOKABLE bool isPlaying() const { return m_playing; }
    float getSkippedSteps() const { return m_skippedSteps; }
    int getStepIntervalMs() const { return m_stepIntervalMs; }
    QTimer& timer() { return m_timer; }

    // The millisecond clock the timer path reads; the view's own by default.
    // Tests hand in their own to drive the catch-up exactly.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }
    double now() const { return m_clock ? m_clock() : elapsedMilliseconds(); }

    // ---- display options (each repaints)

    Q_INVOKABLE void showReferenceGrid(bool on);
    Q_INVOKABLE void showBackingImages(bool on);
    Q_INVOKABLE void showBodyImages(bool on);
    Q_INVOKABLE void showFixtures(bool on);
    Q_INVOKABLE void showBodyNubs(bool on);
    Q_INVOKABLE void showJointNubs(bool on);
    Q_INVOKABLE void showRuler(bool on);
    bool isShowingInfo() const { return m_showInfo; }

public slots:
    void onTimer();
    void on_togglePanelButton_clicked();
    void on_playButton_clicked();
    void on_infoButton_toggled(bool checked);
    void on_reloadButton_clicked();
    void do_singleStepButton_clicked();
    void on_speedButton_toggled(bool on);
    void on_speedSpinBox_valueChanged(double value);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePanelButtons();
    // Names the bodies read for the warning of a stop, in the order they are
    // checked in; items: the document's body of each read position, if any.
    void nameBodies(const SceneCodec& reader, const std::vector<MetaBody*>& items);
    // The name of the body a stop names (firstRunaway's choice); null when
    // every body moves within the scene's range.
    const QString* firstBodyOutOfRange() const;
    // Stops the player and warns of the body out of range, again on each try.
    void stopOutOfRange();
    // Stops the player with the error of pieces overlapping past the pairs
    // limit, again on each try: the world is then never stepped.
    void stopPastPairsLimit();
    // Drops the world, its lists and the image records (which give their
    // textures back to the document).
    void clearWorld();
    // The build itself; the caller holds the document's content lock.
    void buildWorld();
    void renderScene();
    void renderOverlay();
    void renderFixtures();
    void renderBodies();
    void renderJoints();

    Ui::PlayerView* m_ui;
    QTimer m_timer;
    QTimer m_loadRetryTimer;
    bool m_loadPending = false;
    std::function<double()> m_clock;

    b2World* m_world = nullptr;
    b2Body* m_groundBody = nullptr;
    b2MouseJoint* m_mouseJoint = nullptr;
    std::vector<b2Body*> m_bodies;
    std::vector<b2Joint*> m_joints;
    std::vector<b2Fixture*> m_fixtures;
    std::vector<SceneCodecImage*> m_images;
    struct NamedBody
    {
        b2Body* body;
        QString name; // as a warning names it: "body wheel (id 3)"
    };
    std::vector<NamedBody> m_namedBodies;

    int m_positionIterations = 3;
    int m_velocityIterations = 8;
    float m_stepsPerSecond = 60;
    bool m_showInfo;
    bool m_playing = false;
    bool m_outOfRange = false;
    QString m_outOfRangeBody;
    bool m_pastPairsLimit = false;
    bool m_speedModified = false;
    float m_speedFactor = 1;
    float m_timerStepsPerSecond = -1;
    int m_stepIntervalMs = 16;
    float m_skippedSteps = 0;
    bool m_showReferenceGrid;
    bool m_showBackingImages;
    bool m_showBodyImages;
    bool m_showFixtures;
    bool m_showBodyNubs;
    bool m_showJointNubs;
    bool m_showRuler;
};

#endif
