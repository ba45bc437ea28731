// The JSON form and its binary JSON twin: the content scale, the data-version thresholds (key
// frames timed by length below 0.3 and by start from it, the skew pass below 1.0, colour from
// 1.1), displays and skins, easing parameters, and where the binary form reads differently.
#include "ArmatureTestFixtures.h"
#include "support/ArmatureDocuments.h"

#include <cmath>
#include <functional>

namespace PaloArmatureTests {
namespace {

// Each test hands a JSON text to ForEachForm, which loads it in one or both forms and runs the
// same check on the records now in the manager. The file is unloaded before the next form is
// loaded, so the names "j", "m" and "b" can serve again and a check sees the records of its own
// form. Checks tell the forms apart by the file name they are given, "case.json" or "case.csb".
class ArmatureJsonTest : public ArmatureFileTest {
protected:
    // Loads the JSON text as ".json" and, made by the encoder, as ".csb", and runs the check on
    // each load.
    void ForEachForm(const std::string& json, const std::function<void(const std::string&)>& check,
                     bool binaryToo = true) {
        std::vector<std::pair<std::string, std::string>> forms = {{"case.json", json}};
        if (binaryToo) {
            // The encoder works from the same text, so a difference between the two loads comes
            // from the readers and not from the content. An empty result means the text could not
            // be encoded, and the assertion then leaves the helper before either form is loaded.
            const std::string binary = TestSupport::ArmatureBinaryOf(json, false);
            ASSERT_FALSE(binary.empty());
            forms.push_back({"case.csb", binary});
        }
        for (const auto& form : forms) {
            const std::string path = Write(form.first, form.second);
            ASSERT_TRUE(Load(path)) << form.first;
            // A fatal assertion inside the check leaves only the lambda, so the file is still
            // unloaded and the next form still runs. A failed load above, in contrast, ends the
            // whole helper.
            check(form.first);
            Unload(path);
        }
    }

    // An armature "j" of the version (in the order the binary form reads by place) with a bone
    // "b", and an animation "j" with movement "m" whose frame list for bone "b" is given.
    static std::string Document(const std::string& version, const std::string& frames, const std::string& extra = "") {
        // The version goes in as a bare number and the frames as comma-separated objects without
        // their brackets. Extra text lands behind the closed animation list, still inside the
        // outer object, so it has to begin with a comma when it is not empty.
        return R"({"content_scale": 1, "armature_data": [{"strVersion": "x", "version": )" + version +
               R"(, "name": "j", "bone_data": [{"name": "b", "display_data": []}]}], "animation_data": [{"name": "j",
               "mov_data": [{"name": "m", "dr": 10, "mov_bone_data": [{"name": "b", "frame_data": [)" +
               frames + "]}]}]}]" + extra + "}";
    }

    // Looks the track up afresh on each call, because the records change with every form. A
    // missing animation or movement gives null, which lets a check fail with an assertion instead
    // of a crash.
    const palostudio::MovementBoneData* Track() {
        const palostudio::AnimationData* animation = Manager()->getAnimationData("j");
        if (!animation || !animation->getMovement("m")) return nullptr;
        return animation->getMovement("m")->getMovementBoneData("b");
    }
};

TEST_F(ArmatureJsonTest, BelowVersionPointThreeFramesAreTimedByLengthFromItByStart) {
    // Lengths and starts disagree on purpose, so one text shows which of them was used. By length
    // the frames start at 0 and 2 and close at 2 + 3 = 5; by start they stand at 7 and 9.
    const std::string frames = R"({"dr": 2, "fi": 7, "x": 1}, {"dr": 3, "fi": 9, "x": 2})";
    ForEachForm(Document("0.25", frames), [&](const std::string& form) {
        const palostudio::MovementBoneData* track = Track();
        ASSERT_NE(track, nullptr) << form;
        ASSERT_EQ(track->getFrames().size(), 3u) << form << ": a closing frame is added";
        EXPECT_EQ(track->getFrameData(0)->frameIndex, 0) << form;
        EXPECT_EQ(track->getFrameData(1)->frameIndex, 2) << form;
        EXPECT_EQ(track->getFrameData(2)->frameIndex, 5) << form;
        // The closing frame repeats the pose of the last key frame, whose x is 2, so the pose
        // holds to the end of the track.
        EXPECT_EQ(track->getFrameData(2)->x, 2.0f) << form;
        EXPECT_EQ(track->duration, 5.0f) << form;
        EXPECT_EQ(Manager()->getArmatureData("j")->dataVersion, 0.25f) << form;
    });
    ForEachForm(Document("0.3", frames), [&](const std::string& form) {
        const palostudio::MovementBoneData* track = Track();
        ASSERT_NE(track, nullptr) << form;
        ASSERT_EQ(track->getFrames().size(), 2u) << form << ": no closing frame";
        EXPECT_EQ(track->getFrameData(0)->frameIndex, 7) << form;
        EXPECT_EQ(track->getFrameData(1)->frameIndex, 9) << form;
        // The second frame's text says 3, so a 1 here can only be the value a frame has when no
        // length is read.
        EXPECT_EQ(track->getFrameData(1)->duration, 1) << form << ": lengths are not read";
        EXPECT_EQ(track->duration, 0.0f) << form << ": the player sets it from the movement";
    });
    // Without a version the armature is at 0.1 (the binary form needs the version in its place).
    const std::string noVersion = R"({"armature_data": [{"name": "j"}], "animation_data": [{"name": "j", "mov_data":
        [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [{"dr": 4}]}]}]}]})";
    ForEachForm(noVersion, [&](const std::string&) {
        EXPECT_EQ(Manager()->getArmatureData("j")->dataVersion, 0.1f);
        ASSERT_NE(Track(), nullptr);
        // The single frame of length 4 starts at 0 and is closed at 4, which makes two frames out
        // of one.
        EXPECT_EQ(Track()->duration, 4.0f);
        EXPECT_EQ(Track()->getFrames().size(), 2u);
    }, false);
}

