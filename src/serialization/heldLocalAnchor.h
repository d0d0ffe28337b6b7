#ifndef HELDLOCALANCHOR_H
#define HELDLOCALANCHOR_H

#include <box2d/box2d.h>

// The local anchor the joint holds: A for which == 1, B for any other value.
// Exports write it as it is: the world anchor turned back into the body's
// frame rounds, by centimetres far from the origin. The pulley's too, which
// the engine keeps without giving it out; (0, 0) for the mouse and gear
// joints, whose records have no local anchors.
b2Vec2 heldLocalAnchor(b2Joint* joint, int which);

#endif
