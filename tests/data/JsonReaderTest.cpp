/*
 * Checks JsonReader from the outside: it feeds texts, pulls events with Read and compares events,
 * values, error codes and memory use with what is expected. Two helpers carry much of the work,
 * one writing the whole event sequence as a string and one keeping just the final error code. A
 * test sets options first, then gives the input with SetText or SetStream, then reads, and asks
 * the getters about the event read last. Texts passed with false as the last argument are not
 * copied, so they have to outlive the reading. Value tables drive the syntax and conversion
 * checks, and a counting allocator that can be told to fail drives the memory checks.
 */
#include "data/json/JsonReader.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Zazi::Json;
using namespace std::string_literals;

// The option constants are indices, not masks. Shifting them into bits lets one integer in a table
// row carry several options at once.
constexpr uint32_t kComments = 1u << kOptionAllowComments;
constexpr uint32_t kControlAsSpace = 1u << kOptionControlCharsAsSpace;
constexpr uint32_t kNoUtf8Check = 1u << kOptionSkipUtf8Check;

// Writes each of the four options, set or clear, so nothing depends on the reader's defaults. A
// mask of 5 turns on options 0 and 2 and turns off 1 and 3. An option with index 4 or above would
// be dropped here without notice, so the bound has to grow with the options.
void ApplyOptions(JsonReader& reader, uint32_t options) {
    for (uint32_t i = 0; i < 4; ++i) reader.SetOption(i, (options >> i) & 1u);
}

// Renders every event up to the end or the first error, values included, e.g.
// "< { n:a i:12 } >". The loop is bounded so that a reader that never ends fails instead of hanging.
std::string Trace(JsonReader& reader) {
    std::string out;
    for (int guard = 0; guard < 100000; ++guard) {
        const EventType event = reader.Read();
        // The separator goes in front of each event except the first, so a trace has no blank at
        // either end and can be compared as a whole.
        if (!out.empty()) out += ' ';
        size_t length = 0;
        // Asked for on every event, brackets and errors included, though just three kinds print
        // the text.
        const char* text = reader.GetString(&length);
        switch (event) {
        case kEventBeginDocument: out += '<'; break;
        case kEventEndDocument: out += '>'; return out;
        case kEventBeginObject: out += '{'; break;
        case kEventEndObject: out += '}'; break;
        case kEventBeginArray: out += '['; break;
        case kEventEndArray: out += ']'; break;
        // Pointer and length are used together because a name may hold a zero byte, at which a
        // plain C string would stop.
        case kEventObjectValue: out += "n:" + std::string(text, length); break;
        // Integers are printed after conversion, doubles below as their source text. Thus -0 shows
        // as i:0 and an integer beyond 64 bits shows as its clamped value, while -2.5 keeps its
        // spelling.
        case kEventInteger: out += "i:" + std::to_string(reader.GetInteger()); break;
        case kEventDouble: out += "d:" + std::string(text, length); break;
        case kEventBool: out += reader.GetBool() ? "b:true" : "b:false"; break;
        case kEventString: out += "s:" + std::string(text, length); break;
        case kEventNull: out += "null"; break;
        // The trace does not say which error it was; tests that care ask GetError on the same
        // reader afterwards.
        case kEventError: out += "E"; return out;
        // Any other event, such as kEventNone, ends the trace with a mark that matches no expected
        // string.
        default: out += "?"; return out;
        }
    }
    return out + " (no end)";
}

// A string made from a literal argument lives until the calling expression ends, which is long
// enough for the reader to use it in place.
std::string TraceText(const std::string& text, uint32_t options = 0) {
    JsonReader reader;
    ApplyOptions(reader, options);
    reader.SetText(text.data(), text.size(), false);
    return Trace(reader);
}

// Reads to the end and returns the error code (0 when the document ended cleanly).
uint32_t ParseError(const std::string& text, uint32_t options = 0) {
    JsonReader reader;
    ApplyOptions(reader, options);
    reader.SetText(text.data(), text.size(), false);
    // The bound is counted in events, not bytes, so a text used with this helper has to produce
    // fewer than a million of them.
    for (int guard = 0; guard < 1000000; ++guard) {
        const EventType event = reader.Read();
        if (event == kEventEndDocument) {
            // Checks that event and error code agree, so each accepted table row tests both
            // without a column of its own.
            EXPECT_EQ(reader.GetError(), kErrorNone);
            return kErrorNone;
        }
        if (event == kEventError) {
            EXPECT_NE(reader.GetError(), kErrorNone) << "an error event needs an error code";
            return reader.GetError();
        }
    }
    ADD_FAILURE() << "reader did not finish";
    // ADD_FAILURE records the failure but does not leave the function, so some value still has to
    // be returned.
    return 0xFFFFFFFF;
}

// A stream that hands out the bytes of a text one at a time and counts the calls.
class CountingStream : public IReadStream {
public:
    // failAt is the number of bytes delivered before reads start to fail; the default of -1 means
    // the stream never fails. The text is kept by value, so the caller's string may go away.
    explicit CountingStream(std::string text, int32_t failAt = -1) : mText(std::move(text)), mFailAt(failAt) {}
    // Follows the stream convention used here: 1 for a delivered byte, 0 at the end, -1 for a
    // failure. Even a call for zero bytes is counted, so mCalls shows every contact the reader has
    // with its input.
    int32_t Read(void* buffer, uint32_t count) override {
        ++mCalls;
        if (count == 0) return 0;
        // Tested before the end of the text, so a failure placed exactly at the end wins over a
        // normal end. The position does not move, so later calls fail as well. With failAt 7, the
        // bytes 0 to 6 arrive and the next call returns -1.
        if (mFailAt >= 0 && mPosition >= static_cast<size_t>(mFailAt)) return -1;
        if (mPosition >= mText.size()) return 0;
        *static_cast<char*>(buffer) = mText[mPosition++];
        return 1;
    }
    // Public so that a test can compare the count before and after a Read.
    size_t mCalls = 0;
    size_t mPosition = 0;

private:
    std::string mText;
    int32_t mFailAt;
};

