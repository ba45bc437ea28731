/*
 * Checks reading property lists from XML and binary, and writing them as XML. The tests describe a
 * tree of items, encode it with the support code or spell the bytes out, read it back and compare
 * the resulting values. Rejected input must end as a value of type NONE, never as a partly filled
 * one. The broken binaries are made by changing, cutting or assembling bytes, so they depend on
 * the format's layout: header, objects, offset table, 32-byte trailer.
 */
#include "palo/runtime/FileUtils.h"
#include "palo/runtime/PropertyList.h"
#include "support/PropertyListBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using palo2d::Value;
using palo2d::ValueMap;
using TestSupport::PlistItem;

// Every kind the reader maps, including those it leaves out.
PlistItem EveryKind() {
    // Fourteen entries, of which the date and the data are dropped on reading. The integers need
    // different widths in binary, from one byte for 7 to eight for 5000000000. The 40 letters and
    // the long key exceed 14, the largest count that fits in a binary marker byte. Changing the
    // number of entries means changing the 12 expected in two tests.
    return PlistItem::Dict({
        {"name", PlistItem::String("Tile & <Map>")},
        {"wide", PlistItem::Utf16(u"caf\u00E9 \U0001F600")},
        {"small", PlistItem::Integer(7)},
        {"medium", PlistItem::Integer(40000)},
        {"large", PlistItem::Integer(5000000000)},
        {"negative", PlistItem::Integer(-12)},
        {"half", PlistItem::Real(0.5, true)},
        {"third", PlistItem::Real(1.0 / 3.0)},
        {"yes", PlistItem::Bool(true)},
        {"no", PlistItem::Bool(false)},
        {"when", PlistItem::Date(1000.0)},
        {"blob", PlistItem::Bytes("ABC")},
        {"frames", PlistItem::Array({PlistItem::String("a.png"), PlistItem::Date(1.0), PlistItem::Integer(3),
                                     PlistItem::Dict({{"x", PlistItem::Integer(1)}})})},
        {"long key that needs a longer count field", PlistItem::String(std::string(40, 'q'))},
    });
}

// The success flag is dropped, so callers tell a failed read by the root's type being NONE.
Value Read(const std::string& bytes) {
    Value root;
    palo2d::ReadPropertyList(bytes.data(), bytes.size(), &root);
    return root;
}

// One tree goes through both encoders, so the formats must agree on all values; the type of "half"
// is the one difference allowed.
TEST(PaloPropertyList, ReadsBothFormatsWithTheEnginesTypeMapping) {
    const bool binary[] = {false, true};
    for (const bool isBinary : binary) {
        SCOPED_TRACE(isBinary ? "binary" : "XML");
        const std::string bytes = isBinary ? TestSupport::BinaryPlist(EveryKind()) : TestSupport::XmlPlist(EveryKind());
        const Value root = Read(bytes);
        ASSERT_EQ(root.getType(), Value::Type::MAP);
        const ValueMap& map = root.asValueMap();
        EXPECT_EQ(map.count("when"), 0u) << "dates are left out";
        EXPECT_EQ(map.count("blob"), 0u) << "data is left out";
        EXPECT_EQ(map.size(), 12u);
        EXPECT_EQ(map.at("name").asString(), "Tile & <Map>");
        // The first character becomes two bytes of UTF-8. The second is a surrogate pair in UTF-16
        // and must be joined into one four-byte sequence, not turned into two of three bytes.
        EXPECT_EQ(map.at("wide").asString(), "caf\xC3\xA9 \xF0\x9F\x98\x80");
        EXPECT_EQ(map.at("small").asInt(), 7);
        EXPECT_EQ(map.at("medium").asInt(), 40000);
        // 5000000000 - 4294967296 = 705032704.
        EXPECT_EQ(map.at("large").asInt(), static_cast<int>(5000000000 & 0xFFFFFFFF)) << "the low 32 bits";
        EXPECT_EQ(map.at("negative").asInt(), -12);
        // The truth values arrive as integers, so code that checks the type of a value read from a
        // file must not look for a boolean.
        EXPECT_EQ(map.at("yes").getType(), Value::Type::INTEGER);
        EXPECT_EQ(map.at("yes").asInt(), 1);
        EXPECT_EQ(map.at("yes").asString(), "1");
        EXPECT_EQ(map.at("no").asInt(), 0);
        // Binary stores the width of a real and a four-byte one stays a float. XML text carries no
        // width, so it is read as a double.
        EXPECT_EQ(map.at("half").getType(), isBinary ? Value::Type::FLOAT : Value::Type::DOUBLE);
        EXPECT_EQ(map.at("half").asFloat(), 0.5f);
        EXPECT_EQ(map.at("third").getType(), Value::Type::DOUBLE);
        EXPECT_EQ(map.at("third").asDouble(), 1.0 / 3.0);
        const palo2d::ValueVector& frames = map.at("frames").asValueVector();
        ASSERT_EQ(frames.size(), 3u) << "the date in the array is left out";
        EXPECT_EQ(frames[0].asString(), "a.png");
        // The 3 was third in the source; leaving out the date moves it to index 1.
        EXPECT_EQ(frames[1].asInt(), 3);
        EXPECT_EQ(frames[2].asValueMap().at("x").asInt(), 1);
        EXPECT_EQ(map.at("long key that needs a longer count field").asString().size(), 40u);
    }
}

