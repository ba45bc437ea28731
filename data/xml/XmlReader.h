#pragma once
// The pull reader for XML text. It decodes UTF-8 or UTF-16 input one character at a time,
// resolves references and stops at each node the caller wants to see, keeping that node's
// name, text and attributes in its own buffers until the next Read. It is lenient about the
// shape of the document (end tags are not matched, several roots are fine) but strict about
// the syntax of each construct. Input is treated as untrusted: every failure ends in an error
// code, nesting and the input stack are bounded, and only the five predefined entities exist.
#include "runtime/kelvstl/containers.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::XML {

// The same numbers are the node types of the document model.
enum XmlNodeType : int32_t {
    kXmlNone = 0,
    kXmlBeginDocument = 1,
    kXmlEndDocument = 2,
    kXmlElement = 3,
    kXmlEndElement = 4,
    kXmlComment = 5,
    kXmlCharacterData = 6,
    kXmlProcessingInstruction = 7,
    kXmlDeclaration = 8,
    kXmlEntityRef = 9,
    kXmlDoctype = 10,
    kXmlEntityDecl = 11,
    kXmlElementDecl = 12,
    kXmlAttlistDecl = 13,
    kXmlNotationDecl = 14,
};

// Reporting options, a bit set; a construct whose option is off is read and skipped.
enum XmlOption : uint32_t {
    kXmlReportComments = 0x01,
    kXmlReportProcessingInstructions = 0x02,
    kXmlReportDoctype = 0x04,
    kXmlReportDocumentBounds = 0x08,
    kXmlReportXmlDeclaration = 0x10,
    kXmlReportDeclarations = 0x20,
    kXmlReportUnknownEntities = 0x80,
};

enum XmlEncoding : int32_t {
    kXmlEncodingAuto = 0,
    kXmlEncodingUtf8 = 1,
    kXmlEncodingUtf16LE = 2,
    kXmlEncodingUtf16BE = 3,
};

// The upper half names this library; the first error set stays until Reset.
enum XmlError : uint32_t {
    kXmlErrorNone = 0,
    kXmlErrorDecode = 0x2a7c0001,
    kXmlErrorRead = 0x2a7c0002,
    kXmlErrorNoInput = 0x2a7c0003,
    kXmlErrorEncoding = 0x2a7c0004,
    kXmlErrorBadChar = 0x2a7c0005,
    kXmlErrorTruncatedChar = 0x2a7c0006,
    kXmlErrorTooManyInputs = 0x2a7c0007,
    kXmlErrorSyntax = 0x2a7c0008,
    kXmlErrorName = 0x2a7c0009,
    kXmlErrorUnexpectedEnd = 0x2a7c000a,
    kXmlErrorUnknownEntity = 0x2a7c000b,
    kXmlErrorCharRef = 0x2a7c000c,
    kXmlErrorReference = 0x2a7c000d,
    // The token buffer or a namespace record could not be allocated.
    kXmlErrorNoMemory = 0x2a7c000e,
    kXmlErrorDeclarationEnd = 0x2a7c000f,
};

class XmlReader {
public:
    // Deeper documents fail with kXmlErrorSyntax: the document model and its users recurse
    // over the tree, and no data file of ours comes anywhere near this.
    static constexpr int32_t kMaxDepth = 512;
    static constexpr int32_t kMaxInputs = 16;
    static constexpr uint32_t kDefaultBlockSize = 4096;
    // Version and encoding texts of the XML declaration keep this many bytes.
    static constexpr uint32_t kDeclarationTextSize = 16;

    // A null allocator means the default one; block size 0 means kDefaultBlockSize.
    explicit XmlReader(Zazi::Allocator::ICoreAllocator* allocator = nullptr, uint32_t blockSize = 0);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    void SetOptions(uint32_t options) { mOptions = options; }
    uint32_t GetOptions() const { return mOptions; }
    void SetOption(uint32_t option, bool on) { mOptions = on ? (mOptions | option) : (mOptions & ~option); }