// ---------------------------------------------------------------------------------------------

struct AcceptCase {
    // A std::string rather than a C string, because one row holds a zero byte. Without its s
    // suffix that text would shrink to a lone opening bracket and be reported as cut off instead
    // of as a syntax error.
    std::string mText;
    // A mask of the constants at the top, or 0 for a reader with all four options off.
    uint32_t mOptions;
    uint32_t mError;
};

class JsonReaderAcceptTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(JsonReaderAcceptTest, EndsWithTheExpectedErrorCode) {
    const AcceptCase& c = GetParam();
    EXPECT_EQ(ParseError(c.mText, c.mOptions), c.mError) << "text: " << c.mText << " options " << c.mOptions;
}

// Raw literals hand the reader a backslash escape to decode, while ordinary literals put the byte
// itself into the text, so the two spellings test different paths. Some texts appear twice with
// different options to show what an option changes and what it leaves alone: a control byte
// between values becomes white space, yet the same byte inside a string stays an error. When
// adding a hexadecimal byte, mind that the escape swallows every hexadecimal digit that follows
// it.
const AcceptCase kAcceptCases[] = {
    // Accepted documents.
    {"", 0, kErrorNone},
    {" \t\r\n ", 0, kErrorNone},
    {"{}", 0, kErrorNone},
    {"[]", 0, kErrorNone},
    {" [ [ ] , { } ] \n", 0, kErrorNone},
    {R"({"a":1,"b":[true,false,null],"c":{"d":"e"},"f":-2.5e+3})", 0, kErrorNone},
    {R"({ "a" : 1 , "b" : "x" })", 0, kErrorNone},
    {"[-0, 0, 1., 1.e5, 0.5e-3, 1E+2, 7]", 0, kErrorNone},
    {R"(["\"\\\/\b\f\n\r\t"])", 0, kErrorNone},
    {R"(["\u00e9\uD83D\ude00\u0000"])", 0, kErrorNone},
    {"[\"\xC3\xA9 \xE2\x82\xAC \x7F\"]", 0, kErrorNone},
    // Commas, colons, numbers.
    {"[1,]", 0, kErrorSyntax},
    {R"({"a":1,})", 0, kErrorSyntax},
    {"[,1]", 0, kErrorSyntax},
    {"{,}", 0, kErrorSyntax},
    {"[1 2]", 0, kErrorSyntax},
    {R"({"a" 1})", 0, kErrorSyntax},
    {R"({"a":1 "b":2})", 0, kErrorSyntax},
    {R"({"a"})", 0, kErrorSyntax},
    {"[01]", 0, kErrorSyntax},
    {"[-01]", 0, kErrorSyntax},
    {"[0e5]", 0, kErrorSyntax},
    {"[-]", 0, kErrorSyntax},
    {"[1e]", 0, kErrorSyntax},
    {"[1e+]", 0, kErrorSyntax},
    {"[.5]", 0, kErrorSyntax},
    {"[+1]", 0, kErrorSyntax},
    {"[1.5.2]", 0, kErrorSyntax},
    {"[0x10]", 0, kErrorSyntax},
    {"[tru]", 0, kErrorSyntax},
    {"[True]", 0, kErrorSyntax},
    {"[nul]", 0, kErrorSyntax},
    // Top level and brackets.
    {"1", 0, kErrorSyntax},
    {"\"a\"", 0, kErrorSyntax},
    {"true", 0, kErrorSyntax},
    {"{}{}", 0, kErrorSyntax},
    {"[]]", 0, kErrorSyntax},
    {"{]", 0, kErrorSyntax},
    {"[}", 0, kErrorSyntax},
    {"{a:1}", 0, kErrorSyntax},
    {"{'a':1}", 0, kErrorSyntax},
    {"['a']", 0, kErrorSyntax},
    {"\xEF\xBB\xBF{}", 0, kErrorSyntax},
    {"\xEF\xBB\xBF{}", kNoUtf8Check | kControlAsSpace, kErrorSyntax},
    // Control characters: outside strings only option 1 makes them white space.
    {"[\x01]", 0, kErrorSyntax},
    {"[\x01 1\x1f]", kControlAsSpace, kErrorNone},
    {"[\"a\x01\"]", 0, kErrorSyntax},
    {"[\"a\x01\"]", kControlAsSpace, kErrorSyntax},
    {"[\"a\tb\"]", 0, kErrorSyntax},
    {"[\"a\tb\"]", kControlAsSpace, kErrorSyntax},
    {"[\"a\nb\"]", kControlAsSpace, kErrorSyntax},
    {"[\0]"s, 0, kErrorSyntax},
    // Escapes.
    {R"(["\x"])", 0, kErrorSyntax},
    {R"(["\U0041"])", 0, kErrorSyntax},
    {R"(["\u12"])", 0, kErrorSyntax},
    {R"(["\u12G4"])", 0, kErrorSyntax},
    {R"(["\'"])", 0, kErrorSyntax},
    // UTF-8 inside strings.
    {"[\"\xF0\x9F\x98\x80\"]", 0, kErrorUtf8},
    {"[\"\xF0\x9F\x98\x80\"]", kNoUtf8Check, kErrorNone},
    {"[\"\xC0\xAF\"]", 0, kErrorUtf8},
    {"[\"\x80\"]", 0, kErrorUtf8},
    {"[\"\xC3(\"]", 0, kErrorUtf8},
    {"[\"\xC3\"]", 0, kErrorUtf8},
    {"[\"\xE2\x82\"]", 0, kErrorUtf8},
    {"[\"\xE2\x82\\n\"]", 0, kErrorUtf8},
    {"[\"\xFF\"]", 0, kErrorUtf8},
    {"[\"\xFF\"]", kNoUtf8Check, kErrorNone},
    {"{\"\xFF\":1}", 0, kErrorUtf8},
    {"[\xC3\xA9]", 0, kErrorSyntax},
    // Cut-off input.
    {"[", 0, kErrorUnexpectedEnd},
    {"{", 0, kErrorUnexpectedEnd},
    {R"({"a")", 0, kErrorUnexpectedEnd},
    {R"({"a":)", 0, kErrorUnexpectedEnd},
    {"[1", 0, kErrorUnexpectedEnd},
    {"[\"abc", 0, kErrorUnexpectedEnd},
    {"[1,", 0, kErrorUnexpectedEnd},
    {R"({"a":[)", 0, kErrorUnexpectedEnd},
    {"{}/*", kComments, kErrorUnexpectedEnd},
    {"[]/* x *", kComments, kErrorUnexpectedEnd},
    // Comments need option 2 and are block comments only.
    {"/* c */{}", 0, kErrorSyntax},
    {"/* c */{/*a*/\"a\"/*b*/:/*c*/1/*d*/,\"b\":[/*e*/1/*f*/,2]/*g*/}/*h*/", kComments, kErrorNone},
    {"[/***/1/* * / */]", kComments, kErrorNone},
    {"[1//c\n]", kComments, kErrorSyntax},
    {"[1e5/**/]", kComments, kErrorSyntax},
    {"[1./**/]", kComments, kErrorSyntax},
    {"[\"a\"/**/]", kComments, kErrorNone},
    {"[/x]", kComments, kErrorSyntax},
};

