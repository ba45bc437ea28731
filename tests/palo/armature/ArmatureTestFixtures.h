/*
 * Flattens armature, animation and texture records into one list of path and value pairs and
 * compares two such lists entry by entry. The listing functions append to a RecordListing, which
 * copies the values, so a listing stays usable after its file is unloaded. Entries are matched by
 * position, so both sides must be listed by the same functions in the same order. ArmatureFileTest
 * supplies the files: it writes them to its folder, loads them, lists the result and unloads what
 * was loaded.
 */
#pragma once
// Fixtures of the armature data tests: a fresh folder for armature files, loading through the
// data manager, and every field of a file's records listed as (path, value) pairs so that the
// records of two loads can be compared field by field.
#include "palo/armature/ArmatureDataManager.h"
#include "palo/armature/DataReaderHelper.h"
#include "palo/runtime/FileUtils.h"
#include "support/EngineFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace PaloArmatureTests {

// One listed value. The flag tells which member counts: numbers are compared with a tolerance,
// texts exactly, and the other member keeps its empty default.
struct RecordField {
    std::string path;
    std::string text;
    double number = 0.0;
    bool isNumber = false;
};

// Collects fields in the order they are added. That order is part of the comparison, so a field
// added to one listing function moves along everything listed after it.
class RecordListing {
public:
    void Number(const std::string& path, double value) { mFields.push_back({path, "", value, true}); }
    void Text(const std::string& path, const std::string& value) { mFields.push_back({path, value, 0.0, false}); }
    // Lists the pose fields shared by bones, skins and key frames under the caller's path, so that
    // a difference names its owner, as in "bone[hip].x".
    void Base(const std::string& path, const palostudio::BaseData& node) {
        Number(path + ".x", node.x);
        Number(path + ".y", node.y);
        Number(path + ".zOrder", node.zOrder);
        Number(path + ".skewX", node.skewX);
        Number(path + ".skewY", node.skewY);
        Number(path + ".scaleX", node.scaleX);
        Number(path + ".scaleY", node.scaleY);
        Number(path + ".tweenRotation", node.tweenRotation);
        Number(path + ".useColor", node.useColor);
        Number(path + ".argb", (double(node.a) * 1e9 + node.r * 1e6 + node.g * 1e3 + node.b));
    }
    const std::vector<RecordField>& Fields() const { return mFields; }

private:
    std::vector<RecordField> mFields;
};

inline void ListArmature(RecordListing& out, const palostudio::ArmatureData* armature) {
    // A fatal assertion leaves only this function, which must return void for it. The test is
    // marked as failed, but the caller goes on with a listing that lacks these fields.
    ASSERT_NE(armature, nullptr);
    out.Text("armature.name", armature->name.c_str());
    out.Number("armature.dataVersion", armature->dataVersion);
    for (const auto& entry : armature->getBones()) {
        const palostudio::BoneData* bone = entry.second;
        // The path uses the key of the map, and the record's own name is listed beside it, so a
        // record filed under the wrong key shows up as a difference.
        const std::string path = "bone[" + std::string(entry.first.c_str()) + "]";
        out.Text(path + ".name", bone->name.c_str());
        out.Text(path + ".parent", bone->parentName.c_str());
        out.Base(path, *bone);
        size_t i = 0;
        for (const palostudio::DisplayData* display : bone->getDisplays()) {
            const std::string displayPath = path + ".display" + std::to_string(i++);
            out.Number(displayPath + ".type", display->displayType);
            out.Text(displayPath + ".name", display->displayName.c_str());
            // Only sprite displays carry a skin pose. For other kinds the cast gives null, and
            // type and name are all that is listed.
            if (auto* sprite = dynamic_cast<const palostudio::SpriteDisplayData*>(display)) {
                out.Base(displayPath + ".skin", sprite->skinData);
            }
        }
    }
}

inline void ListAnimation(RecordListing& out, const palostudio::AnimationData* animation) {
    ASSERT_NE(animation, nullptr);
    out.Text("animation.name", animation->name.c_str());
    // The names come from a list kept apart from the movements. They share one path, so a changed
    // order shows up as different texts at the same position.
    for (const auto& name : animation->getMovementNames()) out.Text("animation.movementName", name.c_str());
    for (const auto& entry : animation->getMovements()) {
        const palostudio::MovementData* movement = entry.second;
        const std::string path = "movement[" + std::string(entry.first.c_str()) + "]";
        out.Number(path + ".duration", movement->duration);
        out.Number(path + ".scale", movement->scale);
        out.Number(path + ".durationTo", movement->durationTo);
        out.Number(path + ".durationTween", movement->durationTween);
        out.Number(path + ".loop", movement->loop);
        out.Number(path + ".tweenEasing", movement->tweenEasing);
        for (const auto& trackEntry : movement->getMovementBones()) {
            const palostudio::MovementBoneData* track = trackEntry.second;
            const std::string trackPath = path + ".track[" + std::string(trackEntry.first.c_str()) + "]";
            out.Number(trackPath + ".delay", track->delay);
            out.Number(trackPath + ".scale", track->scale);
            out.Number(trackPath + ".duration", track->duration);
            size_t i = 0;
            for (const palostudio::FrameData* frame : track->getFrames()) {
                // Key frames are numbered by their place in the track, not by their frame index,
                // so two key frames on the same frame still get different paths.
                const std::string framePath = trackPath + ".frame" + std::to_string(i++);
                out.Base(framePath, *frame);
                out.Number(framePath + ".frameIndex", frame->frameIndex);
                out.Number(framePath + ".duration", frame->duration);
                out.Number(framePath + ".tweenEasing", frame->tweenEasing);
                out.Number(framePath + ".easingParams", frame->getEasingParamCount());
                out.Number(framePath + ".tweenFrame", frame->tweenFrame);
                out.Number(framePath + ".displayIndex", frame->displayIndex);
                out.Number(framePath + ".blendSrc", frame->blendFunc.src);
                out.Number(framePath + ".blendDst", frame->blendFunc.dst);
                out.Text(framePath + ".event", frame->eventName.c_str());
                out.Text(framePath + ".movement", frame->movementName.c_str());
                out.Text(framePath + ".sound", frame->soundName.c_str());
                out.Text(framePath + ".soundEffect", frame->soundEffectName.c_str());
            }
        }
    }
}

