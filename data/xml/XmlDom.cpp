/*
 * Holds an XML document as a tree of nodes, builds it from a reader and walks it for a content
 * handler. ReadDom pulls one item after another from the reader, makes a node for it and appends
 * it to the element that is open at that moment. A parent owns its children: clearing or deleting
 * it deletes the whole branch below. Nodes and attribute lists come from the allocator the tree
 * was given, and most failures to get memory show up as null or false. Iterate runs depth first,
 * and the handler's return value 1 means go on.
 */
#include "data/xml/XmlDom.h"

#include "data/xml/XmlDomContentHandler.h"
#include "data/xml/XmlReader.h"
#include "runtime/ZoneObject.h"

#include <cstring>
#include <utility>

namespace Zazi::XML {

namespace {

constexpr const char kNameTag[] = "KorXml/DomNode/Name";
constexpr const char kChildrenTag[] = "KorXml/DomNode/Children";
constexpr const char kAttributeListTag[] = "KorXml/DomAttributeList";
constexpr const char kPrologue[] = "KorXml/DomPrologue";

// Touches A to Z alone, so the bytes of longer UTF-8 characters compare exactly. 'Q' is 81, and 81
// - 65 + 97 = 113 is 'q'.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const kelvstl::string& text, const char* name, size_t nameLength) {
    // The length check comes first, so a prefix does not match: "Enum" equals "ENUM" but not
    // "Enums". It also keeps the loop inside both texts.
    if (text.size() != nameLength) return false;
    for (size_t i = 0; i < nameLength; ++i) {
        if (LowerAscii(text[i]) != LowerAscii(name[i])) return false;
    }
    return true;
}

// The node constructors take an int32 length in which a negative value means zero-terminated.
int32_t LengthOf(const kelvstl::string& text) { return static_cast<int32_t>(text.size()); }

} // namespace

// ---------------------------------------------------------------------------------------------
// DomNode

void* DomNode::operator new(std::size_t size, uint32_t alignment, Zazi::Allocator::ICoreAllocator* allocator,
                            const char* allocationTag, uint32_t flags) noexcept {
    // Because this operator is noexcept, a null from it makes the new expression yield null
    // without running the constructor. That is why the callers of Create test for null.
    return Zazi::Allocator::ZoneObject::operator new(size, alignment, allocator, allocationTag, flags);
}

void DomNode::operator delete(void* node) noexcept { Zazi::Allocator::ZoneObject::operator delete(node); }

// The counterpart of the placement new above, which the language calls when a constructor throws
// after the memory was obtained.
void DomNode::operator delete(void* node, uint32_t, Zazi::Allocator::ICoreAllocator*, const char*, uint32_t) noexcept {
    Zazi::Allocator::ZoneObject::operator delete(node);
}

DomNode::DomNode(int32_t type, const char* name, int32_t length, DomNode* parent,
                 Zazi::Allocator::ICoreAllocator* allocator)
    : mType(type),
      mName(kelvstl::allocator<char>(allocator, kNameTag)),
      mParent(parent),
      mChildren(kelvstl::allocator<DomNode*>(allocator, kChildrenTag)),
      mAllocator(allocator) {
    // A negative length means the name ends at its zero byte; otherwise exactly length bytes are
    // taken, zero bytes included. For comments and character data mName holds the text itself.
    if (name) {
        if (length < 0) mName.assign(name);
        else mName.assign(name, static_cast<size_t>(length));
    }
}

// Takes the children with it, and through their own destructors everything below them. The
// attributes of an element are already gone by now, since the destructor of the derived class runs
// first.
DomNode::~DomNode() { DomNode::ClearChildren(); }

// A deleted child does not remove itself from its parent's list, so the list has to be emptied
// here before anyone walks it again.
void DomNode::ClearChildren() {
    for (DomNode* child : mChildren) delete child;
    mChildren.clear();
}

