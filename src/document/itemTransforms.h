#ifndef ITEMTRANSFORMS_H
#define ITEMTRANSFORMS_H

#include "app/kelpmath.h"
#include "document/editTypes.h"
#include "items/ItemOrder.h"
#include "items/MetaVertex.h"

#include <box2d/box2d.h>

#include <QString>

#include <cmath>
#include <cstdint>
#include <set>

class EditorDocument;
class MetaFixture;
class MetaItem;

// Turns and scalings of scene items as undo steps: each call is one nested
// undo macro around the document's recorded setters, one setter call per
// item, so the step replays and undoes through the setters' script texts.
// The editor view's tools, the scripts' scale and rotate functions and the
// building of object instances share them. No function here rebuilds the
// queued fixtures: the caller does when it is done.

// What the editor view, the scripts and the object instances log when a
// scale is refused because a factor is 0.
QString scalingIgnoredZeroFactorText();

// The values a transform would give, checked before anything changes against
// what the setters take and the scene readers keep as written: points
// (positions, anchors, centres, fixture vertices) and shape radii within the
// scene's coordinate limit, other sizes and angles finite. A transform that
// fails is refused whole, so that no item is left half moved.
class TransformFit
{
public:
    void point(b2Vec2 p) { m_fits = m_fits && isScenePoint(p); }
    void coordinate(float v) { m_fits = m_fits && isSceneCoordinate(v); }
    void size(float v) { m_fits = m_fits && std::isfinite(v); }
    void angle(float v) { m_fits = m_fits && std::isfinite(v); }
    // A shape radius times a factor (a mirror's is negative).
    void radius(float v) { coordinate(std::fabs(v)); }
    // The fixture's vertices through mat, in its body's frame or in the world
    // (each vertex is kept in its body's frame: that is what is checked).
    void vertices(MetaFixture* fixture, const b2Mat33& mat, bool inWorldSpace);
    // False, with one WARNING naming the transform ("translation") and
    // counted with the setters' refused values, when a value failed.
    bool accepted(const QString& transform) const;

private:
    bool m_fits = true;
};

// Whether moving the edit method's selected fixtures (EM_FIXTURE) or
// vertices (EM_VERTEX) by the world offset d keeps every vertex within the
// rule; when not, the one WARNING, so that the window moves them all or
// none, as the scripts' translate does. True for other methods.
bool selectedOutlinesFitTranslation(EditorDocument* doc, _editMethod method, b2Vec2 d);

// "translation of %1 %2" and its siblings for count items of the method:
// the kind word singular below 2, the image, sampler and object words
// translated; the JOINT method says "joint anchor"/"joint anchors".
QString transformStepText(const char* pattern, int count, _editMethod method);

// Turns the edit method's selection by angle (radians) about centre; the
// WORLD method turns the gravity. bits is the gesture's control word: in the
// JOINT method its axis (0x8000), limit (0x2000, 0x4000) and anchor (0x200,
// 0x400) bits choose what turns. True, doing nothing, for an angle of
// exactly 0; false for no document or an unknown method.
bool acceptRotate(EditorDocument* doc, _editMethod method, uint32_t bits, b2Vec2 centre, float angle);

// Scales the edit method's selection about centre by the factor per world
// axis. bits: 0x4 only X is scaled, 0x8 only Y (a negative factor on that
// axis mirrors). True, doing nothing, for the factor (1, 1) and for a zero
// factor on either axis (which would collapse the selection; logged as a
// WARNING); false for the JOINT and WORLD methods.
bool acceptScale(EditorDocument* doc, _editMethod method, uint32_t bits, b2Vec2 centre, b2Vec2 factor);

// The per-kind scalings (sets hold items of the kind only). size is the
// factor of values with one size (radii, lengths, image scale, sampler
// height); xFlag and yFlag say that only that axis is scaled, so that a
// negative factor on it is a mirror. Each returns true. Scaled bodies carry
// their fixtures, images, samplers and joint anchors; distance and rope
// lengths take |size|, prismatic translation limits the scale along the
// joint's axis; a mirror swaps and negates revolute limits and negates
// revolute and wheel motor speeds and every reference angle (revolute,
// prismatic, weld, and a motor joint's angular offset).
bool scaleBodies(EditorDocument* doc, const ItemSet<MetaItem>& bodies, b2Vec2 centre, b2Vec2 factor, float size,
                 bool xFlag, bool yFlag);
bool scaleBodies_nonMirrored(EditorDocument* doc, const ItemSet<MetaItem>& bodies, b2Vec2 centre, b2Vec2 factor,
                             float size, bool xFlag, bool yFlag);
bool scaleBodies_mirrored(EditorDocument* doc, const ItemSet<MetaItem>& bodies, b2Vec2 centre, b2Vec2 factor,
                          float size, bool xFlag, bool yFlag);
bool scaleFixtures(EditorDocument* doc, const ItemSet<MetaItem>& fixtures, b2Vec2 centre, b2Vec2 factor, float size,
                   bool xFlag, bool yFlag);
bool scaleVertices(EditorDocument* doc, const std::set<MetaVertex>& vertices, b2Vec2 centre, b2Vec2 factor);
bool scaleImages(EditorDocument* doc, const ItemSet<MetaItem>& images, b2Vec2 centre, b2Vec2 factor, float size,
                 bool xFlag, bool yFlag);
bool scaleSamplers(EditorDocument* doc, const ItemSet<MetaItem>& samplers, b2Vec2 centre, b2Vec2 factor, float size,
                   bool xFlag, bool yFlag);
bool scaleObjects(EditorDocument* doc, const ItemSet<MetaItem>& objects, b2Vec2 centre, float size);

// What an object item makes of the scene it places (doc, a copy of it): the
// scale tool's mirror along X about the origin when flip is set, its uniform
// scale about the origin (0 included, which the tools refuse), then the
// rotate tool's turn about the origin and a move by position, of every body
// with what it carries and of every image without a body (mirrored as the
// bodies' images are). A negative scale is its size turned half round. The
// joints the tools do not edit (a raw scene's pulley, mouse and gear joints)
// are placed after, as placeUnsupportedJoints says. Starting velocities and
// linear motor speeds are world values: they stay as the tools leave them.
// Selects the bodies and those images; each step is a macro, recorded only
// while recording is on; the fixtures are queued, not rebuilt.
void placeScene(EditorDocument* doc, b2Vec2 position, float angle, float scale, bool flip);

// A mirrored body's angle: -angle for a mirror along X, else pi - angle.
float getNewBodyAngle(float angle, bool xFlag, bool yFlag);

// 2-D transforms (kelpmath's b2Mat33 convention) about a point.
b2Mat33 translationMatrix(b2Vec2 offset);
b2Mat33 rotationAbout(b2Vec2 centre, float angle);
b2Mat33 scalingAbout(b2Vec2 centre, b2Vec2 factor);
// The same motion as rotationAbout(centre, angle) in world space, for values
// kept in the frame of a body at xf.
b2Mat33 rotationAboutInBodyFrame(const b2Transform& xf, b2Vec2 centre, float angle);

#endif