// Test names end in the row's index, counted from 0, so a row inserted in the middle renames all
// tests after it.
INSTANTIATE_TEST_SUITE_P(Table, JsonReaderAcceptTest, ::testing::ValuesIn(kAcceptCases));

// ---------------------------------------------------------------------------------------------

TEST(JsonReader, ReportsEventsInDocumentOrder) {
    EXPECT_EQ(TraceText(R"({"a":1,"b":[true,null,"x",{}],"c":-2.5})"),
              "< { n:a i:1 n:b [ b:true null s:x { } ] n:c d:-2.5 } >");
    // Empty input is not an error: it still produces a begin and an end event, with nothing
    // between them.
    EXPECT_EQ(TraceText(""), "< >");
    EXPECT_EQ(TraceText("  \n"), "< >");
    // The fault is found at the closing bracket, so the value before it has already been
    // delivered. A caller may therefore have acted on events of a document that later proves
    // invalid.
    EXPECT_EQ(TraceText("[1,]"), "< [ i:1 E");
}

TEST(JsonReader, ValueClosedByABracketGoesFirstAndTheEndFollowsWithoutReadingMore) {
    CountingStream stream(R"({"a":12})");
    JsonReader reader;
    reader.SetStream(&stream);
    EXPECT_EQ(reader.Read(), kEventBeginDocument);
    // The first event is reported before the stream is touched at all.
    EXPECT_EQ(stream.mCalls, 0u);
    EXPECT_EQ(reader.Read(), kEventBeginObject);
    EXPECT_EQ(reader.Read(), kEventObjectValue);
    EXPECT_STREQ(reader.GetString(), "a");
    ASSERT_EQ(reader.Read(), kEventInteger);
    EXPECT_EQ(reader.GetInteger(), 12);
    size_t length = 0;
    // The reader learns that the number is over only by taking the brace, so it has to keep that
    // byte out of the number's text.
    EXPECT_STREQ(reader.GetString(&length), "12") << "the closing brace is no part of the number";
    EXPECT_EQ(length, 2u);
    // All eight bytes have been handed out by now, the closing brace among them. The end event
    // must come from what the reader remembers of that brace; another read would find the end of
    // the input instead.
    const size_t callsAfterValue = stream.mCalls;
    EXPECT_EQ(reader.Read(), kEventEndObject);
    EXPECT_EQ(stream.mCalls, callsAfterValue);
    EXPECT_EQ(reader.GetInteger(), 0) << "the end event carries no value";
    EXPECT_EQ(reader.Read(), kEventEndDocument);
    EXPECT_EQ(reader.GetError(), kErrorNone);
}

TEST(JsonReader, CommentsEndTokensAndReturnToTheRightState) {
    // Here the comment's opening slash, not the bracket, ends the number. The value still has to
    // come out first, and after the comment the reader has to be ready for a comma or bracket, not
    // for another value.
    EXPECT_EQ(TraceText("[1/*x*/]", kComments), "< [ i:1 ] >");
    EXPECT_EQ(TraceText("[tru/*x*/]", kComments), "< [ b:true ] >");
    EXPECT_EQ(TraceText("[fals/*x*/, nul/**/]", kComments), "< [ b:false null ] >");
    // The two comments stand where different things are due: a colon after the name, then a value
    // after the colon.
    EXPECT_EQ(TraceText(R"({"a"/*x*/:/*y*/2})", kComments), "< { n:a i:2 } >");
    // An empty container must still be allowed to close after a comment, although no element has
    // been seen.
    EXPECT_EQ(TraceText("[/*x*/]", kComments), "< [ ] >");
    EXPECT_EQ(TraceText("{/*x*/}", kComments), "< { } >");
}

