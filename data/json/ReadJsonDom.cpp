#include "data/json/ReadJsonDom.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"

#include <new>
#include <stdexcept>
#include <vector>

namespace Zazi::Json {

namespace {

const char kScratchTag[] = "ZaziJSON/ReadJsonDom";

// Builds the tree. The members and elements of the containers still open wait in two shared
// stacks and move into their container's list in one piece when it closes, so each list is
// allocated once at its final size instead of being regrown and copied member by member; the
// tree that comes out is the same. After an error every open container gets what it had so far,
// so a failed read leaves the partial tree callers expect (a member whose value never came
// stays without a node).
class DomBuilder {
public:
    DomBuilder(JsonReader* reader, JsonDomDocument* document)
        : mReader(reader),
          mDocument(document),
          mAllocator(document->GetAllocator()),
          mFrames(kelvstl::allocator<Frame>(mAllocator, kScratchTag)),
          mElements(kelvstl::allocator<JsonDomNode*>(mAllocator, kScratchTag)),
          mMembers(kelvstl::allocator<JsonDomObjectValue>(mAllocator, kScratchTag)) {}

    ~DomBuilder() {
        CloseAll();
        JsonDomNode::DestroyNode(mLoose);
    }

    uint32_t Run() {
        try {
            mFrames.push_back(Frame{mDocument, 0});
            while (Step()) {
            }
        } catch (const std::bad_alloc&) {
            // A list or a text could not grow.
            mReader->SetError(JsonReader::kErrorAllocation);
        }
        CloseAll();
        return mReader->GetError();
    }

private:
    struct Frame {
        JsonDomNode* mContainer;
        size_t mStart; // where its pending members or elements begin
    };

    bool Fail(uint32_t error) {
        mReader->SetError(error);
        return false;
    }

    // One event; false once the read is over.
    bool Step() {
        const EventType event = mReader->Read();
        switch (event) {
        case kEventError:
        case kEventEndDocument:
            return false;
        case kEventNone:
        case kEventBeginDocument:
            return true;
        case kEventInteger:
        case kEventDouble:
        case kEventBool:
        case kEventString:
        case kEventNull:
        case kEventBeginObject:
        case kEventBeginArray:
            return AddValue(event);
        case kEventEndObject:
        case kEventEndArray:
            // The document's own frame only closes at the end.
            if (mFrames.size() > 1) {
                Close(mFrames.back());
                mFrames.pop_back();
            }
            return true;
        case kEventObjectValue: {
            if (mFrames.back().mContainer->mKind != JsonDomNode::kKindObject) return Fail(JsonReader::kErrorInternal);
            size_t length = 0;
            const char* name = mReader->GetString(&length);
            // With its length, so a name keeps a zero byte an escape put into it.
            mMembers.emplace_back(name, length, mAllocator, 0u);
            return true;
        }
        default:
            return Fail(JsonReader::kErrorInternal);
        }
    }

    bool AddValue(EventType event) {
        // Every node comes from the document's allocator.
        mLoose = mDocument->CreateNode(event);
        if (!mLoose) return Fail(JsonReader::kErrorAllocation);
        switch (event) {
        case kEventInteger: static_cast<JsonDomInteger*>(mLoose)->mValue = mReader->GetInteger(); break;
        case kEventDouble: static_cast<JsonDomDouble*>(mLoose)->mValue = mReader->GetDouble(); break;
        case kEventBool: static_cast<JsonDomBool*>(mLoose)->mValue = mReader->GetBool(); break;
        // A string value ends at its first zero byte, whatever an escape put behind it.
        case kEventString: mLoose->AsJsonDomString()->mValue.assign(mReader->GetString()); break;
        default: break;
        }

        const Frame& frame = mFrames.back();
        JsonDomNode* node = mLoose;
        node->mParent = frame.mContainer;
        if (frame.mContainer->mKind == JsonDomNode::kKindObject) {
            // The value of the member named last; the reader's grammar guarantees there is one.
            if (mMembers.size() <= frame.mStart || mMembers.back().mNode) return Fail(JsonReader::kErrorInternal);
            mMembers.back().mNode = node;
        } else {
            mElements.push_back(node);
        }
        mLoose = nullptr;
        if (event == kEventBeginObject || event == kEventBeginArray) {
            const size_t start = event == kEventBeginObject ? mMembers.size() : mElements.size();
            mFrames.push_back(Frame{node, start});
        }
        return true;
    }

    // Moves a container's pending members or elements into its list. Should even that list not
    // be had, the pending nodes are destroyed: the read has failed by then anyway.
    void Close(const Frame& frame) noexcept {
        if (frame.mContainer->mKind == JsonDomNode::kKindObject) {
            JsonDomObject::MemberList& list = frame.mContainer->AsJsonDomObject()->mMembers;
            if (Reserve(list, mMembers.size() - frame.mStart)) {
                for (size_t i = frame.mStart; i < mMembers.size(); ++i) list.push_back(std::move(mMembers[i]));
            } else {
                mReader->SetError(JsonReader::kErrorAllocation);
            }
            mMembers.erase(mMembers.begin() + static_cast<ptrdiff_t>(frame.mStart), mMembers.end());
        } else {
            JsonDomArray::ElementList& list = frame.mContainer->AsJsonDomArray()->mElements;
            if (Reserve(list, mElements.size() - frame.mStart)) {
                list.insert(list.end(), mElements.begin() + static_cast<ptrdiff_t>(frame.mStart), mElements.end());
            } else {
                mReader->SetError(JsonReader::kErrorAllocation);
                for (size_t i = frame.mStart; i < mElements.size(); ++i) JsonDomNode::DestroyNode(mElements[i]);
            }
            mElements.resize(frame.mStart);
        }
    }

    template <typename List>
    static bool Reserve(List& list, size_t more) noexcept {
        if (more == 0) return true;
        try {
            list.reserve(list.size() + more);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
        return true;
    }

    // Innermost first: each container lands in its parent's pending list before that one closes.
    void CloseAll() noexcept {
        while (!mFrames.empty()) {
            Close(mFrames.back());
            mFrames.pop_back();
        }
    }

    JsonReader* mReader;
    JsonDomDocument* mDocument;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    std::vector<Frame, kelvstl::allocator<Frame>> mFrames;
    std::vector<JsonDomNode*, kelvstl::allocator<JsonDomNode*>> mElements;
    std::vector<JsonDomObjectValue, kelvstl::allocator<JsonDomObjectValue>> mMembers;
    // A node made but not yet in the tree.
    JsonDomNode* mLoose = nullptr;
};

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
    // so there is none to hand over from the reader.
    DomBuilder builder(reader, document);
    return builder.Run();
}

} // namespace Zazi::Json
