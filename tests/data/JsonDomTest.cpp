/*
 * Exercises the node tree itself: making, finding, copying, editing and walking nodes, and the
 * memory they lie in. Nodes come from two places: CreateNode requests single ones from the
 * allocator, while ReadJsonDom carves a whole tree out of the document's zone, and clearing the
 * document must take down both. Many zone tests run twice, with the text in memory and through
 * ChunkStream, because the reader takes a different route for each and both must give the same
 * tree. Counting allocators keep the books: tests read the live count, force failures with
 * FailAfter and end by demanding zero. The text and list types that nodes are built from have
 * tests of their own at the end.
 */
#include "data/json/IJsonDomReaderCallback.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomText.h"
#include "data/json/JsonDomWriter.h"
#include "data/json/JsonWriter.h"
#include "data/json/JsonDomZone.h"
#include "data/json/JsonReader.h"
#include "data/json/ReadJsonDom.h"
#include "runtime/kelvstl/string.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Json;

// Every node of these tests comes from a counting allocator, so leaks and failure paths show.
class JsonDomTest : public ::testing::Test {
protected:
    void TearDown() override {
        mDocument.Clear();
        // Clear keeps the list's block for reuse; only the nodes must be gone.
        mDocument.mElements.shrink_to_fit();
        EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "nodes left behind";
    }

    // Returns the value just added, which is the last one, and leaves earlier trees in place. A
    // read error is reported but does not stop the test, and callers use the result without a null
    // check, so this is for texts that read.
    JsonDomNode* Parse(const std::string& text) {
        JsonReader reader;
        reader.Reset();
        reader.SetText(text.data(), text.size(), false);
        EXPECT_EQ(ReadJsonDom(&reader, &mDocument), 0u) << text;
        return mDocument.mElements.empty() ? nullptr : mDocument.mElements.back();
    }

    // The reference points into the member list and goes stale when that list grows or shrinks. An
    // index past the end throws instead of reading beyond the entries.
    JsonDomObjectValue& Member(JsonDomNode* object, size_t index) {
        return object->AsJsonDomObject()->mMembers.at(index);
    }

    // Must come before mDocument: the document is then destroyed first and can still give its
    // blocks back.
    TestSupport::CountingAllocator mAllocator;
    JsonDomDocument mDocument{&mAllocator};
};

// The kind is checked ahead of the cast, so a node of the wrong kind shows up as a failed
// expectation at the test that passed it.
int64_t IntegerOf(const JsonDomNode* node) {
    EXPECT_EQ(node->mKind, JsonDomNode::kKindInteger);
    return static_cast<const JsonDomInteger*>(node)->mValue;
}

TEST_F(JsonDomTest, CreateNodeMakesEveryKindWithItsTagAndRejectsOthers) {
    struct Case {
        int32_t mKind;
        const char* mTag;
    };
    // The kind numbers have gaps: 8, 10 and 11 lie between valid kinds and are among those refused
    // further down. The tag is the name under which the allocator sees the request.
    const Case cases[] = {
        {2, "ZaziJSON/JsonDomInteger"}, {3, "ZaziJSON/JsonDomDouble"}, {4, "ZaziJSON/JsonDomBool"},
        {5, "ZaziJSON/JsonDomString"},  {6, "ZaziJSON/JsonDomNull"},   {7, "ZaziJSON/JsonDomDocument"},
        {9, "ZaziJSON/JsonDomObject"},  {12, "ZaziJSON/JsonDomArray"},
    };
    for (const Case& c : cases) {
        const size_t before = mAllocator.GetRequests().size();
        JsonDomNode* node = mDocument.CreateNode(c.mKind);
        ASSERT_NE(node, nullptr) << c.mKind;
        EXPECT_EQ(node->mKind, c.mKind);
        EXPECT_EQ(node->GetAllocator(), &mAllocator);
        const auto requests = mAllocator.GetRequests();
        // One request per node: a new container has no block for its list yet, and a new string
        // none for its text.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().mName, c.mTag);
        // A created node that was put into no list belongs to the test; left alone it would still
        // be counted in TearDown.
        JsonDomNode::DestroyNode(node);
    }
    for (int32_t kind : {-1, 0, 1, 8, 10, 11, 13, 100}) EXPECT_EQ(mDocument.CreateNode(kind), nullptr) << kind;

    // Running out of memory gives null here, not an exception, so callers have to check the
    // result.
    mAllocator.FailAfter(0);
    EXPECT_EQ(mDocument.CreateNode(JsonDomNode::kKindObject), nullptr);
}

TEST_F(JsonDomTest, FindMemberMatchesCaseByFlagAndFirstOfEqualNamesWins) {
    JsonDomObject* root = Parse(R"({"Name":1,"name":2,"NAME":3,"Nam":4,"other":5,"É":6})")->AsJsonDomObject();
    auto end = root->mMembers.end();

    // Three members match when case is ignored, and the first in text order wins: "Name" with 1.
    // With flag 1 the same search skips it and finds "name" with 2.
    auto folded = root->FindMember("name", 0);
    ASSERT_NE(folded, end);
    EXPECT_EQ(IntegerOf(folded->mNode), 1);
    EXPECT_EQ(IntegerOf(root->FindMember("nAmE", 2)->mNode), 1) << "any flag but 1 ignores case";

    auto exact = root->FindMember("name", 1);
    ASSERT_NE(exact, end);
    EXPECT_EQ(IntegerOf(exact->mNode), 2);
    EXPECT_EQ(root->FindMember("nAME", 1), end);

    EXPECT_EQ(IntegerOf(root->FindMember("nam", 0)->mNode), 4) << "lengths must agree";
    EXPECT_EQ(root->FindMember("names", 0), end);
    // In UTF-8 the two letters are C3 89 and C3 A9. They differ by 20 hex, the same distance as
    // between an ASCII capital and its small letter, so folding must first make sure that the byte
    // is an ASCII letter.
    EXPECT_EQ(root->FindMember("é", 0), end) << "only ASCII letters fold";
    EXPECT_EQ(root->FindMember("", 0), end);
}

TEST_F(JsonDomTest, FindMemberComparesNamesHoldingZeroBytes) {
    JsonDomObject* root = Parse(R"({"a\u0000b":1,"a":2})")->AsJsonDomObject();
    // The length is passed because the name holds a zero byte. Without it, as in the next line,
    // the name ends at the first zero, so "a" has length 1 and matches the second member, not the
    // first.
    EXPECT_EQ(IntegerOf(root->FindMember("A\0b", 3, 0)->mNode), 1);
    EXPECT_EQ(IntegerOf(root->FindMember("a", 0)->mNode), 2);
}

