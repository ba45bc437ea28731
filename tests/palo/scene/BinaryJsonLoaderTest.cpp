// Binary JSON documents written by our encoder read back as the JSON they were made from, stored
// or compressed; the value-text rules ("null" strings, booleans by their text) hold; and a
// damaged file (a header, area, index, offset or count pointing outside what the file holds) is
// refused by readBuffer, so that no node operation can read outside the body.
#include "BinaryJsonWriter.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "palo/scene/BinaryJsonLoader.h"
#include "runtime/ICoreAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using palostudio::BinaryJsonLoader;
using palostudio::BinaryJsonNode;
using Zazi::Json::JsonDomNode;

// A parsed document that stays alive for the test.
struct ParsedJson {
    explicit ParsedJson(const std::string& text) {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, text.data(), text.size(), true);
    }
    // Only the document's first element is taken as the root. The reference points into mDocument,
    // so a caller keeps the ParsedJson in a named local for as long as it walks the tree.
    const JsonDomNode& Root() const { return *mDocument.mElements.at(0); }
    Zazi::Json::JsonDomDocument mDocument;
};

// Parses the text and encodes its root in one step. An empty result means that the encoder refused
// the document, which several tests check for before they use the bytes.
std::string BinaryJsonOf(const std::string& text, bool compressed) {
    ParsedJson parsed(text);
    return AssetGen::BinaryJsonBytes(parsed.Root(), compressed);
}

// The value text the encoder gives a scalar, checked by what it means rather than its spelling.
void ExpectBinaryScalar(const BinaryJsonNode& node, const BinaryJsonLoader& loader, const JsonDomNode& value,
                        const std::string& path) {
    const std::string text = node.getValue(&loader);
    switch (value.mKind) {
    case JsonDomNode::kKindNull:
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeNull) << path;
        break;
    case JsonDomNode::kKindBool: {
        // The format has one type for true and another for false, so the truth value is checked
        // through the type. The text of a boolean is not compared here.
        const bool on = static_cast<const Zazi::Json::JsonDomBool&>(value).mValue;
        EXPECT_EQ(node.getType(&loader), on ? BinaryJsonNode::kTypeTrue : BinaryJsonNode::kTypeFalse) << path;
        break;
    }
    case JsonDomNode::kKindString: {
        // Going through c_str() would cut a text at a zero byte, but the encoder refuses such
        // texts, so nothing is lost for a document that was written.
        const std::string expected(static_cast<const Zazi::Json::JsonDomString&>(value).mValue.c_str());
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeString) << path;
        // A string whose text is "null" keeps its string type but reads back empty: "nullText" in
        // kEveryKind is expected to give "".
        EXPECT_EQ(text, expected == "null" ? "" : expected) << path;
        break;
    }
    case JsonDomNode::kKindInteger:
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeNumber) << path;
        // Compared as 64-bit numbers. The document's -4294967297 needs more than 32 bits; cut to
        // its low 32 bits it would come back as -1 and fail here.
        EXPECT_EQ(std::strtoll(text.c_str(), nullptr, 10), static_cast<const Zazi::Json::JsonDomInteger&>(value).mValue)
            << path << " " << text;
        break;
    case JsonDomNode::kKindDouble:
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeNumber) << path;
        // Exact equality, with no tolerance: the text must carry enough digits to give the same
        // double again, also for 0.1 and 1e-300. Negative zero equals zero in this comparison, so
        // a lost sign does not show.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), static_cast<const Zazi::Json::JsonDomDouble&>(value).mValue)
            << path << " " << text;
        break;
    default:
        // Objects and arrays are handled in ExpectBinaryMatches before this function is reached,
        // so a kind that lands here has no scalar form the tests know.
        ADD_FAILURE() << path << ": unexpected kind " << value.mKind;
    }
    EXPECT_EQ(node.getChildCount(), 0) << path;
}

