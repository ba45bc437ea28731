/*
 * Sends JSON text through the reader into a document tree and back through the writer, and
 * compares the result byte for byte. The fixture's tests share one document that sits on a
 * counting allocator; its Read appends to that document and its Write uses a fresh writer, so a
 * test that wants a clean start has to clear between reads. Failures are forced from three sides:
 * malformed text, an allocator told to fail after a number of requests, and a stream that refuses
 * after a number of writes. The last test leaves the fixture and makes the same round trip with
 * files found on disk.
 */
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonDomWriter.h"
#include "data/json/JsonReader.h"
#include "data/json/ReadJsonDom.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/SourceTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Json;

// A write stream that takes a given number of writes and refuses the rest.
class LimitedStream : public IWriteStream {
public:
    // A negative count means no limit: LimitedStream(-1) takes whatever comes. With 2, two writes
    // pass and lower the count to 0, and the third and later ones are refused.
    explicit LimitedStream(int writesLeft) : mWritesLeft(writesLeft) {}
    bool Write(const void* data, size_t count) override {
        // Counted before the refusal test, so refused calls show too and a test can see how long a
        // writer kept trying.
        ++mCalls;
        if (mWritesLeft == 0) return false;
        if (mWritesLeft > 0) --mWritesLeft;
        mText.append(static_cast<const char*>(data), count);
        return true;
    }
    // Grows by accepted writes only, so after a refusal it holds exactly what got through.
    std::string mText;
    int mCalls = 0;

private:
    int mWritesLeft;
};

class JsonDocumentTest : public ::testing::Test {
protected:
    // Runs after each test of the fixture. Clear takes the nodes down, but the emptied list still
    // holds its block, which would count as one live allocation until shrink_to_fit gives it back.
    void TearDown() override {
        mDocument.Clear();
        mDocument.mElements.shrink_to_fit();
        EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "nodes left behind";
    }

    // Returns the reader's error code, 0 on success. The document is not cleared first, so
    // top-level values add up over several calls, and after an error the partial tree stays in
    // mDocument for the test to look at.
    uint32_t Read(const std::string& text) {
        JsonReader reader;
        reader.Reset();
        reader.SetText(text.data(), text.size(), false);
        return ReadJsonDom(&reader, &mDocument);
    }

    // The new writer starts without commas owed or levels open, so the text does not depend on
    // earlier calls. A failed write is reported but the text so far is still returned.
    static std::string Write(JsonDomNode* node) {
        LimitedStream stream(-1);
        JsonDomWriter writer;
        writer.SetWriteStream(&stream);
        EXPECT_TRUE(writer.Write(node));
        return stream.mText;
    }

    // The first top-level value, also after several reads; null when the text held no value. The
    // pointer goes stale with the next Clear.
    JsonDomNode* Root() { return mDocument.mElements.empty() ? nullptr : mDocument.mElements[0]; }

    // Declared before mDocument because members are destroyed in reverse order: the document must
    // be gone before the allocator that its blocks go back to.
    TestSupport::CountingAllocator mAllocator;
    JsonDomDocument mDocument{&mAllocator};
};

TEST_F(JsonDocumentTest, GoldenTextsComeBackByteForByte) {
    // The texts are already in the writer's layout: a line break after brackets and commas, none
    // after a colon unless a container follows. They cover empty containers, names that are equal
    // or differ in case only (order and duplicates stay), escapes beside an unescaped slash and
    // raw UTF-8, and both ends of the 64-bit integer range.
    const char* const goldens[] = {
        "{\n\"a\":1,\n\"b\":\n[\ntrue,\nnull\n]\n}",
        "{\n}",
        "[\n]",
        "{\n\"list\":\n[\n]\n}",
        "[\n[\n1,\n2\n],\n{\n\"x\":\n{\n}\n}\n]",
        "{\n\"a\":1,\n\"A\":2,\n\"a\":3\n}",
        "{\n\"s\":\"q\\\"b\\\\s\\n\\t\\r\\b\\f/\xC3\xA9\",\n\"\":\"\"\n}",
        "{\n\"d\":2.5,\n\"big\":1e+06,\n\"small\":1e-07,\n\"whole\":100000.0,\n\"neg\":-0.125\n}",
        "[\n9223372036854775807,\n-9223372036854775808,\n0,\nfalse\n]",
    };
    for (const char* golden : goldens) {
        // Read appends, so without this the second text would come out behind the first, joined by
        // a comma.
        mDocument.Clear();
        ASSERT_EQ(Read(golden), 0u) << golden;
        EXPECT_EQ(Write(&mDocument), golden);
    }
}