// A step behind a slash is an index in an array, a name in an object, or # and a position in an
// object. In "/#3/#0" the fourth member is obj and its first member is inner, which gives 13.
TEST_F(JsonDomTest, GetNodeByPathFollowsIndexesNamesAndPositions) {
    Parse(R"({"list":[10,{"x":11}],"n":12,"s":"t","obj":{"inner":13,"Case":14},)"
          R"("averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname":15,"":16})");
    struct Case {
        const char* mPath;
        int64_t mValue; // -1: null expected; 0: a container expected
    };
    // No member holds a negative number or 0, so -1 and 0 are free to stand for the two special
    // outcomes. The containers show that a slash at the end is allowed behind an object or array,
    // but leads nowhere behind a number or string.
    const Case cases[] = {
        {"/list/0", 10},
        {"/list/1/x", 11},
        {"/#1", 12},
        {"/#3/#0", 13},
        {"/obj/inner", 13},
        {"/averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname", 15},
        {"//", -1},           // an empty name after the empty member's slash leads into a number
        {"/", 0},
        {"/list/", 0},
        {"/obj/", 0},
        {"/n/", -1},          // a slash after a number
        {"/s/", -1},          // a slash after a string
        {"/obj/case", -1},    // letter case counts on paths
        {"/list/2", -1},
        {"/list/-1", -1},
        {"/#6", -1},
        {"/missing", -1},
        {"list/0", -1},
        {"", -1},
        {"/n/x", -1},
    };
    for (const Case& c : cases) {
        JsonDomNode* node = GetNodeByPath(&mDocument, c.mPath);
        if (c.mValue < 0) {
            EXPECT_EQ(node, nullptr) << c.mPath;
        } else if (c.mValue == 0) {
            ASSERT_NE(node, nullptr) << c.mPath;
            EXPECT_TRUE(node->mKind == JsonDomNode::kKindObject || node->mKind == JsonDomNode::kKindArray) << c.mPath;
        } else {
            ASSERT_NE(node, nullptr) << c.mPath;
            EXPECT_EQ(IntegerOf(node), c.mValue) << c.mPath;
        }
    }
    EXPECT_EQ(GetNodeByPath(&mDocument, "/"), mDocument.mElements[0]) << "a single slash names the root value";
    EXPECT_EQ(GetNodeByPath(&mDocument, "/#6"), nullptr);
    // The member with the empty name sits at position 5. A single slash already names the root
    // value, so the test reaches this member by its position.
    EXPECT_EQ(IntegerOf(GetNodeByPath(&mDocument, "/#5")), 16) << "the member with the empty name";

    // A document without values and a null start node both answer null, so a lookup can follow a
    // read without a check in between.
    JsonDomDocument empty(&mAllocator);
    EXPECT_EQ(GetNodeByPath(&empty, "/"), nullptr);
    EXPECT_EQ(GetNodeByPath(nullptr, "/"), nullptr);
}

TEST_F(JsonDomTest, GetNodeByPathStopsAtAMemberWithoutValue) {
    JsonDomObject* root = Parse(R"({"a":{}})")->AsJsonDomObject();
    JsonDomObject* inner = root->mMembers[0].mNode->AsJsonDomObject();
    // Makes the entry by hand that a broken-off text would leave: a name and no node. A path that
    // ends there and one that leads through it must both give null.
    inner->mMembers.emplace_back(&mAllocator);
    inner->mMembers.back().mName = "b";
    EXPECT_EQ(GetNodeByPath(&mDocument, "/a/b"), nullptr);
    EXPECT_EQ(GetNodeByPath(&mDocument, "/a/b/c"), nullptr);
}

TEST_F(JsonDomTest, ClearEmptiesContentsButKeepsScalarValues) {
    JsonDomNode* integer = mDocument.CreateNode(JsonDomNode::kKindInteger);
    static_cast<JsonDomInteger*>(integer)->mValue = 42;
    // An integer node holds nothing that would need freeing, and its value survives; for the
    // string below the same call empties the text.
    integer->Clear();
    EXPECT_EQ(IntegerOf(integer), 42);
    JsonDomNode::DestroyNode(integer);

    JsonDomNode* text = mDocument.CreateNode(JsonDomNode::kKindString);
    text->AsJsonDomString()->mValue = "some text";
    text->Clear();
    EXPECT_TRUE(text->AsJsonDomString()->mValue.empty());
    JsonDomNode::DestroyNode(text);

    JsonDomObject* root = Parse(R"({"a":[1,2,{"b":"a string longer than the small buffer"}],"c":{}})")->AsJsonDomObject();
    // Clears only the object, not the document, so the zone the nodes were carved from stays in
    // use.
    root->Clear();
    EXPECT_TRUE(root->mMembers.empty());
    // The tree read from text lies in the document's zone: what stays is the document's list and
    // the zone's one block, and nothing that clearing should have freed.
    EXPECT_EQ(mAllocator.GetLiveCount(), 2) << "only the document's list and the zone's block stay";
    mDocument.Clear();
    EXPECT_TRUE(mDocument.mElements.empty());
}

TEST_F(JsonDomTest, CloneIsDeep) {
    JsonDomNode* root = Parse(R"({"a":[1,2.5,true,null,"a string longer than the small buffer"],"b":{"c":"d"}})");
    // The copy is free-standing: the document does not know it, so the test has to destroy it.
    JsonDomNode* copy = root->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAllocator(), &mAllocator);

    JsonDomObject* object = copy->AsJsonDomObject();
    ASSERT_EQ(object->mMembers.size(), 2u);
    EXPECT_EQ(object->mMembers[0].mName, "a");
    JsonDomArray* list = object->mMembers[0].mNode->AsJsonDomArray();
    ASSERT_EQ(list->mElements.size(), 5u);
    for (JsonDomNode* element : list->mElements) EXPECT_EQ(element->GetAllocator(), &mAllocator);
    EXPECT_EQ(IntegerOf(list->mElements[0]), 1);
    EXPECT_EQ(static_cast<JsonDomDouble*>(list->mElements[1])->mValue, 2.5);
    EXPECT_TRUE(static_cast<JsonDomBool*>(list->mElements[2])->mValue);
    EXPECT_EQ(list->mElements[3]->mKind, JsonDomNode::kKindNull);
    EXPECT_EQ(list->mElements[4]->AsJsonDomString()->mValue, "a string longer than the small buffer");

    // Nothing is shared: changing the source leaves the copy alone.
    Member(root, 1).mNode->AsJsonDomObject()->mMembers[0].mNode->AsJsonDomString()->mValue = "changed";
    // The source string was changed above after the copy was made, so a shared text or node would
    // show "changed" here.
    EXPECT_EQ(object->mMembers[1].mNode->AsJsonDomObject()->mMembers[0].mNode->AsJsonDomString()->mValue, "d");
    // One call for the top node is enough; its members and elements go with it, or TearDown would
    // count them.
    JsonDomNode::DestroyNode(copy);

    // A single string node can be cloned on its own, not only as part of a container.
    JsonDomNode* text = Member(root, 0).mNode->AsJsonDomArray()->mElements[4];
    JsonDomNode* textCopy = text->Clone();
    EXPECT_EQ(textCopy->AsJsonDomString()->mValue, "a string longer than the small buffer");
    JsonDomNode::DestroyNode(textCopy);
}

TEST_F(JsonDomTest, CloneThatRunsOutOfMemoryFreesWhatItMade) {
    JsonDomNode* root = Parse(R"({"a":[1,{"b":[2,3]},"a string longer than the small buffer"],"c":{"d":null}})");
    // The baseline, taken with the source tree in place. A clone that fails partway must bring the
    // count back to exactly this number.
    const int64_t live = mAllocator.GetLiveCount();
    for (int64_t successes = 0; successes < 40; ++successes) {
        mAllocator.FailAfter(successes);
        JsonDomNode* copy = root->Clone();
        // Lifts the limit before the result is looked at, so the failure is confined to the clone.
        mAllocator.FailAfter(-1);
        // The first clone that succeeds ends the loop: from here on a higher limit would change
        // nothing. Until then the failure has struck one request later in each round.
        if (copy) {
            JsonDomNode::DestroyNode(copy);
            break;
        }
        EXPECT_EQ(mAllocator.GetLiveCount(), live) << "after " << successes << " allocations";
    }
    EXPECT_EQ(mAllocator.GetLiveCount(), live);
}

// A missing value makes the whole clone fail with null; it is neither skipped, as the walk does,
// nor copied as an empty entry. The copy of "a" made before that must be freed again, which
// TearDown checks.
TEST_F(JsonDomTest, CloneOfAnObjectWithAMemberWithoutValueFails) {
    JsonDomObject* root = Parse(R"({"a":1})")->AsJsonDomObject();
    root->mMembers.emplace_back(&mAllocator);
    EXPECT_EQ(root->Clone(), nullptr);
}

