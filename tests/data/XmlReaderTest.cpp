/*
 * Checks a pull-style XML reader by feeding it short byte strings and comparing what it reports
 * with what is expected. A drained reader becomes one trace string, in which each node is a
 * compact token, plus the final error code. Tables of named cases cover accepted constructs,
 * failures and encodings. The later tests drive a reader by hand where line numbers, namespaces,
 * stacked inputs, Reset or memory use matter. A reader keeps its first error until Reset, so most
 * cases start with a fresh one.
 */
#include "data/xml/XmlReader.h"

#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zazi::XML;

namespace {

// Leaves out the flags for document bounds and unknown entities. A trace taken with this set
// therefore has no B or D tokens, and an undefined entity still ends the read with an error.
constexpr uint32_t kAllOptions = kXmlReportComments | kXmlReportProcessingInstructions | kXmlReportDoctype |
                                 kXmlReportXmlDeclaration | kXmlReportDeclarations;

// One line per document: each reported node as a short token, separated by spaces.
std::string DescribeNode(const XmlReader& reader) {
    std::string out;
    switch (reader.GetNodeType()) {
    case kXmlBeginDocument: return "B";
    case kXmlEndDocument: return "D";
    case kXmlElement:
        out = "<" + std::string(reader.GetName());
        // Attributes follow the reader's index order, and values are written raw, without quotes
        // or escapes. A value that holds a space therefore looks like the start of another
        // attribute in the trace.
        for (uint32_t i = 0; i < reader.GetAttributeCount(); ++i) {
            out += " " + std::string(reader.GetAttributeName(i)) + "=" + reader.GetAttributeValue(i);
        }
        return out + (reader.IsEmptyElement() ? "/>" : ">");
    case kXmlEndElement: return "</" + std::string(reader.GetName()) + ">";
    // Text is built from pointer and length, so the token covers the full length the reader claims
    // instead of stopping at a zero byte.
    case kXmlComment: return "#(" + std::string(reader.GetText(), reader.GetTextLength()) + ")";
    case kXmlCharacterData:
        // The first letter is the only difference between a CDATA section and ordinary text, so a
        // case can tell which of the two was reported.
        return (reader.IsCData() ? "C(" : "T(") + std::string(reader.GetText(), reader.GetTextLength()) + ")";
    case kXmlProcessingInstruction:
        return "?" + std::string(reader.GetName()) + "(" + std::string(reader.GetText(), reader.GetTextLength()) + ")";
    case kXmlDeclaration: return "?xml";
    case kXmlEntityRef: return "&" + std::string(reader.GetName());
    // Doctype and markup declarations end up here. Arguments are joined by one space and carry no
    // quotes, so the trace cannot show whether a space lies between two arguments or inside one.
    default:
        out = "!" + std::string(reader.GetName()) + "[";
        for (uint32_t i = 0; i < reader.GetArgCount(); ++i) out += (i ? " " : "") + std::string(reader.GetArg(i));
        return out + "]";
    }
}

// After a failure the trace still holds the nodes reported before it, so a test can check both how
// far the reader got and why it stopped.
struct ReadResult {
    std::string mTrace;
    uint32_t mError;
};

// Drains the reader without resetting it, so the caller can go on to query its error or read more
// state from it.
ReadResult ReadAll(XmlReader& reader) {
    ReadResult result{"", 0};
    // Read returns zero both at a normal end and on failure; only GetError, taken after the loop,
    // tells them apart.
    while (reader.Read()) {
        if (!result.mTrace.empty()) result.mTrace += " ";
        result.mTrace += DescribeNode(reader);
    }
    // No node may remain current after the last Read, whether the input ended or failed. The check
    // does not abort, so the result is still returned.
    EXPECT_EQ(reader.GetNodeType(), kXmlNone);
    result.mError = reader.GetError();
    return result;
}

// Options are set before the input is pushed. The caller's string outlives the local reader, so
// the bytes stay valid for the whole read, and the result owns its own copy of the trace. The
// return value of PushInput is not looked at, because a refusal shows up in the error code.
ReadResult ReadText(const std::string& text, uint32_t options = 0, XmlEncoding encoding = kXmlEncodingAuto) {
    XmlReader reader;
    reader.SetOptions(options);
    reader.PushInput(text.data(), text.size(), encoding);
    return ReadAll(reader);
}

// Writes each 16-bit unit as two bytes in the chosen order. Characters above U+FFFF are already
// surrogate pairs in the source string, so they need no special step: U+1F600 is D83D DE00 and
// becomes 3D D8 00 DE in little-endian form.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };
    // The mark goes through the same helper as the text, so its byte order always agrees: FF FE
    // for little-endian, FE FF for big-endian.
    if (mark) put(0xFEFF);
    for (char16_t unit : text) put(unit);
    return bytes;
}

struct TraceCase {
    // Becomes the suffix of the generated test name, so it must be unique within its table and
    // hold only letters, digits or underscores.
    const char* mName;
    std::string mInput;
    uint32_t mOptions;
    std::string mTrace;
};

class XmlReaderTraceTest : public testing::TestWithParam<TraceCase> {};

TEST_P(XmlReaderTraceTest, ReportsNodes) {
    const TraceCase& c = GetParam();
    const ReadResult result = ReadText(c.mInput, c.mOptions);
    EXPECT_EQ(result.mError, kXmlErrorNone);
    EXPECT_EQ(result.mTrace, c.mTrace);
}

