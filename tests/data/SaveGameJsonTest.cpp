/*
 * Checks the JSON side of the save format from both ends: text to JSON elements and back, and save
 * trees to JSON objects and back. Parse and Write wrap one reader or writer run, Mapping supplies
 * the two conversions between tree and object, and RoundTrip chains all of them into one pass.
 * Dump turns a tree into plain text, so two trees can be compared with one string comparison.
 * Tables of small texts pin down which faults are tolerated, and a seeded mutation loop covers
 * input that no table lists. The tests share the two static mapping streams and no other state.
 */
#include "data/savegame/SGEntry.h"
#include "data/savegame/SGJsonElement.h"
#include "data/savegame/SGJsonFileStream.h"
#include "data/savegame/SGJsonReader.h"
#include "data/savegame/SGJsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace save_game_json_test {
namespace {

using namespace Zazi::SGSystem;

// The length is passed along with the pointer, so the text does not depend on a terminating zero.
kelvstl::string16 U16(const std::u16string& text) { return kelvstl::string16(text.data(), text.size()); }

// Units from 0x80 up become '?', so two different non-ASCII texts can look equal here. Dump prints
// string values as numbers for that reason and uses this for entry names.
std::string Narrow(const kelvstl::string16& text) {
    std::string out;
    for (char16_t unit : text) out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return out;
}

// The element is borrowed: callers pass stack objects or keep their own pointer, and can go on
// using it afterwards.
kelvstl::string16 Write(const SGJsonElement* value) {
    kelvstl::string16 out;
    SGJsonWriter writer;
    writer.Write(value, out);
    return out;
}

// The value and the error flag are independent. "truex" gives a value and an error, "nullx" an
// error alone, and empty text neither, so a test has to look at both.
struct Parsed {
    std::unique_ptr<SGJsonElement> mValue;
    bool mError;
};

// The flag is copied before the reader goes out of scope, while the element outlives it and is
// owned by the caller.
Parsed Parse(const std::u16string& text) {
    SGJsonReader reader;
    SGJsonElement* value = reader.Parse(U16(text));
    return {std::unique_ptr<SGJsonElement>(value), reader.HasError()};
}

// A readable dump of a tree for comparisons: every entry with its type, value and valid flag.
void Dump(SGEntry* entry, std::string& out, int depth = 0) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    // The type is printed as its number, so a field that comes back with the same text but another
    // type still differs.
    out += Narrow(entry->GetName()) + ":" + std::to_string(static_cast<uint32_t>(entry->GetType())) + "=";
    // Only fields are looked at as fields.
    auto* field = entry->GetType() == SGEntryType::Group ? nullptr : static_cast<SGField*>(entry);
    switch (entry->GetType()) {
    case SGEntryType::Int: out += std::to_string(field->GetInt()); break;
    case SGEntryType::WideString:
        // Each unit is written in decimal, "Al" as "65,108,", which keeps apart characters that
        // Narrow would merge and shows control characters too.
        for (char16_t unit : field->GetWideString()) out += std::to_string(unit) + ",";
        break;
    case SGEntryType::Bool: out += field->GetBool() ? "true" : "false"; break;
    case SGEntryType::Bytes:
        // The size comes first, and with size 0 the loop does not run, so a null block prints as
        // "[0]" without being touched.
        out += "[" + std::to_string(field->GetSize()) + "]";
        for (uint32_t i = 0; i < field->GetSize(); ++i) out += std::to_string(field->GetBytes()[i]) + ",";
        break;
    // A group ends its own line before its children follow and returns early, otherwise the
    // newline after the switch would add a blank line.
    case SGEntryType::Group: {
        auto* group = static_cast<SGFieldGroup*>(entry);
        out += group->IsValid() ? "valid" : "invalid";
        out += "\n";
        // Children are visited by index, so a changed order shows up as a difference as well.
        for (uint32_t i = 0; i < group->GetEntryCount(); ++i) Dump(group->GetEntry(i), out, depth + 1);
        return;
    }
    }
    out += "\n";
}