TEST_F(ArmatureJsonTest, TheSkewPassRunsBelowVersionOneAndColourIsReadFromOnePointOne) {
    // The skews are radians and lie 6 apart, more than half a turn. The pass takes a whole turn
    // off the first, 3 - 6.283 = -3.283, which is only 0.283 away from the -3 that follows.
    const std::string frames = R"({"fi": 0, "kX": 3, "color": {"a": 10, "r": 20, "g": 30, "b": 40}}, {"fi": 5, "kX": -3})";
    struct Case {
        const char* version;
        double firstSkew;
        bool colour;
    };
    // The three versions sit on both sides of the two thresholds: 0.9 has the skew pass and no
    // colour, 1.0 has neither, and 1.1 has colour without the pass. That also pins 1.0 itself as
    // outside the pass.
    for (const Case& c : {Case{"0.9", 3.0 - 2 * M_PI, false}, Case{"1.0", 3.0, false}, Case{"1.1", 3.0, true}}) {
        ForEachForm(Document(c.version, frames), [&](const std::string& form) {
            const palostudio::FrameData* first = Track() ? Track()->getFrameData(0) : nullptr;
            ASSERT_NE(first, nullptr) << form << " " << c.version;
            EXPECT_NEAR(first->skewX, c.firstSkew, 1e-5) << form << " " << c.version;
            EXPECT_EQ(first->useColor, c.colour) << form << " " << c.version;
            // Alpha and blue are the first and last members of the colour in the text, and their
            // values differ, so a swap of channels would show. When the colour is not read, both
            // stay at 255.
            EXPECT_EQ(first->a, c.colour ? 10 : 255) << form << " " << c.version;
            EXPECT_EQ(first->b, c.colour ? 40 : 255) << form << " " << c.version;
        });
    }
}