TEST(JsonReader, EscapesBecomeTheirBytes) {
    struct Case {
        std::string mText;
        std::string mBytes;
    };
    // The second row walks the edges of the UTF-8 lengths: 007f is the last one-byte code, 0080
    // and 07FF bound the two-byte range, and 0800 starts the three-byte range as E0 A0 80. A
    // surrogate is encoded like any other 16-bit code: d83d splits into the bits 1101, 100000 and
    // 111101, which gives ED A0 BD.
    const Case cases[] = {
        {R"(["\"\\\/\b\f\n\r\t"])", "\"\\/\b\f\n\r\t"},
        {R"(["\u0041\u007f\u0080\u07FF\u0800\uFFFF"])", "A\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {R"(["\u00e9"])", "\xC3\xA9"},
        // Surrogates stay separate three-byte sequences, paired or not.
        {R"(["\ud83d\ude00"])", "\xED\xA0\xBD\xED\xB8\x80"},
        {R"(["\ud800x"])", "\xED\xA0\x80x"},
        {R"(["\udc00"])", "\xED\xB0\x80"},
        {R"(["a\u0000b"])", "a\0b"s},
        {R"(["\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"])",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) {
        // A tiny block size makes the escapes straddle block boundaries.
        for (uint32_t blockSize : {0u, 1u, 7u}) {
            // The same text is read with each block size, and the result must not depend on it.
            JsonReader reader(nullptr, blockSize);
            reader.SetText(c.mText.data(), c.mText.size(), false);
            ASSERT_EQ(reader.Read(), kEventBeginDocument);
            ASSERT_EQ(reader.Read(), kEventBeginArray);
            ASSERT_EQ(reader.Read(), kEventString) << c.mText << " error " << std::hex << reader.GetError();
            size_t length = 0;
            const char* text = reader.GetString(&length);
            EXPECT_EQ(std::string(text, length), c.mBytes) << c.mText;
            // The zero byte lies just after the counted text, so the pointer also works as a C
            // string as long as the value has no zero byte inside.
            EXPECT_EQ(text[length], '\0');
        }
    }
}

TEST(JsonReader, MemberNamesKeepEscapedZeroBytes) {
    const std::string text = R"({"a\u0000b":1})";
    JsonReader reader;
    reader.SetText(text.data(), text.size(), false);
    // The two unchecked reads step over the begin events of the document and the object.
    reader.Read();
    reader.Read();
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    size_t length = 0;
    const char* name = reader.GetString(&length);
    // A comparison of C strings would stop at the zero byte and accept a name cut to its first
    // letter.
    EXPECT_EQ(std::string(name, length), "a\0b"s);
}

TEST(JsonReader, EveryCutOfAValidDocumentIsAnUnexpectedEnd) {
    const std::string document =
        "{\"name\":\"Caf\xC3\xA9 \\u00e9\\\"q\\\"\",\"list\":[1,-0,2.5e-3,1.,true,false,null,[],{}],"
        "\"deep\":{\"a\":[[{\"b\":-12345678901234}]]},/* note */\"t\":\"\\ud83d\\ude00\"}";
    // Both option sets include comments, because the document contains one and would otherwise
    // fail with a syntax error.
    for (uint32_t options : {kComments, kComments | kNoUtf8Check | kControlAsSpace}) {
        // The uncut text has to be valid first, or the errors found in its cuts would prove
        // nothing.
        ASSERT_EQ(ParseError(document, options), kErrorNone);
        // Starts at 1 because an empty text is a valid document. Every other cut leaves at least
        // the outer object open.
        for (size_t length = 1; length < document.size(); ++length) {
            // An exact-size copy, so that a read past the end shows under the address sanitizer.
            const std::vector<char> cut(document.begin(), document.begin() + static_cast<ptrdiff_t>(length));
            JsonReader reader;
            ApplyOptions(reader, options);
            reader.SetText(cut.data(), cut.size(), false);
            EventType event = kEventNone;
            // If the guard runs out, the event is neither an error nor the end, and the first
            // check below fails.
            for (int guard = 0; guard < 1000 && event != kEventError && event != kEventEndDocument; ++guard) {
                event = reader.Read();
            }
            EXPECT_EQ(event, kEventError) << "cut at " << length;
            // Holds even for a cut between the two bytes C3 and A9 or inside an escape: running
            // out of input must not be mistaken for bad UTF-8 or bad syntax.
            EXPECT_EQ(reader.GetError(), kErrorUnexpectedEnd) << "cut at " << length;
        }
    }
}

// Text given with SetText is read in place, a stream byte by byte. Tokens of every length, each
// ending in an escape or a multi-byte sequence, against token blocks of every small size: wherever
// a token meets the end of a block, both must read alike.
TEST(JsonReader, TextInPlaceReadsLikeAStreamWhereTokensMeetBlockEnds) {
    // Builds one member for each length from 1 to 40: a name, two strings and two numbers, all
    // sized by that length.
    std::string document = "{";
    for (int length = 1; length <= 40; ++length) {
        // The fill letter changes with the length, so bytes left over from a neighbouring token
        // would show in the trace. Length 1 gives b, length 26 gives a and length 40 gives o.
        const std::string run(static_cast<size_t>(length), 'a' + static_cast<char>(length % 26));
        if (length > 1) document += ",";
        const std::string digits(static_cast<size_t>(length), '7');
        // The trailing blanks, none, one or two by turns, let the last number end sometimes at the
        // bracket and sometimes at white space.
        document += "\"" + run + "\\n\":[\"" + run + "\xC3\xA9\",\"" + run + "\\u20ac\"," + digits + ",-0." +
                    digits + "e+1" + std::string(static_cast<size_t>(length % 3), ' ') + "]";
    }
    document += "}";
    // Cut inside a string and followed by a broken sequence, so that errors are compared too.
    const std::string broken = document.substr(0, document.size() / 2) + "\xC3(";
    // Makes sure the damaged text really fails; otherwise the comparison of error codes below
    // would only compare two clean endings.
    ASSERT_EQ(TraceText(broken).back(), 'E');

    // Both list elements need the same pointer type. The first string is not const, since it was
    // built up in a loop, so as_const is needed for the list to compile.
    for (const std::string* text : {&std::as_const(document), &broken}) {
        for (uint32_t options : {0u, kNoUtf8Check}) {
            for (uint32_t blockSize = 25; blockSize <= 90; ++blockSize) {
                JsonReader inPlace(nullptr, blockSize);
                ApplyOptions(inPlace, options);
                inPlace.SetText(text->data(), text->size(), false);
                const std::string fast = Trace(inPlace);

                CountingStream stream(*text);
                JsonReader byByte(nullptr, blockSize);
                ApplyOptions(byByte, options);
                byByte.SetStream(&stream);
                // The trace leaves out the error code, which is why it is compared separately in
                // the next line.
                ASSERT_EQ(fast, Trace(byByte)) << "block size " << blockSize << ", options " << options;
                EXPECT_EQ(inPlace.GetError(), byByte.GetError());
            }
        }
    }
}

