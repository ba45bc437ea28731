// The binary form of armature files: the JSON form stored as a binary JSON document, every value
// as text. Most members are found by key; an armature's, a display's and a vertex's members are
// taken by their place, so those objects must hold the members read from them.
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/DataReaderHelper.h"
#include "palo/runtime/Utils.h"
#include "palo/scene/BinaryJsonLoader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace palostudio {

namespace {

// Names, values and children of a node are fetched through the loader, so it travels with the
// context through the read steps. A damage reason points at a string literal, so nothing has to
// free it; once it is set, addDataFromBinary reads no further root member.
struct BinaryArmatureReading {
    DataLoadContext* context;
    const BinaryJsonLoader* loader;
    // Set when a positional member is missing or a name leaves the file's folder.
    const char* damage = nullptr;
};

// A node's members (or elements) as a range.
struct BinaryMembers {
    // A node without a child array gives a null first and a count of 0, so begin() equals end()
    // and a loop over it runs zero times. That lets the readers loop over a member without testing
    // it for null.
    BinaryMembers(const BinaryJsonNode& node, const BinaryJsonLoader* loader)
        : first(node.getChildArray(loader)), count(first ? node.getChildCount() : 0) {}
    const BinaryJsonNode* begin() const { return first; }
    const BinaryJsonNode* end() const { return first + count; }
    // Must stay declared ahead of count: members are initialised in declaration order, and the
    // initialiser of count reads first.
    const BinaryJsonNode* first;
    int count;
};

float BinaryFloat(const BinaryJsonNode& node, const BinaryJsonLoader* loader) {
    return static_cast<float>(palo2d::utils::atof(node.getValue(loader)));
}

// Decimal, held within 32 bits; an empty or unreadable text is 0.
int32_t BinaryInt(const BinaryJsonNode& node, const BinaryJsonLoader* loader) {
    // strtol stops at the first character that doesn't belong to the number, so "12.7" gives 12.
    // Where long has 64 bits, "3000000000" comes back whole and is cut to 2147483647 below; where
    // it has 32, strtol itself stops at the limit.
    const long value = std::strtol(node.getValue(loader), nullptr, 10);
    if (value > 2147483647L) return 2147483647;
    if (value < -2147483647L - 1) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// Takes an exact "1" as true: "0", "true" and an empty text read as false.
bool BinaryBool(const BinaryJsonNode& node, const BinaryJsonLoader* loader) {
    return std::strcmp(node.getValue(loader), "1") == 0;
}

bool BinaryKey(const BinaryJsonNode& node, const BinaryJsonLoader* loader, const char* key) {
    return std::strcmp(node.getName(loader), key) == 0;
}

// Channels are taken by place as alpha, red, green and blue, whatever their keys. With a count
// other than four the node's channels are left alone.
void BinaryReadColour(const BinaryJsonNode& colour, const BinaryJsonLoader* loader, BaseData* node) {
    const BinaryMembers channels(colour, loader);
    if (channels.count != 4) return;
    node->a = BinaryInt(channels.first[0], loader);
    node->r = BinaryInt(channels.first[1], loader);
    node->g = BinaryInt(channels.first[2], loader);
    node->b = BinaryInt(channels.first[3], loader);
}

// Fills the pose that bones and frames share. A member the file leaves out keeps the value the
// node came with, an unknown key is passed over, and of a repeated key the last one counts. The
// context's scale and version must be set first: an x of "10" under a scale of 0.5 is stored as 5.
void BinaryReadNode(BaseData* node, const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    const BinaryMembers members(value, loader);
    const float scale = reading.context->contentScale;
    const bool colourMember = reading.context->dataVersion >= 1.1f;
    for (const BinaryJsonNode& member : members) {
        const char* key = member.getName(loader);
        if (std::strcmp(key, "x") == 0) node->x = BinaryFloat(member, loader) * scale;
        else if (std::strcmp(key, "y") == 0) node->y = BinaryFloat(member, loader) * scale;
        else if (std::strcmp(key, "z") == 0) node->zOrder = BinaryInt(member, loader);
        else if (std::strcmp(key, "kX") == 0) node->skewX = BinaryFloat(member, loader);
        else if (std::strcmp(key, "kY") == 0) node->skewY = BinaryFloat(member, loader);
        else if (std::strcmp(key, "cX") == 0) node->scaleX = BinaryFloat(member, loader);
        else if (std::strcmp(key, "cY") == 0) node->scaleY = BinaryFloat(member, loader);
        else if (colourMember && std::strcmp(key, "color") == 0) {
            node->useColor = true;
            BinaryReadColour(member, loader, node);
        }
    }
    if (!colourMember && members.count > 0) {
        // Older files kept the colour in the node's first member.
        const BinaryJsonNode& first = members.first[0];
        // The type test keeps a plain text member, such as an "x" in the first place, from being
        // taken for a colour.
        if (first.getType(loader) == BinaryJsonNode::kTypeObject && first.getChildCount() > 0) {
            BinaryReadColour(first, loader, node);
            node->useColor = true;
        }
    }
}

// Null when the display is dropped: its second member must be its kind.
DisplayData* BinaryReadDisplay(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    // Place 0 holds the name, place 1 the kind and place 2 the skins of a sprite. The caller has
    // to release the display it gets.
    const BinaryJsonLoader* loader = reading.loader;
    const BinaryMembers members(value, loader);
    // The count is tested first so that place 1 exists when its key is compared. Dropping a
    // display here doesn't mark the file as damaged.
    if (members.count < 2 || !BinaryKey(members.first[1], loader, "displayType")) return nullptr;
    const int32_t type = BinaryInt(members.first[1], loader);
    DisplayData* display = nullptr;
    switch (type) {
    case DisplayData::kSprite: {
        auto* sprite = new SpriteDisplayData();
        sprite->displayName = members.first[0].getValue(loader);
        // Without a third member, or with an empty one, the skin keeps no offset.
        const BinaryJsonNode* skins = members.count > 2 ? members.first[2].getChildArray(loader) : nullptr;
        if (skins) {
            BaseData& data = sprite->skinData;
            // Only the first skin is read. The range-for binds the temporary BinaryMembers to a
            // reference, so it lives until the loop ends.
            for (const BinaryJsonNode& member : BinaryMembers(skins[0], loader)) {
                const char* key = member.getName(loader);
                if (std::strcmp(key, "x") == 0) data.x = BinaryFloat(member, loader);
                else if (std::strcmp(key, "y") == 0) data.y = BinaryFloat(member, loader);
                else if (std::strcmp(key, "cX") == 0) data.scaleX = BinaryFloat(member, loader);
                else if (std::strcmp(key, "cY") == 0) data.scaleY = BinaryFloat(member, loader);
                else if (std::strcmp(key, "kX") == 0) data.skewX = BinaryFloat(member, loader);
                else if (std::strcmp(key, "kY") == 0) data.skewY = BinaryFloat(member, loader);
            }
            // Scaling waits until the loop is done, so a coordinate is multiplied once even if its
            // key is repeated: an x of "20" under a scale of 0.5 ends as 10.
            data.x *= reading.context->contentScale;
            data.y *= reading.context->contentScale;
        }
        display = sprite;
        break;
    }
    case DisplayData::kArmature:
        display = new ArmatureDisplayData();
        display->displayName = members.first[0].getValue(loader);
        break;
    case DisplayData::kParticle:
        display = new ParticleDisplayData();
        for (const BinaryJsonNode& member : members) {
            if (!BinaryKey(member, loader, "plist")) continue;
            const kelvstl::string plist = member.getValue(loader);
            // The name is checked before it is joined to the folder: with "ui/" as the base,
            // "fire.plist" becomes "ui/fire.plist". A name that fails leaves displayName as it
            // was, and the file is refused later through damage.
            if (ArmatureNameLeavesFolder(plist)) reading.damage = "a particle file outside the file's folder";
            else display->displayName = reading.context->basePath + plist;
        }
        break;
    default:
        display = new SpriteDisplayData();
        break;
    }
    // Written after the switch for all its branches, so the default one keeps the file's number
    // too, though its object is a sprite display that was given no name.
    display->displayType = type;
    return display;
}

BoneData* BinaryReadBone(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* bone = new BoneData();
    bone->init();
    // The members are walked twice, here for the pose and below for the bone's own keys; either
    // pass ignores the keys of the other.
    BinaryReadNode(bone, value, reading);
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        if (BinaryKey(member, loader, "name")) bone->name = member.getValue(loader);
        else if (BinaryKey(member, loader, "parent")) bone->parentName = member.getValue(loader);
        else if (BinaryKey(member, loader, "display_data")) {
            for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
                DisplayData* display = BinaryReadDisplay(element, reading);
                // Null means a dropped display, not damage: the bone goes on with the next
                // element.
                if (!display) continue;
                bone->addDisplayData(display);
                display->release();
            }
        }
    }
    return bone;
}