// A point or an exponent makes a number a double whatever its value, so 1.0, 1e2 and 1. are
// doubles while 1 and -0 are integers; -0 thereby loses its sign. Doubles are written with six
// significant digits: 1234567.0 comes out as 1.23457e+06, so the written text need not give back
// the same value.
TEST_F(JsonDocumentTest, NumbersKeepTheirKindAndComeOutInTheWritersForm) {
    ASSERT_EQ(Read(R"( {"a" : 1.0, "b":1 ,"c":1e2,"d":0.1,"e":1.,"f":-0,"g":1234567.0} )"), 0u);
    EXPECT_EQ(Write(&mDocument), "{\n\"a\":1.0,\n\"b\":1,\n\"c\":100.0,\n\"d\":0.1,\n\"e\":1.0,\n\"f\":0,\n\"g\":1.23457e+06\n}");
    const JsonDomObject* root = Root()->AsJsonDomObject();
    // One entry per member in text order: 2 is the integer kind, 3 the double kind.
    const int32_t kinds[] = {3, 2, 3, 3, 3, 2, 3};
    ASSERT_EQ(root->mMembers.size(), 7u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(root->mMembers[i].mNode->mKind, kinds[i]) << i;
    EXPECT_EQ(static_cast<JsonDomDouble*>(root->mMembers[2].mNode)->mValue, 100.0);
}

TEST_F(JsonDocumentTest, ReadingPutsNamesInTheEntriesAndGivesEveryNodeTheDocumentsAllocator) {
    ASSERT_EQ(Read(R"({"a":[1,{"b":"c"},2.5,true,null]})"), 0u);
    JsonDomNode* root = Root();
    EXPECT_EQ(mDocument.mElements[0], root);
    JsonDomObjectValue& a = root->AsJsonDomObject()->mMembers[0];
    EXPECT_EQ(a.mName, "a");
    JsonDomArray* list = a.mNode->AsJsonDomArray();
    ASSERT_EQ(list->mElements.size(), 5u);
    EXPECT_EQ(list->mElements[1]->AsJsonDomObject()->mMembers[0].mName, "b");
    // Each kind finds the allocator its own way: containers and texts in what they hold, the
    // rest through the zone they were carved from.
    EXPECT_EQ(root->GetAllocator(), &mAllocator);
    for (JsonDomNode* element : list->mElements) EXPECT_EQ(element->GetAllocator(), &mAllocator) << element->mKind;
    // The list has no string among its elements, so the text kind is checked through the nested
    // member instead.
    EXPECT_EQ(list->mElements[1]->AsJsonDomObject()->mMembers[0].mNode->GetAllocator(), &mAllocator);
}

TEST_F(JsonDocumentTest, ZeroEscapeEndsAStringValueButNotAMemberName) {
    ASSERT_EQ(Read(R"({"a\u0000b":"a\u0000b"})"), 0u);
    const JsonDomObjectValue& member = Root()->AsJsonDomObject()->mMembers[0];
    // Built from data and size, since a C string would end at the zero byte and compare only the
    // first letter. The name keeps all three bytes; the value below is cut to one.
    EXPECT_EQ(std::string(member.mName.data(), member.mName.size()), std::string("a\0b", 3));
    EXPECT_EQ(member.mNode->AsJsonDomString()->mValue, "a");
}

// A text without a value is a success, so an error code of 0 does not prove that mElements[0]
// exists.
TEST_F(JsonDocumentTest, EmptyTextGivesAnEmptyDocument) {
    for (const char* text : {"", " \n\t "}) {
        EXPECT_EQ(Read(text), 0u);
        EXPECT_TRUE(mDocument.mElements.empty());
    }
}

TEST_F(JsonDocumentTest, ReadingAppendsToWhatTheDocumentHolds) {
    ASSERT_EQ(Read("[1]"), 0u);
    ASSERT_EQ(Read("{}"), 0u);
    ASSERT_EQ(mDocument.mElements.size(), 2u);
    // Two top-level values are written one after the other, separated by a comma and a line break.
    EXPECT_EQ(Write(&mDocument), "[\n1\n],\n{\n}");
}

// The member's entry is made when its name is read, ahead of the value. A text that ends in
// between leaves an entry with a null mNode, which code that walks members of a failed read must
// expect.
TEST_F(JsonDocumentTest, TextEndingAfterAMemberNameLeavesTheMemberWithoutValue) {
    EXPECT_EQ(Read(R"({"a":1,"b")"), JsonReader::kErrorUnexpectedEnd);
    const JsonDomObject* root = Root()->AsJsonDomObject();
    ASSERT_EQ(root->mMembers.size(), 2u);
    EXPECT_EQ(root->mMembers[1].mName, "b");
    EXPECT_EQ(root->mMembers[1].mNode, nullptr);
    // Such a partial tree still writes as JSON, without the member.
    EXPECT_EQ(Write(&mDocument), "{\n\"a\":1\n}");
}

// Containers hang in their parents while they are still open: the text breaks off three levels
// down, yet the outer object, the array and the inner object can all be reached from the document.
TEST_F(JsonDocumentTest, FailedReadLeavesWhatWasReadInEveryOpenContainer) {
    EXPECT_EQ(Read(R"({"a":[1,{"b":true,"c")"), JsonReader::kErrorUnexpectedEnd);
    EXPECT_EQ(Write(&mDocument), "{\n\"a\":\n[\n1,\n{\n\"b\":true\n}\n]\n}");
    JsonDomNode* inner = GetNodeByPath(&mDocument, "/a/1");
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->AsJsonDomObject()->mMembers.size(), 2u);
    EXPECT_EQ(inner->AsJsonDomObject()->mMembers[1].mNode, nullptr);
    EXPECT_EQ(GetNodeByPath(&mDocument, "/a")->AsJsonDomArray()->mElements[1], inner);

    // Paths start at the document's first value, so with the old tree still there "/x/y" would be
    // looked up in the wrong one.
    mDocument.Clear();
    EXPECT_EQ(Read(R"({"x":{"y":[1,2,]}})"), JsonReader::kErrorSyntax);
    JsonDomNode* list = GetNodeByPath(&mDocument, "/x/y");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->AsJsonDomArray()->mElements.size(), 2u);
}