TEST(PaloPropertyList, WrittenMapsReadBackTheSame) {
    ValueMap inner;
    inner["depth"] = Value(2);
    // The last value is empty and is dropped from the array too, so four entries come back as
    // three.
    palo2d::ValueVector list{Value("one"), Value(2.5), Value(false), Value()};
    ValueMap map;
    map["text"] = Value("a < b && c > d");
    map["float"] = Value(0.1f);
    map["double"] = Value(0.1);
    map["flag"] = Value(true);
    map["count"] = Value(-7);
    map["inner"] = Value(inner);
    map["list"] = Value(list);
    map["nothing"] = Value();

    const kelvstl::string xml = palo2d::WritePropertyListXml(map);
    const Value root = Read(std::string(xml.data(), xml.size()));
    const ValueMap& back = root.asValueMap();
    EXPECT_EQ(back.size(), 7u) << "the value with nothing in it is left out";
    EXPECT_EQ(back.at("text").asString(), "a < b && c > d");
    // The text is read as a double and narrowed here, so the writer must give enough digits for
    // 0.1f to come back bit for bit.
    EXPECT_EQ(back.at("float").asFloat(), 0.1f);
    EXPECT_EQ(back.at("double").asDouble(), 0.1);
    EXPECT_EQ(back.at("flag").getType(), Value::Type::INTEGER);
    EXPECT_EQ(back.at("count").asInt(), -7);
    EXPECT_EQ(back.at("inner").asValueMap().at("depth").asInt(), 2);
    ASSERT_EQ(back.at("list").asValueVector().size(), 3u);
    EXPECT_EQ(back.at("list").asValueVector()[1].asDouble(), 2.5);
    EXPECT_EQ(palo2d::WritePropertyListXml(back), palo2d::WritePropertyListXml(root.asValueMap()));
}

// Spaces around a number are ignored, a CDATA section joins the text after it into one string, and
// <dict/> and <array/> give empty containers, not missing values.
TEST(PaloPropertyList, DocumentTypesCommentsAndSpacingAreSkipped) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"plist.dtd\">\n"
        "<plist version=\"1.0\">\n<!-- frames -->\n<dict>\n\t<key>a</key>\n\t<integer> 12 </integer>\n"
        "\t<key>b</key><string><![CDATA[x<y]]> &amp; z</string>\n\t<key>c</key><dict/><key>d</key><array/>\n"
        "</dict>\n</plist>\n";
    const Value root = Read(document);
    ASSERT_EQ(root.getType(), Value::Type::MAP);
    EXPECT_EQ(root.asValueMap().at("a").asInt(), 12);
    EXPECT_EQ(root.asValueMap().at("b").asString(), "x<y & z");
    EXPECT_EQ(root.asValueMap().at("c").getType(), Value::Type::MAP);
    EXPECT_EQ(root.asValueMap().at("d").getType(), Value::Type::VECTOR);
}

TEST(PaloPropertyList, RootsOfTheOtherKindGiveEmptyResults) {
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const std::string array = TestSupport::XmlPlist(PlistItem::Array({PlistItem::Integer(1)}));
    // The function returns a map, so a well-formed list with an array at its root gives an empty
    // one. The binary document below goes through the same call, with no hint of its format.
    EXPECT_TRUE(files->getValueMapFromData(array.data(), static_cast<int>(array.size())).empty());
    const std::string binary = TestSupport::BinaryPlist(EveryKind());
    EXPECT_EQ(files->getValueMapFromData(binary.data(), static_cast<int>(binary.size())).size(), 12u);
    palo2d::FileUtils::destroyInstance();
}

