// Dotted keys and typed access of the data store, on containers built from text.
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Zazi::Json::JsonDomArray;
using Zazi::Json::JsonDomNode;
using Zazi::Json::JsonDomObject;
namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// The members are chosen for their edges, and several tests rely on their order. Int stands first,
// Deep is the last member of LevelData, and three names differ in letter case alone. Big and Wrap
// do not fit 32 bits: cut down they would read as -1294967296 and 1. Items mixes objects lacking
// an id or a name with a bare 5.
constexpr const char16_t* kPlayerData = uR"({
"Int": 7,
"Big": 3000000000,
"Dbl": 2.5,
"Bool": true,
"Str": "abc",
"Utf": "\u00e9t\u00e9",
"Null": null,
"Obj": {"Inner": 1},
"Arr": [1, 2],
"LevelData": {"CurrentXp": 1200, "Deep": {"Value": 3}},
"Unlocks": [1006, 1022],
"Dup": 1, "dup": 2, "DUP": 3,
"Items": [{"id": 1}, {"name": "b"}, 5, {"id": 2, "name": "B", "sub": {"k": 3}}],
"Neg": -5,
"Wrap": 4294967297
})";

// Names in stored order with repeats kept, so a test can see both where a member was added and
// that a second one of the same name exists.
std::vector<std::string> MemberNames(const JsonDomObject* object) {
    std::vector<std::string> names;
    for (const auto& member : object->mMembers) names.emplace_back(member.mName.c_str());
    return names;
}

// Gives each test a store with two containers built from text, PlayerData for ordinary keys and
// Edge for empty member names. Tests reach the nodes through dotted keys or straight through mRoot
// and compare both views.
class DataStoreKeysTest : public ::testing::Test {
protected:
    // Also called by hand in the middle of a test: adding a container under a name already present
    // makes the new one answer, so a second call brings PlayerData back to its first content. The
    // containers are made with new and handed over; the test does not delete them.
    void SetUp() override {
        mStore.AddContainer(new JsonSettingsStore::Container(kPlayerData, u"PlayerData"));
        mStore.AddContainer(new JsonSettingsStore::Container(u"{\"\": 4, \"x\": {\"\": {\"y\": 5}}}", u"Edge"));
        mRoot = mStore.GetRoot(u"PlayerData");
        ASSERT_NE(mRoot, nullptr);
    }

    JsonSettingsStore mStore;
    // Borrowed from the store's PlayerData container. It has to be fetched again whenever that
    // container is replaced, which SetUp does.
    JsonDomObject* mRoot = nullptr;
};

TEST_F(DataStoreKeysTest, KeysResolveThroughObjectsOnly) {
    struct Case {
        const char16_t* key;
        bool present;
        int64_t value;  // checked when present and an integer
    };
    // A key is split at each dot: the first part picks the container, the others a member one
    // level further down. Two dots in a row therefore ask for a member with an empty name, which
    // Edge has at its root and inside x, and PlayerData has not.
    const Case cases[] = {
        {u"PlayerData.LevelData.CurrentXp", true, 1200},
        {u"playerdata.levelDATA.currentxp", true, 1200},  // container and members ignore ASCII case
        {u"PLAYERDATA.LevelData.Deep.Value", true, 3},
        {u"PlayerData.Unlocks.0", false, 0},              // no index syntax: arrays end the walk
        {u"PlayerData.Arr.1", false, 0},
        {u"PlayerData.Int.Anything", false, 0},           // through a number
        {u"PlayerData.Missing", false, 0},
        {u"Nowhere.Int", false, 0},                       // container not loaded
        {u"PlayerData.", false, 0},                       // empty member name: not in PlayerData
        {u"Edge.", true, 4},                              // ...but present in Edge
        {u"Edge.x..y", true, 5},
        {u"PlayerData.LevelData..CurrentXp", false, 0},
        {u"PlayerData.dup", true, 1},                     // first of equal names wins
        {u"PlayerData.DUP", true, 1},
    };
    for (const Case& c : cases) {
        const std::u16string key(c.key);
        JsonDomNode* node = mStore.FindNode(c.key, nullptr, true);
        EXPECT_EQ(node != nullptr, c.present) << std::string(key.begin(), key.end());
        EXPECT_EQ(mStore.HasKey(c.key), c.present);
        // A wrong member could also be present, so the number is compared too; for the three equal
        // names, 1 proves that the first was taken and not 2 or 3.
        if (c.present && node->mKind == JsonDomNode::kKindInteger) {
            int64_t value = 0;
            ASSERT_TRUE(JsonUtil::GetInt64(node, value));
            EXPECT_EQ(value, c.value);
        }
    }

    // A single component names the container's root object.
    EXPECT_EQ(mStore.GetObject(u"playerDATA"), mRoot);
    EXPECT_TRUE(mStore.HasKey(u"PlayerData"));
    EXPECT_FALSE(mStore.HasKey(u"PlayerDat"));

    // With a start node every component is a member, no container involved.
    JsonDomObject* level = mStore.GetObject(u"PlayerData.LevelData");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(mStore.GetIntTruncating(u"currentxp", level), 1200);
    EXPECT_EQ(mStore.GetIntTruncating(u"Deep.Value", level), 3);
    // With a start node the first part is no longer a container name, so PlayerData is looked for
    // inside LevelData and is not there.
    EXPECT_FALSE(mStore.HasKey(u"PlayerData", level));
    // The last argument is the place in the key where the walk begins. "PlayerData." is 11
    // characters long, so the walk from the root starts at LevelData and ends at the same node as
    // the full key.
    EXPECT_EQ(mStore.WalkPath(u"PlayerData.LevelData.CurrentXp", mRoot, true, 11),
              mStore.FindNode(u"PlayerData.LevelData.CurrentXp"));
    // A start node of another kind holds no members.
    EXPECT_EQ(mStore.FindNode(u"0", mStore.FindNode(u"PlayerData.Unlocks")), nullptr);

    // Objects and arrays are handed out only as what they are.
    EXPECT_NE(mStore.GetArray(u"PlayerData.Unlocks"), nullptr);
    // The node exists but is an array, so asking for it as an object gives null and not a pointer
    // of the wrong type.
    EXPECT_EQ(mStore.GetObject(u"PlayerData.Unlocks"), nullptr);
    EXPECT_EQ(mStore.GetArray(u"PlayerData.Obj"), nullptr);
    EXPECT_EQ(mStore.GetObject(u"PlayerData.Int"), nullptr);
    EXPECT_NE(mStore.GetObject("PlayerData.Obj"), nullptr);
    EXPECT_NE(mStore.GetArray("playerdata.arr"), nullptr);
}

