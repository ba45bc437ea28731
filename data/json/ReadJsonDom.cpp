#include "data/json/ReadJsonDom.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"

#include <new>

namespace Zazi::Json {

namespace {

// Hangs a finished node into the container: appended to an array or the document, or made the
// value of the member the object named last. False when the object has no member waiting for
// a value, which the reader's grammar rules out.
bool Attach(JsonDomNode* container, JsonDomNode* node) {
    if (container->mKind == JsonDomNode::kKindObject) {
        JsonDomObject::MemberList& members = container->AsJsonDomObject()->mMembers;
        if (members.empty() || members.back().mNode) return false;
        node->mParent = container;
        members.back().mNode = node;
        return true;
    }
    node->mParent = container;
    container->AsJsonDomArray()->mElements.push_back(node);
    return true;
}

} // namespace

uint32_t ReadJsonDom(JsonReader* reader, JsonDomDocument* document) {
    if (!reader) return JsonReader::kErrorRead;
    if (!reader->GetStream()) {
        reader->SetError(JsonReader::kErrorRead);
        return reader->GetError();
    }
    if (!document) {
        reader->SetError(JsonReader::kErrorInternal);
        return reader->GetError();
    }
    // A document always carries an allocator (a null one becomes the default at construction),
    // so every node comes from the document's.
    Zazi::Allocator::ICoreAllocator* allocator = document->GetAllocator();

    JsonDomNode* container = document;
    // A node made but not yet in the tree; it has to be freed if a list cannot grow.
    JsonDomNode* loose = nullptr;
    try {
        for (;;) {
            const EventType event = reader->Read();
            switch (event) {
            case kEventError:
            case kEventEndDocument:
                return reader->GetError();
            case kEventBeginDocument:
            case kEventNone:
                break;
            case kEventInteger:
            case kEventDouble:
            case kEventBool:
            case kEventString:
            case kEventNull:
            case kEventBeginObject:
            case kEventBeginArray: {
                loose = document->CreateNode(event);
                if (!loose) {
                    reader->SetError(JsonReader::kErrorAllocation);
                    return reader->GetError();
                }
                switch (event) {
                case kEventInteger: static_cast<JsonDomInteger*>(loose)->mValue = reader->GetInteger(); break;
                case kEventDouble: static_cast<JsonDomDouble*>(loose)->mValue = reader->GetDouble(); break;
                case kEventBool: static_cast<JsonDomBool*>(loose)->mValue = reader->GetBool(); break;
                // A string value ends at its first zero byte, whatever an escape put behind it.
                case kEventString: loose->AsJsonDomString()->mValue.assign(reader->GetString()); break;
                default: break;
                }
                if (!Attach(container, loose)) {
                    JsonDomNode::DestroyNode(loose);
                    loose = nullptr;
                    reader->SetError(JsonReader::kErrorInternal);
                    return reader->GetError();
                }
                if (event == kEventBeginObject || event == kEventBeginArray) container = loose;
                loose = nullptr;
                break;
            }
            case kEventEndObject:
            case kEventEndArray:
                if (container->mParent) container = container->mParent;
                break;
            case kEventObjectValue: {
                if (container->mKind != JsonDomNode::kKindObject) {
                    reader->SetError(JsonReader::kErrorInternal);
                    return reader->GetError();
                }
                size_t length = 0;
                const char* name = reader->GetString(&length);
                JsonDomObject::MemberList& members = container->AsJsonDomObject()->mMembers;
                members.emplace_back(allocator, 0u);
                // With its length, so a name keeps a zero byte an escape put into it.
                members.back().mName.assign(name, length);
                break;
            }
            default:
                reader->SetError(JsonReader::kErrorInternal);
                return reader->GetError();
            }
        }
    } catch (const std::bad_alloc&) {
        // A member or element list, or a text, could not grow.
        JsonDomNode::DestroyNode(loose);
        reader->SetError(JsonReader::kErrorAllocation);
    }
    return reader->GetError();
}

} // namespace Zazi::Json