inline void ListTexture(RecordListing& out, const palostudio::TextureData* texture) {
    ASSERT_NE(texture, nullptr);
    const std::string path = "texture[" + std::string(texture->name.c_str()) + "]";
    out.Number(path + ".width", texture->width);
    out.Number(path + ".height", texture->height);
    out.Number(path + ".pivotX", texture->pivotX);
    out.Number(path + ".pivotY", texture->pivotY);
    size_t i = 0;
    for (const palostudio::ContourData* contour : texture->getContours()) {
        const std::string contourPath = path + ".contour" + std::to_string(i++);
        // Each vertex adds an x and a y entry with its number, so a contour with a vertex more or
        // less changes the length of the whole listing.
        for (size_t v = 0; v < contour->vertices.size(); ++v) {
            out.Number(contourPath + ".x" + std::to_string(v), contour->vertices[v].x);
            out.Number(contourPath + ".y" + std::to_string(v), contour->vertices[v].y);
        }
    }
}

// Numbers agree to a millionth: the binary form reads at most seven decimals of a value.
inline void ExpectSameRecords(const RecordListing& expected, const RecordListing& actual, const std::string& form) {
    const auto& a = expected.Fields();
    const auto& b = actual.Fields();
    // Stops here on different lengths, because the loop below uses one index for both lists and
    // would run past the end of the shorter one.
    ASSERT_EQ(a.size(), b.size()) << form << ": the forms list different fields";
    for (size_t i = 0; i < a.size(); ++i) {
        // Different paths at one position mean that the lists have slipped against each other, and
        // each later pair would compare unrelated fields. Differing values do not stop the loop,
        // so one run reports all of them.
        ASSERT_EQ(a[i].path, b[i].path) << form;
        if (a[i].isNumber) {
            // The tolerance grows with the expected value: 1e-6 at 0, about 1e-4 at 100.
            EXPECT_NEAR(a[i].number, b[i].number, 1e-6 * (1.0 + std::fabs(a[i].number))) << form << ": " << a[i].path;
        } else {
            EXPECT_EQ(a[i].text, b[i].text) << form << ": " << a[i].path;
        }
    }
}

// A fresh folder for armature files; everything a test loads is unloaded afterwards.
class ArmatureFileTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so records do not leak into the next test through the
    // shared manager. The folder is a member and still exists at this point.
    void TearDown() override {
        for (const std::string& path : mLoaded) palostudio::ArmatureDataManager::getInstance()->removeArmatureFileInfo(path.c_str());
    }

    static palostudio::ArmatureDataManager* Manager() { return palostudio::ArmatureDataManager::getInstance(); }

    // Writes the file under the folder and answers its full path.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = mFolders.Root() + "/armatures/" + name;
        TestSupport::EngineFolders::Write(path, bytes);
        return path;
    }

    bool Load(const std::string& path) {
        // Noted before the load, so whatever a failed load leaves behind is removed as well.
        mLoaded.push_back(path);
        return Manager()->addArmatureFileInfo(path.c_str());
    }

    // Lets a test drop one form before it loads the other. The path stays in the list, so TearDown
    // removes it once more.
    void Unload(const std::string& path) { Manager()->removeArmatureFileInfo(path.c_str()); }

    // Every record of the loaded rivori armature.
    RecordListing ListRivori(const std::vector<std::string>& textures = {"arm", "body"}) {
        // The order is fixed: armature, animation, then the textures as the caller names them. Two
        // listings can be compared only if they were made with the same texture names in the same
        // order.
        RecordListing listing;
        ListArmature(listing, Manager()->getArmatureData("rivori"));
        ListAnimation(listing, Manager()->getAnimationData("rivori"));
        for (const std::string& name : textures) ListTexture(listing, Manager()->getTextureData(name.c_str()));
        return listing;
    }

    TestSupport::EngineFolders mFolders;
    std::vector<std::string> mLoaded;
};

} // namespace PaloArmatureTests