// Walks the binary tree beside the JSON tree it was written from.
void ExpectBinaryMatches(const BinaryJsonNode& node, const BinaryJsonLoader& loader, const JsonDomNode& value,
                         const std::string& name, const std::string& path) {
    // The root and array elements are passed an empty name, object members their key, so this also
    // checks that a node without a key does not pick up some other text as its name.
    EXPECT_EQ(std::string(node.getName(&loader)), name) << path;
    if (value.mKind == JsonDomNode::kKindObject) {
        const auto& members = static_cast<const Zazi::Json::JsonDomObject&>(value).mMembers;
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeObject) << path;
        // A wrong count must stop the walk here, since the loop below indexes the child array by
        // the JSON member count. The fatal assertion leaves just this call; the caller goes on
        // with the next sibling.
        ASSERT_EQ(node.getChildCount(), static_cast<int>(members.size())) << path;
        const BinaryJsonNode* children = node.getChildArray(&loader);
        for (size_t i = 0; i < members.size(); ++i) {
            // Members are matched by position, so the encoder has to keep their order. The path
            // grows with each level and tells which node failed, for example
            // "stored:/options/flags[0]".
            const std::string key = members[i].mName.c_str();
            ExpectBinaryMatches(children[i], loader, *members[i].mNode, key, path + "/" + key);
        }
    } else if (value.mKind == JsonDomNode::kKindArray) {
        const auto& elements = static_cast<const Zazi::Json::JsonDomArray&>(value).mElements;
        EXPECT_EQ(node.getType(&loader), BinaryJsonNode::kTypeArray) << path;
        // The same guard as for objects. For an empty array both counts are 0 and the loop does
        // not run, so whatever getChildArray returns is not dereferenced.
        ASSERT_EQ(node.getChildCount(), static_cast<int>(elements.size())) << path;
        const BinaryJsonNode* children = node.getChildArray(&loader);
        for (size_t i = 0; i < elements.size(); ++i) {
            ExpectBinaryMatches(children[i], loader, *elements[i], "", path + "[" + std::to_string(i) + "]");
        }
    } else {
        ExpectBinaryScalar(node, loader, value, path);
    }
}

const char kEveryKind[] = R"({
  "name": "board", "count": 12, "big": -4294967297, "ratio": 0.1, "tiny": 1e-300, "huge": 1.7976931348623157e308,
  "on": true, "off": false, "none": null, "nullText": "null", "text": "caf\u00e9 \"quoted\"", "empty": "",
  "options": {"tag": 3, "flags": [true, false], "inner": {"deep": [[], [1, [2]]]}},
  "list": [1, "two", null, {"k": "v"}, [], 2.5, true, false],
  "rows": [{"a": 1, "b": "x"}, {"a": 2, "b": "y"}, {"a": "text", "b": null}], "last": -0.0
})";

TEST(BinaryJsonLoaderTest, ADocumentOfEveryKindReadsBackStoredAndCompressed) {
    ParsedJson parsed(kEveryKind);
    for (const bool compressed : {false, true}) {
        const std::string bytes = AssetGen::BinaryJsonBytes(parsed.Root(), compressed);
        // Also catches an empty result from the encoder, and makes sure that the header field at
        // offset 68 can be read below.
        ASSERT_GT(bytes.size(), BinaryJsonLoader::kHeaderSize) << compressed;
        uint32_t compressedLength = 0;
        // The word at offset 68 is the compressed length, and 0 there marks a stored body.
        // Checking it proves that the flag took effect; otherwise both passes could run through
        // the same path of the loader unnoticed.
        std::memcpy(&compressedLength, bytes.data() + 68, 4);
        EXPECT_EQ(compressedLength != 0, compressed);
        BinaryJsonLoader loader;
        EXPECT_EQ(loader.getRootNode(), nullptr);
        ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size())) << compressed;
        ASSERT_NE(loader.getRootNode(), nullptr);
        ExpectBinaryMatches(*loader.getRootNode(), loader, parsed.Root(), "", compressed ? "zlib:" : "stored:");
    }
}

