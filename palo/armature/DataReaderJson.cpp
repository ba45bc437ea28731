// The JSON form of armature files: bones carry their set-up pose, angles are radians, positions
// are scaled by the file's content scale, and the data version decides how key frames are timed.
// Members are read through the JSON value helper, so a member of the wrong kind reads as absent.
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/DataReaderHelper.h"
#include "palo/runtime/FileUtils.h"
#include "palo/scene/JsonValueHelper.h"

#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"

namespace palostudio {

namespace {

using Zazi::Json::JsonDomNode;

// Handed by reference to the steps that need the scale, the data version or a place to report
// damage. Setting damage doesn't stop the reading: addDataFromJson looks at it once, after the
// last section, and the reason logged is the last one set.
struct JsonArmatureReading {
    DataLoadContext* context;
    const JsonValueHelper& json;
    // Set when the file names something outside its folder.
    const char* damage = nullptr;
};

// The value helper hands nodes back as references, not pointers, so the kind of the node is what
// tells a real object from anything else.
bool JsonIsObject(const JsonDomNode& value) { return value.mKind == JsonDomNode::kKindObject; }

// A missing channel counts as 255, so a colour that holds just an "a" of 128 is white at about
// half opacity.
void JsonReadColour(const JsonDomNode& colour, const JsonValueHelper& json, BaseData* node) {
    node->a = json.getIntValue(colour, "a", 255);
    node->r = json.getIntValue(colour, "r", 255);
    node->g = json.getIntValue(colour, "g", 255);
    node->b = json.getIntValue(colour, "b", 255);
    node->useColor = true;
}

// Fills the pose that bones and frames share. The context's scale and data version must be set by
// now. An x of 10 under a content scale of 0.5 is stored as 5, while skews and scale factors are
// stored as given.
void JsonReadNode(BaseData* node, const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    node->x = json.getFloatValue(value, "x", 0.0f) * reading.context->contentScale;
    node->y = json.getFloatValue(value, "y", 0.0f) * reading.context->contentScale;
    node->zOrder = json.getIntValue(value, "z", 0);
    node->skewX = json.getFloatValue(value, "kX", 0.0f);
    node->skewY = json.getFloatValue(value, "kY", 0.0f);
    node->scaleX = json.getFloatValue(value, "cX", 1.0f);
    node->scaleY = json.getFloatValue(value, "cY", 1.0f);
    if (reading.context->dataVersion >= 1.1f) {
        const JsonDomNode& colour = json.getSubDictionary(value, "color");
        // Without a colour object the node's channels and useColor stay as they were.
        if (JsonIsObject(colour)) JsonReadColour(colour, json, node);
    } else if (JsonValueHelper::checkArrayIndex(&value, 0)) {
        // Older files kept the colour as the first element of a node given as an array.
        JsonReadColour(json.getArrayElement(value, 0), json, node);
    }
}

// Gives back a new display for any kind, and the caller has to release it. An absent kind counts
// as a sprite.
DisplayData* JsonReadDisplay(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    const int32_t type = json.getIntValue(value, "displayType", DisplayData::kSprite);
    DisplayData* display = nullptr;
    switch (type) {
    case DisplayData::kSprite: {
        auto* sprite = new SpriteDisplayData();
        sprite->displayName = json.getStringValue(value, "name", "");
        // Only the first skin is read. Without one, the skin data keeps the values it was
        // constructed with.
        if (JsonValueHelper::checkArrayIndex(&json.getSubDictionary(value, "skin_data"), 0)) {
            const JsonDomNode& skin = json.getArrayItem(value, "skin_data", 0);
            BaseData& data = sprite->skinData;
            data.x = json.getFloatValue(skin, "x", 0.0f) * reading.context->contentScale;
            data.y = json.getFloatValue(skin, "y", 0.0f) * reading.context->contentScale;
            data.scaleX = json.getFloatValue(skin, "cX", 1.0f);
            data.scaleY = json.getFloatValue(skin, "cY", 1.0f);
            data.skewX = json.getFloatValue(skin, "kX", 0.0f);
            data.skewY = json.getFloatValue(skin, "kY", 0.0f);
        }
        display = sprite;
        break;
    }
    case DisplayData::kArmature:
        display = new ArmatureDisplayData();
        display->displayName = json.getStringValue(value, "name", "");
        break;
    case DisplayData::kParticle: {
        display = new ParticleDisplayData();
        const kelvstl::string plist = json.getStringValue(value, "plist", "");
        // The name is checked before it is joined to the base folder. One that fails leaves
        // displayName as it was; the rest of the file is still read and then refused as a whole.
        if (ArmatureNameLeavesFolder(plist)) reading.damage = "a particle file outside the file's folder";
        else display->displayName = reading.context->basePath + plist;
        break;
    }
    default:
        // An unknown kind gives a sprite display with no name set, yet displayType below still
        // takes the number from the file, so the class of the object alone doesn't tell its kind.
        display = new SpriteDisplayData();
        break;
    }
    display->displayType = type;
    return display;
}

BoneData* JsonReadBone(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* bone = new BoneData();
    // Runs ahead of the reads so that it can't undo a value taken from the file.
    bone->init();
    JsonReadNode(bone, value, reading);
    bone->name = json.getStringValue(value, "name", "");
    bone->parentName = json.getStringValue(value, "parent", "");
    const int32_t count = json.getArrayCount(value, "display_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        DisplayData* display = JsonReadDisplay(json.getArrayItem(value, "display_data", i), reading);
        bone->addDisplayData(display);
        // The reference that came with new is dropped once the bone has been given the display.
        // The other readers treat their nested records the same way.
        display->release();
    }
    return bone;
}

ArmatureData* JsonReadArmature(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* armature = new ArmatureData();
    armature->init();
    armature->name = json.getStringValue(value, "name", "");
    armature->dataVersion = json.getFloatValue(value, "version", 0.1f);
    // The version goes into the context before the bones are read, because JsonReadNode picks the
    // colour form by it. It stays there for the animations, so with several armatures the last
    // one's version governs them.
    reading.context->dataVersion = armature->dataVersion;
    const int32_t count = json.getArrayCount(value, "bone_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        BoneData* bone = JsonReadBone(json.getArrayItem(value, "bone_data", i), reading);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

FrameData* JsonReadFrame(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* frame = new FrameData();
    JsonReadNode(frame, value, reading);
    frame->tweenEasing = json.getIntValue(value, "twE", 0);
    frame->displayIndex = json.getIntValue(value, "dI", 0);
    frame->blendFunc.src = static_cast<uint32_t>(json.getIntValue(value, "bd_src", 1));
    frame->blendFunc.dst = static_cast<uint32_t>(json.getIntValue(value, "bd_dst", 771));
    frame->tweenFrame = json.getBoolValue(value, "tweenFrame", true);
    frame->eventName = json.getStringValue(value, "evt", "");
    // Below 0.3 a frame states how long it lasts, 1 if it doesn't say, and the track works out its
    // index; from 0.3 on it states the index itself. The limit must match the one in
    // JsonReadMovementBone.
    if (reading.context->dataVersion < 0.3f) frame->duration = json.getIntValue(value, "dr", 1);
    else frame->frameIndex = json.getIntValue(value, "fi", 0);
    const int32_t count = json.getArrayCount(value, "twEP", 0);
    // An element that is no number still adds 0.0, so the parameters after it keep their places.
    for (int32_t i = 0; i < count; ++i) frame->easingParams.push_back(json.getFloatFromArray(value, "twEP", i, 0.0f));
    return frame;
}

MovementBoneData* JsonReadMovementBone(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* track = new MovementBoneData();
    track->init();
    track->delay = json.getFloatValue(value, "dl", 0.0f);
    track->name = json.getStringValue(value, "name", "");
    const bool framesByLength = reading.context->dataVersion < 0.3f;
    const int32_t count = json.getArrayCount(value, "frame_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        FrameData* frame = JsonReadFrame(json.getArrayItem(value, "frame_data", i), reading);
        track->addFrameData(frame);
        frame->release();
        // Lengths of 5, 10 and 3 give the indexes 0, 5 and 15 and a track duration of 18. The
        // frame is used here after release(), so the track must hold its own reference.
        if (framesByLength) {
            frame->frameIndex = ArmatureFrameIndex(track->duration);
            track->duration += static_cast<float>(frame->duration);
        }
    }
    if (reading.context->dataVersion < 1.0f) MakeTrackSkewsContinuous(track);
    // Has to wait for the loop, because the closing frame stands at the summed duration, 18 for
    // the lengths 5, 10 and 3. Files that give indexes sum no duration here.
    if (framesByLength) AddClosingFrame(track);
    return track;
}

MovementData* JsonReadMovement(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* movement = new MovementData();
    movement->name = json.getStringValue(value, "name", "");
    movement->duration = json.getIntValue(value, "dr", 0);
    movement->durationTo = json.getIntValue(value, "to", 0);
    movement->durationTween = json.getIntValue(value, "drTW", 0);
    movement->loop = json.getBoolValue(value, "lp", true);
    movement->tweenEasing = json.getIntValue(value, "twE", 0);
    // "sc" counts only in a movement that also has "dr"; without "dr" the scale is 1.0.
    movement->scale = json.hasMember(value, "dr") ? json.getFloatValue(value, "sc", 1.0f) : 1.0f;
    const int32_t count = json.getArrayCount(value, "mov_bone_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        MovementBoneData* track = JsonReadMovementBone(json.getArrayItem(value, "mov_bone_data", i), reading);
        movement->addMovementBoneData(track);
        track->release();
    }
    return movement;
}

AnimationData* JsonReadAnimation(const JsonDomNode& value, JsonArmatureReading& reading) {
    const JsonValueHelper& json = reading.json;
    auto* animation = new AnimationData();
    animation->name = json.getStringValue(value, "name", "");
    const int32_t count = json.getArrayCount(value, "mov_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        MovementData* movement = JsonReadMovement(json.getArrayItem(value, "mov_data", i), reading);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

ContourData* JsonReadContour(const JsonDomNode& value, const JsonValueHelper& json) {
    auto* contour = new ContourData();
    contour->init();
    // Vertices are added last to first: A, B, C in the file become C, B, A. Their coordinates
    // aren't multiplied by the content scale.
    for (int32_t i = json.getArrayCount(value, "vertex", 0); i-- > 0;) {
        const JsonDomNode& vertex = json.getArrayItem(value, "vertex", i);
        contour->addVertex(palo2d::Vec2(json.getFloatValue(vertex, "x", 0.0f), json.getFloatValue(vertex, "y", 0.0f)));
    }
    return contour;
}

// Takes the value helper alone, as nothing read for a texture depends on the scale or the data
// version.
TextureData* JsonReadTexture(const JsonDomNode& value, const JsonValueHelper& json) {
    auto* texture = new TextureData();
    texture->init();
    texture->name = json.getStringValue(value, "name", "");
    texture->width = json.getFloatValue(value, "width", 0.0f);
    texture->height = json.getFloatValue(value, "height", 0.0f);
    texture->pivotX = json.getFloatValue(value, "pX", 0.0f);
    texture->pivotY = json.getFloatValue(value, "pY", 0.0f);
    const int32_t count = json.getArrayCount(value, "contour_data", 0);
    for (int32_t i = 0; i < count; ++i) {
        ContourData* contour = JsonReadContour(json.getArrayItem(value, "contour_data", i), json);
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

// The sheets the file lists: each needs its description and image beside the file, and a
// particle description (which also ends in ".plist") is no sheet.
void JsonReadSpriteSheets(const JsonDomNode& root, JsonArmatureReading& reading, DataLoadRecords& records) {
    const JsonValueHelper& json = reading.json;
    palo2d::FileUtils* files = palo2d::FileUtils::getInstance();
    const int32_t count = json.getArrayCount(root, "config_file_path", 0);
    for (int32_t i = 0; i < count; ++i) {
        const JsonDomNode& entry = json.getArrayItem(root, "config_file_path", i);
        // An entry that is no string ends the list without marking damage; the sheets found before
        // it are kept.
        if (entry.mKind != JsonDomNode::kKindString) return;
        const kelvstl::string stem = ArmatureFileStem(json.getStringFromArray(root, "config_file_path", i, ""));
        // Comes before the existence tests, so a name that leaves the folder isn't looked up on
        // disk.
        if (ArmatureNameLeavesFolder(stem)) {
            reading.damage = "a sprite sheet outside the file's folder";
            return;
        }
        const kelvstl::string sheet = reading.context->basePath + stem + ".plist";
        const kelvstl::string image = reading.context->basePath + stem + ".png";
        if (!files->isFileExist(sheet) || !files->isFileExist(image)) continue;
        const palo2d::ValueMap description = files->getValueMapFromFile(files->fullPathForFilename(sheet));
        if (description.count("particleLifespan")) continue;
        records.spriteSheets.emplace_back(sheet, image);
    }
}

} // namespace

bool DataReaderHelper::addDataFromJson(const char* text, size_t length, DataLoadContext* context) {
    // Skips a UTF-8 byte order mark. The length is tested ahead of the bytes, so a text shorter
    // than three bytes isn't read past its end.
    if (text && length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text += 3;
        length -= 3;
    }
    Zazi::Json::JsonDomDocument document;
    Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, text, length, false);
    if (document.mElements.empty() || !JsonIsObject(*document.mElements.front())) {
        ArmatureFileRefused(*context, "not a JSON object");
        return false;
    }
    // Borrowed from the document, as are the nodes looked up in it, so the document has to outlive
    // the reads.
    const JsonDomNode& root = *document.mElements.front();
    JsonArmatureReading reading{context, *JsonValueHelper::getInstance()};
    const JsonValueHelper& json = reading.json;
    // Read ahead of the sections because positions are multiplied by it as they are read. Looking
    // the sections up by key also fixes their order: armatures come before animations wherever the
    // file puts them, so the data version is known by then.
    context->contentScale = json.getFloatValue(root, "content_scale", 1.0f);

    DataLoadRecords records;
    for (int32_t i = 0, count = json.getArrayCount(root, "armature_data", 0); i < count; ++i) {
        ArmatureData* armature = JsonReadArmature(json.getArrayItem(root, "armature_data", i), reading);
        records.armatures.pushBack(armature);
        armature->release();
    }
    for (int32_t i = 0, count = json.getArrayCount(root, "animation_data", 0); i < count; ++i) {
        AnimationData* animation = JsonReadAnimation(json.getArrayItem(root, "animation_data", i), reading);
        records.animations.pushBack(animation);
        animation->release();
    }
    for (int32_t i = 0, count = json.getArrayCount(root, "texture_data", 0); i < count; ++i) {
        TextureData* texture = JsonReadTexture(json.getArrayItem(root, "texture_data", i), json);
        records.textures.pushBack(texture);
        texture->release();
    }
    // Left to the end and skipped when sprite files aren't loaded automatically, since this step
    // looks for files on disk and parses the sheet descriptions.
    if (ArmatureDataManager::getInstance()->isAutoLoadSpriteFile()) JsonReadSpriteSheets(root, reading, records);
    // On a refusal the records go away with the local lists, before any of them has reached the
    // data manager.
    if (reading.damage) {
        ArmatureFileRefused(*context, reading.damage);
        return false;
    }
    registerRecords(records, *context);
    return true;
}

} // namespace palostudio
