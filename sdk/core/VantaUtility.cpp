/*
 * Gathers stateless conversions between text, bytes and JSON values, plus a loader for files in
 * the documents or caches folder. The character checks share one path: the value must be a
 * non-empty string, its UTF-8 is decoded to code points, and a test runs on each. Malformed input
 * is reported by an empty, null or absent result, and JsonCpp's nesting exception is caught here.
 */
#include "sdk/core/VantaUtility.h"

#include "sdk/core/VantaLog.h"

#include "data/io/AppFolders.h"
#include "data/io/Md5.h"
#include "data/io/Sha256.h"

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <ctime>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <memory>

namespace Zazi::Vanta {

namespace {

// The code points of the digit zero of every decimal-digit run (general category Nd); each run
// holds the ten digits from its zero on.
constexpr uint32_t kDecimalZeros[] = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60,
    0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

// Finds the last run that starts at or before c and checks that c lies within its ten digits. For
// 0x35 the run starts at 0x30 and the distance 5 passes; for 0x41 the distance 17 fails. The
// binary search needs the table in ascending order.
bool IsDecimalDigit(uint32_t c) {
    const uint32_t* next = std::upper_bound(std::begin(kDecimalZeros), std::end(kDecimalZeros), c);
    // Below 0x30 there is no earlier run, and the first test keeps next - 1 inside the table.
    return next != std::begin(kDecimalZeros) && c - *(next - 1) < 10;
}

// The letters of every script, from the C library's Unicode character classes; its "alpha" class
// also holds the decimal digits of other scripts, which are no letters.
bool IsLetter(uint32_t c) {
    // Created once, on first use, and kept for the life of the process, so the check doesn't
    // depend on the locale the program has set.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Without that locale only ASCII letters count. Setting bit 0x20 folds case: 0x41 "A" becomes
    // 0x61 "a".
    if (!unicode) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    return iswalpha_l(static_cast<wint_t>(c), unicode) != 0 && !IsDecimalDigit(c);
}

// Decodes UTF-8 into code points; false for malformed text.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        uint32_t c = 0;
        size_t length = 0;
        if (lead < 0x80) {
            c = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            c = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            c = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            c = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += length;
    }
    return true;
}

template <typename Test>
bool AllCharacters(const ::Json::Value& value, Test test) {
    // Rules out the empty string, for which all_of would answer true.
    if (!VantaUtility::validString(value)) return false;
    std::vector<uint32_t> characters;
    if (!DecodeUtf8(value.asString(), characters)) return false;
    return std::all_of(characters.begin(), characters.end(), test);
}

// Writes the high half of each byte first, so 0xAF becomes "af".
std::string Hex(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

bool VantaUtility::validString(const ::Json::Value& value) { return value.isString() && !value.asString().empty(); }

// The type is tested first because asString() would turn the number 5 into "5" and throws for an
// object or array.
std::string VantaUtility::safeString(const ::Json::Value& value) { return value.isString() ? value.asString() : std::string(); }

bool VantaUtility::isOnlyDecimalCharacters(const ::Json::Value& value) { return AllCharacters(value, IsDecimalDigit); }

bool VantaUtility::isOnlyAlphanumericCharacters(const ::Json::Value& value) {
    return AllCharacters(value, [](uint32_t c) { return IsLetter(c) || IsDecimalDigit(c); });
}

bool VantaUtility::isOnlyLetterCharacters(const ::Json::Value& value) { return AllCharacters(value, IsLetter); }

::Json::Value VantaUtility::convertJSONStringToObject(const std::string& text) {
    ::Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Text after the first value, as in "{} x", makes the parse fail.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = false;
    builder["stackLimit"] = 256;
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    ::Json::Value value;
    std::string errors;
    // The reader throws, rather than fails, on nesting past its stack limit.
    try {
        // A failed parse may leave a partly filled value, so a fresh null is returned instead.
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return ::Json::Value();
    } catch (const ::Json::Exception&) {
        return ::Json::Value();
    }
    // A bare true or false parses but is returned as null, just like a failure.
    if (value.isObject() || value.isArray() || value.isString() || value.isNumeric()) return value;
    return ::Json::Value();
}

std::optional<std::string> VantaUtility::convertObjectToJSONString(const ::Json::Value& value) {
    if (!value.isObject() && !value.isArray() && !value.isString()) return std::nullopt;
    ::Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return ::Json::writeString(builder, value);
}

std::string VantaUtility::getUTCDateStringFormat(std::optional<std::chrono::system_clock::time_point> date) {
    if (!date) return std::string();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*date);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    // tm counts years from 1900 and months from 0, hence the two offsets: the epoch, with year 70
    // and month 0, gives "19700101_000000".
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string VantaUtility::MD5HashString(const std::string& text) {
    uint8_t digest[Md5DigestSize];
    ComputeMd5Digest(text.data(), text.size(), digest);
    return Hex(digest, sizeof digest);
}

std::string VantaUtility::SHA256HashString(const std::string& text) {
    Sha256Context context;
    Sha256Init(&context);
    Sha256Update(&context, text.data(), text.size());
    uint8_t digest[Sha256DigestSize];
    Sha256Final(&context, digest);
    return Hex(digest, sizeof digest);
}

// Four characters of six bits fill a 24-bit group that yields three bytes. Each cast keeps the low
// eight bits, so the shifts need no mask.
std::vector<uint8_t> VantaUtility::base64DataFromString(const char* text) {
    std::vector<uint8_t> bytes;
    if (!text) return bytes;
    uint32_t group = 0;
    int collected = 0;
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '=') {
            // Two characters hold 12 bits, of which the last four are padding: "TQ==" gives 19 <<
            // 6 | 16 = 1232, and 1232 >> 4 is 77, "M". With three characters, 18 bits give two
            // bytes. Fewer than two hold no whole byte.
            if (collected == 2) bytes.push_back(static_cast<uint8_t>(group >> 4));
            if (collected == 3) {
                bytes.push_back(static_cast<uint8_t>(group >> 10));
                bytes.push_back(static_cast<uint8_t>(group >> 2));
            }
            return bytes;
        }
        const int value = Base64Value(c);
        // Line breaks and spaces therefore don't disturb a group.
        if (value < 0) continue;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++collected == 4) {
            bytes.push_back(static_cast<uint8_t>(group >> 16));
            bytes.push_back(static_cast<uint8_t>(group >> 8));
            bytes.push_back(static_cast<uint8_t>(group));
            group = 0;
            collected = 0;
        }
    }
    return bytes;
}