TEST(BinaryJsonLoaderTest, TheLoaderNeedsNotTheFileOnceItHasReadIt) {
    ParsedJson parsed(kEveryKind);
    // Stored rather than compressed, because a stored body could be used straight from the
    // caller's buffer, while a compressed one has to be inflated into other memory anyway.
    std::string bytes = AssetGen::BinaryJsonBytes(parsed.Root(), false);
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size()));
    // The size stays the same, so the existing storage is overwritten in place. The filler is not
    // zero, so a name or value still pointing into the buffer would read as a run of 0x7f and not
    // as an empty text.
    bytes.assign(bytes.size(), '\x7f');
    ExpectBinaryMatches(*loader.getRootNode(), loader, parsed.Root(), "", "after the file was overwritten:");
}

// Once a loader holds a document, readBuffer answers true without looking at the new bytes. True
// therefore does not mean that this buffer was taken, and a test of a file's validity needs a
// fresh loader.
TEST(BinaryJsonLoaderTest, ASecondFileLeavesTheFirstInPlace) {
    const std::string first = BinaryJsonOf(R"({"first": 1})", false);
    const std::string second = BinaryJsonOf(R"({"second": 2, "more": 3})", true);
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(first.data(), first.size()));
    const BinaryJsonNode* root = loader.getRootNode();
    EXPECT_TRUE(loader.readBuffer(second.data(), second.size()));
    EXPECT_TRUE(loader.readBuffer("", 0)) << "even a file that would be refused";
    // The same pointer, not just an equal tree: nodes handed out before the later calls must stay
    // usable.
    EXPECT_EQ(loader.getRootNode(), root);
    ASSERT_EQ(root->getChildCount(), 1);
    EXPECT_STREQ(root->getChildArray(&loader)[0].getName(&loader), "first");
}

// The fields of a stored document, for changing one of them.
class StoredBinaryJson {
public:
    // Works on its own copy, so one undamaged original can serve many cases.
    explicit StoredBinaryJson(const std::string& bytes) : mBytes(bytes) {}
    // Header offsets count from the start of the file. Those used here are 64 for the body length,
    // 68 for the compressed length, and 76, 80 and 84 for where the attribute, node and string
    // areas begin within the body.
    uint32_t Header(size_t offset) const { return Word(offset); }
    void SetHeader(size_t offset, uint32_t value) { SetWord(offset, value); }
    size_t Body(size_t offset) const { return BinaryJsonLoader::kHeaderSize + offset; }
    // A node takes 16 bytes: object index at 0 and attribute index at 2 (two bytes each), child
    // count in the byte at 4, value text at 8, and at 12 the child array of a container or the
    // name of an element. The area's start is read from the header on each call, so changing
    // header word 80 first moves the result.
    size_t Node(size_t index) const { return Body(Header(80)) + 16 * index; }
    // An attribute takes 8 bytes, with its type letter at 0 and the offset of its name at 4. Like
    // Node and Description, this has meaning only for a stored file, since a compressed one has
    // the stream after its header.
    size_t Attribute(size_t index) const { return Body(Header(76)) + 8 * index; }
    // Descriptions start at the very beginning of the body, 12 bytes each, with the name's offset
    // at 4 and the offset of the attribute list at 8.
    size_t Description(size_t index) const { return Body(0) + 12 * index; }
    // Copied with memcpy because the position need not be aligned for a uint32_t. There is no
    // range check: the four bytes have to lie inside mBytes.
    uint32_t Word(size_t at) const {
        uint32_t value;
        std::memcpy(&value, mBytes.data() + at, 4);
        return value;
    }
    void SetWord(size_t at, uint32_t value) { std::memcpy(mBytes.data() + at, &value, 4); }
    // The object and attribute indexes in a node are two bytes wide; writing a whole word at a
    // node's start would change both.
    void SetHalf(size_t at, int16_t value) { std::memcpy(mBytes.data() + at, &value, 2); }
    std::string& Bytes() { return mBytes; }

private:
    std::string mBytes;
};

// Written level by level: 0 the root, 1 "s", 2 "o", 3 "a", 4 "o"/"k", 5 and 6 the elements of
// "a". Description 0 is the root's (attributes s, o, a), description 1 that of "o" (k).
const char kSmallDocument[] = R"({"s": "text", "o": {"k": 1}, "a": [5, "x"]})";