    // Stacks an input over the bytes and reads its first character; the new input is read
    // before whatever was stacked under it. With copy the bytes are copied, otherwise they must
    // outlive the reading. Returns false (and sets the error) when the input cannot be stacked.
    bool PushInput(const void* bytes, size_t length, XmlEncoding encoding = kXmlEncodingAuto,
                   bool reportPositions = true, bool copy = false);

    // Moves to the next reported node: 1, or 0 at the end of the input or on an error.
    int32_t Read();

    // Drops every input and all state, error included; options stay.
    void Reset();

    // The encoding the first bytes announce, and how many bytes of byte-order mark to skip;
    // kXmlEncodingAuto when they say nothing.
    static XmlEncoding DetectEncoding(const void* bytes, size_t length, size_t* markLength);

    // The current node. Texts are zero-terminated and stay valid until the next Read.
    XmlNodeType GetNodeType() const { return mNodeType; }
    const char* GetName() const { return mName; }
    const char* GetText() const { return mText; }
    uint32_t GetTextLength() const { return mTextLength; }
    bool IsEmptyElement() const { return mEmptyElement; }
    bool IsCData() const { return mCData; }

    // Attribute names and values in turn for a start tag, the pseudo-attributes of the XML
    // declaration, the words of a markup declaration.
    uint32_t GetArgCount() const { return static_cast<uint32_t>(mArgs.size()); }
    const char* GetArg(uint32_t index) const { return index < mArgs.size() ? mArgs[index] : nullptr; }
    uint32_t GetAttributeCount() const { return GetArgCount() / 2; }
    const char* GetAttributeName(uint32_t index) const { return GetArg(index * 2); }
    const char* GetAttributeValue(uint32_t index) const { return GetArg(index * 2 + 1); }

    uint32_t GetError() const { return mError; }
    int32_t GetDepth() const { return mDepth; }
    // Where the current node starts, in the input that reports positions: line and column
    // from 1, character offset from 0.
    int32_t GetLine() const { return mLine; }
    int32_t GetColumn() const { return mColumn; }
    int64_t GetCharOffset() const { return mCharOffset; }

    // From the XML declaration, once one was read.
    const char* GetVersion() const { return mVersion; }
    const char* GetEncoding() const { return mEncoding; }
    bool IsStandalone() const { return mStandalone; }
    // For a DOCTYPE node; null when absent.
    const char* GetDoctypeRoot() const { return mDoctypeRoot; }
    const char* GetSystemId() const { return mSystemId; }
    const char* GetPublicId() const { return mPublicId; }

    // The URI an open element declared for the prefix ("" for the default namespace), the
    // innermost first; null when none is in force.
    const char* GetNamespaceUri(const char* prefix) const;

    Zazi::Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

    struct InputStream;

private:
    // Growable text storage: a chain of blocks. Finished tokens never move, so every string of
    // the current node stays put while later ones grow.
    class TokenBuffer {
    public:
        void Init(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize);
        void FreeAll();
        // Frees every block but the oldest and starts over at its beginning.
        void Clear();
        bool Append(const char* bytes, uint32_t count);
        bool AppendCodePoint(uint32_t codePoint);
        // Zero-terminates the token in progress and starts the next one behind it.
        const char* Finish(uint32_t* length);
        void DropTail(uint32_t count) { mTokenEnd -= count < TokenLength() ? count : TokenLength(); }
        void DiscardToken() { mTokenEnd = mTokenBegin; }
        uint32_t TokenLength() const { return static_cast<uint32_t>(mTokenEnd - mTokenBegin); }
        const char* TokenBegin() const { return mTokenBegin; }
        bool EndsWith(const char* tail, uint32_t count) const;

    private:
        struct Block;
        bool Grow(uint32_t needed);

        Zazi::Allocator::ICoreAllocator* mAllocator = nullptr;
        Block* mHead = nullptr;
        char* mLimit = nullptr;
        char* mTokenBegin = nullptr;
        char* mTokenEnd = nullptr;
        uint32_t mBlockSize = kDefaultBlockSize;
    };