TEST_F(ArmatureJsonTest, KeyFrameFields) {
    const std::string frames = R"({"fi": 0, "twE": 4, "dI": 2, "tweenFrame": false, "evt": "hit",
        "bd_src": 770, "bd_dst": 1, "twEP": [0.5, -1, 2.25]}, {"fi": 3})";
    // At 0.5 frames are placed by start, so the list holds just the two written frames and index 1
    // is the second of them, not a closing copy.
    ForEachForm(Document("0.5", frames), [&](const std::string& form) {
        const palostudio::MovementBoneData* track = Track();
        ASSERT_NE(track, nullptr) << form;
        const palostudio::FrameData* first = track->getFrameData(0);
        EXPECT_EQ(first->tweenEasing, 4) << form;
        EXPECT_EQ(first->displayIndex, 2) << form;
        EXPECT_FALSE(first->tweenFrame) << form;
        EXPECT_EQ(first->eventName, "hit") << form;
        EXPECT_EQ(first->blendFunc.src, 770u) << form;
        EXPECT_EQ(first->blendFunc.dst, 1u) << form;
        ASSERT_EQ(first->getEasingParamCount(), 3) << form;
        EXPECT_EQ(first->easingParams[2], 2.25f) << form;
        palostudio::FrameData copy;
        // The parameters vary in number, so a copy has to carry the count along with the values.
        copy.copy(first);
        EXPECT_EQ(copy.getEasingParamCount(), 3) << form;
        // Without blend members the default pair.
        const palostudio::FrameData* second = track->getFrameData(1);
        EXPECT_EQ(second->blendFunc.src, 1u) << form;
        EXPECT_EQ(second->blendFunc.dst, 0x303u) << form;
        // The first frame turns tweening off explicitly; a frame that says nothing about it
        // tweens.
        EXPECT_TRUE(second->tweenFrame) << form;
    });
}

TEST_F(ArmatureJsonTest, TheContentScaleScalesPositionsOnly) {
    const std::string json = R"({"content_scale": 0.5, "armature_data": [{"s": "", "version": 0.5, "name": "j",
        "bone_data": [{"name": "b", "x": 8, "y": -4, "cX": 3, "kX": 0.5, "display_data": [
            {"name": "skin.png", "displayType": 0, "skin_data": [{"x": 2, "y": 6, "cX": 1.5}]},
            {"name": "no-skew.png", "displayType": 0, "skin_data": [{"x": 1}]},
            {"plist": "fx.plist", "displayType": 2},
            {"name": "spark", "displayType": 1},
            {"name": "odd", "displayType": 7}]}]}],
        "animation_data": [{"name": "j", "mov_data": [{"name": "m", "mov_bone_data": [{"name": "b",
            "frame_data": [{"fi": 0, "x": 10, "y": 20, "cY": 2}]}]}]}]})";
    ForEachForm(json, [&](const std::string& form) {
        const palostudio::BoneData* bone = Manager()->getArmatureData("j")->getBoneData("b");
        ASSERT_NE(bone, nullptr) << form;
        // With a content scale of 0.5, x 8 becomes 4 and y -4 becomes -2, while the scale of 3 and
        // the skew of 0.5 below come through as written.
        EXPECT_EQ(bone->x, 4.0f) << form;
        EXPECT_EQ(bone->y, -2.0f) << form;
        EXPECT_EQ(bone->scaleX, 3.0f) << form;
        EXPECT_EQ(bone->skewX, 0.5f) << form;
        ASSERT_EQ(bone->getDisplays().size(), 5u) << form;
        // The cast checks the class of the record as well as its kind, and gives access to the
        // skin pose that only a sprite display holds.
        const auto* skin = dynamic_cast<const palostudio::SpriteDisplayData*>(bone->getDisplayData(0));
        ASSERT_NE(skin, nullptr) << form;
        EXPECT_EQ(skin->displayName, "skin.png") << form;
        EXPECT_EQ(skin->skinData.x, 1.0f) << form;
        EXPECT_EQ(skin->skinData.y, 3.0f) << form;
        EXPECT_EQ(skin->skinData.scaleX, 1.5f) << form;
        const auto* plain = dynamic_cast<const palostudio::SpriteDisplayData*>(bone->getDisplayData(1));
        ASSERT_NE(plain, nullptr) << form;
        // This skin gives x alone, so its skew falls back to 0 and its scale to 1; a scale of 0
        // would make the picture vanish.
        EXPECT_EQ(plain->skinData.skewX, 0.0f) << form;
        EXPECT_EQ(plain->skinData.scaleY, 1.0f) << form;
        // A particle file is found beside the armature file.
        EXPECT_EQ(bone->getDisplayData(2)->displayType, palostudio::DisplayData::kParticle) << form;
        EXPECT_EQ(std::string(bone->getDisplayData(2)->displayName.c_str()), mFolders.Root() + "/armatures/fx.plist") << form;
        EXPECT_EQ(bone->getDisplayData(3)->displayType, palostudio::DisplayData::kArmature) << form;
        EXPECT_EQ(bone->getDisplayData(3)->displayName, "spark") << form;
        // An unknown kind, here 7, still takes up its place as a sprite display, but its name is
        // not read. Keeping the place matters because key frames choose displays by index.
        ASSERT_NE(dynamic_cast<const palostudio::SpriteDisplayData*>(bone->getDisplayData(4)), nullptr) << form;
        EXPECT_EQ(bone->getDisplayData(4)->displayName, "") << form;
        const palostudio::FrameData* frame = Track()->getFrameData(0);
        EXPECT_EQ(frame->x, 5.0f) << form;
        EXPECT_EQ(frame->y, 10.0f) << form;
        EXPECT_EQ(frame->scaleY, 2.0f) << form;
    });
}