// Callers get a reference, so the empty text must outlive the call; one shared static serves them.
const kelvstl::string& DomNode::EmptyString() {
    static const kelvstl::string empty;
    return empty;
}

const kelvstl::string& DomNode::GetValue() const {
    // These types keep their content in mName, so it doubles as their value. An element answers
    // with the empty text, because its mName is a tag name and its text lies in child nodes.
    switch (mType) {
    case kXmlComment:
    case kXmlCharacterData:
    case kXmlProcessingInstruction:
    case kXmlDeclaration:
    case kXmlElementDecl:
    case kXmlAttlistDecl: return mName;
    default: return EmptyString();
    }
}

void DomNode::GetInnerText(kelvstl::string& output) {
    // The generator is handed the caller's string to write to, so whatever it held before is
    // removed first.
    output.clear();
    InnerTextGenerator generator(&output);
    Iterate(&generator);
}

// Looks at direct children only and returns the first match, with ASCII case ignored. The end
// iterator means not found or a null name. Since mName is compared whatever the node type, a text
// node reading like the name matches too; check the type before treating the result as an element.
DomNode::NodeIterator DomNode::FindChild(const char* name) {
    if (!name) return mChildren.end();
    const size_t length = std::strlen(name);
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (EqualsIgnoringCase((*it)->mName, name, length)) return it;
    }
    return mChildren.end();
}

// There is no check of the type here: the caller must know that the node is an element.
DomElement* DomNode::AsDomElement() { return static_cast<DomElement*>(this); }

