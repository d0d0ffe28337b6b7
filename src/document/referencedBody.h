#ifndef REFERENCEDBODY_H
#define REFERENCEDBODY_H

#include <json/json.h>

#include <vector>

class EditorDocument;
class MetaBody;

// The body an item refers to under idKey ("body", "bodyA"...). While pasting
// (a clipboard root holding bodies, and the bodies made from it), the member
// "<idKey>-copy" picks a pasted body by its position instead; an index out of
// range gives none. namedId, when given, gets the ID looked up (0 when
// none was). A value that is no ID is told naming the record of kind, or not
// at all without a kind (the caller tells why it has no body).
MetaBody* findReferencedBody(EditorDocument* doc, const Json::Value& value, const char* idKey,
                             const Json::Value* clipboardRoot, const std::vector<MetaBody*>* pastedBodies,
                             const char* kind, int* namedId = nullptr);

#endif
