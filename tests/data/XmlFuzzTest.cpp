// Corrupted documents, made deterministically from valid ones, must end in a result or an error
// code: never a crash, an out-of-bounds access (this suite runs under AddressSanitizer in CI) or
// a loop that stops consuming input.
#include "data/xml/XmlDom.h"
#include "data/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace Zazi::XML;
using namespace std::string_view_literals;

namespace {

// Writes each character as two bytes: '<' (0x3C) becomes 3C 00 in little-endian order and 00 3C in
// big-endian order. The mark 0xFEFF is written the same way, so it shows the byte order.
std::string Utf16(const std::string& ascii, bool bigEndian, bool mark) {
    std::string bytes;
    auto put = [&](uint16_t unit) {
        bytes += static_cast<char>(bigEndian ? unit >> 8 : unit & 0xFF);
        bytes += static_cast<char>(bigEndian ? unit & 0xFF : unit >> 8);
    };
    if (mark) put(0xFEFF);
    // The cast to uint8_t prevents sign extension where char is signed.
    for (char c : ascii) put(static_cast<uint8_t>(c));
    return bytes;
}

std::vector<std::string> Seeds() {
    const std::string enums =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project name=\"p\">\n  <!-- ids -->\n"
        "  <Enum Name=\"E\">\n    <Entry name=\"STRID_A\" value=\"0\"/>\n    <Entry name=\"STRID_&amp;\" "
        "value=\"&#49;\"/>\n  </Enum>\n</Project>\n";
    const std::string everything =
        "<?xml version='1.0' standalone='yes'?><!DOCTYPE r PUBLIC 'p' \"s\" [<!ENTITY e 'x'><!-- c -->"
        "<?p d?>%pe;<!ATTLIST r a CDATA #IMPLIED>]><!ELEMENT r ANY><r xmlns='d' xmlns:p='u' p:a='&lt;&#x20AC;'>"
        "text &amp; more&unknown;<![CDATA[<raw>]]]><?pi data?><!--note--><p:e a='1'b=\"2\"/>\r\n"
        "<\xC3\xA9l\xC3\xA8ve>\xE4\xB8\xAD\xF0\x9F\x98\x80&#x1F600;</\xC3\xA9l\xC3\xA8ve></r>tail";
    std::string deep;
    // Gives 520 nested elements, which puts load on the depth limit that ReadEverything checks.
    for (int i = 0; i < 520; ++i) deep += "<d a='1'>";
    deep += "x";
    for (int i = 0; i < 520; ++i) deep += "</d>";
    const std::string ascii = "<a b='c'><!--x--><![CDATA[y]]>&lt;z&#65;<?q r?></a>";
    // The last seed is UTF-16 without a mark, so its encoding is not announced by the leading
    // bytes.
    return {enums, everything, deep, Utf16(ascii, false, true), Utf16(ascii, true, false), Utf16(ascii, false, false)};
}

class Mutator {
public:
    // The standard fixes the output of mt19937 for a given seed, so each run produces the same
    // documents.
    explicit Mutator(uint32_t seed) : mRandom(seed) {}

    // Returns a value from 0 to bound - 1. A bound of 0 gives 0, which avoids a division by zero.
    uint32_t Next(uint32_t bound) { return bound ? static_cast<uint32_t>(mRandom() % bound) : 0; }

