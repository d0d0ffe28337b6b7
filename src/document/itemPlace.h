#ifndef ITEMPLACE_H
#define ITEMPLACE_H

#include <QString>

class EditorDocument;
class MetaFixture;
class MetaImage;

// An item of the scene as the messages about its records name it: by its
// name, by its ID where it has none ("image 'crate'", "image 3"); a fixture
// with its body ("fixture 'wheel' of body 'car'").
QString fixturePlace(EditorDocument* doc, MetaFixture* fixture);
QString imagePlace(EditorDocument* doc, MetaImage* image);

#endif
