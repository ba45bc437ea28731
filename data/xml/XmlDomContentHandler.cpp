/*
 * Gathers the text of a subtree: the callbacks that open or visit a node hand it to Append, which
 * adds its GetValue() to the shared output, while the two End callbacks add nothing because the
 * value was taken on the way in.
 */
#include "data/xml/XmlDomContentHandler.h"

#include "data/xml/XmlDom.h"

#include <new>

namespace Zazi::XML {

int32_t InnerTextGenerator::Append(DomNode* node) {
    // A null output or node adds nothing and lets the walk go on.
    if (!mOutput || !node) return 1;
    try {
        mOutput->append(node->GetValue());
    } catch (const std::bad_alloc&) {
        return 0; // out of memory: stop rather than hand back a text with holes in it
    }
    return 1;
}

int32_t InnerTextGenerator::BeginDocument(DomDocument* document) { return Append(document); }
int32_t InnerTextGenerator::EndDocument(DomDocument*) { return 1; }
int32_t InnerTextGenerator::BeginElement(DomElement* element) { return Append(element); }
int32_t InnerTextGenerator::EndElement(DomElement*) { return 1; }
int32_t InnerTextGenerator::CharacterData(DomNode* node) { return Append(node); }
int32_t InnerTextGenerator::Comment(DomNode* node) { return Append(node); }
int32_t InnerTextGenerator::ProcessingInstruction(DomNode* node) { return Append(node); }
int32_t InnerTextGenerator::EntityRef(DomNode* node) { return Append(node); }
int32_t InnerTextGenerator::Prologue(DomNode* node) { return Append(node); }
int32_t InnerTextGenerator::Declaration(DomNode* node) { return Append(node); }

} // namespace Zazi::XML
