#pragma once
// The XML document model: a tree of nodes under a document, built from an XmlReader by
// ReadDom. Lookups by element or attribute name ignore ASCII letter case, and the first of
// several equal names wins. A node owns its children, its strings and its attribute list.
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::XML {

class XmlReader;
class IDomContentHandler;
class DomElement;

class DomNode {
public:
    using NodeList = kelvstl::list<DomNode*>;
    using NodeIterator = NodeList::iterator;

    // Nodes live in blocks that remember their allocator, so a plain delete always returns
    // them to the right heap; the allocation yields null when the allocator is out.
    static void* operator new(std::size_t size, uint32_t alignment, Zazi::Allocator::ICoreAllocator* allocator,
                              const char* allocationTag, uint32_t flags) noexcept;
    static void operator delete(void* node) noexcept;
    static void operator delete(void* node, uint32_t alignment, Zazi::Allocator::ICoreAllocator* allocator,
                                const char* allocationTag, uint32_t flags) noexcept;

    // Builds a node of class T from the allocator (null: the default one) under T's allocation
    // tag; null when it cannot be allocated.
    template <typename T, typename... Args>
    static T* Create(Zazi::Allocator::ICoreAllocator* allocator, Args&&... args);

    // A length of -1 takes the name up to its terminator; a null name is empty. A null
    // allocator means none yet: ReadDom hands its own to such a target.
    DomNode(int32_t type, const char* name, int32_t length, DomNode* parent,
            Zazi::Allocator::ICoreAllocator* allocator);
    DomNode(const DomNode&) = delete;
    DomNode& operator=(const DomNode&) = delete;
    virtual ~DomNode();

    // A copy of the node and its subtree from the node's allocator, with the source's parent;
    // null when the node itself cannot be allocated. A child that cannot be copied ends the
    // copying of children.
    virtual DomNode* Clone() const = 0;
    // Destroys every child.
    virtual void ClearChildren();
    virtual const kelvstl::string& GetName() const { return mName; }
    // The name string for comments, prologues, text, processing instructions and element and
    // attribute-list declarations; empty for every other node.
    virtual const kelvstl::string& GetValue() const;
    // Empties the output, then appends the value of every node of the subtree in document order.
    virtual void GetInnerText(kelvstl::string& output);
    // Hands the node (and an element or document its children) to the handler; returns the
    // handler's last answer, 1 meaning go on.
    virtual int32_t Iterate(IDomContentHandler* handler) = 0;

    // The first child, of any type, whose name equals the given one ignoring ASCII case; the
    // end of the child list when none does.
    NodeIterator FindChild(const char* name);
    // Without a check: callers test for type kXmlElement first.
    DomElement* AsDomElement();

    int32_t GetType() const { return mType; }
    DomNode* GetParent() const { return mParent; }
    void SetParent(DomNode* parent) { mParent = parent; }
    NodeList& GetChildren() { return mChildren; }
    const NodeList& GetChildren() const { return mChildren; }
    Zazi::Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    // Only for a node that has none yet; false when the name could not be moved over.
    bool SetAllocator(Zazi::Allocator::ICoreAllocator* allocator);
    // Takes ownership of the child and makes this node its parent; false (child not taken)
    // when the list cannot grow.
    bool AppendChild(DomNode* child);

protected:
    // Appends copies of this node's children to the copy, in order, until one fails.
    void CloneChildrenInto(DomNode* copy) const;
    static const kelvstl::string& EmptyString();

    int32_t mType;
    kelvstl::string mName;
    DomNode* mParent;
    NodeList mChildren;
    Zazi::Allocator::ICoreAllocator* mAllocator; // null until one is given
};

class DomDocument : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomDocument";
    explicit DomDocument(Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;
};

struct DomAttribute {
    kelvstl::string mName;
    kelvstl::string mValue;
};

class DomElement : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomElement";
    using AttributeList = kelvstl::list<DomAttribute>;
    using AttributeIterator = AttributeList::const_iterator;

    DomElement(const char* name, int32_t length, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator);
    ~DomElement() override;
    DomNode* Clone() const override;
    // Also drops the attributes.
    void ClearChildren() override;
    int32_t Iterate(IDomContentHandler* handler) override;

    // In document order, duplicates kept; a shared empty list while the element has none.
    const AttributeList& GetAttributes() const;
    // Makes the (empty) list when the element has none, then answers the first attribute whose
    // name equals the given one ignoring ASCII case, or GetAttributes().end().
    AttributeIterator FindAttribute(const char* name);
    bool HasAttributeList() const { return mAttributes != nullptr; }
    // That attribute's value, or null.
    const char* GetAttribute(const char* name);
    // Appends an attribute; false when it cannot be stored.
    bool AddAttribute(const char* name, const char* value);

private:
    bool MakeAttributeList();
    void FreeAttributeList();

    AttributeList* mAttributes = nullptr;
};

class DomComment : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomComment";
    DomComment(const char* text, int32_t length, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;
};

// The XML declaration. It carries the comment's type number: tell the two apart by name.
class DomPrologue : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomPrologue";
    DomPrologue(const char* version, const char* encoding, const char* standalone, DomNode* parent,
                Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;

    const kelvstl::string& GetVersion() const { return mVersion; }
    const kelvstl::string& GetEncoding() const { return mEncoding; }
    const kelvstl::string& GetStandalone() const { return mStandalone; }

private:
    kelvstl::string mVersion;
    kelvstl::string mEncoding;
    kelvstl::string mStandalone;
};

class DomCharacterData : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomCharacterData";
    DomCharacterData(const char* text, int32_t length, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;
};

class DomProcessingInstruction : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomProcessingInstruction";
    DomProcessingInstruction(const char* target, const char* data, int32_t dataLength, DomNode* parent,
                             Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;

    const kelvstl::string& GetData() const { return mData; }

private:
    kelvstl::string mData;
};

class DomEntityRef : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomEntityRef";
    DomEntityRef(const char* name, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;
};

// DOCTYPE, ENTITY, ELEMENT, ATTLIST and NOTATION declarations (types 10 to 14).
class DomDeclaration : public DomNode {
public:
    static constexpr const char* kAllocationTag = "KorXml/DomDeclaration";
    DomDeclaration(int32_t type, const char* keyword, DomNode* parent, Zazi::Allocator::ICoreAllocator* allocator);
    DomNode* Clone() const override;
    int32_t Iterate(IDomContentHandler* handler) override;
};

// Reads nodes from the reader until it stops and builds them under the target. True when the
// reader ended without an error; false on a reader error or when a node cannot be allocated.
// Nodes built so far stay in the tree either way.
bool ReadDom(XmlReader* reader, DomNode* target);

template <typename T, typename... Args>
T* DomNode::Create(Zazi::Allocator::ICoreAllocator* allocator, Args&&... args) {
    // The strings of a node allocate in its constructor; a failure there means no node.
    try {
        return new (alignof(T), allocator, T::kAllocationTag, 0) T(static_cast<Args&&>(args)...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Zazi::XML