// Some rows encode rules that are easy to break. Line ends fold to one newline for CR LF and for a
// lone CR, so x, CR LF, y, CR, z, LF, CR yields three folds and four newlines. An XML declaration
// counts as one only while no node has been reported before it: after a reported comment it turns
// into a plain instruction, after a skipped comment it does not. End tags are not matched against
// start tags by name, and duplicate attributes are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Constructs, XmlReaderTraceTest,
    testing::Values(
        TraceCase{"EndTagsAreNotMatched", "<a><b></a></b>", 0, "<a> <b> </a> </b>"},
        TraceCase{"AttributesWithoutSpace", "<e a='1'b=\"2\"/>", 0, "<e a=1 b=2/>"},
        TraceCase{"DuplicateAttributesKept", "<e a='1' A='2' a='3'/>", 0, "<e a=1 A=2 a=3/>"},
        TraceCase{"SpaceAroundEqualsAndBeforeEnd", "<e  a = '1' ></e >", 0, "<e a=1> </e>"},
        TraceCase{"SeveralRootsAndOuterText", "x<a/><b/>y", 0, "T(x) <a/> <b/> T(y)"},
        TraceCase{"WhiteSpaceTextIsReported", "<a> <b/>\n</a>", 0, "<a> T( ) <b/> T(\n) </a>"},
        TraceCase{"LineEndsFold", "<a>x\r\ny\rz\n\r</a>", 0, "<a> T(x\ny\nz\n\n) </a>"},
        TraceCase{"CharacterReferences", "<a>&#65;&#x41;&#X42;&#0065;</a>", 0, "<a> T(AABA) </a>"},
        TraceCase{"ReferencesAtTextStart", "&lt;&gt;&amp;&apos;&quot;", 0, "T(<>&'\")"},
        TraceCase{"ReplacementIsNotParsedAgain", "<a>&amp;lt;</a>", 0, "<a> T(&lt;) </a>"},
        TraceCase{"ReferencesInAttributes", "<a v='&lt;&#x20AC;&quot;' w=\"'\"/>", 0,
                  "<a v=<\xE2\x82\xAC\" w='/>"},
        TraceCase{"NamespaceAttributesDisappear", "<a xmlns='u' xmlns:p='v' xmlnsfoo='w' b='1'/>", 0, "<a b=1/>"},
        TraceCase{"CData", "<a><![CDATA[<x>&amp;]]]></a>", 0, "<a> C(<x>&amp;]) </a>"},
        TraceCase{"EmptyCDataReportsNothing", "<a><![CDATA[]]></a>", 0, "<a> </a>"},
        TraceCase{"SkippedConstructs", "<?xml version='1.0'?><!--c--><?pi x?><!DOCTYPE a><a/>", 0, "<a/>"},
        TraceCase{"ReportedConstructs", "<?xml version='1.0'?><!--c--><?pi x ?><a/>", kAllOptions,
                  "?xml #(c) ?pi(x ) <a/>"},
        TraceCase{"CommentWithSingleHyphens", "<!-- a-b - c -->", kXmlReportComments, "#( a-b - c )"},
        TraceCase{"EmptyComment", "<!---->", kXmlReportComments, "#()"},
        TraceCase{"InstructionWithoutData", "<?pi?><?q  a?b ?>", kXmlReportProcessingInstructions,
                  "?pi() ?q(a?b )"},
        TraceCase{"LateDeclarationIsAnInstruction", "<!--c--><?xml version='1.0'?>",
                  kXmlReportComments | kXmlReportProcessingInstructions | kXmlReportXmlDeclaration,
                  "#(c) ?xml(version='1.0')"},
        TraceCase{"SkippedNodesDoNotCount", "<!--c--><?xml version='1.0'?>", kXmlReportXmlDeclaration, "?xml"},
        TraceCase{"DocumentBounds", "<a/>", kXmlReportDocumentBounds, "B <a/> D"},
        TraceCase{"EmptyDocumentBounds", "", kXmlReportDocumentBounds, "B D"},
        TraceCase{"DoctypeWithSubset",
                  "<!DOCTYPE r SYSTEM 'r.dtd' [<!ENTITY e 'v>'><!-- ] --><?p ]?>%pe; "
                  "<!ATTLIST r a CDATA #IMPLIED>]><r/>",
                  kXmlReportDoctype, "!DOCTYPE[r SYSTEM r.dtd] <r/>"},
        TraceCase{"DoctypeSkipped", "<!DOCTYPE r PUBLIC 'p' 's' [<!ELEMENT r ANY>]><r/>", 0, "<r/>"},
        TraceCase{"TopLevelDeclarations", "<!ELEMENT a (#PCDATA)><!NOTATION n SYSTEM \"x y\">",
                  kXmlReportDeclarations, "!ELEMENT[a (#PCDATA)] !NOTATION[n SYSTEM x y]"},
        TraceCase{"UnknownEntityBetweenNodes", "<a>&foo;</a>", kXmlReportUnknownEntities, "<a> &foo </a>"},
        TraceCase{"UnknownEntityInsideText", "<a>x&foo;&bar;y</a>", kXmlReportUnknownEntities,
                  "<a> T(x) &foo &bar T(y) </a>"},
        TraceCase{"NonAsciiNames", "<\xC3\xA9l\xC3\xA8ve \xE4\xB8\xAD:x-1.y='z'/>", 0,
                  "<\xC3\xA9l\xC3\xA8ve \xE4\xB8\xAD:x-1.y=z/>"}),
    [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.mName); });

