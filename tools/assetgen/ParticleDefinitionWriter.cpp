/*
 * Builds a particle definition as an ordered list of key and value entries and turns it into
 * property list XML. The chained setters fill the list, ParticleDefinitionPlist walks it from
 * front to back, and the order of the calls therefore becomes the order of the keys in the output.
 * A texture travels as text: the picture is written as PNG, compressed by GzipBytes, encoded by
 * Base64Text and stored like other text entries.
 */
#include "ParticleDefinitionWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace AssetGen {

namespace {

// One pass over the input, so the ampersands it writes are not escaped a second time: a<b becomes
// a&lt;b. Quotes stay as they are because the result is placed between tags, not inside an
// attribute.
std::string ParticleXmlText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Removing the key first keeps it unique, but it also means that setting a key again moves it to
// the end of the list instead of keeping its old place.
ParticleDefinition& ParticleDefinition::Number(const std::string& key, double value) {
    Without(key);
    mEntries.push_back({key, false, value, {}});
    return *this;
}

ParticleDefinition& ParticleDefinition::Text(const std::string& key, const std::string& value) {
    Without(key);
    mEntries.push_back({key, true, 0, value});
    return *this;
}

ParticleDefinition& ParticleDefinition::Without(const std::string& key) {
    mEntries.erase(std::remove_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.mKey == key; }),
                   mEntries.end());
    return *this;
}

ParticleDefinition& ParticleDefinition::EmbeddedTexture(const Image& image) {
    return Text("textureImageData", Base64Text(GzipBytes(WritePng(image))));
}

// The numbers go through the writer's whole-number test, so 1 comes out as an integer element even
// where a neighbouring key holds a fraction.
ParticleDefinition GravityFountain() {
    ParticleDefinition d;
    d.Number("maxParticles", 50).Number("angle", 90).Number("angleVariance", 10).Number("duration", -1);
    d.Number("blendFuncSource", 770).Number("blendFuncDestination", 771);
    d.Number("startColorRed", 1).Number("startColorGreen", 1).Number("startColorBlue", 1).Number("startColorAlpha", 1);
    d.Number("finishColorRed", 1).Number("finishColorGreen", 0).Number("finishColorBlue", 0).Number("finishColorAlpha", 0);
    d.Number("startParticleSize", 10).Number("finishParticleSize", -1);
    d.Number("emitterType", 0).Number("gravityx", 0).Number("gravityy", -40);
    d.Number("speed", 60).Number("speedVariance", 5);
    d.Number("particleLifespan", 1).Number("particleLifespanVariance", 0);
    return d;
}

ParticleDefinition RadiusRing() {
    ParticleDefinition d;
    d.Number("maxParticles", 40).Number("angle", 0).Number("angleVariance", 180).Number("duration", -1);
    d.Number("blendFuncSource", 770).Number("blendFuncDestination", 1);
    d.Number("startColorRed", 0.2).Number("startColorGreen", 0.6).Number("startColorBlue", 1).Number("startColorAlpha", 1);
    d.Number("finishColorRed", 0.2).Number("finishColorGreen", 0.6).Number("finishColorBlue", 1).Number("finishColorAlpha", 1);
    d.Number("startParticleSize", 6).Number("finishParticleSize", 2);
    // Mode 1 comes with radius and rotation keys, where the fountain's mode 0 has gravity and
    // speed; neither definition carries the other mode's keys.
    d.Number("emitterType", 1).Number("maxRadius", 30).Number("minRadius", -1).Number("rotatePerSecond", 90);
    d.Number("particleLifespan", 2).Number("particleLifespanVariance", 0.5);
    return d;
}

std::string ParticleDefinitionPlist(const ParticleDefinition& definition) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const ParticleDefinition::Entry& entry : definition.mEntries) {
        out += "    <key>" + ParticleXmlText(entry.mKey) + "</key>\n";
        // The 1e15 bound keeps the cast to long long in range, and infinities and NaN never reach
        // it. So 50 is written as integer 50, while 0.2 goes through the nine-digit format as real
        // 0.2.
        if (entry.mIsText) {
            out += "    <string>" + ParticleXmlText(entry.mText) + "</string>\n";
        } else if (entry.mNumber == std::floor(entry.mNumber) && std::fabs(entry.mNumber) < 1e15) {
            out += "    <integer>" + std::to_string(static_cast<long long>(entry.mNumber)) + "</integer>\n";
        } else {
            char number[64];
            std::snprintf(number, sizeof number, "%.9g", entry.mNumber);
            out += std::string("    <real>") + number + "</real>\n";
        }
    }
    return out + "</dict>\n</plist>\n";
}

std::string GzipBytes(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
    // own wrapper.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized from deflateBound so that a single deflate call with Z_FINISH has room
    // for the whole stream; the bound needs the initialised stream, hence the order.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really written; total_out is read before the stream is torn
    // down.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string Base64Text(const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
    // Empty input passes through all branches and gives an empty string.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t stop bytes of 128 and above from being sign-extended and spilling
        // over the other two.
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63], out += kDigits[(v >> 6) & 63], out += kDigits[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = uint8_t(bytes[i]) << 16;
        out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63], out += "==";
    } else if (i + 2 == bytes.size()) {
        // Two bytes left give three digits and one pad: "Ma" is 0x4D6100, split into 19, 22 and 4,
        // hence "TWE=".
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += kDigits[v >> 18], out += kDigits[(v >> 12) & 63], out += kDigits[(v >> 6) & 63], out += '=';
    }
    return out;
}

} // namespace AssetGen