// Null when the armature lacks one of its four places: something, the version, the name and
// the bones.
ArmatureData* BinaryReadArmature(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    const BinaryMembers members(value, loader);
    // Guards the places 1 to 3 that are read below. The null result tells the caller to leave its
    // loop.
    if (members.count < 4) {
        reading.damage = "an armature without its version, name and bones";
        return nullptr;
    }
    auto* armature = new ArmatureData();
    armature->init();
    armature->dataVersion = BinaryFloat(members.first[1], loader);
    // Must precede the bones, because BinaryReadNode picks the colour form by this version. Frames
    // read later use it too, so the last armature read before an animation decides how that
    // animation is timed.
    reading.context->dataVersion = armature->dataVersion;
    armature->name = members.first[2].getValue(loader);
    for (const BinaryJsonNode& element : BinaryMembers(members.first[3], loader)) {
        BoneData* bone = BinaryReadBone(element, reading);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

FrameData* BinaryReadFrame(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* frame = new FrameData();
    BinaryReadNode(frame, value, reading);
    // Below 0.3 a frame gives its length in "dr" and the track works out its index; from 0.3 on it
    // gives the index in "fi". The key that doesn't fit the version is ignored.
    // BinaryReadMovementBone must use the same limit.
    const bool framesByLength = reading.context->dataVersion < 0.3f;
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        const char* key = member.getName(loader);
        if (std::strcmp(key, "twE") == 0) frame->tweenEasing = BinaryInt(member, loader);
        else if (std::strcmp(key, "dI") == 0) frame->displayIndex = BinaryInt(member, loader);
        else if (std::strcmp(key, "bd_src") == 0) frame->blendFunc.src = static_cast<uint32_t>(BinaryInt(member, loader));
        else if (std::strcmp(key, "bd_dst") == 0) frame->blendFunc.dst = static_cast<uint32_t>(BinaryInt(member, loader));
        else if (std::strcmp(key, "tweenFrame") == 0) frame->tweenFrame = BinaryBool(member, loader);
        else if (std::strcmp(key, "evt") == 0) frame->eventName = member.getValue(loader);
        else if (std::strcmp(key, "dr") == 0 && framesByLength) frame->duration = BinaryInt(member, loader);
        else if (std::strcmp(key, "fi") == 0 && !framesByLength) frame->frameIndex = BinaryInt(member, loader);
        else if (std::strcmp(key, "twEP") == 0) {
            const BinaryMembers params(member, loader);
            // Makes a repeated "twEP" replace the earlier parameters instead of adding to them.
            frame->easingParams.clear();
            for (const BinaryJsonNode& param : params) frame->easingParams.push_back(BinaryFloat(param, loader));
        }
    }
    return frame;
}

// The key frames are finished after the loop: below version 1.0 their skews are made continuous,
// and below 0.3 a closing frame is added as well.
MovementBoneData* BinaryReadMovementBone(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* track = new MovementBoneData();
    track->init();
    const bool framesByLength = reading.context->dataVersion < 0.3f;
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        if (BinaryKey(member, loader, "name")) track->name = member.getValue(loader);
        else if (BinaryKey(member, loader, "dl")) track->delay = BinaryFloat(member, loader);
        else if (BinaryKey(member, loader, "frame_data")) {
            for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
                FrameData* frame = BinaryReadFrame(element, reading);
                track->addFrameData(frame);
                frame->release();
                // Lengths move the following frames on: "dr" values of 4, 6 and 2 give the indexes
                // 0, 4 and 10 and a duration of 12, where AddClosingFrame puts its frame. The
                // frame is used here after release(), so the track must hold its own reference.
                if (framesByLength) {
                    frame->frameIndex = ArmatureFrameIndex(track->duration);
                    track->duration += static_cast<float>(frame->duration);
                }
            }
        }
    }
    if (reading.context->dataVersion < 1.0f) MakeTrackSkewsContinuous(track);
    if (framesByLength) AddClosingFrame(track);
    return track;
}