// Holds no trace, because these cases only fix the error code; what is reported before a failure
// is tested separately.
struct ErrorCase {
    const char* mName;
    std::string mInput;
    uint32_t mOptions;
    uint32_t mError;
};

class XmlReaderErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(XmlReaderErrorTest, FailsWithCode) {
    const ErrorCase& c = GetParam();
    XmlReader reader;
    reader.SetOptions(c.mOptions);
    // The encoding is given outright, so detection from the first bytes plays no part in which
    // code a malformed input produces.
    reader.PushInput(c.mInput.data(), c.mInput.size(), kXmlEncodingUtf8);
    ReadAll(reader);
    // A failing check prints the received code in hexadecimal.
    EXPECT_EQ(reader.GetError(), c.mError) << std::hex << reader.GetError();
    // The reader does not recover: the first error stays and nothing more is reported.
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.GetError(), c.mError);
}

// Neighbouring rows mark the borders between codes. A wrong byte gives kXmlErrorBadChar, while
// input that stops inside a character, as after E2 82, gives kXmlErrorTruncatedChar. A character
// reference with no digits, too many digits or too large a decimal value gives kXmlErrorCharRef,
// while one whose digits are not followed by a semicolon gives kXmlErrorReference. Leading zeros
// count as digits: 64 zeros plus 41 make 66 and fail, whereas the 62 digits used in
// CodePointsBecomeUtf8 pass.
INSTANTIATE_TEST_SUITE_P(
    Codes, XmlReaderErrorTest,
    testing::Values(
        ErrorCase{"InvalidLeadByte", "<a>\xFF</a>", 0, kXmlErrorBadChar},
        ErrorCase{"OverlongForm", "<a>\xC0\x80</a>", 0, kXmlErrorBadChar},
        ErrorCase{"OverlongThreeBytes", "<a>\xE0\x80\xAF</a>", 0, kXmlErrorBadChar},
        ErrorCase{"EncodedSurrogate", "<a>\xED\xA0\x80</a>", 0, kXmlErrorBadChar},
        ErrorCase{"AboveUnicode", "<a>\xF4\x90\x80\x80</a>", 0, kXmlErrorBadChar},
        ErrorCase{"BadContinuation", "<a>\xE2\x28\xA1</a>", 0, kXmlErrorBadChar},
        ErrorCase{"CutCharacter", "<a>\xE2\x82", 0, kXmlErrorTruncatedChar},
        ErrorCase{"MissingEquals", "<a b></a>", 0, kXmlErrorSyntax},
        ErrorCase{"UnquotedValue", "<a b=1/>", 0, kXmlErrorSyntax},
        ErrorCase{"SlashWithoutGreater", "<a/ >", 0, kXmlErrorSyntax},
        ErrorCase{"DoubleHyphenInComment", "<!-- a--b -->", 0, kXmlErrorSyntax},
        ErrorCase{"UnknownKeyword", "<!FOO x>", 0, kXmlErrorSyntax},
        ErrorCase{"InstructionTargetRunsIntoTag", "<?pi>", 0, kXmlErrorSyntax},
        ErrorCase{"JunkInEndTag", "<a></a b>", 0, kXmlErrorSyntax},
        ErrorCase{"EndTagWithNothingOpen", "<a/></a>", 0, kXmlErrorName},
        ErrorCase{"SpaceAfterLess", "< a/>", 0, kXmlErrorName},
        ErrorCase{"AttributeWithoutName", "<a ='1'/>", 0, kXmlErrorName},
        ErrorCase{"NotCData", "<a><![CDATX[x]]></a>", 0, kXmlErrorName},
        ErrorCase{"InstructionWithoutTarget", "<? x?>", 0, kXmlErrorName},
        ErrorCase{"AmpersandAlone", "<a>& b</a>", 0, kXmlErrorName},
        ErrorCase{"EndInsideTag", "<a", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndAfterLess", "<a><", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndInsideValue", "<a b='1", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndAfterAttributeName", "<a b", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndInsideComment", "<!-- x", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndInsideCData", "<a><![CDATA[x]]", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndInsideCDataKeyword", "<a><![CDA", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"EndInsideDoctypeSubset", "<!DOCTYPE a [<!ENTITY e 'x'>", 0, kXmlErrorUnexpectedEnd},
        ErrorCase{"UnknownEntity", "<a>&foo;</a>", 0, kXmlErrorUnknownEntity},
        ErrorCase{"DoctypeEntitiesAreNotDefined", "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", 0,
                  kXmlErrorUnknownEntity},
        ErrorCase{"UnknownEntityInAttribute", "<a b='&foo;'/>", kXmlReportUnknownEntities, kXmlErrorUnknownEntity},
        ErrorCase{"EntityNamesAreCaseSensitive", "<a>&AMP;</a>", 0, kXmlErrorUnknownEntity},
        ErrorCase{"CharRefWithoutDigits", "<a>&#;</a>", 0, kXmlErrorCharRef},
        ErrorCase{"HexCharRefWithoutDigits", "<a>&#x;</a>", 0, kXmlErrorCharRef},
        ErrorCase{"DecimalAbove65536", "<a>&#65537;</a>", 0, kXmlErrorCharRef},
        ErrorCase{"MoreThanSixtyFourDigits", "<a>&#x" + std::string(64, '0') + "41;</a>", 0, kXmlErrorCharRef},
        ErrorCase{"HexDigitInDecimal", "<a>&#6A;</a>", 0, kXmlErrorReference},
        ErrorCase{"EntityWithoutSemicolon", "<a>&amp </a>", 0, kXmlErrorReference},
        ErrorCase{"CharRefCutByEnd", "<a>&#65", 0, kXmlErrorReference},
        ErrorCase{"EndInsideDeclaration", "<?xml version='1.0'", 0, kXmlErrorDeclarationEnd},
        ErrorCase{"EndInsideInstruction", "<?pi data", 0, kXmlErrorDeclarationEnd},
        ErrorCase{"EndAfterQuestionMark", "<?", 0, kXmlErrorDeclarationEnd}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.mName); });

