/*
 * Exercises the JsonUtil helpers on real parsed text: typed getters and accessors that must answer
 * calmly for null or wrong nodes, loaders that fill a JsonDocument from a buffer or a stream, and
 * a string writer whose text the loaders take back. Most tests parse a short literal through Load,
 * reach nodes by document.mElements or GetRootObject, and compare both the answer and the out
 * value. The document stays in scope for as long as nodes taken from it are read.
 */
#include "data/json/JsonReader.h"
#include "data/json/JsonUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace Zazi::GameFoundation;
using Zazi::Json::JsonDomNode;

// Uses data() and size() instead of a terminator, so a zero byte inside the text would still reach
// the comparison.
std::string Narrow(const kelvstl::string& text) { return std::string(text.data(), text.size()); }

// Callers passing a literal create a temporary string that ends with the call, so the nodes they
// read later are read after the source text is gone, with copy at its default of false.
void Load(JsonUtil::JsonDocument& document, const std::string& text, bool copy = false) {
    JsonUtil::LoadDocumentFromBuffer(&document, text.data(), text.size(), copy);
}

// Hands out a text a few bytes at a time, then fails or ends.
class ChunkedTextStream : public Zazi::Json::IReadStream {
public:
    ChunkedTextStream(std::string text, bool failAtEnd) : mText(std::move(text)), mFailAtEnd(failAtEnd) {}
    // Follows the stream contract the loaders rely on: the number of bytes delivered, 0 at the
    // end, -1 on failure. The 13 characters of {"a":[1,2,3]} arrive as 3, 3, 3, 3 and 1 when the
    // caller asks for at least 3 at a time.
    int32_t Read(void* buffer, uint32_t count) override {
        // Checked before copying, so a further read after the end repeats the same answer and
        // mPosition never passes the size.
        if (mPosition == mText.size()) return mFailAtEnd ? -1 : 0;
        // The cap of 3 makes tokens straddle reads, which a loader must join. The explicit size_t
        // is needed because the three values have different types.
        const size_t n = std::min<size_t>({count, 3, mText.size() - mPosition});
        std::memcpy(buffer, mText.data() + mPosition, n);
        mPosition += n;
        return static_cast<int32_t>(n);
    }

private:
    std::string mText;
    bool mFailAtEnd;
    size_t mPosition = 0;
};

TEST(JsonUtilTest, GettersConvertOnlyTheKindsTheyRead) {
    JsonUtil::JsonDocument document;
    Load(document, R"([4294967297, 2147483648, -2, 2.5, true, "h\u00e9", null, {}, []])");
    ASSERT_EQ(JsonUtil::GetArraySize(document.mElements.at(0)), 9);

    // Each getter has two expectations, its answer and the out value afterwards, so one that
    // answers false but still writes is caught too.
    struct Case {
        JsonDomNode* mNode;
        const char* mWhat;
        bool mIntOk;
        int32_t mInt;
        bool mInt64Ok;
        int64_t mInt64;
        bool mDoubleOk;
        double mDouble;
        bool mBoolOk;
        bool mBool;
        bool mStringOk;
        const char* mString;
        bool mWideOk;
        const char16_t* mWide;
    };
    // Indexes mElements without a check, which the size assertion above makes possible.
    auto at = [&](int32_t index) { return JsonUtil::GetArrayElement(document.mElements[0], index); };
    // Out values start as sentinels; a getter answering false must leave them alone.
    const int32_t kInt = 77;
    const int64_t kInt64 = 88;
    const double kDouble = 99.5;
    // GetIntTruncating keeps the low 32 bits: 2^32+1 becomes 1, and 2^31 becomes INT32_MIN.
    // Integers also read as doubles, but 2.5 is refused by both integer getters instead of being
    // rounded. A JSON null is accepted by GetWideString alone, which answers true and empties the
    // text.
    const Case cases[] = {
        {at(0), "2^32+1", true, 1, true, 4294967297ll, true, 4294967297.0, false, false, false, "-", false, u"-"},
        {at(1), "2^31", true, INT32_MIN, true, 2147483648ll, true, 2147483648.0, false, false, false, "-", false, u"-"},
        {at(2), "-2", true, -2, true, -2, true, -2.0, false, false, false, "-", false, u"-"},
        {at(3), "2.5", false, kInt, false, kInt64, true, 2.5, false, false, false, "-", false, u"-"},
        {at(4), "true", false, kInt, false, kInt64, false, kDouble, true, true, false, "-", false, u"-"},
        {at(5), "string", false, kInt, false, kInt64, false, kDouble, false, false, true, "h\xC3\xA9", true, u"h\u00e9"},
        {at(6), "null", false, kInt, false, kInt64, false, kDouble, false, false, false, "-", true, u""},
        {at(7), "object", false, kInt, false, kInt64, false, kDouble, false, false, false, "-", false, u"-"},
        {at(8), "array", false, kInt, false, kInt64, false, kDouble, false, false, false, "-", false, u"-"},
        {nullptr, "no node", false, kInt, false, kInt64, false, kDouble, false, false, false, "-", false, u"-"},
    };
    for (const Case& c : cases) {
        // Fresh out values for each row, so a result left by an earlier row cannot pass for this
        // one.
        int32_t i = kInt;
        int64_t i64 = kInt64;
        double d = kDouble;
        bool b = false;
        kelvstl::string s = "-";
        kelvstl::string16 w = u"-";
        EXPECT_EQ(JsonUtil::GetIntTruncating(c.mNode, i), c.mIntOk) << c.mWhat;
        EXPECT_EQ(i, c.mInt) << c.mWhat;
        EXPECT_EQ(JsonUtil::GetInt64(c.mNode, i64), c.mInt64Ok) << c.mWhat;
        EXPECT_EQ(i64, c.mInt64) << c.mWhat;
        EXPECT_EQ(JsonUtil::GetDouble(c.mNode, d), c.mDoubleOk) << c.mWhat;
        EXPECT_EQ(d, c.mDouble) << c.mWhat;
        EXPECT_EQ(JsonUtil::GetBool(c.mNode, b), c.mBoolOk) << c.mWhat;
        EXPECT_EQ(b, c.mBool) << c.mWhat;
        EXPECT_EQ(JsonUtil::GetString(c.mNode, s), c.mStringOk) << c.mWhat;
        EXPECT_EQ(Narrow(s), c.mString) << c.mWhat;
        EXPECT_EQ(JsonUtil::GetWideString(c.mNode, w), c.mWideOk) << c.mWhat;
        EXPECT_TRUE(w == c.mWide) << c.mWhat;
    }
}