TEST_F(JsonDocumentTest, MalformedTextGivesAnErrorAndAPartialTreeThatClears) {
    // Beside plain syntax errors the list pins stricter rules: a bare number at the top, a leading
    // byte order mark, a raw tab inside a string and a four-byte UTF-8 sequence are refused too.
    // The last entry opens 100000 arrays and must come back as an error, not as a crash.
    const std::string cases[] = {
        "[1,]", "{\"a\"}", "[", "{\"a\":}", "[nul]", "{\"a\":1}}", "\xEF\xBB\xBF{}", "[01]", "[\"\t\"]",
        "123", "[\"\xF0\x9F\x98\x80\"]", "[1.5e]", "{\"a\":[1,{\"b\":", std::string(100000, '['),
    };
    for (const std::string& text : cases) {
        EXPECT_NE(Read(text), 0u) << text.substr(0, 20);
        mDocument.Clear();
    }
}

// A reader with neither text nor stream reports the read error both as result and through
// GetError. With a null reader there is only the result to go by.
TEST_F(JsonDocumentTest, MissingStreamIsAReadError) {
    JsonReader reader;
    reader.Reset();
    EXPECT_EQ(ReadJsonDom(&reader, &mDocument), JsonReader::kErrorRead);
    EXPECT_EQ(reader.GetError(), JsonReader::kErrorRead);
    EXPECT_EQ(ReadJsonDom(nullptr, &mDocument), JsonReader::kErrorRead);
}

TEST_F(JsonDocumentTest, RunningOutOfMemoryEndsTheReadWithAnAllocationError) {
    const std::string text =
        R"({"a":[1,2,3,4,5,6,7,8,9],"b":{"c":"a string longer than the small buffer","d":[{},[],null]},"e":2.5})";
    bool finished = false;
    // Each round allows one more allocation than the last, so the failure moves through the whole
    // read until one round succeeds. The bound of 200 ends the loop if none does, and the check on
    // finished then fails.
    for (int64_t successes = 0; successes < 200 && !finished; ++successes) {
        mAllocator.FailAfter(successes);
        const uint32_t error = Read(text);
        mAllocator.FailAfter(-1);
        if (error == 0) {
            finished = true;
        } else {
            EXPECT_EQ(error, JsonReader::kErrorAllocation) << "after " << successes << " allocations";
        }
        mDocument.Clear();
        // Gives back the list's block as well, so the count can reach 0 and the next round starts
        // with the same requests ahead of it.
        mDocument.mElements.shrink_to_fit();
        EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "after " << successes << " allocations";
    }
    EXPECT_TRUE(finished);
}