// The same cut without a bad byte, as in the EndInsideValue case, gives kXmlErrorUnexpectedEnd, so
// this pins down which of two possible codes takes priority.
TEST(XmlReaderErrors, DecodeErrorWinsOverTheConstructItCuts) {
    // The bad byte ends the input for the parser; the decoder's reason is what the caller sees.
    const ReadResult result = ReadText("<a b='\xFF'/>");
    EXPECT_EQ(result.mError, kXmlErrorBadChar);
}

// C3 opens a two-byte character that never completes. The word before it was already decoded, but
// a text node is reported only once its run is finished, so the trace stops at the start tag.
TEST(XmlReaderErrors, TextBeforeAnErrorIsNotReported) {
    const ReadResult result = ReadText("<a>hello\xC3");
    EXPECT_EQ(result.mTrace, "<a>");
    EXPECT_EQ(result.mError, kXmlErrorTruncatedChar);
}

TEST(XmlReaderErrors, PushInputRejectsUnknownEncodingAndMissingBytes) {
    XmlReader reader;
    EXPECT_FALSE(reader.PushInput("<a/>", 4, static_cast<XmlEncoding>(7)));
    EXPECT_EQ(reader.GetError(), kXmlErrorEncoding);
    // The first error sticks, so without this Reset the next check would still see the encoding
    // error.
    reader.Reset();
    EXPECT_FALSE(reader.PushInput(nullptr, 4));
    EXPECT_EQ(reader.GetError(), kXmlErrorRead);
    reader.Reset();
    // A null pointer is refused only together with a nonzero size. With size zero it is a valid
    // empty input, which ends at once without an error.
    EXPECT_TRUE(reader.PushInput(nullptr, 0));
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.GetError(), kXmlErrorNone);
}

TEST(XmlReaderErrors, SeventeenthInputIsRefused) {
    XmlReader reader;
    // Nothing is read between the pushes, so every input stays on the stack and the one after the
    // loop finds it full.
    for (int32_t i = 0; i < XmlReader::kMaxInputs; ++i) ASSERT_TRUE(reader.PushInput("<a/>", 4));
    EXPECT_FALSE(reader.PushInput("<a/>", 4));
    EXPECT_EQ(reader.GetError(), kXmlErrorTooManyInputs);
}