TEST_F(JsonDomTest, MemberEntriesCopyDeepAndMoveByHandingOver) {
    JsonDomNode* root = Parse(R"({"a":{"b":1}})");
    JsonDomObjectValue& source = Member(root, 0);

    // Copying an entry clones the node beneath it, so source and copy each own one and can be
    // destroyed independently.
    JsonDomObjectValue copy(source);
    EXPECT_EQ(copy.mName, "a");
    ASSERT_NE(copy.mNode, nullptr);
    EXPECT_NE(copy.mNode, source.mNode);

    JsonDomObjectValue target(&mAllocator);
    target.mName = "x";
    target = source;
    EXPECT_EQ(target.mName, "a");
    ASSERT_NE(target.mNode, nullptr);
    EXPECT_NE(target.mNode, source.mNode);
    JsonDomObjectValue& sameTarget = target;
    // Assignment replaces the target's node by a clone of the source's. When both are the same
    // entry, freeing first would destroy what is to be cloned.
    target = sameTarget;
    ASSERT_NE(target.mNode, nullptr) << "self-assignment keeps the node";

    JsonDomObjectValue empty(&mAllocator);
    // The node that target holds by now is dropped, and the name goes too, so the target becomes a
    // true copy of the empty entry.
    target = empty;
    EXPECT_EQ(target.mNode, nullptr) << "an entry without a node gives none";
    EXPECT_TRUE(target.mName.empty());

    // Noted before the move, to tell a handed-over node from a cloned one: the address must stay
    // the same.
    JsonDomNode* node = copy.mNode;
    JsonDomObjectValue moved(std::move(copy));
    EXPECT_EQ(moved.mNode, node);
    // Reading the moved-from entry is intended: it must no longer name the node, or both entries
    // would destroy it.
    EXPECT_EQ(copy.mNode, nullptr);

    moved.Reset();
    EXPECT_EQ(moved.mNode, nullptr);
    EXPECT_TRUE(moved.mName.empty());
}

TEST_F(JsonDomTest, GrowingAMemberListKeepsTheNodes) {
    JsonDomObject* object = mDocument.CreateNode(JsonDomNode::kKindObject)->AsJsonDomObject();
    // Hands the object to the document, so whatever is attached to it later is taken down in
    // TearDown.
    mDocument.mElements.push_back(object);
    std::vector<JsonDomNode*> nodes;
    for (int i = 0; i < 40; ++i) {
        object->mMembers.emplace_back(&mAllocator);
        // Nodes can be made from any node of the tree, which passes its own allocator on.
        JsonDomNode* value = object->CreateNode(JsonDomNode::kKindInteger);
        static_cast<JsonDomInteger*>(value)->mValue = i;
        object->mMembers.back().mNode = value;
        nodes.push_back(value);
    }
    // Growth moves entries, so each keeps the very node it was given.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(object->mMembers[static_cast<size_t>(i)].mNode, nodes[static_cast<size_t>(i)]);
    // Erasing the first entry moves the others down, so the second node is now in front. The first
    // node has to go with its entry, else TearDown finds it.
    object->mMembers.erase(object->mMembers.begin());
    EXPECT_EQ(object->mMembers[0].mNode, nodes[1]);
}

TEST_F(JsonDomTest, ArrayAssignmentCopiesElementsAndMarksAFailedCopy) {
    JsonDomArray* source = Parse(R"([1,[2,3],{"a":"b"}])")->AsJsonDomArray();
    JsonDomArray target(&mAllocator);
    // Gives the target an element of its own, which the assignment has to destroy before it takes
    // the new ones.
    target.mElements.push_back(target.CreateNode(JsonDomNode::kKindNull));

    target = *source;
    EXPECT_EQ(target.mKind, JsonDomNode::kKindArray);
    ASSERT_EQ(target.mElements.size(), 3u);
    for (JsonDomNode* element : target.mElements) {
        // Compares addresses, not values: no element of the target may be one of the source's own
        // nodes.
        EXPECT_FALSE(std::find(source->mElements.begin(), source->mElements.end(), element) != source->mElements.end());
    }
    JsonDomArray& sameTarget = target;
    target = sameTarget;
    EXPECT_EQ(target.mElements.size(), 3u) << "self-assignment keeps the elements";

    // The second element's clone cannot be finished.
    mAllocator.FailAfter(2);
    target = *source;
    mAllocator.FailAfter(-1);
    // Assignment has no return value for an error, so the kind tells: kKindNone marks an array
    // whose copy was not finished, even though the elements copied so far are still there.
    EXPECT_EQ(target.mKind, JsonDomNode::kKindNone);
    EXPECT_EQ(target.mElements.size(), 1u) << "what was copied stays";
    target.Clear();
}

// Records the walk as text; answers 0 at the step named by mStopAt.
class RecordingCallback : public IJsonDomReaderCallback {
public:
    std::string mLog;
    // Left empty it matches no step, because the recorded steps are never empty; the walk then
    // runs to its end.
    std::string mStopAt;

    int32_t Note(const std::string& step) {
        // Recorded before the answer is chosen, so the step that stops the walk is still in the
        // log.
        mLog += step + " ";
        return step == mStopAt ? 0 : 1;
    }
    int32_t BeginDocument(JsonDomDocument*) override { return Note("doc"); }
    int32_t EndDocument(JsonDomDocument*) override { return Note("/doc"); }
    int32_t BeginObject(JsonDomObject*) override { return Note("{"); }
    // The name arrives with its length and is copied by it, so one with a zero byte would be
    // logged whole.
    int32_t BeginObjectValue(JsonDomObject*, const char* name, size_t length, JsonDomObjectValue*) override {
        return Note(std::string(name, length) + ":");
    }
    int32_t EndObjectValue(JsonDomObject*, JsonDomObjectValue*) override { return Note(";"); }
    int32_t EndObject(JsonDomObject*) override { return Note("}"); }
    int32_t BeginArray(JsonDomArray*) override { return Note("["); }
    int32_t EndArray(JsonDomArray*) override { return Note("]"); }
    int32_t IntegerValue(JsonDomNode*, int64_t value, const char*, size_t) override {
        return Note(std::to_string(value));
    }
    int32_t DoubleValue(JsonDomNode*, double, const char*, size_t) override { return Note("d"); }
    int32_t BoolValue(JsonDomNode*, bool value, const char*, size_t) override { return Note(value ? "T" : "F"); }
    int32_t StringValue(JsonDomNode*, const char* text, size_t length, const char*, size_t) override {
        return Note("'" + std::string(text, length) + "'");
    }
    int32_t NullValue(JsonDomNode*) override { return Note("null"); }
};

TEST_F(JsonDomTest, IterateVisitsInOrderAndStopsWhereACallbackSaysSo) {
    Parse(R"({"a":[1,2.5,true],"b":"s","c":null})");
    struct Case {
        const char* mStopAt;
        const char* mLog;
    };
    // The logs show which answers count. A 0 from BeginDocument, BeginObject or an array element
    // skips what is left inside, yet the matching end call still comes. A 0 from BeginObjectValue
    // ends the object without a value or a ";" for that member. A 0 from EndArray ends the object
    // around it, so "b" and "c" are not visited.
    const Case cases[] = {
        {"", "doc { a: [ 1 d T ] ; b: 's' ; c: null ; } /doc "},
        {"doc", "doc /doc "},
        // An element's 0 ends its array; the array answers what EndArray says, so the walk
        // goes on around it.
        {"1", "doc { a: [ 1 ] ; b: 's' ; c: null ; } /doc "},
        {"]", "doc { a: [ 1 d T ] } /doc "},
        {"b:", "doc { a: [ 1 d T ] ; b: } /doc "},
        {";", "doc { a: [ 1 d T ] ; b: 's' ; c: null ; } /doc "}, // EndObjectValue is not heeded
        {"{", "doc { } /doc "},
    };
    for (const Case& c : cases) {
        RecordingCallback callback;
        callback.mStopAt = c.mStopAt;
        mDocument.Iterate(&callback);
        EXPECT_EQ(callback.mLog, c.mLog) << "stop at " << c.mStopAt;
    }
}