// The damage cases address nodes, attributes and descriptions by fixed numbers. If the encoder
// changed its order, they would damage something else and might be refused for another reason, so
// this test pins the order first.
TEST(BinaryJsonLoaderTest, TheSmallDocumentIsLaidOutAsTheDamageTableExpects) {
    StoredBinaryJson file(BinaryJsonOf(kSmallDocument, false));
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(file.Bytes().data(), file.Bytes().size()));
    // The root pointer is also the start of the whole node array, which is why nodes further down
    // can be reached by index from it.
    const BinaryJsonNode* nodes = loader.getRootNode();
    const char* names[] = {"", "s", "o", "a", "k", "", ""};
    for (size_t i = 0; i < 7; ++i) EXPECT_STREQ(nodes[i].getName(&loader), names[i]) << i;
    EXPECT_EQ(nodes[2].getChildArray(&loader), nodes + 4);
    EXPECT_EQ(nodes[3].getChildArray(&loader), nodes + 5);
    EXPECT_STREQ(nodes[6].getValue(&loader), "x");
}

TEST(BinaryJsonLoaderTest, DamagedFilesAreRefused) {
    const std::string stored = BinaryJsonOf(kSmallDocument, false);
    const std::string compressed = BinaryJsonOf(kSmallDocument, true);
    // The cases write at fixed places in these bytes, so an empty file must end the test before
    // any of them runs.
    ASSERT_FALSE(stored.empty());
    ASSERT_FALSE(compressed.empty());
    struct Case {
        const char* name;
        bool fromCompressed;
        // Changes the file in place and may also shorten it. Each case makes one kind of damage to
        // a file that would otherwise load.
        std::function<void(StoredBinaryJson&)> damage;
    };
    // Many values sit just past a limit. "a" has its children at nodes 5 and 6, so a count of 3
    // reaches node 7 of an array that ends at 6. Others try 32-bit overflow: 0xFFFFFFF0 plus two
    // nodes of 16 bytes wraps to 16, which looks in range. Deflate cannot expand data much beyond
    // 1000 times, so a body 2000 times the stream's length can be refused as impossible.
    const Case cases[] = {
        {"shorter than the header", false, [](StoredBinaryJson& f) { f.Bytes().resize(87); }},
        {"body cut short", false, [](StoredBinaryJson& f) { f.Bytes().pop_back(); }},
        {"body length past the file", false, [](StoredBinaryJson& f) { f.SetHeader(64, f.Header(64) + 1); }},
        {"body length far beyond the cap", false, [](StoredBinaryJson& f) { f.SetHeader(64, 0xFFFFFFF0u); }},
        {"stream cut short", true, [](StoredBinaryJson& f) { f.Bytes().pop_back(); }},
        {"compressed length past the file", true, [](StoredBinaryJson& f) { f.SetHeader(68, f.Header(68) + 1); }},
        {"stream inflates short of the body length", true,
         [](StoredBinaryJson& f) { f.SetHeader(64, f.Header(64) + 16); }},
        {"stream inflates past the body length", true, [](StoredBinaryJson& f) { f.SetHeader(64, f.Header(64) - 1); }},
        {"body length beyond what the stream can hold", true,
         [](StoredBinaryJson& f) { f.SetHeader(64, f.Header(68) * 2000); }},
        {"stream damaged", true, [](StoredBinaryJson& f) { f.Bytes()[f.Body(f.Header(68) / 2)] ^= 0x55; }},
        {"attribute area after the node area", false, [](StoredBinaryJson& f) { f.SetHeader(76, f.Header(80) + 4); }},
        {"string area at the body's end", false, [](StoredBinaryJson& f) { f.SetHeader(84, f.Header(64)); }},
        {"node area not on a word", false, [](StoredBinaryJson& f) { f.SetHeader(80, f.Header(80) + 2); }},
        {"no room for the root", false, [](StoredBinaryJson& f) { f.SetHeader(80, f.Header(84)); }},
        {"last text unterminated", false, [](StoredBinaryJson& f) { f.Bytes().back() = 'x'; }},
        {"value text past the texts", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(1) + 8, 0x10000); }},
        {"object index past the descriptions", false, [](StoredBinaryJson& f) { f.SetHalf(f.Node(2), 1000); }},
        {"member's object index past the descriptions", false, [](StoredBinaryJson& f) { f.SetHalf(f.Node(1), 2); }},
        {"attribute index past the attributes", false, [](StoredBinaryJson& f) { f.SetHalf(f.Node(4) + 2, 1); }},
        {"attribute list wrapping round", false, [](StoredBinaryJson& f) { f.SetWord(f.Description(1) + 8, 0xFFFFFFF8u); }},
        {"description name past the texts", false, [](StoredBinaryJson& f) { f.SetWord(f.Description(1) + 4, 0x10000); }},
        {"attribute name past the texts", false, [](StoredBinaryJson& f) { f.SetWord(f.Attribute(0) + 4, 0x10000); }},
        {"member typed as an object", false, [](StoredBinaryJson& f) { f.Bytes()[f.Attribute(0)] = 'Q'; }},
        {"member typed past the letters", false, [](StoredBinaryJson& f) { f.Bytes()[f.Attribute(0)] = 'Z'; }},
        {"element typed as an array", false, [](StoredBinaryJson& f) { f.Bytes()[f.Node(5) + 4] = 4; }},
        {"element name past the texts", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(6) + 12, 0x10000); }},
        {"child array off the node grid", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(3) + 12, 5 * 16 + 4); }},
        {"child range past the nodes", false, [](StoredBinaryJson& f) { f.Bytes()[f.Node(3) + 4] = 3; }},
        {"child range far past the nodes", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(3) + 12, 0xFFFFFFF0u); }},
        {"child array holding the root", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(2) + 12, 0); }},
        {"two parents of one child", false, [](StoredBinaryJson& f) { f.SetWord(f.Node(2) + 12, 5 * 16); }},
        {"a member's children reaching its ancestor", false, [](StoredBinaryJson& f) {
             // Node 4, "k", gets one child at byte 32, which is node 2, its own parent "o". Both
             // fields are needed, as the offset means nothing while the count is 0. A walk that
             // followed it would go from 2 to 4 and back to 2 without end.
             f.Bytes()[f.Node(4) + 4] = 1;
             f.SetWord(f.Node(4) + 12, 2 * 16);
         }},
    };
    for (const Case& c : cases) {
        StoredBinaryJson file(c.fromCompressed ? compressed : stored);
        c.damage(file);
        BinaryJsonLoader loader;
        EXPECT_FALSE(loader.readBuffer(file.Bytes().data(), file.Bytes().size())) << c.name;
        // After a refusal no part of the tree may be reachable, even when the damage lies in the
        // last node checked.
        EXPECT_EQ(loader.getRootNode(), nullptr) << c.name;
        // A refused file leaves the loader free for another.
        const std::string good = c.fromCompressed ? compressed : stored;
        EXPECT_TRUE(loader.readBuffer(good.data(), good.size())) << c.name;
    }
}

