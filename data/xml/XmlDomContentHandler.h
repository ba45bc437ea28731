#pragma once
// Visitors over the XML document model, and the one that gathers a subtree's inner text.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::XML {

class DomDocument;
class DomElement;
class DomNode;

// Every slot returns 1 to go on; anything else stops the walk.
class IDomContentHandler {
public:
    virtual ~IDomContentHandler() = default;
    virtual int32_t BeginDocument(DomDocument* document) = 0;
    virtual int32_t EndDocument(DomDocument* document) = 0;
    virtual int32_t BeginElement(DomElement* element) = 0;
    virtual int32_t EndElement(DomElement* element) = 0;
    virtual int32_t CharacterData(DomNode* node) = 0;
    virtual int32_t Comment(DomNode* node) = 0;
    virtual int32_t ProcessingInstruction(DomNode* node) = 0;
    virtual int32_t EntityRef(DomNode* node) = 0;
    virtual int32_t Prologue(DomNode* node) = 0;
    virtual int32_t Declaration(DomNode* node) = 0;
};

// Appends the value of each visited node to the output string.
class InnerTextGenerator : public IDomContentHandler {
public:
    explicit InnerTextGenerator(kelvstl::string* output) : mOutput(output) {}

    int32_t BeginDocument(DomDocument* document) override;
    int32_t EndDocument(DomDocument* document) override;
    int32_t BeginElement(DomElement* element) override;
    int32_t EndElement(DomElement* element) override;
    int32_t CharacterData(DomNode* node) override;
    int32_t Comment(DomNode* node) override;
    int32_t ProcessingInstruction(DomNode* node) override;
    int32_t EntityRef(DomNode* node) override;
    int32_t Prologue(DomNode* node) override;
    int32_t Declaration(DomNode* node) override;

private:
    int32_t Append(DomNode* node);

    kelvstl::string* mOutput;
};

} // namespace Zazi::XML
