/*
 * Builds property lists as a tree of PlistItem values and serialises that tree to binary or XML
 * bytes. The binary path flattens the tree into numbered objects, children before parents, then
 * lays them out behind the magic and records where each one starts, so the offset table and
 * trailer can only be written last. The XML path walks the same tree once and appends text
 * directly. Neither path changes the tree, so one item can be written in both forms.
 */
#pragma once
// Property lists written by the tests' own writers, in both published formats, including the
// kinds the engine's writer never writes (dates, data, UTF-16 strings, 4-byte reals, integers
// of every width), for the reader's tests and the fuzz seeds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

// Declared ahead because items and entries contain each other: PlistItem holds a vector of
// entries, and PlistEntry holds an item by value. A vector member accepts the incomplete type, but
// code using its elements must come after both structs, which is why the factories are defined
// further down.
struct PlistEntry;

// A tagged value: kind decides which of the fields below is read, and the rest keep their
// defaults. The factories keep tag and field in step, so prefer them to filling an item by hand.
struct PlistItem {
    enum class Kind { Dict, Array, String, Utf16String, Integer, Real32, Real64, True, False, Date, Data };

    Kind kind = Kind::String;
    std::string text;                                        // String, Data (bytes)
    std::u16string text16;                                   // Utf16String
    int64_t integer = 0;                                     // Integer
    double real = 0.0;                                       // Real32, Real64, Date
    // A vector rather than a map, so entries are written in the order given and repeated keys are
    // kept.
    std::vector<PlistEntry> entries;                         // Dict
    std::vector<PlistItem> elements;                         // Array

    static PlistItem Dict(std::vector<PlistEntry> entries);
    static PlistItem Array(std::vector<PlistItem> elements);
    static PlistItem String(std::string text);
    static PlistItem Utf16(std::u16string text);
    static PlistItem Integer(int64_t value);
    static PlistItem Real(double value, bool single = false);
    static PlistItem Bool(bool value);
    static PlistItem Date(double secondsSince2001);
    static PlistItem Bytes(std::string bytes);
};

struct PlistEntry {
    std::string key;
    PlistItem value;
};

inline PlistItem PlistItem::Dict(std::vector<PlistEntry> entries) {
    PlistItem item;
    item.kind = Kind::Dict;
    item.entries = std::move(entries);
    return item;
}

inline PlistItem PlistItem::Array(std::vector<PlistItem> elements) {
    PlistItem item;
    item.kind = Kind::Array;
    item.elements = std::move(elements);
    return item;
}

inline PlistItem PlistItem::String(std::string text) {
    PlistItem item;
    // The kind is left alone because String is the default.
    item.text = std::move(text);
    return item;
}

inline PlistItem PlistItem::Utf16(std::u16string text) {
    PlistItem item;
    item.kind = Kind::Utf16String;
    item.text16 = std::move(text);
    return item;
}

inline PlistItem PlistItem::Integer(int64_t value) {
    PlistItem item;
    item.kind = Kind::Integer;
    item.integer = value;
    return item;
}

inline PlistItem PlistItem::Real(double value, bool single) {
    PlistItem item;
    // Only the tag differs here; the value stays a double until the binary writer narrows it to a
    // float.
    item.kind = single ? Kind::Real32 : Kind::Real64;
    item.real = value;
    return item;
}

inline PlistItem PlistItem::Bool(bool value) {
    PlistItem item;
    item.kind = value ? Kind::True : Kind::False;
    return item;
}

inline PlistItem PlistItem::Date(double secondsSince2001) {
    PlistItem item;
    item.kind = Kind::Date;
    item.real = secondsSince2001;
    return item;
}

inline PlistItem PlistItem::Bytes(std::string bytes) {
    PlistItem item;
    item.kind = Kind::Data;
    item.text = std::move(bytes);
    return item;
}

namespace PlistWriting {

// Most significant byte first: 0x1234 at width 2 gives 12 34. Bits above the width are dropped, so
// the caller picks a width that fits.
inline void PutBigEndian(std::string* out, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (i * 8)) & 0xFF));
}

// Smallest of the widths 1, 2, 4 and 8 that holds the value: 255 takes 1 byte, 256 takes 2 and
// 65536 takes 4.
inline int WidthOf(uint64_t value) { return value < 0x100 ? 1 : value < 0x10000 ? 2 : value < 0x100000000ull ? 4 : 8; }

