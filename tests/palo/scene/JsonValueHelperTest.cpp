// Every JSON reader of the engine takes its members through these getters, so a reader's
// defaults mean what they say only when absent, null and other-kind members follow one rule:
// the caller's default (false for the boolean getter's other kinds), with hasMember alone
// telling a null member from an absent one.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "palo/scene/JsonValueHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using palostudio::JsonValueHelper;
using Zazi::Json::JsonDomNode;

// Parses one small document for each test and reads it through the shared helper. The first test
// crosses every listed key with five getters; the others follow null members, use a returned node
// as the next root, and index into arrays. Lookups that find nothing return a reference to one
// shared empty node, so several checks compare addresses instead of contents.
const char kHelperDocument[] = R"({
  "int": 42, "big": 4294967295, "huge": 4294967296, "neg": -3, "frac": 2.5, "three": 3,
  "t": true, "f": false, "one": 1, "textTrue": "true", "text": "abc", "nullText": "null",
  "nul": null, "arr": [1.5, null, "x", 2], "obj": {"a": 1}, "empty": [],
  "dup": 1, "dup": 2, "Name": "upper"
})";

class JsonValueHelperGetterTest : public ::testing::Test {
protected:
    // The framework builds a new fixture for each test, so the document is parsed afresh every
    // time.
    JsonValueHelperGetterTest() {
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&mDocument, kHelperDocument, std::strlen(kHelperDocument),
                                                              true);
    }
    // The parsed root is the document's first element; at() throws if parsing produced none.
    const JsonDomNode& Root() const { return *mDocument.mElements.at(0); }
    static const JsonValueHelper& Helper() { return *JsonValueHelper::getInstance(); }

    Zazi::Json::JsonDomDocument mDocument;
};

// Makes a null result comparable, since a std::string must not be built from a null pointer.
std::string HelperText(const char* text) { return text ? text : "(null)"; }

TEST_F(JsonValueHelperGetterTest, EachGetterReadsItsOwnKindAndGivesTheDefaultForEveryOther) {
    ASSERT_EQ(mDocument.mElements.size(), 1u);
    // The defaults are picked to stand out from the document's values. The boolean default is true
    // so that the false given for other kinds can be told from it.
    struct Case {
        const char* key;
        int32_t intValue;   // default 7
        float floatValue;   // default -1
        bool boolValue;     // default true
        const char* text;   // default "def"
        int32_t count;      // default -9
    };
    // Integers keep their low 32 bits: 4294967295 reads as -1 and 4294967296 as 0. A fraction is
    // not truncated, so 2.5 gives the default 7, though the float getter reads it. Of two members
    // with the same key the first wins, so "dup" is 1, and keys are case-sensitive: "name" is
    // absent while "Name" is found.
    const Case cases[] = {
        {"absent", 7, -1.0f, true, "def", -9},
        {"nul", 7, -1.0f, true, "def", -9},
        {"int", 42, 42.0f, false, "def", -9},
        {"big", -1, 4294967295.0f, false, "def", -9},
        {"huge", 0, 4294967296.0f, false, "def", -9},
        {"neg", -3, -3.0f, false, "def", -9},
        {"frac", 7, 2.5f, false, "def", -9},
        {"three", 3, 3.0f, false, "def", -9},
        {"t", 7, -1.0f, true, "def", -9},
        {"f", 7, -1.0f, false, "def", -9},
        {"one", 1, 1.0f, false, "def", -9},
        {"textTrue", 7, -1.0f, false, "true", -9},
        {"text", 7, -1.0f, false, "abc", -9},
        {"nullText", 7, -1.0f, false, "null", -9},
        {"arr", 7, -1.0f, false, "def", 4},
        {"empty", 7, -1.0f, false, "def", 0},
        {"obj", 7, -1.0f, false, "def", -9},
        {"dup", 1, 1.0f, false, "def", -9},
        {"name", 7, -1.0f, true, "def", -9},
        {"Name", 7, -1.0f, false, "upper", -9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Helper().getIntValue(Root(), c.key, 7), c.intValue) << c.key;
        EXPECT_EQ(Helper().getFloatValue(Root(), c.key, -1.0f), c.floatValue) << c.key;
        EXPECT_EQ(Helper().getBoolValue(Root(), c.key, true), c.boolValue) << c.key;
        EXPECT_EQ(HelperText(Helper().getStringValue(Root(), c.key, "def")), c.text) << c.key;
        // A null element counts, so "arr" has 4, and an empty array gives 0 instead of the
        // default.
        EXPECT_EQ(Helper().getArrayCount(Root(), c.key, -9), c.count) << c.key;
    }
}