TEST_F(JsonDomTest, IterateSkipsAMemberWithoutValue) {
    JsonDomObject* root = Parse(R"({"a":1})")->AsJsonDomObject();
    root->mMembers.emplace_back(&mAllocator);
    root->mMembers.back().mName = "b";
    RecordingCallback callback;
    // The member without a value leaves no trace in the log, not even its name, and the walk still
    // counts as complete.
    EXPECT_EQ(mDocument.Iterate(&callback), 1);
    EXPECT_EQ(callback.mLog, "doc { a: 1 ; } /doc ");
}

// Hands the text over a few bytes at a time, so the reader takes its event route.
class ChunkStream : public IReadStream {
public:
    // Keeps the pointer and copies nothing, so the text has to outlive the stream.
    ChunkStream(const char* text, size_t length) : mText(text), mLength(length) {}
    int32_t Read(void* buffer, uint32_t count) override {
        size_t n = mLength - mPosition;
        if (n > count) n = count;
        // Caps a read at 7 bytes, so tokens are split between calls: {"id":0,"on":true} arrives as
        // {"id":0 then ,"on":t then rue}. A reader that expects a whole name or number in one
        // piece would fail.
        if (n > 7) n = 7;
        std::memcpy(buffer, mText + mPosition, n);
        mPosition += n;
        // Returns 0 once the text is used up, which marks the end.
        return static_cast<int32_t>(n);
    }

private:
    const char* mText;
    size_t mLength;
    size_t mPosition = 0;
};

// Trees read from text are carved from their document's zone. Every block comes from a counting
// allocator, so what a release leaves behind shows.
class JsonDomZoneTest : public ::testing::Test {
protected:
    void TearDown() override {
        mDocument.Clear();
        mDocument.mElements.shrink_to_fit();
        EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "blocks or nodes left behind";
    }

    // Reads through the direct route (text in memory) or the event route (a stream).
    JsonDomNode* Parse(const std::string& text, bool stream = false) {
        JsonReader reader;
        reader.Reset();
        // Lives in this function, next to the reader, because the reader pulls from it until
        // ReadJsonDom returns.
        ChunkStream input(text.data(), text.size());
        if (stream) reader.SetStream(&input);
        else reader.SetText(text.data(), text.size(), false);
        EXPECT_EQ(ReadJsonDom(&reader, &mDocument), 0u) << text.substr(0, 40);
        return mDocument.mElements.empty() ? nullptr : mDocument.mElements.back();
    }

    TestSupport::CountingAllocator mAllocator;
    JsonDomDocument mDocument{&mAllocator};
};

// Takes the text by data and size, so a value is compared with all its bytes and not just up to a
// zero.
std::string TextOf(const JsonDomNode* node) {
    EXPECT_EQ(node->mKind, JsonDomNode::kKindString);
    const JsonDomText& text = static_cast<const JsonDomString*>(node)->mValue;
    return std::string(text.data(), text.size());
}

TEST_F(JsonDomZoneTest, ATreeReadFromTextTakesAFewBlocksAndGoesInOneRelease) {
    std::string text = "[";
    // Each round adds an object, an integer and a bool, so 2000 rounds give the 6000 nodes counted
    // below; the outer array comes on top.
    for (int i = 0; i < 2000; ++i) text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"on\":true}";
    text += "]";
    for (bool stream : {false, true}) {
        Parse(text, stream);
        const int64_t blocks = mAllocator.GetLiveCount();
        // 6000 nodes: one allocation each would show thousands.
        EXPECT_LT(blocks, 80) << "stream " << stream;
        EXPECT_EQ(mDocument.GetZone().GetBlockBytes() > 0, true);
        mDocument.Clear();
        // The document's list keeps its block through Clear for the next read. The zone's blocks
        // are all back, whichever route filled them.
        EXPECT_EQ(mAllocator.GetLiveCount(), 1) << "only the document's own list stays";
    }
}

TEST_F(JsonDomZoneTest, DeepNestingReadsBackLevelByLevel) {
    for (bool stream : {false, true}) {
        const int depth = 400;
        std::string text;
        for (int i = 0; i < depth; ++i) text += (i % 2) ? "{\"k\":" : "[";
        text += "7";
        // Closes in reverse order, so that each bracket meets its own kind: level 399 was opened
        // as an object and is closed first, level 0 as an array and is closed last.
        for (int i = depth - 1; i >= 0; --i) text += (i % 2) ? "}" : "]";
        JsonDomNode* node = Parse(text, stream);
        for (int i = 0; i < depth; ++i) {
            // Asserts here and below, because a level that is missing would otherwise be
            // dereferenced in the next step.
            ASSERT_NE(node, nullptr);
            if (i % 2) {
                ASSERT_EQ(node->mKind, JsonDomNode::kKindObject) << i;
                JsonDomObject* object = node->AsJsonDomObject();
                ASSERT_EQ(object->mMembers.size(), 1u);
                EXPECT_EQ(object->mMembers[0].mName, "k");
                node = object->mMembers[0].mNode;
            } else {
                ASSERT_EQ(node->mKind, JsonDomNode::kKindArray) << i;
                ASSERT_EQ(node->AsJsonDomArray()->mElements.size(), 1u);
                node = node->AsJsonDomArray()->mElements[0];
            }
        }
        EXPECT_EQ(IntegerOf(node), 7);
        mDocument.Clear();
    }
}

TEST_F(JsonDomZoneTest, LargeArraysAndLongTextsOutgrowTheBlocks) {
    // As many elements as there are pointers in three of the largest blocks, so the element list
    // alone cannot fit into one block and needs a way around the normal size.
    const size_t count = 3 * JsonDomZone::kLargestBlock / sizeof(void*);
    std::string text = "{\"list\":[";
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(i * 3);
    // Two and a half times the largest block, for the same reason: one text that no block of
    // normal size can hold.
    const std::string longText(5 * JsonDomZone::kLargestBlock / 2, 'x');
    const std::string longName(1000, 'n');
    text += "],\"" + longName + "\":\"" + longText + "\",\"short\":\"s\"}";
    for (bool stream : {false, true}) {
        JsonDomObject* root = Parse(text, stream)->AsJsonDomObject();
        ASSERT_EQ(root->mMembers.size(), 3u);
        const JsonDomArray::ElementList& list = root->mMembers[0].mNode->AsJsonDomArray()->mElements;
        ASSERT_EQ(list.size(), count);
        // Element i holds i * 3, so a list that lost, doubled or swapped elements while it grew is
        // caught at the first wrong place.
        for (size_t i = 0; i < count; ++i) ASSERT_EQ(IntegerOf(list[i]), static_cast<int64_t>(i * 3)) << i;
        EXPECT_EQ(root->mMembers[1].mName, longName);
        EXPECT_EQ(TextOf(root->mMembers[1].mNode), longText);
        EXPECT_EQ(TextOf(root->mMembers[2].mNode), "s");
        EXPECT_GT(mDocument.GetZone().GetBlockBytes(), 3 * JsonDomZone::kLargestBlock);
        mDocument.Clear();
    }
}

