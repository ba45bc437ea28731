/*
 * Checks the XML scanner on documents held in memory, with no parse tree in between. Find turns a
 * dotted path into a pointer at an element's opening '<', and the readers (GetText, GetAttribute,
 * GetInteger, GetAddress) take that pointer, so a null from a failed search flows into them and
 * comes out as the caller's default. Next and Skip move on from such a pointer. Many expectations
 * compare pointers into the same text, so the document must outlive every position found in it.
 * The last tests feed cut-off and very deeply nested input.
 */
#include "net/XmlScan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zazi::Net;

namespace {

// The text of an element found by path from the start of the document, or "<none>".
std::string TextAt(const char* document, const char* path, const char* defaultText = nullptr) {
    // Holds 63 characters and the terminator; a longer text would come back cut, so the texts
    // looked up here must stay shorter than that.
    char buffer[64];
    const int32_t length = XmlScan::GetText(XmlScan::Find(document, path), buffer, sizeof(buffer), defaultText);
    if (length < 0) return "<none>";
    // The returned length must not count the terminator and must agree with what was written, also
    // when the default text was used.
    EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer));
    return buffer;
}

// One document with the awkward cases together: a DOCTYPE with a nested declaration, an empty
// element before the wanted ones, single-quoted and bare attribute values, CDATA, and a cert
// nested inside the second cert. Several tests depend on the exact order and blanks.
const char kCertificateList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- fetched list -->\n"
    "<!DOCTYPE list [ <!ENTITY x \"y\"> ]>\n"
    "<list count=\"2\">\n"
    "  <empty/>\n"
    "  <cert id='1' kind=ca>\n"
    "    <name> Root &amp; Co </name>\n"
    "    <data><![CDATA[a<b]]></data>\n"
    "    <host>10.0.0.7</host>\n"
    "    <size> -42 </size>\n"
    "  </cert>\n"
    "  <cert id=\"2\"><name>Second</name><inner><cert id=\"nested\"/></inner></cert>\n"
    "  <tail>after</tail>\n"
    "</list>\n";

// The prefixes s: and u: are the sender's choice, which is why the paths used on this answer match
// names by pattern.
const char kSoapAnswer[] =
    "<?xml version=\"1.0\"?>"
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
    "<s:Body><u:GetExternalIPAddressResponse>"
    "<NewExternalIPAddress>192.0.2.33</NewExternalIPAddress>"
    "</u:GetExternalIPAddressResponse></s:Body></s:Envelope>";

} // namespace

TEST(XmlScan, FindsByPathPastDeclarationsCommentsAndEmptySiblings) {
    EXPECT_EQ(TextAt(kCertificateList, "list.cert.name"), "Root & Co");
    EXPECT_EQ(TextAt(kCertificateList, "list.tail"), "after");
    EXPECT_EQ(TextAt(kCertificateList, "list.cert.data"), "a<b");
    EXPECT_EQ(TextAt(kCertificateList, "list.missing", "fallback"), "fallback");
    // A missing element is a null pointer; the line above shows GetText turning that same null
    // into its default.
    EXPECT_EQ(XmlScan::Find(kCertificateList, "list.missing"), nullptr);
    EXPECT_EQ(XmlScan::Find(kCertificateList, "cert"), nullptr) << "the path begins at the top level";

    const char rootWithEmptyB[] = "<root><b/><a>x</a></root>";
    // The result points at the '<' of the opening tag itself. The empty <b/> opens no level, so
    // <a> is still found as a child of root.
    EXPECT_EQ(XmlScan::Find(rootWithEmptyB, "root.a"), std::strstr(rootWithEmptyB, "<a>"));

    // A path starting with '.' looks among the children of the element at the position.
    const char* list = XmlScan::Find(kCertificateList, "list");
    ASSERT_NE(list, nullptr);
    // Without the leading '.', the path would be matched against the element at the position
    // itself and its siblings.
    EXPECT_EQ(XmlScan::Find(list, ".tail"), std::strstr(kCertificateList, "<tail>"));
}