// Nested arrays, the innermost empty.
std::string NestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BinaryJsonLoaderTest, TreesDeeperThanTheLimitAreRefused) {
    const int limit = BinaryJsonLoader::kMaxDepth;
    // NestedArrays(3) gives "[[[]]]", whose innermost array is two steps below the root. So limit
    // + 1 arrays put the innermost exactly kMaxDepth steps down, which is still accepted, and one
    // more is refused.
    for (const int depth : {limit + 1, limit + 2}) {
        // The JSON reader itself allows deeper documents than the binary form does.
        const std::string bytes = BinaryJsonOf(NestedArrays(depth), true);
        // The encoder writes both depths, so the refusal below is the loader's own.
        ASSERT_FALSE(bytes.empty()) << depth;
        BinaryJsonLoader loader;
        EXPECT_EQ(loader.readBuffer(bytes.data(), bytes.size()), depth == limit + 1) << depth << " levels";
    }
}

// A node keeps its child count in a single byte, where 256 would wrap to 0.
TEST(BinaryJsonLoaderTest, TheFormatHoldsAtMost255Children) {
    for (const int count : {255, 256}) {
        std::string text = "[";
        // Each element is its own index as a string, with a comma before all but the first:
        // ["0","1","2" and so on. The value read back thus tells which child it came from.
        for (int i = 0; i < count; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
        text += "]";
        const std::string bytes = BinaryJsonOf(text, false);
        if (count == 256) {
            EXPECT_TRUE(bytes.empty()) << "256 children cannot be written";
            continue;
        }
        BinaryJsonLoader loader;
        ASSERT_TRUE(loader.readBuffer(bytes.data(), bytes.size()));
        // 255 sets every bit of the count byte; read as a signed byte it would come back as -1.
        ASSERT_EQ(loader.getRootNode()->getChildCount(), 255);
        EXPECT_STREQ(loader.getRootNode()->getChildArray(&loader)[254].getValue(&loader), "254");
    }
}

// The attribute entry of the root's member with this key, in a stored file.
size_t RootAttributeOf(StoredBinaryJson& file, const std::string& key) {
    const size_t texts = file.Body(file.Header(84));
    // There is no end condition: the key must be among the file's attributes, or the search runs
    // on past them. The first match is returned, so the key should not be used twice.
    for (size_t i = 0;; ++i) {
        const size_t at = file.Attribute(i);
        // The name offset counts from the start of the string area. The texts end in a zero byte,
        // so the pointer can be compared directly with the key.
        if (file.Bytes().c_str() + texts + file.Word(at + 4) == key) return at;
    }
}

TEST(BinaryJsonLoaderTest, BooleansFollowTheirTextAndNullStringsReadEmpty) {
    // Texts stored under boolean type letters, as other writers leave them.
    StoredBinaryJson file(BinaryJsonOf(
        R"({"zero": "0", "one": "1", "trueText": "true", "falseText": "false", "emptyText": "", "zeroes": "00",
            "nullString": "null", "nullNumber": "null", "nullBool": "null"})", false));
    // The encoder wrote these as strings. Only the type letter in the attribute entry changes to
    // the boolean one; the value texts stay as they were. "nullString" is left alone, to show the
    // string rule beside the others.
    for (const char* key : {"zero", "one", "trueText", "falseText", "emptyText", "zeroes", "nullBool"}) {
        file.Bytes()[RootAttributeOf(file, key)] = 'P';
    }
    // The letter for numbers: the text "null" is blanked for strings, but not for a number or a
    // boolean.
    file.Bytes()[RootAttributeOf(file, "nullNumber")] = 'T';
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(file.Bytes().data(), file.Bytes().size()));
    struct Case {
        const char* key;
        int type;
        const char* value;
    };
    // Under the boolean letter "0", "00", "false" and the empty text are false, while "1", "true"
    // and even "null" are true. "00" shows that more than the exact text "0" counts as false. The
    // value read back is still the stored text, not a normalised one.
    const Case cases[] = {
        {"zero", BinaryJsonNode::kTypeFalse, "0"},        {"one", BinaryJsonNode::kTypeTrue, "1"},
        {"trueText", BinaryJsonNode::kTypeTrue, "true"},  {"falseText", BinaryJsonNode::kTypeFalse, "false"},
        {"emptyText", BinaryJsonNode::kTypeFalse, ""},    {"zeroes", BinaryJsonNode::kTypeFalse, "00"},
        {"nullString", BinaryJsonNode::kTypeString, ""},  {"nullNumber", BinaryJsonNode::kTypeNumber, "null"},
        {"nullBool", BinaryJsonNode::kTypeTrue, "null"},
    };
    const BinaryJsonNode* root = loader.getRootNode();
    for (const Case& c : cases) {
        const BinaryJsonNode* member = nullptr;
        for (int i = 0; i < root->getChildCount(); ++i) {
            if (std::strcmp(root->getChildArray(&loader)[i].getName(&loader), c.key) == 0) member = &root->getChildArray(&loader)[i];
        }
        // The lookup by name leaves a null pointer if the member is missing, and the checks below
        // dereference it.
        ASSERT_NE(member, nullptr) << c.key;
        EXPECT_EQ(member->getType(&loader), c.type) << c.key;
        // Read twice: the second read sees what the first did.
        EXPECT_STREQ(member->getValue(&loader), c.value) << c.key;
        EXPECT_STREQ(member->getValue(&loader), c.value) << c.key << ", read again";
    }
}