TEST(JsonUtilTest, GetWideStringRefusesTextThatIsNotUtf8) {
    JsonUtil::JsonDocument document;
    // The space after \xFF ends the hex escape; a b directly behind it would be taken as another
    // hex digit. The byte 0xFF never occurs in UTF-8, so the fault shows when the string is
    // converted, not when it is loaded.
    Load(document, "[\"ok\", \"bad \xFF byte\"]");
    ASSERT_EQ(JsonUtil::GetArraySize(document.mElements.at(0)), 2) << "loaders take strings unchecked";
    kelvstl::string16 text = u"kept";
    EXPECT_FALSE(JsonUtil::GetWideString(JsonUtil::GetArrayElement(document.mElements[0], 1), text));
    // The conversion must not leave a half-written result: the out text is still the old one.
    EXPECT_TRUE(text == u"kept");
}

TEST(JsonUtilTest, MemberAndElementAccessorsTolerateNullAndWrongKinds) {
    JsonUtil::JsonDocument document;
    Load(document, R"({"Key":null,"key":1,"arr":[{"x":1},2],"obj":{}})");
    Zazi::Json::JsonDomObject* root = JsonUtil::GetRootObject(&document);
    ASSERT_NE(root, nullptr);

    EXPECT_TRUE(JsonUtil::HasMember(root, "KEY")) << "a JSON null is a value";
    // Lookup ignores case, so "key" already matches "Key", which stands first. The node found is
    // the null, not the integer 1.
    JsonDomNode* key = JsonUtil::GetMember(root, "key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->mKind, JsonDomNode::kKindNull) << "the first of equal names wins";
    EXPECT_EQ(JsonUtil::GetMember(root, "missing"), nullptr);
    // Equal names are not merged: Key, key, arr and obj count as four.
    EXPECT_EQ(JsonUtil::GetMemberCount(root), 4);

    Zazi::Json::JsonDomArray* arr = JsonUtil::GetArrayMember(root, "ARR");
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(JsonUtil::GetArrayMember(root, "obj"), nullptr);
    // "key" finds the null node, which exists but is no array, so the answer is the same as for a
    // missing member.
    EXPECT_EQ(JsonUtil::GetArrayMember(root, "key"), nullptr);
    EXPECT_EQ(JsonUtil::GetArraySize(arr), 2);
    EXPECT_NE(JsonUtil::GetArrayObject(arr, 0), nullptr);
    EXPECT_EQ(JsonUtil::GetArrayObject(arr, 1), nullptr) << "an integer element";
    // With two elements the valid indexes are 0 and 1; -1 and 2 lie just outside on either side.
    for (int32_t index : {-1, 2, INT32_MAX}) {
        EXPECT_EQ(JsonUtil::GetArrayElement(arr, index), nullptr) << index;
        EXPECT_EQ(JsonUtil::GetArrayObject(arr, index), nullptr) << index;
    }
    EXPECT_EQ(JsonUtil::AsObject(arr), nullptr);
    EXPECT_EQ(JsonUtil::AsObject(root), root);

    // Nodes of the wrong kind and missing nodes read as absent.
    EXPECT_FALSE(JsonUtil::HasMember(arr, "x"));
    // A member x does exist one level down, in the first element, but the lookup does not descend
    // into arrays.
    EXPECT_EQ(JsonUtil::GetMember(arr, "x"), nullptr);
    EXPECT_EQ(JsonUtil::GetMemberCount(arr), 0);
    EXPECT_EQ(JsonUtil::GetArraySize(root), 0);
    EXPECT_EQ(JsonUtil::GetArrayElement(root, 0), nullptr);
    EXPECT_FALSE(JsonUtil::HasMember(nullptr, "x"));
    EXPECT_FALSE(JsonUtil::HasMember(root, nullptr));
    EXPECT_EQ(JsonUtil::GetMember(nullptr, "x"), nullptr);
    EXPECT_EQ(JsonUtil::GetArrayMember(nullptr, "x"), nullptr);
    EXPECT_EQ(JsonUtil::GetMemberCount(nullptr), 0);
    EXPECT_EQ(JsonUtil::GetArraySize(nullptr), 0);
    EXPECT_EQ(JsonUtil::GetArrayElement(nullptr, 0), nullptr);
    EXPECT_EQ(JsonUtil::GetArrayObject(nullptr, 0), nullptr);
    EXPECT_EQ(JsonUtil::AsObject(nullptr), nullptr);

    // A member left without a value by a failed read is not there.
    root->mMembers.emplace_back(root->GetAllocator());
    // The name is set but there is no value node behind it. This is what separates it from "Key",
    // whose JSON null counts as present.
    root->mMembers.back().mName = "late";
    EXPECT_FALSE(JsonUtil::HasMember(root, "late"));
}

TEST(JsonUtilTest, GetRootObjectWantsAnObjectFirst) {
    JsonUtil::JsonDocument document;
    // A document that has loaded nothing has no first element to look at, and must answer null.
    EXPECT_EQ(JsonUtil::GetRootObject(&document), nullptr);
    Load(document, "[1]");
    EXPECT_EQ(JsonUtil::GetRootObject(&document), nullptr);
    // Empties the document so that the object loaded next stands first.
    document.Clear();
    Load(document, "{}");
    EXPECT_NE(JsonUtil::GetRootObject(&document), nullptr);
    EXPECT_EQ(JsonUtil::GetRootObject(nullptr), nullptr);
}

TEST(JsonUtilTest, LoadersTakeControlCharactersAndUncheckedBytesAndClearOnErrors) {
    struct Case {
        std::string mText;
        int32_t mMembers; // -1: the document ends up empty
    };
    const Case cases[] = {
        {"{\"a\":1,\"b\":[true]}", 2},
        {"{\x01\"a\":1,\x1f\"b\":2}", 2},    // control characters between tokens
        {"{\"a\":\"\xC0\xFF\"}", 1},         // bytes that are no UTF-8
        {"{\"a\":1,}", -1},
        {"{\"a\":1", -1},
        {"{\"a\":\"\t\"}", -1},              // a tab inside a string stays an error
        {"", -1},
    };
    for (const Case& c : cases) {
        // Both copy modes have to give the same result, each on a new document so that nothing
        // carries over.
        for (bool copy : {false, true}) {
            JsonUtil::JsonDocument document;
            Load(document, c.mText, copy);
            if (c.mMembers < 0) {
                // A text such as {"a":1,} holds a complete member before the error, so empty
                // elements show that the part already read is dropped as well.
                EXPECT_TRUE(document.mElements.empty()) << c.mText;
            } else {
                EXPECT_EQ(JsonUtil::GetMemberCount(JsonUtil::GetRootObject(&document)), c.mMembers) << c.mText;
            }
        }
    }

    JsonUtil::JsonDocument document;
    // A null buffer counts as no text even though the size says 100.
    JsonUtil::LoadDocumentFromBuffer(&document, nullptr, 100, false);
    EXPECT_TRUE(document.mElements.empty());
    // Nothing to compare here; the call only has to return with a null document.
    JsonUtil::LoadDocumentFromBuffer(nullptr, "{}", 2, false);
}

TEST(JsonUtilTest, DocumentsLoadFromStreams) {
    ChunkedTextStream good(R"({"a":[1,2,3]})", false);
    // This constructor reads the stream itself, so the tree is ready without a separate load call.
    JsonUtil::JsonDocument loaded(&good);
    EXPECT_EQ(JsonUtil::GetArraySize(JsonUtil::GetArrayMember(JsonUtil::GetRootObject(&loaded), "a")), 3);

    // A stream failing half-way leaves nothing behind, not even what the document held before.
    JsonUtil::JsonDocument document;
    Load(document, "[1]");
    // Nine characters go out in reads of up to three before -1, so the failure arrives with both
    // the object and the array still open.
    ChunkedTextStream failing(R"({"a":[1,2)", true);
    JsonUtil::LoadDocument(&document, &failing);
    EXPECT_TRUE(document.mElements.empty());

    JsonUtil::JsonDocument empty(nullptr);
    EXPECT_TRUE(empty.mElements.empty());
    JsonUtil::LoadDocument(&empty, nullptr);
    EXPECT_TRUE(empty.mElements.empty());
}

TEST(JsonUtilTest, StringJsonWriterBuildsAnObjectOfNamedMembers) {
    JsonUtil::StringJsonWriter writer;
    // The writer supplies the outermost object itself: the expected text has its braces, though
    // the test neither opens nor closes them. The begin and end calls below pair up only for the
    // containers inside it.
    EXPECT_TRUE(JsonUtil::WriteBeginArray(writer, "whatever"));
    EXPECT_TRUE(JsonUtil::WriteBeginObject(writer));
    EXPECT_TRUE(JsonUtil::WriteInt(writer, "i", -1));
    // 2^40 does not fit in 32 bits, so a narrowing on the way would change the digits.
    EXPECT_TRUE(JsonUtil::WriteInt64(writer, "big", int64_t{1} << 40));
    EXPECT_TRUE(JsonUtil::WriteDouble(writer, "d", 3.0));
    EXPECT_TRUE(JsonUtil::WriteBool(writer, "b", true));
    // The length of 2 cuts "abc" to "ab"; without a length the whole string is written.
    EXPECT_TRUE(JsonUtil::WriteString(writer, "s", "abc", 2));
    EXPECT_TRUE(JsonUtil::WriteString(writer, "t", "q\"z"));
    EXPECT_TRUE(JsonUtil::WriteBeginObject(writer, "o"));
    // Closes "o"; the next call closes the unnamed object that is the array's first element.
    EXPECT_TRUE(JsonUtil::WriteEndObject(writer));
    EXPECT_TRUE(JsonUtil::WriteEndObject(writer));
    // A null name writes the value alone, which is what an array element needs.
    EXPECT_TRUE(JsonUtil::WriteString(writer, nullptr, "bare"));
    EXPECT_TRUE(JsonUtil::WriteEndArray(writer));
    const std::string expected =
        "{\n\"whatever\":\n[\n{\n\"i\":-1,\n\"big\":1099511627776,\n\"d\":3.0,\n\"b\":true,\n\"s\":\"ab\",\n"
        "\"t\":\"q\\\"z\",\n\"o\":\n{\n}\n},\n\"bare\"\n]\n}";
    EXPECT_EQ(Narrow(writer.GetText()), expected);

    // The text reads back, and its first member is the array the data store appends from.
    JsonUtil::JsonDocument document;
    Load(document, expected);
    JsonDomNode* list = Zazi::Json::GetNodeByPath(JsonUtil::GetRootObject(&document), "/#0");
    ASSERT_NE(list, nullptr);
    // The two elements are the unnamed object and "bare"; members inside the object do not count.
    EXPECT_EQ(JsonUtil::GetArraySize(list), 2);

    // The text taken above already ends with the outer closing brace, so a new text needs a Reset
    // first.
    writer.Reset();
    EXPECT_TRUE(JsonUtil::WriteInt(writer, "n", 5));
    EXPECT_EQ(Narrow(writer.GetText()), "{\n\"n\":5\n}");
    writer.Reset();
    // The outer object is there even when nothing was written into it.
    EXPECT_EQ(Narrow(writer.GetText()), "{\n}");
}

} // namespace
