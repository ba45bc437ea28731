#pragma once
// One legacy UI screen ("pause panel": a panel holding a title label, a button, an image, a
// check box and a progress bar inside a second panel, with one animation over three of them)
// written in the three forms of JSON UI files from a single description: the older format
// (before 0.2.5.0, every option key flat), the newer format (image keys as resource objects) and
// the newer format's binary JSON form, made by the asset generator's encoder. The three build the
// same widget tree; the tests compare them and the fuzz seeds start from them.
//
// The description keeps to what both formats say alike: every key the newer readers give a
// default of their own is written, and children sit only in panels (the newer format places the
// children of other widgets from their parent's anchor point, the older one does not).
#include "BinaryJsonWriter.h"
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"

#include <cstdio>
#include <string>
#include <vector>

namespace TestSupport {

struct LegacyUiWidget {
    // The older format's class name; the newer format writes the same.
    const char* className;
    const char* name;
    int tag;
    int actionTag;
    float x;
    float y;
    float width;
    float height;
    float anchorX;
    float anchorY;
    float scaleX;
    float scaleY;
    float rotation;
    bool visible;
    int zOrder;
    int opacity;
    int red;
    int green;
    int blue;
    // A label's or button's text; empty for none.
    const char* text;
    // A progress bar's percent, a check box's state (0 or 1).
    int value;
    std::vector<LegacyUiWidget> children;
};

struct LegacyUiFrame {
    int frameId;
    int tweenType;
    // Each group written only when its flag is set.
    bool move;
    float x;
    float y;
    bool scale;
    float scaleX;
    float scaleY;
    bool rotate;
    float rotation;
    bool fade;
    int opacity;
    bool tint;
    int red;
    int green;
    int blue;
};

struct LegacyUiTrack {
    int actionTag;
    std::vector<LegacyUiFrame> frames;
};

struct LegacyUiAnimation {
    const char* name;
    bool loop;
    float unitTime;
    std::vector<LegacyUiTrack> tracks;
};

struct LegacyUiDoc {
    float designWidth;
    float designHeight;
    LegacyUiWidget root;
    std::vector<LegacyUiAnimation> animations;
};

inline LegacyUiDoc PausePanelUi() {
    LegacyUiWidget title{"Label", "title", 11, 2, 240, 280, 200, 40, 0.5f, 0.5f, 1.0f, 1.0f, 0, true, 2, 255, 250, 220, 30,
                         "PAUSED", 0, {}};
    LegacyUiWidget resume{"Button", "resume", 12, 3, 240, 180, 160, 48, 0.5f, 0.5f, 1.0f, 1.0f, 0, true, 1, 255, 255, 255, 255,
                          "RESUME", 0, {}};
    LegacyUiWidget icon{"ImageView", "icon", 13, 4, 60, 60, 32, 32, 0.0f, 0.0f, 2.0f, 2.0f, 15, true, 0, 200, 120, 200, 255,
                        "", 0, {}};
    LegacyUiWidget sound{"CheckBox", "sound", 14, 5, 40, 20, 24, 24, 0.5f, 0.5f, 1.0f, 1.0f, 0, false, 0, 255, 255, 255, 255,
                         "", 0, {}};
    LegacyUiWidget progress{"LoadingBar", "progress", 15, 6, 10, 10, 100, 12, 0.0f, 0.0f, 1.0f, 0.5f, 0, true, 3, 128, 10, 200, 90,
                            "", 40, {}};
    LegacyUiWidget box{"Panel", "box", 16, 7, 100, 40, 200, 120, 0.0f, 0.0f, 1.0f, 1.0f, 0, true, 4, 255, 255, 255, 255, "", 0,
                       {sound, progress}};
    LegacyUiWidget root{"Panel", "pause", 10, 1, 0, 0, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, 0, true, 0, 255, 255, 255, 255, "", 0,
                        {title, resume, icon, box}};
    LegacyUiFrame start{0, 0, true, 240, 300, true, 0.5f, 0.5f, false, 0, true, 0, false, 0, 0, 0};
    LegacyUiFrame middle{10, 4, true, 240, 280, true, 1.2f, 1.2f, true, 30, true, 255, true, 255, 200, 0};
    LegacyUiFrame end{30, 26, false, 0, 0, true, 1.0f, 1.0f, true, 0, false, 0, true, 250, 220, 30};
    LegacyUiFrame blink{5, 0, false, 0, 0, false, 0, 0, false, 0, true, 100, false, 0, 0, 0};
    LegacyUiFrame blinkBack{20, 2, false, 0, 0, false, 0, 0, false, 0, true, 255, false, 0, 0, 0};
    LegacyUiAnimation show{"show", false, 0.1f, {{2, {start, middle, end}}, {6, {blink, blinkBack}}}};
    LegacyUiAnimation pulse{"pulse", true, 0.05f, {{3, {LegacyUiFrame{0, 0, false, 0, 0, true, 1.0f, 1.0f, false, 0, false, 0, false, 0, 0, 0},
                                                       LegacyUiFrame{8, 3, false, 0, 0, true, 1.1f, 1.1f, false, 0, false, 0, false, 0, 0, 0}}}}};
    return LegacyUiDoc{480, 320, root, {show, pulse}};
}

namespace LegacyUiText {

inline std::string Number(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}
inline std::string Key(const char* key) { return std::string("\"") + key + "\":"; }
inline std::string Quote(const char* text) { return std::string("\"") + text + "\""; }
inline std::string Bool(bool value) { return value ? "true" : "false"; }

// The option keys both formats read alike.
inline std::string CommonOptions(const LegacyUiWidget& w) {
    std::string out;
    out += Key("name") + Quote(w.name) + "," + Key("tag") + std::to_string(w.tag) + "," + Key("actiontag") +
           std::to_string(w.actionTag) + ",";
    out += Key("x") + Number(w.x) + "," + Key("y") + Number(w.y) + "," + Key("width") + Number(w.width) + "," + Key("height") +
           Number(w.height) + ",";
    out += Key("anchorPointX") + Number(w.anchorX) + "," + Key("anchorPointY") + Number(w.anchorY) + ",";
    out += Key("scaleX") + Number(w.scaleX) + "," + Key("scaleY") + Number(w.scaleY) + "," + Key("rotation") + Number(w.rotation) +
           ",";
    out += Key("visible") + Bool(w.visible) + "," + Key("ZOrder") + std::to_string(w.zOrder) + "," + Key("touchAble") + "false,";
    out += Key("opacity") + std::to_string(w.opacity) + "," + Key("colorR") + std::to_string(w.red) + "," + Key("colorG") +
           std::to_string(w.green) + "," + Key("colorB") + std::to_string(w.blue) + ",";
    out += Key("flipX") + "false," + Key("flipY") + "false";
    return out;
}

// The keys of each kind; both formats name them alike.
inline std::string KindOptions(const LegacyUiWidget& w) {
    const std::string className = w.className;
    std::string out;
    if (className == "Label") {
        out += Key("text") + Quote(w.text) + "," + Key("fontSize") + "24," + Key("touchScaleEnable") + "false";
    } else if (className == "Button") {
        out += Key("text") + Quote(w.text) + "," + Key("fontSize") + "18," + Key("scale9Enable") + "false,";
        out += Key("textColorR") + "20," + Key("textColorG") + "40," + Key("textColorB") + "60";
    } else if (className == "CheckBox") {
        out += Key("selectedState") + Bool(w.value != 0);
    } else if (className == "LoadingBar") {
        out += Key("percent") + std::to_string(w.value) + "," + Key("direction") + "1";
    } else if (className == "Panel") {
        // Every background key, as the newer reader has defaults of its own for each.
        out += Key("clipAble") + "false," + Key("backGroundScale9Enable") + "false," + Key("colorType") + "1,";
        out += Key("bgColorR") + "10," + Key("bgColorG") + "20," + Key("bgColorB") + "30," + Key("bgColorOpacity") + "150,";
        out += Key("bgStartColorR") + "1," + Key("bgStartColorG") + "2," + Key("bgStartColorB") + "3,";
        out += Key("bgEndColorR") + "4," + Key("bgEndColorG") + "5," + Key("bgEndColorB") + "6,";
        out += Key("vectorX") + "0," + Key("vectorY") + "-1";
    }
    return out;
}

inline std::string Widget(const LegacyUiWidget& w) {
    std::string out = "{" + Key("classname") + Quote(w.className) + "," + Key("options") + "{" + CommonOptions(w);
    const std::string kind = KindOptions(w);
    if (!kind.empty()) out += "," + kind;
    out += "}," + Key("children") + "[";
    for (size_t i = 0; i < w.children.size(); ++i) out += (i ? "," : "") + Widget(w.children[i]);
    return out + "]}";
}

inline std::string Frame(const LegacyUiFrame& f) {
    std::string out = "{" + Key("frameid") + std::to_string(f.frameId) + "," + Key("tweenType") + std::to_string(f.tweenType);
    if (f.move) out += "," + Key("positionx") + Number(f.x) + "," + Key("positiony") + Number(f.y);
    if (f.scale) out += "," + Key("scalex") + Number(f.scaleX) + "," + Key("scaley") + Number(f.scaleY);
    if (f.rotate) out += "," + Key("rotation") + Number(f.rotation);
    if (f.fade) out += "," + Key("opacity") + std::to_string(f.opacity);
    // Green and blue ahead of red: the binary form makes the tint frame at the red key.
    if (f.tint) {
        out += "," + Key("colorg") + std::to_string(f.green) + "," + Key("colorb") + std::to_string(f.blue) + "," + Key("colorr") +
               std::to_string(f.red);
    }
    return out + "}";
}

inline std::string Animation(const std::vector<LegacyUiAnimation>& animations) {
    std::string out = "{" + Key("classname") + "null," + Key("name") + Quote("AnimationManager") + "," + Key("actionlist") + "[";
    for (size_t a = 0; a < animations.size(); ++a) {
        const LegacyUiAnimation& animation = animations[a];
        out += (a ? "," : "") + std::string("{") + Key("name") + Quote(animation.name) + "," + Key("loop") + Bool(animation.loop) +
               "," + Key("unittime") + Number(animation.unitTime) + "," + Key("actionnodelist") + "[";
        for (size_t t = 0; t < animation.tracks.size(); ++t) {
            out += (t ? "," : "") + std::string("{") + Key("ActionTag") + std::to_string(animation.tracks[t].actionTag) + "," +
                   Key("actionframelist") + "[";
            for (size_t f = 0; f < animation.tracks[t].frames.size(); ++f) out += (f ? "," : "") + Frame(animation.tracks[t].frames[f]);
            out += "]}";
        }
        out += "]}";
    }
    return out + "]}";
}

} // namespace LegacyUiText

// The file in the older format; without a version unless one is given.
inline std::string LegacyUiJson0250(const LegacyUiDoc& doc, const char* version = nullptr) {
    using namespace LegacyUiText;
    std::string out = "{";
    if (version) out += Key("version") + Quote(version) + ",";
    out += Key("textures") + "[]," + Key("designWidth") + Number(doc.designWidth) + "," + Key("designHeight") +
           Number(doc.designHeight) + ",";
    out += Key("widgetTree") + Widget(doc.root) + "," + Key("animation") + Animation(doc.animations) + "}";
    return out;
}

inline std::string LegacyUiJson0300(const LegacyUiDoc& doc, const char* version = "1.6.0.0") {
    using namespace LegacyUiText;
    std::string out = "{" + Key("version") + Quote(version) + "," + Key("textures") + "[]," + Key("designWidth") +
                      Number(doc.designWidth) + "," + Key("designHeight") + Number(doc.designHeight) + ",";
    out += Key("widgetTree") + Widget(doc.root) + "," + Key("animation") + Animation(doc.animations) + "}";
    return out;
}

// The binary JSON form of a JSON UI text; empty when the text does not read.
inline std::string LegacyUiBinaryOf(const std::string& json, bool compressed) {
    Zazi::Json::JsonDomDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, json.data(), json.size(), true);
    if (document.mElements.empty()) return std::string();
    return AssetGen::BinaryJsonBytes(*document.mElements.front(), compressed);
}

} // namespace TestSupport