TEST(XmlReaderErrors, NestingDepthIsBounded) {
    // Builds the given number of nested elements around one empty element, which sits at the
    // deepest point but takes no lasting level itself.
    auto nested = [](int32_t depth) {
        std::string text;
        for (int32_t i = 0; i < depth; ++i) text += "<a>";
        text += "<leaf/>";
        for (int32_t i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    XmlReader reader;
    // Kept in a named variable because the reader is still using these bytes during the loop
    // below.
    const std::string fits = nested(XmlReader::kMaxDepth);
    reader.PushInput(fits.data(), fits.size());
    int32_t deepest = 0;
    while (reader.Read()) deepest = std::max(deepest, reader.GetDepth());
    EXPECT_EQ(reader.GetError(), kXmlErrorNone);
    // Reaching exactly the limit shows that the limit itself is allowed and that the empty leaf
    // inside does not push the depth past it.
    EXPECT_EQ(deepest, XmlReader::kMaxDepth);

    EXPECT_EQ(ReadText(nested(XmlReader::kMaxDepth + 1)).mError, kXmlErrorSyntax);
    // Only open elements count: closed and empty ones give their level back.
    std::string wide = "<r>";
    // Gives four times the permitted depth in sibling elements, half of them empty and half closed
    // by an end tag. The outer element is never closed, and the read still ends without an error.
    for (int32_t i = 0; i < 2 * XmlReader::kMaxDepth; ++i) wide += "<e/><f></f>";
    EXPECT_EQ(ReadText(wide).mError, kXmlErrorNone);
}

// ---------------------------------------------------------------------------------------------
// Encodings

struct EncodingCase {
    const char* mName;
    std::string mBytes;
    // The encoding passed to the reader; the automatic value makes it decide from the bytes.
    XmlEncoding mGiven;
};

class XmlReaderEncodingTest : public testing::TestWithParam<EncodingCase> {};

// Covers characters that take one, two, three and four bytes in UTF-8; the last also needs a
// surrogate pair in UTF-16. The non-ASCII letter appears in an attribute value as well as in text,
// so both paths are decoded.
const std::u16string kSample = u"<a t='\u00e9'>\u00e9\u20ac\U0001F600</a>";
const std::string kSampleTrace = "<a t=\xC3\xA9> T(\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80) </a>";
const std::string kSampleUtf8 = "<a t='\xC3\xA9'>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a>";

// One expected trace serves every case, since the reader hands out UTF-8 whatever the input
// encoding was.
TEST_P(XmlReaderEncodingTest, DecodesToTheSameNodes) {
    const EncodingCase& c = GetParam();
    const ReadResult result = ReadText(c.mBytes, 0, c.mGiven);
    EXPECT_EQ(result.mError, kXmlErrorNone);
    EXPECT_EQ(result.mTrace, kSampleTrace);
}

// A mark that fits the encoding is dropped both when detected and when the encoding was given. The
// rows with a declaration expect the same trace because no option asks for it to be reported.
INSTANTIATE_TEST_SUITE_P(
    Inputs, XmlReaderEncodingTest,
    testing::Values(EncodingCase{"Utf8", kSampleUtf8, kXmlEncodingAuto},
                    EncodingCase{"Utf8Mark", "\xEF\xBB\xBF" + kSampleUtf8, kXmlEncodingAuto},
                    EncodingCase{"Utf8MarkGiven", "\xEF\xBB\xBF" + kSampleUtf8, kXmlEncodingUtf8},
                    EncodingCase{"Utf16LE", Utf16(kSample, false, false), kXmlEncodingAuto},
                    EncodingCase{"Utf16LEMark", Utf16(kSample, false, true), kXmlEncodingAuto},
                    EncodingCase{"Utf16LEGiven", Utf16(kSample, false, true), kXmlEncodingUtf16LE},
                    EncodingCase{"Utf16BE", Utf16(kSample, true, false), kXmlEncodingAuto},
                    EncodingCase{"Utf16BEMark", Utf16(kSample, true, true), kXmlEncodingAuto},
                    EncodingCase{"Utf16BEGiven", Utf16(kSample, true, false), kXmlEncodingUtf16BE},
                    EncodingCase{"Utf16LEDeclaration", Utf16(u"<?xml version='1.0'?>" + kSample, false, false),
                                 kXmlEncodingAuto},
                    EncodingCase{"Utf16BEDeclaration", Utf16(u"<?xml version='1.0'?>" + kSample, true, false),
                                 kXmlEncodingAuto}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.mName); });

TEST(XmlReaderEncoding, DetectsFromTheFirstBytes) {
    struct Case {
        std::string mBytes;
        XmlEncoding mEncoding;
        // Number of leading bytes taken up by the mark: 3 for UTF-8, 2 for UTF-16 and 0 when there
        // is none.
        size_t mMark;
    };
    // Strings with zero bytes are built with an explicit length, as they would otherwise end at
    // the first zero. The last rows show when detection gives no answer: fewer than three plain
    // bytes, or a non-ASCII start without a mark.
    const Case cases[] = {
        {"\xEF\xBB\xBF<a/>", kXmlEncodingUtf8, 3},
        {"<?xml", kXmlEncodingUtf8, 0},
        {std::string("\xFE\xFF\0<", 4), kXmlEncodingUtf16BE, 2},
        {std::string("\xFF\xFE<\0", 4), kXmlEncodingUtf16LE, 2},
        {std::string("\0<\0?", 4), kXmlEncodingUtf16BE, 0},
        {std::string("<\0?\0", 4), kXmlEncodingUtf16LE, 0},
        {std::string("\0<", 2), kXmlEncodingUtf16BE, 0},
        {std::string("<\0", 2), kXmlEncodingUtf16LE, 0},
        {"abc", kXmlEncodingUtf8, 0},
        {"ab", kXmlEncodingAuto, 0},
        {"\xC3\xA9x", kXmlEncodingAuto, 0},
        {"", kXmlEncodingAuto, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that leaves the mark length unset fails
        // even where zero is right.
        size_t mark = 99;
        EXPECT_EQ(XmlReader::DetectEncoding(c.mBytes.data(), c.mBytes.size(), &mark), c.mEncoding) << c.mBytes;
        EXPECT_EQ(mark, c.mMark) << c.mBytes;
    }
}

// Detection leaves such a start undecided, as the table above shows, and with no input below to
// borrow an encoding from the reader falls back to UTF-8.
TEST(XmlReaderEncoding, UndecidedInputIsUtf8) {
    const ReadResult result = ReadText("\xC3\xA9<a/>");
    EXPECT_EQ(result.mError, kXmlErrorNone);
    EXPECT_EQ(result.mTrace, "T(\xC3\xA9) <a/>");
}

TEST(XmlReaderEncoding, ForeignMarkIsData) {
    // Told UTF-16LE, a big-endian mark decodes as the character U+FFFE instead of being skipped.
    XmlReader reader;
    // Read in little-endian order, FE FF is the unit FFFE, which is EF BF BE in UTF-8.
    const std::string bytes = std::string("\xFE\xFF") + Utf16(u"<a/>", false, false);
    reader.PushInput(bytes.data(), bytes.size(), kXmlEncodingUtf16LE);
    ASSERT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.GetNodeType(), kXmlCharacterData);
    EXPECT_EQ(std::string(reader.GetText()), "\xEF\xBF\xBE");
}

TEST(XmlReaderEncoding, Utf16Errors) {
    struct Case {
        const char* mName;
        std::string mBytes;
        uint32_t mError;
    };
    // A high surrogate followed by a wrong unit is a bad character, but one at the very end is a
    // truncated character, as is a single leftover byte. The literal is split before the letter a
    // because that letter is a hex digit and would be absorbed into the escape in front of it.
    const Case cases[] = {
        {"LoneLowSurrogate", Utf16(u"<a>", false, false) + std::string("\x00\xDC", 2), kXmlErrorBadChar},
        {"HighWithoutLow", Utf16(u"<a>", false, false) + std::string("\x3D\xD8" "a\0", 4), kXmlErrorBadChar},
        {"HighAtEnd", Utf16(u"<a>", false, false) + std::string("\x3D\xD8", 2), kXmlErrorTruncatedChar},
        {"OddByteCount", Utf16(u"<a>", false, false) + "x", kXmlErrorTruncatedChar},
        {"BigEndianLoneLow", Utf16(u"<a>", true, false) + std::string("\xDC\x00", 2), kXmlErrorBadChar},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(c.mBytes).mError, c.mError) << c.mName;
    }
}