std::string Dump(SGEntry* entry) {
    std::string out;
    Dump(entry, out);
    return out;
}

// A stream only lends its mapping here; no file is opened.
SGJsonFileStream& Mapping(bool base64) {
    // Both streams are built on first use and live until the program ends, so the returned
    // reference stays valid in every test.
    static SGJsonFileStream plain(u"/nonexistent/plain", false);
    static SGJsonFileStream encoded(u"/nonexistent/encoded", true);
    return base64 ? encoded : plain;
}

// Tree -> object -> text -> object -> tree.
std::unique_ptr<SGFieldGroup> RoundTrip(SGFieldGroup* root, bool base64, kelvstl::string16* text = nullptr) {
    std::unique_ptr<SGJsonObject> json(Mapping(base64).ToJson(root));
    // ASSERT_* needs a function returning void, so a failure is recorded here and the null case is
    // left by hand on the next line.
    EXPECT_NE(json, nullptr);
    if (!json) return nullptr;
    const kelvstl::string16 written = Write(json.get());
    // The text is handed out before it is parsed again, so a caller can look at it even when
    // reading it back fails.
    if (text) *text = written;
    SGJsonReader reader;
    std::unique_ptr<SGJsonElement> parsed(reader.Parse(written));
    EXPECT_FALSE(reader.HasError());
    if (!parsed || parsed->GetType() != SGJsonType::Object) {
        ADD_FAILURE() << "the written text does not parse to an object";
        return nullptr;
    }
    // The cast to a group relies on FromJson refusing a non-group when the parent is null, which
    // MappingRefusesMalformedObjects checks. The parsed object is destroyed on return, while the
    // new tree goes on living with the caller.
    return std::unique_ptr<SGFieldGroup>(
        static_cast<SGFieldGroup*>(Mapping(base64).FromJson(static_cast<SGJsonObject*>(parsed.get()), nullptr)));
}