// The typed reads take the whole number and its kind's range: nothing outside 32 bits wraps
// into them, and a value outside the range is refused, leaving the caller's value alone.
TEST_F(DataStoreKeysTest, TypedReadsTakeTheWholeNumberWithinItsKind) {
    using Zazi::Json::OutsideAmount::Kind;
    // No member holds 99, so finding it afterwards shows that a refused read did not write.
    constexpr int32_t kUntouched = 99;
    struct Case {
        const char16_t* key;
        bool gain;  // as coins
        int32_t gainOut;
        bool field;  // within -10 .. 10
        int32_t fieldOut;
        bool time;  // as seconds
        int64_t timeOut;
    };
    // Neg shows the difference between the reads: -5 is no gain and no time, but lies within the
    // field's -10 to 10. Big and Wrap are refused where the result has 32 bits and come through
    // whole as seconds, which are read into 64.
    const Case cases[] = {
        {u"PlayerData.Int", true, 7, true, 7, true, 7},
        {u"PlayerData.Neg", false, kUntouched, true, -5, false, kUntouched},
        // Low 32 bits -1294967296 and 1: neither may come through.
        {u"PlayerData.Big", false, kUntouched, false, kUntouched, true, 3000000000LL},
        {u"PlayerData.Wrap", false, kUntouched, false, kUntouched, true, 4294967297LL},
        {u"PlayerData.Dbl", false, kUntouched, false, kUntouched, false, kUntouched},
        {u"PlayerData.Str", false, kUntouched, false, kUntouched, false, kUntouched},
        {u"PlayerData.Missing", false, kUntouched, false, kUntouched, false, kUntouched},
    };
    for (const Case& c : cases) {
        const std::u16string key16(c.key);
        SCOPED_TRACE(std::string(key16.begin(), key16.end()));
        int32_t gain = kUntouched;
        EXPECT_EQ(mStore.ReadGain(c.key, Kind::kCoins, gain), c.gain);
        EXPECT_EQ(gain, c.gainOut);
        // The Get form has no way to report a refusal and answers 0, so a caller that must tell a
        // stored 0 from a refused value needs the Read form.
        EXPECT_EQ(mStore.GetGain(c.key, Kind::kCoins), c.gain ? c.gainOut : 0);
        int32_t field = kUntouched;
        EXPECT_EQ(mStore.ReadField(c.key, -10, 10, field), c.field);
        EXPECT_EQ(field, c.fieldOut);
        EXPECT_EQ(mStore.GetField(c.key, -10, 10), c.field ? c.fieldOut : 0);
        int64_t time = kUntouched;
        EXPECT_EQ(mStore.ReadTime(c.key, Kind::kSeconds, time), c.time);
        EXPECT_EQ(time, c.timeOut);
    }
    int32_t narrow = kUntouched;
    EXPECT_TRUE(mStore.ReadGain("PlayerData.LevelData.CurrentXp", Kind::kExperience, narrow));
    EXPECT_EQ(narrow, 1200);
    // The range 0 to INT32_MAX would admit 1, the low half of Wrap. The refusal shows that the
    // range is applied to the whole number before it is narrowed, and the 1200 read earlier stays.
    EXPECT_FALSE(mStore.ReadField("PlayerData.Wrap", 0, INT32_MAX, narrow));
    EXPECT_EQ(narrow, 1200);
    // A factor is a number of either kind, whole ones at their full width.
    double factor = -1.0;
    EXPECT_TRUE(mStore.ReadFraction(u"PlayerData.Dbl", Kind::kMultiplier, factor));
    EXPECT_EQ(factor, 2.5);
    // Both refusals are about range and not kind: -5 is below what a multiplier may be and
    // 3000000000 above it. Neither touches the 2.5 read before.
    EXPECT_FALSE(mStore.ReadFraction(u"PlayerData.Neg", Kind::kMultiplier, factor));
    EXPECT_FALSE(mStore.ReadFraction(u"PlayerData.Big", Kind::kMultiplier, factor));
    EXPECT_EQ(factor, 2.5);
}