    struct NamespaceRecord {
        kelvstl::string mPrefix;
        kelvstl::string mUri;
        int32_t mDepth;
    };

    struct EntityEntry {
        const char* mName;
        uint32_t mNameLength;
        const char* mReplacement;
        EntityEntry* mNext;
    };
    static constexpr uint32_t kEntityBucketCount = 7;

    enum ParseState : int32_t {
        kStateBetweenNodes = 0,
        kStateText = 1,
        kStateAfterLess = 2,
        kStateCData = 3,
        kStateEntityPending = 4,
    };

    enum ParseResult : int32_t { kParseFailed, kParseSkipped, kParseReported };
    enum ReferenceResult : int32_t { kReferenceFailed, kReferenceResolved, kReferenceUnknown };

    void InitEntities();
    const EntityEntry* FindEntity(const char* name, uint32_t length) const;
    void FreeInputs();
    void ClearNode();
    bool Fail(uint32_t error);
    // The error for a construct that ends where it must not: what the decoder said, or else
    // the given code when the input simply ran out, or `other` for a wrong character.
    bool FailAt(uint32_t atEnd, uint32_t other);
    ParseResult ParseFailed(uint32_t error) {
        Fail(error);
        return kParseFailed;
    }
    ParseResult ParseFailedAt(uint32_t atEnd, uint32_t other) {
        FailAt(atEnd, other);
        return kParseFailed;
    }
    ReferenceResult ReferenceFailed(uint32_t error) {
        Fail(error);
        return kReferenceFailed;
    }
    void NextChar();
    void RecordPosition();
    int32_t Report(XmlNodeType type);
    bool SkipSpace();
    bool ParseName(TokenBuffer& buffer);
    bool FinishToken(TokenBuffer& buffer, const char** text, uint32_t* length);
    bool PushArg(const char* text);
    ReferenceResult ParseReference(bool allowUnknown);
    ParseResult ParseTag();
    ParseResult ParseEndTag();
    ParseResult ParseComment(bool inSubset);
    ParseResult ParseCData();
    ParseResult ParseProcessingInstruction(bool inSubset);
    ParseResult ParseDeclaration(bool inSubset);
    bool ParseInternalSubset();
    bool ParseQuoted(bool collect, uint32_t atEnd);
    bool ParseText();
    bool DeclareNamespace(const char* attributeName, const char* uri);
    void DropNamespaces();
    void SetDeclarationText(char* target, const char* value);

    Zazi::Allocator::ICoreAllocator* mAllocator;
    uint32_t mOptions = 0;
    uint32_t mError = kXmlErrorNone;
    int32_t mDepth = 0;
    int32_t mInputCount = 0;
    InputStream* mInputs = nullptr; // the top input; each links to the one under it
    kelvstl::vector<NamespaceRecord> mNamespaces;
    EntityEntry mEntityEntries[5];
    EntityEntry* mEntityTable[kEntityBucketCount];
    int32_t mChar = -1;
    int32_t mCharInputLevel = 0; // how many inputs were stacked when mChar was decoded
    ParseState mState = kStateBetweenNodes;
    XmlNodeType mNodeType = kXmlNone;
    const char* mName = "";
    const char* mText = "";
    uint32_t mTextLength = 0;
    bool mEmptyElement = false;
    bool mCData = false;
    TokenBuffer mTokens;
    TokenBuffer mEntityName; // an entity name while it is looked up or waits to be reported
    const char* mPendingEntity = nullptr;
    kelvstl::vector<const char*> mArgs;
    char mVersion[kDeclarationTextSize] = {};
    char mEncoding[kDeclarationTextSize] = {};
    bool mStandalone = true;
    const char* mDoctypeRoot = nullptr;
    const char* mSystemId = nullptr;
    const char* mPublicId = nullptr;
    bool mBeginReported = false;
    bool mEndReported = false;
    bool mNodeReported = false; // a node other than the document start was reported
    int32_t mLine = 0;
    int32_t mColumn = 0;
    int64_t mCharOffset = 0;
};

} // namespace Zazi::XML