TEST_F(JsonDocumentTest, WriterStopsAtTheFirstRefusedWrite) {
    ASSERT_EQ(Read(R"({"a":[1,"x",true,null,2.5],"b":{"c":-3}})"), 0u);
    const std::string full = Write(&mDocument);
    // Allows 0, 1, 2 and so on writes until the whole tree goes through; that last round must give
    // the full text. The assertion at the end of the body stops the loop should success never
    // come.
    for (int allowed = 0;; ++allowed) {
        LimitedStream stream(allowed);
        JsonDomWriter writer;
        writer.SetWriteStream(&stream);
        const bool written = writer.Write(&mDocument);
        if (written) {
            EXPECT_EQ(stream.mText, full);
            break;
        }
        // At most the rest of the refused operation follows (a string goes out in three pieces);
        // no later node is tried.
        EXPECT_LE(stream.mCalls, allowed + 3) << "after " << allowed << " writes";
        EXPECT_EQ(full.compare(0, stream.mText.size(), stream.mText), 0) << "what went out stays a prefix";
        ASSERT_LT(allowed, 100);
    }

    JsonDomWriter unbound;
    EXPECT_FALSE(unbound.Write(&mDocument)) << "no stream, nothing written";
}

// The writer's own walk against the document's callback walk through the same writer, on trees
// no text reads into: members without a value and empty elements are skipped, and a tree nested
// past the writer's levels stops at the same bracket, refused, with what came before written.
TEST_F(JsonDocumentTest, WriterWalkWritesWhatTheCallbackWalkWrites) {
    // Ignores what Iterate answers, because a refused tree is to be compared by the text that got
    // out.
    auto callbackText = [](JsonDomNode* node) {
        LimitedStream stream(-1);
        JsonDomWriter writer;
        writer.SetWriteStream(&stream);
        node->Iterate(&writer);
        return stream.mText;
    };
    auto walkText = [](JsonDomNode* node, bool* written) {
        LimitedStream stream(-1);
        JsonDomWriter writer;
        writer.SetWriteStream(&stream);
        *written = writer.Write(node);
        return stream.mText;
    };

    ASSERT_EQ(Read(R"({"a":[1,{},[]],"b":{"c":"x"},"d":2.5})"), 0u);
    JsonDomObject* root = Root()->AsJsonDomObject();
    // An entry with a name but no node. It must vanish from the output, while "after" below, which
    // holds a real null node, is written as null.
    root->mMembers.emplace_back("empty", 5, root->GetAllocator(), 0u);
    root->mMembers.front().mNode->AsJsonDomArray()->mElements.push_back(nullptr);
    root->mMembers.emplace_back("after", 5, root->GetAllocator(), 0u);
    root->mMembers.back().mNode = root->CreateNode(JsonDomNode::kKindNull);
    bool written = false;
    const std::string edited = walkText(&mDocument, &written);
    EXPECT_TRUE(written);
    EXPECT_EQ(edited, "{\n\"a\":\n[\n1,\n{\n},\n[\n]\n],\n\"b\":\n{\n\"c\":\"x\"\n},\n\"d\":2.5,\n\"after\":null\n}");
    EXPECT_EQ(callbackText(&mDocument), edited);
    mDocument.Clear();

    // The text wraps depth arrays in one more. With kMaxLevels - 2 that makes kMaxLevels - 1 open
    // arrays, which still fit; one deeper makes kMaxLevels and is refused, with kMaxLevels - 1
    // opening brackets written.
    for (const int32_t depth : {JsonWriter::kMaxLevels - 2, JsonWriter::kMaxLevels - 1}) {
        const std::string text = std::string(static_cast<size_t>(depth), '[') + "1" + std::string(static_cast<size_t>(depth), ']');
        ASSERT_EQ(Read("[0," + text + ",2]"), 0u);
        const std::string walked = walkText(&mDocument, &written);
        EXPECT_EQ(written, depth + 1 <= JsonWriter::kMaxLevels - 1) << depth;
        EXPECT_EQ(callbackText(&mDocument), walked) << depth;
        EXPECT_EQ(std::count(walked.begin(), walked.end(), '['), std::min(depth + 1, JsonWriter::kMaxLevels - 1)) << depth;
        mDocument.Clear();
    }
}