// A search by an integer compares it whole: 4294967297 is not the element with 1.
TEST_F(DataStoreKeysTest, ArraySearchesCompareWholeIntegers) {
    // Each decoy stands ahead of the right element. Cut to 32 bits, the first id would read as 1
    // and the second element's n as 2, so a search that narrowed its numbers would stop one
    // element too early in both calls below.
    mStore.AddContainer(new JsonSettingsStore::Container(uR"({"List": [{"id": 4294967297}, {"id": 1, "n": 4294967298}, {"id": 1, "n": 2}]})", u"Search"));
    JsonDomArray* list = mStore.GetArray(u"Search.List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(mStore.FindArrayItemByInt(list, u"id", 1), JsonUtil::GetArrayObject(list, 1));
    EXPECT_EQ(mStore.FindArrayItemByTwoInts(list, u"id", 1, u"n", 2), JsonUtil::GetArrayObject(list, 2));
}

// Covers the lenient reads, which unlike the typed ones do not refuse a number for its size. A
// missing key and a value of another kind look the same through a Get call, and the Try calls are
// what separates them.
TEST_F(DataStoreKeysTest, GettersAgainstAbsentOtherKindAndPresentValues) {
    constexpr int32_t kUntouched = 99;
    struct Case {
        const char16_t* key;
        int32_t getInt;
        int64_t getInt64;
        double getDouble;
        bool getBool;
        const char* getString;
        // For numbers and bools this means that the key exists, whatever its kind: a text or a
        // null answers true and writes the zero value. TryGetString is stricter and wants a text,
        // while TryGetWideString again accepts any node in this table.
        bool tryInt;  // the Try getters' answers; out values as below
        int32_t tryIntOut;
        bool tryString;
        bool tryWide;
        const char16_t* tryWideOut;
    };
    // Big through the 32-bit read is 3000000000 - 4294967296 = -1294967296. Dbl gives 0 as an
    // integer, not 2, because a fraction is not converted, whereas Int does read as 7.0. A null
    // counts as present.
    const Case cases[] = {
        {u"PlayerData.Missing", 0, 0, 0.0, false, "", false, kUntouched, false, false, u"keep"},
        {u"Missing.Int", 0, 0, 0.0, false, "", false, kUntouched, false, false, u"keep"},
        {u"PlayerData.Int", 7, 7, 7.0, false, "", true, 7, false, true, u""},
        {u"PlayerData.Big", -1294967296, 3000000000LL, 3000000000.0, false, "", true, -1294967296, false, true, u""},
        {u"PlayerData.Dbl", 0, 0, 2.5, false, "", true, 0, false, true, u""},
        {u"PlayerData.Bool", 0, 0, 0.0, true, "", true, 0, false, true, u""},
        {u"PlayerData.Str", 0, 0, 0.0, false, "abc", true, 0, true, true, u"abc"},
        {u"PlayerData.Utf", 0, 0, 0.0, false, "\xC3\xA9t\xC3\xA9", true, 0, true, true, u"\u00e9t\u00e9"},
        {u"PlayerData.Null", 0, 0, 0.0, false, "", true, 0, false, true, u""},
        {u"PlayerData.Obj", 0, 0, 0.0, false, "", true, 0, false, true, u""},
    };
    for (const Case& c : cases) {
        const std::u16string key16(c.key);
        SCOPED_TRACE(std::string(key16.begin(), key16.end()));
        EXPECT_EQ(mStore.GetIntTruncating(c.key), c.getInt);
        EXPECT_EQ(mStore.GetInt64(c.key), c.getInt64);
        EXPECT_EQ(mStore.GetDouble(c.key), c.getDouble);
        EXPECT_EQ(mStore.GetBool(c.key), c.getBool);
        EXPECT_STREQ(mStore.GetString(c.key).c_str(), c.getString);

        int32_t intOut = kUntouched;
        EXPECT_EQ(mStore.TryGetIntTruncating(c.key, intOut), c.tryInt);
        EXPECT_EQ(intOut, c.tryIntOut);

        // The other Try getters: absent leaves out alone, another kind gives the zero value.
        int64_t int64Out = kUntouched;
        double doubleOut = kUntouched;
        // Starts as true because false is the zero value; otherwise an untouched result could not
        // be told from one written as false.
        bool boolOut = true;
        EXPECT_EQ(mStore.TryGetInt64(c.key, int64Out), c.tryInt);
        EXPECT_EQ(int64Out, c.tryInt ? c.getInt64 : kUntouched);
        EXPECT_EQ(mStore.TryGetDouble(c.key, doubleOut), c.tryInt);
        EXPECT_EQ(doubleOut, c.tryInt ? c.getDouble : kUntouched);
        EXPECT_EQ(mStore.TryGetBool(c.key, boolOut), c.tryInt);
        EXPECT_EQ(boolOut, c.tryInt ? c.getBool : true);

        kelvstl::string stringOut("keep");
        EXPECT_EQ(mStore.TryGetString(c.key, stringOut), c.tryString);
        // For a key of another kind the narrow text keeps its old content, while the wide one
        // below is emptied. Code moved from one to the other meets that difference.
        EXPECT_STREQ(stringOut.c_str(), c.tryString ? c.getString : "keep");

        kelvstl::string16 wideOut(u"keep");
        EXPECT_EQ(mStore.TryGetWideString(c.key, wideOut), c.tryWide);
        EXPECT_EQ(std::u16string(wideOut.c_str()), std::u16string(c.tryWideOut));
        EXPECT_EQ(std::u16string(mStore.GetWideString(c.key).c_str()), std::u16string(c.tryWide ? c.tryWideOut : u""));
    }

    // The overloads with a UTF-8 key read the same keys.
    int32_t intOut = 0;
    double doubleOut = 0;
    bool boolOut = false;
    kelvstl::string stringOut;
    EXPECT_EQ(mStore.GetIntTruncating("PlayerData.LevelData.CurrentXp"), 1200);
    EXPECT_EQ(mStore.GetDouble("PlayerData.Dbl"), 2.5);
    EXPECT_TRUE(mStore.TryGetIntTruncating("PlayerData.Int", intOut));
    EXPECT_TRUE(mStore.TryGetDouble("PlayerData.Int", doubleOut));
    EXPECT_TRUE(mStore.TryGetBool("PlayerData.Bool", boolOut));
    EXPECT_TRUE(mStore.TryGetString("PlayerData.Str", stringOut));
    EXPECT_EQ(intOut, 7);
    EXPECT_EQ(doubleOut, 7.0);
    EXPECT_TRUE(boolOut);
    EXPECT_STREQ(stringOut.c_str(), "abc");
    // The key has to be converted to UTF-16 before the walk, and a lone FF byte cannot be, so the
    // read ends as it does for a missing key.
    EXPECT_EQ(mStore.GetIntTruncating("PlayerData.\xFF"), 0);  // not UTF-8: absent
}

TEST_F(DataStoreKeysTest, SettersWriteInPlaceCreateOrLeaveAlone) {
    // Names the setter a row goes through. The two Existing kinds write to a member that is there
    // and never make one.
    enum class Kind { Int, Int64, Bool, String, Wide, IntExisting, StringExisting };
    struct Case {
        const char* what;
        Kind kind;
        const char16_t* key;
        bool written;
        const char* expectedText;  // the member as the writer renders it afterwards, or null: absent
        // 0 also for rows that swap the node for one of another kind: the member keeps its place
        // and just its value changes.
        int memberDelta;           // members of PlayerData added
    };
    // A plain setter may add the last part of a key but not the levels before it, so
    // Missing.Counter writes nothing. It replaces a number, text, bool or null by whatever it is
    // given, but an object or array stays, which keeps a mistaken key from wiping a whole branch.
    const Case cases[] = {
        {"present int", Kind::Int, u"PlayerData.Int", true, "8", 0},
        {"int64 into int", Kind::Int64, u"PlayerData.int", true, "5000000000", 0},
        {"absent int appended", Kind::Int, u"PlayerData.NewCounter", true, "8", 1},
        {"string replaced by int", Kind::Int, u"PlayerData.Str", true, "8", 0},
        {"null replaced by string", Kind::String, u"PlayerData.Null", true, "\"v\"", 0},
        {"object left alone", Kind::Int, u"PlayerData.Obj", false, "{\n\"Inner\":1\n}", 0},
        {"array left alone", Kind::Bool, u"PlayerData.Arr", false, "[\n1,\n2\n]", 0},
        {"missing parent", Kind::Int, u"PlayerData.Missing.Counter", false, nullptr, 0},
        {"parent not an object", Kind::Int, u"PlayerData.Unlocks.Counter", false, nullptr, 0},
        {"bool present", Kind::Bool, u"PlayerData.Bool", true, "false", 0},
        {"bool created", Kind::Bool, u"PlayerData.Flag", true, "false", 1},
        {"wide string", Kind::Wide, u"PlayerData.Utf", true, "\"\xC3\xBC\"", 0},
        {"existing absent", Kind::IntExisting, u"PlayerData.Nope", false, nullptr, 0},
        {"existing present", Kind::IntExisting, u"PlayerData.LevelData.CurrentXp", true, "8", 0},
        {"existing string", Kind::StringExisting, u"PlayerData.Str", true, "\"v\"", 0},
        {"root is no member", Kind::Int, u"PlayerData", false, nullptr, 0},
        {"no container", Kind::Int, u"Hash", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the members are counted: it replaces the container and points mRoot at
        // the new root, and the old pointer would no longer describe the store.
        SetUp();  // a fresh PlayerData for every case
        const size_t members = mRoot->mMembers.size();
        bool written = false;
        switch (c.kind) {
        case Kind::Int: written = mStore.SetInt(c.key, 8); break;
        case Kind::Int64: written = mStore.SetInt64(c.key, 5000000000LL); break;
        case Kind::Bool: written = mStore.SetBool(c.key, false); break;
        case Kind::String: written = mStore.SetString(c.key, "v"); break;
        case Kind::Wide: written = mStore.SetWideString(c.key, u"\u00fc"); break;
        case Kind::IntExisting: written = mStore.SetIntExisting(c.key, 8); break;
        case Kind::StringExisting: written = mStore.SetStringExisting(c.key, "v"); break;
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(mRoot->mMembers.size(), members + c.memberDelta);
        JsonDomNode* node = mStore.FindNode(c.key, nullptr, true);
        if (!c.expectedText) {
            // This key names the root itself, which is found although nothing was written, so the
            // check for absence does not apply to it.
            if (std::u16string(c.key) != u"PlayerData") {
                EXPECT_EQ(node, nullptr);
            }
        } else {
            ASSERT_NE(node, nullptr);
            // Comparing the written text checks kind and value at once: 8 and "8" would differ,
            // and 5000000000 must come out uncut although the member held a small integer.
            EXPECT_EQ(std::string(mStore.NodeToText(node).c_str()), c.expectedText);
            if (c.memberDelta) {
                // Growth at the end leaves the order of the earlier members alone, and with it
                // which of several equal names answers.
                EXPECT_EQ(node, mRoot->mMembers.back().mNode);  // appended at the end
            }
        }
    }
}

TEST_F(DataStoreKeysTest, SettersAndCreatorsWithAStartNode) {
    JsonDomObject* entry = mStore.CreateObject(u"PlayerData.Hashes");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(mStore.GetObject(u"PlayerData.hashes"), entry);

    // "Hash" is a member of the start node, and a container name without one.
    EXPECT_TRUE(mStore.SetString(u"Hash", "0123", entry));
    EXPECT_TRUE(mStore.SetString(u"Version", "1.2", entry));
    // A second write to the same name goes into the member already there, which is why the list of
    // names below still has two entries and not three.
    EXPECT_TRUE(mStore.SetString(u"Hash", "4567", entry));
    // Without the start node the single part is taken as a container, and a container is not
    // something a setter can write.
    EXPECT_FALSE(mStore.SetString(u"Hash", "89ab"));
    EXPECT_EQ(MemberNames(entry), (std::vector<std::string>{"Hash", "Version"}));
    EXPECT_STREQ(mStore.GetString(u"PlayerData.Hashes.Hash").c_str(), "4567");

    // Nested levels exist only once made; a key then reaches into them.
    EXPECT_EQ(mStore.CreateInt(u"PlayerData.Hashes.Sub.X", 1), nullptr);
    ASSERT_NE(mStore.CreateObject(u"Sub", entry), nullptr);
    EXPECT_NE(mStore.CreateInt(u"PlayerData.Hashes.Sub.X", 1), nullptr);
    EXPECT_EQ(mStore.GetIntTruncating(u"Sub.X", entry), 1);

    // Creating does not look for an existing member: the earliest keeps answering.
    EXPECT_NE(mStore.CreateInt(u"Hash", 9, entry), nullptr);
    EXPECT_STREQ(mStore.GetString(u"Hash", entry).c_str(), "4567");
    EXPECT_EQ(MemberNames(entry), (std::vector<std::string>{"Hash", "Version", "Sub", "Hash"}));

    // The other creators, and a copy that is independent of its source.
    ASSERT_NE(mStore.CreateDouble(u"D", 0.5, entry), nullptr);
    ASSERT_NE(mStore.CreateBool(u"B", true, entry), nullptr);
    ASSERT_NE(mStore.CreateWideString(u"W", u"\u00e9", entry), nullptr);
    ASSERT_NE(mStore.CreateArray(u"A", entry), nullptr);
    ASSERT_NE(mStore.CreateInt64(u"I", -5000000000LL, entry), nullptr);
    ASSERT_NE(mStore.CreateString(u"S", "s", entry), nullptr);
    // The copy takes the nested levels along. Writing 1 to its CurrentXp leaves the source at
    // 1200, and Deep.Value can be read through both.
    JsonDomNode* copy = mStore.CreateCopy(u"PlayerData.Copy", mStore.GetObject(u"PlayerData.LevelData"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mStore.CreateCopy(u"PlayerData.NoCopy", nullptr), nullptr);
    EXPECT_TRUE(mStore.SetInt(u"PlayerData.Copy.CurrentXp", 1));
    EXPECT_EQ(mStore.GetIntTruncating(u"PlayerData.LevelData.CurrentXp"), 1200);
    EXPECT_EQ(mStore.GetIntTruncating(u"PlayerData.Copy.Deep.Value"), 3);
    // Pins the whole layout: members in the order they were made, the second Hash included, a
    // nested object or array opening on its own line, an empty array still on two lines, and a
    // negative 64-bit number in full.
    EXPECT_EQ(std::string(mStore.NodeToText(entry).c_str()),
              "{\n\"Hash\":\"4567\",\n\"Version\":\"1.2\",\n\"Sub\":\n{\n\"X\":1\n},\n\"Hash\":9,\n\"D\":0.5,\n"
              "\"B\":true,\n\"W\":\"\xC3\xA9\",\n\"A\":\n[\n],\n\"I\":-5000000000,\n\"S\":\"s\"\n}");
    // A key without '.' and no start node would name a container: nothing to create in.
    EXPECT_EQ(mStore.CreateObject(u"Loose"), nullptr);
}

TEST_F(DataStoreKeysTest, RemoveMemberTakesTheFirstMatchOnly) {
    const size_t members = mRoot->mMembers.size();
    EXPECT_FALSE(mStore.RemoveMember("NotThere", mRoot));
    // A null parent, and in the next line an array as parent, are answered with false and change
    // nothing, so a caller may pass on the result of a lookup that failed.
    EXPECT_FALSE(mStore.RemoveMember("Int", nullptr));
    EXPECT_FALSE(mStore.RemoveMember("0", mStore.FindNode(u"PlayerData.Unlocks")));
    EXPECT_EQ(mRoot->mMembers.size(), members);

    // The name is matched ignoring letter case, so this takes Dup with its 1 although the spelling
    // fits none of the three. The two left keep their order, and 2 comes next.
    EXPECT_TRUE(mStore.RemoveMember("dUP", mRoot));
    EXPECT_EQ(mRoot->mMembers.size(), members - 1);
    EXPECT_EQ(mStore.GetIntTruncating(u"PlayerData.Dup"), 2);  // the next of the equal names now answers
    // Takes the whole branch: the members below go with the object, so a key that leads through it
    // is no longer found.
    EXPECT_TRUE(mStore.RemoveMember("obj", mRoot));
    EXPECT_FALSE(mStore.HasKey(u"PlayerData.Obj.Inner"));
}

// The store answers a key read again from where it found the key before, as long as the way
// there still holds: each change below comes between two reads, through the store or straight
// through a node it handed out, and the second read must see it.
TEST_F(DataStoreKeysTest, AKeyReadAgainSeesEveryChangeSinceTheLastRead) {
    struct Case {
        const char* name;
        const char16_t* key;
        // A plain function pointer, so the change captures nothing and works just on the store and
        // root it is given.
        void (*change)(JsonSettingsStore& store, JsonDomObject* root);
        bool present; // after the change
        int32_t value;
    };
    // Each row breaks a different thing a remembered lookup could lean on: the node, its position
    // among the members, its name, the fact that no equal name comes earlier, an object on the
    // way, or the container with its document.
    const Case cases[] = {
        {"value set in place", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject*) { store.SetInt(u"PlayerData.Int", 8); }, true, 8},
        {"node replaced by another kind", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject*) { store.SetString(u"PlayerData.Int", "x"); }, true, 0},
        {"member removed", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject* root) { store.RemoveMember("Int", root); }, false, 0},
        {"the last member erased through the handed-out object", u"PlayerData.LevelData.Deep.Value",
         [](JsonSettingsStore& store, JsonDomObject*) {
             JsonDomObject* level = store.GetObject(u"PlayerData.LevelData");
             // Deep was the last member, so a remembered position now lies just past the end of a
             // shorter list and has to be checked against the size before it is used.
             level->mMembers.erase(level->FindMember("Deep", 0));
         },
         false, 0},
        {"the container's document swapped for another's", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject*) {
             store.AddContainer(new JsonSettingsStore::Container(u"{\"Int\": 13}", u"Other"));
             int32_t value = 0;
             // Adding Other changed the list of containers, which alone could make the store look
             // afresh. Reading once more settles that, so the swap in the next line is the one
             // change the final read has to notice.
             store.TryGetIntTruncating(u"PlayerData.Int", value); // remembered since the list changed
             std::swap(store.FindContainer(u"PlayerData")->mDocument, store.FindContainer(u"Other")->mDocument);
         },
         true, 13},
        {"an earlier member renamed to the same name", u"PlayerData.Big",
         [](JsonSettingsStore&, JsonDomObject* root) {
             ASSERT_EQ(std::string(root->mMembers[0].mName.c_str()), "Int");
             // Int stands ahead of Big, so once renamed it is the first match for the key and its
             // 7 has to answer. The member found before is unchanged in place, name and value, so
             // checking that member alone would miss this.
             root->mMembers[0].mName.assign("BIG", 3);
         },
         true, 7},
        {"an equal name put in front", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject* root) {
             store.CreateInt(u"PlayerData.INT", 9);
             // The new INT was added at the end, and the rotation brings it to the front while the
             // others move back by one. The old Int still exists, but the first of the equal names
             // is now the one with 9.
             std::rotate(root->mMembers.begin(), root->mMembers.end() - 1, root->mMembers.end());
         },
         true, 9},
        {"members cleared and written again in another order", u"PlayerData.LevelData.CurrentXp",
         [](JsonSettingsStore& store, JsonDomObject*) {
             JsonDomObject* level = store.GetObject(u"PlayerData.LevelData");
             // CurrentXp returns to the same position under the same name, yet its node is a new
             // one holding 5. Place and name alone do not prove that an old node is still the
             // right one.
             level->mMembers.clear();
             store.CreateInt(u"CurrentXp", 5, level);
             store.CreateInt(u"Other", 6, level);
         },
         true, 5},
        {"an object on the way replaced", u"PlayerData.LevelData.Deep.Value",
         [](JsonSettingsStore& store, JsonDomObject* root) {
             store.RemoveMember("LevelData", root);
             JsonDomObject* level = store.CreateObject(u"PlayerData.LevelData");
             // LevelData is made anew and Deep is now a number, so the walk has to stop there and
             // the key is gone, although each of its first three parts still exists.
             store.CreateInt(u"Deep", 1, level);
         },
         false, 0},
        {"container replaced", u"PlayerData.Int",
         [](JsonSettingsStore& store, JsonDomObject*) {
             store.AddContainer(new JsonSettingsStore::Container(u"{\"Int\": 11}", u"PlayerData"));
         },
         true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A store of its own for each row, so nothing remembered or changed in one row can help or
        // spoil the next.
        JsonSettingsStore store;
        store.AddContainer(new JsonSettingsStore::Container(kPlayerData, u"PlayerData"));
        int32_t before = 0;
        ASSERT_TRUE(store.TryGetIntTruncating(c.key, before));
        ASSERT_TRUE(store.TryGetIntTruncating(c.key, before)); // the second read comes from where the first went
        c.change(store, store.GetRoot(u"PlayerData"));
        // No row expects -1, so a value left unwritten cannot pass as a right one.
        int32_t after = -1;
        EXPECT_EQ(store.TryGetIntTruncating(c.key, after), c.present);
        if (c.present) EXPECT_EQ(after, c.value);
    }
}

