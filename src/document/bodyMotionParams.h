#ifndef BODYMOTIONPARAMS_H
#define BODYMOTIONPARAMS_H

#include <box2d/b2_math.h>

// The motion state of one body, saved before a scripted step moves it.
struct bodyMotionParams
{
    b2Vec2 position;
    b2Vec2 linearVelocity;
    float angle;
    float angularVelocity;
};

#endif