TEST(PaloPropertyList, BrokenXmlGivesNothing) {
    // Some of these fail late: in the third, "a" is already read when the wrong closing tag comes,
    // and the result must still be nothing.
    const char* documents[] = {
        "",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",
        "<plist><dict><key>a</key><integer>1</integer></array></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>",
        "<plist><dict><key>a</key><real>x</real></dict></plist>",
        "<plist><dict><key>a</key><color>red</color></dict></plist>",
        "<plist><dict><key>a</key><string>x<b/></string></dict></plist>",
        "<plist><dict><key>a</key><true>yes</true></dict></plist>",
        "<plist><dict>text<key>a</key><integer>1</integer></dict></plist>",
        "<plist><dict><key>a</key><integer>1</integer></dict>",
        "<plist/>",
        "not xml at all",
    };
    for (const char* document : documents) {
        // Starts with a value, so the check for NONE shows that a failed read clears the output
        // and doesn't just leave it.
        Value root(5);
        EXPECT_FALSE(palo2d::ReadPropertyList(document, std::strlen(document), &root)) << document;
        EXPECT_EQ(root.getType(), Value::Type::NONE) << document;
    }
    std::string nested;
    // The tags are balanced, so depth is the one reason to refuse this document. Without a bound,
    // a recursive reader could run out of stack.
    for (int i = 0; i < 600; ++i) nested += "<array>";
    for (int i = 0; i < 600; ++i) nested += "</array>";
    EXPECT_FALSE(Read("<plist>" + nested + "</plist>").getType() == Value::Type::VECTOR) << "nesting is bounded";
}

TEST(PaloPropertyList, BrokenBinaryGivesNothing) {
    const std::string good = TestSupport::BinaryPlist(PlistItem::Dict({{"a", PlistItem::Array({PlistItem::Integer(1)})}}));
    ASSERT_EQ(Read(good).getType(), Value::Type::MAP);
    // The trailer is the last 32 bytes. Byte 6 is the size of a table offset and byte 7 that of an
    // object reference. Three big-endian 8-byte numbers follow: object count, top object and table
    // offset. Their low bytes are at 15, 23 and 31, which the rows change.
    const size_t trailer = good.size() - 32;
    struct Row {
        const char* name;
        size_t at;
        char value;
    };
    const Row rows[] = {
        {"offset size 0", trailer + 6, 0},
        {"reference size 9", trailer + 7, 9},
        {"no objects", trailer + 15, 0},
        {"top object past the count", trailer + 23, 9},
        {"table past the end", trailer + 31, static_cast<char>(0xF0)},
        {"an offset into the table", trailer - 1, static_cast<char>(trailer - 2)},
        {"an unknown marker", 8, static_cast<char>(0x70)},
    };
    for (const Row& row : rows) {
        // A fresh copy per row keeps the damage to one byte, so a failure points to one check.
        std::string bytes = good;
        bytes[row.at] = row.value;
        EXPECT_EQ(Read(bytes).getType(), Value::Type::NONE) << row.name;
    }
    // Covers all shorter lengths, from empty input to one missing byte. The trailer is found from
    // the end, so a cut makes other bytes take its place.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(Read(good.substr(0, cut)).getType(), Value::Type::NONE) << "cut at " << cut;
    }

    // An array that holds itself: object 0 is [ref 0].
    std::string cycle = "bplist00";
    // Marker for an array of one, then a two-byte reference to object 0. The length is passed
    // because the literal holds zero bytes, at which the string would otherwise end.
    cycle += std::string("\xA1\x00\x00", 3);
    // The offset table, at byte 11: object 0 starts at byte 8.
    cycle += std::string("\x08", 1);
    // Trailer with one-byte offsets and two-byte references, then one object, top object 0 and the
    // table at 11.
    cycle += std::string(6, '\0') + std::string("\x01\x02", 2);
    cycle += std::string(7, '\0') + '\x01' + std::string(8, '\0') + std::string(7, '\0') + '\x0B';
    EXPECT_EQ(Read(cycle).getType(), Value::Type::NONE);

    // Arrays sharing one array twice over thirty levels would be visited 2^30 times.
    std::string layers = "bplist00";
    std::string table;
    const int levels = 30;
    for (int i = 0; i < levels; ++i) {
        // Offsets are one byte here. The objects end at 8 + 1 + 29 * 3 = 96, so thirty levels fit;
        // many more would not.
        table += static_cast<char>(layers.size());
        if (i == 0) {
            layers += std::string("\xA0", 1);
        } else {
            layers += std::string("\xA2", 1);
            layers += static_cast<char>(i - 1);
            layers += static_cast<char>(i - 1);
        }
    }
    const size_t tableOffset = layers.size();
    layers += table;
    layers += std::string(6, '\0') + std::string("\x01\x01", 2);
    layers += std::string(7, '\0') + static_cast<char>(levels);
    // The top object is the last array, number 29. Nothing in the document is malformed or
    // circular, so the reader has to limit the work it does and not just detect loops.
    layers += std::string(7, '\0') + static_cast<char>(levels - 1);
    layers += std::string(7, '\0') + static_cast<char>(tableOffset);
    EXPECT_EQ(Read(layers).getType(), Value::Type::NONE);
}

} // namespace