TEST_F(JsonDomZoneTest, EscapesDecodeInNamesAndValues) {
    for (bool stream : {false, true}) {
        JsonDomObject* root =
            Parse(R"({"a\"b":"q\\\/\n\u00e9\u20ac","ab":"x","a\u0062":"y","\u0000z":"cut\u0000off"})", stream)
                ->AsJsonDomObject();
        ASSERT_EQ(root->mMembers.size(), 4u);
        EXPECT_EQ(root->mMembers[0].mName, "a\"b");
        EXPECT_EQ(TextOf(root->mMembers[0].mNode), "q\\/\n\xC3\xA9\xE2\x82\xAC");
        EXPECT_EQ(root->mMembers[1].mName, "ab");
        EXPECT_EQ(root->mMembers[2].mName, "ab") << "an escaped name equals its plain spelling";
        // Members 1 and 2 now have the same name, so the search must return the earlier one, at
        // index 1.
        EXPECT_EQ(root->FindMember("AB", 0), root->mMembers.begin() + 1);
        EXPECT_EQ(std::string(root->mMembers[3].mName.data(), root->mMembers[3].mName.size()), std::string("\0z", 2));
        EXPECT_EQ(TextOf(root->mMembers[3].mNode), "cut");
        mDocument.Clear();
    }
}

TEST_F(JsonDomZoneTest, EqualNamesShareTheirBytesUntilOneChanges) {
    JsonDomArray* list = Parse(R"([{"name":1},{"name":2},{"name":3}])")->AsJsonDomArray();
    auto nameOf = [&](size_t i) -> JsonDomText& {
        return list->mElements[i]->AsJsonDomObject()->mMembers[0].mName;
    };
    EXPECT_EQ(nameOf(0).data(), nameOf(2).data()) << "one record for equal short names";
    // All three entries may point to the same bytes at this point. Written in place, any of these
    // changes would rename the others as well, so a text has to leave the shared bytes before it
    // changes.
    nameOf(1).assign("renamed");
    nameOf(2).append("s", 1);
    nameOf(0).clear();
    EXPECT_EQ(nameOf(0), "");
    EXPECT_EQ(nameOf(1), "renamed");
    EXPECT_EQ(nameOf(2), "names");
    // The search goes by the entry's present bytes, so a member is found under its new name
    // straight away.
    EXPECT_EQ(list->mElements[1]->AsJsonDomObject()->FindMember("renamed", 1)->mNode,
              list->mElements[1]->AsJsonDomObject()->mMembers[0].mNode);
}

TEST_F(JsonDomZoneTest, ManyNamesOfEachLengthKeepTheirOwnBytes) {
    // More names than the shared-name table has slots, in every length class it compares by, so
    // that names that meet in one slot must be told apart.
    std::vector<std::string> names;
    // Five names per round give 3000 in all, and the value of each member repeats its name, so one
    // that got another's bytes is noticed on both sides.
    for (int i = 0; i < 600; ++i) {
        const std::string n = std::to_string(i);
        // Takes one to three digits, so some names repeat: 1 and 12 both give "1". Such names may
        // share bytes but must stay separate members.
        names.push_back(n.substr(0, 1 + i % 3));
        // Pads to four digits: 7 becomes k0007, 42 becomes k0042 and 599 becomes k0599. These
        // names all have five characters, which makes them alike in length and differ only at the
        // end.
        names.push_back("k" + std::string(4 - n.size() % 4, '0') + n);
        names.push_back("name_" + n + "_" + n);
        names.push_back("a_rather_long_member_name_" + n);
        names.push_back("the_longest_member_name_of_them_all_" + n);
    }
    std::string text = "{";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ",\"" : "\"") + names[i] + "\":\"" + names[i] + "\"";
    text += "}";
    for (bool stream : {false, true}) {
        JsonDomObject* root = Parse(text, stream)->AsJsonDomObject();
        ASSERT_EQ(root->mMembers.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            ASSERT_EQ(root->mMembers[i].mName, names[i]) << i;
            ASSERT_EQ(TextOf(root->mMembers[i].mNode), names[i]) << i;
        }
        mDocument.Clear();
    }
}

TEST_F(JsonDomZoneTest, EqualShortValuesShareTheirBytesUntilOneChanges) {
    JsonDomArray* list = Parse(R"(["tag","tag","a longer text than values share","tag"])")->AsJsonDomArray();
    auto textOf = [&](size_t i) -> JsonDomText& { return list->mElements[i]->AsJsonDomString()->mValue; };
    // The same address proves the sharing. The longer text in the list is checked only for its
    // bytes, not for where they lie.
    EXPECT_EQ(textOf(0).data(), textOf(1).data());
    textOf(1).assign("other");
    // "tags" needs a byte more than "tag" and the bytes are shared as well, so the text has to
    // move out; elements 0 and 3 are then independent, as the Clear below confirms.
    textOf(3).push_back('s');
    EXPECT_EQ(textOf(0), "tag");
    EXPECT_EQ(textOf(1), "other");
    EXPECT_EQ(textOf(3), "tags");
    EXPECT_EQ(TextOf(list->mElements[2]), "a longer text than values share");
    list->mElements[0]->Clear();
    EXPECT_TRUE(textOf(0).empty());
    EXPECT_EQ(textOf(3), "tags");
}

// After a Clear the zone has given back its blocks and can be filled again, and the next tree
// starts at index 0. Three rounds show that nothing adds up from one to the next.
TEST_F(JsonDomZoneTest, ReadingAfterAClearReusesTheDocument) {
    for (int round = 0; round < 3; ++round) {
        JsonDomObject* root = Parse(R"({"round":)" + std::to_string(round) + R"(,"s":"text"})")->AsJsonDomObject();
        EXPECT_EQ(IntegerOf(root->mMembers[0].mNode), round);
        EXPECT_EQ(mDocument.mElements[0], root);
        mDocument.Clear();
        mDocument.mElements.shrink_to_fit();
        EXPECT_EQ(mAllocator.GetLiveCount(), 0) << round;
        EXPECT_EQ(mDocument.GetZone().GetBlockBytes(), 0u);
    }
    // And a document destroyed with its tree.
    {
        // Is not cleared on purpose: the destructor alone has to release the tree, the zone and
        // the list.
        JsonDomDocument scoped(&mAllocator);
        JsonReader reader;
        reader.Reset();
        const std::string text = R"({"a":[1,2,{"b":"c"}]})";
        reader.SetText(text.data(), text.size(), false);
        ASSERT_EQ(ReadJsonDom(&reader, &scoped), 0u);
    }
    EXPECT_EQ(mAllocator.GetLiveCount(), 0);
}

TEST_F(JsonDomZoneTest, NodesAddedToACarvedTreeAreTakenDownWithIt) {
    JsonDomObject* root = Parse(R"({"a":1,"list":[1,2],"s":"text","o":{}})")->AsJsonDomObject();
    // The live count of the plain tree. Comparing with it later proves that the edits really went
    // to the allocator.
    const int64_t carved = mAllocator.GetLiveCount();
    // A member added through the list, with a node of its own and a name on the heap.
    root->mMembers.emplace_back(root->GetAllocator());
    root->mMembers.back().mName = "a name long enough to need a record";
    JsonDomNode* added = root->CreateNode(JsonDomNode::kKindString);
    added->AsJsonDomString()->mValue = "added text";
    root->mMembers.back().mNode = added;
    // A member's node replaced by one made from a node of the tree.
    JsonDomNode* fresh = root->CreateNode(JsonDomNode::kKindArray);
    fresh->AsJsonDomArray()->mElements.push_back(fresh->CreateNode(JsonDomNode::kKindNull));
    // The old node is destroyed before its entry takes the new one; a carved node goes through
    // DestroyNode like any other.
    JsonDomNode::DestroyNode(root->mMembers[0].mNode);
    root->mMembers[0].mNode = fresh;
    // Elements appended to a carved list, and a carved text grown past its bytes.
    JsonDomArray* list = root->mMembers[1].mNode->AsJsonDomArray();
    for (int i = 0; i < 20; ++i) list->mElements.push_back(list->CreateNode(JsonDomNode::kKindInteger));
    // The added text is ten bytes long. The carved text has no room behind its own four, so the
    // result has to find a new place while the neighbours stay as they are.
    root->mMembers[2].mNode->AsJsonDomString()->mValue.append(" that grew", 10);
    EXPECT_EQ(TextOf(root->mMembers[2].mNode), "text that grew");
    // The zone has noticed that its tree was changed after the read. What the edits allocated lies
    // outside its blocks, so releasing the blocks alone would leave it behind.
    EXPECT_TRUE(mDocument.GetZone().IsMixed());
    EXPECT_GT(mAllocator.GetLiveCount(), carved);
    // TearDown checks that nothing stays.
}