TEST(JsonReader, NestingIsBoundedByMaxDepth) {
    const uint32_t depth = JsonReader::kMaxDepth;
    // Exactly the allowed depth passes, and one more level is refused.
    const std::string deepest = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_EQ(ParseError(deepest), kErrorNone);
    const std::string tooDeep = std::string(depth + 1, '[') + std::string(depth + 1, ']');
    EXPECT_EQ(ParseError(tooDeep), kErrorSyntax);
    std::string objects;
    // The bound is inclusive, so this opens one object more than allowed. Nothing is ever closed,
    // so without the depth check the result would be an unexpected end; the syntax error shows
    // that the limit acted first.
    for (uint32_t i = 0; i <= depth; ++i) objects += "{\"a\":";
    EXPECT_EQ(ParseError(objects), kErrorSyntax);

    // A flood of openers costs no more memory than the limit allows.
    TestSupport::CountingAllocator allocator;
    {
        // The inner block ends the reader's life before the live count is checked after it.
        const std::string flood(1000000, '[');
        JsonReader reader(&allocator, 0);
        reader.SetText(flood.data(), flood.size(), false);
        while (reader.Read() != kEventError) {
        }
        EXPECT_EQ(reader.GetError(), kErrorSyntax);
        uint64_t bytes = 0;
        // Adds up every request made, not just what is held at one time, so repeated growing of a
        // buffer counts too.
        for (const auto& request : allocator.GetRequests()) bytes += request.mSize;
        EXPECT_LT(bytes, 16u * 1024u);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

// ---------------------------------------------------------------------------------------------

struct GetterCase {
    std::string mValue;  // the text of one array element
    EventType mEvent;
    // Each row gives the answers of all getters for one value, whatever its event. For the
    // integer, a fraction is cut towards zero, so -1.9 gives -1, and values out of range stop at
    // the 64-bit limits. A string is converted from its leading number, so " 12abc" gives 12 and
    // "abc" gives 0.
    int64_t mInteger;
    // Compared exactly, with no tolerance, though -0.0 and 0.0 count as equal. An oversized number
    // without a point or exponent takes its double from the clamped integer: thirty digits give
    // 9223372036854775807.0, while the same digits followed by .0 give about 1.23e29.
    double mDouble;
    // For numbers this means not zero. A string is false just when it is empty, "0" or the word
    // false in any case, so "00" and "abc" are true although both convert to the number 0.
    bool mBool;
    // The token as written, not a normalised form: 1.e5 stays 1.e5. For null it is empty.
    std::string mString;
};

class JsonReaderGetterTest : public ::testing::TestWithParam<GetterCase> {};

TEST_P(JsonReaderGetterTest, ConvertsTheCurrentValue) {
    const GetterCase& c = GetParam();
    // Both ways a value can end: by the closing bracket and by white space.
    for (const std::string& text : {"[" + c.mValue + "]", "[" + c.mValue + " ,0]"}) {
        JsonReader reader;
        reader.SetText(text.data(), text.size(), false);
        ASSERT_EQ(reader.Read(), kEventBeginDocument);
        ASSERT_EQ(reader.Read(), kEventBeginArray);
        ASSERT_EQ(reader.Read(), c.mEvent) << text;
        // The double first for one half, the integer first for the other: the cache must not care.
        if (text.back() == ']') {
            EXPECT_EQ(reader.GetDouble(), c.mDouble) << text;
            EXPECT_EQ(reader.GetInteger(), c.mInteger) << text;
        } else {
            EXPECT_EQ(reader.GetInteger(), c.mInteger) << text;
            EXPECT_EQ(reader.GetDouble(), c.mDouble) << text;
        }
        EXPECT_EQ(reader.GetBool(), c.mBool) << text;
        // Starts at a wrong value, so a getter that fails to set the length is noticed, above all
        // in the rows that expect an empty text.
        size_t length = 99;
        const char* string = reader.GetString(&length);
        EXPECT_EQ(std::string(string, length), c.mString) << text;
    }
}

const GetterCase kGetterCases[] = {
    {"0", kEventInteger, 0, 0.0, false, "0"},
    {"-0", kEventInteger, 0, 0.0, false, "-0"},
    {"7", kEventInteger, 7, 7.0, true, "7"},
    {"2147483647", kEventInteger, 2147483647, 2147483647.0, true, "2147483647"},
    {"-2147483648", kEventInteger, -2147483648LL, -2147483648.0, true, "-2147483648"},
    {"2147483648", kEventInteger, 2147483648LL, 2147483648.0, true, "2147483648"},
    {"4294967296", kEventInteger, 4294967296LL, 4294967296.0, true, "4294967296"},
    {"9223372036854775807", kEventInteger, INT64_MAX, 9223372036854775807.0, true, "9223372036854775807"},
    {"-9223372036854775808", kEventInteger, INT64_MIN, -9223372036854775808.0, true, "-9223372036854775808"},
    {"9223372036854775808", kEventInteger, INT64_MAX, 9223372036854775807.0, true, "9223372036854775808"},
    {"-9223372036854775809", kEventInteger, INT64_MIN, -9223372036854775808.0, true, "-9223372036854775809"},
    {"123456789012345678901234567890", kEventInteger, INT64_MAX, 9223372036854775807.0, true,
     "123456789012345678901234567890"},
    {"1.5", kEventDouble, 1, 1.5, true, "1.5"},
    {"-1.9", kEventDouble, -1, -1.9, true, "-1.9"},
    {"1.", kEventDouble, 1, 1.0, true, "1."},
    {"1.e5", kEventDouble, 100000, 1e5, true, "1.e5"},
    {"1e5", kEventDouble, 100000, 1e5, true, "1e5"},
    {"2E-3", kEventDouble, 0, 0.002, true, "2E-3"},
    {"0.3", kEventDouble, 0, 0.3, true, "0.3"},
    {"0.1e1", kEventDouble, 1, 1.0, true, "0.1e1"},
    {"0.0", kEventDouble, 0, 0.0, false, "0.0"},
    {"123456789012345678901234567890.0", kEventDouble, INT64_MAX, 1.2345678901234568e29, true,
     "123456789012345678901234567890.0"},
    {"-9.3e18", kEventDouble, INT64_MIN, -9.3e18, true, "-9.3e18"},
    {"1e308", kEventDouble, INT64_MAX, 1e308, true, "1e308"},
    // Beyond the double range: the largest finite value, or zero.
    {"1e400", kEventDouble, INT64_MAX, DBL_MAX, true, "1e400"},
    {"-1e400", kEventDouble, INT64_MIN, -DBL_MAX, true, "-1e400"},
    {"1e-400", kEventDouble, 0, 0.0, false, "1e-400"},
    {"true", kEventBool, 1, 1.0, true, "true"},
    {"false", kEventBool, 0, 0.0, false, "false"},
    {"null", kEventNull, 0, 0.0, false, ""},
    {R"("42")", kEventString, 42, 42.0, true, "42"},
    {R"("-7.25")", kEventString, -7, -7.25, true, "-7.25"},
    {R"(" 12abc")", kEventString, 12, 12.0, true, " 12abc"},
    {R"("abc")", kEventString, 0, 0.0, true, "abc"},
    {R"("FaLsE")", kEventString, 0, 0.0, false, "FaLsE"},
    {R"("0")", kEventString, 0, 0.0, false, "0"},
    {R"("")", kEventString, 0, 0.0, false, ""},
    {R"("00")", kEventString, 0, 0.0, true, "00"},
};

INSTANTIATE_TEST_SUITE_P(Table, JsonReaderGetterTest, ::testing::ValuesIn(kGetterCases));

// Numbers are converted to the nearest double, ties to even, as the C library does: hard cases
// near halfway points, long mantissas, subnormals, and a sweep of random texts.
TEST(JsonReader, DoublesAreCorrectlyRounded) {
    // Every text has a point or an exponent, because the loop below demands a double event. The
    // first one is 2^53 + 1, exactly halfway between the neighbours 9007199254740992 and
    // 9007199254740994; the even one, 9007199254740992, is right.
    std::vector<std::string> texts = {
        "9007199254740993.0", "9007199254740992.5e0", "2.2250738585072011e-308", "2.2250738585072014e-308",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "1.7976931348623157e308", "0.1e-5",
        "123456789012345678901234567890.123456789e-20", "8.988465674311579e307", "1.00000000000000011102230246251565",
        "1.00000000000000011102230246251566", "0.000000000000000000000000000000000000001e0",
    };
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced. It must
    // not be zero: the shifts and exclusive ors below would then yield zero for ever.
    uint64_t state = 0x1234567887654321ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 2000; ++i) {
        std::string text = std::to_string(next() % 1000000000000ULL) + "." + std::to_string(next() % 100000000000ULL);
        // The exponent runs from -300 to 299. The cast comes before the subtraction because an
        // unsigned remainder below 300 would otherwise wrap round to a huge value.
        text += "e" + std::to_string(static_cast<int>(next() % 600) - 300);
        texts.push_back(text);
    }
    for (const std::string& number : texts) {
        const std::string text = "[" + number + "]";
        JsonReader reader;
        reader.SetText(text.data(), text.size(), false);
        reader.Read();
        reader.Read();
        ASSERT_EQ(reader.Read(), kEventDouble) << number;
        // The C library's result is the reference, so the test relies on a locale whose decimal
        // sign is a point.
        double expected = std::strtod(number.c_str(), nullptr);
        // A large mantissa with an exponent near 299 overflows to infinity in strtod, while the
        // reader is expected to stop at the largest finite value. No text here is negative, so one
        // side is enough.
        if (expected > DBL_MAX) expected = DBL_MAX;
        EXPECT_EQ(reader.GetDouble(), expected) << number;
    }
}

TEST(JsonReader, GettersOutsideValuesGiveNothing) {
    JsonReader reader;
    const std::string text = R"({"n":1})";
    reader.SetText(text.data(), text.size(), false);
    for (EventType expected : {kEventBeginDocument, kEventBeginObject}) {
        ASSERT_EQ(reader.Read(), expected);
        // Preset to something other than 0 to prove that the getter writes the length even when
        // there is no text.
        size_t length = 5;
        EXPECT_STREQ(reader.GetString(&length), "");
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(reader.GetInteger(), 0);
        EXPECT_EQ(reader.GetDouble(), 0.0);
        EXPECT_FALSE(reader.GetBool());
    }
    ASSERT_EQ(reader.Read(), kEventObjectValue);
    EXPECT_EQ(reader.GetInteger(), 0) << "a member name is no value";
}

// ---------------------------------------------------------------------------------------------

class JsonReaderMemoryTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, when the readers declared there are already
    // destroyed. A reader kept as a member of the fixture would still hold its blocks and fail
    // this check.
    void TearDown() override { EXPECT_EQ(mAllocator.GetLiveCount(), 0) << "blocks left behind"; }
    TestSupport::CountingAllocator mAllocator;
};

