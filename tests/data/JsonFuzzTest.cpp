// Feeds the JSON reader thousands of corrupted variants of valid documents. Whatever the bytes,
// the reader must finish in a bounded number of reads, report only well-nested events and valid
// string bytes, and end either cleanly or with a known error code. CI runs this under the
// address and undefined-behaviour sanitizers, which turn any out-of-bounds access into a failure.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonReader.h"
#include "data/json/ReadJsonDom.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Zazi::Json;

// Fixed seed: a failure reproduces run after run.
class Random {
public:
    explicit Random(uint64_t seed) : mState(seed) {}
    uint64_t Next() {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        return mState * 0x2545F4914F6CDD1DULL;
    }
    size_t Below(size_t bound) { return bound == 0 ? 0 : static_cast<size_t>(Next() % bound); }

private:
    uint64_t mState;
};

const char* const kCorpus[] = {
    R"({"a":1,"b":[true,false,null],"c":{"d":"e"},"f":-2.5e+3,"g":0.25,"h":[]})",
    R"([{"id":12345678901234,"name":"Caf\u00e9 \ud83d\ude00","tags":["x","y\"z"]},{}])",
    "{\"text\":\"line\\nbreak \\t tab \\\\ slash\\/ \xC3\xA9\xE2\x82\xAC\",\"n\":[0,-0,1.,1.e5,9E-9,-12]}",
    "/* lead */ {\"a\" /* between */ : [1 /* after */, tru/**/, 2.5 ] , \"b\" : { } } /* tail */",
    R"({"Settings":{"Volume":0.75,"Muted":false,"Name":"Player One","Levels":[1,2,3,4,5,6,7,8,9,10]}})",
    "[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]",
    R"({"deep":{"deeper":{"deepest":[{"k":"v"},[null,[true,[false]]]]}}})",
    "[\"\\u0000\\u001f\\u0020\\u007f\\u0080\\u07ff\\u0800\\uffff\", \"\xF0\x9F\x98\x80\"]",
    // As the writer lays documents out: indentation, line breaks, numbers ended by commas.
    "{\n\t\"Name\": \"Player One\",\r\n\t\"List\": [\n\t\t1,\n\t\t-20.5e-3,\n\t\ttrue,\n\t\tnull\n\t],\n"
    "\t\"Empty\": {},\n\t\"None\": []\n}\n",
    // Long texts whose escapes and multi-byte sequences fall at every offset of a token block.
    "[\"abcdefghijklmnopqrstuvwxyz0123456789\\n\\\"\\u00e9\xC3\xA9\xE2\x82\xAC" "abcdefghijklmnopqrstuvwxyz\\t\\/\","
    "123456789012345678901234567890,-0.000000000000000000001,98765432109876543210e-10,"
    "\"x\\u0041\\u00e9\\u20acy\\b\\f\\r\\\\z\xDF\xBF\xEF\xBF\xBFqrstuvwxyzqrstuvwxyzqrstuvwxyz\"]",
};

// Bytes that steer the state machine somewhere interesting.
const char kInteresting[] = "{}[]:,\"\\/*-+.0123456789eEtfnulrsabu \t\n\r\x01\x7f\x80\xbf\xc2\xdf\xe0\xef\xf0\xff";

std::string Mutate(const std::string& source, Random& random) {
    std::string text = source;
    const size_t steps = 1 + random.Below(3);
    for (size_t step = 0; step < steps; ++step) {
        const size_t at = random.Below(text.size() + 1);
        switch (random.Below(6)) {
        case 0:  // flip a bit
            if (!text.empty()) text[at % text.size()] ^= static_cast<char>(1u << random.Below(8));
            break;
        case 1:  // any byte
            if (!text.empty()) text[at % text.size()] = static_cast<char>(random.Below(256));
            break;
        case 2:  // insert a byte that matters to the grammar
            text.insert(at, 1, kInteresting[random.Below(sizeof kInteresting - 1)]);
            break;
        case 3:  // cut off
            text.resize(at);
            break;
        case 4:  // drop a byte
            if (at < text.size()) text.erase(at, 1);
            break;
        default:  // repeat a slice
            if (at < text.size()) {
                const size_t length = 1 + random.Below(text.size() - at);
                text.insert(at, text.substr(at, length));
            }
            break;
        }
    }
    return text;
}

