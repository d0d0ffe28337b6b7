#ifndef ITEMPLACE_H
#define ITEMPLACE_H

#include <QString>

class EditorDocument;
class MetaBody;
class MetaFixture;
class MetaImage;
class MetaJoint;

// An item of the scene as the messages about its records name it: by its
// name, by its ID where it has none ("image 'crate'", "image 3"); a fixture
// with its body ("fixture 'wheel' of body 'car'").
QString bodyPlace(EditorDocument* doc, MetaBody* body);
QString fixturePlace(EditorDocument* doc, MetaFixture* fixture);
QString imagePlace(EditorDocument* doc, MetaImage* image);
QString jointPlace(EditorDocument* doc, MetaJoint* joint);

#endif
