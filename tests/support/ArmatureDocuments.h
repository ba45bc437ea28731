#pragma once
// One armature ("rivori": three bones, two movements, two texture regions) written in the three
// forms of armature files from a single description: the XML form (y down, angles in degrees,
// pivots in pixels), the JSON form (data version 0.1: key frames carry their lengths) and the
// binary JSON form, made from the JSON text by the asset generator's encoder. All three describe
// the same records; the tests load them and compare, and the fuzz seeds start from them.
//
// The description keeps clear of what only one form can say: no bone set-up pose or skin offset
// (XML has none), no colour (JSON below version 1.1 has none), and no animated child whose parent
// moves in the same movement (XML re-expresses those frames in the parent's space).
#include "BinaryJsonWriter.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"

#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct ArmatureDocFrame {
    float x;
    // Up, as the records hold it; the XML form writes it negated.
    float y;
    // As the XML form writes them; the records hold x degrees times 0.017453292 and y degrees
    // times -0.017453292.
    int skewXDegrees;
    int skewYDegrees;
    float scaleX;
    float scaleY;
    int duration;
    int displayIndex;
    int zOrder;
    // 0 for the default blending; 8 for (source alpha, one).
    int blendMode;
    int easing;
    bool tween;
    const char* event;
};

struct ArmatureDocTrack {
    const char* bone;
    // As the records hold it; the XML form writes it plus 1 when that is positive.
    float delay;
    std::vector<ArmatureDocFrame> frames;
};

struct ArmatureDocMovement {
    const char* name;
    int duration;
    int durationTo;
    int durationTween;
    bool loop;
    int easing;
    std::vector<ArmatureDocTrack> tracks;
};

struct ArmatureDocDisplay {
    const char* name;
    bool nestedArmature;
};

struct ArmatureDocBone {
    const char* name;
    const char* parent;
    int zOrder;
    std::vector<ArmatureDocDisplay> displays;
};

struct ArmatureDocTexture {
    const char* name;
    // The XML form's pixels; the records hold pivotX = pX / width, pivotY = (height - pY) / height.
    float pX, pY, width, height;
    // In record order (y up); the XML form writes y negated, the JSON form the list reversed.
    std::vector<std::pair<float, float>> contour;
};

struct ArmatureDoc {
    const char* name = "rivori";
    std::vector<ArmatureDocBone> bones;
    std::vector<ArmatureDocMovement> movements;
    std::vector<ArmatureDocTexture> textures;
};

inline ArmatureDoc RivoriArmature() {
    ArmatureDoc doc;
    doc.bones = {
        {"body", "", 0, {{"body.png", false}, {"spark", true}}},
        {"arm", "body", 1, {{"arm.png", false}}},
        {"shadow", "", -1, {}},
    };
    // 170 then -170 degrees: the second is closer to the first by the other way round, so the
    // readers turn the first by a whole turn.
    doc.movements = {
        {"walk", 24, 4, 20, true, 0,
         {{"body", 0.5f,
           {{2, 3, 30, 30, 1.5f, 0.5f, 6, 0, 0, 8, 3, true, "step"},
            {4, -1, 170, -20, 1, 1, 6, 1, 2, 0, 0, true, ""},
            {-3, 0.5f, -170, 10, 2, 2, 1, 1, 0, 0, 0, false, "land"}}},
          {"shadow", -0.25f, {{0, -2, 0, 0, 1.25f, 1, 12, 0, 0, 0, 0, true, ""}}}}},
        {"wave", 10, 0, 0, false, 5,
         {{"arm", 0.0f, {{1, 0, 0, 0, 1, 1, 4, 0, 0, 0, 0, true, ""}, {-2, 1.5f, 0, 45, 1, 1, 6, 0, 0, 0, 0, true, "wave"}}}}},
    };
    doc.textures = {
        {"body", 10, 10, 40, 40, {{5, -7}, {1, 2}, {3, -4}}},
        {"arm", 20, 10, 40, 20, {}},
    };
    return doc;
}

// Exactly the float's value, so that text readers get the same float back.
inline std::string ArmatureDocNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline float ArmatureDocSkewX(int degrees) { return static_cast<float>(degrees) * 0.017453292f; }
inline float ArmatureDocSkewY(int degrees) { return static_cast<float>(degrees) * -0.017453292f; }

