// The XML form of armature files. Bones carry no set-up pose, angles are in degrees, y values
// point down (they are negated on reading), and a child bone's key frames are re-expressed in the
// space of its parent's key frame while reading.
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/DataReaderHelper.h"
#include "palo/armature/TransformHelper.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

namespace palostudio {

namespace {

using tinyxml2::XMLElement;

// XmlReadPlacement multiplies kX and kY by this; 180 degrees becomes about 3.14159 radians.
constexpr float kXmlDegreesToRadians = 0.017453292f;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlOneMinusSrcColor = 0x301;
constexpr uint32_t kGlSrcAlpha = 0x302;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x303;
constexpr uint32_t kGlDstColor = 0x306;

// Both pointers are borrowed from addDataFromXml, and records must stay alive while animations are
// read, because XmlReadAnimation searches it for the armatures gathered so far.
struct XmlArmatureReading {
    DataLoadContext* context;
    DataLoadRecords* records;

    // From version 2.0 on, positions and pivots are read as "palo2d_x", "palo2d_y", "palo2d_pX"
    // and "palo2d_pY"; a file of version 1.6 gives "x" and "pX". The version is looked up on each
    // call, so it has to be in the context before the first frame or texture is read.
    bool prefixedNames() const { return context->toolVersion >= 2.0f; }
};

// A missing attribute reads as an empty string, which spares callers a null check. Where a missing
// attribute must leave the field's default alone, callers use Attribute directly. The returned
// text belongs to the XML document.
const char* XmlText(const XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value ? value : "";
}

// tinyxml2 writes nothing when the attribute is missing or not a number, so the field keeps the
// default its owner gave it.
void XmlFloat(const XMLElement* element, const char* name, float* field) { element->QueryFloatAttribute(name, field); }

void XmlInt(const XMLElement* element, const char* name, int32_t* field) {
    int value = 0;
    // Written only on success; otherwise the local 0 would wipe out the field's default.
    if (element->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS) *field = value;
}

// "NaN" means linear; 2 is stored as 3.
void XmlEasing(const XMLElement* element, int32_t* field) {
    const char* text = element->Attribute("twE");
    if (!text) return;
    // Tested before the number is parsed: "NaN" is no integer, so the query below would fail and
    // leave the default in place instead of storing 0.
    if (std::strcmp(text, "NaN") == 0) {
        *field = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) != tinyxml2::XML_SUCCESS) return;
    *field = value == 2 ? 3 : value;
}

// Mode 3 multiplies the source by the destination colour, 5 is a screen blend and 8 adds the
// source weighted by its alpha. Any other number, 0 included, gets the usual blend for
// premultiplied alpha.
palo2d::BlendFunc XmlBlendMode(int mode) {
    switch (mode) {
    case 3: return palo2d::BlendFunc{kGlDstColor, kGlOneMinusSrcAlpha};
    case 5: return palo2d::BlendFunc{kGlOne, kGlOneMinusSrcColor};
    case 8: return palo2d::BlendFunc{kGlSrcAlpha, kGlOne};
    default: return palo2d::BlendFunc{kGlOne, kGlOneMinusSrcAlpha};
    }
}

// A percentage of 255 plus an offset, truncated; held within 32 bits.
int32_t XmlChannel(const XMLElement* element, const char* valueName, const char* percentName) {
    int value = 100;
    int percent = 0;
    element->QueryIntAttribute(valueName, &value);
    element->QueryIntAttribute(percentName, &percent);
    // The sum is formed in double and cut once at the end: a percentage of 50 with an offset of 0
    // gives 127.5, stored as 127.
    return ArmatureFrameIndex(percent * 2.55 + value);
}

// Returns an object with one reference that belongs to the caller, as the other readers here do.
// The caller adds it to its container and then releases its own reference. Any non-zero
// "isArmature" makes a nested armature; everything else becomes a sprite.
DisplayData* XmlReadDisplay(const XMLElement* element) {
    int isArmature = 0;
    element->QueryIntAttribute("isArmature", &isArmature);
    DisplayData* display = isArmature != 0 ? static_cast<DisplayData*>(new ArmatureDisplayData())
                                           : static_cast<DisplayData*>(new SpriteDisplayData());
    if (const char* name = element->Attribute("name")) display->displayName = name;
    return display;
}

BoneData* XmlReadBone(const XMLElement* element) {
    auto* bone = new BoneData();
    bone->init();
    bone->name = XmlText(element, "name");
    // A root bone has no "parent" attribute and keeps the default name. XmlReadMovement takes an
    // empty parentName to mean that there is no parent track to look for.
    if (const char* parent = element->Attribute("parent")) bone->parentName = parent;
    XmlInt(element, "z", &bone->zOrder);
    // Displays are added in file order, and DisplayManager builds its list in the order the bone
    // returns them, so reordering here would change which display an index selects.
    for (const XMLElement* child = element->FirstChildElement("d"); child; child = child->NextSiblingElement("d")) {
        DisplayData* display = XmlReadDisplay(child);
        bone->addDisplayData(display);
        display->release();
    }
    return bone;
}

ArmatureData* XmlReadArmature(const XMLElement* element) {
    auto* armature = new ArmatureData();
    armature->init();
    armature->name = XmlText(element, "name");
    for (const XMLElement* child = element->FirstChildElement("b"); child; child = child->NextSiblingElement("b")) {
        BoneData* bone = XmlReadBone(child);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

// Position and skews of a key frame element; y and the y skew turn from pointing down to up.
void XmlReadPlacement(const XMLElement* element, bool prefixedNames, BaseData* node) {
    XmlFloat(element, prefixedNames ? "palo2d_x" : "x", &node->x);
    float y = 0.0f;
    // The value passes through a local so that it can be negated, and the node is written only
    // when the attribute was there.
    if (element->QueryFloatAttribute(prefixedNames ? "palo2d_y" : "y", &y) == tinyxml2::XML_SUCCESS) node->y = -y;
    float skew = 0.0f;
    if (element->QueryFloatAttribute("kX", &skew) == tinyxml2::XML_SUCCESS) node->skewX = skew * kXmlDegreesToRadians;
    // Only this skew changes sign: kX="90" gives about 1.571 and kY="90" about -1.571. The success
    // test also matters because skew still holds the value of kX when kY is missing.
    if (element->QueryFloatAttribute("kY", &skew) == tinyxml2::XML_SUCCESS) node->skewY = skew * -kXmlDegreesToRadians;
}

// Reads one key frame. parentFrame is the raw element of the parent's key frame that covers this
// frame's start, or null when the frame should stay as the file gives it.
FrameData* XmlReadFrame(const XMLElement* element, const XMLElement* parentFrame, const XmlArmatureReading& reading) {
    auto* frame = new FrameData();
    frame->movementName = XmlText(element, "mov");
    frame->eventName = XmlText(element, "evt");
    frame->soundName = XmlText(element, "sd");
    frame->soundEffectName = XmlText(element, "sdE");
    element->QueryBoolAttribute("tweenFrame", &frame->tweenFrame);
    XmlReadPlacement(element, reading.prefixedNames(), frame);
    XmlFloat(element, "cX", &frame->scaleX);
    XmlFloat(element, "cY", &frame->scaleY);
    XmlInt(element, "dr", &frame->duration);
    XmlInt(element, "dI", &frame->displayIndex);
    XmlInt(element, "z", &frame->zOrder);
    XmlFloat(element, "twR", &frame->tweenRotation);
    int blendMode = 0;
    // Without "bd" the frame keeps its default blend function; XmlBlendMode's fallback applies
    // only to a number that was read.
    if (element->QueryIntAttribute("bd", &blendMode) == tinyxml2::XML_SUCCESS) frame->blendFunc = XmlBlendMode(blendMode);
    XmlEasing(element, &frame->tweenEasing);

    if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
        frame->a = XmlChannel(colour, "a", "aM");
        frame->r = XmlChannel(colour, "r", "rM");
        frame->g = XmlChannel(colour, "g", "gM");
        frame->b = XmlChannel(colour, "b", "bM");
        // Set only when a colorTransform element exists, so the flag tells a frame with its own
        // colour from one that still holds default channels.
        frame->useColor = true;
    }
    // Done after the frame's own placement and scales are in. The parent's placement is read again
    // from its element, not from a finished FrameData, which may already have been moved into the
    // space of its own parent. Only position and skews are read for it; its scales stay at the
    // BaseData defaults.
    if (parentFrame) {
        BaseData parent;
        XmlReadPlacement(parentFrame, reading.prefixedNames(), &parent);
        TransformHelper::transformFromParent(*frame, parent);
    }
    return frame;
}

// Builds one bone's track by walking its frames and the parent's frames side by side. Both walks
// only move forward, so each parent frame is visited at most once.
MovementBoneData* XmlReadMovementBone(const XMLElement* element, const XMLElement* parentElement,
                                      const XmlArmatureReading& reading) {
    auto* track = new MovementBoneData();
    track->init();
    XmlFloat(element, "sc", &track->scale);
    float delay = 0.0f;
    // A positive delay is stored less one, so 1 becomes 0 and 0.25 becomes -0.75; zero and
    // negative values stay as they are.
    if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS) track->delay = delay > 0.0f ? delay - 1.0f : delay;
    track->name = XmlText(element, "name");

    kelvstl::vector<const XMLElement*> parentFrames;
    if (parentElement) {
        for (const XMLElement* f = parentElement->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
            parentFrames.push_back(f);
        }
    }
    // Frames are counted in 64 bits: lengths from a file may add up past 32.
    int64_t total = 0;
    size_t parentIndex = 0;
    const XMLElement* parentFrame = nullptr;
    // With parent lengths 5 and 10, a child frame starting at 0 uses the first parent frame (0 to
    // 4). One starting at 5 or 12 uses the second (5 to 14), and one starting at 20 still uses the
    // second, as no further frame is left.
    int64_t parentStart = 0;
    int64_t parentLength = 0;
    for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        // The parent frame whose span holds this frame's start; past the last, the last.
        while (parentIndex < parentFrames.size() &&
               !(parentFrame && parentStart <= total && total < parentStart + parentLength)) {
            // Moves on by the length of the frame being left, so this has to come before
            // parentLength is overwritten below.
            parentStart += parentLength;
            parentFrame = parentFrames[parentIndex];
            int length = 0;
            if (parentFrame->QueryIntAttribute("dr", &length) == tinyxml2::XML_SUCCESS) parentLength = length;
            ++parentIndex;
        }
        FrameData* frame = XmlReadFrame(f, parentFrame, reading);
        track->addFrameData(frame);
        frame->release();
        // The index is the frame's start, the sum of the durations before it: durations 5 and 3
        // give indexes 0 and 5 and a track duration of 8. The frame can still be written after
        // release() because the track holds it.
        frame->frameIndex = ArmatureFrameIndex(static_cast<double>(total));
        total += frame->duration;
        track->duration = static_cast<float>(total);
    }
    // Both helpers work on the track as a whole, so they run once after the last frame has been
    // added.
    MakeTrackSkewsContinuous(track);
    AddClosingFrame(track);
    return track;
}