// Keys absent from the file leave the values that MovementData was constructed with.
MovementData* BinaryReadMovement(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* movement = new MovementData();
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        const char* key = member.getName(loader);
        if (std::strcmp(key, "name") == 0) movement->name = member.getValue(loader);
        else if (std::strcmp(key, "dr") == 0) movement->duration = BinaryInt(member, loader);
        else if (std::strcmp(key, "to") == 0) movement->durationTo = BinaryInt(member, loader);
        else if (std::strcmp(key, "drTW") == 0) movement->durationTween = BinaryInt(member, loader);
        else if (std::strcmp(key, "lp") == 0) movement->loop = BinaryBool(member, loader);
        else if (std::strcmp(key, "twE") == 0) movement->tweenEasing = BinaryInt(member, loader);
        else if (std::strcmp(key, "sc") == 0) movement->scale = BinaryFloat(member, loader);
        else if (std::strcmp(key, "mov_bone_data") == 0) {
            for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
                MovementBoneData* track = BinaryReadMovementBone(element, reading);
                movement->addMovementBoneData(track);
                // Drops the reference that came with new in BinaryReadMovementBone, once the
                // movement has been given the track.
                track->release();
            }
        }
    }
    return movement;
}

// Needs nothing from reading but the loader itself; it is passed on because the frames further
// down depend on the scale and the data version.
AnimationData* BinaryReadAnimation(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* animation = new AnimationData();
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        if (BinaryKey(member, loader, "name")) animation->name = member.getValue(loader);
        else if (BinaryKey(member, loader, "mov_data")) {
            for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
                MovementData* movement = BinaryReadMovement(element, reading);
                animation->addMovement(movement);
                movement->release();
            }
        }
    }
    return animation;
}