// ---------------------------------------------------------------------------------------------
// References

TEST(XmlReaderReferences, CodePointsBecomeUtf8) {
    struct Case {
        std::string mReference;
        std::string mText;
    };
    // The first rows sit where the UTF-8 length changes: 7F takes one byte, 80 two, 800 three and
    // 65536 four. The run of twenty F digits needs 80 bits, more than a 64-bit integer holds, and
    // must still give the replacement character rather than some wrapped value.
    const Case cases[] = {
        {"&#x7F;", "\x7F"},
        {"&#x80;", "\xC2\x80"},
        {"&#x800;", "\xE0\xA0\x80"},
        {"&#65535;", "\xEF\xBF\xBF"},
        {"&#65536;", "\xF0\x90\x80\x80"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#x" + std::string(60, '0') + "41;", "A"},
        // What no UTF-8 text may carry becomes the replacement character.
        {"&#xD800;", "\xEF\xBF\xBD"},
        {"&#xDFFF;", "\xEF\xBF\xBD"},
        {"&#55296;", "\xEF\xBF\xBD"},
        {"&#x110000;", "\xEF\xBF\xBD"},
        {"&#x1FFFFF;", "\xEF\xBF\xBD"},
        {"&#x7FFFFFFF;", "\xEF\xBF\xBD"},
        {"&#xFFFFFFFFFFFFFFFFFFFF;", "\xEF\xBF\xBD"},
        {"&#0;", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        const ReadResult result = ReadText("<a>" + c.mReference + "</a>");
        EXPECT_EQ(result.mError, kXmlErrorNone) << c.mReference;
        EXPECT_EQ(result.mTrace, "<a> T(" + c.mText + ") </a>") << c.mReference;
    }
}

// ---------------------------------------------------------------------------------------------
// Declaration, doctype, namespaces, positions

TEST(XmlReaderDeclaration, KeepsVersionEncodingAndStandalone) {
    XmlReader reader;
    reader.SetOptions(kXmlReportXmlDeclaration);
    const std::string text = "<?xml version=\"1.1\" encoding='a-very-long-encoding-name' standalone='no'?><a/>";
    reader.PushInput(text.data(), text.size());
    ASSERT_EQ(reader.Read(), 1);
    EXPECT_EQ(reader.GetNodeType(), kXmlDeclaration);
    // Names and values lie flat in one list, so three pairs make six arguments and the encoding's
    // value is at index 3.
    ASSERT_EQ(reader.GetArgCount(), 6u);
    EXPECT_STREQ(reader.GetArg(3), "a-very-long-encoding-name");
    EXPECT_STREQ(reader.GetVersion(), "1.1");
    // The stored copy keeps at most 15 bytes, while the argument above holds the full name.
    EXPECT_STREQ(reader.GetEncoding(), "a-very-long-enc");
    EXPECT_FALSE(reader.IsStandalone());
    ASSERT_EQ(reader.Read(), 1);
    EXPECT_STREQ(reader.GetVersion(), "1.1"); // outlives the node
}

TEST(XmlReaderDeclaration, CutKeepsWholeCharacters) {
    XmlReader reader;
    // Fourteen letters plus a two-byte character make 16 bytes. A cut at 15 would split that
    // character, so both of its bytes are dropped and 14 remain.
    const std::string text = "<?xml version='1.0' encoding='abcdefghijklmn\xC3\xA9'?>";
    reader.PushInput(text.data(), text.size());
    // The declaration is not reported without its option, but its values are still recorded.
    EXPECT_EQ(reader.Read(), 0);
    EXPECT_EQ(reader.GetError(), kXmlErrorNone);
    EXPECT_STREQ(reader.GetEncoding(), "abcdefghijklmn");
    // With no standalone entry in the declaration the answer is true.
    EXPECT_TRUE(reader.IsStandalone());
}

TEST(XmlReaderDoctype, NamesRootAndIdentifiers) {
    struct Case {
        std::string mText;
        const char* mRoot;
        const char* mPublic;
        const char* mSystem;
    };
    // A missing identifier must be a null pointer and not an empty string; EXPECT_STREQ treats the
    // two as different.
    const Case cases[] = {
        {"<!DOCTYPE r>", "r", nullptr, nullptr},
        {"<!DOCTYPE r SYSTEM 'r.dtd'>", "r", nullptr, "r.dtd"},
        {"<!DOCTYPE r PUBLIC \"-//X//Y\" 'r.dtd' [<!ELEMENT r ANY>]>", "r", "-//X//Y", "r.dtd"},
    };
    for (const Case& c : cases) {
        XmlReader reader;
        reader.SetOptions(kXmlReportDoctype);
        reader.PushInput(c.mText.data(), c.mText.size());
        ASSERT_EQ(reader.Read(), 1) << c.mText;
        EXPECT_EQ(reader.GetNodeType(), kXmlDoctype);
        EXPECT_STREQ(reader.GetName(), "DOCTYPE");
        EXPECT_STREQ(reader.GetDoctypeRoot(), c.mRoot);
        EXPECT_STREQ(reader.GetPublicId(), c.mPublic);
        EXPECT_STREQ(reader.GetSystemId(), c.mSystem);
    }
}

TEST(XmlReaderNamespaces, DeclarationsLastAsLongAsTheirElement) {
    XmlReader reader;
    const std::string text = "<a xmlns='d' xmlns:p='one'><b xmlns:p='two'/><c xmlns:p='three'></c><d/></a><e/>";
    reader.PushInput(text.data(), text.size());
    std::vector<std::string> seen;
    while (reader.Read()) {
        // Looked up after each Read, because the bindings belong to the current node. The empty
        // prefix asks for the default namespace.
        const char* p = reader.GetNamespaceUri("p");
        const char* d = reader.GetNamespaceUri("");
        seen.push_back(DescribeNode(reader) + ":" + (p ? p : "-") + "," + (d ? d : "-"));
    }
    // An end tag still sees its own element's bindings, as with three on the closing c. An empty
    // element's bindings end before the next node, so d sees one again, and after the root closes
    // nothing is bound.
    const std::vector<std::string> expected = {"<a>:one,d", "<b/>:two,d", "<c>:three,d", "</c>:three,d",
                                               "<d/>:one,d", "</a>:one,d", "<e/>:-,-"};
    EXPECT_EQ(seen, expected);
}

TEST(XmlReaderPositions, NodesKnowWhereTheyStart) {
    XmlReader reader;
    const std::string text = "<a>\r\n  <b/>x\n\xC3\xA9<c/></a>";
    reader.PushInput(text.data(), text.size());
    std::vector<std::string> seen;
    while (reader.Read()) {
        seen.push_back(DescribeNode(reader) + "@" + std::to_string(reader.GetLine()) + ":" +
                       std::to_string(reader.GetColumn()) + "+" + std::to_string(reader.GetCharOffset()));
    }
    // Offsets count decoded characters, not bytes. The CR LF pair counts once, so the text at
    // offset 3 covers 3 to 5 and the b element starts at 6. The two-byte letter also counts once,
    // which puts the c element at column 2.
    const std::vector<std::string> expected = {"<a>@1:1+0", "T(\n  )@1:4+3", "<b/>@2:3+6", "T(x\n\xC3\xA9)@2:7+10",
                                               "<c/>@3:2+13", "</a>@3:6+17"};
    EXPECT_EQ(seen, expected);
}

// ---------------------------------------------------------------------------------------------
// Inputs, buffers and memory

TEST(XmlReaderInputs, StackedInputIsReadFirst) {
    XmlReader reader;
    const std::string lower = "<r>xy</r>";
    const std::string upper = "<s/>";
    reader.PushInput(lower.data(), lower.size());
    // Pushed second but read to its end first; the lower input then starts from its beginning.
    reader.PushInput(upper.data(), upper.size(), kXmlEncodingAuto, true, true);
    const ReadResult result = ReadAll(reader);
    EXPECT_EQ(result.mError, kXmlErrorNone);
    EXPECT_EQ(result.mTrace, "<s/> <r> T(xy) </r>");
}

TEST(XmlReaderInputs, StackedInputTakesTheEncodingBelow) {
    XmlReader reader;
    const std::string lower = Utf16(u"<r/>", true, true);
    // Its bytes are 00 E9, with neither a mark nor a less-than sign to detect.
    const std::string upper = Utf16(u"\u00e9", true, false); // says nothing on its own
    reader.PushInput(lower.data(), lower.size());
    reader.PushInput(upper.data(), upper.size());
    EXPECT_EQ(ReadAll(reader).mTrace, "T(\xC3\xA9) <r/>");
}

TEST(XmlReaderInputs, CopiedInputOutlivesTheCallersBytes) {
    XmlReader reader;
    std::string text = "<a v='1'>text</a>";
    reader.PushInput(text.data(), text.size(), kXmlEncodingUtf8, true, true);
    // Overwrites the bytes before the first Read, so any pointer kept into this string would yield
    // exclamation marks.
    text.assign(text.size(), '!');
    EXPECT_EQ(ReadAll(reader).mTrace, "<a v=1> T(text) </a>");
}

TEST(XmlReaderBuffers, LongTokensSurviveBlockGrowth) {
    // A tiny block size makes nearly every token move to a new block while earlier strings of
    // the same node must stay where they are.
    std::string text = "<e";
    std::string expected = "<e";
    for (int i = 0; i < 40; ++i) {
        // Lengths jump between 0 and 299 (0, 37, 74 and so on, then 33 after 296), so the first
        // value is empty and many exceed the 16-byte block.
        const std::string value(static_cast<size_t>(i * 37 % 300), static_cast<char>('a' + i % 26));
        text += " n" + std::to_string(i) + "='" + value + "'";
        expected += " n" + std::to_string(i) + "=" + value;
    }
    const std::string longText(100000, 'z');
    text += ">" + longText + "</e>";
    expected += "> T(" + longText + ") </e>";

    // Declared outside the inner scope so that it outlives the reader; the live count is only
    // meaningful once the reader is destroyed.
    TestSupport::CountingAllocator allocator;
    {
        XmlReader reader(&allocator, 16);
        reader.PushInput(text.data(), text.size());
        const ReadResult result = ReadAll(reader);
        EXPECT_EQ(result.mError, kXmlErrorNone);
        EXPECT_EQ(result.mTrace, expected);
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
}

TEST(XmlReaderBuffers, AllocationsAreTaggedAndReturned) {
    TestSupport::CountingAllocator allocator;
    {
        XmlReader reader(&allocator);
        const std::string text = "<a xmlns:p='u' b='c'>t</a>";
        reader.PushInput(text.data(), text.size(), kXmlEncodingUtf8, true, true);
        ReadAll(reader);
        // Starts a second round on the same reader, so memory from before and after a Reset must
        // both come back.
        reader.Reset();
        reader.PushInput(text.data(), text.size(), kXmlEncodingUtf8, true, true);
        EXPECT_EQ(ReadAll(reader).mTrace, "<a b=c> T(t) </a>");
    }
    EXPECT_EQ(allocator.GetLiveCount(), 0);
    bool sawToken = false, sawInput = false, sawBuffer = false;
    // Only the presence of each tag is checked, not how often or in which order it occurs.
    for (const auto& request : allocator.GetRequests()) {
        sawToken |= request.mName == "KorXml/XmlTokenBuffer";
        sawInput |= request.mName == "KorXml/XmlReader/InputStream";
        sawBuffer |= request.mName == "KorXml/XmlReader/InputStream/Buffer";
    }
    EXPECT_TRUE(sawToken && sawInput && sawBuffer);
}

TEST(XmlReaderBuffers, ResetMakesTheReaderNew) {
    XmlReader reader;
    reader.SetOptions(kXmlReportComments);
    // Leaves two elements open and an error set, so Reset has both to clear.
    const std::string bad = "<a><b>&nope;";
    reader.PushInput(bad.data(), bad.size());
    ReadAll(reader);
    ASSERT_NE(reader.GetError(), kXmlErrorNone);
    reader.Reset();
    // Options survive Reset, and the comment reported below shows they are still in effect.
    EXPECT_EQ(reader.GetOptions(), static_cast<uint32_t>(kXmlReportComments));
    EXPECT_EQ(reader.GetDepth(), 0);
    const std::string good = "<!--x--><a/>";
    reader.PushInput(good.data(), good.size());
    const ReadResult result = ReadAll(reader);
    EXPECT_EQ(result.mError, kXmlErrorNone);
    EXPECT_EQ(result.mTrace, "#(x) <a/>");
}

TEST(XmlReaderBuffers, AllocationFailuresEndInAnErrorCode) {
    const std::string text = "<?xml version='1.0'?><r xmlns:p='u' a='1' b='&amp;'><x>" + std::string(5000, 't') +
                             "</x><![CDATA[c]]><!--c--></r>";
    const std::string full = ReadText(text, kXmlReportComments).mTrace;
    int32_t failed = 0;
    int32_t completed = 0;
    // Each round lets one more allocation succeed, which moves the failure step by step through
    // pushing and reading.
    for (int64_t successes = 0; successes < 40; ++successes) {
        TestSupport::CountingAllocator allocator;
        {
            XmlReader reader(&allocator, 64);
            reader.SetOptions(kXmlReportComments);
            // Armed after construction, so only allocations made from here on use up the
            // allowance.
            allocator.FailAfter(successes);
            reader.PushInput(text.data(), text.size(), kXmlEncodingUtf8, true, true);
            const ReadResult result = ReadAll(reader);
            if (result.mError == kXmlErrorNone) {
                ++completed;
                // A round that ends without an error must give the full trace; a silently
                // shortened one would fail here.
                EXPECT_EQ(result.mTrace, full);
            } else {
                ++failed;
                EXPECT_TRUE(result.mError == kXmlErrorNoMemory || result.mError == kXmlErrorNoInput)
                    << std::hex << result.mError;
            }
            allocator.FailAfter(-1);
        }
        EXPECT_EQ(allocator.GetLiveCount(), 0);
    }
    // Both outcomes must occur, otherwise the loop would have tested only one side.
    EXPECT_GT(failed, 0);
    EXPECT_GT(completed, 0);
}

} // namespace
