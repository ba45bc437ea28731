#pragma once
// The JSON document tree: one node class per value kind, objects as ordered lists of member
// entries, arrays as ordered lists of nodes. Every node allocates through its allocator and owns
// everything below it.
//
// Nodes are made with CreateNode (or Clone) from an allocator and returned to that allocator by
// DestroyNode; a document or a lone container may also live on the stack or inside an object.
//
// A tree read from text is carved from its document's zone instead (see JsonDomZone): such a
// node's allocator is still the document's, so that what CreateNode and Clone make from it is
// free-standing, but the node itself, its texts and its lists live until the document is
// cleared or destroyed. It may be moved about inside its document; to keep it beyond that, or
// to put it into another tree, take a Clone. Add to such a tree through its lists (or replace a
// member's node with one made by CreateNode of a node of the same tree), so that the document
// knows to take it down node by node.
//
// A node holds its kind and its value and nothing else: names live in the member entries, and a
// node knows no parent (whoever walks down to it knows where it came from). A number, a flag or
// a null is 8 or 16 bytes. A node finds its allocator in what it holds: a string in its text, a
// container in its list; a number, flag or null made by CreateNode or Clone keeps its allocator in
// the word in front of it, and one carved from a zone asks the zone it lies in.
#include "data/json/JsonDomList.h"
#include "data/json/JsonDomText.h"
#include "runtime/kelvstl/allocator.h"
#include "runtime/kelvstl/string.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Json {

class IJsonDomReaderCallback;
class JsonDomObject;
class JsonDomArray;
class JsonDomString;

class JsonDomNode {
public:
    // Node kinds; the numbers are the reader's event numbers of the same values.
    static constexpr int32_t kKindNone = 0; // a copy that failed half-way
    static constexpr int32_t kKindInteger = 2;
    static constexpr int32_t kKindDouble = 3;
    static constexpr int32_t kKindBool = 4;
    static constexpr int32_t kKindString = 5;
    static constexpr int32_t kKindNull = 6;
    static constexpr int32_t kKindDocument = 7;
    static constexpr int32_t kKindObject = 9;
    static constexpr int32_t kKindArray = 12;

    JsonDomNode(const JsonDomNode&) = delete;
    JsonDomNode& operator=(const JsonDomNode&) = delete;

    // The operations below act as the class the node was built as, whatever the type it is
    // called through. Nodes carry no table of virtual functions (a tree of small values is
    // mostly nodes); each operation looks at the class the node was built as instead, so the
    // node classes are not meant to be derived from outside this library.

    // A new node of the kind from this node's allocator, empty; null for a kind
    // that is no node kind or when the allocator is out.
    JsonDomNode* CreateNode(int32_t kind);
    // A deep copy from this node's allocator; null when any part of it could not
    // be made.
    JsonDomNode* Clone();
    // Empties whatever the node holds; numbers and booleans keep their value.
    void Clear();
    // Walks the node and everything below it through the callback; the last callback's answer.
    int32_t Iterate(IJsonDomReaderCallback* callback);

    // Views without a check: callers test mKind first.
    JsonDomObject* AsJsonDomObject();
    JsonDomArray* AsJsonDomArray();
    JsonDomString* AsJsonDomString();

    // For a node carved from a document's zone, the document's allocator. A number, flag or null
    // built by its constructor rather than by CreateNode or Clone has the default allocator.
    Zazi::Allocator::ICoreAllocator* GetAllocator() const { return JsonDomZone::Outside(OwnAllocator()); }
    // Nodes allocate with flags 0.
    uint32_t GetAllocationFlags() const { return 0; }

    // Runs the node's destructor and gives its memory back to the node's own allocator; null is
    // ignored. Only for nodes made by CreateNode or Clone.
    static void DestroyNode(JsonDomNode* node);

    int32_t mKind;

protected:
    // The writer walks a tree as Iterate does, by this, without the callbacks in between.
    friend class JsonDomWriter;
    friend class JsonDomCarver;
    friend class JsonDomDocument;

    // Where a node's memory came from, for the nodes whose contents do not tell.
    static constexpr uint8_t kStorageBuilt = 0;  // by its constructor, on the stack or inside something
    static constexpr uint8_t kStorageHeaded = 1; // by CreateNode or Clone, its allocator in the word in front
    static constexpr uint8_t kStorageCarved = 2; // from a document's zone

    // The class the node was built as (its first kind); a changed mKind does not change it.
    uint8_t mClass;
    uint8_t mStorage = kStorageBuilt;

    // What the node's memory or contents came from: for a carved node its zone.
    Zazi::Allocator::ICoreAllocator* OwnAllocator() const;

    explicit JsonDomNode(int32_t kind) noexcept : mKind(kind), mClass(static_cast<uint8_t>(kind)) {}
    ~JsonDomNode() = default;
    // The steps every clone starts with: a node of this class from this node's allocator, with
    // this node's kind.
    JsonDomNode* CloneHead();
};

class JsonDomInteger : public JsonDomNode {
public:
    explicit JsonDomInteger(Zazi::Allocator::ICoreAllocator* = nullptr) noexcept : JsonDomNode(kKindInteger) {}
    JsonDomNode* Clone();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    int64_t mValue = 0;
};