ContourData* BinaryReadContour(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* contour = new ContourData();
    contour->init();
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        if (!BinaryKey(member, loader, "vertex")) continue;
        const BinaryMembers vertices(member, loader);
        // Vertices are added last to first, so A, B, C in the file become C, B, A. A count of 0
        // skips the loop.
        for (int i = vertices.count; i-- > 0;) {
            const BinaryMembers place(vertices.first[i], loader);
            // The coordinates are places 0 and 1, whatever their keys. The contour read so far is
            // returned instead of null, because the caller adds and releases it without a test.
            if (place.count < 2) {
                reading.damage = "a contour vertex without both coordinates";
                return contour;
            }
            contour->addVertex(palo2d::Vec2(BinaryFloat(place.first[0], loader), BinaryFloat(place.first[1], loader)));
        }
    }
    return contour;
}

// Sizes and pivots are stored as the file gives them, without the content scale. Damage in one
// contour doesn't end the loop here; the root loop stops once the whole texture section has been
// read.
TextureData* BinaryReadTexture(const BinaryJsonNode& value, BinaryArmatureReading& reading) {
    const BinaryJsonLoader* loader = reading.loader;
    auto* texture = new TextureData();
    texture->init();
    for (const BinaryJsonNode& member : BinaryMembers(value, loader)) {
        const char* key = member.getName(loader);
        if (std::strcmp(key, "name") == 0) texture->name = member.getValue(loader);
        else if (std::strcmp(key, "width") == 0) texture->width = BinaryFloat(member, loader);
        else if (std::strcmp(key, "height") == 0) texture->height = BinaryFloat(member, loader);
        else if (std::strcmp(key, "pX") == 0) texture->pivotX = BinaryFloat(member, loader);
        else if (std::strcmp(key, "pY") == 0) texture->pivotY = BinaryFloat(member, loader);
        else if (std::strcmp(key, "contour_data") == 0) {
            for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
                ContourData* contour = BinaryReadContour(element, reading);
                texture->addContourData(contour);
                contour->release();
            }
        }
    }
    return texture;
}