// The first "b" child of the movement named as given.
const XMLElement* XmlMovementBoneNamed(const XMLElement* movement, const kelvstl::string& name) {
    for (const XMLElement* b = movement->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        if (name == XmlText(b, "name")) return b;
    }
    return nullptr;
}

MovementData* XmlReadMovement(const XMLElement* element, const ArmatureData* armature,
                              const XmlArmatureReading& reading) {
    auto* movement = new MovementData();
    movement->name = XmlText(element, "name");
    XmlInt(element, "dr", &movement->duration);
    XmlInt(element, "to", &movement->durationTo);
    XmlInt(element, "drTW", &movement->durationTween);
    int loop = 0;
    // Any non-zero number loops; without a readable "lp" the default stays.
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS) movement->loop = loop != 0;
    XmlEasing(element, &movement->tweenEasing);

    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        const kelvstl::string name = XmlText(b, "name");
        // A second "b" of the same name is skipped before it is read, so the first track wins.
        if (movement->getMovementBoneData(name)) continue;
        // A bone the armature lacks, or an animation without its armature, reads without a
        // parent: its frames stay as the file gives them.
        const BoneData* bone = armature ? armature->getBoneData(name) : nullptr;
        const XMLElement* parentElement = nullptr;
        // The parent track is looked up inside the same movement, since frame times only compare
        // within one movement.
        if (bone && !bone->parentName.empty()) parentElement = XmlMovementBoneNamed(element, bone->parentName);
        MovementBoneData* track = XmlReadMovementBone(b, parentElement, reading);
        movement->addMovementBoneData(track);
        track->release();
    }
    return movement;
}