// From tool version 2.0 the XML form names positions and pivots with the "palo2d_" prefix.
inline std::string ArmatureXml(const ArmatureDoc& doc, const std::string& toolVersion = "1.9") {
    const bool prefixed = std::stod(toolVersion) >= 2.0;
    const std::string px = prefixed ? "palo2d_" : "";
    const auto n = [](double value) { return ArmatureDocNumber(value); };
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<skeleton name=\"" + std::string(doc.name) +
                      "\" version=\"" + toolVersion + "\">\n<armatures>\n<armature name=\"" + doc.name + "\">\n";
    for (const ArmatureDocBone& bone : doc.bones) {
        xml += "<b name=\"" + std::string(bone.name) + "\"";
        if (*bone.parent) xml += " parent=\"" + std::string(bone.parent) + "\"";
        xml += " z=\"" + std::to_string(bone.zOrder) + "\">";
        for (const ArmatureDocDisplay& display : bone.displays) {
            xml += "<d name=\"" + std::string(display.name) + "\" isArmature=\"" + (display.nestedArmature ? "1" : "0") + "\"/>";
        }
        xml += "</b>\n";
    }
    xml += "</armature>\n</armatures>\n<animations>\n<animation name=\"" + std::string(doc.name) + "\">\n";
    for (const ArmatureDocMovement& movement : doc.movements) {
        xml += "<mov name=\"" + std::string(movement.name) + "\" dr=\"" + std::to_string(movement.duration) + "\" to=\"" +
               std::to_string(movement.durationTo) + "\" drTW=\"" + std::to_string(movement.durationTween) + "\" lp=\"" +
               (movement.loop ? "1" : "0") + "\" twE=\"" + std::to_string(movement.easing) + "\">\n";
        for (const ArmatureDocTrack& track : movement.tracks) {
            const float delay = track.delay + 1.0f > 0.0f ? track.delay + 1.0f : track.delay;
            xml += "<b name=\"" + std::string(track.bone) + "\" dl=\"" + n(delay) + "\">\n";
            for (const ArmatureDocFrame& f : track.frames) {
                xml += "<f " + px + "x=\"" + n(f.x) + "\" " + px + "y=\"" + n(-f.y) + "\" kX=\"" +
                       std::to_string(f.skewXDegrees) + "\" kY=\"" + std::to_string(f.skewYDegrees) + "\" cX=\"" +
                       n(f.scaleX) + "\" cY=\"" + n(f.scaleY) + "\" dr=\"" + std::to_string(f.duration) + "\" dI=\"" +
                       std::to_string(f.displayIndex) + "\" z=\"" + std::to_string(f.zOrder) + "\" twE=\"" +
                       std::to_string(f.easing) + "\" tweenFrame=\"" + (f.tween ? "true" : "false") + "\"";
                if (f.blendMode) xml += " bd=\"" + std::to_string(f.blendMode) + "\"";
                if (*f.event) xml += " evt=\"" + std::string(f.event) + "\"";
                xml += "/>\n";
            }
            xml += "</b>\n";
        }
        xml += "</mov>\n";
    }
    xml += "</animation>\n</animations>\n<TextureAtlas name=\"" + std::string(doc.name) + "\">\n";
    for (const ArmatureDocTexture& texture : doc.textures) {
        xml += "<SubTexture name=\"" + std::string(texture.name) + "\" " + px + "pX=\"" + n(texture.pX) + "\" " + px +
               "pY=\"" + n(texture.pY) + "\" width=\"" + n(texture.width) + "\" height=\"" + n(texture.height) + "\">";
        if (!texture.contour.empty()) {
            xml += "<con>";
            for (const auto& vertex : texture.contour) {
                xml += "<con_vt x=\"" + n(vertex.first) + "\" y=\"" + n(-vertex.second) + "\"/>";
            }
            xml += "</con>";
        }
        xml += "</SubTexture>\n";
    }
    xml += "</TextureAtlas>\n</skeleton>\n";
    return xml;
}