bool DomNode::SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) {
    // An allocator can be given once. Later calls succeed only if they name the one already in
    // use, since the node's memory has come from it.
    if (mAllocator || !allocator) return mAllocator == allocator;
    try {
        kelvstl::string name(mName.data(), mName.size(), kelvstl::allocator<char>(allocator, kNameTag));
        // Children already linked stay with the list that holds them.
        if (mChildren.empty()) mChildren = NodeList(kelvstl::allocator<DomNode*>(allocator, kChildrenTag));
        mName = std::move(name);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set last, so that after a failed allocation the node still counts as having no allocator and
    // the call can be repeated.
    mAllocator = allocator;
    return true;
}

// On success this node owns the child and will delete it. On false the child still belongs to the
// caller, who has to delete it. The list of a former parent is not touched, so a child must be
// taken out there first or it would be deleted twice.
bool DomNode::AppendChild(DomNode* child) {
    if (!child) return false;
    try {
        mChildren.push_back(child);
    } catch (const std::bad_alloc&) {
        return false;
    }
    child->mParent = this;
    return true;
}

void DomNode::CloneChildrenInto(DomNode* copy) const {
    for (const DomNode* child : mChildren) {
        // The clone starts out with the original's parent; AppendChild then points it to the copy.
        DomNode* childCopy = child->Clone();
        if (!childCopy) return;
        if (!copy->AppendChild(childCopy)) {
            delete childCopy;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// DomDocument

DomDocument::DomDocument(Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlBeginDocument, nullptr, 0, nullptr, allocator) {}

DomNode* DomDocument::Clone() const {
    // The first argument tells Create where to allocate, the second goes to the constructor. The
    // constructor takes no parent, so it is carried over by hand below.
    DomDocument* copy = Create<DomDocument>(mAllocator, mAllocator);
    if (!copy) return nullptr;
    copy->mParent = mParent;
    CloneChildrenInto(copy);
    return copy;
}

// The children are visited while each returns 1, and a different value from BeginDocument skips
// them. EndDocument is called in either case, so a handler can rely on its begin and end calls
// being paired.
int32_t DomDocument::Iterate(IDomContentHandler* handler) {
    if (!handler) return 0;
    if (handler->BeginDocument(this) == 1) {
        for (DomNode* child : mChildren) {
            if (child->Iterate(handler) != 1) break;
        }
    }
    return handler->EndDocument(this);
}

// ---------------------------------------------------------------------------------------------
// DomElement

DomElement::DomElement(const char* name, int32_t length, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlElement, name, length, parent, allocator) {}

DomElement::~DomElement() { FreeAttributeList(); }

DomNode* DomElement::Clone() const {
    // The copy names the same parent but is not in that parent's list, so it belongs to the caller
    // until it is appended somewhere. The name is passed with its length, which keeps zero bytes
    // inside it.
    DomElement* copy = Create<DomElement>(mAllocator, mName.data(), LengthOf(mName), mParent, mAllocator);
    if (!copy) return nullptr;
    if (mAttributes) {
        for (const DomAttribute& attribute : *mAttributes) {
            if (!copy->AddAttribute(attribute.mName.c_str(), attribute.mValue.c_str())) {
                // The copy is not linked anywhere yet, so deleting it here also frees the
                // attributes added so far.
                delete copy;
                return nullptr;
            }
        }
    }
    CloneChildrenInto(copy);
    return copy;
}

// Clearing an element drops its attributes along with the children; the base version, which the
// destructor of DomNode calls, leaves them alone.
void DomElement::ClearChildren() {
    DomNode::ClearChildren();
    FreeAttributeList();
}

// For an element a holding an empty b, the handler sees begin a, begin b, end b, end a. A value
// other than 1 from EndElement reaches the loop of the parent and ends the visit of the siblings
// that follow, while the parent still gets its own end call.
int32_t DomElement::Iterate(IDomContentHandler* handler) {
    if (!handler) return 0;
    if (handler->BeginElement(this) == 1) {
        for (DomNode* child : mChildren) {
            if (child->Iterate(handler) != 1) break;
        }
    }
    return handler->EndElement(this);
}

// The list is made on first use, so an element that is read without attributes and never searched
// carries just a null pointer.
bool DomElement::MakeAttributeList() {
    if (mAttributes) return true;
    void* memory = Zazi::Allocator::ZoneObject::operator new(sizeof(AttributeList), alignof(AttributeList), mAllocator,
                                                             kAttributeListTag, 0);
    if (!memory) return false;
    mAttributes = new (memory) AttributeList(kelvstl::allocator<DomAttribute>(mAllocator, kAttributeListTag));
    return true;
}

void DomElement::FreeAttributeList() {
    if (!mAttributes) return;
    // The list was constructed in memory obtained separately, so its destructor is called by hand
    // before the memory goes back. Setting the pointer to null makes a second call harmless and
    // lets MakeAttributeList start over.
    mAttributes->~AttributeList();
    Zazi::Allocator::ZoneObject::operator delete(mAttributes);
    mAttributes = nullptr;
}

const DomElement::AttributeList& DomElement::GetAttributes() const {
    // Stands in for a missing list, so callers can loop or take end() without testing for null.
    static const AttributeList empty;
    return mAttributes ? *mAttributes : empty;
}

DomElement::AttributeIterator DomElement::FindAttribute(const char* name) {
    // Making the list first keeps the returned iterator and a later GetAttributes().end() on the
    // same list. Should that fail, both come from the shared empty list and still compare
    // correctly.
    MakeAttributeList();
    const AttributeList& attributes = GetAttributes();
    if (!name) return attributes.end();
    const size_t length = std::strlen(name);
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (EqualsIgnoringCase(it->mName, name, length)) return it;
    }
    return attributes.end();
}

const char* DomElement::GetAttribute(const char* name) {
    const AttributeIterator it = FindAttribute(name);
    // The text belongs to the attribute, so the pointer must not be used after the element or its
    // attributes are cleared. Null means there is no such attribute; one with an empty value gives
    // "".
    return it == GetAttributes().end() ? nullptr : it->mValue.c_str();
}

bool DomElement::AddAttribute(const char* name, const char* value) {
    if (!MakeAttributeList()) return false;
    try {
        const kelvstl::allocator<char> allocator(mAllocator, kAttributeListTag);
        // Nothing looks for an attribute of the same name, so duplicates are kept in order and
        // FindAttribute returns the first. A null name or value is stored as empty text.
        mAttributes->push_back(DomAttribute{kelvstl::string(name ? name : "", allocator),
                                            kelvstl::string(value ? value : "", allocator)});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Leaf nodes

DomComment::DomComment(const char* text, int32_t length, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlComment, text, length, parent, allocator) {}

DomNode* DomComment::Clone() const {
    // Passing the stored length instead of relying on the terminator copies the text in full, even
    // with a zero byte inside.
    return Create<DomComment>(mAllocator, mName.data(), LengthOf(mName), mParent, mAllocator);
}

int32_t DomComment::Iterate(IDomContentHandler* handler) { return handler ? handler->Comment(this) : 0; }

DomPrologue::DomPrologue(const char* version, const char* encoding, const char* standalone, DomNode* parent,
                         Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlComment, "xml", -1, parent, allocator),
      mVersion(version ? version : "", kelvstl::allocator<char>(allocator, kPrologue)),
      mEncoding(encoding ? encoding : "", kelvstl::allocator<char>(allocator, kPrologue)),
      mStandalone(standalone ? standalone : "", kelvstl::allocator<char>(allocator, kPrologue)) {}

DomNode* DomPrologue::Clone() const {
    return Create<DomPrologue>(mAllocator, mVersion.c_str(), mEncoding.c_str(), mStandalone.c_str(), mParent,
                               mAllocator);
}

int32_t DomPrologue::Iterate(IDomContentHandler* handler) { return handler ? handler->Prologue(this) : 0; }

DomCharacterData::DomCharacterData(const char* text, int32_t length, DomNode* parent,
                                   Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlCharacterData, text, length, parent, allocator) {}

DomNode* DomCharacterData::Clone() const {
    return Create<DomCharacterData>(mAllocator, mName.data(), LengthOf(mName), mParent, mAllocator);
}

int32_t DomCharacterData::Iterate(IDomContentHandler* handler) { return handler ? handler->CharacterData(this) : 0; }

DomProcessingInstruction::DomProcessingInstruction(const char* target, const char* data, int32_t dataLength,
                                                   DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlProcessingInstruction, target, -1, parent, allocator),
      mData(kelvstl::allocator<char>(allocator, kNameTag)) {
    // The target goes to mName and is read up to its zero byte, while the data has a length of its
    // own, where a negative value again means zero-terminated.
    if (data) {
        if (dataLength < 0) mData.assign(data);
        else mData.assign(data, static_cast<size_t>(dataLength));
    }
}

DomNode* DomProcessingInstruction::Clone() const {
    return Create<DomProcessingInstruction>(mAllocator, mName.c_str(), mData.data(), LengthOf(mData), mParent,
                                            mAllocator);
}

int32_t DomProcessingInstruction::Iterate(IDomContentHandler* handler) {
    return handler ? handler->ProcessingInstruction(this) : 0;
}

DomEntityRef::DomEntityRef(const char* name, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(kXmlEntityRef, name, -1, parent, allocator) {}

DomNode* DomEntityRef::Clone() const { return Create<DomEntityRef>(mAllocator, mName.c_str(), mParent, mAllocator); }

int32_t DomEntityRef::Iterate(IDomContentHandler* handler) { return handler ? handler->EntityRef(this) : 0; }

DomDeclaration::DomDeclaration(int32_t type, const char* keyword, DomNode* parent,
                               Zazi::Allocator::ICoreAllocator* allocator)
    : DomNode(type, keyword, -1, parent, allocator) {}

// One class serves several declaration types, so the type has to be passed on along with the
// keyword.
DomNode* DomDeclaration::Clone() const {
    return Create<DomDeclaration>(mAllocator, mType, mName.c_str(), mParent, mAllocator);
}

int32_t DomDeclaration::Iterate(IDomContentHandler* handler) { return handler ? handler->Declaration(this) : 0; }

// ---------------------------------------------------------------------------------------------
// Building a tree from a reader

bool ReadDom(XmlReader* reader, DomNode* target) {
    if (!reader || !target) return false;
    // A target without an allocator takes over the reader's; one that has its own keeps it, and
    // the new nodes follow the target.
    if (!target->GetAllocator() && !target->SetAllocator(reader->GetAllocator())) return false;
    Zazi::Allocator::ICoreAllocator* allocator = target->GetAllocator();

    // The container is the innermost open element. For a holding an empty b and then c with a
    // text, a becomes the container, b is appended without changing it, c becomes the container
    // and receives the text, and the two end tags lead back to a and then to the target.
    DomNode* container = target;
    while (reader->Read()) {
        DomNode* node = nullptr;
        const int32_t type = reader->GetNodeType();
        switch (type) {
        case kXmlElement: {
            DomElement* element = DomNode::Create<DomElement>(allocator, reader->GetName(), -1, container, allocator);
            if (!element) return false;
            if (!container->AppendChild(element)) {
                delete element;
                return false;
            }
            for (uint32_t i = 0; i < reader->GetAttributeCount(); ++i) {
                // The element is already in the tree, so it must not be deleted on failure; the
                // target owns it.
                if (!element->AddAttribute(reader->GetAttributeName(i), reader->GetAttributeValue(i))) return false;
            }
            // An empty element has no content to collect, so it does not become the container. If
            // it did, what follows it would end up inside it.
            if (!reader->IsEmptyElement()) container = element;
            continue;
        }
        case kXmlEndElement:
            // Never climbs above the target, whatever the reader had open before.
            if (container != target && container->GetParent()) container = container->GetParent();
            continue;
        case kXmlComment:
            node = DomNode::Create<DomComment>(allocator, reader->GetText(),
                                               static_cast<int32_t>(reader->GetTextLength()), container, allocator);
            break;
        case kXmlCharacterData:
            node = DomNode::Create<DomCharacterData>(allocator, reader->GetText(),
                                                     static_cast<int32_t>(reader->GetTextLength()), container,
                                                     allocator);
            break;
        case kXmlProcessingInstruction:
            node = DomNode::Create<DomProcessingInstruction>(allocator, reader->GetName(), reader->GetText(),
                                                             static_cast<int32_t>(reader->GetTextLength()), container,
                                                             allocator);
            break;
        // The quote characters are part of the stored values, so code that writes them out must
        // not add its own.
        case kXmlDeclaration:
            // The tree holds UTF-8 text of our own, whatever the source declared.
            node = DomNode::Create<DomPrologue>(allocator, "\"1.0\"", "\"UTF-8\"", "\"yes\"", container, allocator);
            break;
        case kXmlEntityRef:
            node = DomNode::Create<DomEntityRef>(allocator, reader->GetName(), container, allocator);
            break;
        case kXmlDoctype:
        case kXmlEntityDecl:
        case kXmlElementDecl:
        case kXmlAttlistDecl:
        case kXmlNotationDecl:
            // These five types share one node class, which keeps the type and the reader's name
            // for the item and nothing more of the declaration.
            node = DomNode::Create<DomDeclaration>(allocator, type, reader->GetName(), container, allocator);
            break;
        default: continue;
        }
        // Reached by the cases that made a leaf node; elements and end tags have gone on to the
        // next item with continue. Null here means there was no memory for the node.
        if (!node) return false;
        if (!container->AppendChild(node)) {
            delete node;
            return false;
        }
    }
    // Read also returns false when the input is faulty, so the error code decides. After a failure
    // the nodes built so far stay in the target, and the caller has to clear or delete it.
    return reader->GetError() == kXmlErrorNone;
}

} // namespace Zazi::XML
