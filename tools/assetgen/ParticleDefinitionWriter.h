#pragma once
// Particle definitions: the XML property list that particle systems read, with its keys in the
// order given, and optionally the texture carried inside as base64 text of gzip data of a PNG.
#include "ImageAssets.h"

#include <string>
#include <utility>
#include <vector>

namespace AssetGen {

struct ParticleDefinition {
    // Numbers are written as <real> (as <integer> when whole), texts as <string>.
    struct Entry {
        std::string mKey;
        bool mIsText = false;
        double mNumber = 0;
        std::string mText;
    };
    std::vector<Entry> mEntries;

    ParticleDefinition& Number(const std::string& key, double value);
    ParticleDefinition& Text(const std::string& key, const std::string& value);
    // Drops every entry of the key.
    ParticleDefinition& Without(const std::string& key);
    // "textureImageData": the picture as PNG, gzip-compressed and base64-encoded.
    ParticleDefinition& EmbeddedTexture(const Image& image);
};

// A small gravity-mode fountain: 50 particles living 1 s, 10 points in size, speed 60 upwards,
// gravity -40, white turning to clear red, emitting forever.
ParticleDefinition GravityFountain();
// A radius-mode ring: 40 particles circling at 30 points, turning 90 degrees per second.
ParticleDefinition RadiusRing();

std::string ParticleDefinitionPlist(const ParticleDefinition& definition);
std::string GzipBytes(const std::string& bytes);
std::string Base64Text(const std::string& bytes);

} // namespace AssetGen