class JsonDomDouble : public JsonDomNode {
public:
    explicit JsonDomDouble(Zazi::Allocator::ICoreAllocator* = nullptr) noexcept : JsonDomNode(kKindDouble) {}
    JsonDomNode* Clone();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    double mValue = 0.0;
};

class JsonDomBool : public JsonDomNode {
public:
    explicit JsonDomBool(Zazi::Allocator::ICoreAllocator* = nullptr) noexcept : JsonDomNode(kKindBool) {}
    JsonDomNode* Clone();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    bool mValue = false;
};

class JsonDomString : public JsonDomNode {
public:
    explicit JsonDomString(Zazi::Allocator::ICoreAllocator* allocator) noexcept
        : JsonDomNode(kKindString), mValue(allocator) {}
    JsonDomNode* Clone();
    void Clear();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    // UTF-8 text.
    JsonDomText mValue;
};

class JsonDomNull : public JsonDomNode {
public:
    explicit JsonDomNull(Zazi::Allocator::ICoreAllocator* = nullptr) noexcept : JsonDomNode(kKindNull) {}
    int32_t Iterate(IJsonDomReaderCallback* callback);
};

// A member of an object: its name and its value node, which the entry owns (null until a value
// is attached). Copying an entry deep-copies its node; moving one hands the node over.
class JsonDomObjectValue {
public:
    explicit JsonDomObjectValue(Zazi::Allocator::ICoreAllocator* allocator = nullptr, uint32_t flags = 0);
    // Named from the start: the name's bytes (zero bytes included), no node yet.
    JsonDomObjectValue(const char* name, size_t nameLength, Zazi::Allocator::ICoreAllocator* allocator,
                       uint32_t flags);
    // Takes the name and the node.
    JsonDomObjectValue(JsonDomText&& name, JsonDomNode* node) noexcept : mName(std::move(name)), mNode(node) {}
    // The name is copied as a text copies (outside any zone); the node is a clone (none when
    // that fails).
    JsonDomObjectValue(const JsonDomObjectValue& other);
    JsonDomObjectValue(JsonDomObjectValue&& other) noexcept;
    // Copies the source's name into the own one, destroys the own node and takes a clone of the
    // source's (none when the source has none or the clone fails).
    JsonDomObjectValue& operator=(const JsonDomObjectValue& other);
    JsonDomObjectValue& operator=(JsonDomObjectValue&& other) noexcept;
    ~JsonDomObjectValue();

    // Empties the name and destroys the node.
    void Reset();

    JsonDomText mName;
    JsonDomNode* mNode = nullptr;
};

class JsonDomObject : public JsonDomNode {
public:
    using MemberList = JsonDomList<JsonDomObjectValue>;

    // A null allocator means the default one.
    explicit JsonDomObject(Zazi::Allocator::ICoreAllocator* allocator);
    ~JsonDomObject();

    JsonDomNode* Clone();
    void Clear();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    // The first member whose name matches, or mMembers.end(). With caseSensitive 1 a match needs
    // the same bytes; with any other value ASCII letters match either case. Both need the same
    // length. The zero-terminated form measures the name first.
    MemberList::iterator FindMember(const char* name, int32_t caseSensitive);
    MemberList::iterator FindMember(const char* name, size_t nameLength, int32_t caseSensitive);
    MemberList::const_iterator FindMember(const char* name, int32_t caseSensitive) const;
    MemberList::const_iterator FindMember(const char* name, size_t nameLength, int32_t caseSensitive) const;

    // Appends clones of the other object's members; false (the
    // failed entry removed) when a member has no node or its clone cannot be made.
    bool CopyMembers(const JsonDomObject& other);

    // In insertion order; equal names may stand side by side.
    MemberList mMembers;
};

class JsonDomArray : public JsonDomNode {
public:
    using ElementList = JsonDomList<JsonDomNode*>;

    // A null allocator means the default one.
    explicit JsonDomArray(Zazi::Allocator::ICoreAllocator* allocator);
    ~JsonDomArray();
    // Replaces this array's contents with clones of the other's, taking its kind. When a
    // clone fails the kind becomes kKindNone and the elements copied so far stay.
    JsonDomArray& operator=(const JsonDomArray& other);

    JsonDomNode* Clone();
    void Clear();
    int32_t Iterate(IJsonDomReaderCallback* callback);

    // Appends clones of the other's elements; false at the first clone
    // that cannot be made.
    bool CopyElements(const JsonDomArray& other);

    // Owned; never null in trees built by this library.
    ElementList mElements;

protected:
    JsonDomArray(int32_t kind, Zazi::Allocator::ICoreAllocator* allocator);
    // Walks the elements in order until one answers 0; true when all were walked.
    void IterateElements(IJsonDomReaderCallback* callback);
};

inline JsonDomObject* JsonDomNode::AsJsonDomObject() { return static_cast<JsonDomObject*>(this); }
inline JsonDomArray* JsonDomNode::AsJsonDomArray() { return static_cast<JsonDomArray*>(this); }
inline JsonDomString* JsonDomNode::AsJsonDomString() { return static_cast<JsonDomString*>(this); }

// The node that a path of slash-separated components leads to from the node (from a document's
// first value), or null. A component selects an array element by its decimal index, or an object
// member by exact name or, written # and a digit, by position. A component followed by a slash
// must lead to an object or an array. A single slash names the node itself.
JsonDomNode* GetNodeByPath(JsonDomNode* node, const char* path);

} // namespace Zazi::Json