TEST(BinaryJsonLoaderTest, AnObjectWithoutAKeyTextIsNamedByItsDescription) {
    StoredBinaryJson file(BinaryJsonOf(R"({"widget": {"options": {"x": 1}}, "list": [{"y": 2}]})", false));
    BinaryJsonLoader loader;
    ASSERT_TRUE(loader.readBuffer(file.Bytes().data(), file.Bytes().size()));
    // Children keep the order of the JSON text, so 0 is "widget" and 1 is "list".
    const BinaryJsonNode* widget = &loader.getRootNode()->getChildArray(&loader)[0];
    const BinaryJsonNode* options = &widget->getChildArray(&loader)[0];
    // For an object that is a member, the value text holds its key, and that text is the first
    // source of its name.
    EXPECT_STREQ(options->getName(&loader), "options") << "from its value text";
    const BinaryJsonNode* element = &loader.getRootNode()->getChildArray(&loader)[1].getChildArray(&loader)[0];
    EXPECT_STREQ(element->getName(&loader), "") << "an array element has no key";

    // With its value text emptied, the member is named by its description ("options" too).
    const size_t optionsNode = file.Node(static_cast<size_t>(options - loader.getRootNode()));
    // Offset 0 in the string area gives the empty text, so the name has to come from elsewhere.
    file.SetWord(optionsNode + 8, 0);
    // ...and the description's name changed to "widget" shows where the name came from.
    const int16_t description = static_cast<int16_t>(file.Word(optionsNode) & 0xFFFF);
    const size_t widgetNode = file.Node(static_cast<size_t>(widget - loader.getRootNode()));
    // The name is redirected to the text that "widget" already uses. Reusing a stored text keeps
    // the file's size and all other offsets unchanged, so the file still loads.
    file.SetWord(file.Description(static_cast<size_t>(description)) + 4, file.Word(widgetNode + 8));
    BinaryJsonLoader changed;
    ASSERT_TRUE(changed.readBuffer(file.Bytes().data(), file.Bytes().size()));
    // Node positions did not change, so the index found in the first loader holds in the second
    // one. Its nodes have to be read through that second loader.
    const BinaryJsonNode* changedOptions = changed.getRootNode() + (options - loader.getRootNode());
    EXPECT_STREQ(changedOptions->getName(&changed), "widget");
    // Emptying the value text affects the name alone; the node is still an object.
    EXPECT_EQ(changedOptions->getType(&changed), BinaryJsonNode::kTypeObject);
}