TEST_F(JsonDomZoneTest, AddingElementsToTheDocumentItselfKeepsTheOneRelease) {
    Parse(R"([1,2,3])");
    // This node comes from the allocator, not from the zone, and is listed beside the carved tree.
    // The zone stays unmixed, so Clear has to destroy the node through the document's list.
    JsonDomNode* own = mDocument.CreateNode(JsonDomNode::kKindInteger);
    mDocument.mElements.push_back(own);
    EXPECT_FALSE(mDocument.GetZone().IsMixed()) << "the document's own list is no carved one";
    mDocument.Clear();
    mDocument.mElements.shrink_to_fit();
    EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "the free-standing element is destroyed";
}

TEST_F(JsonDomZoneTest, ClonesAndCopiedEntriesOutliveTheirDocument) {
    JsonDomNode* copy = nullptr;
    JsonDomObjectValue* entry = nullptr;
    {
        // Gone at the end of this block, together with its zone; what the clone and the copied
        // entry hold must not point there.
        JsonDomDocument scoped(&mAllocator);
        JsonReader reader;
        reader.Reset();
        const std::string text = R"({"member":{"list":[1,"a text long enough",true],"name":"v"}})";
        reader.SetText(text.data(), text.size(), false);
        ASSERT_EQ(ReadJsonDom(&reader, &scoped), 0u);
        JsonDomObject* root = scoped.mElements[0]->AsJsonDomObject();
        copy = root->mMembers[0].mNode->Clone();
        entry = new JsonDomObjectValue(root->mMembers[0]);
        EXPECT_EQ(copy->GetAllocator(), &mAllocator);
        // In the tree the name is tied to the zone. A copy that kept this tie would later ask a
        // zone that no longer exists.
        EXPECT_EQ(entry->mName.get_allocator(), &mAllocator) << "a copied name leaves the zone";
    }
    // The address sanitizer would see a read of released blocks here.
    ASSERT_NE(copy, nullptr);
    JsonDomObject* object = copy->AsJsonDomObject();
    EXPECT_EQ(object->mMembers[1].mName, "name");
    EXPECT_EQ(TextOf(object->mMembers[0].mNode->AsJsonDomArray()->mElements[1]), "a text long enough");
    EXPECT_EQ(entry->mName, "member");
    EXPECT_EQ(TextOf(entry->mNode->AsJsonDomObject()->mMembers[1].mNode), "v");
    // Both copies belong to the test and lie with the fixture's allocator, so they must be
    // released before TearDown counts.
    JsonDomNode::DestroyNode(copy);
    delete entry;
}

TEST_F(JsonDomZoneTest, AFailedReadKeepsItsPartialTreeInTheZone) {
    // The two routes build the tree in different ways, but a text that breaks off has to leave the
    // same partial tree: the finished member "b" with its value and "d" with none.
    for (bool stream : {false, true}) {
        JsonReader reader;
        reader.Reset();
        const std::string text = R"({"a":[1,{"b":"c","d")";
        ChunkStream input(text.data(), text.size());
        if (stream) reader.SetStream(&input);
        else reader.SetText(text.data(), text.size(), false);
        EXPECT_EQ(ReadJsonDom(&reader, &mDocument), JsonReader::kErrorUnexpectedEnd);
        JsonDomNode* inner = GetNodeByPath(&mDocument, "/a/1");
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->AsJsonDomObject()->mMembers.size(), 2u);
        EXPECT_EQ(TextOf(inner->AsJsonDomObject()->mMembers[0].mNode), "c");
        EXPECT_EQ(inner->AsJsonDomObject()->mMembers[1].mNode, nullptr);
        mDocument.Clear();
    }
}

// The tree written back as text, in the writer's layout.
std::string WrittenText(JsonDomNode* node) {
    StringWriteStream<kelvstl::string> stream;
    JsonDomWriter writer;
    // The writer only refers to the stream, which is therefore declared first and outlives it.
    writer.SetWriteStream(&stream);
    EXPECT_TRUE(writer.Write(node));
    return std::string(stream.GetString().data(), stream.GetString().size());
}

// Every kind of value, read by both routes, keeps its value and writes back as it was written;
// its copy does the same and outlives the document.
TEST_F(JsonDomZoneTest, ValuesOfEveryKindComeBackFromTheTreeAndItsCopy) {
    const std::string longText(300, 'L');
    const std::string text = "{\"min\":-9223372036854775808,\"max\":9223372036854775807,\"zero\":0,"
                             "\"double\":-2.5e-3,\"big\":1e+300,\"yes\":true,\"no\":false,\"none\":null,"
                             "\"empty\":\"\",\"one\":\"x\",\"sixteen\":\"0123456789abcdef\","
                             "\"seventeen\":\"0123456789abcdefg\",\"long\":\"" + longText + "\","
                             "\"list\":[1,2.5,true,null,\"s\",[],{}],\"nested\":{\"deep\":[[[-1]]]}}";
    for (bool stream : {false, true}) {
        JsonDomNode* root = Parse(text, stream);
        ASSERT_NE(root, nullptr);
        const std::string written = WrittenText(root);
        JsonDomNode* copy = root->Clone();
        ASSERT_NE(copy, nullptr);
        // From here the copy has to stand alone. The same document then takes the written text, so
        // the old nodes are gone and their place may be in use again.
        mDocument.Clear();
        // Read back from what was written, the copy still gives the same text.
        Parse(written, stream);
        EXPECT_EQ(WrittenText(mDocument.mElements[0]), written);
        EXPECT_EQ(WrittenText(copy), written);

        JsonDomObject* object = copy->AsJsonDomObject();
        // Looks for the exact spelling and uses the result unchecked, so it must be asked only for
        // names that are in the text.
        auto at = [&](const char* name) { return object->FindMember(name, 1)->mNode; };
        // The digits of this number exceed INT64_MAX by one, so the reader has to take the sign
        // into account before it decides on an overflow.
        EXPECT_EQ(IntegerOf(at("min")), INT64_MIN);
        EXPECT_EQ(IntegerOf(at("max")), INT64_MAX);
        EXPECT_EQ(IntegerOf(at("zero")), 0);
        // Compared exactly, not within a tolerance: the value read must be the very double that
        // the compiler makes of the same digits.
        EXPECT_EQ(static_cast<JsonDomDouble*>(at("double"))->mValue, -2.5e-3);
        EXPECT_EQ(static_cast<JsonDomDouble*>(at("big"))->mValue, 1e300);
        EXPECT_TRUE(static_cast<JsonDomBool*>(at("yes"))->mValue);
        EXPECT_FALSE(static_cast<JsonDomBool*>(at("no"))->mValue);
        EXPECT_EQ(at("none")->mKind, JsonDomNode::kKindNull);
        EXPECT_EQ(TextOf(at("empty")), "");
        EXPECT_EQ(TextOf(at("one")), "x");
        EXPECT_EQ(TextOf(at("sixteen")), "0123456789abcdef");
        EXPECT_EQ(TextOf(at("seventeen")), "0123456789abcdefg");
        EXPECT_EQ(TextOf(at("long")), longText);
        const JsonDomArray::ElementList& list = at("list")->AsJsonDomArray()->mElements;
        ASSERT_EQ(list.size(), 7u);
        const int32_t kinds[] = {2, 3, 4, 6, 5, 12, 9};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(list[i]->mKind, kinds[i]) << i;
        // A path can start at any node. From this object, deep is found by name, and three indexes
        // lead through [[[-1]]] to the number.
        EXPECT_EQ(IntegerOf(GetNodeByPath(at("nested"), "/deep/0/0/0")), -1);
        for (const JsonDomObjectValue& member : object->mMembers) EXPECT_EQ(member.mNode->GetAllocator(), &mAllocator);
        JsonDomNode::DestroyNode(copy);
        mDocument.Clear();
    }
}