TEST_F(ArmatureJsonTest, AByteOrderMarkIsSkipped) {
    // Version 0.1 times frames by length, so a duration of 3 proves that the text behind the mark
    // was parsed down to its frames.
    const std::string json = Document("0.1", R"({"dr": 3})");
    ForEachForm("\xEF\xBB\xBF" + json, [&](const std::string&) {
        ASSERT_NE(Track(), nullptr);
        EXPECT_EQ(Track()->duration, 3.0f);
    }, false);
}

TEST_F(ArmatureJsonTest, WhereTheBinaryFormReadsOtherwise) {
    // The movement's scale needs its length in JSON, not in the binary form; a loop flag is on
    // only for the text "1" there, so the string "true" turns it off in both.
    const std::string json = R"({"armature_data": [{"s": "", "version": 0.5, "name": "j", "bone_data": [{"name": "b",
        "display_data": [{"displayType": 0, "name": "dropped.png"}, {"name": "kept.png", "displayType": 0}]}]}],
        "animation_data": [{"name": "j", "mov_data": [{"name": "m", "sc": 2, "lp": "true"}, {"name": "n", "lp": true}]}]})";
    ForEachForm(json, [&](const std::string& form) {
        const bool binary = form == "case.csb";
        const palostudio::AnimationData* animation = Manager()->getAnimationData("j");
        ASSERT_NE(animation, nullptr) << form;
        // Movement "m" gives a scale of 2 but no length, so the JSON reader leaves the scale at 1.
        EXPECT_EQ(animation->getMovement("m")->scale, binary ? 2.0f : 1.0f) << form;
        EXPECT_FALSE(animation->getMovement("m")->loop) << form;
        EXPECT_TRUE(animation->getMovement("n")->loop) << form;
        // The binary form needs the kind as a display's second member; otherwise it drops it.
        const palostudio::BoneData* bone = Manager()->getArmatureData("j")->getBoneData("b");
        // "dropped.png" has its kind as the first member, so the binary form keeps one display
        // where JSON keeps two. "kept.png" is last in both lists, hence the index counted from the
        // end.
        ASSERT_EQ(bone->getDisplays().size(), binary ? 1u : 2u) << form;
        EXPECT_EQ(bone->getDisplayData(bone->getDisplays().size() - 1)->displayName, "kept.png") << form;
    });
}

TEST_F(ArmatureJsonTest, AnimationsBeforeAnyArmatureAreReadAsVersionPointOne) {
    // The binary form takes members in their stored order: here the animation comes first.
    const std::string json = R"({"animation_data": [{"name": "j", "mov_data": [{"name": "m", "mov_bone_data":
        [{"name": "b", "frame_data": [{"dr": 2, "fi": 9}]}]}]}], "armature_data": [{"s": "", "version": 0.5, "name": "j",
        "bone_data": []}]})";
    ForEachForm(json, [&](const std::string& form) {
        ASSERT_NE(Track(), nullptr) << form;
        const bool binary = form == "case.csb";
        // JSON reads armatures first whatever the order, so its animation is read at 0.5.
        EXPECT_EQ(Track()->getFrameData(0)->frameIndex, binary ? 0 : 9) << form;
        // At 0.1 the length of 2 puts the frame at 0 and adds a closing one at 2. At 0.5 the start
        // of 9 is used and nothing is added.
        EXPECT_EQ(Track()->getFrames().size(), binary ? 2u : 1u) << form;
    });
}

} // namespace
} // namespace PaloArmatureTests