TEST(BinaryJsonLoaderTest, TheEncoderRefusesWhatTheFormatCannotHold) {
    // Built by hand without a parser, since the encoder is handed a root that is neither an object
    // nor an array.
    Zazi::Json::JsonDomString scalar(Zazi::Allocator::GetDefaultAllocator());
    scalar.mValue = "just text";
    EXPECT_TRUE(AssetGen::BinaryJsonBytes(scalar, false).empty()) << "a scalar root";
    ParsedJson withZero(R"({"a": "zero"})");
    // Root() is const, but the member's node is held through a pointer, so its text can still be
    // changed in the parsed tree.
    auto& text = static_cast<Zazi::Json::JsonDomString&>(
        *static_cast<const Zazi::Json::JsonDomObject&>(withZero.Root()).mMembers.at(0).mNode);
    // The text becomes "zero", a zero byte and "inside", 11 characters in all. Texts in the file
    // end at their first zero byte, so a reader would see just "zero"; the encoder has to refuse
    // rather than shorten it.
    text.mValue.push_back('\0');
    text.mValue.append("inside", 6);
    EXPECT_TRUE(AssetGen::BinaryJsonBytes(withZero.Root(), false).empty()) << "a zero byte in a text";
    // The counterpart to the refusals: a container without children is still a valid root.
    EXPECT_FALSE(BinaryJsonOf(R"([])", false).empty()) << "an empty array";
}

} // namespace