TEST_F(JsonReaderMemoryTest, LongTokensAcrossManyBlocksStayIntact) {
    std::string value;
    // Characters of three, two and one bytes alternate, giving 6000 bytes in all. The pattern
    // repeats every six bytes, which does not divide the block size of 16, so block ends can fall
    // inside a character.
    for (int i = 0; i < 3000; ++i) value += (i % 3 == 0) ? "\xE2\x82\xAC" : (i % 3 == 1) ? "\xC3\xA9" : "z";
    const std::string number = "-" + std::string(400, '1') + "." + std::string(300, '2');
    const std::string text = "{\"" + value + "\":[\"" + value + "\"," + number + "]}";
    {
        JsonReader reader(&mAllocator, 16);
        reader.SetText(text.data(), text.size(), false);
        ASSERT_EQ(reader.Read(), kEventBeginDocument);
        ASSERT_EQ(reader.Read(), kEventBeginObject);
        ASSERT_EQ(reader.Read(), kEventObjectValue);
        EXPECT_EQ(reader.GetString(), value);
        ASSERT_EQ(reader.Read(), kEventBeginArray);
        ASSERT_EQ(reader.Read(), kEventString) << std::hex << reader.GetError();
        EXPECT_EQ(reader.GetString(), value);
        ASSERT_EQ(reader.Read(), kEventDouble);
        EXPECT_EQ(reader.GetString(), number);
        // The number is far below the 64-bit range, so the integer stops at the lower limit while
        // the text above keeps all 702 characters.
        EXPECT_EQ(reader.GetInteger(), INT64_MIN);
        ASSERT_EQ(reader.Read(), kEventEndArray);
        ASSERT_EQ(reader.Read(), kEventEndObject);
        ASSERT_EQ(reader.Read(), kEventEndDocument);
    }
}