void BinaryReadSpriteSheets(const BinaryJsonNode& root, BinaryArmatureReading& reading, DataLoadRecords& records) {
    const BinaryJsonLoader* loader = reading.loader;
    for (const BinaryJsonNode& member : BinaryMembers(root, loader)) {
        if (!BinaryKey(member, loader, "config_file_path")) continue;
        for (const BinaryJsonNode& element : BinaryMembers(member, loader)) {
            const kelvstl::string stem = ArmatureFileStem(element.getValue(loader));
            if (ArmatureNameLeavesFolder(stem)) {
                reading.damage = "a sprite sheet outside the file's folder";
                return;
            }
            // With the base folder "ui/", an entry "hero.plist" is listed as "ui/hero.plist" and
            // "ui/hero.png". Whether the two files exist isn't looked up here.
            records.spriteSheets.emplace_back(reading.context->basePath + stem + ".plist",
                                              reading.context->basePath + stem + ".png");
        }
    }
}

} // namespace

bool DataReaderHelper::addDataFromBinary(const void* bytes, size_t length, DataLoadContext* context) {
    // Has to outlive the reads below, since nodes resolve their names, values and children through
    // it.
    BinaryJsonLoader loader;
    if (!bytes || !loader.readBuffer(bytes, length)) {
        ArmatureFileRefused(*context, "not a binary JSON document");
        return false;
    }
    const BinaryJsonNode* root = loader.getRootNode();
    if (!root || root->getType(&loader) != BinaryJsonNode::kTypeObject) {
        ArmatureFileRefused(*context, "no object at the root");
        return false;
    }
    BinaryArmatureReading reading{context, &loader};
    context->contentScale = 1.0f;
    DataLoadRecords records;
    // Members act in file order. A "content_scale" applies to the sections after it, and an
    // armature's version to the animations after it; until then the scale is 1.0 and the version
    // is the one the context came with.
    for (const BinaryJsonNode& member : BinaryMembers(*root, &loader)) {
        const char* key = member.getName(&loader);
        if (std::strcmp(key, "content_scale") == 0) {
            context->contentScale = BinaryFloat(member, &loader);
        } else if (std::strcmp(key, "armature_data") == 0) {
            for (const BinaryJsonNode& element : BinaryMembers(member, &loader)) {
                ArmatureData* armature = BinaryReadArmature(element, reading);
                // Null comes with damage set, so this break is followed by the one at the end of
                // the outer loop.
                if (!armature) break;
                records.armatures.pushBack(armature);
                armature->release();
            }
        } else if (std::strcmp(key, "animation_data") == 0) {
            for (const BinaryJsonNode& element : BinaryMembers(member, &loader)) {
                AnimationData* animation = BinaryReadAnimation(element, reading);
                records.animations.pushBack(animation);
                animation->release();
            }
        } else if (std::strcmp(key, "texture_data") == 0) {
            for (const BinaryJsonNode& element : BinaryMembers(member, &loader)) {
                TextureData* texture = BinaryReadTexture(element, reading);
                records.textures.pushBack(texture);
                texture->release();
            }
        }
        if (reading.damage) break;
    }
    // A second walk over the root, made for an undamaged file when sprite files are loaded
    // automatically. It can set damage itself, hence the check that follows.
    if (!reading.damage && ArmatureDataManager::getInstance()->isAutoLoadSpriteFile()) {
        BinaryReadSpriteSheets(*root, reading, records);
    }
    if (reading.damage) {
        ArmatureFileRefused(*context, reading.damage);
        return false;
    }
    registerRecords(records, *context);
    return true;
}

} // namespace palostudio