// The armature object's members keep the order the binary form reads by place: something
// first, then the version, the name and the bones.
inline std::string ArmatureJson(const ArmatureDoc& doc) {
    const auto n = [](double value) { return ArmatureDocNumber(value); };
    const auto q = [](const std::string& text) { return "\"" + text + "\""; };
    std::string json = "{\"content_scale\": 1, \"armature_data\": [{\"strVersion\": \"0.1\", \"version\": 0.1, \"name\": " +
                       q(doc.name) + ", \"bone_data\": [";
    for (size_t i = 0; i < doc.bones.size(); ++i) {
        const ArmatureDocBone& bone = doc.bones[i];
        json += std::string(i ? ", " : "") + "{\"name\": " + q(bone.name) + ", \"parent\": " + q(bone.parent) +
                ", \"z\": " + std::to_string(bone.zOrder) + ", \"display_data\": [";
        for (size_t d = 0; d < bone.displays.size(); ++d) {
            const ArmatureDocDisplay& display = bone.displays[d];
            json += std::string(d ? ", " : "") + "{\"name\": " + q(display.name) + ", \"displayType\": " +
                    (display.nestedArmature ? "1}" : "0, \"skin_data\": []}");
        }
        json += "]}";
    }
    json += "]}], \"animation_data\": [{\"name\": " + q(doc.name) + ", \"mov_data\": [";
    for (size_t m = 0; m < doc.movements.size(); ++m) {
        const ArmatureDocMovement& movement = doc.movements[m];
        json += std::string(m ? ", " : "") + "{\"name\": " + q(movement.name) + ", \"dr\": " +
                std::to_string(movement.duration) + ", \"to\": " + std::to_string(movement.durationTo) +
                ", \"drTW\": " + std::to_string(movement.durationTween) + ", \"lp\": " + (movement.loop ? "true" : "false") +
                ", \"twE\": " + std::to_string(movement.easing) + ", \"sc\": 1, \"mov_bone_data\": [";
        for (size_t t = 0; t < movement.tracks.size(); ++t) {
            const ArmatureDocTrack& track = movement.tracks[t];
            json += std::string(t ? ", " : "") + "{\"name\": " + q(track.bone) + ", \"dl\": " + n(track.delay) +
                    ", \"frame_data\": [";
            for (size_t i = 0; i < track.frames.size(); ++i) {
                const ArmatureDocFrame& f = track.frames[i];
                json += std::string(i ? ", " : "") + "{\"x\": " + n(f.x) + ", \"y\": " + n(f.y) + ", \"kX\": " +
                        n(ArmatureDocSkewX(f.skewXDegrees)) + ", \"kY\": " + n(ArmatureDocSkewY(f.skewYDegrees)) +
                        ", \"cX\": " + n(f.scaleX) + ", \"cY\": " + n(f.scaleY) + ", \"z\": " + std::to_string(f.zOrder) +
                        ", \"twE\": " + std::to_string(f.easing) + ", \"dI\": " + std::to_string(f.displayIndex) +
                        ", \"tweenFrame\": " + (f.tween ? "true" : "false") + ", \"dr\": " + std::to_string(f.duration);
                if (f.blendMode == 8) json += ", \"bd_src\": 770, \"bd_dst\": 1";
                if (*f.event) json += ", \"evt\": " + q(f.event);
                json += "}";
            }
            json += "]}";
        }
        json += "]}";
    }
    json += "]}], \"texture_data\": [";
    for (size_t i = 0; i < doc.textures.size(); ++i) {
        const ArmatureDocTexture& texture = doc.textures[i];
        json += std::string(i ? ", " : "") + "{\"name\": " + q(texture.name) + ", \"pX\": " +
                n(texture.pX / texture.width) + ", \"pY\": " + n((texture.height - texture.pY) / texture.height) +
                ", \"contour_data\": [";
        if (!texture.contour.empty()) {
            json += "{\"vertex\": [";
            for (size_t v = texture.contour.size(); v-- > 0;) {
                json += "{\"x\": " + n(texture.contour[v].first) + ", \"y\": " + n(texture.contour[v].second) + "}" +
                        (v ? ", " : "");
            }
            json += "]}";
        }
        json += "]}";
    }
    json += "]}";
    return json;
}

// The binary JSON form of a JSON text, by the asset generator's encoder; empty when the text
// does not read.
inline std::string ArmatureBinaryOf(const std::string& json, bool compressed) {
    Zazi::Json::JsonDomDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, json.data(), json.size(), true);
    if (document.mElements.empty()) return std::string();
    return AssetGen::BinaryJsonBytes(*document.mElements.front(), compressed);
}

} // namespace TestSupport