TEST(SaveGameJsonTest, WritesTheDocumentedLayout) {
    SGFieldGroup root(u"ROOT", nullptr);
    root.AddField(u"Level", SGEntryType::Int)->SetInt(3);
    root.AddField(u"Name", SGEntryType::WideString)->SetWideString(u"Al");
    SGFieldGroup* stats = root.AddGroup(u"Stats");
    stats->SetValid(true);
    stats->AddField(u"On", SGEntryType::Bool)->SetBool(true);

    std::unique_ptr<SGJsonObject> json(Mapping(false).ToJson(&root));
    // The comparison is exact, down to tabs and member order. A group puts "Valid" ahead of "N",
    // "T" and "V", while a field has no "Valid" at all. Numbers carry six decimals, so type 4
    // appears as 4.000000.
    EXPECT_EQ(Narrow(Write(json.get())),
              "{\n"
              "\t\"Valid\" : 0.000000,\n"
              "\t\"N\" : \"ROOT\",\n"
              "\t\"T\" : 4.000000,\n"
              "\t\"V\" : [\n"
              "\t\t{\n"
              "\t\t\t\"N\" : \"Level\",\n"
              "\t\t\t\"T\" : 0.000000,\n"
              "\t\t\t\"V\" : 3.000000\n"
              "\t\t},\n"
              "\t\t{\n"
              "\t\t\t\"N\" : \"Name\",\n"
              "\t\t\t\"T\" : 1.000000,\n"
              "\t\t\t\"V\" : \"Al\"\n"
              "\t\t},\n"
              "\t\t{\n"
              "\t\t\t\"Valid\" : 1.000000,\n"
              "\t\t\t\"N\" : \"Stats\",\n"
              "\t\t\t\"T\" : 4.000000,\n"
              "\t\t\t\"V\" : [\n"
              "\t\t\t\t{\n"
              "\t\t\t\t\t\"N\" : \"On\",\n"
              "\t\t\t\t\t\"T\" : 2.000000,\n"
              "\t\t\t\t\t\"V\" : true\n"
              "\t\t\t\t}\n"
              "\t\t\t]\n"
              "\t\t}\n"
              "\t]\n"
              "}");

    // With Base64 on, the string value is the encoding of the six bytes 41 00 6C 00 00 00.
    std::unique_ptr<SGJsonObject> encoded(Mapping(true).ToJson(root.FindField(u"Name")));
    const auto* value = static_cast<SGJsonString*>(encoded->FindMember(u"V"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(Narrow(value->GetText()), "QQBsAAAA");
}

TEST(SaveGameJsonTest, WritesEscapesAndEmptyContainers) {
    // The name contains both characters that would end or distort a JSON string, a quote and a
    // backslash; each must get a backslash in front.
    SGFieldGroup root(u"say \"hi\"\\", nullptr);
    root.AddGroup(u"Empty");
    std::unique_ptr<SGJsonObject> json(Mapping(false).ToJson(&root));
    const std::string text = Narrow(Write(json.get()));
    EXPECT_NE(text.find("\"N\" : \"say \\\"hi\\\"\\\\\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"V\" : []"), std::string::npos) << text;

    SGJsonObject empty;
    EXPECT_EQ(Narrow(Write(&empty)), "{}");
    // The slash is written bare, although the reader also accepts it escaped, as the "\/" in
    // ReaderFollowsItsRules shows.
    SGJsonString controls(U16(u"\b\t\n\f\r/x"));
    EXPECT_EQ(Narrow(Write(&controls)), "\"\\b\\t\\n\\f\\r/x\"");
}

TEST(SaveGameJsonTest, NumbersSurviveWritingAndReading) {
    // These values are exactly representable in six decimals, so reading them back can be compared
    // with plain equality. The two large ones are the limits of a 32-bit integer.
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.500000"}, {-0.5, "-0.500000"}, {3.0, "3.000000"}, {2147483647.0, "2147483647.000000"},
        {-2147483648.0, "-2147483648.000000"}, {0.0, "0.000000"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        SGJsonNumber number(value);
        const kelvstl::string16 written = Write(&number);
        EXPECT_EQ(Narrow(written), text);
        Parsed parsed = Parse(std::u16string(written.data(), written.size()));
        ASSERT_NE(parsed.mValue, nullptr);
        ASSERT_EQ(parsed.mValue->GetType(), SGJsonType::Number);
        EXPECT_EQ(static_cast<SGJsonNumber*>(parsed.mValue.get())->GetValue(), value);
    }
}

TEST(SaveGameJsonTest, ReaderFollowsItsRules) {
    // mType holds the number of the SGJsonType: 0 null, 1 boolean, 2 number, 3 string, 4 array, 5
    // object.
    struct Case {
        std::u16string mText;
        int mType;  // -1: no value
        bool mError;
        const char* mRewritten;  // the value written back, when there is one
    };
    const Case cases[] = {
        {u"  {\"a\" : 1, \"a\" : 2}", 5, false, "{\n\t\"a\" : 2.000000\n}"},
        {u"{\"a\":1,}", 5, false, "{\n\t\"a\" : 1.000000\n}"},
        {u"null", 0, false, "null"},
        {u"nullx", -1, true, nullptr},
        {u"true]", 1, false, "true"},
        {u"truex", 1, true, "true"},
        {u"fals", -1, true, nullptr},
        {u"-2.75", 2, false, "-2.750000"},
        {u".5", 2, false, "0.500000"},
        {u"1.2.3", 2, true, "0.000000"},
        {u"-x", 2, true, "0.000000"},
        {u"1e5", 2, true, "0.000000"},
        {u"\"a\\\"b\\/c\\\\d\\n\\u0041\\q\"", 3, false, "\"a\\\"b/c\\\\d\\n\\\\u0041\\\\q\""},
        {u"\"unterminated", 3, false, "\"unterminated\""},
        {u"[1, 2 , 3]", 4, false, "[\n\t1.000000,\n\t2.000000,\n\t3.000000\n]"},
        {u"[1,]", 4, true, "[\n\t1.000000\n]"},
        {u"[1 2]", 4, true, "[\n\t1.000000\n]"},
        {u"[]", 4, false, "[]"},
        {u"{\"a\" 1}", -1, true, nullptr},
        {u"{\"a\": [1,]}", -1, true, nullptr},
        {u"{\"a\": 1", -1, true, nullptr},
        {u"{a: 1}", -1, true, nullptr},
        {u"", -1, false, nullptr},
        {u"   ", -1, false, nullptr},
        {u"@", -1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(U16(c.mText)));
        Parsed parsed = Parse(c.mText);
        EXPECT_EQ(parsed.mError, c.mError);
        // Without an element there is no type to compare and nothing to write back.
        if (c.mType < 0) {
            EXPECT_EQ(parsed.mValue, nullptr);
            continue;
        }
        ASSERT_NE(parsed.mValue, nullptr);
        EXPECT_EQ(static_cast<int>(parsed.mValue->GetType()), c.mType);
        // Writing the value back checks its whole content in one step, nested elements included.
        EXPECT_EQ(Narrow(Write(parsed.mValue.get())), c.mRewritten);
    }
}

TEST(SaveGameJsonTest, ReaderRefusesDeepNestingWithoutRecursingFurther) {
    for (const char16_t open : {u'[', u'{'}) {
        std::u16string text;
        // An object level needs a name and a colon before the next brace can open, hence the
        // longer piece. At 200000 levels, a reader that recursed for each one would be likely to
        // exhaust the stack, so returning at all is part of the check.
        for (int i = 0; i < 200000; ++i) text += open == u'[' ? u"[" : u"{\"a\":";
        Parsed parsed = Parse(text);
        EXPECT_TRUE(parsed.mError);
    }
    std::u16string nested;
    // Exactly kMaxDepth levels, properly closed, must still be accepted; the limit itself is
    // inside the allowed range.
    for (int i = 0; i < SGJsonReader::kMaxDepth; ++i) nested += u"[";
    for (int i = 0; i < SGJsonReader::kMaxDepth; ++i) nested += u"]";
    EXPECT_FALSE(Parse(nested).mError);
}

TEST(SaveGameJsonTest, ObjectsKeepInsertionOrderAndReplaceByName) {
    SGJsonObject object;
    object.AddMember(u"b", new SGJsonNumber(1));
    object.AddMember(u"a", new SGJsonNumber(2));
    // The second "b" takes the place of the first instead of going to the end, so the count stays
    // 2 and index 0 is now the boolean.
    object.AddMember(u"b", new SGJsonBoolean(true));
    ASSERT_EQ(object.GetCount(), 2u);
    EXPECT_EQ(Narrow(object.GetName(0)), "b");
    EXPECT_EQ(object.GetValue(0)->GetType(), SGJsonType::Boolean);
    EXPECT_EQ(object.GetValue(0)->GetParent(), &object);
    // Names are matched with case, and an index equal to the count gives null instead of reading
    // past the end.
    EXPECT_EQ(object.FindMember(u"B"), nullptr);
    EXPECT_EQ(object.GetValue(2), nullptr);
}

// Every type, long Base64 values (with their line breaks escaped in the text), text beyond
// Latin-1, and empty values, with and without Base64 strings.
TEST(SaveGameJsonTest, TreesRoundTripWithBase64Values) {
    SGFieldGroup root(u"ROOT", nullptr);
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus sign is applied.
    root.AddField(u"Int", SGEntryType::Int)->SetInt(-2147483647 - 1);
    root.AddField(u"Max", SGEntryType::Int)->SetInt(2147483647);
    root.AddField(u"Text", SGEntryType::WideString)->SetWideString(U16(u"Grüße \u4E2D\"quoted\"\\ \t\r\n end"));
    root.AddField(u"Empty", SGEntryType::WideString)->SetWideString(u"");
    root.AddField(u"Off", SGEntryType::Bool)->SetBool(false);
    std::vector<uint8_t> blob(300);
    // The bytes wrap modulo 256: index 36 gives 255 and index 37 gives 6. As 7 is odd, the first
    // 256 entries take each byte value once.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 7 + 3);
    root.AddField(u"Blob", SGEntryType::Bytes)->SetBytes(blob.data(), static_cast<int32_t>(blob.size()));
    // No bytes are set on this field, so its block stays null. It must be written as an empty
    // string and come back as null again.
    root.AddField(u"NoBlock", SGEntryType::Bytes);
    SGFieldGroup* saved = root.AddGroup(u"SavedGames");
    saved->SetValid(true);
    saved->AddGroup(u"Marathon")->AddField(u"On", SGEntryType::Bool)->SetBool(true);
    saved->AddGroup(u"Empty");

    for (const bool base64 : {true, false}) {
        SCOPED_TRACE(base64 ? "base64" : "plain");
        kelvstl::string16 text;
        std::unique_ptr<SGFieldGroup> back = RoundTrip(&root, base64, &text);
        ASSERT_NE(back, nullptr);
        // One comparison covers names, types, values, valid marks and the order of entries at each
        // level.
        EXPECT_EQ(Dump(back.get()), Dump(&root));
        EXPECT_EQ(back->GetParent(), nullptr);
        // 300 bytes take several Base64 lines; their breaks are escaped inside the string.
        EXPECT_NE(Narrow(text).find("\\r\\n"), std::string::npos);
        EXPECT_EQ(back->FindField(u"NoBlock")->GetBytes(), nullptr);
        EXPECT_NE(Narrow(text).find("\"N\" : \"NoBlock\",\n\t\t\t\"T\" : 3.000000,\n\t\t\t\"V\" : \"\""),
                  std::string::npos);
    }
}

TEST(SaveGameJsonTest, Base64StringsEndAtAnEmbeddedZero) {
    SGFieldGroup root(u"ROOT", nullptr);
    // The count of 5 is needed to get the zero and the "cd" behind it into the string; the Base64
    // form gives back "ab" alone.
    root.AddField(u"S", SGEntryType::WideString)->SetWideString(kelvstl::string16(u"ab\0cd", 5));
    std::unique_ptr<SGFieldGroup> back = RoundTrip(&root, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FindField(u"S")->GetWideString(), kelvstl::string16(u"ab"));
}

TEST(SaveGameJsonTest, IntegersTruncateTowardZero) {
    // -2.7 must give -2 where rounding down would give -3, and 2.9 must give 2 where rounding to
    // nearest would give 3.
    for (const auto& [text, expected] : {std::pair{u"3.000000", 3}, {u"-2.7", -2}, {u"2.9", 2}}) {
        // The text leaves out "Valid" on the group, and the mapping still accepts it.
        const std::u16string json = std::u16string(u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"I\",\"T\":0,\"V\":") + text + u"}]}";
        Parsed parsed = Parse(json);
        ASSERT_NE(parsed.mValue, nullptr);
        std::unique_ptr<SGEntry> root(Mapping(true).FromJson(static_cast<SGJsonObject*>(parsed.mValue.get()), nullptr));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(static_cast<SGFieldGroup*>(root.get())->FindField(u"I")->GetInt(), expected);
    }
}

// Texts that parse but do not describe a tree are refused as a whole.
TEST(SaveGameJsonTest, MappingRefusesMalformedObjects) {
    const std::u16string cases[] = {
        u"{\"T\":4,\"V\":[]}",                                     // no name
        u"{\"N\":\"R\",\"V\":[]}",                                 // no type
        u"{\"N\":\"R\",\"T\":4}",                                  // no value
        u"{\"N\":1,\"T\":4,\"V\":[]}",                             // name not a string
        u"{\"N\":\"R\",\"T\":\"4\",\"V\":[]}",                     // type not a number
        u"{\"N\":\"R\",\"T\":0,\"V\":1}",                          // a root that is not a group
        u"{\"N\":\"R\",\"T\":4,\"V\":{}}",                         // group value not an array
        u"{\"N\":\"R\",\"T\":4,\"V\":[1]}",                        // element not an object
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":7,\"V\":1}]}",           // unknown type
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":-1,\"V\":1}]}",          // negative type
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":0,\"V\":\"1\"}]}",       // int as text
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":0,\"V\":3000000000}]}",  // beyond int32
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":2,\"V\":1}]}",           // bool as number
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":3,\"V\":null}]}",        // bytes as null
        u"{\"N\":\"R\",\"T\":4,\"V\":[{\"N\":\"G\",\"T\":4,\"V\":[{\"N\":\"X\",\"T\":1}]}]}",  // deep fault
        u"{\"N\":\"R\",\"T\":99999999999999999999,\"V\":[]}",
    };
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(Narrow(U16(text)));
        Parsed parsed = Parse(text);
        // These checks make sure the text itself is accepted as an object, so the null expected
        // below comes from the mapping and not from a syntax error.
        ASSERT_NE(parsed.mValue, nullptr);
        ASSERT_EQ(parsed.mValue->GetType(), SGJsonType::Object);
        EXPECT_EQ(Mapping(true).FromJson(static_cast<SGJsonObject*>(parsed.mValue.get()), nullptr), nullptr);
    }
}

// Random edits of a real body text: the reader and the mapping give a tree or nothing, never a
// crash (the sanitizer build checks every access).
TEST(SaveGameJsonTest, MutatedTextsAreReadSafely) {
    SGFieldGroup root(u"ROOT", nullptr);
    root.AddField(u"Level", SGEntryType::Int)->SetInt(12);
    root.AddField(u"Name", SGEntryType::WideString)->SetWideString(u"Player");
    root.AddField(u"Blob", SGEntryType::Bytes)->SetBytes("\x01\x02\x03\x04", 4);
    root.AddGroup(u"Stats")->AddField(u"On", SGEntryType::Bool)->SetBool(true);
    std::unique_ptr<SGJsonObject> json(Mapping(true).ToJson(&root));
    const kelvstl::string16 original = Write(json.get());
    // Brackets, quotes, digits, the letters of the literals and the member names N, V and T make
    // it likely that an edit yields text close to valid, which gets further into the reader than
    // random characters would.
    const char16_t alphabet[] = u"{}[]\",:.-0123456789tfnulreaVNT \\\n";

    // With a fixed seed, each run makes the same edits, so a failing round can be repeated.
    std::mt19937 random(20240611u);
    int trees = 0;
    for (int round = 0; round < 3000; ++round) {
        kelvstl::string16 text = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        // Cutting or erasing can empty the text between edits, and the remainder by its size would
        // then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
            // The subtraction of 1 leaves the terminating zero of the literal out of the choice.
            case 0: text[at] = alphabet[random() % (sizeof(alphabet) / sizeof(char16_t) - 1)]; break;
            case 1: text.erase(at, 1 + random() % 8); break;
            case 2: text.insert(at, 1, alphabet[random() % (sizeof(alphabet) / sizeof(char16_t) - 1)]); break;
            // With a position of 0, nothing is left and the loop over the edits ends.
            case 3: text.resize(at); break;
            }
        }
        SGJsonReader reader;
        std::unique_ptr<SGJsonElement> parsed(reader.Parse(text));
        if (!parsed || parsed->GetType() != SGJsonType::Object) continue;
        std::unique_ptr<SGEntry> tree(Mapping(true).FromJson(static_cast<SGJsonObject*>(parsed.get()), nullptr));
        if (tree) ++trees;
    }
    // If no edited text gave a tree, the rounds would have exercised the refusals alone.
    EXPECT_GT(trees, 0);
}

} // namespace
} // namespace save_game_json_test