TEST(XmlScan, FindStopsAtTheClosingTagOfItsLevel) {
    // "b" is a sibling of the parent, not a child of it: the search must not leave <a>.
    const char text[] = "<doc><a><x/></a><b>outside</b></doc>";
    const char* a = XmlScan::Find(text, "doc.a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(XmlScan::Find(a, ".b"), nullptr);
    // The full path must fail as the relative one does: after entering <a>, only <x/> is there to
    // be compared with "b".
    EXPECT_EQ(XmlScan::Find(text, "doc.a.b"), nullptr);
    EXPECT_NE(XmlScan::Find(text, "doc.b"), nullptr);
}

TEST(XmlScan, NamePatternsMatchAnyPrefix) {
    EXPECT_EQ(TextAt(kSoapAnswer, "%*:Envelope.%*:Body.%*:GetExternalIPAddressResponse.NewExternalIPAddress"),
              "192.0.2.33");
    const char otherPrefix[] = "<SOAP-ENV:Envelope><SOAP-ENV:Body>yes</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    EXPECT_EQ(TextAt(otherPrefix, "%*:Envelope.%*:Body"), "yes");
    // A bare %* stands for the whole name, prefix and colon included, here SOAP-ENV:Body.
    EXPECT_EQ(TextAt(otherPrefix, "%*:Envelope.%*"), "yes");
    EXPECT_EQ(XmlScan::Find(otherPrefix, "%*:Envelope.%*:Bod"), nullptr) << "the name must end where the path does";
    const char* address = XmlScan::Find(kSoapAnswer, "%*:Envelope.%*:Body.%*.NewExternalIPAddress");
    EXPECT_EQ(XmlScan::GetAddress(address, 0), 0xC0000221u);
}

TEST(XmlScan, NextWalksSiblingsOfTheSameName) {
    const char* first = XmlScan::Find(kCertificateList, "list.cert");
    ASSERT_NE(first, nullptr);
    char id[16];
    EXPECT_EQ(XmlScan::GetAttribute(first, "id", id, sizeof(id), nullptr), 1);
    EXPECT_STREQ(id, "1");
    const char* second = XmlScan::Next(first);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(XmlScan::GetAttribute(second, "id", id, sizeof(id), nullptr), 1);
    EXPECT_STREQ(id, "2");
    // The walk compares whole siblings: the cert inside <inner> lies within the second one and is
    // jumped over with it, then <tail> has another name.
    EXPECT_EQ(XmlScan::Next(second), nullptr) << "the nested cert is no sibling and </list> ends the walk";
}

TEST(XmlScan, TextsEntitiesAndDefaults) {
    const char spaced[] = "<v> 1 &lt; 2 </v>";
    char buffer[32];
    // Blanks at both ends are trimmed and the inner ones kept; "&lt;" counts as one character,
    // which gives 5.
    EXPECT_EQ(XmlScan::GetText(spaced, buffer, sizeof(buffer), nullptr), 5);
    EXPECT_STREQ(buffer, "1 < 2");
    // A default is copied into the buffer and its length returned, so callers cannot tell it from
    // a text; only a null default gives -1.
    EXPECT_EQ(XmlScan::GetText("<v/>", buffer, sizeof(buffer), "dflt"), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(XmlScan::GetText("<v/>", buffer, sizeof(buffer), nullptr), -1);
    EXPECT_EQ(XmlScan::GetText(nullptr, buffer, sizeof(buffer), "d"), 1);
    EXPECT_EQ(XmlScan::GetText("text", buffer, sizeof(buffer), nullptr), -1) << "not at an element";
    // Without room for even a terminator the call fails, and the default does not help.
    EXPECT_EQ(XmlScan::GetText(spaced, nullptr, 10, "d"), -1);
    EXPECT_EQ(XmlScan::GetText(spaced, buffer, 0, "d"), -1);
    char small[4];
    // Cut to fit: four bytes hold three characters and the terminator, and the length is that of
    // the cut text, not the 6 of the full one.
    EXPECT_EQ(XmlScan::GetText("<v>abcdef</v>", small, sizeof(small), nullptr), 3);
    EXPECT_STREQ(small, "abc");
    // Blanks inside CDATA are content and are not trimmed.
    EXPECT_EQ(XmlScan::GetText("<v><![CDATA[ x]]></v>", buffer, sizeof(buffer), nullptr), 2);
    EXPECT_STREQ(buffer, " x");

    const struct {
        const char* mEntity;  // after '&'
        char mCharacter;
        // Characters used up after the '&'. With 0 the caller goes on right behind the '&', so the
        // text of an unknown entity is kept.
        size_t mConsumed;
    } kEntities[] = {
        {"#x20;", ' ', 5}, {"#x4A", 'J', 4}, {"#65;", 'A', 4}, {"amp;", '&', 4}, {"apos;", '\'', 5},
        {"gt;", '>', 3},   {"lt", '<', 2},   {"quot;", '"', 5}, {"nbsp;", '~', 0}, {"#x;", '~', 0},
        {"#x100;", '~', 6}, {"#0;", '~', 3},
    };
    // An entity that is well formed but has no usable character, such as "#x100;" (256, too large
    // for a byte) or "#0;", gives '~' and is still consumed whole. The closing ';' is optional:
    // "#x4A" ends after 4.
    for (const auto& e : kEntities) {
        char decoded = 0;
        const char* after = XmlScan::DecodeEntity(e.mEntity, &decoded);
        EXPECT_EQ(decoded, e.mCharacter) << e.mEntity;
        EXPECT_EQ(static_cast<size_t>(after - e.mEntity), e.mConsumed) << e.mEntity;
    }
}

TEST(XmlScan, AttributesIntegersAndAddresses) {
    const char tag[] = "<e encoding=\"utf-8\" single='a&amp;b' spaced = \"x\" bare=7>body</e>";
    char buffer[32];
    EXPECT_EQ(XmlScan::GetAttribute(tag, "encoding", buffer, sizeof(buffer), nullptr), 5);
    EXPECT_STREQ(buffer, "utf-8");
    EXPECT_EQ(XmlScan::GetAttribute(tag, "single", buffer, sizeof(buffer), nullptr), 3);
    EXPECT_STREQ(buffer, "a&b");
    EXPECT_EQ(XmlScan::GetAttribute(tag, "spaced", buffer, sizeof(buffer), nullptr), 1);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(XmlScan::GetAttribute(tag, "bare", buffer, sizeof(buffer), nullptr), 1);
    EXPECT_STREQ(buffer, "7");
    // A name must match whole: "enc" is only the start of "encoding", so the default is used.
    EXPECT_EQ(XmlScan::GetAttribute(tag, "enc", buffer, sizeof(buffer), "none"), 4);
    EXPECT_STREQ(buffer, "none");
    // The search ends with the tag; "body" is the element's text.
    EXPECT_EQ(XmlScan::GetAttribute(tag, "body", buffer, sizeof(buffer), nullptr), -1);
    // A value with no closing quote runs to the end of the document, here the 12 letters of
    // "unterminated".
    EXPECT_EQ(XmlScan::GetAttribute("<e a=\"unterminated", "a", buffer, sizeof(buffer), nullptr), 12);

    EXPECT_EQ(XmlScan::GetInteger(XmlScan::Find(kCertificateList, "list.cert.size"), 7), -42);
    EXPECT_EQ(XmlScan::GetInteger("<n>+15x</n>", 7), 15);
    // Numbers out of range stop at the nearest limit instead of wrapping round.
    EXPECT_EQ(XmlScan::GetInteger("<n>99999999999</n>", 7), INT32_MAX);
    EXPECT_EQ(XmlScan::GetInteger("<n>-99999999999</n>", 7), INT32_MIN);
    EXPECT_EQ(XmlScan::GetInteger("<n/>", 7), 7);
    EXPECT_EQ(XmlScan::GetInteger(nullptr, 7), 7);
    EXPECT_EQ(XmlScan::GetAddress(XmlScan::Find(kCertificateList, "list.cert.host"), 1), 0x0A000007u);
    // The default 1 is no address used here, so getting it back shows that the text was refused as
    // a whole, not read in part.
    EXPECT_EQ(XmlScan::GetAddress("<a>10.0.1</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a> 10.0.0.1</a>", 1), 1u) << "no blanks are skipped before the address";
    EXPECT_EQ(XmlScan::GetAddress("<a/>", 1), 1u);
    // Nothing but the four parts: a longer or wrapped text is no address.
    EXPECT_EQ(XmlScan::GetAddress("<a>999.1.2.3.4.5</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>1.2.3.4.5</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>1.2.3.4x</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>1.2.3.256</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>1..3.4</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>0001.2.3.4</a>", 1), 1u);
    EXPECT_EQ(XmlScan::GetAddress("<a>255.255.255.255</a>", 1), 0xFFFFFFFFu);
}

TEST(XmlScan, SkipAndTruncatedDocuments) {
    const char text[] = "<a><b>x</b><c/></a>  <d/>";
    // Skip passes the element with all its content and also the blanks behind it.
    EXPECT_EQ(XmlScan::Skip(text), std::strstr(text, "<d/>"));
    // Nothing follows the last element, so there is no next position to give.
    EXPECT_EQ(XmlScan::Skip(std::strstr(text, "<d/>")), nullptr);
    EXPECT_EQ(XmlScan::Skip("<?pi unterminated"), nullptr);
    EXPECT_EQ(XmlScan::Skip("<!-- <unbalanced -->"), nullptr);
    EXPECT_EQ(XmlScan::Skip("<a><b>"), nullptr);
    EXPECT_EQ(XmlScan::Find("<a><b", "a.b"), nullptr);
    // The <b> stands inside CDATA that never ends, so it is text and no element to be found.
    EXPECT_EQ(XmlScan::Find("<a><![CDATA[ <b> ", "a.b"), nullptr);
    EXPECT_EQ(XmlScan::Next("<a/><a"), nullptr);
}

TEST(XmlScan, DeepNestingDoesNotDeepenTheStack) {
    // A router's answer is outside data: deep nesting must cost a counter, never a stack frame.
    constexpr int kDepth = 200000;
    std::string nested;
    nested.reserve(kDepth * 8);
    for (int i = 0; i < kDepth; ++i) nested += "<!";
    for (int i = 0; i < kDepth; ++i) nested += ">";
    nested += "<z/>";
    // "<z/>" is 4 characters long, so its start is the end of the text less 4: all 200,000
    // openings must be matched by their closings.
    EXPECT_EQ(XmlScan::Skip(nested.c_str()), nested.c_str() + nested.size() - 4);

    std::string elements = "<r>";
    // Nests elements and, within each, one declaration inside another, so both kinds of depth are
    // tried in a search by path.
    for (int i = 0; i < kDepth; ++i) elements += "<e><!x<!y>>";
    for (int i = 0; i < kDepth; ++i) elements += "</e>";
    elements += "<z>found</z></r>";
    EXPECT_EQ(TextAt(elements.c_str(), "r.z"), "found");
}