// Numbers, flags and nulls carved from a zone hold no allocator: each asks the zone it lies in,
// so with two documents read side by side each node must name its own document's allocator,
// also once the other document is gone.
TEST(JsonDomCarvedNodesTest, EachFindsItsOwnDocumentsAllocatorWhileOthersComeAndGo) {
    // Both allocators are declared outside the inner block, so that they can be asked for their
    // counts after the documents are gone.
    TestSupport::CountingAllocator first;
    TestSupport::CountingAllocator second;
    // Enough values for several blocks each, read in turns so that the blocks interleave.
    auto text = [](int round) {
        std::string out = "[";
        // Row i starts with round * 10000 + i, so a number tells its document and its row: 10005
        // is row 5 of the second one. With 3000 rows the two ranges cannot meet.
        for (int i = 0; i < 3000; ++i) out += (i ? ",[" : "[") + std::to_string(round * 10000 + i) + ",0.5,true,null]";
        return out + "]";
    };
    {
        JsonDomDocument one(&first);
        JsonDomDocument two(&second);
        for (int round = 0; round < 2; ++round) {
            JsonDomDocument* document = round ? &two : &one;
            JsonReader reader;
            reader.Reset();
            const std::string read = text(round);
            reader.SetText(read.data(), read.size(), false);
            ASSERT_EQ(ReadJsonDom(&reader, document), 0u);
        }
        auto check = [](JsonDomDocument& document, Zazi::Allocator::ICoreAllocator* allocator, int round) {
            const JsonDomArray::ElementList& rows = document.mElements[0]->AsJsonDomArray()->mElements;
            ASSERT_EQ(rows.size(), 3000u);
            // Takes every 97th row, 31 of the 3000, which spreads the samples over the blocks. The
            // assertions leave only this lambda when they fail; the test goes on behind it.
            for (size_t i = 0; i < rows.size(); i += 97) {
                for (JsonDomNode* value : rows[i]->AsJsonDomArray()->mElements) {
                    ASSERT_EQ(value->GetAllocator(), allocator) << round << " " << i << " kind " << value->mKind;
                }
                EXPECT_EQ(IntegerOf(rows[i]->AsJsonDomArray()->mElements[0]), round * 10000 + static_cast<int64_t>(i));
            }
        };
        check(one, &first, 0);
        check(two, &second, 1);
        // A copy of a carved number comes from its document's allocator and goes back there.
        JsonDomNode* number = two.mElements[0]->AsJsonDomArray()->mElements[5]->AsJsonDomArray()->mElements[0];
        const int64_t before = second.GetLiveCount();
        // A number needs a single allocation. The copy is not carved, so the allocator's count
        // rises by one and falls again when it is destroyed.
        JsonDomNode* copy = number->Clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(second.GetLiveCount(), before + 1);
        EXPECT_EQ(IntegerOf(copy), 10005);
        EXPECT_EQ(copy->GetAllocator(), &second);
        JsonDomNode::DestroyNode(copy);
        EXPECT_EQ(second.GetLiveCount(), before);

        one.Clear();
        // The first document's blocks are released now. Finding the zone of a node must not depend
        // on them, so the second tree is checked again in full.
        check(two, &second, 1);
        // Goes from the node's address alone to the zone it lies in, which is how carved numbers,
        // flags and nulls get by without a pointer of their own.
        EXPECT_EQ(JsonDomZone::Containing(number), &two.GetZone());
    }
    EXPECT_EQ(first.GetLiveCount(), 0);
    EXPECT_EQ(second.GetLiveCount(), 0);
}

// A carved text has exactly the room of its bytes (or none, when equal values share it): a
// change writes in place only where it fits, else the text moves out, and the texts carved next
// to it keep their bytes.
TEST_F(JsonDomZoneTest, ChangedCarvedTextsKeepTheirNeighboursBytes) {
    struct Case {
        const char* mStart; // the value read
        const char* mOperation;
        std::string mResult;
    };
    const std::string seventeen = "0123456789abcdefg";
    // The cases vary where the new text fits: shorter, of equal length, one byte longer and much
    // longer, starting from a short value, a longer one and an empty one. Those that start with
    // "ab" change a value whose twin is the last element.
    const Case cases[] = {
        {"ab", "assign", "a much longer text than the one that was read"},
        {"ab", "append", "ab and more"},
        {"ab", "assign", "x"},
        {"0123456789abcdefg", "assign", "shorter"},
        {"0123456789abcdefg", "assign", "0123456789ABCDEFG"},
        {"0123456789abcdefg", "assign", "0123456789abcdefgh"},
        {"0123456789abcdefg", "append", "0123456789abcdefg!"},
        {"0123456789abcdefg", "assign", "a text well past the room of the seventeen bytes that were read"},
        {"0123456789abcdefg", "append", "0123456789abcdefg and then a good many bytes more"},
        {"0123456789abcdefg", "clear", ""},
        {"", "assign", "from nothing"},
        {"", "append", "z"},
    };
    for (const Case& c : cases) {
        // The changed text is at index 1 with neighbours on both sides. The elements behind it
        // repeat the starting values of seventeen and two bytes, so that bytes shared with it are
        // covered as well.
        const std::string text = std::string("[\"before one\",\"") + c.mStart + "\",\"" + seventeen +
                                 "\",\"after the changed text\",\"ab\"]";
        for (bool stream : {false, true}) {
            JsonDomArray* list = Parse(text, stream)->AsJsonDomArray();
            JsonDomText& value = list->mElements[1]->AsJsonDomString()->mValue;
            const std::string operation = c.mOperation;
            if (operation == "assign") value.assign(c.mResult.data(), c.mResult.size());
            else if (operation == "append") value.append(c.mResult.data() + value.size(), c.mResult.size() - value.size());
            else value.clear();
            const std::string where = std::string(c.mStart) + " " + c.mOperation + " " + c.mResult;
            EXPECT_EQ(TextOf(list->mElements[1]), c.mResult) << where;
            EXPECT_EQ(TextOf(list->mElements[0]), "before one") << where;
            EXPECT_EQ(TextOf(list->mElements[2]), seventeen) << where;
            EXPECT_EQ(TextOf(list->mElements[3]), "after the changed text") << where;
            EXPECT_EQ(TextOf(list->mElements[4]), "ab") << where << ": a shared value is never written";
            // Also when the bytes have moved out of their carved place, the text still names the
            // zone as its allocator.
            EXPECT_EQ(value.get_allocator(), &mDocument.GetZone()) << where;
            mDocument.Clear();
        }
    }
}