TEST_F(JsonDocumentTest, WriterWritesAnyNodeAndContinuesItsLayout) {
    ASSERT_EQ(Read(R"({"a":{"b":[1]}})"), 0u);
    JsonDomNode* inner = Root()->AsJsonDomObject()->mMembers[0].mNode;
    LimitedStream stream(-1);
    JsonDomWriter writer;
    writer.SetWriteStream(&stream);
    ASSERT_TRUE(writer.Write(inner));
    EXPECT_EQ(stream.mText, "{\n\"b\":\n[\n1\n]\n}");
    // The embedded writer is not reset between nodes.
    ASSERT_TRUE(writer.Write(inner));
    // The second value starts with a comma and a line break, because the writer remembers that its
    // outermost level already holds one.
    EXPECT_EQ(stream.mText, "{\n\"b\":\n[\n1\n]\n},\n{\n\"b\":\n[\n1\n]\n}");
}

// Every JSON file the project ships and the JSON fuzz corpora, read, written, read and written
// again: the writer's text reads back into a tree that writes the same text, and the writer's
// own walk writes what the document's callback walk writes through the same writer.
// The deepest nesting of objects and arrays in a JSON text, strings skipped.
int32_t NestingOfJsonText(const std::string& text) {
    // Counts brackets without checking that they pair up, so it is meant for text that has been
    // read successfully. In [{"a":[]}] the depth goes 1, 2, 3 and the result is 3.
    int32_t depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that an escaped quote does not end the string
            // and a bracket behind it stays uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

TEST(JsonDomWriterRoundTrip, ShippedFilesAndCorporaWriteBackTheSameText) {
    namespace fs = std::filesystem;
    const fs::path source = TestSupport::SourceDir();
    std::vector<fs::path> files;
    std::error_code error;
    for (const char* folder : {"assets", "fuzz/corpus"}) {
        // The error_code forms make a folder that is absent end the loop instead of throwing.
        for (fs::recursive_directory_iterator it(source / folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const std::string path = it->path().string();
            // Corpus files need not have an extension, so a folder name that starts with json or
            // ends in _json counts as well.
            if (it->path().extension() == ".json" || path.find("/json") != std::string::npos ||
                path.find("_json/") != std::string::npos) {
                files.push_back(it->path());
            }
        }
    }
    auto readTree = [](const std::string& text, JsonDomDocument& document) {
        JsonReader reader;
        // Comments are accepted on the way in and have no place in the tree. That is one reason
        // why two written texts are compared with each other and the file itself with neither.
        reader.SetOption(kOptionAllowComments, true);
        reader.SetText(text.data(), text.size(), false);
        return ReadJsonDom(&reader, &document) == 0;
    };
    auto writeTree = [](JsonDomNode* node) {
        LimitedStream stream(-1);
        JsonDomWriter writer;
        writer.SetWriteStream(&stream);
        EXPECT_TRUE(writer.Write(node));
        return stream.mText;
    };
    int32_t roundTrips = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        JsonDomDocument document;
        // Files that do not read, or hold no value, are passed over without a failure.
        if (!readTree(contents.str(), document) || document.mElements.empty()) continue;
        // The reader takes deeper nesting than the writer, which refuses a document nested past
        // its levels (the crafted corpus files that probe the readers' limits).
        if (NestingOfJsonText(contents.str()) >= JsonWriter::kMaxLevels) continue;
        const std::string written = writeTree(&document);

        LimitedStream walked(-1);
        JsonDomWriter callbacks;
        callbacks.SetWriteStream(&walked);
        document.Iterate(&callbacks);
        EXPECT_EQ(walked.mText, written) << file;

        JsonDomDocument again;
        ASSERT_TRUE(readTree(written, again)) << file << ":\n" << written;
        EXPECT_EQ(writeTree(&again), written) << file;
        ++roundTrips;
    }
    // Since files are skipped silently, this floor keeps the test from passing when the search
    // found nothing usable.
    EXPECT_GE(roundTrips, 15) << "of " << files.size() << " files";
}

} // namespace