TEST_F(JsonReaderMemoryTest, LongTokensReuseTheLargerBlockButAHugeOneIsLetGo) {
    // A hundred texts of a kilobyte each need one larger block, not one per text.
    std::string text = "[";
    for (int i = 0; i < 100; ++i) text += (i ? ",\"" : "\"") + std::string(1000, 'a' + static_cast<char>(i % 26)) + "\"";
    text += "]";
    {
        JsonReader reader(&mAllocator, 0);
        reader.SetText(text.data(), text.size(), false);
        // The sum counts the opening mark, the two brackets and the closing mark with their
        // separators, and for each string a separator, the two characters s: and 1000 letters,
        // which makes 1003.
        EXPECT_EQ(Trace(reader).size(), 2u + 2u + 100u * 1003u + 2u + 1u);
        EXPECT_LT(mAllocator.GetAllocCount(), 10u);
    }

    // A block far larger than any ordinary token goes back once the token is done, so the next
    // long token needs a block of its own again.
    const std::string huge = "[\"" + std::string(200000, 'h') + "\",1,\"" + std::string(1000, 'x') + "\"]";
    // The earlier reader is gone by now, so the live count below belongs to this one alone.
    JsonReader reader(&mAllocator, 0);
    reader.SetText(huge.data(), huge.size(), false);
    ASSERT_EQ(reader.Read(), kEventBeginDocument);
    ASSERT_EQ(reader.Read(), kEventBeginArray);
    ASSERT_EQ(reader.Read(), kEventString);
    EXPECT_EQ(std::strlen(reader.GetString()), 200000u);
    // The huge text has to stay readable until the next Read, so its block can go back only during
    // this call.
    ASSERT_EQ(reader.Read(), kEventInteger);
    EXPECT_LE(mAllocator.GetLiveCount(), 2) << "the token's oldest block and the nesting stack";
    const uint64_t allocations = mAllocator.GetAllocCount();
    ASSERT_EQ(reader.Read(), kEventString);
    EXPECT_EQ(std::strlen(reader.GetString()), 1000u);
    // A new request shows that the huge block was really given up and not kept for later tokens.
    EXPECT_GT(mAllocator.GetAllocCount(), allocations);
}

TEST_F(JsonReaderMemoryTest, ATokenThatCannotGrowEndsTheReadWithAnAllocationError) {
    const std::string text = "[\"" + std::string(5000, 'x') + "\"]";
    for (int64_t successes = 1; successes < 6; ++successes) {
        // Lifts the limit left by the previous round, so that construction and SetText cannot fail
        // and only reading is put under pressure.
        mAllocator.FailAfter(-1);
        JsonReader reader(&mAllocator, 64);
        reader.SetText(text.data(), text.size(), false);
        // From here on this many requests succeed and later ones fail. The rounds move the failure
        // to different stages of the token's growth, and each must end in the same error.
        mAllocator.FailAfter(successes);
        EventType event = kEventNone;
        while (event != kEventError && event != kEventEndDocument) event = reader.Read();
        EXPECT_EQ(event, kEventError);
        EXPECT_EQ(reader.GetError(), kErrorAllocation);
    }
    mAllocator.FailAfter(-1);
}