TEST_F(DataStoreKeysTest, AReusedKeyBufferReadsItsNewKey) {
    // A container whose name differs from the first's in one letter, far from the key's end.
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"LevelData\": {\"CurrentXp\": 4}}", u"PlayerDatb"));
    // The same buffer serves several keys, so neither its address nor its length tells them apart.
    // Position 9 is the last letter of the container name: changing it leaves the length and the
    // whole rest of the key alike, but the answer must go from 1200 to 4 and back.
    std::u16string key = u"PlayerData.LevelData.CurrentXp";
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 1200);
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 1200);
    key[9] = u'b';
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 4);
    key[9] = u'a';
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 1200);
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 1200);
    key = u"PlayerData.LevelData.Deep.Value";
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 3);
    key = u"PlayerData.LevelData.CURRENTXP";
    // Differs from the first key in letter case alone and must reach the same member.
    EXPECT_EQ(mStore.GetIntTruncating(key.c_str()), 1200);
    // One letter changed at the very end makes a name that LevelData lacks, so the key just
    // answered must not answer again.
    key[key.size() - 1] = u'Q';
    EXPECT_FALSE(mStore.HasKey(key.c_str()));
}

TEST_F(DataStoreKeysTest, ArraySearchesAndRemoval) {
    JsonDomArray* items = mStore.GetArray(u"PlayerData.Items");
    ASSERT_NE(items, nullptr);
    // A reference and not a copy, so the sizes and positions checked further down show what the
    // removals did.
    auto& elements = items->mElements;
    ASSERT_EQ(elements.size(), 4u);
    // Kept as pointers because positions shift when elements are removed; the checks afterwards
    // ask for the same node, not for an equal one.
    JsonDomNode* withoutId = elements[1];
    JsonDomNode* last = elements[3];

    EXPECT_EQ(mStore.FindArrayItemByInt(items, u"id", 2), last);
    EXPECT_EQ(mStore.FindArrayItemByInt(items, u"id", 0), withoutId);  // a missing id reads as 0; 5 is no object
    EXPECT_EQ(mStore.FindArrayItemByInt(items, u"sub.k", 3), last);    // dotted sub-keys walk down
    EXPECT_EQ(mStore.FindArrayItemByInt(items, u"id", 7), nullptr);
    EXPECT_EQ(mStore.FindArrayItemByInt(nullptr, u"id", 0), nullptr);
    // An object is refused as well as null, so a search can be given the result of a lookup
    // without testing it first.
    EXPECT_EQ(mStore.FindArrayItemByInt(mRoot, u"id", 0), nullptr);    // not an array

    EXPECT_EQ(mStore.FindArrayItemByString(items, u"name", u"B"), last);  // letter case counts
    // The member name ignores letter case and the value does not: NAME finds name, but b and B are
    // different elements.
    EXPECT_EQ(mStore.FindArrayItemByString(items, u"NAME", u"b"), withoutId);
    EXPECT_EQ(mStore.FindArrayItemByString(items, u"name", u""), elements[0]);
    EXPECT_EQ(mStore.FindArrayItemByString(items, u"name", u"c"), nullptr);

    EXPECT_EQ(mStore.FindArrayItemByTwoInts(items, u"id", 2, u"sub.k", 3), last);
    EXPECT_EQ(mStore.FindArrayItemByTwoInts(items, u"id", 2, u"sub.k", 4), nullptr);
    // Both numbers are missing in the element with just a name, and each reads as 0, so it
    // matches. The first element fails on its id of 1, and the bare 5 is passed over.
    EXPECT_EQ(mStore.FindArrayItemByTwoInts(items, u"id", 0, u"sub.k", 0), withoutId);

    EXPECT_FALSE(mStore.RemoveArrayItemByString(items, "name", "c"));
    EXPECT_FALSE(mStore.RemoveArrayItemByString(items, "name", "B "));
    EXPECT_EQ(elements.size(), 4u);
    // Takes the last element and leaves the one named b, so the value is compared with its letter
    // case here as in the search. The others keep their order.
    EXPECT_TRUE(mStore.RemoveArrayItemByString(items, "NAME", "B"));
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1], withoutId);
    EXPECT_EQ(elements[2]->mKind, JsonDomNode::kKindInteger);
    // The first element has no name: it matches the empty text.
    EXPECT_TRUE(mStore.RemoveArrayItemByString(items, "name", ""));
    EXPECT_EQ(elements.front(), withoutId);
}