// The format stores an integer's width as a power of two, so 4 bytes are written as 2. Expects a
// width that WidthOf returns.
inline int PowerOf(int width) { return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3; }

// The low half of the marker byte holds counts up to 14; 15 there means that an integer object
// with the real count follows. For type 5, a count of 3 gives 53, while 300 gives 5F 11 01 2C.
inline void PutMarkerAndCount(std::string* out, uint8_t type, uint64_t count) {
    if (count < 15) {
        out->push_back(static_cast<char>((type << 4) | count));
        return;
    }
    out->push_back(static_cast<char>((type << 4) | 0x0F));
    const int width = WidthOf(count);
    out->push_back(static_cast<char>(0x10 | PowerOf(width)));
    PutBigEndian(out, count, width);
}

// An object's position in objects is its reference number, so finished objects must not be
// reordered or removed. With refSize 2, references reach 65535, which limits a list to 65536
// objects.
struct BinaryWriter {
    std::vector<std::string> objects;
    int refSize = 2;

    // Writes the item's children first, then the item; returns its index.
    uint64_t Add(const PlistItem& item) {
        // Local to each call because Add recurses: children push their own finished bodies into
        // objects while the parent's is still being built.
        std::string body;
        switch (item.kind) {
        case PlistItem::Kind::Dict: {
            std::vector<uint64_t> keys;
            std::vector<uint64_t> values;
            for (const PlistEntry& entry : item.entries) {
                // Each key becomes a string object of its own, even when the same key was written
                // before; nothing is shared between dictionaries.
                keys.push_back(Add(PlistItem::String(entry.key)));
                values.push_back(Add(entry.value));
            }
            PutMarkerAndCount(&body, 0xD, keys.size());
            // All key references come before all value references, not in pairs. A dictionary with
            // "a" set to 1 stores "a" as object 0, 1 as object 1 and itself as object 2: D1 00 00
            // 00 01.
            for (uint64_t ref : keys) PutBigEndian(&body, ref, refSize);
            for (uint64_t ref : values) PutBigEndian(&body, ref, refSize);
            break;
        }
        case PlistItem::Kind::Array: {
            std::vector<uint64_t> refs;
            for (const PlistItem& element : item.elements) refs.push_back(Add(element));
            PutMarkerAndCount(&body, 0xA, refs.size());
            for (uint64_t ref : refs) PutBigEndian(&body, ref, refSize);
            break;
        }
        case PlistItem::Kind::String:
            PutMarkerAndCount(&body, 0x5, item.text.size());
            body += item.text;
            break;
        case PlistItem::Kind::Utf16String:
            // The count is in 16-bit units, not bytes or characters, so a surrogate pair counts as
            // two.
            PutMarkerAndCount(&body, 0x6, item.text16.size());
            for (char16_t unit : item.text16) PutBigEndian(&body, unit, 2);
            break;
        case PlistItem::Kind::Integer: {
            // Shorter integers are read as unsigned in this format, so a negative value takes the
            // full 8 bytes: 200 becomes 10 C8, while -1 becomes 13 and eight FF bytes.
            const int width = item.integer < 0 ? 8 : WidthOf(static_cast<uint64_t>(item.integer));
            body.push_back(static_cast<char>(0x10 | PowerOf(width)));
            PutBigEndian(&body, static_cast<uint64_t>(item.integer), width);
            break;
        }
        case PlistItem::Kind::Real32: {
            // Narrowed to float before its bits are taken; copying part of the double would give a
            // different number. 1.5 becomes 22 3F C0 00 00.
            const float value = static_cast<float>(item.real);
            uint32_t bits = 0;
            std::memcpy(&bits, &value, sizeof(bits));
            body.push_back(0x22);
            PutBigEndian(&body, bits, 4);
            break;
        }
        case PlistItem::Kind::Real64:
        case PlistItem::Kind::Date: {
            uint64_t bits = 0;
            // Dates and doubles share the same 8-byte layout and differ only in the marker.
            std::memcpy(&bits, &item.real, sizeof(bits));
            body.push_back(item.kind == PlistItem::Kind::Date ? 0x33 : 0x23);
            PutBigEndian(&body, bits, 8);
            break;
        }
        case PlistItem::Kind::True: body.push_back(0x09); break;
        case PlistItem::Kind::False: body.push_back(0x08); break;
        case PlistItem::Kind::Data:
            PutMarkerAndCount(&body, 0x4, item.text.size());
            body += item.text;
            break;
        }
        // Pushed only after the children, so the root is the last object and its index is the
        // highest.
        objects.push_back(body);
        return objects.size() - 1;
    }
};