bool IsJsonNumber(const std::string& s) {
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    if (i < s.size() && s[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits();
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// The reader's own rule: one-, two- and three-byte sequences only.
bool IsReaderUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<uint8_t>(s[i]);
        const size_t need = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 0;
        if (need == 0 || i + need > s.size()) return false;
        for (size_t k = 1; k < need; ++k) {
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += need;
    }
    return true;
}

// Hands out a text one byte per call, as any stream from outside does; the reader then takes
// its per-byte path instead of reading text in place.
class ByteStream : public IReadStream {
public:
    explicit ByteStream(const std::string& text) : mText(text) {}
    int32_t Read(void* buffer, uint32_t count) override {
        if (count == 0 || mPosition >= mText.size()) return 0;
        *static_cast<char*>(buffer) = mText[mPosition++];
        return 1;
    }
    size_t Left() const { return mText.size() - mPosition; }

private:
    const std::string& mText;
    size_t mPosition = 0;
};

// Reads the text to its end, checks every event, and returns a trace to compare readers by:
// events, texts, converted numbers and error codes. Without a stream the reader reads the text
// in place.
std::string CheckedRead(JsonReader& reader, const std::string& text, uint32_t options, IReadStream* stream = nullptr) {
    if (stream != nullptr) {
        reader.SetStream(stream);
    } else {
        reader.SetText(text.data(), text.size(), false);
    }
    const bool utf8Checked = (options & (1u << kOptionSkipUtf8Check)) == 0;
    std::vector<EventType> open;
    std::string trace;
    // Each byte yields at most a value and a closing event; begin and end add two more.
    const size_t bound = 2 * text.size() + 4;
    for (size_t reads = 0; reads <= bound; ++reads) {
        const EventType event = reader.Read();
        trace += static_cast<char>('A' + event);
        size_t length = 0;
        const char* value = reader.GetString(&length);
        EXPECT_EQ(value[length], '\0');
        const std::string string(value, length);
        reader.GetInteger();
        reader.GetDouble();
        reader.GetBool();
        switch (event) {
        case kEventEndDocument:
            EXPECT_EQ(reader.GetError(), kErrorNone);
            EXPECT_TRUE(open.empty()) << "ended inside a container";
            return trace;
        case kEventError: {
            const uint32_t error = reader.GetError();
            EXPECT_TRUE(error == kErrorUnexpectedEnd || error == kErrorSyntax || error == kErrorUtf8)
                << std::hex << error;
            EXPECT_EQ(reader.Read(), kEventError) << "an error must stay";
            return trace + std::to_string(error & 0xFF);
        }
        case kEventBeginObject:
        case kEventBeginArray:
            open.push_back(event);
            EXPECT_LE(open.size(), JsonReader::kMaxDepth);
            break;
        case kEventEndObject:
        case kEventEndArray:
            EXPECT_FALSE(open.empty());
            if (!open.empty()) {
                EXPECT_EQ(open.back(), event == kEventEndObject ? kEventBeginObject : kEventBeginArray);
                open.pop_back();
            }
            break;
        case kEventObjectValue:
        case kEventString:
            if (event == kEventObjectValue) {
                EXPECT_TRUE(!open.empty() && open.back() == kEventBeginObject);
            }
            if (utf8Checked) {
                EXPECT_TRUE(IsReaderUtf8(string)) << "text: " << text;
            }
            trace += string;
            break;
        case kEventInteger:
        case kEventDouble:
            EXPECT_TRUE(IsJsonNumber(string)) << string << " in " << text;
            EXPECT_EQ(event == kEventDouble, string.find_first_of(".eE") != std::string::npos) << string;
            trace += string + '=' + std::to_string(reader.GetInteger()) + '/' + std::to_string(reader.GetDouble());
            break;
        case kEventBool:
            trace += reader.GetBool() ? 't' : 'f';
            break;
        case kEventNull:
        case kEventBeginDocument:
            break;
        default:
            ADD_FAILURE() << "unexpected event " << event;
            return trace;
        }
        if (::testing::Test::HasFailure()) return trace;
    }
    ADD_FAILURE() << "no end after " << bound << " reads: " << text;
    return trace;
}

TEST(JsonReaderFuzz, CorruptedDocumentsNeverBreakTheReader) {
    constexpr int kVariantsPerDocument = 1500;
    const uint32_t optionSets[] = {0, 1u << kOptionAllowComments, 0xF, 1u << kOptionControlCharsAsSpace};
    const uint32_t blockSizes[] = {0, 1, 16};
    Random random(0x5EEDC0FFEE1234ULL);
    int variants = 0;

    for (const char* source : kCorpus) {
        const std::string document = source;
        {
            JsonReader reader;
            for (uint32_t i = 0; i < 4; ++i) reader.SetOption(i, true);
            const std::string trace = CheckedRead(reader, document, 0xF);
            EXPECT_EQ(trace.back(), 'A' + kEventEndDocument) << "the unmutated document must pass: " << document;
        }

        // A reset reader must read a variant exactly as it did the first time.
        for (int n = 0; n < kVariantsPerDocument; ++n) {
            const uint32_t options = optionSets[n % 4];
            const std::string text = Mutate(document, random);
            JsonReader fresh(nullptr, blockSizes[n % 3]);
            for (uint32_t i = 0; i < 4; ++i) fresh.SetOption(i, (options >> i) & 1u);
            const std::string first = CheckedRead(fresh, text, options);
            fresh.Reset();
            const std::string second = CheckedRead(fresh, text, options);
            EXPECT_EQ(first, second) << "a reset reader reads differently: " << text;
            ++variants;
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_EQ(variants, kVariantsPerDocument * static_cast<int>(std::size(kCorpus)));
}

// Text given to the reader is read in place, an outside stream byte by byte; both must give the
// same events, values and errors and stop at the same byte, whatever the options and however the
// tokens fall on the blocks of the token buffer.
TEST(JsonReaderFuzz, TextInPlaceAndByteStreamReadAlike) {
    constexpr int kVariantsPerDocument = 1500;
    const uint32_t optionSets[] = {0, 1u << kOptionAllowComments, 0xF, 1u << kOptionControlCharsAsSpace,
                                   1u << kOptionSkipUtf8Check};
    const uint32_t blockSizes[] = {0, 1, 16, 29, 40, 57};
    Random random(0xFA57BA7ECAFEULL);

    for (const char* source : kCorpus) {
        const std::string document = source;
        for (int n = 0; n < kVariantsPerDocument; ++n) {
            const uint32_t options = optionSets[n % std::size(optionSets)];
            const uint32_t blockSize = blockSizes[(n / std::size(optionSets)) % std::size(blockSizes)];
            const std::string text = n == 0 ? document : Mutate(document, random);

            JsonReader inPlace(nullptr, blockSize);
            JsonReader byByte(nullptr, blockSize);
            for (uint32_t i = 0; i < 4; ++i) {
                inPlace.SetOption(i, (options >> i) & 1u);
                byByte.SetOption(i, (options >> i) & 1u);
            }
            ByteStream stream(text);
            const std::string fast = CheckedRead(inPlace, text, options);
            const std::string slow = CheckedRead(byByte, text, options, &stream);
            EXPECT_EQ(fast, slow) << "options " << options << ", block size " << blockSize << ", text: " << text;

            // What the in-place reader left in its own stream is what the byte reader never asked for.
            size_t left = 0;
            char byte = 0;
            while (inPlace.GetStream()->Read(&byte, 1) == 1) ++left;
            EXPECT_EQ(left, stream.Left()) << "stopped at another byte: " << text;
            if (::testing::Test::HasFailure()) return;
        }
    }
}


// ---- Documents: text read in place against a stream read byte by byte ----

// A tree as text that shows everything a reader of it could tell apart: kinds, values to the
// bit, names with every byte, the order of members and how much each list holds.
void DescribeNode(const JsonDomNode* node, std::string& out) {
    if (!node) {
        out += "<none>";
        return;
    }
    out += std::to_string(node->mKind);
    out += ':';
    switch (node->mKind) {
    case JsonDomNode::kKindInteger: out += std::to_string(static_cast<const JsonDomInteger*>(node)->mValue); break;
    case JsonDomNode::kKindDouble: {
        const double value = static_cast<const JsonDomDouble*>(node)->mValue;
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        out += std::to_string(bits);
        break;
    }
    case JsonDomNode::kKindBool: out += static_cast<const JsonDomBool*>(node)->mValue ? "t" : "f"; break;
    case JsonDomNode::kKindString: {
        const auto& text = static_cast<const JsonDomString*>(node)->mValue;
        out += '"' + std::string(text.data(), text.size()) + '"';
        break;
    }
    case JsonDomNode::kKindObject: {
        const auto& members = static_cast<const JsonDomObject*>(node)->mMembers;
        out += '{' + std::to_string(members.capacity()) + ':';
        for (const JsonDomObjectValue& member : members) {
            out += std::string(member.mName.data(), member.mName.size()) + '=';
            DescribeNode(member.mNode, out);
            out += ',';
        }
        out += '}';
        break;
    }
    case JsonDomNode::kKindArray:
    case JsonDomNode::kKindDocument: {
        const auto& elements = static_cast<const JsonDomArray*>(node)->mElements;
        out += '[' + std::to_string(elements.capacity()) + ':';
        for (const JsonDomNode* element : elements) {
            DescribeNode(element, out);
            out += ',';
        }
        out += ']';
        break;
    }
    default: break;
    }
}

// The document a text makes, read in place (or, with a stream, byte by byte), with what the
// reader says afterwards and how much of the input it left.
std::string ReadDocument(const std::string& text, uint32_t options, bool inPlace,
                         Zazi::Allocator::ICoreAllocator* allocator = nullptr) {
    JsonReader reader;
    for (uint32_t i = 0; i < 4; ++i) reader.SetOption(i, (options >> i) & 1u);
    reader.Reset();
    ByteStream stream(text);
    if (inPlace) {
        reader.SetText(text.data(), text.size(), false);
    } else {
        reader.SetStream(&stream);
    }
    JsonDomDocument document(allocator);
    const uint32_t error = ReadJsonDom(&reader, &document);
    std::string out = std::to_string(error) + '/' + std::to_string(reader.GetError()) + '/' +
                      std::to_string(reader.GetEventType()) + '/';
    size_t length = 0;
    out += std::string(reader.GetString(&length)) + std::to_string(length) + '/';
    size_t left = 0;
    if (inPlace) {
        char byte = 0;
        while (reader.GetStream()->Read(&byte, 1) == 1) ++left;
    } else {
        left = stream.Left();
    }
    out += std::to_string(left) + '/';
    DescribeNode(&document, out);
    // Reading on after the end changes nothing.
    out += '/' + std::to_string(reader.Read());
    return out;
}

void ExpectSameDocuments(const std::string& text, uint32_t options) {
    EXPECT_EQ(ReadDocument(text, options, false), ReadDocument(text, options, true))
        << "options " << options << ", text: " << text;
}

TEST(JsonDocumentFuzz, TextReadInPlaceBuildsTheDocumentTheEventsBuild) {
    constexpr int kVariantsPerDocument = 800;
    const uint32_t optionSets[] = {0, 1u << kOptionAllowComments, 0xF, 1u << kOptionControlCharsAsSpace,
                                   1u << kOptionSkipUtf8Check, 1u << kOptionIntegerBaseAuto};
    Random random(0xD0C5EED5ULL);
    for (const char* source : kCorpus) {
        const std::string document = source;
        for (int n = 0; n < kVariantsPerDocument; ++n) {
            const uint32_t options = optionSets[n % std::size(optionSets)];
            ExpectSameDocuments(n < 6 ? document : Mutate(document, random), options);
            if (::testing::Test::HasFailure()) return;
        }
    }
}

TEST(JsonDocumentFuzz, EdgesOfTheDirectRouteBuildWhatTheEventsBuild) {
    const std::vector<std::string> texts = {
        "", "   \n\t ", "{}", "[]", " {} ", "{} {}", "{},", "[1,]", "{\"a\":1,}", "[1 2]", "[01]", "[-]", "[0e1]", "[1.]",
        "[0.e1]", "[1.e+5]", "[-0]", "[-0.0]", "[1E5,2e-5]", "[tru]", "[truex]", "[nul]", "[null ]", "[true,false]",
        "{\"a\"}", "{\"a\":}", "{\"a\" : 1 }", "{\"\\u0000b\":\"a\\u0000b\"}", "[\"\\q\"]", "[\"\\u12g4\"]",
        "[\"a\tb\"]", "[\"a\x01\"]", "[\"\xC3\"]", "[\"\xC3(\"]", "[\"\xE2\x82\"]", "[\"\xF0\x9F\x98\x80\"]",
        "[\"\xC1\xBF\"]", "[\"\\uD83D\\uDE00\"]", "[1/**/]", "/**/[1]", "[1]/**/", "[1]\x01", "\x01[1]",
        "[123456789012345678,1234567890123456789,-9223372036854775809,99999999999999999999]",
        "[0.1,0.2,0.3,1e22,1e23,9007199254740993,9007199254740993.0,4.9e-324,1.7976931348623157e308,2e308]",
        "[1.00000000000000000001,123456789012345678901234567890e-20,0.000000000000000000000000001]",
        std::string(JsonReader::kMaxDepth, '[') + std::string(JsonReader::kMaxDepth, ']'),
        std::string(JsonReader::kMaxDepth + 1, '[') + std::string(JsonReader::kMaxDepth + 1, ']'),
        "[\"" + std::string(100000, 'x') + "\\n\"]",
        // Digit runs about the eight-byte steps and the 19 digits a mantissa holds, and numbers
        // ending within a step of the text's end.
        "[1,12345678,123456789,1234567890123456,12345678901234567,1234567890123456789,12345678901234567890]",
        "[0.12345678,0.123456789,0.0000000012345678,1.234567890123456789,12345678.123456789012,0.00000000000000000001]",
        "[12345678.9e-3,-0.00001234567e+8,100000000000000000000.5]", "[1234567]", "[0.1234567]", "[12345678]", "[12]",
        "[-0.5]",
        // Records of one shape, then names that differ from the guess by their end, a byte, a
        // prefix, an escape or a zero byte, and the same name in other places.
        "[{\"Id\":1,\"Name\":2},{\"Id\":1,\"Name\":2},{\"Id\":1,\"Names\":2},{\"Id\":1,\"Nam\":2},"
        "{\"Id\":1,\"Nbme\":2},{\"Id\":1,\"N\\u0061me\":2},{\"Id\":1,\"Name\\u0000\":2},{\"Id\":1,\"Name\":2},"
        "{\"Name\":{\"Id\":3,\"Name\":4}},{\"Id\":1,\"Name\":2,\"Name\":5},[{\"Id\":1}],{\"Id\":1,\"Name\":2}]",
        "[{\"" + std::string(32, 'n') + "\":1,\"" + std::string(33, 'n') + "\":2},{\"" + std::string(32, 'n') + "\":1,\"" +
            std::string(33, 'n') + "\":2},{\"" + std::string(32, 'n') + "x\":1,\"" + std::string(33, 'n') + "\":2}]",
        "[{\"a\\\"b\":1,\"\xC3\xA9\":2},{\"a\\\"b\":1,\"\xC3\xA9\":2},{\"a\":1,\"\xC3\xA9\":2,\"\":3},{\"a\":1,\"\":3}]",
        "{\"k\":{\"a\":1},\"k\":{\"a\":1},\"k\":{\"b\":1}}",
        // A guess taken without its end, or of a name that was not plain, would read these
        // faulty texts as documents.
        "[{\"ab\":1,\"c\":1},{\"abX:2,\"c\":1}]" + std::string(48, ' '),
        "[{\"a\\\"b\":1},{\"a\"b\":1}]" + std::string(48, ' '),
        // Names about the one word a short name is taken in with its quote: of 7 bytes (the
        // second text faulty), then of 8 and one that goes on past them.
        "[{\"abcdefg\":1,\"abcdefgh\":2},{\"abcdefg\":1,\"abcdefgh\":2},{\"abcdefg\":1,\"abcdefghX\":2}]" +
            std::string(48, ' '),
        "[{\"abcdefg\":1},{\"abcdefgX:2}]" + std::string(48, ' '),
    };
    for (const std::string& text : texts) {
        for (uint32_t options : {0u, 0xFu, 1u << kOptionControlCharsAsSpace, 1u << kOptionIntegerBaseAuto}) {
            ExpectSameDocuments(text, options);
        }
    }
}

TEST(JsonDocumentFuzz, MemoryRunningOutLeavesNoNodeBehind) {
    const std::string text = kCorpus[1];
    const std::string whole = ReadDocument(text, 0, false);
    bool failed = false;
    bool succeeded = false;
    for (int64_t successes = 0; successes < 80; ++successes) {
        TestSupport::CountingAllocator allocator;
        allocator.FailAfter(successes);
        const std::string result = ReadDocument(text, 0, true, &allocator);
        if (result.rfind("0/", 0) == 0) {
            EXPECT_EQ(whole, result);
            succeeded = true;
        } else {
            EXPECT_EQ(0u, result.rfind(std::to_string(kErrorAllocation) + "/", 0)) << result;
            failed = true;
        }
        EXPECT_EQ(0, allocator.GetLiveCount()) << "after " << successes << " allocations";
    }
    EXPECT_TRUE(failed && succeeded);
}

TEST(JsonDocumentFuzz, NumbersReadInPlaceConvertAsTheReaderConverts) {
    Random random(0x4E554D42ULL);
    std::string text = "[";
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random.Next();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) value = static_cast<double>(bits >> 11);
        const int precision = 1 + static_cast<int>(random.Below(18));
        switch (random.Below(5)) {
        case 0: std::snprintf(buffer, sizeof buffer, "%.*g", precision, value); break;
        case 1: std::snprintf(buffer, sizeof buffer, "%.*e", precision, value); break;
        case 2: std::snprintf(buffer, sizeof buffer, "%.*f", precision % 8, static_cast<double>(bits % 100000000) / 1000.0); break;
        case 3: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(bits >> random.Below(64))); break;
        default: std::snprintf(buffer, sizeof buffer, "%llu.%llue%d", static_cast<unsigned long long>(bits % 10000000000ULL),
                               static_cast<unsigned long long>(random.Below(1000)), static_cast<int>(random.Below(50)) - 25);
        }
        // The grammar's own forms only: "inf" and the like are not numbers of JSON.
        if (!IsJsonNumber(buffer)) continue;
        if (text.size() > 1) text += ',';
        text += buffer;
    }
    text += ']';
    ExpectSameDocuments(text, 0);
}

} // namespace