TEST_F(JsonReaderMemoryTest, ATokenLongerThanTheLimitIsRefused) {
    // Streams the opening, then letters without end: the reader must stop on its own.
    class EndlessString : public IReadStream {
    public:
        // Delivers one byte whatever amount is asked for. The literal is indexed just for the
        // first two calls, and it never reports an end.
        int32_t Read(void* buffer, uint32_t) override {
            *static_cast<char*>(buffer) = mSent < 2 ? "[\""[mSent] : 'a';
            ++mSent;
            return 1;
        }
        uint64_t mSent = 0;
    } stream;
    JsonReader reader(&mAllocator, 0);
    reader.SetStream(&stream);
    EventType event = kEventNone;
    while (event != kEventError && event != kEventEndDocument) event = reader.Read();
    EXPECT_EQ(event, kEventError);
    // A token over the limit gives the same code as a refused allocation, so a caller cannot tell
    // the two apart by the code.
    EXPECT_EQ(reader.GetError(), kErrorAllocation);
    // Two opening characters, as many letters as a token may have, and the one letter that goes
    // over the limit: the reader must stop right there.
    EXPECT_EQ(stream.mSent, 2u + JsonReader::kMaxTokenLength + 1u);
    uint64_t largest = 0;
    for (const auto& request : mAllocator.GetRequests()) largest = std::max<uint64_t>(largest, request.mSize);
    // Bounds the largest single request, so growth may at most about double the permitted length.
    EXPECT_LE(largest, 2u * JsonReader::kMaxTokenLength + 4096u);
}

TEST_F(JsonReaderMemoryTest, SetTextWithCopyKeepsItsOwnTextOrChangesNothing) {
    std::string text = R"(["kept"])";
    const std::string other = "[1]";
    {
        JsonReader reader(&mAllocator, 0);
        // Gives the reader a first input, so that the failed copy below has something it could
        // damage.
        reader.SetText(other.data(), other.size(), false);
        mAllocator.FailAfter(0);
        // With the next allocation set to fail, the copy cannot be made, and the return value is
        // how the caller learns of it.
        EXPECT_FALSE(reader.SetText(text.data(), text.size(), true));
        mAllocator.FailAfter(-1);
        EXPECT_EQ(Trace(reader), "< [ i:1 ] >") << "a failed copy leaves the earlier input in place";

        reader.Reset();
        ASSERT_TRUE(reader.SetText(text.data(), text.size(), true));
        // Overwrites the caller's text before reading. A reader still looking at it would meet
        // exclamation marks and report an error.
        text.assign(text.size(), '!');
        EXPECT_EQ(Trace(reader), "< [ s:kept ] >");
    }
}

// ---------------------------------------------------------------------------------------------

TEST(JsonReader, ResetStartsOverAndKeepsOptions) {
    JsonReader reader;
    reader.SetOption(kOptionAllowComments, true);
    reader.SetOption(17, true);  // ignored
    // Stops inside a string within an open array, so the reset has an unfinished token, an open
    // level and an error to clear.
    const std::string first = "[1, /* c */ \"cut";
    reader.SetText(first.data(), first.size(), false);
    EXPECT_EQ(Trace(reader), "< [ i:1 E");
    EXPECT_EQ(reader.GetError(), kErrorUnexpectedEnd);

    reader.Reset();
    EXPECT_EQ(reader.GetError(), kErrorNone);
    EXPECT_TRUE(reader.GetOption(kOptionAllowComments));
    // Begins with a comment, so it can be read only if the option survived the reset.
    const std::string second = "/* again */ {\"a\":true}";
    reader.SetText(second.data(), second.size(), false);
    EXPECT_EQ(Trace(reader), "< { n:a b:true } >");
}

TEST(JsonReader, AnErrorStaysUntilReset) {
    // Without the latch, reading on would take ",2]" and end the document cleanly.
    const std::string text = "[1x,2]";
    JsonReader reader;
    reader.SetText(text.data(), text.size(), false);
    // No i:1 appears, because the x spoils the number before anything has ended it.
    EXPECT_EQ(Trace(reader), "< [ E");
    EXPECT_EQ(reader.Read(), kEventError);
    EXPECT_EQ(reader.Read(), kEventError);
    EXPECT_EQ(reader.GetError(), kErrorSyntax);
}

TEST(JsonReader, StreamProblemsAreReadErrors) {
    JsonReader reader;
    reader.SetStream(nullptr);
    // With a null stream the first event is already the error; no begin event comes before it.
    EXPECT_EQ(reader.Read(), kEventError);
    EXPECT_EQ(reader.GetError(), kErrorRead);

    CountingStream failing(R"({"a":[1,2,3]})", 7);
    reader.Reset();
    reader.SetStream(&failing);
    // The stream fails after the digit 1. Since nothing has ended that number, it is dropped
    // rather than reported as a value that might be incomplete.
    EXPECT_EQ(Trace(reader), "< { n:a [ E");
    // A failing stream must be told apart from one that merely ends, which would give
    // kErrorUnexpectedEnd.
    EXPECT_EQ(reader.GetError(), kErrorRead);
}

TEST(JsonReader, StringReadStreamDeliversOneByteAtATime) {
    JsonReader::StringReadStream stream(Zazi::Allocator::GetDefaultAllocator());
    stream.Assign("ab", 2, false);
    char buffer[4] = {};
    // One byte comes back although four were asked for, so callers must go by the return value.
    EXPECT_EQ(stream.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 'a');
    // Asking for zero bytes returns 0 and uses up nothing: the next read still delivers b.
    EXPECT_EQ(stream.Read(buffer, 0), 0);
    EXPECT_EQ(stream.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    // The end is lasting, so reading again after it is allowed and gives 0 once more.
    EXPECT_EQ(stream.Read(buffer, 4), 0);
}

} // namespace
