/*
 * Resolves an item's body reference in one of two ways: by position among the bodies just pasted,
 * or by ID in the document.
 */
#include "document/referencedBody.h"

#include "document/EditorDocument.h"
#include "items/itemJsonRead.h"

#include <algorithm>
#include <string>

namespace {
bool present(const Json::Value& value, const char* key)
{
    return value.isObject() && value.isMember(key) && !value[key].isNull();
}
} // namespace

MetaBody* findReferencedBody(EditorDocument* doc, const Json::Value& value, const char* idKey,
                             const Json::Value* clipboardRoot, const std::vector<MetaBody*>* pastedBodies,
                             const char* kind, int* namedId)
{
    if (namedId)
        *namedId = 0;
    const JsonReadRule rule = kind ? itemJsonRule(kind) : JsonReadRule();
    const std::string copyKey = std::string(idKey) + "-copy";
    // Looked at in place: get() would copy every pasted body for each item.
    const bool pasting = clipboardRoot && pastedBodies && present(*clipboardRoot, "metabody");
    if (pasting && present(value, copyKey.c_str())) {
        // The default of -1 falls outside the range: with 3 pasted bodies, 0 to 2 pick one, while
        // -1 or 3 gives null without trying the ID.
        const int index = readJsonInt(value, copyKey.c_str(), -1, rule);
        if (index < 0 || index >= (int)pastedBodies->size())
            return nullptr;
        return (*pastedBodies)[(size_t)index];
    }
    const int id = readJsonInt(value, idKey, 0, rule);
    // A negative ID is reported as 0 and not looked up, since the cast would turn it into a huge
    // number.
    if (namedId)
        *namedId = std::max(id, 0);
    return id > 0 ? doc->getBodyByID((unsigned long)id) : nullptr;
}