    std::string Mutate(std::string text) {
        // The sv suffix keeps embedded zero bytes: "\0<"sv has length 2, while the same literal
        // read as a C string would be empty.
        static constexpr std::string_view kPieces[] = {
            "<"sv, ">"sv, "&"sv, ";"sv, "&#"sv, "&#x"sv, "]]>"sv, "<!--"sv, "-->"sv, "--"sv, "<![CDATA["sv, "<?"sv,
            "?>"sv, "<?xml "sv, "<!DOCTYPE a ["sv, "["sv, "]"sv, "'"sv, "\""sv, "="sv, "/"sv, "/>"sv, "</"sv,
            "\xF0"sv, "\xED\xA0\x80"sv, "\xC3"sv, "\r"sv, "\0"sv, "&amp;"sv, "&#x10FFFF;"sv, "&#xD800;"sv,
            "&#99999;"sv, "<a>"sv, "</a>"sv, "xmlns:p='u'"sv, "%pe;"sv, "<!ENTITY "sv, " "sv, "\xFF\xFE"sv,
            "\xFE\xFF"sv, "\0<"sv,
        };
        const uint32_t steps = 1 + Next(4);
        for (uint32_t step = 0; step < steps; ++step) {
            // Read again on every step, because earlier steps change the length and may leave the
            // text empty. Steps that index a byte check for that first.
            const uint32_t size = static_cast<uint32_t>(text.size());
            switch (Next(7)) {
            case 0: // flip one bit
                if (size) text[Next(size)] ^= static_cast<char>(1u << Next(8));
                break;
            case 1: // any byte
                if (size) text[Next(size)] = static_cast<char>(Next(256));
                break;
            case 2: // cut short
                // The new length lies between 0 and the old size, so this can empty the text but
                // never extend it.
                text.resize(Next(size + 1));
                break;
            case 3: { // insert a piece of markup
                const std::string_view piece = kPieces[Next(sizeof(kPieces) / sizeof(kPieces[0]))];
                text.insert(Next(size + 1), piece);
                break;
            }
            case 4: { // drop a range
                const uint32_t at = Next(size + 1);
                // The length never passes the end of the text and is at most 63. With 100 bytes
                // and a start of 90, between 0 and 10 bytes are removed.
                text.erase(at, Next(size - at + 1) % 64);
                break;
            }
            case 5: { // repeat a range
                const uint32_t at = Next(size + 1);
                // substr cuts the length at the end of the text, so a start near or at the end
                // gives a short or empty slice.
                const std::string slice = text.substr(at, Next(128));
                text.insert(Next(size + 1), slice);
                break;
            }
            default: // random bytes
                for (uint32_t i = 0, n = 1 + Next(8); i < n; ++i) {
                    // Uses the current size and not the one from the start of the step, because
                    // each insertion makes the text longer. A position equal to the size appends.
                    const uint32_t at = Next(static_cast<uint32_t>(text.size()) + 1);
                    text.insert(text.begin() + at, static_cast<char>(Next(256)));
                }
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 mRandom;
};

// Relies on the error codes forming one range between these two. A new code outside it would make
// the tests fail.
bool IsReaderError(uint32_t error) { return error >= kXmlErrorDecode && error <= kXmlErrorDeclarationEnd; }

// Reads every node and touches every string it reports; returns how many nodes there were.
uint32_t ReadEverything(XmlReader& reader, size_t inputSize, uint64_t* checksum) {
    // Every node but the two document bounds consumes input, so more reads than bytes is a hang.
    const uint64_t limit = inputSize + 3;
    uint32_t reads = 0;
    while (reader.Read()) {
        if (++reads > limit) {
            ADD_FAILURE() << "reader stopped consuming input";
            break;
        }
        *checksum += std::strlen(reader.GetName());
        // Reads the last byte of the text so that AddressSanitizer notices a wrong pointer or
        // length. The length check keeps the index from wrapping below zero. The caller tests the
        // checksum at the end, so the reads have a use.
        if (reader.GetTextLength()) *checksum += static_cast<uint8_t>(reader.GetText()[reader.GetTextLength() - 1]);
        // Text must be terminated at its reported length, even when it is empty.
        EXPECT_EQ(reader.GetText()[reader.GetTextLength()], '\0');
        for (uint32_t i = 0; i < reader.GetArgCount(); ++i) *checksum += std::strlen(reader.GetArg(i));
        EXPECT_GE(reader.GetDepth(), 0);
        EXPECT_LE(reader.GetDepth(), XmlReader::kMaxDepth);
    }
    return reads;
}

TEST(XmlFuzz, CorruptedDocumentsNeverBreakTheReader) {
    const std::vector<std::string> seeds = Seeds();
    // The generator state carries over between rounds, so repeating a failed round means running
    // the loop from round 0.
    Mutator mutator(0x5eed1234u);
    uint64_t checksum = 0;
    uint32_t clean = 0;
    uint32_t failed = 0;
    for (uint32_t round = 0; round < 4000; ++round) {
        const std::string text = mutator.Mutate(seeds[round % seeds.size()]);
        XmlReader reader(nullptr, (round & 1) ? 16 : 0);
        reader.SetOptions(round % 3 == 0 ? 0u : 0xFFu);
        reader.PushInput(text.data(), text.size(), kXmlEncodingAuto, true, (round & 2) != 0);
        ReadEverything(reader, text.size(), &checksum);
        const uint32_t error = reader.GetError();
        // ASSERT stops at the first unexpected code and prints it with the round number.
        ASSERT_TRUE(error == kXmlErrorNone || IsReaderError(error)) << std::hex << error << " round " << round;
        (error == kXmlErrorNone ? clean : failed)++;
    }
    // Both outcomes must be common, or the mutations are not testing much.
    EXPECT_GT(clean, 200u);
    EXPECT_GT(failed, 200u);
    EXPECT_NE(checksum, 0u);
}

TEST(XmlFuzz, CorruptedDocumentsNeverBreakTheDocumentModel) {
    const std::vector<std::string> seeds = Seeds();
    Mutator mutator(0xd0c0ffeeu);
    for (uint32_t round = 0; round < 2000; ++round) {
        const std::string text = mutator.Mutate(seeds[round % seeds.size()]);
        // Declared outside the reader's block, so the calls below use the tree after the reader
        // and its buffers are gone.
        DomDocument document;
        {
            XmlReader reader(nullptr, (round & 1) ? 32 : 0);
            reader.SetOptions(round % 4 == 0 ? 0u : 0xFFu);
            reader.PushInput(text.data(), text.size());
            const bool built = ReadDom(&reader, &document);
            // ReadDom must return true exactly when the reader has no error, so neither a failure
            // nor a success can be misreported.
            EXPECT_EQ(built, reader.GetError() == kXmlErrorNone);
        }
        kelvstl::string inner;
        // From here on the tree may be partial, since a failed build keeps its nodes. Lookups and
        // copies have to work on it all the same.
        document.GetInnerText(inner);
        auto it = document.FindChild("Project");
        // A text node with the text "Project" would match too, so the type is checked before the
        // node is used as an element.
        if (it != document.GetChildren().end() && (*it)->GetType() == kXmlElement) {
            (*it)->AsDomElement()->GetAttribute("name");
        }
        // Clones in 250 of the 2000 rounds. The caller owns the copy, and deleting a null result
        // does nothing.
        if (round % 8 == 0) delete document.Clone();
    }
}

} // namespace