TEST_F(JsonValueHelperGetterTest, ANullMemberIsPresentButHasNoValue) {
    struct Case {
        const char* key;
        bool member;
        bool value;
    };
    // The "nul" row is the one where the two answers differ. "int" has a value here because
    // getSubDictionary returns a member of any kind, not just objects.
    const Case cases[] = {{"nul", true, false}, {"int", true, true}, {"absent", false, false},
                          {"name", false, false}, {"Name", true, true}, {"obj", true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Helper().hasMember(Root(), c.key), c.member) << c.key;
        EXPECT_EQ(Helper().hasValue(Helper().getSubDictionary(Root(), c.key)), c.value) << c.key;
    }
    EXPECT_EQ(Helper().getIntValue(Root(), "nul", 7), 7);
    // Absent members all give the one shared empty value.
    EXPECT_EQ(&Helper().getSubDictionary(Root(), "absent"), &Helper().getSubDictionary(Root(), "other"));
    // A returned object serves as the root of the next lookup, which is how nested members are
    // reached.
    const JsonDomNode& object = Helper().getSubDictionary(Root(), "obj");
    EXPECT_EQ(object.mKind, JsonDomNode::kKindObject);
    EXPECT_EQ(Helper().getIntValue(object, "a", 0), 1);
}

TEST_F(JsonValueHelperGetterTest, ANullRootHasNoMembers) {
    // A null node taken as the root must behave like an object without members, so callers can
    // chain lookups without testing each step.
    const JsonDomNode& none = Helper().getSubDictionary(Root(), "nul");
    EXPECT_FALSE(Helper().hasMember(none, "int"));
    EXPECT_EQ(Helper().getIntValue(none, "int", 5), 5);
    EXPECT_EQ(Helper().getFloatValue(none, "int", 0.5f), 0.5f);
    EXPECT_TRUE(Helper().getBoolValue(none, "t", true));
    // A null default is handed back as it is, not turned into an empty string.
    EXPECT_EQ(Helper().getStringValue(none, "text", nullptr), nullptr);
    EXPECT_EQ(Helper().getArrayCount(none, "arr", 3), 3);
    EXPECT_EQ(Helper().getFloatFromArray(none, "arr", 0, 0.25f), 0.25f);
    EXPECT_FALSE(Helper().hasValue(Helper().getSubDictionary(none, "int")));
}

TEST_F(JsonValueHelperGetterTest, ElementsOutsideTheArrayGiveTheDefaultOrTheEmptyValue) {
    // "arr" is [1.5, null, "x", 2].
    struct Case {
        const char* key;
        int32_t index;
        float number;      // default -1
        const char* text;  // default null
        // False for index 1 although it lies inside the array, because the element there is null.
        bool element;      // getArrayItem finds a value
    };
    // Index 4 equals the element count and so is already outside; -1 is refused too and does not
    // count from the end. Indexing a member that is not an array acts the same way.
    const Case cases[] = {
        {"arr", 0, 1.5f, nullptr, true},   {"arr", 1, -1.0f, nullptr, false}, {"arr", 2, -1.0f, "x", true},
        {"arr", 3, 2.0f, nullptr, true},    {"arr", 4, -1.0f, nullptr, false}, {"arr", -1, -1.0f, nullptr, false},
        {"empty", 0, -1.0f, nullptr, false}, {"obj", 0, -1.0f, nullptr, false}, {"absent", 0, -1.0f, nullptr, false},
        {"nul", 0, -1.0f, nullptr, false},  {"text", 0, -1.0f, nullptr, false},
    };
    for (const Case& c : cases) {
        const std::string row = std::string(c.key) + "[" + std::to_string(c.index) + "]";
        EXPECT_EQ(Helper().getFloatFromArray(Root(), c.key, c.index, -1.0f), c.number) << row;
        EXPECT_EQ(HelperText(Helper().getStringFromArray(Root(), c.key, c.index, nullptr)), HelperText(c.text)) << row;
        EXPECT_EQ(Helper().hasValue(Helper().getArrayItem(Root(), c.key, c.index)), c.element) << row;
        // Comparing addresses proves that both getters return the same node, not equal copies, for
        // misses as well as hits.
        EXPECT_EQ(&Helper().getObjectFromArray(Root(), c.key, c.index), &Helper().getArrayItem(Root(), c.key, c.index))
            << row;
        // Fetching the array first and indexing it afterwards must end at the same node as the
        // one-step call.
        EXPECT_EQ(&Helper().getArrayElement(Helper().getSubDictionary(Root(), c.key), c.index),
                  &Helper().getArrayItem(Root(), c.key, c.index))
            << row;
    }
    EXPECT_EQ(Helper().getArrayItem(Root(), "arr", 2).mKind, JsonDomNode::kKindString);
    // A miss in an array and a miss in an object share the same empty node.
    EXPECT_EQ(&Helper().getArrayItem(Root(), "arr", 9), &Helper().getSubDictionary(Root(), "absent"));
}

} // namespace