// Set, erase, insert and append on a tree read from text, with nodes made from its nodes of
// every kind: the tree reads as edited, its copy too, and everything added is given back.
TEST_F(JsonDomZoneTest, EditsAfterReadingKeepTheTreeRight) {
    for (bool stream : {false, true}) {
        JsonDomObject* root =
            Parse(R"({"id":7,"ratio":0.25,"on":true,"gone":null,"name":"a name of some length","tags":["a","b"]})", stream)
                ->AsJsonDomObject();
        static_cast<JsonDomInteger*>(root->mMembers[0].mNode)->mValue = 8;
        static_cast<JsonDomBool*>(root->mMembers[2].mNode)->mValue = false;
        root->mMembers[4].mNode->AsJsonDomString()->mValue = "renamed";
        // Removes "gone", so the members behind it move down by one: "name" is now at 3 and "tags"
        // at 4, which the indexes below count on.
        root->mMembers.erase(root->mMembers.begin() + 3);
        // A node made from a carved number (which finds its allocator through its zone) takes the
        // place of the double.
        JsonDomNode* made = root->mMembers[0].mNode->CreateNode(JsonDomNode::kKindString);
        ASSERT_NE(made, nullptr);
        made->AsJsonDomString()->mValue = "was a double";
        // The double is taken out only after its replacement exists, so a failed CreateNode would
        // leave the tree whole.
        JsonDomNode::DestroyNode(root->mMembers[1].mNode);
        root->mMembers[1].mNode = made;
        // Elements of every kind, made from carved nodes of each kind, appended and inserted.
        JsonDomArray* tags = root->mMembers[4].mNode->AsJsonDomArray();
        const int32_t kinds[] = {JsonDomNode::kKindInteger, JsonDomNode::kKindDouble, JsonDomNode::kKindBool,
                                 JsonDomNode::kKindNull, JsonDomNode::kKindString, JsonDomNode::kKindArray,
                                 JsonDomNode::kKindObject};
        for (int32_t kind : kinds) {
            // Stays the carved "a" through the whole loop, because new elements go to the end. A
            // string node can therefore make nodes of all seven kinds.
            JsonDomNode* element = tags->mElements[0]->CreateNode(kind);
            ASSERT_NE(element, nullptr) << kind;
            EXPECT_EQ(element->GetAllocator(), &mAllocator) << kind;
            if (kind == JsonDomNode::kKindInteger) static_cast<JsonDomInteger*>(element)->mValue = -3;
            if (kind == JsonDomNode::kKindDouble) static_cast<JsonDomDouble*>(element)->mValue = 1.5;
            if (kind == JsonDomNode::kKindBool) static_cast<JsonDomBool*>(element)->mValue = true;
            if (kind == JsonDomNode::kKindString) element->AsJsonDomString()->mValue = "c";
            tags->mElements.push_back(element);
        }
        // Puts a copy of the changed id in front, so the list starts with 8 and "a" moves to index
        // 1. The insert comes after the loop, which relies on index 0.
        tags->mElements.insert(tags->mElements.begin(), root->mMembers[0].mNode->Clone());
        root->mMembers.emplace_back("added", 5, root->GetAllocator(), 0u);
        // The entry is added first and then looked up again through the list, since adding may
        // have moved the entries. It gets a copy of "on", which is false by now.
        root->mMembers.back().mNode = root->mMembers[2].mNode->Clone();
        EXPECT_TRUE(mDocument.GetZone().IsMixed());

        const std::string expected = "{\n\"id\":8,\n\"ratio\":\"was a double\",\n\"on\":false,\n\"name\":\"renamed\",\n"
                                     "\"tags\":\n[\n8,\n\"a\",\n\"b\",\n-3,\n1.5,\ntrue,\nnull,\n\"c\",\n[\n],\n{\n}\n],\n"
                                     "\"added\":false\n}";
        EXPECT_EQ(WrittenText(root), expected);
        JsonDomNode* copy = root->Clone();
        ASSERT_NE(copy, nullptr);
        // The copy was made from a tree of carved and added nodes. Clearing the document must
        // leave it untouched, whichever sort its source was.
        mDocument.Clear();
        EXPECT_EQ(WrittenText(copy), expected);
        JsonDomNode::DestroyNode(copy);
    }
}

TEST(JsonDomTextTest, KeepsItsBytesAndAllocatorThroughChanges) {
    TestSupport::CountingAllocator allocator;
    {
        // Lives in an inner block, so that its destructor has run before the last count.
        JsonDomText text(&allocator);
        EXPECT_TRUE(text.empty());
        EXPECT_STREQ(text.c_str(), "");
        EXPECT_EQ(allocator.GetLiveCount(), 0) << "an empty text holds no record";
        text = "abc";
        text.push_back('d');
        // The source is the text's own bytes. Growth has to copy them before the old record goes,
        // or it would read released memory; "abcd" becomes "abcdabcd".
        text.append(text.data(), text.size()); // from itself
        EXPECT_EQ(text, "abcdabcd");
        EXPECT_STREQ(text.c_str(), "abcdabcd");
        // Source and target overlap here: three bytes from offset 2 of "abcdabcd" are "cda".
        text.assign(text.data() + 2, 3); // from inside itself
        EXPECT_EQ(text, "cda");
        const std::string zeros("a\0b", 3);
        // With a length given, the zero byte is content like any other; a length taken from the
        // terminator would stop after one byte.
        text.assign(zeros.data(), zeros.size());
        EXPECT_EQ(text.size(), 3u);
        EXPECT_EQ(std::string(text.data(), text.size()), zeros);

        Zazi::Allocator::ICoreAllocator* other = Zazi::Allocator::GetDefaultAllocator();
        JsonDomText elsewhere("moved bytes", 11, other);
        // The two texts use different allocators. The target keeps its own, so the bytes must end
        // up there although this is a move.
        text = std::move(elsewhere);
        EXPECT_EQ(text, "moved bytes");
        EXPECT_EQ(text.get_allocator(), &allocator) << "an assignment keeps the own allocator";
        // A move into a new text, by contrast, needs no change of allocator. The source is left
        // empty but usable and still knows its allocator.
        JsonDomText taken(std::move(text));
        EXPECT_EQ(taken, "moved bytes");
        EXPECT_TRUE(text.empty());
        EXPECT_EQ(text.get_allocator(), &allocator);
        text.clear();
        EXPECT_TRUE(text.empty());

        allocator.FailAfter(0);
        // A text reports lack of memory by an exception, unlike CreateNode and Clone, which answer
        // null.
        EXPECT_THROW(text.assign("no room"), std::bad_alloc);
        allocator.FailAfter(-1);
        EXPECT_TRUE(text.empty()) << "a failed change leaves the text as it was";
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(JsonDomListTest, GrowsInsertsAndErasesInOrder) {
    TestSupport::CountingAllocator allocator;
    {
        JsonDomList<JsonDomObjectValue> list(&allocator);
        for (int i = 0; i < 10; ++i) list.emplace_back(std::to_string(i).c_str(), 1, &allocator, 0u);
        // Removes the entries 2 and 3 of ten and leaves 0, 1, 4 to 9. Inserting x at index 1 then
        // gives 0x1456789.
        list.erase(list.begin() + 2, list.begin() + 4);
        // Constant, so the insert has to copy it; the original keeps its name and its own
        // allocation until the block ends.
        const JsonDomObjectValue extra("x", 1, &allocator, 0u);
        list.insert(list.begin() + 1, extra);
        std::string order;
        for (const JsonDomObjectValue& member : list) order += std::string(member.mName.data(), member.mName.size());
        EXPECT_EQ(order, "0x1456789");
        // The argument refers to an entry inside the list. If the list must grow, the entry has to
        // be copied before the old block is given up.
        list.push_back(list[0]); // from itself while growing
        EXPECT_EQ(list.back().mName, "0");
        // Drops the entries from index 2 on and keeps "0" and "x"; index 2 is then the first one
        // that at refuses.
        list.resize(2);
        EXPECT_EQ(list.size(), 2u);
        EXPECT_THROW(list.at(2), std::out_of_range);
        list.clear();
        list.shrink_to_fit();
        EXPECT_EQ(allocator.GetLiveCount(), 1) << "the copy of x";
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

} // namespace