// Quotes need no escaping because the text only ever lands between tags, never in an attribute.
inline void AppendXmlEscaped(std::string* out, const std::string& text) {
    for (char c : text) {
        if (c == '&') *out += "&amp;";
        else if (c == '<') *out += "&lt;";
        else if (c == '>') *out += "&gt;";
        else *out += c;
    }
}

inline void AppendXmlItem(std::string* out, const PlistItem& item) {
    switch (item.kind) {
    case PlistItem::Kind::Dict:
        *out += "<dict>";
        for (const PlistEntry& entry : item.entries) {
            *out += "<key>";
            AppendXmlEscaped(out, entry.key);
            *out += "</key>";
            AppendXmlItem(out, entry.value);
        }
        *out += "</dict>";
        break;
    case PlistItem::Kind::Array:
        *out += "<array>";
        for (const PlistItem& element : item.elements) AppendXmlItem(out, element);
        *out += "</array>";
        break;
    case PlistItem::Kind::String:
        *out += "<string>";
        AppendXmlEscaped(out, item.text);
        *out += "</string>";
        break;
    case PlistItem::Kind::Utf16String: {
        // Every character as a reference, surrogate pairs joined.
        *out += "<string>";
        for (size_t i = 0; i < item.text16.size(); ++i) {
            uint32_t c = item.text16[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < item.text16.size()) {
                // Joins the two halves of a pair, and the increment skips the second: D83D DE00
                // gives 10000 + F400 + 200 = 1F600, written as one reference.
                c = 0x10000 + ((c - 0xD800) << 10) + (item.text16[++i] - 0xDC00);
            }
            char reference[16];
            std::snprintf(reference, sizeof(reference), "&#x%X;", static_cast<unsigned>(c));
            *out += reference;
        }
        *out += "</string>";
        break;
    }
    case PlistItem::Kind::Integer: *out += "<integer>" + std::to_string(item.integer) + "</integer>"; break;
    case PlistItem::Kind::Real32:
    // XML has one real element for both widths. 17 significant digits are enough to read back the
    // same double, so 0.1 appears as 0.10000000000000001.
    case PlistItem::Kind::Real64: {
        char text[64];
        std::snprintf(text, sizeof(text), "%.17g", item.real);
        *out += std::string("<real>") + text + "</real>";
        break;
    }
    case PlistItem::Kind::True: *out += "<true/>"; break;
    case PlistItem::Kind::False: *out += "<false/>"; break;
    case PlistItem::Kind::Date: *out += "<date>2001-01-01T00:00:00Z</date>"; break;
    case PlistItem::Kind::Data: *out += "<data>QUJD</data>"; break;
    }
}

} // namespace PlistWriting

// The binary form ("bplist00"): objects children first, 2-byte references, then the offset
// table and the trailer.
inline std::string BinaryPlist(const PlistItem& root) {
    PlistWriting::BinaryWriter writer;
    const uint64_t top = writer.Add(root);
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (const std::string& object : writer.objects) {
        // Taken before the object is appended, so it marks the object's first byte; the first is
        // 8, just past the magic.
        offsets.push_back(out.size());
        out += object;
    }
    const uint64_t tableOffset = out.size();
    // The table starts after every object, so a width that holds its offset holds each entry too.
    // A lone string "abc" takes bytes 8 to 11, putting the table at 12 with 1-byte entries.
    const int offsetSize = PlistWriting::WidthOf(tableOffset);
    for (uint64_t offset : offsets) PlistWriting::PutBigEndian(&out, offset, offsetSize);
    // The trailer is 32 bytes and must end the data, since readers locate it from the end: six
    // zero bytes, the two widths, then the object count, root index and table offset at 8 bytes
    // each.
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(writer.refSize));
    PlistWriting::PutBigEndian(&out, writer.objects.size(), 8);
    PlistWriting::PutBigEndian(&out, top, 8);
    PlistWriting::PutBigEndian(&out, tableOffset, 8);
    return out;
}

// The XML form, with the header the format publishes (without the document type).
inline std::string XmlPlist(const PlistItem& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    PlistWriting::AppendXmlItem(&out, root);
    out += "\n</plist>\n";
    return out;
}

} // namespace TestSupport