TEST_F(DataStoreKeysTest, AppendArrayFromWriterText) {
    // Writes an array of count entries, the first with the id a and any later ones with b. Reset
    // drops the text of the call before, so the writer holds one array at a time.
    auto writeFriends = [](JsonUtil::StringJsonWriter& writer, int count) {
        writer.Reset();
        JsonUtil::WriteBeginArray(writer, "POWUserIds");
        for (int i = 0; i < count; ++i) {
            JsonUtil::WriteBeginObject(writer);
            JsonUtil::WriteInt(writer, "socialNetworkType", 1);
            JsonUtil::WriteString(writer, "socialNetworkId", i == 0 ? "a" : "b");
            JsonUtil::WriteEndObject(writer);
        }
        JsonUtil::WriteEndArray(writer);
    };
    JsonDomArray* target = mStore.CreateArray(u"PlayerData.Friends");
    ASSERT_NE(target, nullptr);
    JsonUtil::StringJsonWriter writer;

    writeFriends(writer, 2);
    // The last argument chooses between adding and replacing. With false twice the ids become a,
    // b, a; with true further down the three make way for the single new one.
    EXPECT_TRUE(mStore.AppendArrayFromWriterText(target, writer, false));
    writeFriends(writer, 1);
    EXPECT_TRUE(mStore.AppendArrayFromWriterText(target, writer, false));
    ASSERT_EQ(target->mElements.size(), 3u);
    EXPECT_EQ(mStore.FindArrayItemByString(target, u"socialNetworkId", u"b"), target->mElements[1]);

    writeFriends(writer, 1);
    EXPECT_TRUE(mStore.AppendArrayFromWriterText(target, writer, true));
    EXPECT_EQ(target->mElements.size(), 1u);

    // Nothing changes when the target is no array or the text holds no array first.
    writeFriends(writer, 1);
    // Replacing was asked for in both refused calls, and the target still has its one element
    // afterwards: target and text are checked before anything is cleared.
    EXPECT_FALSE(mStore.AppendArrayFromWriterText(mRoot, writer, true));
    writer.Reset();
    JsonUtil::WriteInt(writer, "count", 3);
    EXPECT_FALSE(mStore.AppendArrayFromWriterText(target, writer, true));
    EXPECT_EQ(target->mElements.size(), 1u);
}

// One text breaks off after its first name, the other is valid JSON but has an array at the top.
// Both containers can be added, yet neither has a root object, so lookups find nothing, reads give
// zero values and a setter has no place to write.
TEST_F(DataStoreKeysTest, ContainerFromTextThatDoesNotParseHasNoKeys) {
    mStore.AddContainer(new JsonSettingsStore::Container(u"{\"a\": ", u"Broken"));
    mStore.AddContainer(new JsonSettingsStore::Container(u"[1, 2]", u"List"));
    EXPECT_EQ(mStore.GetRoot(u"Broken"), nullptr);
    EXPECT_EQ(mStore.GetRoot(u"List"), nullptr);
    EXPECT_FALSE(mStore.HasKey(u"Broken"));
    EXPECT_EQ(mStore.GetIntTruncating(u"Broken.a"), 0);
    EXPECT_FALSE(mStore.SetInt(u"Broken.a", 1));
}

} // namespace