// The armature of the name: this file's last of that name, else one loaded before.
const ArmatureData* XmlArmatureNamed(const kelvstl::string& name, const DataLoadRecords& records) {
    const ArmatureData* found = nullptr;
    for (const ArmatureData* armature : records.armatures) {
        if (armature->name == name) found = armature;
    }
    return found ? found : ArmatureDataManager::getInstance()->getArmatureData(name);
}

AnimationData* XmlReadAnimation(const XMLElement* element, const XmlArmatureReading& reading) {
    auto* animation = new AnimationData();
    animation->name = XmlText(element, "name");
    // An animation is tied to its armature by name alone. The result may be null, which
    // XmlReadMovement accepts.
    const ArmatureData* armature = XmlArmatureNamed(animation->name, *reading.records);
    for (const XMLElement* mov = element->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov")) {
        MovementData* movement = XmlReadMovement(mov, armature, reading);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

ContourData* XmlReadContour(const XMLElement* element) {
    auto* contour = new ContourData();
    contour->init();
    for (const XMLElement* v = element->FirstChildElement("con_vt"); v; v = v->NextSiblingElement("con_vt")) {
        float x = 0.0f;
        float y = 0.0f;
        v->QueryFloatAttribute("x", &x);
        v->QueryFloatAttribute("y", &y);
        // Negated like the frame positions, so contours and bones share the same upward y axis.
        contour->addVertex(palo2d::Vec2(x, -y));
    }
    return contour;
}

// A fraction of a region's size; the middle when the region has no size to divide by.
float XmlPivot(float offset, float size) {
    const float pivot = offset / size;
    // Catches both 0/0, which is not a number, and a non-zero offset over 0, which is infinite.
    return std::isfinite(pivot) ? pivot : 0.5f;
}

TextureData* XmlReadTexture(const XMLElement* element, const XmlArmatureReading& reading) {
    auto* texture = new TextureData();
    texture->init();
    if (const char* name = element->Attribute("name")) texture->name = name;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    XmlFloat(element, reading.prefixedNames() ? "palo2d_pX" : "pX", &pivotX);
    XmlFloat(element, reading.prefixedNames() ? "palo2d_pY" : "pY", &pivotY);
    XmlFloat(element, "width", &width);
    XmlFloat(element, "height", &height);
    texture->pivotX = XmlPivot(pivotX, width);
    // The file measures the pivot from the top edge and the stored fraction runs from the bottom:
    // height 40 and pY 10 give 30/40 = 0.75.
    texture->pivotY = XmlPivot(height - pivotY, height);
    for (const XMLElement* con = element->FirstChildElement("con"); con; con = con->NextSiblingElement("con")) {
        ContourData* contour = XmlReadContour(con);
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

} // namespace

bool DataReaderHelper::addDataFromXml(const char* text, size_t length, DataLoadContext* context) {
    // The elements and attribute texts used below belong to this document, so it has to live until
    // reading is done.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!text || length == 0 || document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
        ArmatureFileRefused(*context, "not well-formed XML");
        return false;
    }
    const XMLElement* root = document.RootElement();
    // Text holding only a comment or a declaration can parse without error and still have no root
    // element.
    if (!root) {
        ArmatureFileRefused(*context, "no root element");
        return false;
    }
    // Without a readable version the plain attribute names are read.
    root->QueryFloatAttribute("version", &context->toolVersion);

    DataLoadRecords records;
    const XmlArmatureReading reading{context, &records};
    // Armatures come before animations because XmlArmatureNamed searches records.armatures for the
    // parent names; in the other order an animation would miss the armature from its own file.
    if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
        for (const XMLElement* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
            ArmatureData* armature = XmlReadArmature(e);
            records.armatures.pushBack(armature);
            armature->release();
        }
    }
    if (const XMLElement* animations = root->FirstChildElement("animations")) {
        for (const XMLElement* e = animations->FirstChildElement("animation"); e;
             e = e->NextSiblingElement("animation")) {
            AnimationData* animation = XmlReadAnimation(e, reading);
            records.animations.pushBack(animation);
            animation->release();
        }
    }
    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
        for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
            TextureData* texture = XmlReadTexture(e, reading);
            records.textures.pushBack(texture);
            texture->release();
        }
    }
    // Registered together after all three sections are read, so a file refused above registers
    // nothing.
    registerRecords(records, *context);
    return true;
}

} // namespace palostudio