std::string VantaUtility::base64StringFromData(const std::vector<uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return text;
}

// An embedded zero byte is refused as well, since it would end the path early when the file is
// opened.
bool VantaUtility::isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::vector<uint8_t>> VantaUtility::ipspLoadDataWithKey(const std::string& name, bool fromCacheDir) {
    if (name.empty()) return std::nullopt;
    // Legacy files sit directly in their folder: a name that would leave it names no such file.
    if (!isPlainFileName(name)) return std::nullopt;
    kelvstl::string folder;
    const bool found = fromCacheDir ? IO::GetCachesFolderPath(folder) : IO::GetDocumentsFolderPath(folder);
    std::string path = found ? std::string(folder.c_str()) : std::string();
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    std::ifstream in(path, std::ios::binary);
    // Without a folder the path is the bare name, which would resolve against the working
    // directory, so the folder result counts as much as the stream.
    if (!found || !in) {
        VantaLog::getComponent().writeMessage(kVantaLogDebug, "No IPSP data loaded: \"%s\", from path: %s.", name.c_str(),
                                              path.c_str());
        return std::nullopt;
    }
    // An existing but empty file gives an empty vector, which differs from the absent result
    // above.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    VantaLog::getComponent().writeMessage(kVantaLogDebug, "Loaded IPSP data: \"%s\", size: %d, from path: %s.", name.c_str(),
                                          static_cast<int>(bytes.size()), path.c_str());
    return bytes;
}

std::string VantaUtility::formatV(const char* format, va_list args) {
    if (!format) return std::string();
    char small[512];
    va_list copy;
    // Formatting uses up an argument list, so the first pass works on a copy and leaves args for a
    // second one.
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) return std::string();
    // The count excludes the terminator: 511 characters fit in the small buffer, while 512 need
    // the second pass with 513 bytes.
    if (static_cast<size_t>(needed) < sizeof small) return std::string(small, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
    return text;
}

} // namespace Zazi::Vanta
